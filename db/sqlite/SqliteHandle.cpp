/*
 * Wraps one SQLite connection: the constructor opens it, the destructor closes it, and the calls
 * between work on the same m_db. exec() and rows() turn a failure into a db::Error made of the
 * caller's `what` and SQLite's message. The connection remembers its last failure, so a caller
 * that catches the error can still ask for code and text, provided no other call on the handle
 * came first.
 */
#include "SqliteHandle.h"

#include "base/Error.h"

#include <QFile>
#include <sqlite3.h>

namespace db::sqlite {

Handle::Handle(const QString &file, int flags)
{
    const int rc =
        sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, flags | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails; without one, the text
        // comes from the code alone. The destructor does not run after a throw from here, so the
        // connection is closed now.
        const QString why =
            m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(m_db);
        m_db = nullptr;
        throw Error(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(file, why));
    }
    sqlite3_extended_result_codes(m_db, 1);
}

Handle::~Handle()
{
    sqlite3_close(m_db);
}

QString Handle::lastError() const
{
    return QString::fromUtf8(sqlite3_errmsg(m_db));
}

int Handle::lastCode() const
{
    return sqlite3_extended_errcode(m_db);
}

void Handle::exec(const QString &sql, const QString &what) const
{
    char *message = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString why = QString::fromUtf8(message ? message : sqlite3_errmsg(m_db));
        sqlite3_free(message);
        throw Error(QStringLiteral("%1: %2").arg(what, why));
    }
}

QList<QStringList> Handle::rows(const QString &sql, const QString &what) const
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw Error(QStringLiteral("%1: %2").arg(what, lastError()));
    QList<QStringList> result;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QStringList row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i)
            row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)));
        result << row;
    }
    // Finalizing repeats the error of a failed step, so lastError() still describes it below;
    // throwing first would leak the statement.
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw Error(QStringLiteral("%1: %2").arg(what, lastError()));
    return result;
}

void Handle::attach(const QString &file, const QString &schemaName) const
{
    sqlite3_stmt *stmt = nullptr;
    // The path is bound, so quotes in it need no escaping; a schema name is an identifier, which
    // SQLite cannot bind.
    const QByteArray sql = QStringLiteral("ATTACH DATABASE ? AS \"%1\"").arg(schemaName).toUtf8();
    int rc = sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray name = file.toUtf8();
        sqlite3_bind_text(stmt, 1, name.constData(), name.size(), SQLITE_TRANSIENT);
        rc = sqlite3_step(stmt);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        throw Error(QStringLiteral("Não foi possível anexar o esquema %1 (%2): %3")
                        .arg(schemaName, file, lastError()));
}

} // namespace db::sqlite
