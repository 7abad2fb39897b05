#pragma once
// The HTTP layer of the EcoTrace client: one blocking request at a time over
// http or https, on the caller's thread. https verifies the server's
// certificate against the system's certificate authorities (OpenSSL's default
// paths, which SSL_CERT_FILE and SSL_CERT_DIR may point elsewhere) and checks
// the host name; there is no switch to turn that off.
//
// A request that gets an answer returns it, whatever its status; a request that
// gets none (refused, unreachable, timed out, broken, too large, bad URL)
// raises HttpFailure with a text that says which. Connection failures carry
// "Socket Error" in their text, as the client's messages expect.
//
// Besides the connect and read time-outs (a read's wait starts again with every
// byte that arrives), a request may be given a deadline for the whole exchange:
// connecting, sending, the answer's headers and its body. Past it the exchange
// is cut, whatever the server is doing, and raises HttpFailure. A watchdog
// thread cuts it; nothing else runs off the caller's thread.
//
// The library behind it stays in the .cpp: nothing of it leaks into callers.

#include "base/Error.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>

namespace ecotrace {

// No answer came back: the text says why.
class HttpFailure : public db::Error
{
public:
    using db::Error::Error;
};

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

struct HttpResponse
{
    int status = 0;
    QByteArray reason;
    QByteArray body;

    bool isSuccess() const { return status >= 200 && status < 300; }
};

struct HttpTimeouts
{
    std::chrono::milliseconds connect{1000};
    std::chrono::milliseconds read{1000};
};

using HttpDeadline = std::chrono::steady_clock::time_point;

class HttpClient
{
public:
    // Answers longer than this are refused rather than held in memory.
    static constexpr qsizetype kMaxBody = 16 * 1024 * 1024;

    explicit HttpClient(HttpTimeouts timeouts = {}) : m_timeouts(timeouts) {}

    // `method` is "GET", "POST" or "PUT"; `url` an absolute http(s) URL whose
    // path and query travel as they are encoded in it. The headers are sent as
    // given, besides those HTTP itself needs (Host, Content-Length). With a
    // deadline, the whole exchange ends by then.
    HttpResponse send(const QByteArray &method, const QUrl &url, const HttpHeaders &headers,
                      const QByteArray &body = {}, std::optional<HttpDeadline> deadline = {}) const;

    const HttpTimeouts &timeouts() const { return m_timeouts; }

private:
    HttpTimeouts m_timeouts;
};

// `base` followed by `path` with exactly one "/" between them: how a base URL and
// a resource are joined ("http://h:1/api" + "/auth" gives "http://h:1/api/auth").
QString joinUrl(const QString &base, const QString &path);

} // namespace ecotrace
