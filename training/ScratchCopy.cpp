/*
 * Copies a database into a local folder, choosing the way by the kind of name given. A server name
 * is handed to copyServerToFolder(); anything else is taken as a folder and goes to copyFolder().
 * There, a ReadLock opens the main file, attaches each schema file and starts a read transaction
 * over them before copyFile() duplicates them one by one. Failures in the folder path surface as
 * db::Error with a message for the user.
 */
#include "ScratchCopy.h"

#include "base/Error.h"
#include "db/ServerName.h"
#include "db/postgres/ServerToFolder.h"
#include "db/sqlite/SqliteFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

namespace training {

namespace {

// A read-only handle on the folder's files, holding a read lock on each from
// lock() until it is closed.
class ReadLock
{
public:
    // Only opens and attaches the files. The read locks that cover the copy start with lock(),
    // which needs every schema attached under its own name.
    explicit ReadLock(const QString &folder)
    {
        const QString main = uri(db::sqlite::mainFile(folder));
        if (sqlite3_open_v2(main.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                            nullptr) != SQLITE_OK)
            fail(QStringLiteral("não foi possível ler %1").arg(db::sqlite::mainFile(folder)));
        // Lets SQLite retry for up to 5 seconds when another connection holds a conflicting lock,
        // instead of failing at once. It is set before the first statement so that the attaching
        // and lock() have it too.
        sqlite3_busy_timeout(m_db, 5000);
        for (const QString &schema : db::sqlite::schemaNames()) {
            sqlite3_stmt *attach = nullptr;
            // The path is bound as a parameter, so quotes in a folder name need no escaping; the
            // schema name is written into the statement as a quoted identifier.
            const QByteArray sql = QStringLiteral("ATTACH DATABASE ? AS \"%1\"").arg(schema).toUtf8();
            const QByteArray file = uri(db::sqlite::schemaFile(folder, schema)).toUtf8();
            bool ok = sqlite3_prepare_v2(m_db, sql.constData(), -1, &attach, nullptr) == SQLITE_OK &&
                      sqlite3_bind_text(attach, 1, file.constData(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
                      sqlite3_step(attach) == SQLITE_DONE;
            // Runs whether or not the steps above succeeded; finalizing a null statement, as after
            // a failed prepare, does nothing.
            sqlite3_finalize(attach);
            if (!ok)
                fail(QStringLiteral("não foi possível ler o esquema %1").arg(schema));
        }
    }
    ~ReadLock() { sqlite3_close_v2(m_db); }
    ReadLock(const ReadLock &) = delete;
    ReadLock &operator=(const ReadLock &) = delete;

    // One read transaction over every file: each gets its shared lock at its first read.
    void lock()
    {
        // A plain BEGIN is deferred and locks nothing by itself, which is why a read of every
        // schema must follow. There is no COMMIT: closing the connection ends the transaction.
        exec("BEGIN");
        exec("SELECT COUNT(*) FROM main.sqlite_master");
        for (const QString &schema : db::sqlite::schemaNames())
            exec(QStringLiteral("SELECT COUNT(*) FROM \"%1\".sqlite_master").arg(schema).toUtf8());
    }

private:
    // Full encoding keeps characters such as ? and # in a folder name from being read as the start
    // of the URI's query or fragment. The mode=ro parameter makes each attached file read-only as
    // well.
    static QString uri(const QString &path)
    {
        return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
               QStringLiteral("?mode=ro");
    }
    void exec(const QByteArray &sql)
    {
        if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(QStringLiteral("não foi possível ler o banco"));
    }
    [[noreturn]] void fail(const QString &what)
    {
        const QString detail = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
        throw db::Error(QStringLiteral("Cópia do banco para o treinamento: %1: %2").arg(what, detail));
    }

    sqlite3 *m_db = nullptr;
};

void copyFile(const QString &from, const QString &to)
{
    // QFile::copy() refuses to overwrite, so a file left at the target has to go first. When there
    // is none, the failed removal does no harm.
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw db::Error(
            QStringLiteral("Cópia do banco para o treinamento: não foi possível copiar %1 para %2.")
                .arg(from, to));
    // The plant's files may be read-only to this account; the copy is the station's own.
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

QString copyFolder(const QString &from, const QString &to)
{
    // Checked before mkpath(), so a wrong source folder leaves no empty target folder behind.
    if (!QFileInfo(db::sqlite::mainFile(from)).isFile())
        throw db::Error(
            QStringLiteral("Cópia do banco para o treinamento: a pasta \"%1\" não contém um banco "
                           "de dados do sistema.")
                .arg(from));
    if (!QDir().mkpath(to))
        throw db::Error(
            QStringLiteral("Cópia do banco para o treinamento: não foi possível criar %1.").arg(to));
    ReadLock lock(from);
    // Must come before the first copyFile(): at that point a read has succeeded on the main file
    // and on every schema.
    lock.lock();
    copyFile(db::sqlite::mainFile(from), db::sqlite::mainFile(to));
    for (const QString &schema : db::sqlite::schemaNames())
        copyFile(db::sqlite::schemaFile(from, schema), db::sqlite::schemaFile(to, schema));
    return to;
}

} // namespace

QString makeScratchCopy(const QString &serverText, const QString &user, const QString &password,
                        const QString &folder)
{
    // Both ways return the target folder, which then serves as the name of the copy. The user and
    // password matter only for a server.
    if (db::serverNameKind(serverText) == db::ServerNameKind::Server) {
        db::postgres::copyServerToFolder(serverText, user, password, folder);
        return folder;
    }
    return copyFolder(serverText, folder);
}

} // namespace training
