#include "HttpClient.h"

#include <httplib.h>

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
        return QStringLiteral("Connect timed out (%1)").arg(where);
    case httplib::Error::Read:
        return QStringLiteral("Read timed out or connection closed by the server (%1)").arg(where);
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
                              const QByteArray &body) const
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

    httplib::Client client(origin.toStdString());
    if (!client.is_valid())
        throw HttpFailure(QStringLiteral("Endereço inválido para o serviço: \"%1\"").arg(origin));
    client.set_connection_timeout(m_timeouts.connect);
    client.set_read_timeout(m_timeouts.read);
    client.set_write_timeout(m_timeouts.read);
    client.set_keep_alive(false);
    client.set_follow_location(false);
    client.set_url_encode(false); // the URL arrives encoded
    client.set_decompress(false);
    client.enable_server_certificate_verification(true);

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

    QByteArray received;
    bool tooLarge = false;
    request.content_receiver = [&](const char *data, size_t length, uint64_t, uint64_t) {
        if (received.size() + static_cast<qsizetype>(length) > kMaxBody) {
            tooLarge = true;
            return false;
        }
        received.append(data, static_cast<qsizetype>(length));
        return true;
    };

    const httplib::Result result = client.send(request);
    if (!result || result.error() != httplib::Error::Success)
        throw HttpFailure(failureText(result.error(), url, tooLarge));

    HttpResponse response;
    response.status = result->status;
    response.reason = QByteArray::fromStdString(result->reason);
    response.body = received;
    return response;
}

} // namespace ecotrace
