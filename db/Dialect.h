#pragma once
// Every difference between the embedded SQLite database and the PostgreSQL
// server lives behind this interface: how a session is opened, how the suite's
// Oracle-style names (stored units, sequences, the private value list) are
// written for the backend, and how values cross the driver. All other SQL of
// the library is written once, portable.

#include "Value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class QSqlError;
class QSqlQuery;

namespace db {

class Connection;

// A result column's declared type, as the type mapping of the session sees it.
struct ColumnType
{
    enum class Family
    {
        Unknown,
        Number,
        Text,
        DateTime,
        Binary
    };
    Family family = Family::Unknown;
    int precision = -1; // -1: not declared
    int scale = -1;
};

// One statement of a pipeline (see Batch): in, the text as the statement
// parser wrote it and the values its markers take; out, its rows (a query) or
// the number of rows it changed.
struct PipelineStatement
{
    QString text;        // one "?" per parameter
    QList<int> markers;  // where each "?" stands in text
    QVariantList values; // as toDriver gave them, one per marker
    QStringList columns;
    std::vector<ColumnType> types;
    std::vector<std::vector<Value>> rows;
    int rowsChanged = 0;
};

class Dialect
{
public:
    virtual ~Dialect() = default;

    virtual QString name() const = 0;

    // Opens the backend session on an already configured QtSql connection:
    // schemas, functions, the private value list, the one-row DUAL.
    virtual void openSession(Connection &connection) = 0;

    // The database role step of the session set-up.
    virtual void setRole(Connection &connection, const QString &role, const QString &password) = 0;

    // The connection's fixed server clock changed while the session is open
    // (a backend that keeps the clock in the session applies it again).
    virtual void serverClockChanged(Connection &connection) { Q_UNUSED(connection); }
    // The connection's lock wait (Connection::setLockWait) changed while the
    // session is open: the backend waits that long from the next statement on.
    virtual void lockWaitChanged(Connection &connection) = 0;

    // What a failed statement's error means for the operator (see
    // raiseDatabaseError in Connection.h).
    enum class Failure
    {
        Other,         // the driver's text says it
        Lock,          // another session held a lock past the wait
        Damaged,       // the database's files or pages are damaged
        DiskFull,      // no room left to write
        Storage,       // the files cannot be read or written
        ConnectionLost // the server is gone
    };
    virtual Failure failureOf(const QSqlError &error) const = 0;

    // --- SQL translation hooks (used by the statement parser) ---

    // A table or view reference, upper-cased and schema-qualified as written
    // ("ZAMPO.CLAUSULA_IN"); returns the backend's name, or an empty text to keep it.
    virtual QString tableName(const QString &upperQualified) const = 0;
    // A stored unit's call name for a qualified name ("ZAMPO.PKG_ZAMPO.GET_EMPRESA"),
    // or an empty text when the name is not a stored unit.
    virtual QString unitFunction(const QString &upperQualified) const = 0;
    // The expression that draws the next number of a sequence.
    virtual QString nextValue(const QString &upperSequence) const = 0;
    // The whole statement after the names were rewritten (a backend whose DDL
    // differs translates it here).
    virtual QString finishStatement(const QString &text) const { return text; }
    // A bare word of the suite's SQL the backend writes otherwise (SYSDATE, DUAL),
    // upper-cased; an empty text keeps it.
    virtual QString bareName(const QString &upperWord) const
    {
        Q_UNUSED(upperWord);
        return {};
    }

    // --- values across the driver ---
    // A result column's name as the suite reads it (the server folds unquoted
    // names to lower case where the suite's database folds them to upper case).
    virtual QString columnName(const QString &driverName) const { return driverName; }
    // A bound value: dates as the stored text without a zone (both databases
    // read it as the local time the statement compares it with), Booleans as 0/1.
    virtual QVariant toDriver(const Value &value) const
    {
        switch (value.kind()) {
        case Value::Kind::Null:
            return {};
        case Value::Kind::Bool:
            return value.toBool() ? 1 : 0;
        case Value::Kind::DateTime:
            return storedDateTimeText(value.toDateTime());
        default:
            return value.toVariant();
        }
    }
    virtual std::vector<ColumnType> columnTypes(QSqlQuery &query) const = 0;
    virtual Value fromDriver(const QVariant &raw, const ColumnType &type) const = 0;

    // Whether a statement text may be prepared (and kept) by the driver; one
    // that may not runs directly and takes no parameters.
    virtual bool canPrepare(const QString &text) const
    {
        Q_UNUSED(text);
        return true;
    }

    // The login the session works under, as the suite's USER answers it for
    // the records that name who did something; never empty.
    virtual QString sessionUser(Connection &connection) const = 0;

    // A LIKE that matches letter case exactly, for a search that asks for the
    // value as typed: the operator that compares `expression` with a bound
    // pattern, and the pattern to bind for a LIKE pattern (% and _ as its
    // wildcards, every other character itself). The server's LIKE already does.
    virtual QString exactLikeOperator() const { return QStringLiteral("LIKE"); }
    virtual QString exactLikePattern(const QString &likePattern) const { return likePattern; }

    // How a parameter written as "?" is sent where the statement only tests it
    // for null (":X IS NULL", ":X IS NOT NULL"): a server that must know every
    // parameter's type cannot learn it from that test alone.
    virtual QString nullTestedParameter() const { return QStringLiteral("?"); }

    // The statement that opens a write transaction.
    virtual QString beginTransaction() const = 0;
    // Whether the backend's transaction is still open, where the backend may end
    // one by itself (the connection believes one is open when this is asked).
    virtual bool transactionOpen(Connection &connection) const
    {
        Q_UNUSED(connection);
        return true;
    }
    // Whether the reads of one action are worth running as one read
    // transaction (see Connection::beginReadGroup): true where every statement
    // outside a transaction takes and drops file locks of its own. A server
    // that aborts a transaction at its first failed statement gains little and
    // would turn a swallowed error into failed reads after it.
    virtual bool groupsReads() const { return false; }
    // Whether runPipeline sends several statements to the backend at once and
    // reads their results after (a server across a network pays a round trip
    // per exchange); where it does not, they are run one by one.
    virtual bool pipelines(Connection &connection) const
    {
        Q_UNUSED(connection);
        return false;
    }
    // Sends the statements in order, in one exchange, and fills in their
    // results. They run as one implicit transaction when none is open: the
    // first that fails raises its error (as raiseDatabaseError does) and none
    // of them takes effect; inside an open transaction they are part of it.
    virtual void runPipeline(Connection &connection, std::vector<PipelineStatement> &statements) const;

    // Row locking appended to a SELECT inside a transaction.
    virtual QString forUpdate() const = 0;
    // Holds, until the open transaction ends, the lock named by `key`: a second
    // transaction asking for the same key waits for the first to end (or fails
    // with the backend's lock time-out). Where a write transaction already holds
    // the whole database (the embedded one) there is nothing more to take.
    virtual void lockUntilCommit(Connection &connection, const QString &key) const = 0;
};

} // namespace db
