#pragma once
// The demo plant's bulk writer: a private SQLite handle on the database folder
// with every schema attached, and insert statements prepared once and run with
// positional values, so that millions of rows go in within one transaction.

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace demo {

class Writer
{
public:
    explicit Writer(const QString &folder); // raises db::Error
    ~Writer();                              // rolls back what was not committed
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    sqlite3 *db() const { return m_db; }
    void exec(const char *sql);
    qint64 count(const char *sql); // the first column of a one-row query
    void begin();
    void commit();

    // The indexes of some tables of a schema, with the statements that make them again.
    struct Index
    {
        QByteArray name;
        QByteArray definition; // "CREATE INDEX SCHEMA.NAME ON TABLE (...)"
    };
    std::vector<Index> indexesOf(const char *schema, const std::vector<const char *> &tables);

private:
    sqlite3 *m_db = nullptr;
    bool m_inTransaction = false;
};

// One prepared INSERT: insert(a, b, c) binds the values to ?1, ?2, ?3 and runs it.
// Values: integers, doubles, texts (char *, std::string, QString, QByteArray),
// nullptr for NULL, and std::optional of those (empty = NULL).
class Insert
{
public:
    Insert(Writer &writer, const char *sql);
    ~Insert();
    Insert(const Insert &) = delete;
    Insert &operator=(const Insert &) = delete;

    template <typename... Values> void operator()(const Values &...values)
    {
        int index = 0;
        (bind(++index, values), ...);
        run();
    }

private:
    void bind(int index, std::nullptr_t);
    void bind(int index, int value) { bind(index, static_cast<qint64>(value)); }
    void bind(int index, qint64 value);
    void bind(int index, double value);
    void bind(int index, const char *text);
    void bind(int index, const std::string &text);
    void bind(int index, const QByteArray &text);
    void bind(int index, const QString &text);
    template <typename T> void bind(int index, const std::optional<T> &value)
    {
        if (value)
            bind(index, *value);
        else
            bind(index, nullptr);
    }
    void run();

    Writer &m_writer;
    sqlite3_stmt *m_stmt = nullptr;
    std::vector<QByteArray> m_converted; // texts converted for this run, kept until it ends
};

} // namespace demo
