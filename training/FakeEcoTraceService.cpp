/*
 * Runs an HTTP server on a loopback port and gives canned JSON answers to GET, POST and PUT on
 * whatever path is asked. The constructor binds the port, starts the listening thread and waits
 * for it to run, so url() is usable as soon as the object exists. Each request reads the failure
 * switch and raises one of the two atomic counters, which the owner's threads can read meanwhile.
 */
#include "FakeEcoTraceService.h"

#include <httplib.h>

#include <chrono>
#include <thread>

namespace training {

struct FakeEcoTraceService::Server
{
    httplib::Server http;
    std::thread thread;
    int port = -1;
};

FakeEcoTraceService::FakeEcoTraceService() : m_server(std::make_unique<Server>())
{
    httplib::Server &http = m_server->http;
    const auto answer = [this](const httplib::Request &request, httplib::Response &response) {
        // Tested before the failure switch, so a client still gets its token while failure is
        // chosen and the refusal falls on the operation itself.
        if (request.path == "/Ecotrace/Autenticacao" || request.path == "/auth/get-token") {
            response.set_content(R"({"token":"treinamento"})", "application/json");
            return;
        }
        if (m_failing) {
            ++m_refused;
            response.status = 500;
            response.set_content(std::string(R"({"error":")") + kFailureMessage + R"("})",
                                 "application/json");
            return;
        }
        ++m_accepted;
        response.set_content(R"({"msg":"Treinamento: registro aceito","success":true})", "application/json");
    };
    http.Get(".*", answer);
    http.Post(".*", answer);
    http.Put(".*", answer);
    m_server->port = http.bind_to_any_port("127.0.0.1");
    if (m_server->port <= 0)
        return;
    m_server->thread = std::thread([server = m_server.get()] { server->http.listen_after_bind(); });
    // Stopped before it runs, the server would never see the stop.
    for (int i = 0; i < 5000 && !http.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeEcoTraceService::~FakeEcoTraceService()
{
    // stop() makes the listening call return so that join() can finish; the thread uses the Server
    // object, which must outlive it. After a failed bind there is no thread to join.
    m_server->http.stop();
    if (m_server->thread.joinable())
        m_server->thread.join();
}

QString FakeEcoTraceService::url() const
{
    return m_server->port > 0 ? QStringLiteral("http://127.0.0.1:%1").arg(m_server->port) : QString();
}

} // namespace training
