// The plug-in's entry points: the connection text, the company, and the clock
// check that guards the modal screen.

#include "TestDatabase.h"
#include "base/Error.h"
#include "db/CommonRoutines.h"
#include "db/GlobalLibrary.h"
#include "db/postgres/PostgresServer.h"
#include "dialogs/TF_PesquisaGlobal7.h"
#include "dialogs/TF_PesquisaGlobal7Report.h"
#include "plugin/ConnectionText.h"
#include "plugin/PluginShell.h"

#include <QDialog>
#include <QTest>

using plugin::PluginShell;

class TstPlugin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void connectionText_data();
    void connectionText();
    void clockBounds_data();
    void clockBounds();
    void modalScreenChecksTheClock_data();
    void modalScreenChecksTheClock();
    void nonModalScreenNeverComparesClocks();
    void dbSyncSetsTheDefaultCompany_data();
    void dbSyncSetsTheDefaultCompany();
    void setEmpresaSwitchesCompany();
    void unreachableDatabaseRaisesAndStaysClosed();
    void libExitReleasesGlobals();

private:
    PluginShell &freshShell();
    std::unique_ptr<testsupport::TestDatabase> m_db;
};

PluginShell &TstPlugin::freshShell()
{
    PluginShell::unload();
    return PluginShell::load();
}

void TstPlugin::cleanup()
{
    PluginShell::unload();
    m_db.reset();
}

void TstPlugin::connectionText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    const QByteArray text = "SERVER NAME=/dados/zampo\r\nuser name=operador\nPASSWORD=a=b=c\r"
                            "DEFAULT COMPANY =5\nSERVER NAME=segundo\nOUTRO= espaço ";
    QTest::newRow("CR LF line") << text << "SERVER NAME"
                                << "/dados/zampo";
    QTest::newRow("lower-case name, LF line") << text << "USER NAME"
                                              << "operador";
    QTest::newRow("value with equals signs, CR line") << text << "PASSWORD"
                                                      << "a=b=c";
    QTest::newRow("blank before equals is not the name") << text << "DEFAULT COMPANY"
                                                         << "";
    QTest::newRow("blank after equals is part of the value") << text << "OUTRO"
                                                             << " espaço ";
    QTest::newRow("missing name") << text << "NAO EXISTE"
                                  << "";
    QTest::newRow("empty text") << QByteArray() << "SERVER NAME"
                                << "";
}

void TstPlugin::connectionText()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QCOMPARE(plugin::ConnectionText::parse(text).value(name), value);
}

void TstPlugin::clockBounds_data()
{
    QTest::addColumn<qint64>("serverAheadSeconds");
    QTest::addColumn<bool>("passes");
    QTest::newRow("same time") << qint64(0) << true;
    QTest::newRow("exactly three hours ahead") << qint64(3 * 3600) << true;
    QTest::newRow("exactly three hours behind") << qint64(-3 * 3600) << true;
    QTest::newRow("one second more ahead") << qint64(3 * 3600 + 1) << false;
    QTest::newRow("one second more behind") << qint64(-3 * 3600 - 1) << false;
    QTest::newRow("days apart") << qint64(-5 * 86400) << false;
}

void TstPlugin::clockBounds()
{
    QFETCH(qint64, serverAheadSeconds);
    QFETCH(bool, passes);
    const QDateTime local(QDate(2026, 12, 15), QTime(23, 30, 0));
    QCOMPARE(plugin::relogiosConferem(local.addSecs(serverAheadSeconds), local), passes);
}

void TstPlugin::modalScreenChecksTheClock_data()
{
    clockBounds_data();
}

void TstPlugin::modalScreenChecksTheClock()
{
    QFETCH(qint64, serverAheadSeconds);
    QFETCH(bool, passes);
    m_db = std::make_unique<testsupport::TestDatabase>();
    PluginShell &shell = freshShell();
    shell.DBSyncXE(("SERVER NAME=" + m_db->folder() + "\nDEFAULT COMPANY=1").toLocal8Bit());
    const QDateTime local(QDate(2026, 12, 15), QTime(23, 30, 0));
    shell.globalLibrary()->DBXConnection.setFixedServerNow(local.addSecs(serverAheadSeconds));
    shell.relogioLocal = [&] { return local; };
    QStringList warnings;
    int shown = 0;
    QString caption;
    shell.avisa = [&](const QString &text) { warnings << text; };
    shell.exibeModal = [&](QDialog &screen) {
        ++shown;
        caption = screen.windowTitle();
    };

    shell.Ex_F_PontoControleRastreabilidade1(true);

    QCOMPARE(shown, passes ? 1 : 0);
    QCOMPARE(warnings, passes ? QStringList()
                              : QStringList{"Data/hora do servidor é muito diferente do computador local."});
    if (passes)
        QCOMPARE(caption, QString("Ponto de Controle da Rastreabilidade #1"));
    QVERIFY(shell.telasNaoModais().isEmpty());
}

void TstPlugin::nonModalScreenNeverComparesClocks()
{
    m_db = std::make_unique<testsupport::TestDatabase>();
    PluginShell &shell = freshShell();
    shell.DBSyncXE(("SERVER NAME=" + m_db->folder()).toLocal8Bit());
    shell.globalLibrary()->DBXConnection.setFixedServerNow(QDateTime::currentDateTime().addDays(-10));
    bool warned = false;
    shell.avisa = [&](const QString &) { warned = true; };
    shell.Ex_F_PontoControleRastreabilidade1(false);
    shell.Ex_F_PontoControleRastreabilidade1(false);
    QVERIFY(!warned);
    QCOMPARE(shell.telasNaoModais().size(), 2);
    QDialog *screen = shell.telasNaoModais().first();
    QVERIFY(screen->isVisible());
    screen->close();
    // Closing only hides it; the screen lives until the library is unloaded.
    QVERIFY(!screen->isVisible());
    QVERIFY(shell.telasNaoModais().first());
}

void TstPlugin::dbSyncSetsTheDefaultCompany_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("company");
    QTest::newRow("company 5") << QByteArray("DEFAULT COMPANY=5") << 5;
    QTest::newRow("lower-case name") << QByteArray("default company=2") << 2;
    QTest::newRow("missing") << QByteArray() << 0;
    QTest::newRow("not a number") << QByteArray("DEFAULT COMPANY=cinco") << 0;
    QTest::newRow("blank before equals") << QByteArray("DEFAULT COMPANY =5") << 0;
}

void TstPlugin::dbSyncSetsTheDefaultCompany()
{
    QFETCH(QByteArray, line);
    QFETCH(int, company);
    m_db = std::make_unique<testsupport::TestDatabase>();
    // The embedded database takes any user name; on the server it is the login,
    // which must exist there: the test server's own.
    const QByteArray usuario = testsupport::TestDatabase::onServer()
                                   ? db::postgres::parseServerText(m_db->folder()).user.toLocal8Bit()
                                   : QByteArray("zampo");
    PluginShell &shell = freshShell();
    shell.DBSyncXE("USER NAME=" + usuario + "\r\nSERVER NAME=" + m_db->folder().toLocal8Bit() + "\r\n" +
                   line);
    QVERIFY(shell.globalLibrary()->DBXConnection.isOpen());
    QCOMPARE(db::EmpresaAtual(shell.globalLibrary()->DBXConnection).toInt(), company);
}

void TstPlugin::setEmpresaSwitchesCompany()
{
    m_db = std::make_unique<testsupport::TestDatabase>();
    PluginShell &shell = freshShell();
    shell.DBSyncXE(("SERVER NAME=" + m_db->folder() + "\nDEFAULT COMPANY=1").toLocal8Bit());
    shell.SetEmpresa(4);
    QCOMPARE(db::EmpresaAtual(shell.globalLibrary()->DBXConnection).toInt(), 4);
}

void TstPlugin::unreachableDatabaseRaisesAndStaysClosed()
{
    PluginShell &shell = freshShell();
    QVERIFY_THROWS_EXCEPTION(db::DatabaseError,
                             shell.DBSyncXE("SERVER NAME=/nao/existe/zampo\nDEFAULT COMPANY=1"));
    QVERIFY(!shell.globalLibrary()->DBXConnection.isOpen());
    // Opening the screen without a connection is refused with a clear error.
    QVERIFY_THROWS_EXCEPTION(db::Error, shell.Ex_F_PontoControleRastreabilidade1(false));
}

void TstPlugin::libExitReleasesGlobals()
{
    PluginShell &shell = freshShell();
    QPointer<QObject> global = shell.globalLibrary();
    QPointer<QObject> search = shell.pesquisaGlobal();
    QPointer<QObject> report = shell.pesquisaGlobalReport();
    QVERIFY(global && search && report);
    QVERIFY(!search.data()->property("visible").toBool());
    shell.LibExit();
    QVERIFY(!global && !search && !report);
    QVERIFY(!shell.globalLibrary());
    QVERIFY(!db::TGlobal_Library::instance());
}

QTEST_MAIN(TstPlugin)
#include "tst_plugin.moc"
