// The plug-in as the ERP host sees it: the shared library's exports, and the
// host loading it, opening the screen on a demo plant and unloading it.

#include "TestSupport.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TstPluginLibrary : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void exportsExactlyTheFourEntryPoints();
    void hostHelpListsEveryOption();
    void hostWithoutDisplaySaysWhatToDo();
    void hostOpensTheScreenOnTheDemoPlant_data();
    void hostOpensTheScreenOnTheDemoPlant();
    void hostReportsABadDatabase();
    void hostRefusesAMalformedServerAddress_data();
    void hostRefusesAMalformedServerAddress();

private:
    struct Run
    {
        int exitCode = -1;
        QString output;
    };
    Run runHost(const QStringList &arguments, const QProcessEnvironment &environment);
    static QProcessEnvironment offscreen();
};

TstPluginLibrary::Run TstPluginLibrary::runHost(const QStringList &arguments,
                                                const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(testsupport::programPath(ZAMPO_HOST_PATH), arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAll())};
}

QProcessEnvironment TstPluginLibrary::offscreen()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

void TstPluginLibrary::exportsExactlyTheFourEntryPoints()
{
    const QString nm = QStandardPaths::findExecutable("nm");
    if (nm.isEmpty())
        QSKIP("nm is not installed");
    QProcess process;
    process.start(nm, {"-D", "--defined-only", testsupport::programPath(ZAMPO_PLUGIN_PATH)});
    QVERIFY(process.waitForFinished());
    QStringList names;
    for (const QString &line :
         QString::fromLocal8Bit(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        names << line.section(' ', -1);
    names.sort();
    QCOMPARE(names, (QStringList{"DBSyncXE", "Ex_F_PontoControleRastreabilidade1", "LibExit", "SetEmpresa"}));
}

void TstPluginLibrary::hostHelpListsEveryOption()
{
    const Run run = runHost({"--help"}, QProcessEnvironment::systemEnvironment());
    QCOMPARE(run.exitCode, 0);
    for (const char *option : {"--db", "--company", "--non-modal", "--create-demo", "--date", "--connection",
                               "--create-db", "--check-db", "--quit-after", "--screenshot"})
        QVERIFY2(run.output.contains(QLatin1String(option)), option);
}

void TstPluginLibrary::hostWithoutDisplaySaysWhatToDo()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    const Run run = runHost({"--db", "/nao/existe"}, env);
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(run.output.contains("xvfb-run") && run.output.contains("QT_QPA_PLATFORM=offscreen"),
             qPrintable(run.output));
}

void TstPluginLibrary::hostOpensTheScreenOnTheDemoPlant_data()
{
    QTest::addColumn<QStringList>("mode");
    QTest::newRow("modal, the library creates the application") << QStringList();
    QTest::newRow("without waiting") << QStringList{"--non-modal"};
    QTest::newRow("the host has its own application") << QStringList{"--own-app"};
}

void TstPluginLibrary::hostOpensTheScreenOnTheDemoPlant()
{
    QFETCH(QStringList, mode);
    QTemporaryDir dir;
    const QString database = dir.path() + "/planta";
    const QString shot = dir.path() + "/tela.png";
    const Run run = runHost(QStringList{"--db", database, "--create-demo", "--date", "15/12/2026",
                                        "--company", "1", "--quit-after", "1500", "--screenshot", shot} +
                                mode,
                            offscreen());
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    const QImage image(shot);
    QVERIFY2(!image.isNull(), qPrintable(run.output));
    QVERIFY(image.height() >= 600);
}

void TstPluginLibrary::hostReportsABadDatabase()
{
    QTemporaryDir dir;
    const Run run = runHost({"--db", dir.path() + "/nada", "--quit-after", "100"}, offscreen());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.output.contains("não existe"), qPrintable(run.output));
}

void TstPluginLibrary::hostRefusesAMalformedServerAddress_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("named"); // what the message says is wrong in it
    QTest::newRow("URI, port not a number") << "postgresql://servidor:semporta/zampo"
                                            << "porta \"semporta\"";
    QTest::newRow("keywords, port not a number") << "host=servidor port=semporta dbname=zampo"
                                                 << "porta \"semporta\"";
    QTest::newRow("port out of range") << "host=servidor port=70000"
                                       << "porta \"70000\"";
    QTest::newRow("quote not closed") << "host='servidor dbname=zampo"
                                      << "aspas sem fechamento";
    QTest::newRow("keyword without =") << "host=servidor dbname"
                                       << "\"dbname\" sem \"=\"";
    QTest::newRow("URI parameter without a value") << "postgresql://servidor/zampo?sslmode"
                                                   << "\"sslmode\" sem valor";
    QTest::newRow("unknown keyword") << "host=servidor Banco-X=1"
                                     << "\"Banco-X\" desconhecido";
    QTest::newRow("';' in an option") << "host=servidor sslmode=require;x"
                                      << "contém ';'";
    // The message shows the address, but never its password.
    QTest::newRow("URI with a password") << "postgresql://operador:segredo@servidor:semporta/zampo"
                                         << "postgresql://operador:****@servidor:semporta/zampo";
    QTest::newRow("keywords with a password") << "host=servidor password=segredo port=semporta"
                                              << "host=servidor password=**** port=semporta";
    QTest::newRow("quoted password") << "host=servidor password='meu segredo' port=semporta"
                                     << "password=**** port=semporta";
}

void TstPluginLibrary::hostRefusesAMalformedServerAddress()
{
    QFETCH(QString, database);
    QFETCH(QString, named);
    const Run run = runHost({"--db", database, "--quit-after", "100"}, offscreen());
    QVERIFY2(run.exitCode == 2, qPrintable(run.output));
    QVERIFY2(run.output.contains("--db") && run.output.contains(named), qPrintable(run.output));
    QVERIFY2(run.output.contains("postgresql://usuário@servidor:porta/banco"), qPrintable(run.output));
    QVERIFY2(!run.output.contains("segredo"), qPrintable(run.output));
}

QTEST_GUILESS_MAIN(TstPluginLibrary)
#include "tst_pluginlibrary.moc"
