#pragma once
// Every difference between the embedded SQLite database and the PostgreSQL
// server lives behind this interface: how a session is opened, how the suite's
// Oracle-style names (stored units, sequences, the private value list) are
// written for the backend, and how values cross the driver. All other SQL of
// the library is written once, portable.

#include "Value.h"

#include <QString>
#include <QVariant>
#include <vector>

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

    // --- SQL translation hooks (used by the statement parser) ---

    // A table or view reference, upper-cased and schema-qualified as written
    // ("ZAMPO.CLAUSULA_IN"); returns the backend's name, or an empty text to keep it.
    virtual QString tableName(const QString &upperQualified) const = 0;
    // A stored unit's call name for a qualified name ("ZAMPO.PKG_ZAMPO.GET_EMPRESA"),
    // or an empty text when the name is not a stored unit.
    virtual QString unitFunction(const QString &upperQualified) const = 0;
    // The expression that draws the next number of a sequence.
    virtual QString nextValue(const QString &upperSequence) const = 0;

    // --- values across the driver ---
    virtual QVariant toDriver(const Value &value) const = 0;
    virtual std::vector<ColumnType> columnTypes(QSqlQuery &query) const = 0;
    virtual Value fromDriver(const QVariant &raw, const ColumnType &type) const = 0;

    // The statement that opens a write transaction.
    virtual QString beginTransaction() const = 0;
    // Row locking appended to a SELECT inside a transaction.
    virtual QString forUpdate() const = 0;
};

} // namespace db
