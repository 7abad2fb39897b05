/*
 * Turns a database name into connection parameters and opens a separate session with them.
 * openNamedDatabase calls resolveNamedDatabase, which tries the settings, then the main
 * connection, then the name itself, and stops at the first match. The caller owns the session it
 * gets back; the main connection is read but not changed.
 */
#include "NamedDatabase.h"

#include "base/Error.h"
#include "db/GlobalLibrary.h"
#include "db/ServerName.h"
#include "db/Settings.h"

#include <QDir>
#include <QFileInfo>

namespace ecotrace {

namespace {

const QString kDefaultCompany = QStringLiteral("DEFAULT COMPANY");

// Builds both lookup keys from one name: "Abate-01" gives the variable ZAMPO_DATABASE_ABATE_01 and
// the file key databases/Abate-01. Letters outside ASCII also become "_" in the variable, so two
// names can share one variable.
QString settingFor(const QString &name)
{
    QByteArray variable = "ZAMPO_DATABASE_";
    for (const QChar ch : name.toUpper())
        variable += (ch.isLetterOrNumber() && ch.unicode() < 128) ? static_cast<char>(ch.unicode()) : '_';
    // The file key keeps the name, but never lets it reach another group.
    QString key = name;
    key.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    return settings::value(variable.constData(), QStringLiteral("databases/") + key).trimmed();
}

// An empty server text must match nothing. Otherwise the whole path is compared first, then just
// its last folder: "abate" matches "/dados/ABATE/".
bool sameDatabase(const QString &name, const QString &serverName)
{
    if (serverName.trimmed().isEmpty())
        return false;
    if (name == serverName || QDir::cleanPath(name) == QDir::cleanPath(serverName))
        return true;
    return QFileInfo(QDir::cleanPath(serverName)).fileName().compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace

NamedDatabase resolveNamedDatabase(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw db::Error(QStringLiteral("Banco de dados não informado."));

    // A configured value wins even when the name also fits the main connection, and it brings no
    // user, password or parameters.
    const QString configured = settingFor(trimmed);
    if (!configured.isEmpty())
        return NamedDatabase{configured, {}, {}, {}};

    if (db::TGlobal_Library *library = db::TGlobal_Library::instance()) {
        const db::Connection &main = library->DBXConnection;
        if (sameDatabase(trimmed, main.databaseText()))
            return NamedDatabase{main.databaseText(), main.userName(), main.password(), main.params()};
    }

    if (db::namesDatabase(trimmed))
        return NamedDatabase{trimmed, {}, {}, {}};

    throw db::Error(QStringLiteral("Banco de dados \"%1\" não configurado.").arg(trimmed));
}

std::unique_ptr<db::Connection> openNamedDatabase(const QString &name)
{
    const NamedDatabase resolved = resolveNamedDatabase(name);
    auto connection = std::make_unique<db::Connection>(QStringLiteral("ecotrace"));
    connection->setDatabase(resolved.database);
    connection->setUserName(resolved.userName);
    connection->setPassword(resolved.password);
    for (auto it = resolved.params.cbegin(); it != resolved.params.cend(); ++it)
        connection->setParam(it.key(), it.value());
    // The clock is copied whenever the database text equals the main one, whichever rule resolved
    // the name.
    if (db::TGlobal_Library *library = db::TGlobal_Library::instance()) {
        if (library->DBXConnection.fixedServerNow() &&
            resolved.database == library->DBXConnection.databaseText())
            connection->setFixedServerNow(library->DBXConnection.fixedServerNow());
    }
    // Installed before open() so that it is in place when the session connects. A blank company
    // parameter leaves the company unset.
    connection->afterConnect = [](db::Connection &c) {
        const QString company = c.param(kDefaultCompany).trimmed();
        if (!company.isEmpty())
            db::setEmpresa(c, db::companyFromText(company));
    };
    connection->open();
    return connection;
}

} // namespace ecotrace
