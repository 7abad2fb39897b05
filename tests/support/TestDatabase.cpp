#include "TestDatabase.h"

#include "db/GlobalLibrary.h"
#include "db/Schema.h"
#include "db/demo/DemoPlant.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTest>

namespace testsupport {

namespace {

QTemporaryDir &templateRoot()
{
    static QTemporaryDir dir;
    return dir;
}

QString templateFor(const QString &name, const std::function<void(const QString &)> &build)
{
    static QHash<QString, QString> built;
    auto it = built.constFind(name);
    if (it != built.constEnd())
        return *it;
    const QString folder = templateRoot().path() + QLatin1Char('/') + name;
    build(folder);
    built.insert(name, folder);
    return folder;
}

} // namespace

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
          templateFor(QStringLiteral("empty"), [](const QString &f) { db::schema::createDatabase(f); }))
{
}

TestDatabase::TestDatabase(const QString &templateFolder)
{
    copyFolder(templateFolder, folder());
}

std::unique_ptr<TestDatabase> TestDatabase::withDemoPlant(const QDate &dataAbate)
{
    const QString name = QStringLiteral("demo-") + dataAbate.toString(QStringLiteral("yyyyMMdd"));
    const QString folder = templateFor(name, [&](const QString &f) {
        demo::Options options;
        options.dataAbate = dataAbate;
        options.estacao = QStringLiteral("ESTACAO-TESTE");
        demo::createDemoPlant(f, options);
    });
    return std::unique_ptr<TestDatabase>(new TestDatabase(folder));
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
