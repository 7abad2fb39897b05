// The session module: the set-up every new connection runs (role, language
// settings, company), the databases it refuses, and the daily notification log.

#include "TestDatabase.h"
#include "base/Error.h"
#include "db/CommonRoutines.h"
#include "db/GlobalLibrary.h"
#include "db/Query.h"
#include "db/Schema.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Opens connections to real test databases and checks the statements sent while opening, the
// company the session ends up with, and the state left behind when a database is refused. Settings
// and the statement observer are given to the connection before open(), since opening is what uses
// them. Expectations split on TestDatabase::onServer(), because the embedded database and the
// server differ in statement text and in how they can be broken. The log tests need no database:
// they call the static SaveLog with a fixed folder and moment, then look at the files.
class TstSession : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void setUpRunsInOrder();
    void passwordNeverReachesObserver();
    void company_data();
    void company();
    void badDatabaseLeavesConnectionClosed_data();
    void badDatabaseLeavesConnectionClosed();
    void emptyCatalogueIsSaid();
    void saveLog_data();
    void saveLog();
    void saveLogAppendsToTheDaysFile();
    void saveLogWithoutFolderReturnsSilently();
    void saveLogUnwritableFileRaises();
};

void TstSession::cleanup()
{
    // company() changes the default locale of the whole process; putting C back after every row
    // keeps a comma locale from reaching the next test.
    QLocale::setDefault(QLocale::c());
}

void TstSession::setUpRunsInOrder()
{
    testsupport::TestDatabase database;
    db::TGlobal_Library global;
    QStringList statements;
    // Installed before open(), otherwise the set-up statements would pass unseen.
    global.DBXConnection.setObserver([&](const QString &s) { statements << s; });
    global.DBXConnection.setDatabase(database.folder());
    global.DBXConnection.setParam("DEFAULT COMPANY", "1");
    global.DBXConnection.open();

    // On the server the role is a real SET ROLE and the units are functions of their schema.
    const QStringList expected = testsupport::TestDatabase::onServer()
                                     ? QStringList{"SET ROLE zampo_user", "SELECT zampo.set_nls_parameters()",
                                                   "SELECT zampo.pkg_zampo_set_empresa(?)"}
                                     : QStringList{"SET ROLE ZAMPO_USER", "SELECT ZAMPO_SET_NLS_PARAMETERS()",
                                                   "SELECT ZAMPO_PKG_ZAMPO_SET_EMPRESA(?)"};
    // Only the last three statements are compared, so opening may send others before them. Their
    // order is fixed: role, language settings, company. The company travels as a bound parameter,
    // so the observer sees a question mark and not the value.
    QCOMPARE(statements.mid(statements.size() - 3), expected);
    if (!testsupport::TestDatabase::onServer())
        QVERIFY(global.DBXConnection.sessionState().nlsSet);
    // Reads the company back through the routine other code uses, which shows that the "1" given
    // as text really took effect.
    QCOMPARE(db::EmpresaAtual(global.DBXConnection).toInt(), 1);
}

void TstSession::passwordNeverReachesObserver()
{
    testsupport::TestDatabase database;
    db::TGlobal_Library global;
    QStringList statements;
    global.DBXConnection.setObserver([&](const QString &s) { statements << s; });
    global.DBXConnection.setDatabase(database.folder());
    global.DBXConnection.setPassword("s3nha-secreta");
    global.DBXConnection.setParam("DEFAULT COMPANY", "1");
    global.DBXConnection.open();
    // Sends a statement after the set-up too, so the check covers ordinary use as well as opening.
    db::DataHoraServidor(global.DBXConnection);
    // With an empty list the loop below would pass without having checked anything.
    QVERIFY(!statements.isEmpty());
    for (const QString &s : std::as_const(statements))
        QVERIFY2(!s.contains("s3nha"), qPrintable(s));
}

void TstSession::company_data()
{
    // Tells a parameter that was never set from one set to some text; "text" is ignored when this
    // is false.
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("expected");
    QTest::newRow("number") << true << "7"
                            << "C" << 7.0;
    QTest::newRow("absent") << false << ""
                            << "C" << 0.0;
    // Text that is not a number gives company 0 and does not stop the connection from opening.
    QTest::newRow("not a number") << true << "abc"
                                  << "C" << 0.0;
    // In pt_BR the comma is the decimal mark, so 1.5 is no number there and gives 0, neither 1.5
    // nor 15.
    QTest::newRow("decimal point under a comma locale") << true << "1.5"
                                                        << "pt_BR" << 0.0;
    // Even a well-placed thousands point is refused: the result is 0, neither 1000 nor 1.
    QTest::newRow("thousands point under a comma locale") << true << "1.000"
                                                          << "pt_BR" << 0.0;
    QTest::newRow("blank after the number is kept by the host, still a number") << true << "3 "
                                                                                << "C" << 3.0;
}

void TstSession::company()
{
    QFETCH(bool, present);
    QFETCH(QString, text);
    QFETCH(QString, locale);
    QFETCH(double, expected);
    // Has to come before open(), which turns the text into a number under the locale of this row.
    QLocale::setDefault(QLocale(locale));
    testsupport::TestDatabase database;
    db::TGlobal_Library global;
    global.DBXConnection.setDatabase(database.folder());
    if (present)
        global.DBXConnection.setParam("DEFAULT COMPANY", text);
    global.DBXConnection.open();
    if (!testsupport::TestDatabase::onServer()) // the server keeps the company itself
        QCOMPARE(global.DBXConnection.sessionState().empresa, expected);
    // Asked through the routine on both kinds of database, while the session state above is
    // compared on the embedded one alone.
    QCOMPARE(db::EmpresaAtual(global.DBXConnection).toDouble(), expected);
}

void TstSession::badDatabaseLeavesConnectionClosed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("empty name") << "empty";
    // A server cannot lack a file and a folder cannot refuse a login, so each kind of database has
    // its own rows; only the empty name is common to both.
    if (testsupport::TestDatabase::onServer()) {
        QTest::newRow("database without the suite's schema") << "foreign";
        QTest::newRow("no server at that address") << "noserver";
        QTest::newRow("malformed server text") << "malformed";
        QTest::newRow("login not a member of the session role") << "notmember";
        return;
    }
    QTest::newRow("folder does not exist") << "missing";
    QTest::newRow("folder is not a database") << "junk";
    QTest::newRow("main file is not SQLite") << "garbage";
    QTest::newRow("a schema file is missing") << "partial";
}

void TstSession::badDatabaseLeavesConnectionClosed()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    // Only a path so far, nothing is created. The "missing" row has no branch below and uses it as
    // it is.
    QString folder = dir.path() + "/db";
    if (kind == "empty") {
        folder.clear();
    } else if (kind == "junk") {
        QDir().mkpath(folder);
        QFile f(folder + "/leia-me.txt");
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (kind == "garbage") {
        // The temporary database lives until the end of this statement, long enough for its folder
        // to be copied.
        testsupport::copyFolder(testsupport::TestDatabase().folder(), folder);
        QFile f(folder + "/zampo.sqlite");
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Overwrites the main file with 4096 letters, which carry no SQLite header. The file is
        // closed at the end of this branch, so the bytes are on disk before open() reads them.
        f.write(QByteArray(4096, 'x'));
    } else if (kind == "partial") {
        testsupport::copyFolder(testsupport::TestDatabase().folder(), folder);
        // The main file stays intact; one missing schema file must be enough for a refusal.
        QVERIFY(QFile::remove(folder + "/ZAMPO_PEC.sqlite"));
    }
    // Declared outside the branches so that the server's test database still exists when open() is
    // called further down.
    std::unique_ptr<testsupport::TestDatabase> server;
    QString login;
    if (kind == "foreign") {
        server = std::make_unique<testsupport::TestDatabase>();
        // The database itself still accepts connections, so the refusal has to come from the
        // missing schema.
        server->execOnServer("DROP SCHEMA zampo CASCADE");
        folder = server->folder();
    } else if (kind == "noserver") {
        // PostgreSQL clients take a host that begins with a slash as a socket folder, and no
        // server listens in this temporary one.
        folder = "host=" + dir.path() + " port=5432 dbname=zampo";
    } else if (kind == "malformed") {
        // The quote before the database name is never closed, so the text cannot be parsed into
        // settings.
        folder = "host=/tmp dbname='zampo";
    } else if (kind == "notmember") {
        server = std::make_unique<testsupport::TestDatabase>();
        // Roles belong to the whole server and outlive a single database, and CREATE ROLE has no
        // IF NOT EXISTS form, so the block looks first and a second run does not fail.
        server->execOnServer(
            "DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'zampo_teste_login') "
            "THEN CREATE ROLE zampo_teste_login LOGIN; END IF; END $$");
        folder = server->folder();
        login = "zampo_teste_login";
    }
    db::TGlobal_Library global;
    global.DBXConnection.setDatabase(folder);
    // Stays empty for every kind except "notmember".
    global.DBXConnection.setUserName(login);
    // Checked against db::Error, while the other kinds must raise db::DatabaseError.
    if (kind == "malformed") {
        QVERIFY_THROWS_EXCEPTION(db::Error, global.DBXConnection.open());
    } else if (kind == "notmember") {
        // Refused by the role step itself, with the server's own words.
        try {
            global.DBXConnection.open();
            QFAIL("a login outside the session role was let in");
        } catch (const db::DatabaseError &e) {
            // The message is compared because a failed login would also raise a DatabaseError
            // without ever reaching the role step.
            QVERIFY2(e.message().contains("permission denied to set role"), qPrintable(e.message()));
        }
    } else {
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, global.DBXConnection.open());
    }
    // A refusal part-way through opening must not leave the connection half open.
    QVERIFY(!global.DBXConnection.isOpen());
    // Nothing was created in its place.
    if (kind == "missing")
        QVERIFY(!QFileInfo::exists(folder));
    // SQLite by default creates a file that is not there, which would turn a lost schema into an
    // empty one without a word.
    if (kind == "partial")
        QVERIFY(!QFileInfo::exists(folder + "/ZAMPO_PEC.sqlite"));
}

// A database whose catalogue has no row is refused with a message that says
// so, not one that ends in ": " and nothing after.
void TstSession::emptyCatalogueIsSaid()
{
    testsupport::TestDatabase database;
    if (testsupport::TestDatabase::onServer()) {
        database.execOnServer("DELETE FROM zampo.zampo_catalogo");
    } else {
        {
            // Works on the file through a Qt connection of its own. The inner block makes the
            // connection and its query end before removeDatabase(), which expects the name to be
            // out of use.
            QSqlDatabase direct = QSqlDatabase::addDatabase("QSQLITE", "catalogo");
            direct.setDatabaseName(database.folder() + "/zampo.sqlite");
            QVERIFY(direct.open());
            QSqlQuery q(direct);
            QVERIFY(q.exec("DELETE FROM ZAMPO_CATALOGO"));
        }
        QSqlDatabase::removeDatabase("catalogo");
    }
    db::Connection c;
    c.setDatabase(database.folder());
    try {
        c.open();
        QFAIL("a database without its catalogue row was opened");
    } catch (const db::DatabaseError &e) {
        // Guards against a message built from an empty error text, which would stop at the colon.
        QVERIFY2(!e.message().trimmed().endsWith(QLatin1Char(':')), qPrintable(e.message()));
        QVERIFY2(e.message().contains("catálogo") && e.message().contains("vazio"), qPrintable(e.message()));
    }
    QVERIFY(!c.isOpen());
}

void TstSession::saveLog_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("written");
    QTest::newRow("start of a block") << "== INICIO da carga =="
                                      << "== INICIO da carga ==\r\n";
    // The end of a block gets an extra empty line after it, which separates it from the next block
    // in the file.
    QTest::newRow("end of a block") << "== FIM da carga =="
                                    << "== FIM da carga ==\r\n\r\n";
    // With both words present the line counts as a start: no time in front and no empty line
    // after.
    QTest::newRow("start wins over end") << "INICIO e FIM"
                                         << "INICIO e FIM\r\n";
    // The words are matched in capitals only, so this is an ordinary notice and gets the date and
    // time.
    QTest::newRow("lower case is timestamped") << "inicio"
                                               << "07/03/2024 14:05:09 - inicio\r\n";
    QTest::newRow("plain notice") << "lote 12 encerrado"
                                  << "07/03/2024 14:05:09 - lote 12 encerrado\r\n";
}

void TstSession::saveLog()
{
    QFETCH(QString, message);
    QFETCH(QString, written);
    QTemporaryDir dir;
    // Neither "host" nor "LogPDV" exists yet, so SaveLog has to create both levels. The path ends
    // in a slash because the file name is joined straight to it.
    const QString folder = dir.path() + "/host/LogPDV/";
    // An empty last argument gives the file name prefix "Notificacoes_", followed by year, month
    // and day in two digits each: 240307.
    db::TGlobal_Library::SaveLog(folder, QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)), message, QString());
    QFile file(folder + "Notificacoes_240307.txt");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLocal8Bit(file.readAll()), written);
}

void TstSession::saveLogAppendsToTheDaysFile()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/LogPDV/";
    const QDateTime day(QDate(2024, 3, 7), QTime(8, 0, 0));
    // A given name is used as the prefix as it stands, with no underscore added:
    // Balanca240307.txt.
    db::TGlobal_Library::SaveLog(folder, day, "INICIO", "Balanca");
    db::TGlobal_Library::SaveLog(folder, day.addSecs(60), "pesagem", "Balanca");
    // The moment passed in chooses the file, so this line starts Balanca240308.txt and must not
    // appear in the first one.
    db::TGlobal_Library::SaveLog(folder, day.addDays(1), "outro dia", "Balanca");
    QFile file(folder + "Balanca240307.txt");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLocal8Bit(file.readAll()), QString("INICIO\r\n07/03/2024 08:01:00 - pesagem\r\n"));
    QVERIFY(QFileInfo::exists(folder + "Balanca240308.txt"));
}

// A folder that cannot be created is passed over without an exception, unlike a file that cannot
// be opened, which the next test expects to raise.
void TstSession::saveLogWithoutFolderReturnsSilently()
{
    QTemporaryDir dir;
    QFile blocker(dir.path() + "/arquivo");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A file stands where the folder should be created.
    db::TGlobal_Library::SaveLog(dir.path() + "/arquivo/LogPDV/", QDateTime::currentDateTime(), "x",
                                 QString());
    QVERIFY(!QFileInfo::exists(dir.path() + "/arquivo/LogPDV"));
}

void TstSession::saveLogUnwritableFileRaises()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/LogPDV/";
    // The log folder exists this time, so the failure can only come from opening the file.
    QDir().mkpath(folder + "Notificacoes_240307.txt"); // a folder in the file's place
    QVERIFY_THROWS_EXCEPTION(db::Error, db::TGlobal_Library::SaveLog(
                                            folder, QDateTime(QDate(2024, 3, 7), QTime()), "x", QString()));
}

QTEST_GUILESS_MAIN(TstSession)
#include "tst_session.moc"
