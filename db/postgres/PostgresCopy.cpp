#include "PostgresCopy.h"

#include "../Error.h"
#include "../sqlite/SqliteFiles.h"
#include "PostgresServer.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace db::postgres {

namespace {

QAtomicInt copyCounter;

QString quotedName(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

void exec(QSqlQuery &q, const QString &what)
{
    if (!q.exec())
        throw Error(QStringLiteral("%1: %2").arg(what, q.lastError().text()));
}

void execText(QSqlDatabase db, const QString &sql, const QString &what)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw Error(QStringLiteral("%1: %2").arg(what, q.lastError().text()));
}

void copyTable(QSqlDatabase source, QSqlDatabase target, const QString &schemaName, const QString &table)
{
    const QString what = QStringLiteral("Erro ao copiar %1.%2").arg(schemaName, table);
    QSqlQuery rows(source);
    rows.setForwardOnly(true);
    if (!rows.exec(QStringLiteral("SELECT * FROM %1.%2").arg(quotedName(schemaName), quotedName(table))))
        throw Error(QStringLiteral("%1: %2").arg(what, rows.lastError().text()));
    const QSqlRecord record = rows.record();
    QStringList columns;
    QStringList marks;
    for (int i = 0; i < record.count(); ++i) {
        columns << record.fieldName(i).toLower();
        marks << QStringLiteral("?");
    }
    // Column and table names come from the folder's own catalogue, written as
    // plain names by the schema scripts.
    QSqlQuery insert(target);
    if (!insert.prepare(QStringLiteral("INSERT INTO %1.%2 (%3) VALUES (%4)")
                            .arg(schemaName.toLower(), table.toLower(), columns.join(QStringLiteral(", ")),
                                 marks.join(QStringLiteral(", ")))))
        throw Error(QStringLiteral("%1: %2").arg(what, insert.lastError().text()));
    while (rows.next()) {
        for (int i = 0; i < record.count(); ++i)
            insert.bindValue(i, rows.value(i));
        exec(insert, what);
    }
    if (rows.lastError().isValid())
        throw Error(QStringLiteral("%1: %2").arg(what, rows.lastError().text()));
}

void copySequences(QSqlDatabase source, QSqlDatabase target, const QString &schemaName)
{
    const QString what = QStringLiteral("Erro ao copiar as sequências de %1").arg(schemaName);
    QSqlQuery rows(source);
    if (!rows.exec(QStringLiteral("SELECT NOME, VALOR FROM %1.SEQUENCIAS").arg(quotedName(schemaName))))
        throw Error(QStringLiteral("%1: %2").arg(what, rows.lastError().text()));
    QSqlQuery set(target);
    set.prepare(QStringLiteral("SELECT setval(?, ?, true)"));
    while (rows.next()) {
        const qint64 last = rows.value(1).toLongLong();
        if (last < 1)
            continue; // nothing given yet: the sequence starts where it was created
        set.bindValue(0,
                      QString(schemaName.toLower() + QLatin1Char('.') + rows.value(0).toString().toLower()));
        set.bindValue(1, last);
        exec(set, what);
    }
}

void copyAll(QSqlDatabase source, QSqlDatabase target)
{
    for (const QString &schemaName : sqlite::schemaNames()) {
        QSqlQuery tables(source);
        if (!tables.exec(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND "
                                        "name NOT LIKE 'sqlite_%' ORDER BY rowid")
                             .arg(quotedName(schemaName))))
            throw Error(tables.lastError().text());
        QStringList names;
        while (tables.next())
            names << tables.value(0).toString();
        for (const QString &table : std::as_const(names)) {
            if (table.compare(QLatin1String("SEQUENCIAS"), Qt::CaseInsensitive) == 0)
                copySequences(source, target, schemaName);
            else
                copyTable(source, target, schemaName, table);
        }
    }
}

} // namespace

void copyFolderToServer(const QString &folder, const QString &serverText)
{
    if (!QFileInfo(sqlite::mainFile(folder)).isFile())
        throw Error(QStringLiteral("A pasta \"%1\" não contém um banco de dados do sistema.").arg(folder));
    const ServerAddress address = parseServerText(serverText);
    const QString id = QString::number(copyCounter.fetchAndAddRelaxed(1) + 1);
    const QString sourceName = QStringLiteral("zampo-copy-source#") + id;
    const QString targetName = QStringLiteral("zampo-copy-target#") + id;
    QString error;
    {
        QSqlDatabase source = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), sourceName);
        source.setDatabaseName(sqlite::mainFile(folder));
        source.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        try {
            if (!source.open())
                throw Error(source.lastError().text());
            for (const QString &schemaName : sqlite::schemaNames()) {
                QSqlQuery attach(source);
                attach.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(quotedName(schemaName)));
                attach.addBindValue(sqlite::schemaFile(folder, schemaName));
                exec(attach, QStringLiteral("Erro ao abrir a pasta %1").arg(folder));
            }
            QSqlDatabase target = openServer(targetName, address);
            execText(target, QStringLiteral("BEGIN"), QStringLiteral("Erro ao copiar"));
            try {
                copyAll(source, target);
                execText(target, QStringLiteral("COMMIT"), QStringLiteral("Erro ao copiar"));
            } catch (...) {
                QSqlQuery(target).exec(QStringLiteral("ROLLBACK"));
                throw;
            }
        } catch (const Error &e) {
            error = e.message();
        }
    }
    QSqlDatabase::removeDatabase(targetName);
    QSqlDatabase::removeDatabase(sourceName);
    if (!error.isEmpty())
        throw Error(error);
}

} // namespace db::postgres
