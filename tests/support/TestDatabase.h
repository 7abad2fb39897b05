#pragma once
// A real embedded database for a test: the schema is created once per test
// program in a template folder and copied into a fresh temporary folder for
// each test, so every test starts from the same state.

#include "db/Connection.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace testsupport {

class TestDatabase
{
public:
    TestDatabase();
    // With the demo plant for the given slaughter date.
    static std::unique_ptr<TestDatabase> withDemoPlant(const QDate &dataAbate);

    QString folder() const { return m_dir.path() + QStringLiteral("/db"); }
    // A connection opened on the copy, set up like the main connection (company 1)
    // unless `company` says otherwise.
    std::unique_ptr<db::Connection> connect(const QString &company = QStringLiteral("1")) const;

private:
    explicit TestDatabase(const QString &templateFolder);
    QTemporaryDir m_dir;
};

// Copies a folder's files (not recursive).
void copyFolder(const QString &from, const QString &to);

} // namespace testsupport
