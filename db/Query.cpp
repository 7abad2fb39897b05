/*
 * Runs SQL with named parameters and copies out what it returns. Both open() and exec() call
 * prepare(), which takes the parsed text from a cache and lines the bound values up with its
 * markers. A StatementHolder then borrows or creates the driver statement, runs it and hands it
 * back on leaving scope. The dialect converts values in both directions.
 */
#include "Query.h"

#include "SqlText.h"
#include "base/Error.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace db {

int ResultSet::indexOf(const QString &column) const
{
    // If two columns share a name, the first one answers.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Value ResultSet::field(const QString &column) const
{
    const int i = indexOf(column);
    if (i < 0)
        throw Error(QStringLiteral("Campo '%1' não encontrado").arg(column));
    return field(i);
}

Value ResultSet::field(int column) const
{
    // Past the last row, or on an empty result, the value is empty; the overload by name still
    // raises for an unknown column.
    if (eof())
        return {};
    return m_rows.at(m_cursor).at(column);
}

Query::Query(Connection &connection, const QString &sql) : m_connection(connection)
{
    if (!sql.isEmpty())
        m_lines << sql;
}

void Query::setSql(const QString &sql)
{
    // Replaces the text only; values already bound stay.
    m_lines = QStringList{sql};
}

void Query::addLine(const QString &line)
{
    m_lines << line;
}

QStringList Query::paramNames() const
{
    return parseSql(sql(), nullptr).names;
}

void Query::bind(const QString &name, const Value &value)
{
    m_values.insert(name.toUpper(), value);
}

bool Query::isBound(const QString &name) const
{
    return m_values.contains(name.toUpper());
}

namespace {

// Statements are parsed once per text; the screens run the same few texts again and again.
const ParsedSql &parsedFor(const QString &sql, const Dialect &dialect)
{
    // One cache per backend, keyed by the text itself: no key is built per run.
    static QHash<QString, QHash<QString, ParsedSql>> caches;
    QHash<QString, ParsedSql> &cache = caches[dialect.name()];
    auto it = cache.constFind(sql);
    if (it != cache.constEnd())
        return *it;
    // Clearing or inserting ends the life of references returned earlier, so a caller has to copy
    // the entry, as prepare() does, before the next call.
    if (cache.size() > 2000)
        cache.clear();
    return *cache.insert(sql, parseSql(sql, &dialect));
}

} // namespace

Query::Prepared Query::prepare() const
{
    const Dialect &dialect = m_connection.dialect();
    Prepared p{parsedFor(sql(), dialect), {}};
    p.values.reserve(p.parsed.occurrences.size());
    // One value per marker, not per name: A = :X OR B = :X yields two values, bound at positions 0
    // and 1.
    for (const QString &name : std::as_const(p.parsed.occurrences)) {
        // The name is looked up as the parser gives it, while bind() stores upper case, so the
        // parser's occurrences have to be upper case too.
        auto it = m_values.constFind(name);
        if (it == m_values.constEnd())
            throw Error(QStringLiteral("Parâmetro '%1' sem valor").arg(name));
        p.values << dialect.toDriver(*it);
    }
    return p;
}

namespace {

// Runs a text on the connection's prepared statement for it, preparing it the
// first time. The statement goes back to the connection when the holder ends,
// unless it failed (a failed statement is not worth keeping).
class StatementHolder
{
public:
    StatementHolder(Connection &c, const QString &text, const QVariantList &values)
        : m_connection(c), m_text(text), m_statement(c.takeStatement(text))
    {
        c.notifyStatement(text);
        if (!m_statement && !c.dialect().canPrepare(text)) {
            if (!values.isEmpty())
                throw Error(QStringLiteral("Este comando não aceita parâmetros: ") + text);
            // Run directly, this statement never becomes reusable, and the destructor just lets it
            // go.
            m_statement = std::make_shared<QSqlQuery>(c.database());
            m_statement->setForwardOnly(true);
            if (!m_statement->exec(text))
                raiseDatabaseError(c, m_statement->lastError());
            return;
        }
        if (!m_statement) {
            m_statement = std::make_shared<QSqlQuery>(c.database());
            // Rows are read once, front to back, so the driver need not keep them for scrolling.
            m_statement->setForwardOnly(true);
            if (!m_statement->prepare(text))
                raiseDatabaseError(c, m_statement->lastError());
        }
        for (int i = 0; i < values.size(); ++i)
            m_statement->bindValue(i, values.at(i));
        // An exception leaving the constructor means the destructor does not run, so a statement
        // that failed here is not given back.
        if (!m_statement->exec())
            raiseDatabaseError(c, m_statement->lastError());
        m_reusable = true;
    }
    ~StatementHolder()
    {
        // Ends the finished run and frees its result before the statement is kept for the next
        // one.
        m_statement->finish();
        if (m_reusable && m_connection.isOpen())
            m_connection.giveBackStatement(m_text, std::move(m_statement));
    }
    // Two copies would both give the same statement back.
    StatementHolder(const StatementHolder &) = delete;
    StatementHolder &operator=(const StatementHolder &) = delete;

    QSqlQuery &operator*() { return *m_statement; }
    void failed() { m_reusable = false; }

private:
    Connection &m_connection;
    QString m_text;
    std::shared_ptr<QSqlQuery> m_statement;
    bool m_reusable = false;
};

} // namespace

ResultSet Query::open()
{
    const Prepared p = prepare();
    const Dialect &dialect = m_connection.dialect();
    ResultSet result;
    StatementHolder holder(m_connection, p.parsed.text, p.values);
    QSqlQuery &q = *holder;
    result.m_types = dialect.columnTypes(q);
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i)
        result.m_columns << dialect.columnName(record.fieldName(i));
    // Guarantees a type for each column, so the indexing below stays in range; a column the
    // dialect did not describe counts as Unknown.
    result.m_types.resize(result.m_columns.size());
    while (q.next()) {
        std::vector<Value> row;
        row.reserve(result.m_columns.size());
        for (int i = 0; i < result.m_columns.size(); ++i)
            row.push_back(dialect.fromDriver(q.value(i), result.m_types[i]));
        result.m_rows.push_back(std::move(row));
    }
    // next() returns false at the end of the rows and on a failure alike; only the error tells a
    // complete result from a broken one.
    if (q.lastError().isValid()) {
        // Must come before the raise, because the holder's destructor runs while the exception
        // unwinds.
        holder.failed();
        raiseDatabaseError(m_connection, q.lastError());
    }
    return result;
}

int Query::exec()
{
    const Prepared p = prepare();
    StatementHolder holder(m_connection, p.parsed.text, p.values);
    // The count is taken before the holder's destructor finishes the statement, after which the
    // driver no longer reports it.
    return (*holder).numRowsAffected();
}

} // namespace db
