#pragma once
// A stand-in for the EcoTrace service: a real HTTP (or HTTPS) server on
// 127.0.0.1, on a free port, running on a thread of its own. Each test programs
// what a path answers and reads back the requests it received.
//
// Unprogrammed, it behaves like a healthy service: the two authentication paths
// ("/Ecotrace/Autenticacao", "/auth/get-token") answer a token, every other path
// {"msg":"OK","success":true}.
//
// Answers of a path form a queue: each request takes the next one and the last
// one stays, so {fail, fail, ok} fails twice and then succeeds for good.
// A delayed or dripping answer waits on the server's thread (the client's
// time-out is what is under test); stopping the server cuts every wait short.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <memory>

namespace testsupport {

class FakeEcoTrace
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        int delayMs = 0;
        // The body trickles out one byte every dripMs (after the headers, which
        // announce its whole length): a service that is slow without ever going quiet.
        int dripMs = 0;
        // Answer with the request's own body (a service that echoes what it got).
        bool echoRequest = false;
    };

    struct Request
    {
        QString method;
        QString path;  // without the query
        QString query; // as received, still encoded
        QByteArray body;
        QMap<QString, QString> headers; // names as the client wrote them

        // A header by name, case ignored; empty when absent.
        QString header(const QString &name) const;
        bool hasHeader(const QString &name) const;
    };

    enum class Scheme
    {
        Http,
        // A certificate made up at start, issued to 127.0.0.1 and signed by itself,
        // so no system authority vouches for it; certificatePem() gives it.
        Https
    };

    explicit FakeEcoTrace(Scheme scheme = Scheme::Http);
    ~FakeEcoTrace();
    FakeEcoTrace(const FakeEcoTrace &) = delete;
    FakeEcoTrace &operator=(const FakeEcoTrace &) = delete;

    int port() const;
    // "http://127.0.0.1:<port>" (or https), without a trailing separator.
    QString baseUrl() const;
    QByteArray certificatePem() const;

    void setAnswers(const QString &path, const QList<Answer> &answers);
    void setAnswer(const QString &path, const Answer &answer) { setAnswers(path, {answer}); }

    QList<Request> requests() const;
    QList<Request> requests(const QString &path) const;
    void clearRequests();

    // Stops serving; the port is closed afterwards.
    void stop();

    // Ready-made answers.
    static Answer token(const QByteArray &token = "token-ecotrace-teste");
    static Answer json(const QByteArray &body, int status = 200);
    static Answer text(const QByteArray &body, int status);
    static Answer delayed(int delayMs, const Answer &answer);
    static Answer dripping(int dripMs, const Answer &answer);

    // A URL on 127.0.0.1 whose port nothing listens on.
    static QString closedPortUrl();

    static constexpr const char *kAuthPath = "/Ecotrace/Autenticacao";
    static constexpr const char *kAuthPathIA = "/auth/get-token";

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace testsupport
