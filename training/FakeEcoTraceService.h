#pragma once
// The training station's EcoTrace: a small HTTP service on 127.0.0.1 (a free
// port), in the plug-in itself, standing in for the real one. It answers the
// authentication with a token and every operation with success, or, while the
// trainer has chosen failure, with an error the client reports as the real
// service's refusal ("Treinamento: falha do EcoTrace escolhida pelo
// instrutor"), so that trainees see both. The training copy's integration rows
// point here, so the real client and the real correlation run unchanged.
//
// It serves on a thread of its own; the choice and the counts may be read and
// set from any thread.

#include <QString>

#include <atomic>
#include <memory>

namespace training {

class FakeEcoTraceService
{
public:
    FakeEcoTraceService(); // starts serving; url() is empty when it could not
    ~FakeEcoTraceService();
    FakeEcoTraceService(const FakeEcoTraceService &) = delete;
    FakeEcoTraceService &operator=(const FakeEcoTraceService &) = delete;

    static constexpr const char *kFailureMessage = "Treinamento: falha do EcoTrace escolhida pelo instrutor";

    // "http://127.0.0.1:<port>", empty when the service did not start.
    QString url() const;
    void setFailing(bool failing) { m_failing = failing; }
    bool failing() const { return m_failing; }
    // Operations answered (authentications aside).
    int accepted() const { return m_accepted; }
    int refused() const { return m_refused; }

private:
    struct Server;
    std::unique_ptr<Server> m_server;
    std::atomic<bool> m_failing{false};
    std::atomic<int> m_accepted{0};
    std::atomic<int> m_refused{0};
};

} // namespace training
