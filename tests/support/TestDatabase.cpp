#include "TestDatabase.h"

#include "db/GlobalLibrary.h"
#include "db/Schema.h"
#include "db/demo/DemoPlant.h"
#include "db/postgres/PostgresCopy.h"
#include "db/postgres/PostgresSchema.h"
#include "db/postgres/PostgresServer.h"
#include "db/sqlite/SqliteFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>

namespace testsupport {

namespace {

QTemporaryDir &templateRoot()
{
    static QTemporaryDir dir;
    return dir;
}

db::postgres::ServerAddress serverAddress()
{
    static const db::postgres::ServerAddress address =
        db::postgres::parseServerText(QString::fromLocal8Bit(qgetenv("ZAMPO_TEST_PG")));
    return address;
}

// Runs a statement on the server's administration database (the one
// ZAMPO_TEST_PG names) over a connection of its own.
void serverExec(const QString &sql, const QString &database = {})
{
    static int counter = 0;
    const QString name = QStringLiteral("zampo-test-admin#") + QString::number(++counter);
    QString error;
    {
        db::postgres::ServerAddress address = serverAddress();
        if (!database.isEmpty())
            address = address.withDatabase(database);
        QSqlDatabase conn = db::postgres::openServer(name, address);
        QSqlQuery q(conn);
        if (!q.exec(sql))
            error = q.lastError().text();
    }
    QSqlDatabase::removeDatabase(name);
    if (!error.isEmpty())
        qFatal("%s: %s", qPrintable(sql), qPrintable(error));
}

QString databasePrefix()
{
    return QStringLiteral("zt_%1_").arg(QCoreApplication::applicationPid());
}

// The tests' copies of the templates on the server, made and dropped by a
// worker thread over a connection of its own: the copy for the next test is
// made while the current test runs, and a copy a test is done with is dropped
// while the next one runs. Each CREATE DATABASE and DROP DATABASE waits for a
// checkpoint, which is most of a short test's time on the server.
class ServerCopies
{
public:
    static ServerCopies &instance()
    {
        static auto *copies = new ServerCopies; // never destroyed: finish() stops the worker
        return *copies;
    }

    // A fresh copy of the template, and the next one started.
    QString take(const QString &templateName)
    {
        auto spare = m_spares.find(templateName);
        if (spare == m_spares.end())
            spare = m_spares.emplace(templateName, startCopy(templateName)).first;
        const QString database = spare->second.first;
        wait(spare->second.second, database);
        spare->second = startCopy(templateName);
        return database;
    }

    void release(const QString &database)
    {
        post(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
    }

    // Waits for the pending work, drops the copies nobody took, and stops the worker.
    void finish()
    {
        for (auto &spare : m_spares) {
            wait(spare.second.second, spare.second.first);
            release(spare.second.first);
        }
        m_spares.clear();
        if (!m_worker.joinable())
            return;
        std::future<QString> done = post({});
        wait(done, QStringLiteral("the copies' worker"));
        m_worker.join();
    }

private:
    using Copy = std::pair<QString, std::future<QString>>;

    Copy startCopy(const QString &templateName)
    {
        static int copies = 0;
        const QString database = databasePrefix() + QStringLiteral("c") + QString::number(++copies);
        return {database, post(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY")
                                   .arg(database, templateName))};
    }

    static void wait(std::future<QString> &done, const QString &what)
    {
        const QString error = done.get();
        if (!error.isEmpty())
            qFatal("%s: %s", qPrintable(what), qPrintable(error));
    }

    // Queues a statement for the worker; an empty one stops it. The future
    // holds the statement's error, empty when it ran.
    std::future<QString> post(const QString &sql)
    {
        std::promise<QString> promise;
        std::future<QString> done = promise.get_future();
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_worker.joinable())
                m_worker = std::thread([this] { run(); });
            m_jobs.emplace_back(sql, std::move(promise));
        }
        m_wake.notify_one();
        return done;
    }

    void run()
    {
        const QString name = QStringLiteral("zampo-test-copies");
        {
            QSqlDatabase conn = db::postgres::openServer(name, serverAddress());
            for (;;) {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return !m_jobs.empty(); });
                auto [sql, promise] = std::move(m_jobs.front());
                m_jobs.pop_front();
                lock.unlock();
                if (sql.isEmpty()) {
                    promise.set_value({});
                    break;
                }
                QSqlQuery q(conn);
                promise.set_value(q.exec(sql) ? QString()
                                              : sql + QStringLiteral(": ") + q.lastError().text());
            }
        }
        QSqlDatabase::removeDatabase(name);
    }

    std::map<QString, Copy> m_spares; // per template: the next copy, being made
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::pair<QString, std::promise<QString>>> m_jobs;
    std::thread m_worker;
};

// The template databases of this program, dropped when it ends.
QStringList &serverTemplates()
{
    static QStringList names;
    return names;
}

void dropServerTemplates()
{
    ServerCopies::instance().finish();
    for (const QString &name : std::as_const(serverTemplates()))
        serverExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    serverTemplates().clear();
}

// A template on the server: a database holding the schema, the suite's role
// allowed to create objects in it (tests make their own tables), and whatever
// `fill` adds from an embedded database folder.
QString serverTemplate(const QString &name, const std::function<void(const QString &)> &fill)
{
    const QString database = databasePrefix() + name;
    serverExec(QStringLiteral("CREATE DATABASE %1").arg(database));
    if (serverTemplates().isEmpty())
        qAddPostRoutine(dropServerTemplates);
    serverTemplates() << database;
    const QString text = serverAddress().withDatabase(database).toText();
    db::schema::createDatabase(text);
    if (fill) {
        const QString folder = templateRoot().path() + QStringLiteral("/server-") + name;
        fill(folder);
        db::postgres::copyFolderToServer(folder, text);
    }
    QStringList grants;
    for (const QString &schema : db::sqlite::schemaNames())
        grants << QStringLiteral("GRANT CREATE ON SCHEMA %1 TO %2")
                      .arg(schema.toLower(), db::postgres::sessionRole());
    serverExec(grants.join(QStringLiteral("; ")), database);
    return database;
}

QString templateFor(const QString &name, const std::function<void(const QString &)> &build,
                    const std::function<void(const QString &)> &fill)
{
    static QHash<QString, QString> built;
    auto it = built.constFind(name);
    if (it != built.constEnd())
        return *it;
    QString result;
    if (TestDatabase::onServer()) {
        result = serverTemplate(name, fill);
    } else {
        result = templateRoot().path() + QLatin1Char('/') + name;
        build(result);
    }
    built.insert(name, result);
    return result;
}

} // namespace

bool TestDatabase::onServer()
{
    return qgetenv("ZAMPO_TEST_BACKEND") == "postgres";
}

void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QString &file : source.entryList(QDir::Files)) {
        if (!QFile::copy(source.filePath(file), QDir(to).filePath(file)))
            qFatal("cannot copy %s", qPrintable(source.filePath(file)));
    }
}

TestDatabase::TestDatabase()
    : TestDatabase(
          templateFor(QStringLiteral("empty"), [](const QString &f) { db::schema::createDatabase(f); }, {}))
{
}

TestDatabase::TestDatabase(const QString &templateName)
{
    if (onServer()) {
        m_serverDatabase = ServerCopies::instance().take(templateName);
    } else {
        copyFolder(templateName, folder());
    }
}

TestDatabase::~TestDatabase()
{
    if (!m_serverDatabase.isEmpty())
        ServerCopies::instance().release(m_serverDatabase);
}

QString TestDatabase::folder() const
{
    if (!m_serverDatabase.isEmpty())
        return serverAddress().withDatabase(m_serverDatabase).toText();
    return m_dir.path() + QStringLiteral("/db");
}

void TestDatabase::execOnServer(const QString &sql) const
{
    if (m_serverDatabase.isEmpty())
        qFatal("execOnServer: the test does not run on the server");
    serverExec(sql, m_serverDatabase);
}

void TestDatabase::execOnServerAdmin(const QString &sql)
{
    serverExec(sql);
}

QString TestDatabase::serverText(const QString &database)
{
    return serverAddress().withDatabase(database).toText();
}

QString TestDatabase::newServerDatabaseName()
{
    static int count = 0;
    const QString name = databasePrefix() + QStringLiteral("x") + QString::number(++count);
    if (serverTemplates().isEmpty())
        qAddPostRoutine(dropServerTemplates);
    serverTemplates() << name;
    return name;
}

void TestDatabase::dropServerDatabase(const QString &name)
{
    serverExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    serverTemplates().removeAll(name);
}

std::unique_ptr<TestDatabase> TestDatabase::withDemoPlant(const QDate &dataAbate)
{
    const QString name = QStringLiteral("demo_") + dataAbate.toString(QStringLiteral("yyyyMMdd"));
    const auto build = [&](const QString &f) {
        demo::Options options;
        options.dataAbate = dataAbate;
        options.estacao = QStringLiteral("ESTACAO-TESTE");
        demo::createDemoPlant(f, options);
    };
    return std::unique_ptr<TestDatabase>(new TestDatabase(templateFor(name, build, build)));
}

std::unique_ptr<db::Connection> TestDatabase::connect(const QString &company) const
{
    auto c = std::make_unique<db::Connection>(QStringLiteral("test"));
    c->setDatabase(folder());
    c->setParam(QStringLiteral("DEFAULT COMPANY"), company);
    c->afterConnect = [](db::Connection &conn) {
        db::setEmpresa(conn, db::companyFromText(conn.param(QStringLiteral("DEFAULT COMPANY"))));
    };
    c->open();
    return c;
}

} // namespace testsupport
