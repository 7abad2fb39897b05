#pragma once
// Statements in the style the screens are written in: SQL text with named
// parameters written :NAME (matched without regard to case), values bound by
// name, run, and released within one call. The rows of a query are copied into
// a ResultSet, so no statement outlives the call that ran it.

#include "Connection.h"
#include "SqlText.h"
#include "Value.h"

#include <QStringList>
#include <vector>

namespace db {

class ResultSet
{
public:
    int columnCount() const { return static_cast<int>(m_columns.size()); }
    QString columnName(int i) const { return m_columns.at(i); }
    const QStringList &columnNames() const { return m_columns; }
    const ColumnType &columnType(int i) const { return m_types.at(i); }
    int indexOf(const QString &column) const; // -1 when missing; case-insensitive

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    const Value &at(int row, int column) const { return m_rows.at(row).at(column); }
    const std::vector<Value> &row(int r) const { return m_rows.at(r); }

    // Cursor over the rows, opened at the first.
    bool eof() const { return m_cursor >= rowCount(); }
    void first() { m_cursor = 0; }
    void next() { ++m_cursor; }
    int cursor() const { return m_cursor; }
    // The current row's column; an unknown column raises db::Error.
    Value field(const QString &column) const;
    Value field(int column) const;

private:
    friend class Query;
    friend class Batch;
    QStringList m_columns;
    std::vector<ColumnType> m_types;
    std::vector<std::vector<Value>> m_rows;
    int m_cursor = 0;
};

class Query
{
public:
    explicit Query(Connection &connection, const QString &sql = {});

    void setSql(const QString &sql);
    void addLine(const QString &line); // lines are joined with a line break
    QString sql() const { return m_lines.join(QLatin1Char('\n')); }

    // Parameter names in the order of their first appearance, as written.
    QStringList paramNames() const;
    void bind(const QString &name, const Value &value);
    bool isBound(const QString &name) const;
    void clearBindings() { m_values.clear(); }

    // Runs a query and copies its rows; a parameter without a value raises db::Error.
    ResultSet open();
    // Runs a statement; returns the number of rows it changed.
    int exec();

private:
    friend class Batch;
    struct Prepared
    {
        ParsedSql parsed;
        QVariantList values;
    };
    Prepared prepare() const;

    Connection &m_connection;
    QStringList m_lines;
    QMap<QString, Value> m_values; // upper-case names
};

} // namespace db
