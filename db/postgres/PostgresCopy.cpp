/*
 * Copies a SQLite database folder into a PostgreSQL server, schema by schema, within one server
 * transaction. copyFolderToServer opens both connections and hands them to copyAll, which sends
 * each table to copyTable and the table SEQUENCIAS to copySequences. copyTable reads the source
 * rows one by one, gathers them into one array text per column and sends these in batches. The
 * target tables must already exist, since their column types are read from the server's catalogue.
 * Failures travel as exceptions up to copyFolderToServer, which rolls back and drops both
 * connections before raising the error again.
 */
#include "PostgresCopy.h"

#include "../sqlite/SqliteFiles.h"
#include "PostgresServer.h"
#include "base/Error.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <vector>

namespace db::postgres {

namespace {

// Qt keeps connections by name for the whole process, so each copy takes its own number and calls
// that overlap do not replace each other's connections.
QAtomicInt copyCounter;

QString quotedName(const QString &name)
{
    // Doubles the inner quotes: a"b becomes "a""b".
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

// Rows travel in batches: each column's values of up to this many rows go as
// one array parameter of one INSERT ... SELECT FROM unnest(...), so that the
// server parses a few array texts per batch instead of one statement (or one
// parameter) per value.
constexpr int kRowsPerBatch = 5000;

struct TargetColumn
{
    QString name;
    QString type; // the server's own spelling: "numeric(15,0)", "timestamp(0) without time zone"
};

// The columns of the server's table, in the folder's column order.
QList<TargetColumn> targetColumns(QSqlDatabase target, const QString &schemaName, const QString &table,
                                  const QStringList &names, const QString &what)
{
    QSqlQuery q(target);
    // System columns have an attnum below 1, and dropped columns keep a row in pg_attribute; both
    // are filtered out.
    q.prepare(
        QStringLiteral("SELECT a.attname, format_type(a.atttypid, a.atttypmod) FROM pg_attribute a "
                       "JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                       "WHERE n.nspname = ? AND c.relname = ? AND a.attnum > 0 AND NOT a.attisdropped"));
    // PostgreSQL folds unquoted names to lower case, so the catalogue is searched with lower-case
    // names.
    q.addBindValue(schemaName.toLower());
    q.addBindValue(table.toLower());
    exec(q, what);
    // The catalogue rows come in no set order; the hash lets the loop below put them in the order
    // of names.
    QHash<QString, QString> types;
    while (q.next())
        types.insert(q.value(0).toString(), q.value(1).toString());
    QList<TargetColumn> columns;
    for (const QString &name : names) {
        const auto type = types.constFind(name);
        // A source column that the server lacks stops the copy. An extra server column is not
        // noticed here and gets its default in the INSERT.
        if (type == types.constEnd())
            throw Error(QStringLiteral("%1: a coluna %2 não existe no servidor").arg(what, name));
        columns << TargetColumn{name, *type};
    }
    return columns;
}

// "INSERT INTO schema.table (a, b) SELECT * FROM unnest(CAST(? AS type_a[]), CAST(? AS type_b[]))".
// Table and column names come from the folder's own catalogue, written as plain
// names by the schema scripts; the types from the server's catalogue.
QString insertStatement(const QString &schemaName, const QString &table, const QList<TargetColumn> &columns)
{
    QStringList names;
    QStringList arrays;
    for (const TargetColumn &column : columns) {
        names << column.name;
        arrays << QStringLiteral("CAST(? AS %1[])").arg(column.type);
    }
    // unnest with several arrays sets them side by side: {1,2} and {"x","y"} give the rows (1, x)
    // and (2, y). Shorter arrays would be filled up with NULL, so all of them must hold the same
    // number of elements.
    return QStringLiteral("INSERT INTO %1.%2 (%3) SELECT * FROM unnest(%4)")
        .arg(schemaName.toLower(), table.toLower(), names.join(QStringLiteral(", ")),
             arrays.join(QStringLiteral(", ")));
}

// Appends one element to an array text: NULL, or the value's text in double
// quotes with its quotes and backslashes escaped (bytea as \x and hex digits).
void appendElement(QString &array, const QVariant &value, bool bytea)
{
    // An empty text means that no element has been added yet. Even an empty string adds its two
    // quotes, so the test holds from the second element on.
    if (!array.isEmpty())
        array += QLatin1Char(',');
    if (value.isNull()) {
        // Without quotes this is the null value; a text that reads NULL goes in quoted and stays a
        // text.
        array += QLatin1String("NULL");
        return;
    }
    QString text =
        bytea ? QStringLiteral("\\x") + QString::fromLatin1(value.toByteArray().toHex()) : value.toString();
    // Backslashes must be doubled before quotes are escaped, or the backslashes added for the
    // quotes would be doubled too. The text a"b\c ends up as "a\"b\\c", and the bytes 0A FF as
    // "\\x0aff".
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('"'), QLatin1String("\\\""));
    array += QLatin1Char('"');
    array += text;
    array += QLatin1Char('"');
}

struct SecondaryIndex
{
    QString name;
    QString definition; // the server's own CREATE INDEX statement
};

// Drops the table's indexes other than those of its constraints (the key) and
// returns them, to be built again once the rows are in: quicker for a big
// table than keeping them up to date batch by batch. Names and definitions come
// from the server's catalogue.
QList<SecondaryIndex> dropSecondaryIndexes(QSqlDatabase target, const QString &schemaName,
                                           const QString &table, const QString &what)
{
    QSqlQuery q(target);
    q.prepare(QStringLiteral(
        "SELECT ci.relname, pg_get_indexdef(ci.oid) FROM pg_index x "
        "JOIN pg_class ci ON ci.oid = x.indexrelid JOIN pg_class ct ON ct.oid = x.indrelid "
        "JOIN pg_namespace n ON n.oid = ct.relnamespace WHERE n.nspname = ? AND ct.relname = ? "
        "AND NOT EXISTS (SELECT 1 FROM pg_constraint c WHERE c.conindid = ci.oid)"));
    q.addBindValue(schemaName.toLower());
    q.addBindValue(table.toLower());
    exec(q, what);
    // All definitions are read before the first drop, because a dropped index is gone from the
    // catalogue.
    QList<SecondaryIndex> indexes;
    while (q.next())
        indexes << SecondaryIndex{q.value(0).toString(), q.value(1).toString()};
    for (const SecondaryIndex &index : std::as_const(indexes))
        execText(target, QStringLiteral("DROP INDEX %1.%2").arg(schemaName.toLower(), index.name), what);
    return indexes;
}

// Position i stands for the same column in the source record, names, columns, bytea, arrays and
// the placeholders of the INSERT, so none of them may be reordered alone.
void copyTable(QSqlDatabase source, QSqlDatabase target, const QString &schemaName, const QString &table)
{
    const QString what = QStringLiteral("Erro ao copiar %1.%2").arg(schemaName, table);
    QSqlQuery rows(source);
    // Forward-only keeps Qt from caching the rows already read, so memory does not grow with the
    // table.
    rows.setForwardOnly(true);
    if (!rows.exec(QStringLiteral("SELECT * FROM %1.%2").arg(quotedName(schemaName), quotedName(table))))
        throw Error(QStringLiteral("%1: %2").arg(what, rows.lastError().text()));
    const QSqlRecord record = rows.record();
    const int width = record.count();
    QStringList names;
    for (int i = 0; i < width; ++i)
        names << record.fieldName(i).toLower();
    const QList<TargetColumn> columns = targetColumns(target, schemaName, table, names, what);
    std::vector<bool> bytea;
    for (const TargetColumn &column : columns)
        bytea.push_back(column.type == QLatin1String("bytea"));

    QSqlQuery insert(target);
    if (!insert.prepare(insertStatement(schemaName, table, columns)))
        throw Error(QStringLiteral("%1: %2").arg(what, insert.lastError().text()));
    std::vector<QString> arrays(width);
    int pending = 0;
    bool big = false;
    QList<SecondaryIndex> indexes;
    auto flush = [&] {
        // Only the first full batch drops the indexes. A table of 4999 rows goes in a single last
        // flush and keeps them; one of 12000 drops them once, then sends 5000, 5000 and 2000 rows.
        if (!big && pending == kRowsPerBatch) {
            big = true;
            indexes = dropSecondaryIndexes(target, schemaName, table, what);
        }
        for (int i = 0; i < width; ++i) {
            insert.bindValue(i, QString(QLatin1Char('{') + arrays[i] + QLatin1Char('}')));
            // Cleared for the next batch, since appendElement takes an empty text as the start of
            // an array.
            arrays[i].clear();
        }
        exec(insert, what);
        pending = 0;
    };
    while (rows.next()) {
        for (int i = 0; i < width; ++i)
            appendElement(arrays[i], rows.value(i), bytea[i]);
        if (++pending == kRowsPerBatch)
            flush();
    }
    // next() returns false on a read error as well as at the end, so without this check a broken
    // read would pass for a complete table.
    if (rows.lastError().isValid())
        throw Error(QStringLiteral("%1: %2").arg(what, rows.lastError().text()));
    // Sends the remainder; an empty table, or one that fills its last batch exactly, has nothing
    // left to send.
    if (pending > 0)
        flush();
    // Empty unless a full batch was reached. The indexes are built in the same transaction that
    // dropped them, so a rollback also brings them back.
    for (const SecondaryIndex &index : std::as_const(indexes))
        execText(target, index.definition, what);
}

void copySequences(QSqlDatabase source, QSqlDatabase target, const QString &schemaName)
{
    const QString what = QStringLiteral("Erro ao copiar as sequências de %1").arg(schemaName);
    QSqlQuery rows(source);
    if (!rows.exec(QStringLiteral("SELECT NOME, VALOR FROM %1.SEQUENCIAS").arg(quotedName(schemaName))))
        throw Error(QStringLiteral("%1: %2").arg(what, rows.lastError().text()));
    QSqlQuery set(target);
    // The true marks the value as already used: with a VALOR of 41 and a step of 1, the sequence
    // next gives 42.
    set.prepare(QStringLiteral("SELECT setval(?, ?, true)"));
    while (rows.next()) {
        // A NULL VALOR converts to 0 and is skipped as well.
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
        // Tables are taken in the order of their catalogue rows, normally that of creation. This
        // matters where foreign keys are checked at each statement, since a referenced table must
        // then be filled first.
        if (!tables.exec(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND "
                                        "name NOT LIKE 'sqlite_%' ORDER BY rowid")
                             .arg(quotedName(schemaName))))
            throw Error(tables.lastError().text());
        QStringList names;
        while (tables.next())
            names << tables.value(0).toString();
        for (const QString &table : std::as_const(names)) {
            // The counters kept in this table become values of server sequences, not rows.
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
    // Holds the message until both connections are removed. The block that follows ends the life
    // of the QSqlDatabase and QSqlQuery objects, as Qt wants none of them in use when
    // removeDatabase is called.
    QString error;
    {
        QSqlDatabase source = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), sourceName);
        source.setDatabaseName(sqlite::mainFile(folder));
        source.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        try {
            if (!source.open())
                throw Error(source.lastError().text());
            // Each file is attached under its schema name, which lets the queries on the source
            // address tables as schema.table.
            for (const QString &schemaName : sqlite::schemaNames()) {
                QSqlQuery attach(source);
                attach.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(quotedName(schemaName)));
                attach.addBindValue(sqlite::schemaFile(folder, schemaName));
                exec(attach, QStringLiteral("Erro ao abrir a pasta %1").arg(folder));
            }
            QSqlDatabase target = openServer(targetName, address);
            // One transaction spans all schemas, so a failure in a late table also takes back the
            // rows of the earlier ones.
            execText(target, QStringLiteral("BEGIN"), QStringLiteral("Erro ao copiar"));
            try {
                copyAll(source, target);
                execText(target, QStringLiteral("COMMIT"), QStringLiteral("Erro ao copiar"));
            } catch (...) {
                // The result of the rollback is ignored, so that the caller gets the error that
                // caused it.
                QSqlQuery(target).exec(QStringLiteral("ROLLBACK"));
                throw;
            }
        } catch (const Error &e) {
            error = e.message();
        }
    }
    // If the server was never opened, the name may be unknown, and Qt then does nothing.
    QSqlDatabase::removeDatabase(targetName);
    QSqlDatabase::removeDatabase(sourceName);
    if (!error.isEmpty())
        throw Error(error);
}

} // namespace db::postgres
