#pragma once
// The embedded database: a folder of SQLite files, one per schema, attached
// under the schema's name to one connection. Rollback-journal mode keeps a
// transaction that spans several files atomic across a crash.

#include "../Dialect.h"

#include <QElapsedTimer>
#include <QSet>
#include <QStringList>

namespace db {

class SqliteDialect : public Dialect
{
public:
    SqliteDialect();

    QString name() const override { return QStringLiteral("sqlite"); }
    void openSession(Connection &connection) override;
    void setRole(Connection &connection, const QString &role, const QString &password) override;
    void lockWaitChanged(Connection &connection) override;
    Failure failureOf(const QSqlError &error) const override;

    QString tableName(const QString &upperQualified) const override;
    QString unitFunction(const QString &upperQualified) const override;
    QString nextValue(const QString &upperSequence) const override;

    std::vector<ColumnType> columnTypes(QSqlQuery &query) const override;
    Value fromDriver(const QVariant &raw, const ColumnType &type) const override;

    // The USER NAME the session was opened with, else the operating-system
    // account, upper case as the suite's database keeps user names.
    QString sessionUser(Connection &connection) const override;
    // SQLite's LIKE ignores the case of the letters A to Z; GLOB does not: the
    // LIKE pattern becomes a GLOB pattern (% as *, _ as ?, the GLOB wildcards
    // of the value taken literally).
    QString exactLikeOperator() const override { return QStringLiteral("GLOB"); }
    QString exactLikePattern(const QString &likePattern) const override;

    QString beginTransaction() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    bool groupsReads() const override { return true; }
    QString forUpdate() const override { return {}; }
    // BEGIN IMMEDIATE has already taken the database's write lock.
    void lockUntilCommit(Connection &, const QString &) const override {}
    // SQLite rolls a transaction back by itself on a full disk, an I/O error or
    // a trigger's RAISE(ROLLBACK).
    bool transactionOpen(Connection &connection) const override;

    // The busy handler's state. SQLite keeps no queue of waiters: after each
    // commit the first waiter to look again takes the lock, so a workstation
    // may be passed over while the others register one after another. The
    // wait therefore runs out only when no workstation committed for the
    // connection's whole lock wait (one registration held the lock that long),
    // or, however the others progress, after kMaxLockWaits lock waits.
    struct LockWait
    {
        static constexpr int kMaxLockWaits = 6;
        qint64 ms = 0;
        QStringList files;     // the plant's files, whose change shows a commit
        qint64 lastChange = 0; // the newest modification time seen, in ns
        QElapsedTimer since;   // since the last commit seen
        QElapsedTimer total;   // since the wait began
    };

    // The declared type of a column, as written in the schema scripts.
    static ColumnType parseDeclaredType(const QString &declared);

private:
    LockWait m_lockWait;
    QSet<QString> m_units;
    QHash<QString, QString> m_tables;
};

} // namespace db
