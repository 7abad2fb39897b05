#pragma once
// Creating and checking the database the library works on: every table, view,
// sequence and stored unit of the suite that the screens use.
//
// The embedded database is a folder ("SERVER NAME") holding one SQLite file per
// schema plus the main file (see db/sqlite/SqliteFiles.h). The scripts that build
// it travel inside the library as resources, one per schema
// (:/schema/sqlite/ZAMPO_PEC.sql, ...), and session_views.sql holds the views
// that read several schemas, which every session creates as TEMP views.
// These routines open their own private handles on the files; they never touch
// a db::Connection. Any thread, as long as no two calls work on one folder.
//
// Given a PostgreSQL server text instead of a folder (db/postgres/PostgresServer.h),
// createDatabase, checkDatabase and databaseExists work on that server database
// (db/postgres/PostgresSchema.h, db/schema/postgres/README.md).

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace db::schema {

// The table scripts a database is built from and the version it is marked
// with: this build's own unless a caller names others (the tests build the
// layouts that earlier versions wrote from their own copies).
struct Layout
{
    int version = 0;
    // The script of one schema (a name of db::sqlite::schemaNames()).
    std::function<QString(const QString &schema)> script;

    static Layout current();
};

// This build's schema version: what createDatabase writes, and the only one a
// connection accepts (an older database is upgraded with zampo-host --upgrade-db).
int currentVersion();

// Creates an empty database of the suite in `folder` (created when missing). Fails
// with db::Error when the folder already holds one; on failure nothing is left.
void createDatabase(const QString &folder, const Layout &layout = Layout::current());
// Every difference between an existing database and this build's layout, each
// by name (files, tables, columns with their types and nullability, indexes with
// their keys, views, sequences, the server's stored units, the version); empty
// when it is sound.
QStringList checkDatabase(const QString &folder);
bool databaseExists(const QString &folder);

// The refusal of a database whose catalogue holds `found` instead of this
// build's version: both versions and, for an older database, the command that
// upgrades it. Empty when `found` is this build's version. `databaseName` is
// the database as messages show it (a server text without its password).
QString versionProblem(const QString &databaseName, const QString &found);
// "zampo-host --upgrade-db --db NAME", the name quoted for a shell when needed.
QString upgradeCommand(const QString &databaseName);

// The script of one schema (a name of db::sqlite::schemaNames()).
QString schemaScript(const QString &schema);

// Views that read more than one schema, created per session as TEMP views.
// The names as the suite's SQL writes them ("ZAMPO_PEC.V_NAME", upper case); the
// TEMP view itself is named after the part behind the dot.
const QStringList &sessionViewNames();
// The CREATE TEMP VIEW statements, in the order they must run.
QStringList sessionViewStatements();

struct SessionView
{
    QString qualifiedName; // "ZAMPO_PEC.V_NAME"
    QString statement;     // "CREATE TEMP VIEW V_NAME AS ..."
};
// Reads a session view script: each statement preceded by a line "-- view SCHEMA.NAME".
// Raises db::Error for a statement without its name line or a name that does
// not match the view the statement creates.
std::vector<SessionView> parseSessionViews(const QString &script);

namespace detail {
// The version catalogue's check, the same on both backends (internal to db/):
// `readCatalogue` returns the catalogue's rows, raising db::Error when it cannot
// be read (its message is the problem); an empty catalogue adds `emptyMessage`,
// another version than this build's the line of versionProblem.
void checkVersion(const std::function<QList<QStringList>()> &readCatalogue, const QString &databaseName,
                  const QString &emptyMessage, QStringList &problems);
} // namespace detail

} // namespace db::schema
