#pragma once
// What the upgrade tests share: a version-1 demo plant on the backend the test
// program runs on, zampo-host run as a child, and reads of a database that the
// library's sessions would refuse (a raw handle on the files or the server).

#include "TestDatabase.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

// A version-1 demo plant (15/12/2026, station ESTACAO-TESTE) in index layout
// `variant`: a folder, or on the server a fresh database of its own, each a
// copy of the one plant of that kind the test program builds.
class VersionOnePlant
{
public:
    explicit VersionOnePlant(char variant, qint64 registrosExtras = 0);
    // The "SERVER NAME" of the plant.
    QString database() const { return m_database; }
    // Where the embedded plant lives (also the source copied to a server).
    QString folder() const { return m_dir.filePath(QStringLiteral("planta")); }
    const QTemporaryDir &dir() const { return m_dir; }
    // On the server: runs a statement as the server login.
    void execOnServer(const QString &sql) const;
    // The server's copy of this plant in a new database (the embedded one: a
    // copy of the folder), for runs that must not touch this one.
    QString copy(const QString &name) const;
    // Removes a copy (and, beside an embedded one, whatever was made beside it).
    void discard(const QString &copy) const;

private:
    QTemporaryDir m_dir;
    QString m_database;
};

struct HostRun
{
    int exitCode = -1; // -1: did not end normally
    QString out;
    QString err;
};
HostRun runHost(const QStringList &arguments, int timeoutMs = 180000);
// zampo-host's arguments to upgrade the database; a server database is upgraded
// only once its copy is taken or waived.
QStringList upgradeArguments(const QString &database);

// A raw session on a database at any version (none of the library's checks):
// the version catalogue, every row of every table in a fixed order, statements.
class RawDatabase
{
public:
    explicit RawDatabase(const QString &database);
    ~RawDatabase();
    RawDatabase(const RawDatabase &) = delete;
    RawDatabase &operator=(const RawDatabase &) = delete;

    // An SQLite file of another program (one table of its own).
    static void createForeign(const QString &file);
    // Reads every file once (an interrupted transaction's journal is undone).
    void touch() const;

    int version() const;
    void exec(const QString &sql) const;
    // "SCHEMA.TABLE|value|value..." for every row of every table of the suite
    // (and on the server each sequence's last number), sorted.
    QStringList rows() const;
    // A cheap summary of the registrations: count, sum of ids and sequences.
    QString registrations() const;

private:
    QString m_name;
    bool m_server = false;
};

// The first difference between two row lists, or an empty text.
QString firstDifference(const QStringList &before, const QStringList &after);

// Every file under a folder with its bytes, for "nothing changed".
QMap<QString, QByteArray> filesWithBytes(const QString &folder);

} // namespace testsupport
