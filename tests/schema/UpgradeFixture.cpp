/*
 * Gives each upgrade test its own version-1 database, runs the host as a child process and reads
 * databases through raw Qt SQL connections. A plant is built once for a variant and row count, and
 * tests then work on copies of it. TestDatabase::onServer chooses between folder and server for
 * the plants, while a raw session decides from the text it is given. A single text, a folder path
 * or a server text, names the database from the plant through to the host's arguments. Close raw
 * sessions on a server database before it is copied or dropped.
 */
#include "UpgradeFixture.h"

#include "TestSupport.h"
#include "VersionOne.h"
#include "db/SchemaObjects.h"
#include "db/postgres/PostgresServer.h"
#include "db/sqlite/SqliteFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace testsupport {

namespace {

// Each plant is built once per test program (the demo plant takes a while) and
// copied for every test: a folder, and on the server a template database.
struct PlantTemplate
{
    QString folder;
    QString serverDatabase;
};

PlantTemplate plantTemplate(char variant, qint64 registrosExtras)
{
    // Both statics live until the program ends, so a template folder stays valid for every later
    // copy and goes with the temporary directory at exit.
    static QTemporaryDir root;
    static QHash<QString, PlantTemplate> built;
    // Variant 'A' with 0 extra registrations gives "A-0", which is both the cache key and the
    // folder name under root.
    const QString key = QStringLiteral("%1-%2").arg(QLatin1Char(variant)).arg(registrosExtras);
    const auto it = built.constFind(key);
    if (it != built.constEnd())
        return *it;
    demo::Options options;
    options.dataAbate = QDate(2026, 12, 15);
    options.estacao = QStringLiteral("ESTACAO-TESTE");
    options.registrosExtras = registrosExtras;
    // serverDatabase stays empty in an embedded run, and that emptiness is what later passes an
    // empty server text to createVersionOnePlant.
    PlantTemplate plant{root.filePath(key), {}};
    if (TestDatabase::onServer()) {
        plant.serverDatabase = TestDatabase::newServerDatabaseName();
        // The database has to exist, empty, before the plant is copied into it below.
        TestDatabase::execOnServerAdmin(QStringLiteral("CREATE DATABASE %1").arg(plant.serverDatabase));
    }
    createVersionOnePlant(plant.folder, variant, options,
                          plant.serverDatabase.isEmpty() ? QString()
                                                         : TestDatabase::serverText(plant.serverDatabase));
    // Stored only once the build has finished: an exception on the way leaves no entry, so a
    // half-built plant is not handed out.
    built.insert(key, plant);
    return plant;
}

} // namespace

VersionOnePlant::VersionOnePlant(char variant, qint64 registrosExtras)
{
    const PlantTemplate plant = plantTemplate(variant, registrosExtras);
    if (!TestDatabase::onServer()) {
        copyFolder(plant.folder, folder());
        m_database = folder();
        return;
    }
    const QString name = TestDatabase::newServerDatabaseName();
    // PostgreSQL refuses to use a database as a template while another session is connected to it,
    // so nothing may stay connected to the template. FILE_COPY copies the files directly instead
    // of logging each block.
    TestDatabase::execOnServerAdmin(
        QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(name, plant.serverDatabase));
    m_database = TestDatabase::serverText(name);
}

// The temporary session closes at the end of the statement, which leaves the database free to be
// copied or dropped. A failing statement ends the test program.
void VersionOnePlant::execOnServer(const QString &sql) const
{
    RawDatabase(m_database).exec(sql);
}

// The name matters only for a folder. On the server a fresh database name is generated, so callers
// must keep the returned text to open or discard the copy.
QString VersionOnePlant::copy(const QString &name) const
{
    if (!TestDatabase::onServer()) {
        const QString to = m_dir.filePath(name);
        // Clears an earlier copy of the same name, whose leftover files would otherwise mix with
        // the new ones.
        QDir(to).removeRecursively();
        copyFolder(folder(), to);
        return to;
    }
    const QString database = TestDatabase::newServerDatabaseName();
    // Here the plant itself is the template, so a RawDatabase still open on it makes this
    // statement fail.
    TestDatabase::execOnServerAdmin(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY")
                                        .arg(database, db::postgres::parseServerText(m_database).database));
    return TestDatabase::serverText(database);
}

void VersionOnePlant::discard(const QString &copy) const
{
    if (TestDatabase::onServer()) {
        TestDatabase::dropServerDatabase(db::postgres::parseServerText(copy).database);
        return;
    }
    // For a copy named "c1" the loop matches "c1", "c1-old" and ".c1-tmp", but not "c12". A dot
    // entry needs only the prefix, so choose copy names that do not begin with one another.
    const QString name = QFileInfo(copy).fileName();
    const QDir root(m_dir.path());
    for (const QString &entry : root.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        if (entry == name || entry.startsWith(name + QLatin1Char('-')) ||
            entry.startsWith(QLatin1Char('.') + name))
            QDir(root.filePath(entry)).removeRecursively();
}

QStringList upgradeArguments(const QString &database)
{
    QStringList arguments{QStringLiteral("--upgrade-db"), QStringLiteral("--db"), database};
    if (TestDatabase::onServer())
        arguments << QStringLiteral("--no-backup");
    return arguments;
}

// Blocks until the child ends or the timeout passes. A child killed for running too long reports
// -1, as a crashed one does, and its output so far is still returned. The second wait lets the
// kill take effect before the exit status is read.
HostRun runHost(const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.start(testsupport::programPath(ZAMPO_HOST_PATH), arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

namespace {

// Qt replaces a connection when another is added under the same name, so each session takes the
// next number, starting with "raw-upgrade#1".
int rawCounter = 0;

} // namespace

// Leaves an open connection registered under m_name, which the other methods look up by that name.
// Failing to open the SQLite file ends the program.
RawDatabase::RawDatabase(const QString &database)
    : m_name(QStringLiteral("raw-upgrade#") + QString::number(++rawCounter)),
      m_server(db::postgres::isServerText(database))
{
    if (m_server) {
        db::postgres::openServer(m_name, db::postgres::parseServerText(database));
        return;
    }
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    d.setDatabaseName(db::sqlite::mainFile(database));
    if (!d.open())
        qFatal("cannot open %s: %s", qPrintable(database), qPrintable(d.lastError().text()));
    // Each schema is a separate file attached under its own name, which makes a qualified name
    // such as ZAMPO_PEC.REGISTRO_ABATE work here as on the server.
    for (const QString &schema : db::sqlite::schemaNames())
        exec(QStringLiteral("ATTACH DATABASE '%1' AS \"%2\"")
                 .arg(db::sqlite::schemaFile(database, schema), schema));
}

RawDatabase::~RawDatabase()
{
    // The handle is a temporary that is gone before the next line, because Qt warns when a
    // connection is removed while a handle still uses it. Passing false avoids reopening the
    // connection just to close it.
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}

// For statements that must succeed: an error prints the SQL and aborts the whole test program.
void RawDatabase::exec(const QString &sql) const
{
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

// The file must not hold a NOTAS table yet, or the CREATE fails and ends the program. The inner
// block destroys the query and the handle before the connection is removed.
void RawDatabase::createForeign(const QString &file)
{
    const QString name = QStringLiteral("foreign-sqlite");
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        d.setDatabaseName(file);
        QSqlQuery q(d);
        if (!d.open() || !q.exec(QStringLiteral("CREATE TABLE NOTAS (ID INTEGER PRIMARY KEY, TEXTO TEXT)")) ||
            !q.exec(QStringLiteral("INSERT INTO NOTAS (TEXTO) VALUES ('lista de compras')")))
            qFatal("cannot write %s", qPrintable(file));
    }
    QSqlDatabase::removeDatabase(name);
}

// SQLite rolls back a leftover journal when the file is next read, so one small query per schema
// is enough. The server does its own recovery.
void RawDatabase::touch() const
{
    if (m_server)
        return;
    for (const QString &schema : db::sqlite::schemaNames())
        exec(QStringLiteral("SELECT count(*) FROM \"%1\".sqlite_master").arg(schema));
}

// Returns -1 when the catalogue is missing, unreadable or empty, so a test can ask about a
// database that exec would abort on.
int RawDatabase::version() const
{
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (!q.exec(m_server ? QStringLiteral("SELECT versao FROM zampo.zampo_catalogo")
                         : QStringLiteral("SELECT VERSAO FROM ZAMPO_CATALOGO")) ||
        !q.next())
        return -1;
    return q.value(0).toInt();
}

// The list of tables comes from db::schema's expected objects and not from the database. A table
// this database lacks therefore still gives a line, marked unreadable.
QStringList RawDatabase::rows() const
{
    QStringList all;
    QSqlDatabase d = QSqlDatabase::database(m_name, false);
    const auto &expected = db::schema::detail::expectedObjects();
    for (const QString &schema : db::sqlite::schemaNames()) {
        const db::schema::detail::SchemaObjects &objects = expected[schema];
        QStringList relations;
        // The server has real sequences in place of the SEQUENCIAS table; they are added below.
        for (const QString &table : objects.tables)
            if (!m_server || table != QLatin1String("SEQUENCIAS"))
                relations << table;
        if (m_server)
            for (const QString &sequence : objects.sequences)
                relations << sequence;
        for (const QString &relation : std::as_const(relations)) {
            const bool sequence = objects.sequences.contains(relation) && m_server;
            QSqlQuery q(d);
            // is_called is needed as well: with last_value 1 the next number is 1 when it is false
            // and 2 when it is true.
            const QString sql = sequence ? QStringLiteral("SELECT last_value, is_called FROM %1.%2")
                                         : QStringLiteral("SELECT * FROM %1.%2");
            if (!q.exec(sql.arg(schema, relation))) {
                // A damaged database: what cannot be read is part of its state.
                all << schema.toUpper() + QLatin1Char('.') + relation + QStringLiteral("|<unreadable>");
                continue;
            }
            while (q.next()) {
                QStringList row{schema.toUpper() + QLatin1Char('.') + relation};
                // Null gets its own mark, so a change between null and empty text shows up as a
                // difference.
                for (int i = 0; i < q.record().count(); ++i)
                    row << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
                all << row.join(QLatin1Char('|'));
            }
        }
    }
    // The queries have no ORDER BY, so sorting is what makes two readings comparable.
    all.sort();
    return all;
}

// Three registrations with ids and sequences 1 to 3 give "3 6 6". On an empty table both sums are
// null and come out as empty text after the 0.
QString RawDatabase::registrations() const
{
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (!q.exec(QStringLiteral("SELECT COUNT(*), SUM(ID_REGISTRO_ABATE), SUM(SEQUENCIA_ABATE) "
                               "FROM ZAMPO_PEC.REGISTRO_ABATE")) ||
        !q.next())
        qFatal("%s", qPrintable(q.lastError().text()));
    return QStringLiteral("%1 %2 %3")
        .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
}

QString firstDifference(const QStringList &before, const QStringList &after)
{
    // Contents are compared before sizes: a, c against a, b, c reports row 1 as c / b, while a, c
    // against a, c, d reports 2 rows before and 3 after.
    for (qsizetype i = 0; i < std::min(before.size(), after.size()); ++i)
        if (before.at(i) != after.at(i))
            return QStringLiteral("row %1: %2 / %3").arg(i).arg(before.at(i), after.at(i));
    if (before.size() != after.size())
        return QStringLiteral("%1 rows before, %2 after").arg(before.size()).arg(after.size());
    return {};
}

// Keys include the folder's path, so compare readings of the same folder. Empty subfolders leave
// no entry, and a file that cannot be opened gets a marker instead of bytes.
QMap<QString, QByteArray> filesWithBytes(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        files.insert(path, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
    }
    return files;
}

} // namespace testsupport
