#include "HttpClient.h"

#include <httplib.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace ecotrace {

namespace {

QString endpoint(const QUrl &url)
{
    return url.host() + QLatin1Char(':') +
           QString::number(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
}

// The text of a request that got no answer. Connection failures keep the words
// "Socket Error", which the client turns into its "server not found" message.
QString failureText(httplib::Error error, const QUrl &url, bool tooLarge)
{
    const QString where = endpoint(url);
    switch (error) {
    case httplib::Error::Connection:
        return QStringLiteral("Socket Error - não foi possível conectar a %1").arg(where);
    case httplib::Error::ConnectionTimeout:
        return QStringLiteral("Socket Error - tempo esgotado ao conectar a %1").arg(where);
    case httplib::Error::Read:
        return QStringLiteral("O serviço em %1 não respondeu a tempo ou fechou a conexão").arg(where);
    case httplib::Error::Write:
        return QStringLiteral("Socket Error - falha ao enviar a requisição a %1").arg(where);
    case httplib::Error::SSLConnection:
        return QStringLiteral("Falha na conexão segura (TLS) com %1").arg(where);
    case httplib::Error::SSLLoadingCerts:
        return QStringLiteral("Falha ao carregar os certificados do sistema para a conexão com %1")
            .arg(where);
    case httplib::Error::SSLServerVerification:
        return QStringLiteral("Certificado do servidor %1 não é confiável").arg(where);
    case httplib::Error::Canceled:
        if (tooLarge)
            return QStringLiteral("Resposta de %1 maior que o limite de %2 bytes")
                .arg(where, QString::number(HttpClient::kMaxBody));
        break;
    default:
        break;
    }
    return QStringLiteral("Falha de comunicação com %1: %2")
        .arg(where, QString::fromStdString(httplib::to_string(error)));
}

QString deadlineText(const QUrl &url)
{
    return QStringLiteral("Tempo esgotado: o serviço em %1 não respondeu no prazo").arg(endpoint(url));
}

// Cuts the exchange of `client` at the deadline: a thread that waits until the
// exchange is over or the deadline has passed, and then stops the client, which
// shuts its socket down so that the caller's blocked read or write returns.
class Watchdog
{
public:
    Watchdog(httplib::Client &client, HttpDeadline deadline)
    {
        m_thread = std::thread([this, &client, deadline] {
            std::unique_lock lock(m_mutex);
            if (m_condition.wait_until(lock, deadline, [this] { return m_done; }))
                return;
            m_expired = true;
            lock.unlock();
            client.stop();
        });
    }
    // Only when the exchange itself ended by an exception: the thread must not
    // outlive the client it would stop. Joining a running thread other than
    // this one does not fail.
    ~Watchdog() { finish(); }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

    // The exchange is over: the thread ends without touching the client.
    void finish()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_condition.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    bool expired()
    {
        std::lock_guard lock(m_mutex);
        return m_expired;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_done = false;
    bool m_expired = false;
    std::thread m_thread;
};

// The scheme, host and port the client connects to; a URL that is not an
// absolute http(s) address is refused here.
QString originOf(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty())
        throw HttpFailure(QStringLiteral("Endereço inválido para o serviço: \"%1\"")
                              .arg(url.toString(QUrl::RemoveUserInfo)));

    QString host = url.host(QUrl::FullyEncoded);
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    QString origin = scheme + QStringLiteral("://") + host;
    if (url.port() > 0)
        origin += QLatin1Char(':') + QString::number(url.port());
    return origin;
}

// Timeouts and the client's manners: one request a connection, no redirects, the
// body as it comes, the server's certificate checked. No single wait outlasts
// the deadline either.
void configure(httplib::Client &client, const HttpTimeouts &timeouts, const QUrl &url,
               std::optional<HttpDeadline> deadline)
{
    auto connectTimeout = timeouts.connect;
    auto readTimeout = timeouts.read;
    if (deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            *deadline - std::chrono::steady_clock::now());
        if (left <= std::chrono::milliseconds::zero())
            throw HttpFailure(deadlineText(url));
        connectTimeout = std::min(connectTimeout, left);
        readTimeout = std::min(readTimeout, left);
    }
    client.set_connection_timeout(connectTimeout);
    client.set_read_timeout(readTimeout);
    client.set_write_timeout(readTimeout);
    client.set_keep_alive(false);
    client.set_follow_location(false);
    client.set_url_encode(false); // the URL arrives encoded
    client.set_decompress(false);
    client.enable_server_certificate_verification(true);
}

httplib::Request requestOf(const QByteArray &method, const QUrl &url, const HttpHeaders &headers,
                           const QByteArray &body)
{
    httplib::Request request;
    request.method = method.toStdString();
    QString target =
        url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment | QUrl::FullyEncoded);
    if (!target.startsWith(QLatin1Char('/')))
        target.prepend(QLatin1Char('/'));
    request.path = target.toStdString();
    for (const auto &[name, value] : headers)
        request.headers.emplace(name.toStdString(), value.toStdString());
    request.body = body.toStdString();
    return request;
}

// The answer's body as it arrives, and why its reception was given up.
struct Reception
{
    QByteArray received;
    bool tooLarge = false;
    bool late = false;
};

// Hands the answer to `reception`, refusing one past the size limit and a body
// still arriving at the deadline.
void receiveInto(httplib::Request &request, Reception &reception, std::optional<HttpDeadline> deadline)
{
    // An answer that announces more than the limit is refused at its headers.
    request.response_handler = [&reception](const httplib::Response &answer) {
        if (answer.has_header("Content-Length") && answer.get_header_value<uint64_t>("Content-Length") >
                                                       static_cast<uint64_t>(HttpClient::kMaxBody)) {
            reception.tooLarge = true;
            return false;
        }
        return true;
    };
    request.content_receiver = [&reception, deadline](const char *data, size_t length, uint64_t, uint64_t) {
        // A body that trickles in is given up at its first piece past the deadline.
        if (deadline && std::chrono::steady_clock::now() >= *deadline) {
            reception.late = true;
            return false;
        }
        if (reception.received.size() + static_cast<qsizetype>(length) > HttpClient::kMaxBody) {
            reception.tooLarge = true;
            return false;
        }
        reception.received.append(data, static_cast<qsizetype>(length));
        return true;
    };
}

// Runs the exchange, cut at the deadline by a watchdog; `expired` tells whether
// the watchdog cut it.
httplib::Result exchange(httplib::Client &client, const httplib::Request &request,
                         std::optional<HttpDeadline> deadline, bool &expired)
{
    std::optional<Watchdog> watchdog;
    if (deadline)
        watchdog.emplace(client, *deadline);
    httplib::Result result = client.send(request);
    expired = false;
    if (watchdog) {
        watchdog->finish();
        expired = watchdog->expired();
    }
    return result;
}

} // namespace

QString joinUrl(const QString &base, const QString &path)
{
    QString left = base;
    while (left.endsWith(QLatin1Char('/')))
        left.chop(1);
    QString right = path;
    while (right.startsWith(QLatin1Char('/')))
        right.remove(0, 1);
    return left + QLatin1Char('/') + right;
}

HttpResponse HttpClient::send(const QByteArray &method, const QUrl &url, const HttpHeaders &headers,
                              const QByteArray &body, std::optional<HttpDeadline> deadline) const
{
    const QString origin = originOf(url);
    httplib::Client client(origin.toStdString());
    if (!client.is_valid())
        throw HttpFailure(QStringLiteral("Endereço inválido para o serviço: \"%1\"").arg(origin));
    configure(client, m_timeouts, url, deadline);

    httplib::Request request = requestOf(method, url, headers, body);
    Reception reception;
    receiveInto(request, reception, deadline);
    bool expired = false;
    const httplib::Result result = exchange(client, request, deadline, expired);
    if (!result || result.error() != httplib::Error::Success) {
        if (!reception.tooLarge &&
            (reception.late || expired || (deadline && std::chrono::steady_clock::now() >= *deadline)))
            throw HttpFailure(deadlineText(url));
        throw HttpFailure(failureText(result.error(), url, reception.tooLarge));
    }

    HttpResponse response;
    response.status = result->status;
    response.reason = QByteArray::fromStdString(result->reason);
    response.body = reception.received;
    return response;
}

} // namespace ecotrace
