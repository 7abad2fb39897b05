#pragma once
// The suite's schema on a PostgreSQL server, built by the same tool and from
// the same table scripts as the embedded database: each schema script is
// translated as it runs (Oracle column types to the server's, index names
// without their schema, the SEQUENCIAS rows to real sequences), then the stored
// units' scripts (postgres/functions.sql, postgres/units.sql) when the library
// carries them, then the views that read several schemas as real views.
// These routines open their own private connection. Any thread, as long as no
// two calls work on one database.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace db::schema {
struct Layout;
}

namespace db::postgres {

// The server database named by `serverText` (which must exist, and be empty of
// the suite's schemas) receives the schema in one transaction: on failure
// nothing is left.
void createDatabase(const QString &serverText, const schema::Layout &layout);
QStringList checkDatabase(const QString &serverText);
bool databaseExists(const QString &serverText);

// The statements one schema's script becomes on the server; they run with the
// schema first on the search path.
QStringList translateSchemaScript(const QString &sqliteScript);
// A CREATE TABLE with the scripts' Oracle column types (NUMBER(p,s), VARCHAR2(n),
// DATE, CLOB, BLOB) written with the server's (numeric, varchar, timestamp(0), text, bytea).
QString translateColumnTypes(const QString &createTable);
// The statements of a script, each without its final ';' (literals, quoted
// names, comments and $tag$ bodies respected). Comment-only pieces are dropped.
QStringList splitScript(const QString &script);
// At connection, on the session's own connection: the version catalogue holds
// this build's version and every schema holds its tables. Raises
// db::DatabaseError naming the two versions or the missing tables; reads only.
void checkSessionDatabase(QSqlDatabase db, const QString &databaseName);

// The role every session takes (SET ROLE); the schema tool grants it the
// rights on every object it builds.
QString sessionRole();

} // namespace db::postgres
