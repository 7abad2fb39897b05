/*
 * Writes rows in bulk through one SQLite handle, with hand-managed errors and lifetimes. Writer
 * opens the main file, attaches the schema files and tracks whether a transaction is open, so that
 * its destructor can undo an unfinished one. Insert keeps a statement prepared on that handle and,
 * for each row, binds the values, steps and resets. An Insert must be destroyed before its Writer,
 * because sqlite3_close refuses to close a handle that still has unfinalized statements.
 */
#include "DemoWriter.h"

#include "base/Error.h"
#include "db/sqlite/SqliteFiles.h"

#include <QFile>

#include <sqlite3.h>

namespace demo {

namespace {

[[noreturn]] void fail(sqlite3 *db, const char *what)
{
    throw db::Error(QStringLiteral("Erro ao gerar a planta de demonstração (%1): %2")
                        .arg(QString::fromUtf8(what), QString::fromUtf8(sqlite3_errmsg(db))));
}

} // namespace

Writer::Writer(const QString &folder)
{
    // The destructor does not run when a constructor throws, so each failure path here closes the
    // handle itself.
    const QString main = db::sqlite::mainFile(folder);
    // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database.
    // SQLITE_OPEN_NOMUTEX means that two threads must not use the handle at the same time.
    if (sqlite3_open_v2(QFile::encodeName(main).constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        const QString why = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : "sem memória");
        sqlite3_close(m_db);
        throw db::Error(QStringLiteral("Não foi possível abrir o banco de dados %1: %2").arg(main, why));
    }
    for (const QString &schemaName : db::sqlite::schemaNames()) {
        sqlite3_stmt *stmt = nullptr;
        const QByteArray sql = QStringLiteral("ATTACH DATABASE ? AS \"%1\"").arg(schemaName).toUtf8();
        // The path is bound as a parameter, so quotes in a folder name need no escaping.
        const QByteArray file = db::sqlite::schemaFile(folder, schemaName).toUtf8();
        int rc = sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, file.constData(), file.size(), SQLITE_TRANSIENT);
            rc = sqlite3_step(stmt);
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) {
            // The message is copied first, since its text belongs to the handle about to be
            // closed.
            const QString why = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_close(m_db);
            throw db::Error(QStringLiteral("Não foi possível anexar o esquema %1: %2").arg(schemaName, why));
        }
    }
}

Writer::~Writer()
{
    if (m_inTransaction)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(m_db);
}

void Writer::exec(const char *sql)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(m_db, sql);
}

qint64 Writer::count(const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        fail(m_db, sql);
    const int rc = sqlite3_step(stmt);
    // A query that gives no row counts as 0; only a failed step raises.
    const qint64 value = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : 0;
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail(m_db, sql);
    return value;
}

void Writer::begin()
{
    exec("BEGIN");
    m_inTransaction = true;
}

void Writer::commit()
{
    exec("COMMIT");
    // Reached only if COMMIT succeeded; after a failure the flag stays set and the destructor
    // rolls back.
    m_inTransaction = false;
}

std::vector<Writer::Index> Writer::indexesOf(const char *schema, const std::vector<const char *> &tables)
{
    std::vector<Index> indexes;
    // Indexes that SQLite makes itself for PRIMARY KEY and UNIQUE have a NULL sql and are left
    // out.
    const QByteArray sql = QByteArray("SELECT name, sql FROM \"") + schema +
                           "\".sqlite_master WHERE type = 'index' AND sql IS NOT NULL AND tbl_name = ?";
    for (const char *table : tables) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            fail(m_db, sql.constData());
        sqlite3_bind_text(stmt, 1, table, -1, SQLITE_STATIC);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const QByteArray name(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
            QByteArray definition(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)));
            // The stored text names the index without its schema.
            const qsizetype at = definition.indexOf(name);
            // With schema S, "CREATE INDEX IX ON T (A)" becomes "CREATE INDEX S.IX ON T (A)".
            definition.insert(at, QByteArray(schema) + '.');
            indexes.push_back({name, definition});
        }
        sqlite3_finalize(stmt);
    }
    return indexes;
}

Insert::Insert(Writer &writer, const char *sql) : m_writer(writer)
{
    if (sqlite3_prepare_v3(writer.db(), sql, -1, SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr) != SQLITE_OK)
        fail(writer.db(), sql);
}

Insert::~Insert()
{
    sqlite3_finalize(m_stmt);
}

void Insert::bind(int index, std::nullptr_t)
{
    sqlite3_bind_null(m_stmt, index);
}

void Insert::bind(int index, qint64 value)
{
    sqlite3_bind_int64(m_stmt, index, value);
}

void Insert::bind(int index, double value)
{
    sqlite3_bind_double(m_stmt, index, value);
}

// Texts are bound without a copy: every value outlives the run that follows at once.
void Insert::bind(int index, const char *text)
{
    // A null pointer becomes NULL, while "" stays an empty text.
    if (text)
        sqlite3_bind_text(m_stmt, index, text, -1, SQLITE_STATIC);
    else
        sqlite3_bind_null(m_stmt, index);
}

void Insert::bind(int index, const std::string &text)
{
    sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

void Insert::bind(int index, const QByteArray &text)
{
    sqlite3_bind_text(m_stmt, index, text.constData(), static_cast<int>(text.size()), SQLITE_STATIC);
}

void Insert::bind(int index, const QString &text)
{
    // Growing the vector moves the QByteArray objects but not their character buffers, so pointers
    // bound earlier in the same run stay valid.
    m_converted.push_back(text.toUtf8());
    bind(index, m_converted.back());
}

void Insert::run()
{
    const int rc = sqlite3_step(m_stmt);
    // The bound pointers to converted texts are stale from here on, so each call must pass a value
    // for every parameter; a reset does not clear old bindings.
    m_converted.clear();
    if (rc != SQLITE_DONE) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(m_writer.db()));
        const QString sql = QString::fromUtf8(sqlite3_sql(m_stmt));
        // The reset comes after the message is read and leaves the statement ready for another
        // run.
        sqlite3_reset(m_stmt);
        throw db::Error(QStringLiteral("Erro ao gerar a planta de demonstração (%1): %2").arg(sql, why));
    }
    sqlite3_reset(m_stmt);
}

} // namespace demo
