#include "OptionChecks.h"

#include "base/Error.h"
#include "db/ServerName.h"
#include "db/postgres/PostgresServer.h"

#include <QCommandLineParser>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QRegularExpression>
#include <QUrl>

namespace host {

namespace {

// Company codes are whole numbers of up to four digits, as the suite stores them.
QString companyProblem(const QString &value)
{
    static const QRegularExpression code(QStringLiteral("^[0-9]{1,4}$"));
    if (code.match(value.trimmed()).hasMatch())
        return {};
    return QStringLiteral("--company precisa de um código de empresa inteiro de 0 a 9999: %1").arg(value);
}

QString quitAfterProblem(const QString &value)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (digits.match(value.trimmed()).hasMatch())
        return {};
    return QStringLiteral("--quit-after precisa de um número inteiro de milissegundos: %1").arg(value);
}

QString dateProblem(const QString &value)
{
    if (QDate::fromString(value, QStringLiteral("dd/MM/yyyy")).isValid())
        return {};
    return QStringLiteral("data inválida (use dd/mm/aaaa): %1").arg(value);
}

// The picture is written when the screen closes: the folder must take the file
// now, and its name must say a format the host writes.
QString screenshotProblem(const QString &value)
{
    const QFileInfo info(value);
    const QByteArray suffix = info.suffix().toLower().toLatin1();
    if (suffix.isEmpty() || !QImageWriter::supportedImageFormats().contains(suffix))
        return QStringLiteral("--screenshot precisa de um arquivo de imagem (.png): %1").arg(value);
    QFile file(value);
    const bool existed = file.exists();
    if (info.isDir() || !file.open(existed ? QIODevice::Append : QIODevice::WriteOnly))
        return QStringLiteral("não é possível gravar a imagem da tela em %1: %2")
            .arg(value, info.isDir() ? QStringLiteral("é uma pasta") : file.errorString());
    file.close();
    if (!existed)
        file.remove();
    return {};
}

// A connection text is lines of NAME=VALUE: a file with bytes no text holds is
// some other file.
QString connectionProblem(const QString &value)
{
    QFile file(value);
    if (!file.open(QIODevice::ReadOnly))
        return {}; // said where the file is read
    const QByteArray text = file.readAll();
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n') || byte == 0x7f)
            return QStringLiteral(
                       "%1 não é um texto de conexão (linhas NOME=VALOR): contém bytes que não são texto")
                .arg(value);
    }
    return {};
}

// The demo integration's base URL: the client reads the port after the host and
// appends the service paths, so nothing may follow the port.
QString ecotraceUrlProblem(const QString &value)
{
    QString text = value.trimmed();
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool ok = url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
                    !url.host().isEmpty() && url.port() > 0 && url.path().isEmpty() && !url.hasQuery() &&
                    !url.hasFragment() && url.userInfo().isEmpty();
    if (ok)
        return {};
    return QStringLiteral("--demo-ecotrace precisa de uma URL http(s)://servidor:porta: %1").arg(value);
}

// A server text as it may be shown: a password in it, in the URI's user part or
// as a keyword, is replaced by asterisks.
QString withoutPassword(const QString &text)
{
    static const QRegularExpression uriPassword(QStringLiteral("(://[^:/?@]*:)[^/?]*@"));
    static const QRegularExpression keywordPassword(
        QStringLiteral("(password\\s*=\\s*)('(?:[^'\\\\]|\\\\.)*'?|\\S*)"),
        QRegularExpression::CaseInsensitiveOption);
    QString shown = text;
    shown.replace(uriPassword, QStringLiteral("\\1****@"));
    shown.replace(keywordPassword, QStringLiteral("\\1****"));
    return shown;
}

// A database folder is checked when it is opened; a server address must be
// well formed, or it would be read as something else (or not at all).
QString serverNameProblem(const QString &value)
{
    if (db::serverNameKind(value) != db::ServerNameKind::Server)
        return {};
    try {
        db::postgres::parseServerText(value);
        return {};
    } catch (const db::Error &e) {
        return QStringLiteral(
                   "--db precisa da pasta de um banco SQLite ou do endereço de um servidor PostgreSQL "
                   "(postgresql://usuário@servidor:porta/banco ou host=... port=... dbname=...): "
                   "%1 (%2)")
            .arg(withoutPassword(value), e.message());
    }
}

} // namespace

QString invalidOption(const QCommandLineParser &parser)
{
    const std::pair<const char *, QString (*)(const QString &)> checks[] = {
        {"db", serverNameProblem},
        {"company", companyProblem},
        {"quit-after", quitAfterProblem},
        {"date", dateProblem},
        {"screenshot", screenshotProblem},
        {"connection", connectionProblem},
        {"demo-ecotrace", ecotraceUrlProblem},
    };
    for (const auto &[name, check] : checks) {
        const QString option = QString::fromLatin1(name);
        if (!parser.isSet(option))
            continue;
        if (const QString problem = check(parser.value(option)); !problem.isEmpty())
            return problem;
    }
    return {};
}

} // namespace host
