/*
 * Reads the text that names a PostgreSQL server, either a URI or libpq's keyword=value form, into
 * a ServerAddress, writes it back as text, and opens a QtSql connection from it. parseServerText
 * picks the parser, and both parsers pass their named parameters through assign, which checks them
 * and puts those without a field of their own into options. quotedValue writes the escapes that
 * parseKeyValue reads, so toText can be parsed again. Bad text raises Error, while a connection
 * that fails to open raises DatabaseError.
 */
#include "PostgresServer.h"

#include "base/Error.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QUrl>

namespace db::postgres {

namespace {

// isServerText and parseServerText both walk this list, so they agree on what counts as a URI.
const QLatin1String kUriSchemes[] = {QLatin1String("postgresql://"), QLatin1String("postgres://")};

// Meant for one part at a time, after the URI has been split: p%40x becomes p@x only once the real
// '@' has been found, so an encoded separator cannot split the text.
QString decoded(const QString &part)
{
    return QUrl::fromPercentEncoding(part.toUtf8());
}

// The backslashes have to be doubled first; the other way round, those just added before the
// quotes would be doubled too. The value a'b\c becomes 'a\'b\\c'.
QString quotedValue(const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    v.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

Error badText(const QString &why)
{
    return Error(QStringLiteral("Endereço do servidor PostgreSQL inválido: %1").arg(why));
}

// Keys are lower-case letters and underscores only, so a key can carry no blank or '=' into the
// connection options. A key given twice keeps its last value. A port must be a whole number from 1
// to 65535; an empty one is refused.
void assign(ServerAddress &a, const QString &key, const QString &value)
{
    static const QRegularExpression keyword(QStringLiteral("^[a-z_]+$"));
    if (!keyword.match(key).hasMatch())
        throw badText(QStringLiteral("parâmetro \"%1\" desconhecido").arg(key));
    if (key == QLatin1String("host")) {
        a.host = value;
    } else if (key == QLatin1String("port")) {
        bool ok = false;
        const int port = value.toInt(&ok);
        if (!ok || port <= 0 || port > 65535)
            throw badText(QStringLiteral("porta \"%1\"").arg(value));
        a.port = port;
    } else if (key == QLatin1String("dbname")) {
        a.database = value;
    } else if (key == QLatin1String("user")) {
        a.user = value;
    } else if (key == QLatin1String("password")) {
        a.password = value;
    } else {
        // QtSql hands the options to libpq joined by blanks, after turning every
        // ';' into one: a value holding one would change what libpq reads.
        if (value.contains(QLatin1Char(';')))
            throw badText(QStringLiteral("o valor de \"%1\" contém ';'").arg(key));
        a.options.insert(key, value);
    }
}

ServerAddress parseUri(const QString &text, int schemeLength)
{
    ServerAddress a;
    QString rest = text.mid(schemeLength);
    // The query is cut off first, then the database at the first '/', so a '?' or '/' within the
    // user or password has to be percent-encoded.
    const int query = rest.indexOf(QLatin1Char('?'));
    QString params;
    if (query >= 0) {
        params = rest.mid(query + 1);
        rest = rest.left(query);
    }
    const int slash = rest.indexOf(QLatin1Char('/'));
    QString authority = slash >= 0 ? rest.left(slash) : rest;
    if (slash >= 0)
        a.database = decoded(rest.mid(slash + 1));
    // The last '@' ends the user part and the first ':' within it ends the user name, so a
    // password may hold either character unencoded.
    const int at = authority.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) {
        const QString userInfo = authority.left(at);
        authority = authority.mid(at + 1);
        const int colon = userInfo.indexOf(QLatin1Char(':'));
        a.user = decoded(colon >= 0 ? userInfo.left(colon) : userInfo);
        if (colon >= 0)
            a.password = decoded(userInfo.mid(colon + 1));
    }
    // host, host:port, [v6]:port; a socket folder arrives percent-encoded.
    QString host = authority;
    const int close = host.lastIndexOf(QLatin1Char(']'));
    const int colon = host.lastIndexOf(QLatin1Char(':'));
    // In a bracketed host without a port the last ':' lies before the ']', so nothing is cut. A
    // comma means a list of hosts, which is left whole with its ports. For db1:5433 the port is
    // 5433 and the host db1; db1: alone fails on its empty port.
    if (colon > close && !host.contains(QLatin1Char(','))) {
        assign(a, QStringLiteral("port"), host.mid(colon + 1));
        host = host.left(colon);
    }
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    a.host = decoded(host);
    // Runs last, so a parameter such as host or dbname replaces what the front of the URI gave.
    if (!params.isEmpty()) {
        for (const QString &pair : params.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
            const int eq = pair.indexOf(QLatin1Char('='));
            // Refuses a pair without '=' or with nothing before it; an empty value after the '='
            // is accepted.
            if (eq <= 0)
                throw badText(QStringLiteral("parâmetro \"%1\" sem valor").arg(decoded(pair)));
            assign(a, decoded(pair.left(eq)), decoded(pair.mid(eq + 1)));
        }
    }
    return a;
}

// Blanks around '=' are allowed, so port = 5433 reads as port=5433. They are also skipped before
// the value, so an empty value must be written '' unless it ends the text. Empty text gives an
// address with nothing set.
ServerAddress parseKeyValue(const QString &text)
{
    ServerAddress a;
    const int n = text.size();
    int i = 0;
    auto skipBlanks = [&] {
        while (i < n && text.at(i).isSpace())
            ++i;
    };
    while (true) {
        skipBlanks();
        if (i >= n)
            break;
        const int keyStart = i;
        while (i < n && text.at(i) != QLatin1Char('=') && !text.at(i).isSpace())
            ++i;
        const QString key = text.mid(keyStart, i - keyStart);
        skipBlanks();
        if (i >= n || text.at(i) != QLatin1Char('='))
            throw badText(QStringLiteral("\"%1\" sem \"=\"").arg(key));
        ++i;
        skipBlanks();
        QString value;
        if (i < n && text.at(i) == QLatin1Char('\'')) {
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = text.at(i++);
                // A backslash takes the next character as it is, so \' does not close the value.
                if (c == QLatin1Char('\\') && i < n) {
                    value += text.at(i++);
                } else if (c == QLatin1Char('\'')) {
                    closed = true;
                    break;
                } else {
                    value += c;
                }
            }
            if (!closed)
                throw badText(QStringLiteral("aspas sem fechamento no valor de \"%1\"").arg(key));
        } else {
            while (i < n && !text.at(i).isSpace()) {
                const QChar c = text.at(i++);
                if (c == QLatin1Char('\\') && i < n)
                    value += text.at(i++);
                else
                    value += c;
            }
        }
        assign(a, key, value);
    }
    return a;
}

} // namespace

// createDatabase puts this text into its error messages, so the password and the options stay out
// of it. Values are not quoted, so it is for reading, not for parsing again.
QString ServerAddress::display() const
{
    QStringList parts;
    if (!host.isEmpty())
        parts << QStringLiteral("host=") + host;
    if (port > 0)
        parts << QStringLiteral("port=") + QString::number(port);
    if (!database.isEmpty())
        parts << QStringLiteral("dbname=") + database;
    if (!user.isEmpty())
        parts << QStringLiteral("user=") + user;
    return parts.join(QLatin1Char(' '));
}

ServerAddress ServerAddress::withDatabase(const QString &name) const
{
    ServerAddress copy = *this;
    copy.database = name;
    return copy;
}

// Unlike display, this holds the password and the options. Empty values are left out.
QString ServerAddress::toText() const
{
    QStringList parts;
    auto add = [&](const QString &key, const QString &value) {
        if (!value.isEmpty())
            parts << key + QLatin1Char('=') + quotedValue(value);
    };
    add(QStringLiteral("host"), host);
    if (port > 0)
        parts << QStringLiteral("port=") + QString::number(port);
    add(QStringLiteral("dbname"), database);
    add(QStringLiteral("user"), user);
    add(QStringLiteral("password"), password);
    for (auto it = options.cbegin(); it != options.cend(); ++it)
        add(it.key(), it.value());
    return parts.join(QLatin1Char(' '));
}

bool isServerText(const QString &text)
{
    // The keyword must stand at the start or after a blank, so myhost= does not count. Text with
    // none of the listed keywords, such as a plain file path, gives false.
    const QString t = text.trimmed();
    for (const QLatin1String &scheme : kUriSchemes)
        if (t.startsWith(scheme, Qt::CaseInsensitive))
            return true;
    // A key/value text: "keyword=" at its start or after a blank.
    static const QRegularExpression keyValue(
        QStringLiteral("(^|\\s)(host|hostaddr|port|dbname|user|service)\\s*="),
        QRegularExpression::CaseInsensitiveOption);
    return keyValue.match(t).hasMatch();
}

ServerAddress parseServerText(const QString &text)
{
    const QString t = text.trimmed();
    for (const QLatin1String &scheme : kUriSchemes)
        if (t.startsWith(scheme, Qt::CaseInsensitive))
            return parseUri(t, scheme.size());
    return parseKeyValue(t);
}

// On success the connection stays registered under qtName and the caller has to remove it. An
// empty user or password falls back to the one in the address.
QSqlDatabase openServer(const QString &qtName, const ServerAddress &address, const QString &user,
                        const QString &password)
{
    // Declared outside the inner block because db has to be destroyed before removeDatabase runs;
    // Qt otherwise warns that the connection is still in use. The message is copied out while db
    // still exists.
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), qtName);
        if (!db.isValid()) {
            error = QStringLiteral("O driver QPSQL (PostgreSQL) do QtSql não está instalado.");
        } else {
            db.setHostName(address.host);
            if (address.port > 0)
                db.setPort(address.port);
            db.setDatabaseName(address.database);
            db.setUserName(user.isEmpty() ? address.user : user);
            db.setPassword(password.isEmpty() ? address.password : password);
            // Quoting keeps a value with blanks in one piece once QtSql has turned the ';'
            // separators into blanks.
            QStringList options;
            for (auto it = address.options.cbegin(); it != address.options.cend(); ++it)
                options << it.key() + QLatin1Char('=') + quotedValue(it.value());
            db.setConnectOptions(options.join(QLatin1Char(';')));
            // numeric arrives as its text, so that whole numbers of 15 digits stay exact.
            db.setNumericalPrecisionPolicy(QSql::HighPrecision);
            if (db.open())
                return db;
            error = db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(qtName);
    throw DatabaseError(error);
}

} // namespace db::postgres
