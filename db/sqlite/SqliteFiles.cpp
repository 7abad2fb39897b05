/*
 * Locates the database's files inside its folder and reports what makes them unusable as a
 * DatabaseError in Portuguese that names the folder or file. The checks come in two stages:
 * checkFilesUsable looks only at the file system and needs no SQLite handle, while
 * checkAttachedSchemas queries a handle on which the schemas are already attached. Both walk
 * schemaNames() in order and stop at the first failure, so one message speaks of one file.
 * fileFailure words the SQLite errors for the second stage.
 */
#include "SqliteFiles.h"

#include "../SchemaObjects.h"
#include "base/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db::sqlite {

const QStringList &schemaNames()
{
    // The spelling is used as it stands, both for the file name and for the quoted schema name in
    // SQL, so on a case-sensitive file system the lower-case entry needs a lower-case file. The
    // order decides which file is reported first when several are bad.
    static const QStringList names{QStringLiteral("ZAMPO"),     QStringLiteral("ZAMPO_PEC"),
                                   QStringLiteral("ZAMPO_PCP"), QStringLiteral("ZAMPO_VEN"),
                                   QStringLiteral("ZAMPO_MAT"), QStringLiteral("ZAMPO_FIS"),
                                   QStringLiteral("zampo_fro")};
    return names;
}

QString mainFile(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("zampo.sqlite"));
}

QString schemaFile(const QString &folder, const QString &schema)
{
    return QDir(folder).filePath(schema + QStringLiteral(".sqlite"));
}

int schemaVersion()
{
    return 3;
}

namespace {

// What stands at `path`: 0 and its status, or the errno of the failed look.
int look(const QString &path, struct stat &status)
{
    // stat follows symbolic links, so a link counts as what it points to and a dangling one gives
    // ENOENT. errno is read in the same expression, before another call can overwrite it.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? 0 : errno;
}

bool accessible(const QString &path, int mode)
{
    return ::access(QFile::encodeName(path).constData(), mode) == 0;
}

// The errno values with an obvious cause get their own message and the rest carry the system's
// text. The type test must wait until look() has succeeded, since `status` is not filled in
// otherwise.
void checkFolder(const QString &folder)
{
    struct stat status;
    const int error = look(folder, status);
    // ENOTDIR means that a parent in the path is a plain file, which for the user is the same as a
    // folder that does not exist.
    if (error == ENOENT || error == ENOTDIR)
        throw DatabaseError(
            QStringLiteral("Banco de dados não encontrado: a pasta \"%1\" não existe.").arg(folder));
    if (error == EACCES)
        throw DatabaseError(
            QStringLiteral("Sem permissão para chegar à pasta do banco de dados \"%1\" com este usuário.")
                .arg(folder));
    if (error != 0)
        throw DatabaseError(QStringLiteral("Não foi possível ler a pasta do banco de dados \"%1\": %2")
                                .arg(folder, QString::fromLocal8Bit(strerror(error))));
    if (!S_ISDIR(status.st_mode))
        throw DatabaseError(QStringLiteral("\"%1\" não é uma pasta de banco de dados.").arg(folder));
    // On a folder, R_OK allows listing it and X_OK allows reaching the files inside; without the
    // latter, the checks of the single files would fail with EACCES.
    if (!accessible(folder, R_OK | X_OK))
        throw DatabaseError(
            QStringLiteral("Sem permissão para ler a pasta do banco de dados \"%1\" com este usuário.")
                .arg(folder));
}

// The caller supplies the text for a file that is not there, because a missing main file means the
// wrong folder and a missing schema file an incomplete database. Permissions are tested last,
// reading before writing, so a file with neither right is reported as unreadable.
void checkFile(const QString &file, const QString &missing)
{
    struct stat status;
    const int error = look(file, status);
    if (error == ENOENT)
        throw DatabaseError(missing);
    if (error == EACCES)
        throw DatabaseError(
            QStringLiteral("Sem permissão para ler o arquivo %1 com este usuário.").arg(file));
    if (error != 0)
        throw DatabaseError(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                                .arg(file, QString::fromLocal8Bit(strerror(error))));
    if (!S_ISREG(status.st_mode))
        throw DatabaseError(QStringLiteral("%1 não é um arquivo de banco de dados.").arg(file));
    if (!accessible(file, R_OK))
        throw DatabaseError(
            QStringLiteral("Sem permissão para ler o arquivo %1 com este usuário.").arg(file));
    if (!accessible(file, W_OK))
        throw DatabaseError(
            QStringLiteral("Sem permissão para gravar no arquivo %1 com este usuário.").arg(file));
}

} // namespace

void checkFilesUsable(const QString &folder)
{
    // An empty name must be caught here: QDir takes an empty path as the current directory, so the
    // later checks could look in the wrong place.
    if (folder.trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("Banco de dados não informado (SERVER NAME vazio)."));
    checkFolder(folder);
    // The main file goes first, so a folder that has nothing to do with the system is reported as
    // such and not as a database lacking its first schema.
    const QString main = mainFile(folder);
    checkFile(main, QStringLiteral("A pasta \"%1\" não contém um banco de dados do sistema (falta %2).")
                        .arg(folder, QFileInfo(main).fileName()));
    for (const QString &schemaName : schemaNames()) {
        const QString file = schemaFile(folder, schemaName);
        checkFile(file,
                  QStringLiteral("Banco de dados incompleto em \"%1\": falta o esquema %2 (arquivo %3).")
                      .arg(folder, schemaName, QFileInfo(file).fileName()));
    }
}

QString fileFailure(const QString &file, int sqliteCode, const QString &detail)
{
    // Extended result codes keep the primary code in their low byte. SQLITE_IOERR_READ is 266, and
    // 266 & 0xff gives 10, which is SQLITE_IOERR; without the mask it would fall to the default
    // text.
    switch (sqliteCode & 0xff) {
    case SQLITE_NOTADB:
        return QStringLiteral("O arquivo %1 não é um banco de dados do sistema (é de outro programa ou está "
                              "danificado): %2")
            .arg(file, detail);
    case SQLITE_CORRUPT:
        return QStringLiteral("O arquivo %1 está danificado: %2").arg(file, detail);
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("O arquivo %1 não pode ser aberto por este usuário: %2").arg(file, detail);
    case SQLITE_READONLY:
        return QStringLiteral("O arquivo %1 não pode ser gravado por este usuário: %2").arg(file, detail);
    case SQLITE_IOERR:
        return QStringLiteral("Erro de leitura no arquivo %1: %2").arg(file, detail);
    default:
        return QStringLiteral("O arquivo %1 não pôde ser lido: %2").arg(file, detail);
    }
}

void checkAttachedSchemas(sqlite3 *handle, const QString &folder)
{
    const QHash<QString, schema::detail::SchemaObjects> &expected = schema::detail::expectedObjects();
    for (const QString &schemaName : schemaNames()) {
        const QString file = schemaFile(folder, schemaName);
        // The schema name cannot be a bound parameter because it is an identifier, so it is quoted
        // into the text. upper() matters as well: contains() below compares case-sensitively with
        // the expected names.
        const QByteArray sql =
            QStringLiteral("SELECT upper(name) FROM \"%1\".sqlite_master WHERE type = 'table'")
                .arg(schemaName)
                .toUtf8();
        sqlite3_stmt *stmt = nullptr;
        int rc = sqlite3_prepare_v2(handle, sql.constData(), -1, &stmt, nullptr);
        QStringList present;
        // After a failed prepare the loop is skipped and rc keeps the error. After a successful
        // one rc ends as SQLITE_DONE or as the error that stopped the reading, so the single test
        // below covers both.
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
                present << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        }
        // Message and code are copied before the statement is finalized, as later calls on the
        // handle may replace them. Finalizing before the throw keeps the statement from leaking; a
        // null one is accepted.
        const QString detail = QString::fromUtf8(sqlite3_errmsg(handle));
        const int code = sqlite3_extended_errcode(handle);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            throw DatabaseError(fileFailure(file, code, detail));
        QStringList missing;
        for (const QString &table : expected.value(schemaName).tables)
            if (!present.contains(table))
                missing << table;
        // This has to precede the size comparison: a schema with no expected tables would
        // otherwise compare 0 with 0 and be refused as a foreign file.
        if (missing.isEmpty())
            continue;
        // With all expected tables absent the file is taken as empty or foreign; with only some
        // absent it is a damaged layout, and the message lists them.
        if (missing.size() == expected.value(schemaName).tables.size())
            throw DatabaseError(
                QStringLiteral(
                    "O arquivo %1 não é o esquema %2 de um banco de dados do sistema (está vazio ou "
                    "é de outro programa).")
                    .arg(file, schemaName));
        throw DatabaseError(
            QStringLiteral(
                "O arquivo %1 está incompleto: faltam as tabelas %2. Confira o banco com zampo-host "
                "--check-db.")
                .arg(file, missing.join(QStringLiteral(", "))));
    }
}

} // namespace db::sqlite
