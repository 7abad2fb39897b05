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

// The template databases of this program, dropped when it ends.
QStringList &serverTemplates()
{
    static QStringList names;
    return names;
}

void dropServerTemplates()
{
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
        static int copies = 0;
        m_serverDatabase = databasePrefix() + QStringLiteral("c") + QString::number(++copies);
        serverExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY")
                       .arg(m_serverDatabase, templateName));
    } else {
        copyFolder(templateName, folder());
    }
}

TestDatabase::~TestDatabase()
{
    if (!m_serverDatabase.isEmpty())
        serverExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverDatabase));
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
