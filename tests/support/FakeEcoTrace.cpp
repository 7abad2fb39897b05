/*
 * Serves programmed answers over a loopback socket and keeps a copy of each request it handles.
 * The constructor binds a port, starts the listening thread and returns once the server runs; from
 * then on handlers record a request, choose its answer, wait if told to, and send it. One mutex
 * guards the answers and the recorded requests, which handlers share with the test's thread. A
 * second one guards the stop flag that ends waits early, and it must be set before the server is
 * stopped and its thread joined.
 */
#include "FakeEcoTrace.h"

#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QMutex>
#include <QMutexLocker>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace testsupport {

namespace {

// A key and a certificate for 127.0.0.1 that only this process vouches for.
struct SelfSigned
{
    EVP_PKEY *key = nullptr;
    X509 *cert = nullptr;
    QByteArray pem;

    SelfSigned()
    {
        key = EVP_RSA_gen(2048);
        cert = X509_new();
        if (!key || !cert)
            qFatal("FakeEcoTrace: cannot create a key or a certificate");
        // The version field counts from zero, so 2 means X.509 v3, the version that allows the
        // extensions added below.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Validity starts an hour in the past, so a small clock difference does not make the
        // certificate look not yet valid.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME *name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char *>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name, which together with signing by its own key makes
        // the certificate self-signed.
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        // Clients that connect by IP address check it against the subject alternative name, and
        // CA:TRUE lets a client load this certificate as its own trust root.
        for (const auto &[nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                         std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        // Signing comes last because the signature covers every field and extension set above.
        if (!X509_sign(cert, key, EVP_sha256()))
            qFatal("FakeEcoTrace: cannot sign the certificate");
        BIO *bio = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(bio, cert);
        char *data = nullptr;
        // `data` points into the BIO's own memory, so the bytes are copied into `pem` before the
        // BIO is freed.
        const long size = BIO_get_mem_data(bio, &data);
        pem = QByteArray(data, static_cast<qsizetype>(size));
        BIO_free(bio);
    }
    ~SelfSigned()
    {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

} // namespace

// The map's keys are case-sensitive, so a plain lookup would miss "content-type" when the client
// wrote "Content-Type"; hence the scan.
QString FakeEcoTrace::Request::header(const QString &name) const
{
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

// Tells an absent header from one sent with an empty value, which header() cannot do.
bool FakeEcoTrace::Request::hasHeader(const QString &name) const
{
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

struct FakeEcoTrace::Impl
{
    Scheme scheme = Scheme::Http;
    // Declared before the server so that it is destroyed after it.
    std::unique_ptr<SelfSigned> certificate;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;

    mutable QMutex mutex;
    QMap<QString, QList<Answer>> answers;
    QList<Request> received;

    // Separate from `mutex`, so a handler that is waiting does not block setAnswers(), requests()
    // or other handlers.
    std::mutex waitMutex;
    std::condition_variable waitCondition;
    bool stopping = false;

    // Takes `mutex` itself, so the caller must not hold it. With {A, B} queued, the first request
    // removes and gets A, and later ones get B, which stays.
    Answer next(const QString &path)
    {
        QMutexLocker lock(&mutex);
        auto it = answers.find(path);
        // An empty list counts as unprogrammed, so setting one brings back the path's default
        // answer.
        if (it == answers.end() || it->isEmpty()) {
            if (path == QLatin1String(kAuthPath) || path == QLatin1String(kAuthPathIA))
                return token();
            return json(R"({"msg":"OK","success":true})");
        }
        return it->size() > 1 ? it->takeFirst() : it->first();
    }

    void handle(const httplib::Request &req, httplib::Response &res)
    {
        Request r;
        r.method = QString::fromStdString(req.method);
        const QString target = QString::fromStdString(req.target);
        r.path = QString::fromStdString(req.path);
        // For "/a?x=1" the mark is at index 2 and the query is "x=1"; without a mark the query is
        // empty.
        const qsizetype question = target.indexOf(QLatin1Char('?'));
        r.query = question < 0 ? QString() : target.mid(question + 1);
        r.body = QByteArray::fromStdString(req.body);
        for (const auto &[name, value] : req.headers)
            r.headers.insert(QString::fromStdString(name), QString::fromStdString(value));
        {
            // Recorded before any delay, so a test sees the request even if its client gives up
            // waiting. The lock ends with this block because next() takes it again.
            QMutexLocker lock(&mutex);
            received << r;
        }
        const Answer answer = next(r.path);
        if (answer.delayMs > 0)
            pause(answer.delayMs);
        res.status = answer.status;
        const QByteArray body = answer.echoRequest ? r.body : answer.body;
        // An empty body has no bytes to trickle, so it is sent at once even when dripMs is set.
        if (answer.dripMs <= 0 || body.isEmpty()) {
            res.set_content(body.toStdString(), answer.contentType.toStdString());
            return;
        }
        const std::string bytes = body.toStdString();
        const int drip = answer.dripMs;
        // The lambda owns a copy of the bytes because it runs after this handler has returned.
        // Each call waits, then sends the byte at `offset`: 10 bytes at 50 ms take about half a
        // second. Returning false breaks off the response when the server stops.
        res.set_content_provider(bytes.size(), answer.contentType.toStdString(),
                                 [this, bytes, drip](size_t offset, size_t, httplib::DataSink &sink) {
                                     if (pause(drip))
                                         return false;
                                     return sink.write(bytes.data() + offset, 1);
                                 });
    }

    // Waits `ms`, or less when the server stops; true when it stops.
    bool pause(int ms)
    {
        std::unique_lock lock(waitMutex);
        // The predicate makes a wait begun after the stop return at once, and keeps a spurious
        // wake-up from ending it early.
        return waitCondition.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping; });
    }

    // The flag goes first, to release handlers still waiting; otherwise the join would last as
    // long as their delays. A second call, such as the destructor's after a test's own, finds no
    // thread to join.
    void stop()
    {
        {
            std::lock_guard lock(waitMutex);
            stopping = true;
        }
        waitCondition.notify_all();
        if (server)
            server->stop();
        if (thread.joinable())
            thread.join();
    }
};

FakeEcoTrace::FakeEcoTrace(Scheme scheme) : d(std::make_unique<Impl>())
{
    d->scheme = scheme;
    if (scheme == Scheme::Https) {
        d->certificate = std::make_unique<SelfSigned>();
        d->server = std::make_unique<httplib::SSLServer>(d->certificate->cert, d->certificate->key);
    } else {
        d->server = std::make_unique<httplib::Server>();
    }
    if (!d->server->is_valid())
        qFatal("FakeEcoTrace: the server cannot start");
    const httplib::Server::Handler handler = [this](const httplib::Request &req, httplib::Response &res) {
        d->handle(req, res);
    };
    const std::string any = ".*";
    d->server->Get(any, handler);
    d->server->Post(any, handler);
    d->server->Put(any, handler);
    d->server->Delete(any, handler);
    d->server->Patch(any, handler);
    // Binding happens before the thread starts, so the port is known here and baseUrl() is ready
    // when the constructor returns.
    d->port = d->server->bind_to_any_port("127.0.0.1");
    if (d->port <= 0)
        qFatal("FakeEcoTrace: no free port on 127.0.0.1");
    d->thread = std::thread([this] { d->server->listen_after_bind(); });
    // Waits for the listening loop to be running, so that a stop() right after construction has a
    // running server to stop.
    while (!d->server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeEcoTrace::~FakeEcoTrace()
{
    d->stop();
}

int FakeEcoTrace::port() const
{
    return d->port;
}

QString FakeEcoTrace::baseUrl() const
{
    return (d->scheme == Scheme::Https ? QStringLiteral("https://127.0.0.1:")
                                       : QStringLiteral("http://127.0.0.1:")) +
           QString::number(d->port);
}

QByteArray FakeEcoTrace::certificatePem() const
{
    return d->certificate ? d->certificate->pem : QByteArray();
}

// Replaces the path's whole queue, including answers not yet used; the match is on the path
// without its query.
void FakeEcoTrace::setAnswers(const QString &path, const QList<Answer> &answers)
{
    QMutexLocker lock(&d->mutex);
    d->answers.insert(path, answers);
}

QList<FakeEcoTrace::Request> FakeEcoTrace::requests() const
{
    // The result is a copy made under the lock, so the test can read it while new requests arrive.
    QMutexLocker lock(&d->mutex);
    return d->received;
}

QList<FakeEcoTrace::Request> FakeEcoTrace::requests(const QString &path) const
{
    QMutexLocker lock(&d->mutex);
    QList<Request> result;
    for (const Request &r : std::as_const(d->received))
        if (r.path == path)
            result << r;
    return result;
}

void FakeEcoTrace::clearRequests()
{
    QMutexLocker lock(&d->mutex);
    d->received.clear();
}

void FakeEcoTrace::stop()
{
    d->stop();
}

// The token goes into the JSON text unescaped, so it must hold no quotes or backslashes.
FakeEcoTrace::Answer FakeEcoTrace::token(const QByteArray &token)
{
    return json(R"({"token":")" + token + R"("})");
}

FakeEcoTrace::Answer FakeEcoTrace::json(const QByteArray &body, int status)
{
    Answer a;
    a.status = status;
    a.body = body;
    return a;
}

FakeEcoTrace::Answer FakeEcoTrace::text(const QByteArray &body, int status)
{
    Answer a;
    a.status = status;
    a.body = body;
    a.contentType = "text/plain";
    return a;
}

// Changes a copy, so wrappers combine: delayed(200, dripping(10, json(body))) waits 200 ms and
// then sends a byte every 10 ms.
FakeEcoTrace::Answer FakeEcoTrace::delayed(int delayMs, const Answer &answer)
{
    Answer a = answer;
    a.delayMs = delayMs;
    return a;
}

FakeEcoTrace::Answer FakeEcoTrace::dripping(int dripMs, const Answer &answer)
{
    Answer a = answer;
    a.dripMs = dripMs;
    return a;
}

QString FakeEcoTrace::closedPortUrl()
{
    // Take a free port from the system and give it back at once: nothing listens there.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system to choose; getsockname() then writes the chosen port back into
    // `address`, in network byte order.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        qFatal("FakeEcoTrace: cannot find a free port");
    const int port = ntohs(address.sin_port);
    ::close(fd);
    return QStringLiteral("http://127.0.0.1:") + QString::number(port);
}

} // namespace testsupport
