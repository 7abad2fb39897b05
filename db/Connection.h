#pragma once
// One database connection of the library: the backend chosen from the
// "SERVER NAME" text (an SQLite folder, or a PostgreSQL server), the
// connection parameters, transactions, how long a statement waits for another
// workstation's lock, and the session's clock.
// Used only from the user-interface thread.

#include "Dialect.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QSqlError;
class QSqlQuery;

namespace db {

class Connection
{
public:
    // `connectionName` names the QtSql connection ("OracleConnection" for the main one);
    // a unique suffix is added so that several objects may share a name.
    explicit Connection(const QString &connectionName = QStringLiteral("connection"));
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Database ("SERVER NAME"), user name and password.
    void setDatabase(const QString &database) { m_database = database; }
    void setUserName(const QString &user) { m_userName = user; }
    void setPassword(const QString &password) { m_password = password; }
    const QString &databaseText() const { return m_database; }
    const QString &userName() const { return m_userName; }
    const QString &password() const { return m_password; }

    // Extra parameters ("DEFAULT COMPANY"); names compared without regard to case.
    void setParam(const QString &name, const QString &value);
    void removeParam(const QString &name);
    QString param(const QString &name) const;
    bool hasParam(const QString &name) const;
    const QMap<QString, QString> &params() const { return m_params; }

    // Opens the connection and runs `afterConnect`; any failure closes it again
    // and is raised as DatabaseError (the driver's text unchanged).
    void open();
    void close();
    bool isOpen() const;
    std::function<void(Connection &)> afterConnect;

    Dialect &dialect() const;
    QSqlDatabase database() const;
    const QString &qtConnectionName() const { return m_qtName; }

    // Transactions. Nested begins are refused: the library runs one at a time.
    // A rollback that finds the backend's transaction already ended (SQLite ends
    // it itself on a full disk or an I/O error) has nothing to undo and is no error.
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // Savepoints inside the open transaction (see Savepoint). savepoint() sets
    // one and returns its name, or an empty text (and does nothing) when no
    // transaction is open. Releasing or rolling back to a name that is not a
    // savepoint of the open transaction does nothing; the end of the
    // transaction ends its savepoints.
    QString savepoint();
    void releaseSavepoint(const QString &name);
    void rollbackToSavepoint(const QString &name);

    // A group of reads run as one read transaction, so that the backend takes
    // its locks once for the group instead of once per statement, and the reads
    // see one state of the data. Nothing happens when a transaction or a group
    // is already open; a transaction started inside a group ends the group
    // first. Use it through ReadGroup, which also ends it before a modal window
    // waits for the operator.
    bool beginReadGroup();
    void endReadGroup();
    bool inReadGroup() const { return m_inReadGroup; }

    // How long a statement waits for a lock that another workstation holds
    // before it fails with LockTimeout. The default outlasts the longest
    // registration another workstation may be in: its EcoTrace correlation
    // (three attempts of one second) and the statements around it.
    static constexpr std::chrono::milliseconds kDefaultLockWait{5000};
    void setLockWait(std::chrono::milliseconds wait);
    std::chrono::milliseconds lockWait() const { return m_lockWait; }

    // The server's clock. Tests fix it; otherwise the backend's own clock.
    void setFixedServerNow(std::optional<QDateTime> now);
    const std::optional<QDateTime> &fixedServerNow() const { return m_fixedNow; }

    // Observer of the statements run on this connection, as sent to the backend
    // (diagnostics and tests). Secrets are never passed to it.
    using Observer = std::function<void(const QString &statement)>;
    void setObserver(Observer observer) { m_observer = std::move(observer); }
    void notifyStatement(const QString &statement) const;

    // Backend session state for the embedded database (the company set by
    // ZAMPO.PKG_ZAMPO.SET_EMPRESA, the NLS step); a server keeps its own.
    struct SessionState
    {
        double empresa = 0;
        bool nlsSet = false;
        const Connection *owner = nullptr;
    };
    SessionState &sessionState() { return m_session; }

    // Prepared statements kept by text for the life of the session, so the
    // screens' few statements are compiled once. A statement is taken out while
    // it runs (a statement run from inside another gets its own) and given back
    // after; closing the connection drops them all.
    std::shared_ptr<QSqlQuery> takeStatement(const QString &text);
    void giveBackStatement(const QString &text, std::shared_ptr<QSqlQuery> statement);

private:
    void dropStatements();

    QString m_qtName;
    QString m_database;
    QString m_userName;
    QString m_password;
    QMap<QString, QString> m_params; // upper-case names
    std::unique_ptr<Dialect> m_dialect;
    bool m_inTransaction = false;
    bool m_inReadGroup = false;
    QStringList m_savepoints; // of the open transaction, oldest first
    int m_savepointCounter = 0;
    std::optional<QDateTime> m_fixedNow;
    std::chrono::milliseconds m_lockWait = kDefaultLockWait;
    Observer m_observer;
    SessionState m_session;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
};

// Raises the error of a failed statement on `connection`: LockTimeout when
// another session held a lock past the wait, a DatabaseError saying what
// happened when the database is damaged, full or gone (the driver's text
// after it), otherwise a DatabaseError with the driver's text.
[[noreturn]] void raiseDatabaseError(const Connection &connection, const QSqlError &error);

// Scoped transaction: begins on construction, commit() commits, and the
// destructor rolls back what was not committed.
class Transaction
{
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Connection &m_connection;
    bool m_done = false;
};

// Scoped savepoint: a statement whose failure the caller swallows runs inside
// one, so that the failure is undone alone and the open transaction goes on (a
// server aborts the whole transaction at its first failed statement).
// release() keeps what was done since the savepoint; the destructor undoes it
// when release() was not reached. Without an open transaction it does nothing.
class Savepoint
{
public:
    explicit Savepoint(Connection &connection);
    ~Savepoint();
    Savepoint(const Savepoint &) = delete;
    Savepoint &operator=(const Savepoint &) = delete;
    void release();

private:
    Connection &m_connection;
    QString m_name; // empty: no transaction was open
};

} // namespace db
