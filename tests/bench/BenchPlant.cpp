/*
 * Builds a benchmark plant once, keeps it under a name derived from what went into it, and gives
 * each run a private copy. plantKey() makes that name from the options and schema scripts;
 * keptFolder() finds or builds the embedded plant, and keptServerDatabase() fills a server
 * database from it. Both build under a side name and rename at the end, so an interrupted build is
 * not taken for a finished plant. BenchPlant then copies the folder, or creates a database from
 * the kept one and drops it in its destructor. The environment, read through onServer(), decides
 * which of the two happens.
 */
#include "BenchPlant.h"

#include "DelayProxy.h"

#include "base/Error.h"
#include "db/Schema.h"
#include "db/ServerName.h"
#include "db/postgres/PostgresCopy.h"
#include "db/postgres/PostgresServer.h"
#include "db/sqlite/SqliteFiles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace bench {

namespace {

db::postgres::ServerAddress serverAddress()
{
    static const db::postgres::ServerAddress address =
        db::postgres::parseServerText(QString::fromLocal8Bit(qgetenv("ZAMPO_BENCH_PG")));
    return address;
}

// Runs statements as the server login on `database` (the administration
// database ZAMPO_BENCH_PG names when empty), over a connection of its own; the
// first column of the last statement's rows comes back. Database names pasted
// here are made by this file from hex digits and digits only.
QStringList serverExec(const QStringList &statements, const QString &database = {})
{
    // A fresh number gives every call its own Qt connection name, so calls do not share a
    // connection.
    static int counter = 0;
    const QString name = QStringLiteral("zampo-bench-admin#") + QString::number(++counter);
    QString error;
    QStringList rows;
    {
        // Connection and queries live inside this block because removeDatabase() below needs them
        // gone; failures are kept in `error` so that the removal runs before qFatal.
        db::postgres::ServerAddress address = serverAddress();
        if (!database.isEmpty())
            address = address.withDatabase(database);
        try {
            QSqlDatabase conn = db::postgres::openServer(name, address);
            // No notice for a DROP ... IF EXISTS that finds nothing.
            QSqlQuery(conn).exec(QStringLiteral("SET client_min_messages = warning"));
            for (const QString &sql : statements) {
                QSqlQuery q(conn);
                if (!q.exec(sql)) {
                    error = sql + QStringLiteral(": ") + q.lastError().text();
                    break;
                }
                rows.clear();
                while (q.next())
                    rows << q.value(0).toString();
            }
        } catch (const db::Error &e) {
            error = e.message();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!error.isEmpty())
        qFatal("%s", qPrintable(error));
    return rows;
}

bool serverDatabaseExists(const QString &database)
{
    return !serverExec({QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(database)})
                .isEmpty();
}

QString plantKey(const demo::Options &o)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    // With no extras and no ecotrace, version 2 for ESTACAO-TESTE on 15/12/2026 hashes
    // "2|2026-12-15|ESTACAO-TESTE|0|0|"; the URL counts only when ecotrace is on.
    h.addData(QStringLiteral("%1|%2|%3|%4|%5|%6")
                  .arg(kVersaoPlanta)
                  .arg(o.dataAbate.toString(Qt::ISODate), o.estacao)
                  .arg(o.diasExtras)
                  .arg(o.registrosExtras)
                  .arg(o.ecotrace ? o.ecotraceUrl : QString())
                  .toUtf8());
    // Every script the schema tool runs, on either backend.
    QStringList scripts;
    QDirIterator it(QStringLiteral(":/schema"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        scripts << it.next();
    // The iterator promises no order, and the hash depends on it, so the paths are sorted to give
    // the same key on every run.
    std::sort(scripts.begin(), scripts.end());
    for (const QString &path : std::as_const(scripts)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        h.addData(path.toUtf8());
        h.addData(f.readAll());
    }
    return QString::fromLatin1(h.result().toHex().left(12));
}

double seconds(const QElapsedTimer &t)
{
    return static_cast<double>(t.elapsed()) / 1000.0;
}

// Copies only the files directly in `from`. QFile::copy does not overwrite, so `to` must not
// already hold files of the same names.
void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QString &file : source.entryList(QDir::Files))
        if (!QFile::copy(source.filePath(file), QDir(to).filePath(file)))
            qFatal("cannot copy %s", qPrintable(source.filePath(file)));
}

// The kept embedded plant, built when missing (into a side folder, moved in when whole).
QString keptFolder(const demo::Options &o)
{
    const QString folder = QDir::tempPath() + QStringLiteral("/zampo-bench-plant-") + plantKey(o);
    const QString database = folder + QStringLiteral("/db");
    // The marker file says that the build finished, the schema check that the database still fits;
    // if either fails, the folder is removed and built anew.
    if (QFile::exists(folder + QStringLiteral("/pronta")) && db::schema::checkDatabase(database).isEmpty())
        return database;
    QDir(folder).removeRecursively();
    const QString building = folder + QStringLiteral(".construindo");
    QDir(building).removeRecursively();
    std::fprintf(stderr, "building the plant (%lld extra DIAs, %lld past registrations) in %s ...\n",
                 static_cast<long long>(o.diasExtras), static_cast<long long>(o.registrosExtras),
                 qPrintable(folder));
    QElapsedTimer t;
    t.start();
    demo::createDemoPlant(building + QStringLiteral("/db"), o);
    // The marker is written after the plant and before the rename, so a folder moved to the kept
    // name has it from the start.
    QFile ready(building + QStringLiteral("/pronta"));
    if (!ready.open(QIODevice::WriteOnly) || !QDir().rename(building, folder))
        qFatal("cannot keep the plant in %s", qPrintable(folder));
    std::fprintf(stderr, "built in %.1f s\n", seconds(t));
    return database;
}

// The kept server plant, built when missing: the schema tool builds a side
// database, the embedded plant is copied into it and analysed, and the side
// database takes the kept name when whole.
QString keptServerDatabase(const demo::Options &o)
{
    const QString name = QStringLiteral("zampo_bench_") + plantKey(o);
    if (serverDatabaseExists(name)) {
        const QStringList problems = db::schema::checkDatabase(serverAddress().withDatabase(name).toText());
        if (problems.isEmpty())
            return name;
        std::fprintf(stderr, "the kept plant %s is not sound (%s); building it anew\n", qPrintable(name),
                     qPrintable(problems.first()));
        // FORCE ends the sessions still on the database, which would otherwise make the drop fail.
        serverExec({QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(name)});
    }
    const QString folder = keptFolder(o);
    const QString building = name + QStringLiteral("_construindo");
    // A side database left by an interrupted build goes first, or CREATE DATABASE would fail.
    serverExec({QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(building),
                QStringLiteral("CREATE DATABASE %1").arg(building)});
    const QString text = serverAddress().withDatabase(building).toText();
    std::fprintf(stderr, "copying the plant into the server database %s ...\n", qPrintable(name));
    QElapsedTimer t;
    t.start();
    db::schema::createDatabase(text);
    // The timer runs on, so each step subtracts the earlier ones: readings of 2, 32 and 35 s give
    // schema 2, copy 30 and ANALYZE 3.
    const double schema = seconds(t);
    db::postgres::copyFolderToServer(folder, text);
    const double copy = seconds(t) - schema;
    serverExec({QStringLiteral("ANALYZE")}, building);
    const double analyse = seconds(t) - schema - copy;
    // Runs from the administration database, because PostgreSQL refuses to rename a database that
    // the session itself or another one is connected to.
    serverExec({QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, name)});
    std::fprintf(stderr, "schema %.1f s, copy %.1f s, ANALYZE %.1f s\n", schema, copy, analyse);
    return name;
}

} // namespace

// Made by the first delayed BenchPlant and kept until the process ends; null otherwise.
std::unique_ptr<DelayProxy> g_proxy;

DelayProxy *delayProxy()
{
    return g_proxy.get();
}

void setUpProcess()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ZAMPO_COMPUTER_NAME", "ESTACAO-TESTE");
    qunsetenv("ClientName");
}

void listStatements(db::Connection &connection, const std::function<void()> &action)
{
    connection.setObserver([](const QString &statement) {
        std::fprintf(stderr, "statement (after %lld round trips): %s\n", static_cast<long long>(roundTrips()),
                     qPrintable(statement.simplified()));
    });
    action();
    connection.setObserver({});
}

qint64 roundTrips()
{
    return g_proxy ? g_proxy->roundTrips() : -1;
}

void reportRoundTrips(benchmark::State &state, qint64 before)
{
    // A `before` of -1 means there was no proxy when the loop began. Counts of 100 before and 400
    // after over 50 iterations report 6 per iteration.
    if (before >= 0 && state.iterations() > 0)
        state.counters["round_trips"] =
            benchmark::Counter(static_cast<double>(roundTrips() - before), benchmark::Counter::kAvgIterations);
}

bool onServer()
{
    return !qEnvironmentVariableIsEmpty("ZAMPO_BENCH_PG");
}

QString backendName()
{
    return onServer() ? QStringLiteral("postgres") : QStringLiteral("sqlite");
}

demo::Options plantOptions()
{
    demo::Options o;
    // A fixed date, not today's, keeps the key the same from day to day, so the kept plant is
    // found again.
    o.dataAbate = QDate(2026, 12, 15);
    o.estacao = QStringLiteral("ESTACAO-TESTE");
    return o;
}

BenchPlant::BenchPlant(const demo::Options &options)
{
    if (!m_dir.isValid())
        qFatal("no temporary folder: %s", qPrintable(m_dir.errorString()));
    if (!onServer()) {
        m_database = m_dir.path() + QStringLiteral("/db");
        copyFolder(keptFolder(options), m_database);
        std::fprintf(stderr, "sqlite: working on a copy in %s\n", qPrintable(m_database));
        return;
    }
    const QString kept = keptServerDatabase(options);
    // The process number keeps simultaneous runs apart; a database left by a dead process with the
    // same number is dropped first.
    m_serverDatabase = QStringLiteral("zampo_bench_w%1").arg(QCoreApplication::applicationPid());
    serverExec({QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverDatabase)});
    // A session left on the template (autovacuum just after the copy) makes the
    // server refuse it for a moment.
    for (int attempt = 1;; ++attempt) {
        QString error;
        {
            const QString name = QStringLiteral("zampo-bench-template");
            QSqlDatabase conn = db::postgres::openServer(name, serverAddress());
            QSqlQuery q(conn);
            // FILE_COPY copies the template's files instead of writing every page to the
            // write-ahead log, which suits a large plant.
            if (!q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY")
                            .arg(m_serverDatabase, kept)))
                error = q.lastError().text();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("zampo-bench-template"));
        if (error.isEmpty())
            break;
        // Ten attempts with nine pauses of two seconds, so about 18 s of waiting before the
        // process gives up.
        if (attempt == 10)
            qFatal("cannot copy %s: %s", qPrintable(kept), qPrintable(error));
        QThread::sleep(2);
    }
    db::postgres::ServerAddress address = serverAddress().withDatabase(m_serverDatabase);
    bool delayed = false;
    // `delayed` is true for any value that parses as an int, so 0 still goes through the proxy and
    // has its round trips counted; unset or non-numeric text connects directly.
    const int delay = qEnvironmentVariableIntValue("ZAMPO_BENCH_DELAY_US", &delayed);
    if (delayed) {
        // A later plant in the same process reuses the first proxy, with its target and delay.
        if (!g_proxy)
            g_proxy = std::make_unique<DelayProxy>(address.host.isEmpty() ? QStringLiteral("/tmp") : address.host,
                                                   address.port > 0 ? address.port : 5432,
                                                   std::chrono::microseconds(delay));
        // Only the address handed to the benchmarks changes; serverExec() keeps its direct route,
        // so dropping and creating databases is not counted.
        address.host = QStringLiteral("127.0.0.1");
        address.port = g_proxy->port();
        std::fprintf(stderr, "postgres: through a proxy on 127.0.0.1:%d adding %d us per packet\n", g_proxy->port(),
                     delay);
    }
    m_database = address.toText();
    std::fprintf(stderr, "postgres: working on %s, a copy of %s\n", qPrintable(m_serverDatabase),
                 qPrintable(kept));
}

BenchPlant::~BenchPlant()
{
    // Empty for the embedded database, whose copy goes with m_dir.
    if (!m_serverDatabase.isEmpty())
        serverExec({QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverDatabase)});
}

void setDiskSyncs(db::Connection &connection, bool asOpened)
{
    // What the connection was opened with, read once per connection.
    static QHash<QString, QString> opened;
    QSqlDatabase database = connection.database();
    const bool server = db::serverNameKind(connection.databaseText()) == db::ServerNameKind::Server;
    auto run = [&](const QString &sql) {
        QSqlQuery q(database);
        if (!q.exec(sql))
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        // The first row's first column, or a null string for a statement without rows, such as
        // SET.
        return q.next() ? q.value(0).toString() : QString();
    };
    const QString key = connection.qtConnectionName();
    // Read before the first change made here and not again: after a call with `asOpened` false the
    // session itself would answer with the changed mode.
    if (!opened.contains(key))
        opened.insert(key, run(server ? QStringLiteral("SHOW synchronous_commit")
                                      : QStringLiteral("PRAGMA \"ZAMPO_PEC\".synchronous")));
    const QString mode = asOpened ? opened.value(key) : QStringLiteral("off");
    // The mode is the server's own word or the embedded database's number,
    // read above; the schema names are the code's own.
    if (server) {
        run(QStringLiteral("SET synchronous_commit = %1").arg(mode));
        return;
    }
    // SQLite keeps this setting per attached database, so it is set on each schema in turn.
    QStringList schemas = db::sqlite::schemaNames();
    schemas << QStringLiteral("main");
    for (const QString &schema : std::as_const(schemas))
        run(QStringLiteral("PRAGMA \"%1\".synchronous = %2").arg(schema, mode));
}

} // namespace bench
