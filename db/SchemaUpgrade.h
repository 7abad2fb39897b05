#pragma once
// Upgrading a database made by an earlier build to this build's schema version.
//
// Every change to the tables, columns, indexes, views or stored units raises
// the version (db::schema::currentVersion()); the step that reaches version N
// is the script upgrades/N.sql beside the schema scripts, written like them and
// translated for a server the same way, plus upgrades/sqlite/N.sql or
// upgrades/postgres/N.sql for what only one backend needs. Its first comment
// line says what the step changes.
//
// Each step runs in one transaction that also raises the version, so a database
// is always at a whole version: killed at any point, it is at the version of
// the last step committed, and the next run goes on from there.
// These routines open their own private handles. Any thread, as long as no two
// calls work on one database.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace db::schema {

enum class Backend
{
    Sqlite,
    Postgres
};

struct UpgradeStep
{
    int version = 0;     // the version the step reaches
    QString description; // what it changes
    QStringList shared;  // statements of upgrades/N.sql, in the scripts' notation
    QStringList own;     // statements of the backend's own script, run after them
};

// The steps from `fromVersion` to this build's version, in order. Raises
// db::Error when a version has no step.
std::vector<UpgradeStep> upgradeSteps(int fromVersion, Backend backend);

struct UpgradeOptions
{
    // A server database: pg_dump writes its copy into this file before the
    // first step. Without it (and without withoutBackup) a server is not
    // upgraded: the message says which pg_dump command to run.
    QString dumpFile;
    // The plant took its own copy: none is made.
    bool withoutBackup = false;
};

// Lines of progress, one per stage, for the person running the upgrade.
using UpgradeReport = std::function<void(const QString &line)>;

// Takes a copy first (an embedded database: every file through SQLite's backup
// API into a dated folder beside the database folder; a server: pg_dump, see
// UpgradeOptions), then runs each step. A database already at this build's
// version is left untouched. Raises db::Error, with nothing changed, for a
// database of a newer version, one that cannot be read, or a missing or
// foreign file; a step that fails leaves the database at the version before it.
void upgradeDatabase(const QString &database, const UpgradeOptions &options, const UpgradeReport &report);

namespace detail {
// Shared by both backends' upgrades. False (after saying so) for a database
// already at this build's version; raises for a newer one.
bool needsUpgrade(const QString &databaseName, int from, const UpgradeReport &report);
// Runs each step through `runStep`, reporting its start and, once written, its time.
void runSteps(const std::vector<UpgradeStep> &steps, const UpgradeReport &report,
              const std::function<void(const UpgradeStep &)> &runStep);
// An argument as a POSIX shell reads it back: quoted when it has to be.
QString shellQuoted(const QString &argument);
// Where the copy of an embedded database folder goes: beside it, named after it,
// its version and the moment ("planta-copia-versao1-20261215-081500").
QString backupFolderName(const QString &folder, int version, const QDateTime &now);
} // namespace detail

} // namespace db::schema
