/*
 * Raises a database folder to a newer version, step by step. The version is read first from the
 * main file alone, and a folder that needs no upgrade is left there. Otherwise the schema files
 * are attached to the same handle and checked, a backup is made unless the options decline it, and
 * each step runs in its own transaction. That one handle matters: it lets a single transaction
 * lock, read or change all the files together. A failed step is rolled back, while steps committed
 * before it stay.
 */
#include "SqliteUpgrade.h"

#include "../Schema.h"
#include "SqliteFiles.h"
#include "SqliteHandle.h"
#include "base/Error.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace db::sqlite {

namespace {

struct DatabaseFile
{
    QString schemaName; // "main" for the main file
    QString path;
};

// The main file comes first, then the schemas in schemaNames() order. backup() pairs the lists of
// two folders by index, so the order must not depend on the folder.
QList<DatabaseFile> filesOf(const QString &folder)
{
    QList<DatabaseFile> files{{QStringLiteral("main"), mainFile(folder)}};
    for (const QString &schemaName : schemaNames())
        files.append({schemaName, schemaFile(folder, schemaName)});
    return files;
}

// Every file attached, each one read once, so that a file that is not a
// database, or is empty, or is damaged is refused before anything is written.
void attachAll(const Handle &handle, const QString &folder)
{
    for (const DatabaseFile &file : filesOf(folder)) {
        if (file.schemaName != QLatin1String("main")) {
            try {
                handle.attach(file.path, file.schemaName);
            } catch (const Error &) {
                // The code and message are still those of the failed call, as nothing else has
                // used the handle since; they replace the text of the caught error.
                throw Error(fileFailure(file.path, handle.lastCode(), handle.lastError()));
            }
        }
        QList<QStringList> tables;
        try {
            tables =
                handle.rows(QStringLiteral("SELECT count(*) FROM \"%1\".sqlite_master WHERE type = 'table'")
                                .arg(file.schemaName),
                            file.path);
        } catch (const Error &) {
            throw Error(fileFailure(file.path, handle.lastCode(), handle.lastError()));
        }
        // SQLite opens a zero-length file as a valid database without tables, so only this count
        // shows that it is empty.
        if (tables.value(0).value(0).toInt() == 0)
            throw Error(QStringLiteral("O arquivo %1 está vazio: não é um banco de dados do sistema.")
                            .arg(file.path));
        // SQLite commits a transaction over several files atomically only with a rollback journal,
        // not in WAL mode. The mode cannot leave WAL inside a transaction, so this comes before
        // the first BEGIN.
        handle.exec(QStringLiteral("PRAGMA \"%1\".journal_mode = DELETE").arg(file.schemaName), file.path);
    }
}

int readVersion(const Handle &handle, const QString &folder)
{
    QList<QStringList> rows;
    try {
        rows = handle.rows(QStringLiteral("SELECT VERSAO FROM main.ZAMPO_CATALOGO"), mainFile(folder));
    } catch (const Error &) {
        // The low byte of an extended code is the primary one: 266 (a read error) & 0xff gives 10,
        // SQLITE_IOERR. Plain SQLITE_ERROR is what a missing table or column gives, so it gets the
        // message about the catalogue; other codes are failures of the file.
        if ((handle.lastCode() & 0xff) != SQLITE_ERROR)
            throw Error(fileFailure(mainFile(folder), handle.lastCode(), handle.lastError()));
        throw Error(
            QStringLiteral("A pasta \"%1\" não contém um banco de dados do sistema: o arquivo %2 não tem o "
                           "catálogo de versão (%3).")
                .arg(folder, mainFile(folder), handle.lastError()));
    }
    bool ok = false;
    const int version = rows.value(0).value(0).toInt(&ok);
    // No row, a null (read as an empty text), a text that is no number, and 0 or less are all
    // refused.
    if (rows.isEmpty() || !ok || version < 1)
        throw Error(schema::versionProblem(folder, rows.value(0).value(0)));
    return version;
}

// A consistent copy of every file: one read transaction holds every file's
// shared lock while the pages are copied (no other workstation can commit
// meanwhile), and the copy is built in a hidden folder that takes its name only
// when complete.
QString backup(const Handle &handle, const QString &folder, int version)
{
    QString target = schema::detail::backupFolderName(folder, version, QDateTime::currentDateTime());
    // A name already taken gets a suffix, "-2", then "-3", until one is free.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = schema::detail::backupFolderName(folder, version, QDateTime::currentDateTime()) +
                 QLatin1Char('-') + QString::number(n);
    const QFileInfo info(target);
    // Built beside the target, so that the final rename stays within one parent folder. On a throw
    // the destructor removes the unfinished copy.
    QTemporaryDir building(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                           QStringLiteral("-XXXXXX"));
    if (!building.isValid())
        throw Error(QStringLiteral("Não foi possível criar a pasta da cópia de segurança em %1: %2")
                        .arg(info.absolutePath(), building.errorString()));
    const QString what = QStringLiteral("Erro na cópia de segurança");
    handle.exec(QStringLiteral("BEGIN"), what);
    try {
        const QList<DatabaseFile> files = filesOf(folder);
        // A plain BEGIN takes no lock until a file is read, so each file is read once before the
        // first page is copied.
        for (const DatabaseFile &file : files)
            handle.rows(QStringLiteral("SELECT count(*) FROM \"%1\".sqlite_master").arg(file.schemaName),
                        what);
        const QList<DatabaseFile> copies = filesOf(building.path());
        for (int i = 0; i < files.size(); ++i) {
            Handle copy(copies.at(i).path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            // The backup calls report their errors on the destination connection, which is why the
            // messages below use copy.lastError().
            sqlite3_backup *b = sqlite3_backup_init(copy.db(), "main", handle.db(),
                                                    files.at(i).schemaName.toUtf8().constData());
            if (!b)
                throw Error(QStringLiteral("%1 (%2): %3").arg(what, files.at(i).path, copy.lastError()));
            const int rc = sqlite3_backup_step(b, -1);
            sqlite3_backup_finish(b);
            if (rc != SQLITE_DONE)
                throw Error(QStringLiteral("%1 (%2): %3").arg(what, files.at(i).path, copy.lastError()));
        }
    } catch (...) {
        handle.exec(QStringLiteral("ROLLBACK"), what);
        throw;
    }
    handle.exec(QStringLiteral("COMMIT"), what); // only read: the locks go
    // Each copy's handle was closed at the end of its loop round, so no file is open when the
    // folder is renamed.
    if (!QDir().rename(building.path(), target))
        throw Error(QStringLiteral("Não foi possível gravar a cópia de segurança em %1.").arg(target));
    building.setAutoRemove(false);
    return target;
}

void runStep(const Handle &handle, const QString &folder, const schema::UpgradeStep &step)
{
    const QString what =
        QStringLiteral("A atualização para a versão %1 falhou; o banco continua na versão %2")
            .arg(step.version)
            .arg(step.version - 1);
    // Takes the write lock on all attached files at once, so the version checked next cannot
    // change before the commit. For the step to version 4, the files must still be at 3.
    handle.exec(QStringLiteral("BEGIN IMMEDIATE"), what);
    try {
        // Another run may have gone ahead meanwhile.
        if (readVersion(handle, folder) != step.version - 1)
            throw Error(QStringLiteral("%1: outro processo mudou a versão do banco durante a atualização.")
                            .arg(what));
        for (const QString &statement : step.shared + step.own)
            handle.exec(statement, what);
        // Raised in the same transaction as the step's statements, so the version and the tables
        // change together or not at all.
        handle.exec(QStringLiteral("UPDATE main.ZAMPO_CATALOGO SET VERSAO = %1").arg(step.version), what);
        handle.exec(QStringLiteral("COMMIT"), what);
    } catch (...) {
        // Some errors, such as a full disk, can make SQLite roll back by itself, and a second
        // ROLLBACK would then fail. A COMMIT refused by a lock leaves the transaction open, so it
        // is undone here.
        if (!sqlite3_get_autocommit(handle.db())) {
            try {
                handle.exec(QStringLiteral("ROLLBACK"), what);
            } catch (const Error &) {
                // The files' journal undoes the step at the next opening.
            }
        }
        throw;
    }
}

} // namespace

void upgradeDatabase(const QString &folder, const schema::UpgradeOptions &options,
                     const schema::UpgradeReport &report)
{
    checkFilesUsable(folder);
    Handle handle(mainFile(folder), SQLITE_OPEN_READWRITE);
    // Waits up to 5 seconds for another connection's lock before a call fails as busy.
    sqlite3_busy_timeout(handle.db(), 5000);
    const int from = readVersion(handle, folder);
    if (!schema::detail::needsUpgrade(folder, from, report))
        return;
    attachAll(handle, folder);
    const std::vector<schema::UpgradeStep> steps = schema::upgradeSteps(from, schema::Backend::Sqlite);

    if (options.withoutBackup)
        report(QStringLiteral("Sem cópia de segurança (--no-backup)."));
    else
        report(QStringLiteral("Cópia de segurança da versão %1 gravada em %2")
                   .arg(QString::number(from), backup(handle, folder, from)));
    schema::detail::runSteps(steps, report,
                             [&](const schema::UpgradeStep &step) { runStep(handle, folder, step); });
}

} // namespace db::sqlite
