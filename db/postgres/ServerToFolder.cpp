/*
 * Builds a new embedded folder and fills it from a server database. The folder's own catalogue
 * drives the copy: it lists the tables, columns and sequences, and the server is asked for the
 * same names in lower case. Both sides are held in one transaction each, so the copy shows a
 * single moment and is written as a whole. An error is kept as text until both connections are
 * closed, then the folder is deleted and the error raised.
 */
#include "ServerToFolder.h"

#include "../Schema.h"
#include "../sqlite/SqliteFiles.h"
#include "PostgresServer.h"
#include "base/Error.h"

#include <QAtomicInt>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace db::postgres {

namespace {

// One number serves both connection names of a copy, so copies running on different threads do not
// take over each other's QtSql connections.
QAtomicInt copyCounter;

// Tables whose rows a copy does without.
bool leftOut(const QString &schemaName, const QString &table)
{
    // Only the rows are skipped; the table itself exists in the copy, empty, because
    // createDatabase made it.
    return schemaName.compare(QLatin1String("ZAMPO_MAT"), Qt::CaseInsensitive) == 0 &&
           table.compare(QLatin1String("INTEGRACAO_LOG"), Qt::CaseInsensitive) == 0;
}

void run(QSqlQuery &q, const QString &what)
{
    if (!q.exec())
        throw Error(QStringLiteral("%1: %2").arg(what, q.lastError().text()));
}

void runText(const QSqlDatabase &db, const QString &sql, const QString &what)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw Error(QStringLiteral("%1: %2").arg(what, q.lastError().text()));
}

// A server value as the embedded database stores it: dates as
// "yyyy-MM-dd HH:mm:ss", whole numbers as integers.
QVariant stored(const QVariant &value)
{
    // An invalid QVariant is bound as NULL, whatever type the server's column had.
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A plain date gets a midnight time, so it has the same text form as a date with time and the
    // two compare correctly as text.
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    // 12.0 becomes the integer 12, while 12.5 stays a double. The limit of 9.0e15 lies just under
    // 2^53 (9007199254740992), up to which a double holds each whole number exactly.
    case QMetaType::Double: {
        const double d = value.toDouble();
        const qint64 whole = static_cast<qint64>(d);
        if (static_cast<double>(whole) == d && d > -9.0e15 && d < 9.0e15)
            return whole;
        return d;
    }
    default:
        return value;
    }
}

// The folder's own catalogue names the tables and their columns: plain names
// written by the schema scripts, never input.
QStringList tablesOf(const QSqlDatabase &target, const QString &schemaName)
{
    // Names starting with sqlite_ are SQLite's internal tables, which it maintains itself. The
    // list is read to its end before copyAll writes to any table.
    QSqlQuery q(target);
    if (!q.exec(QStringLiteral("SELECT name FROM \"%1\".sqlite_master WHERE type = 'table' "
                               "AND name NOT LIKE 'sqlite_%' ORDER BY rowid")
                    .arg(schemaName)))
        throw Error(q.lastError().text());
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

QStringList columnsOf(const QSqlDatabase &target, const QString &schemaName, const QString &table)
{
    QSqlQuery q(target);
    if (!q.exec(QStringLiteral("PRAGMA \"%1\".table_info(\"%2\")").arg(schemaName, table)))
        throw Error(q.lastError().text());
    QStringList names;
    // Column 1 of table_info is the column's name; column 0 is its position.
    while (q.next())
        names << q.value(1).toString();
    return names;
}

void copyTable(const QSqlDatabase &source, const QSqlDatabase &target, const QString &schemaName,
               const QString &table)
{
    const QString what = QStringLiteral("Erro ao copiar %1.%2").arg(schemaName, table);
    // One list builds both the SELECT and the INSERT, so value i of a row belongs to mark i
    // whatever order the server's table has. A column the server lacks makes the SELECT fail, and
    // with it the whole copy.
    const QStringList columns = columnsOf(target, schemaName, table);
    QStringList lower;
    QStringList marks;
    for (const QString &c : columns) {
        lower << c.toLower();
        marks << QStringLiteral("?");
    }
    QSqlQuery rows(source);
    // Rows are read once, in order, so the result need not be kept for going back, which matters
    // for large tables.
    rows.setForwardOnly(true);
    if (!rows.exec(QStringLiteral("SELECT %1 FROM %2.%3")
                       .arg(lower.join(QStringLiteral(", ")), schemaName.toLower(), table.toLower())))
        throw Error(QStringLiteral("%1: %2").arg(what, rows.lastError().text()));
    QSqlQuery insert(target);
    if (!insert.prepare(QStringLiteral("INSERT INTO \"%1\".\"%2\" (%3) VALUES (%4)")
                            .arg(schemaName, table, columns.join(QStringLiteral(", ")),
                                 marks.join(QStringLiteral(", ")))))
        throw Error(QStringLiteral("%1: %2").arg(what, insert.lastError().text()));
    while (rows.next()) {
        for (int i = 0; i < columns.size(); ++i)
            insert.bindValue(i, stored(rows.value(i)));
        run(insert, what);
    }
    // next() returns false at the end and on a read error alike; without this check a lost
    // connection would pass for a shorter table.
    if (rows.lastError().isValid())
        throw Error(QStringLiteral("%1: %2").arg(what, rows.lastError().text()));
}

// Each sequence's last number given, where the server has given one.
void copySequences(const QSqlDatabase &source, const QSqlDatabase &target, const QString &schemaName)
{
    const QString what = QStringLiteral("Erro ao copiar as sequências de %1").arg(schemaName);
    QSqlQuery names(target);
    if (!names.exec(QStringLiteral("SELECT NOME FROM \"%1\".SEQUENCIAS").arg(schemaName)))
        throw Error(QStringLiteral("%1: %2").arg(what, names.lastError().text()));
    QSqlQuery set(target);
    set.prepare(QStringLiteral("UPDATE \"%1\".SEQUENCIAS SET VALOR = ? WHERE NOME = ?").arg(schemaName));
    while (names.next()) {
        const QString name = names.value(0).toString();
        QSqlQuery last(source);
        if (!last.exec(QStringLiteral("SELECT last_value, is_called FROM %1.%2")
                           .arg(schemaName.toLower(), name.toLower())))
            throw Error(QStringLiteral("%1: %2").arg(what, last.lastError().text()));
        // Until is_called is true, last_value is the first number still to be given. A fresh
        // sequence reads 1 and false and leaves VALOR alone; after three numbers it reads 3 and
        // true, and VALOR becomes 3.
        if (!last.next() || !last.value(1).toBool())
            continue;
        set.bindValue(0, last.value(0).toLongLong());
        set.bindValue(1, name);
        run(set, what);
    }
}

void copyAll(const QSqlDatabase &source, const QSqlDatabase &target)
{
    for (const QString &schemaName : sqlite::schemaNames()) {
        for (const QString &table : tablesOf(target, schemaName)) {
            // SEQUENCIAS holds the folder's counters as rows, whereas the server has real
            // sequences, so it is filled from those and not copied as a table.
            if (table.compare(QLatin1String("SEQUENCIAS"), Qt::CaseInsensitive) == 0)
                copySequences(source, target, schemaName);
            else if (!leftOut(schemaName, table))
                copyTable(source, target, schemaName, table);
        }
    }
}

} // namespace

void copyServerToFolder(const QString &serverText, const QString &user, const QString &password,
                        const QString &folder)
{
    // Parsed first, so a malformed address raises before any folder is created.
    const ServerAddress address = parseServerText(serverText);
    // Stands outside the try: an error raised here does not reach the code below that deletes the
    // folder.
    schema::createDatabase(folder);
    const QString id = QString::number(copyCounter.fetchAndAddRelaxed(1) + 1);
    const QString sourceName = QStringLiteral("zampo-server-copy-source#") + id;
    const QString targetName = QStringLiteral("zampo-server-copy-target#") + id;
    QString error;
    {
        try {
            QSqlDatabase target = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), targetName);
            target.setDatabaseName(sqlite::mainFile(folder));
            if (!target.open())
                throw Error(target.lastError().text());
            // Each schema file is attached under its schema's name, so the copy can address
            // "schema"."table" on this side as it does on the server.
            for (const QString &schemaName : sqlite::schemaNames()) {
                QSqlQuery attach(target);
                attach.prepare(QStringLiteral("ATTACH DATABASE ? AS \"%1\"").arg(schemaName));
                attach.addBindValue(sqlite::schemaFile(folder, schemaName));
                run(attach, QStringLiteral("Erro ao abrir a cópia %1").arg(folder));
            }
            QSqlDatabase source = openServer(sourceName, address, user, password);
            // One moment of the plant, and a session that cannot write.
            runText(source, QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"),
                    QStringLiteral("Erro ao ler o servidor"));
            // One transaction for all rows; otherwise SQLite would commit, and sync to disk, after
            // each INSERT.
            runText(target, QStringLiteral("BEGIN"), QStringLiteral("Erro ao copiar"));
            copyAll(source, target);
            runText(target, QStringLiteral("COMMIT"), QStringLiteral("Erro ao copiar"));
            runText(source, QStringLiteral("COMMIT"), QStringLiteral("Erro ao ler o servidor"));
        } catch (const Error &e) {
            error = e.message();
        }
    }
    // If the copy failed before a connection was added, its name is unknown here and QtSql ignores
    // the call.
    QSqlDatabase::removeDatabase(sourceName);
    QSqlDatabase::removeDatabase(targetName);
    if (!error.isEmpty()) {
        // Runs after both connections are closed, so no database file is still open when the
        // half-filled folder goes.
        QDir(folder).removeRecursively();
        throw Error(error);
    }
}

} // namespace db::postgres
