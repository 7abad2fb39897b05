// Upgrading a plant's database: every layout that builds of version 1 wrote
// goes to this version with every row kept, the check is clean afterwards and
// the screen registers animals on it; a second run does nothing; and a database
// of another version, or with a missing, empty, foreign or damaged file, is
// refused with a clear message both by a session and by the upgrade, its files
// left byte for byte as they were.

#include "TestDatabase.h"
#include "TestSupport.h"
#include "UpgradeFixture.h"
#include "base/Error.h"
#include "db/GlobalLibrary.h"
#include "db/Schema.h"
#include "db/SchemaUpgrade.h"
#include "db/sqlite/SqliteFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using testsupport::HostRun;
using testsupport::RawDatabase;
using testsupport::TestDatabase;
using testsupport::upgradeArguments;
using testsupport::VersionOnePlant;

namespace {

// Puts a database into a known state, old, damaged or foreign, then opens it through a session
// inside the test or upgrades it by running the host as a separate process. Checks rest on the
// exit code, on pieces of the messages and on a snapshot from stateOf() taken before and after.
// The same tests serve the embedded database and the server: TestDatabase::onServer() picks the
// branch, since one is a folder of files and the other is seen only through its version and rows.
// besides() lists the folder that holds the database folder, hidden entries included, which is
// where the upgrade leaves its copy.
QStringList besides(const QString &folder)
{
    return QDir(QFileInfo(folder).absolutePath())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Replaces the whole content; empty bytes leave a file of length zero. The data reaches the disk
// when f closes on return. A failed open marks the test as failed but returns from this helper
// only, not from its caller.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(bytes);
}

// A PNG signature followed by filler, 8 + 8192 = 8200 bytes: long enough that the file is refused
// for its content and not for being short.
QByteArray foreignBytes()
{
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(8192, '\x5a');
}

// What a plant's database looks like, for "nothing changed": the bytes of its
// files, or on the server its version and rows.
struct State
{
    // Keyed by file, so a file added or removed makes two states differ just as a changed byte
    // does. Stays empty on the server.
    QMap<QString, QByteArray> files;
    // Read on the server only; on the embedded database version and rows keep their defaults and
    // so compare equal.
    int version = 0;
    QStringList rows;
    bool operator==(const State &) const = default;
};

State stateOf(const QString &database)
{
    State state;
    if (!TestDatabase::onServer()) {
        // The parent folder is read, not just the database's own, so a copy or leftover placed
        // beside it also counts as a change.
        state.files = testsupport::filesWithBytes(QFileInfo(database).absolutePath());
        return state;
    }
    RawDatabase raw(database);
    state.version = raw.version();
    state.rows = raw.rows();
    return state;
}

} // namespace

// Has no init(): each test builds its database as a local object, which goes away with the test or
// data row.
class TstUpgrade : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyVersionHasAStep();
    void upgradesVersionOne_data();
    void upgradesVersionOne();
    void refused_data();
    void refused();
    void serverCopyFirst();
    void unreadableFolderIsNamed();
};

void TstUpgrade::everyVersionHasAStep()
{
    // A literal on purpose: raising the schema version fails here until this test is looked at
    // again.
    QCOMPARE(db::schema::currentVersion(), 3);
    for (const auto backend : {db::schema::Backend::Sqlite, db::schema::Backend::Postgres}) {
        const auto steps = db::schema::upgradeSteps(1, backend);
        // From version 1 to 3 there are two steps, and step i must lead to version i + 2: index 0
        // to version 2, index 1 to version 3. A gap or a wrong order fails here.
        QCOMPARE(int(steps.size()), db::schema::currentVersion() - 1);
        for (int i = 0; i < int(steps.size()); ++i) {
            QCOMPARE(steps[i].version, i + 2);
            QVERIFY(!steps[i].description.isEmpty());
            // At least one of the two parts must hold something, so a step cannot be a bare
            // description.
            QVERIFY(!steps[i].shared.isEmpty() || !steps[i].own.isEmpty());
        }
    }
    // A database already at the current version has no steps left, which is what makes a second
    // run harmless.
    QVERIFY(db::schema::upgradeSteps(db::schema::currentVersion(), db::schema::Backend::Sqlite).empty());
}

void TstUpgrade::upgradesVersionOne_data()
{
    QTest::addColumn<QString>("variant");
    QTest::newRow("first builds (A)") << "A";
    QTest::newRow("with the sequence indexes (B)") << "B";
    QTest::newRow("last version-1 builds (C)") << "C";
}

void TstUpgrade::upgradesVersionOne()
{
    QFETCH(QString, variant);
    // The letter of the data row picks which of the version-1 layouts the plant is built with.
    const VersionOnePlant plant(variant.at(0).toLatin1());
    QStringList before;
    {
        // Kept in its own scope so that this access ends before the host process works on the same
        // database.
        RawDatabase raw(plant.database());
        QCOMPARE(raw.version(), 1);
        before = raw.rows();
    }
    // Guards the comparisons below: with an almost empty plant, "every row kept" would prove
    // little.
    QVERIFY(before.size() > 100);
    // Not this version's layout: at least the version differs.
    QVERIFY(!db::schema::checkDatabase(plant.database()).isEmpty());

    // The upgrade runs in a process of its own, as a plant would run it, so exit code and printed
    // text are tested too.
    const HostRun run = testsupport::runHost(upgradeArguments(plant.database()));
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    QVERIFY2(run.out.contains(QStringLiteral("Versão 1 -> 2: Índices do registro de abate")),
             qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral("Versão %1 gravada").arg(db::schema::currentVersion())), qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral("conferido: sem problemas")), qPrintable(run.out));
    // Compared with an empty list instead of asking isEmpty(), so a failure shows how the lists
    // differ.
    QCOMPARE(db::schema::checkDatabase(plant.database()), QStringList());
    {
        RawDatabase raw(plant.database());
        QCOMPARE(raw.version(), db::schema::currentVersion());
        // The same rows; version 3 gave each workstation the training mark, unset.
        QStringList expected = before;
        // A row is one text, the table's name and its values parted by "|". A column added at the
        // end therefore shows as one more "|0"; rows of other tables must match unchanged.
        for (QString &row : expected)
            if (row.startsWith(QLatin1String("ZAMPO_PCP.PARAMETRO_BALANCA|")))
                row += QStringLiteral("|0");
        const QStringList after = raw.rows();
        QVERIFY2(after == expected, qPrintable(testsupport::firstDifference(expected, after)));
    }

    // Only the embedded upgrade makes its copy as a folder; on the server the copy is a dump,
    // tested in serverCopyFirst().
    if (!TestDatabase::onServer()) {
        // The copy of version 1 beside the folder: a whole database of its own.
        const QStringList copies =
            besides(plant.folder())
                .filter(QRegularExpression(QStringLiteral("^planta-copia-versao1-\\d{8}-\\d{6}$")));
        // The name ends in eight and six digits, such as planta-copia-versao1-20261215-080000. The
        // plant is new for each row, so exactly one copy may exist.
        QCOMPARE(copies.size(), 1);
        const QString copy = plant.dir().filePath(copies.first());
        // The output must give the copy's full path, so the user can find it.
        QVERIFY(run.out.contains(copy));
        // Opening the copy by itself shows that it does not lean on the upgraded folder. Its rows
        // must equal those read before, without the added "|0".
        RawDatabase raw(copy);
        QCOMPARE(raw.version(), 1);
        QVERIFY2(raw.rows() == before, qPrintable(testsupport::firstDifference(before, raw.rows())));
    }

    // Run twice, the second run does nothing: no copy, no byte changed.
    const QStringList entries = besides(plant.folder());
    // Both lists are taken after the first upgrade, so its copy is part of them and only a second
    // copy would show.
    const State unchanged = stateOf(plant.database());
    const HostRun again = testsupport::runHost(upgradeArguments(plant.database()));
    QVERIFY2(again.exitCode == 0, qPrintable(again.out + again.err));
    QVERIFY2(again.out.contains(QStringLiteral("já está na versão %1; nada a fazer").arg(db::schema::currentVersion())), qPrintable(again.out));
    QVERIFY(stateOf(plant.database()) == unchanged);
    // Needed on the server as well, where stateOf() looks at no files.
    QCOMPARE(besides(plant.folder()), entries);

    // The screen works on it: three animals confirmed in a row. The layouts
    // all end the same (the check above), so the oldest one stands for them.
    if (variant != QLatin1String("A"))
        return;
    // The clock, company and station are fixed on the command line, so the script meets the same
    // conditions on each run.
    const HostRun screen = testsupport::runHost(
        QStringList{"--db", plant.database(), "--company", "1", "--station", "ESTACAO-TESTE", "--now",
                    "15/12/2026 08:00:00", "--script",
                    testsupport::sourceDir() + QStringLiteral("/tests/scenarios/tres_animais.txt")});
    QVERIFY2(screen.exitCode == 0, qPrintable(screen.out + screen.err));
    QCOMPARE(screen.out.count(QStringLiteral("message: CONFIRMADO!")), 3);
    RawDatabase raw(plant.database());
    // The three messages show only what the screen said; this count shows that three rows were
    // stored. The pattern ends in "|" so that a table whose name merely starts the same is not
    // counted.
    QCOMPARE(raw.rows().filter(QRegularExpression(QStringLiteral("^ZAMPO_PEC\\.REGISTRO_ABATE\\|"))).size(),
             before.filter(QRegularExpression(QStringLiteral("^ZAMPO_PEC\\.REGISTRO_ABATE\\|"))).size() + 3);
}

// The damage column is a verb and its object, as in "remove ZAMPO_PEC", which refused() takes
// apart and carries out. Expected texts are pieces to be found inside the message, not whole
// messages.
void TstUpgrade::refused_data()
{
    // base: the version of the database damaged (1: a version-1 plant, 2: this
    // version's demo plant); session / upgrade: a piece of each refusal's
    // message (empty: not tried).
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("upgrade");
    const int current = db::schema::currentVersion();
    // Ends just before the database's path, which differs on each run.
    const QString older = QStringLiteral("está na versão 1 do esquema; esta versão do sistema usa a versão %1. "
                                         "Atualize-o com: zampo-host --upgrade-db --db ")
                              .arg(current);
    // The first arg() fills %1 and the second %2: with current version 3 the text says version 4
    // is newer than version 3.
    const QString newer = QStringLiteral("está na versão %1 do esquema, mais nova que a versão %2 desta versão do "
                                         "sistema; use a versão do sistema que o atualizou.")
                              .arg(current + 1)
                              .arg(current);
    // No damage at all: being at version 1 is reason enough for the session to refuse. The upgrade
    // is not tried, as it would succeed.
    QTest::newRow("older version") << 1 << "" << older << "";
    // Only the recorded number is raised, to 4 while the current version is 3. Both ways in must
    // refuse: there is no step backwards.
    QTest::newRow("newer version") << 1 << QStringLiteral("version %1").arg(current + 1) << newer << newer;
    QTest::newRow("a table missing") << 2 << "drop REGISTRO_CURRAL"
                                     << "REGISTRO_CURRAL"
                                     << "";
    // The rows after this block damage single files, which the server does not have. Its
    // counterpart is a database without the zampo schema.
    if (TestDatabase::onServer()) {
        QTest::newRow("a database of another program") << 1 << "drop schema zampo"
                                                       << "não contém um banco de dados do sistema"
                                                       << "não contém um banco de dados do sistema";
        return;
    }
    // The base is version 1, yet the session names the missing file and not the old version: a
    // missing file is found before the version is judged.
    QTest::newRow("schema file missing") << 1 << "remove ZAMPO_PEC"
                                         << "falta o esquema ZAMPO_PEC (arquivo ZAMPO_PEC.sqlite)"
                                         << "falta o esquema ZAMPO_PEC (arquivo ZAMPO_PEC.sqlite)";
    QTest::newRow("schema file of another program") << 2 << "foreign ZAMPO_PEC"
                                                    << "ZAMPO_PEC.sqlite não é um banco de dados do sistema"
                                                    << "";
    // Unlike a missing file, foreign content in a schema file does not come before the version:
    // the session reports version 1, and only the upgrade names the file. The empty and damaged
    // files below follow the same pattern.
    QTest::newRow("schema file of another program, upgrading")
        << 1 << "foreign ZAMPO_PEC" << older << "ZAMPO_PEC.sqlite não é um banco de dados do sistema";
    // With the main file unreadable, session and upgrade give the same refusal, and neither speaks
    // of the version.
    QTest::newRow("main file of another program") << 1 << "foreign main"
                                                  << "zampo.sqlite não é um banco de dados do sistema"
                                                  << "zampo.sqlite não é um banco de dados do sistema";
    // SQLite opens a file of length zero as a valid empty database, so the session refuses it for
    // not being the expected schema. The upgrade has its own wording for it in the next row.
    QTest::newRow("empty schema file") << 2 << "empty zampo_fro"
                                       << "não é o esquema zampo_fro"
                                       << "";
    QTest::newRow("empty schema file, upgrading")
        << 1 << "empty zampo_fro" << older << "zampo_fro.sqlite está vazio";
    // The file is sound SQLite, so a check of the format alone would let it through; the session
    // must look at whose schema it is.
    QTest::newRow("another program's SQLite file as a schema") << 2 << "sqlite ZAMPO_MAT"
                                                               << "não é o esquema ZAMPO_MAT"
                                                               << "";
    QTest::newRow("damaged schema file") << 2 << "damage ZAMPO_PEC"
                                         << "ZAMPO_PEC.sqlite está danificado"
                                         << "";
    QTest::newRow("damaged schema file, upgrading")
        << 1 << "damage ZAMPO_PEC" << older << "ZAMPO_PEC.sqlite está danificado";
}

void TstUpgrade::refused()
{
    QFETCH(int, base);
    QFETCH(QString, damage);
    QFETCH(QString, session);
    QFETCH(QString, upgrade);
    // Both owners are declared out here because the database must last to the end of the test;
    // only the one that matches base is filled.
    std::unique_ptr<VersionOnePlant> plant;
    std::unique_ptr<TestDatabase> current;
    QString database;
    if (base == 1) {
        plant = std::make_unique<VersionOnePlant>('C');
        database = plant->database();
    } else {
        current = TestDatabase::withDemoPlant(QDate(2026, 12, 15));
        database = current->folder();
    }
    const QString verb = damage.section(QLatin1Char(' '), 0, 0);
    // Everything after the first space, so "drop schema zampo" gives the verb "drop" and the
    // object "schema zampo".
    const QString what = damage.section(QLatin1Char(' '), 1);
    if (verb == QLatin1String("version")) {
        // The temporary RawDatabase ends with the statement, so nothing of it is left when the
        // state is recorded.
        RawDatabase(database).exec(
            TestDatabase::onServer() ? QStringLiteral("UPDATE zampo.zampo_catalogo SET versao = %1").arg(what)
                                     : QStringLiteral("UPDATE ZAMPO_CATALOGO SET VERSAO = %1").arg(what));
    } else if (verb == QLatin1String("drop") && what == QLatin1String("schema zampo")) {
        // Must be tested before the plain "drop", which would take "schema zampo" for a table's
        // name.
        RawDatabase(database).exec(QStringLiteral("DROP SCHEMA zampo CASCADE"));
    } else if (verb == QLatin1String("drop")) {
        if (current && TestDatabase::onServer())
            current->execOnServer(QStringLiteral("DROP TABLE zampo_pec.") + what);
        else
            RawDatabase(database).exec(QStringLiteral("DROP TABLE ZAMPO_PEC.") + what);
    } else if (!verb.isEmpty()) {
        // "main" stands for the main file; any other word is the name of a schema with a file of
        // its own. The row with empty damage skips this branch and leaves the plant untouched.
        const QString file = what == QLatin1String("main") ? db::sqlite::mainFile(database)
                                                           : db::sqlite::schemaFile(database, what);
        if (verb == QLatin1String("remove")) {
            QVERIFY(QFile::remove(file));
        } else if (verb == QLatin1String("foreign")) {
            writeFile(file, foreignBytes());
        } else if (verb == QLatin1String("empty")) {
            writeFile(file, {});
        } else if (verb == QLatin1String("sqlite")) {
            // The old file goes first, so the foreign database starts from nothing instead of
            // being added to the plant's schema.
            QVERIFY(QFile::remove(file));
            RawDatabase::createForeign(file);
        } else if (verb == QLatin1String("damage")) {
            // The first page's tree header: the schema can no longer be read.
            QFile f(file);
            // ReadWrite does not truncate: apart from the bytes written below, the file stays as
            // it was.
            QVERIFY(f.open(QIODevice::ReadWrite));
            // An SQLite file starts with a header of 100 bytes. It is left whole, so the file is
            // still recognised as SQLite and must be reported as damaged, not as foreign.
            QVERIFY(f.seek(100));
            f.write(QByteArray(12, '\x7f'));
        }
    }
    // Taken after the damage and before the first attempt: it is the damaged database that must
    // stay unchanged.
    const State before = stateOf(database);

    {
        // The scope destroys the session before the files are compared, so whatever closing it
        // might write is caught as well.
        db::TGlobal_Library global;
        global.DBXConnection.setDatabase(database);
        try {
            global.DBXConnection.open();
            // Reached only if open() did not throw. QFAIL returns from the test, so the catch
            // below is not involved.
            QFAIL("the session opened");
        } catch (const db::DatabaseError &e) {
            QVERIFY2(e.message().contains(session), qPrintable(e.message()));
        }
        // A refused open must leave the connection closed, not half open.
        QVERIFY(!global.DBXConnection.isOpen());
    }
    QVERIFY(stateOf(database) == before);

    if (!upgrade.isEmpty()) {
        const HostRun run = testsupport::runHost(upgradeArguments(database));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(upgrade), qPrintable(run.out + run.err));
        // The refusal must come before the first step is announced; a failure midway would have
        // printed this line.
        QVERIFY2(!run.out.contains(QStringLiteral("Versão 1 -> 2")), qPrintable(run.out));
        QVERIFY(stateOf(database) == before);
    }
}

// On the server the upgrade depends on a dump: without one it must refuse and say how to make it,
// with one it must go ahead.
void TstUpgrade::serverCopyFirst()
{
    if (!TestDatabase::onServer())
        QSKIP("the embedded database always takes its own copy");
    const VersionOnePlant plant('C');
    const State before = stateOf(plant.database());

    // Without a copy nothing happens: the message gives the pg_dump command.
    const HostRun refused = testsupport::runHost(QStringList{"--upgrade-db", "--db", plant.database()});
    QCOMPARE(refused.exitCode, 1);
    // Only the start of the file name is checked, as the rest is not fixed.
    QVERIFY2(refused.err.contains(QStringLiteral("pg_dump --format=custom --file=zampo-versao1-")),
             qPrintable(refused.err));
    QVERIFY2(refused.err.contains(QStringLiteral("--pg-dump")), qPrintable(refused.err));
    QVERIFY(stateOf(plant.database()) == before);

    const QString dump = plant.dir().filePath(QStringLiteral("copia.dump"));
    // The same plant again, now with a file for the dump: the refusal above must not have left
    // anything that blocks this run.
    const HostRun run =
        testsupport::runHost(QStringList{"--upgrade-db", "--db", plant.database(), "--pg-dump", dump});
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    QFile file(dump);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Archives in pg_dump's custom format begin with these five letters, so this tells a real dump
    // from an empty file or an error text.
    QVERIFY(file.read(5) == "PGDMP");
    QCOMPARE(RawDatabase(plant.database()).version(), db::schema::currentVersion());
}

void TstUpgrade::unreadableFolderIsNamed()
{
    if (TestDatabase::onServer())
        QSKIP("a folder of the embedded database");
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("planta"));
    db::schema::createDatabase(folder);
    // Owner only: the account used further down must have no right of its own to read the folder.
    QVERIFY(QFile::setPermissions(folder,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QString expected = QStringLiteral("Sem permissão para ler a pasta do banco de dados");
    // Permissions do not hold back the superuser, so taking them away tests something only under
    // an ordinary account. Test runs as root, common in containers, go on below.
    if (::geteuid() != 0) {
        // No rights at all, not even for the owner, who is the account running this test.
        QVERIFY(QFile::setPermissions(folder, {}));
        db::TGlobal_Library global;
        global.DBXConnection.setDatabase(folder);
        QString message;
        try {
            global.DBXConnection.open();
        } catch (const db::DatabaseError &e) {
            message = e.message();
        }
        // If the open succeeds, message stays empty and this check fails, so no separate check for
        // a missing exception is needed.
        QVERIFY2(message.contains(expected), qPrintable(message));
        // Given back because QTemporaryDir must list and enter the folder to delete it when the
        // test ends.
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return;
    }
    // The superuser reads every folder: the host runs as another account, which
    // may pass through the temporary folder but not read the database's.
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        QSKIP("setpriv is not installed");
    // ExeOther lets others pass through to a known path but not list the folder. Without it the
    // host would be stopped here and never reach the database folder.
    QVERIFY(QFile::setPermissions(root.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner | QFileDevice::ExeOther));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Offscreen needs no display, which the other account may not be allowed to use.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), root.path());
    process.setProcessEnvironment(environment);
    // User and group are both changed and the extra groups cleared; a group kept from the
    // superuser could still open the folder.
    process.start(QStringLiteral("setpriv"),
                  {"--reuid=65534", "--regid=65534", "--clear-groups", testsupport::programPath(ZAMPO_HOST_PATH),
                   "--db", folder, "--quit-after", "1"});
    QVERIFY(process.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    // The other account may be unable to start the host at all, which says nothing about the
    // database. The test is skipped only if the expected message is absent too, so a proper
    // refusal is still checked.
    if (err.contains(QLatin1String("Permission denied")) && !err.contains(expected))
        QSKIP(qPrintable(QStringLiteral("the build folder is not open to other accounts: ") + err));
    QCOMPARE(process.exitCode(), 1);
    // The message must be followed by the folder's path in quotes: telling the user which folder
    // is the point of this test.
    QVERIFY2(err.contains(expected + QStringLiteral(" \"") + folder), qPrintable(err));
}

// Runs on a QCoreApplication, so the test itself needs no display; screens are exercised only in
// the host process.
QTEST_GUILESS_MAIN(TstUpgrade)
#include "tst_upgrade.moc"
