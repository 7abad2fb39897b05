#pragma once
// A real database for a test: the schema is created once per test program in a
// template and copied for each test, so every test starts from the same state.
// The embedded database by default (a template folder copied into a fresh
// temporary folder); the PostgreSQL server when the environment asks for it
// (ZAMPO_TEST_BACKEND=postgres, ZAMPO_TEST_PG=<connection text of a server
// whose login may create databases>): a template database, and a fresh
// database made from it (CREATE DATABASE ... TEMPLATE) for each test.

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
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;
    // With the demo plant for the given slaughter date.
    static std::unique_ptr<TestDatabase> withDemoPlant(const QDate &dataAbate);

    // Whether this test program runs on the PostgreSQL server.
    static bool onServer();

    // The "SERVER NAME" of the copy: its folder, or the server text naming its database.
    QString folder() const;
    // A connection opened on the copy, set up like the main connection (company 1)
    // unless `company` says otherwise.
    std::unique_ptr<db::Connection> connect(const QString &company = QStringLiteral("1")) const;
    // On the server: runs a statement on the copy as the server login, outside
    // any session of the library (a failure fails the test program).
    void execOnServer(const QString &sql) const;
    // On the server: runs a statement on the server's administration database
    // (CREATE DATABASE, DROP DATABASE), and the text naming another database of it.
    static void execOnServerAdmin(const QString &sql);
    static QString serverText(const QString &database);
    // A name for a database of this test program, dropped at its end or by
    // dropServerDatabase.
    static QString newServerDatabaseName();
    static void dropServerDatabase(const QString &name);

private:
    explicit TestDatabase(const QString &templateName);
    QTemporaryDir m_dir;
    QString m_serverDatabase; // on the server: the copy's database name
};

// Copies a folder's files (not recursive).
void copyFolder(const QString &from, const QString &to);

} // namespace testsupport
