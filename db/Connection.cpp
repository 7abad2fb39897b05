/*
 * Manages one QtSql connection, found by its unique name, and keeps flags that mirror the
 * backend's transaction state. open() picks a dialect, which supplies what differs between
 * backends: session setup, the begin statement and the reading of errors. Control statements go
 * through runControl, which tells the observer and raises failures; COMMIT of a transaction goes
 * through the driver instead. A transaction and a read group exclude each other, and savepoints
 * live only inside a transaction. Transaction and Savepoint tie these calls to a scope, undoing in
 * their destructors what was not confirmed.
 */
#include "Connection.h"

#include "ServerName.h"
#include "base/Error.h"
#include "base/Platform.h"
#include "postgres/PostgresDialect.h"
#include "sqlite/SqliteDialect.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>

namespace db {

namespace {

// Gives objects with the same base name different QtSql names, such as main#1 and main#2; a shared
// name would make them share one connection.
QAtomicInt connectionCounter;

} // namespace

Connection::Connection(const QString &connectionName)
    : m_qtName(connectionName + QLatin1Char('#') +
               QString::number(connectionCounter.fetchAndAddRelaxed(1) + 1))
{
    m_session.owner = this;
}

Connection::~Connection()
{
    close();
}

void Connection::setParam(const QString &name, const QString &value)
{
    m_params.insert(name.toUpper(), value);
}

void Connection::removeParam(const QString &name)
{
    m_params.remove(name.toUpper());
}

QString Connection::param(const QString &name) const
{
    return m_params.value(name.toUpper());
}

bool Connection::hasParam(const QString &name) const
{
    return m_params.contains(name.toUpper());
}

void Connection::open()
{
    // Opening twice is harmless: the session state stays and afterConnect does not run again.
    if (isOpen())
        return;
    if (serverNameKind(m_database) == ServerNameKind::Server)
        m_dialect = std::make_unique<PostgresDialect>();
    else
        m_dialect = std::make_unique<SqliteDialect>();
    // A reopened connection must not inherit the company or NLS step of the earlier session. The
    // reset also clears the owner, so it is set again.
    m_session = SessionState{};
    m_session.owner = this;
    // A clock fixed through setFixedServerNow wins over the platform's.
    if (!m_fixedNow && platform::fixedNow().isValid())
        m_fixedNow = platform::fixedNow();
    try {
        m_dialect->openSession(*this);
        if (afterConnect)
            afterConnect(*this);
    } catch (...) {
        close();
        throw;
    }
}

void Connection::close()
{
    // Statements go first, since QtSql requires that no query still uses a connection when it is
    // removed. The inner block below serves the same rule by destroying the local handle before
    // removeDatabase.
    dropStatements();
    if (QSqlDatabase::contains(m_qtName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_qtName);
    }
    m_inTransaction = false;
    m_inReadGroup = false;
    m_savepoints.clear();
}

void Connection::setFixedServerNow(std::optional<QDateTime> now)
{
    m_fixedNow = std::move(now);
    if (m_dialect && isOpen())
        m_dialect->serverClockChanged(*this);
}

std::shared_ptr<QSqlQuery> Connection::takeStatement(const QString &text)
{
    // Taking removes the entry, so a nested run of the same text finds nothing here and gets a
    // null pointer.
    return m_statements.take(text);
}

void Connection::giveBackStatement(const QString &text, std::shared_ptr<QSqlQuery> statement)
{
    // A few hundred texts cover every screen; past that, start again rather than grow.
    if (m_statements.size() >= 512)
        dropStatements();
    // If a nested run already gave back a statement with this text, this one replaces it.
    m_statements.insert(text, std::move(statement));
}

void Connection::dropStatements()
{
    m_statements.clear();
}

bool Connection::isOpen() const
{
    // The false argument keeps QtSql from opening the connection as a side effect of asking.
    return QSqlDatabase::contains(m_qtName) && QSqlDatabase::database(m_qtName, false).isOpen();
}

Dialect &Connection::dialect() const
{
    // The dialect object outlives close(), so this check alone does not prove the connection is
    // open.
    if (!m_dialect)
        throw DatabaseError(QStringLiteral("Conexão com o banco de dados não está aberta."));
    return *m_dialect;
}

QSqlDatabase Connection::database() const
{
    if (!isOpen())
        throw DatabaseError(QStringLiteral("Conexão com o banco de dados não está aberta."));
    return QSqlDatabase::database(m_qtName, false);
}

namespace {

void runControl(Connection &c, const QString &statement)
{
    QSqlQuery q(c.database());
    c.notifyStatement(statement);
    if (!q.exec(statement))
        raiseDatabaseError(c, q.lastError());
}

} // namespace

void raiseDatabaseError(const Connection &c, const QSqlError &error)
{
    const QString driver = error.text();
    // On a closed connection the dialect is not asked; only the error's own type separates a lost
    // connection from other failures.
    const Dialect::Failure failure = c.isOpen() ? c.dialect().failureOf(error)
                                     : error.type() == QSqlError::ConnectionError
                                         ? Dialect::Failure::ConnectionLost
                                         : Dialect::Failure::Other;
    const auto saying = [&driver](const QString &what) {
        return DatabaseError(what + QStringLiteral(" (") + driver + QLatin1Char(')'));
    };
    switch (failure) {
    case Dialect::Failure::Lock:
        throw LockTimeout(driver);
    case Dialect::Failure::Damaged:
        throw saying(QStringLiteral("O banco de dados está danificado; chame o suporte"));
    case Dialect::Failure::DiskFull:
        throw saying(QStringLiteral("Disco cheio: o banco de dados não pôde gravar"));
    case Dialect::Failure::Storage:
        throw saying(QStringLiteral("Os arquivos do banco de dados não puderam ser lidos ou gravados"));
    case Dialect::Failure::ConnectionLost:
        throw saying(QStringLiteral("A conexão com o servidor de banco de dados foi perdida"));
    case Dialect::Failure::Other:
        break;
    }
    throw DatabaseError(driver);
}

void Connection::setLockWait(std::chrono::milliseconds wait)
{
    m_lockWait = wait;
    if (m_dialect && isOpen())
        m_dialect->lockWaitChanged(*this);
}

void Connection::startTransaction()
{
    if (m_inTransaction)
        throw DatabaseError(QStringLiteral("Já existe uma transação aberta nesta conexão."));
    // A read group is itself an open BEGIN on the backend, so it has to end before the next begin.
    endReadGroup();
    runControl(*this, dialect().beginTransaction());
    // Set only once the begin succeeded, so a failed one leaves nothing to roll back.
    m_inTransaction = true;
    m_savepoints.clear();
}

void Connection::commit()
{
    if (!m_inTransaction)
        return;
    // Through the driver, which tells a real commit from a server's COMMIT that
    // ended in a rollback (a transaction aborted by an earlier failed statement):
    // lost work must never read as saved.
    QSqlDatabase db = database();
    notifyStatement(QStringLiteral("COMMIT"));
    // A failure raises before the flag is cleared, so the transaction still counts as open and a
    // later rollback() acts on it.
    if (!db.commit())
        raiseDatabaseError(*this, db.lastError());
    m_inTransaction = false;
    m_savepoints.clear();
}

void Connection::rollback()
{
    if (!m_inTransaction)
        return;
    // Cleared before the statement is sent, so a failing ROLLBACK does not leave startTransaction
    // refusing every new one.
    m_inTransaction = false;
    m_savepoints.clear();
    if (!dialect().transactionOpen(*this))
        return;
    runControl(*this, QStringLiteral("ROLLBACK"));
}

// Both backends take the same savepoint statements; names come from the
// counter below, never from outside.
QString Connection::savepoint()
{
    if (!m_inTransaction)
        return {};
    // The counter is not reset between transactions, so a stale name from an earlier one matches
    // no current savepoint.
    const QString name = QStringLiteral("zampo_sp") + QString::number(++m_savepointCounter);
    runControl(*this, QStringLiteral("SAVEPOINT ") + name);
    m_savepoints << name;
    return name;
}

void Connection::releaseSavepoint(const QString &name)
{
    const qsizetype at = m_inTransaction ? m_savepoints.indexOf(name) : -1;
    if (at < 0)
        return;
    runControl(*this, QStringLiteral("RELEASE SAVEPOINT ") + name);
    // Releasing a savepoint also releases the ones set after it.
    m_savepoints.resize(at);
}

void Connection::rollbackToSavepoint(const QString &name)
{
    const qsizetype at = m_inTransaction ? m_savepoints.indexOf(name) : -1;
    if (at < 0)
        return;
    runControl(*this, QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
    // The savepoint itself stays; the ones set after it are gone.
    m_savepoints.resize(at + 1);
}

bool Connection::beginReadGroup()
{
    // False tells the caller that it opened no group and so has none to end.
    if (m_inTransaction || m_inReadGroup || !isOpen() || !dialect().groupsReads())
        return false;
    runControl(*this, QStringLiteral("BEGIN"));
    m_inReadGroup = true;
    return true;
}

void Connection::endReadGroup()
{
    if (!m_inReadGroup)
        return;
    // Cleared first, so the group counts as ended even if both statements below fail.
    m_inReadGroup = false;
    // A read group holds no changes of its own beyond the session's scratch
    // lists, which would have been kept anyway: it always ends by committing.
    // Should that fail, the rollback still releases the backend's locks.
    try {
        runControl(*this, QStringLiteral("COMMIT"));
    } catch (const DatabaseError &) {
        runControl(*this, QStringLiteral("ROLLBACK"));
    }
}

void Connection::notifyStatement(const QString &statement) const
{
    if (m_observer)
        m_observer(statement);
}

Transaction::Transaction(Connection &connection) : m_connection(connection)
{
    m_connection.startTransaction();
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    // The destructor may run while another exception unwinds, and one escaping from here would end
    // the program.
    try {
        m_connection.rollback();
    } catch (...) {
        // A rollback that fails leaves the backend to discard the transaction.
    }
}

void Transaction::commit()
{
    m_connection.commit();
    // Reached only when the commit succeeded; after a failed one the destructor still rolls back.
    m_done = true;
}

Savepoint::Savepoint(Connection &connection) : m_connection(connection), m_name(connection.savepoint()) {}

Savepoint::~Savepoint()
{
    if (m_name.isEmpty())
        return;
    try {
        // Rolling back undoes the work but keeps the savepoint, so it is then released as well.
        m_connection.rollbackToSavepoint(m_name);
        m_connection.releaseSavepoint(m_name);
    } catch (...) {
        // The transaction's own end (commit or rollback) reports what is left.
    }
}

void Savepoint::release()
{
    if (m_name.isEmpty())
        return;
    m_connection.releaseSavepoint(m_name);
    // Clearing the name disarms the destructor. If the release raises, the name stays and the
    // destructor undoes the work.
    m_name.clear();
}

} // namespace db
