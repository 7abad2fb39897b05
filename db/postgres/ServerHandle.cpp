/*
 * Gives the schema tool a connection of its own, known only by a unique QtSql name that each call
 * looks up again. Failed statements become Error with the caller's text in front of the server's.
 * The two free functions work through such a handle: one reruns the stored units' scripts, the
 * other creates the session role and grants its rights. The unit scripts need a transaction opened
 * by the caller, since their search path is set with SET LOCAL.
 */
#include "ServerHandle.h"

#include "../Schema.h"
#include "../SchemaObjects.h"
#include "../sqlite/SqliteFiles.h"
#include "PostgresSchema.h"
#include "base/Error.h"

#include <QAtomicInt>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace db::postgres {

namespace {

// QtSql's connection names are shared by the whole process, and adding a name twice replaces the
// first connection; the atomic count keeps handles on different threads apart.
QAtomicInt handleCounter;

} // namespace

ServerHandle::ServerHandle(const ServerAddress &address)
    : m_name(QStringLiteral("zampo-schema#") + QString::number(handleCounter.fetchAndAddRelaxed(1) + 1))
{
    // When this raises, the destructor does not run; openServer has already removed the connection
    // by then.
    openServer(m_name, address);
}

ServerHandle::~ServerHandle()
{
    QSqlDatabase::removeDatabase(m_name);
}

void ServerHandle::exec(const QString &sql, const QString &what, const QVariantList &values) const
{
    // `false` keeps QtSql from reopening a closed connection, which would carry on outside the
    // transaction that was lost with the old one.
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    bool ok;
    // Texts without values are sent directly because PostgreSQL cannot prepare statements such as
    // BEGIN, SET, GRANT or DO.
    if (values.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        ok = ok && q.exec();
    }
    if (!ok)
        throw Error(QStringLiteral("%1: %2").arg(what, q.lastError().text()));
}

QList<QStringList> ServerHandle::rows(const QString &sql, const QString &what,
                                      const QVariantList &values) const
{
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    ok = ok && q.exec();
    if (!ok)
        throw Error(QStringLiteral("%1: %2").arg(what, q.lastError().text()));
    QList<QStringList> result;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i).toString();
        result << row;
    }
    return result;
}

bool ServerHandle::exists(const QString &sql, const QVariantList &values) const
{
    return !rows(sql, QStringLiteral("Não foi possível consultar o banco"), values).isEmpty();
}

void ServerHandle::rollbackQuietly() const
{
    // Called while inTransaction handles an error; a second Error leaving here would take the
    // place of the one that tells what went wrong.
    try {
        exec(QStringLiteral("ROLLBACK"), QStringLiteral("ROLLBACK"));
    } catch (const Error &) {
        // The server discards the transaction with the connection.
    }
}

void runUnitScripts(const ServerHandle &h)
{
    h.exec(QStringLiteral("SET LOCAL search_path TO zampo, pg_catalog, public"),
           QStringLiteral("Erro nas unidades armazenadas"));
    for (const QString &script : {QStringLiteral("functions.sql"), QStringLiteral("units.sql")}) {
        const QString path = QStringLiteral(":/schema/postgres/") + script;
        if (!QFile::exists(path))
            continue;
        const QString scriptError = QStringLiteral("Erro no script %1").arg(script);
        for (const QString &statement : splitScript(schema::detail::readResource(path)))
            h.exec(statement, scriptError);
    }
}

void grantSessionRole(const ServerHandle &h, const QString &what)
{
    // Created when the server has none yet: a plant's administrator may have
    // made it already, and another database of the server may be creating it
    // at this moment.
    const QString role = sessionRole();
    // Roles belong to the whole server, so two databases can both find the role absent and create
    // it. The inner block absorbs the loser's error without aborting the surrounding transaction.
    h.exec(QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '%1') THEN "
                          "BEGIN CREATE ROLE %1 NOLOGIN; EXCEPTION WHEN duplicate_object OR "
                          "unique_violation THEN NULL; END; END IF; END $$")
               .arg(role),
           what);
    for (const QString &schemaName : sqlite::schemaNames()) {
        const QString s = schemaName.toLower();
        h.exec(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(s, role), what);
        h.exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1 TO %2")
                   .arg(s, role),
               what);
        // nextval needs USAGE or UPDATE on the sequence; SELECT lets a session read its last
        // value.
        h.exec(QStringLiteral("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %1 TO %2").arg(s, role),
               what);
        h.exec(QStringLiteral("GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA %1 TO %2").arg(s, role), what);
    }
    // Any login may see which database this is before it takes the role.
    h.exec(QStringLiteral("GRANT USAGE ON SCHEMA zampo TO PUBLIC"), what);
    h.exec(QStringLiteral("GRANT SELECT ON zampo.zampo_catalogo TO PUBLIC"), what);
}

} // namespace db::postgres
