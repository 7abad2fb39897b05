// The training station. In the test's own process: the scratch copy with its
// integrations moved to the built-in EcoTrace, the banner that comes back when
// hidden, the virtual readers going through the reader's framer and signal,
// the built-in EcoTrace's failure rolling the registration back as the real
// one's does, labels drawn in the label window instead of printed, and the
// summary. Through zampo-host: a whole training session on a plant made
// read-only, left byte for byte as it was.

#include "EcoTraceRows.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "controlpoint/core/Registros.h"
#include "controlpoint/TF_PontoControleRastreabilidade1.h"
#include "db/GlobalLibrary.h"
#include "db/Query.h"
#include "db/postgres/PostgresServer.h"
#include "devices/LeitoresSerial.h"
#include "devices/PacketFramer.h"
#include "labels/widgets/TF_VisualizaEtiqueta.h"
#include "training/FakeEcoTraceService.h"
#include "training/TrainingPanel.h"
#include "training/TrainingSession.h"
#include "training/TrainingStation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using controlpoint::TF_PontoControleRastreabilidade1;

namespace {

// An address nothing answers at (TEST-NET-1): the plant's real service, here.
const QString kServicoReal = QStringLiteral("http://192.0.2.1:81");
// Stored with the plant's integration in init(), so that a test can check that the training copy
// does not hold it.
const QString kSenhaEcoTrace = QStringLiteral("senha-ecotrace-da-planta");

using Run = testsupport::ProgramRun;

// The program writes its black box into a folder the caller owns, so the caller can list
// afterwards exactly what a run left there.
Run runHost(const QStringList &arguments, const QString &blackBox)
{
    return testsupport::runProgram(testsupport::programPath(ZAMPO_HOST_PATH), arguments,
                                   {{"ZAMPO_BLACKBOX_DIR", blackBox}});
}

// Reads the first field of the first row, so it suits queries that give one row, such as COUNT(*).
qint64 number(db::Connection &c, const QString &sql)
{
    return db::Query(c, sql).open().field(0).toInt64();
}

// Every file of the folder with its digest: what "unchanged" means for a plant.
QStringList fingerprint(const QString &folder)
{
    QStringList out;
    const QDir dir(folder);
    // Sorted by name, so two calls can be compared as lists. Hidden files count too: one left
    // behind by a session would add an entry and break the equality.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("cannot read ") + name};
        out << name + QLatin1Char(' ') +
                   QString::fromLatin1(
                       QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
    }
    return out;
}

// On the server: the rows of every table that a session writes, and the numbers given.
QStringList serverFingerprint(db::Connection &c)
{
    // The two last_value lines catch what the counts cannot: PostgreSQL does not give back a
    // sequence number when a transaction rolls back, so an insert that was undone still shows
    // here. In the last query COALESCE gives an empty table a fixed date.
    QStringList out;
    for (const char *sql :
         {"SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE",
          "SELECT COUNT(*) FROM ZAMPO_PEC.HISTORICO_ANOMALIA",
          "SELECT COUNT(*) FROM ZAMPO_MAT.INTEGRACAO_LOG",
          "SELECT COUNT(*) FROM ZAMPO_PCP.ARQUIVOS_GRF_IMPRESSAO",
          "SELECT last_value FROM zampo_pec.sq_registro_abate",
          "SELECT last_value FROM zampo_pec.sq_historico_anomalia",
          "SELECT COALESCE(MAX(DATA_UTILIZACAO), DATE '2000-01-01') FROM ZAMPO_VEN.LAYOUT_EXP"})
        out << QString::fromLatin1(sql) + QStringLiteral(" = ") +
                   db::Query(c, QString::fromLatin1(sql)).open().field(0).toText();
    return out;
}

void setReadOnly(const QString &folder, bool readOnly)
{
    const QDir dir(folder);
    // The folder itself loses its write permission too, because on Unix that is what stops files
    // being created or deleted in it. It keeps the execute permission in both cases: without it
    // the files inside could not be reached, not even to give their permissions back.
    const auto file = readOnly ? QFile::ReadOwner : QFile::ReadOwner | QFile::WriteOwner;
    for (const QString &name : dir.entryList(QDir::Files))
        QFile::setPermissions(dir.filePath(name), file);
    QFile::setPermissions(folder, file | QFile::ExeOwner);
}

} // namespace

// Each test gets a fresh plant from init(). The tests of the screen then call openStation(), which
// trains on a copy of that plant inside this process; the last two leave the station closed and
// start zampo-host on the plant itself.
class TstTraining : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void theCopyGoesToTheBuiltInEcoTrace();
    void theBannerStays();
    void virtualReadingsGoThroughTheFramer();
    void theBuiltInEcoTracesFailureRollsBack();
    void labelsGoToTheLabelWindow();
    void aTrainingSessionLeavesThePlantAsItWas();
    void aWorkstationMarkedForTrainingIsOne();

private:
    // The station on a copy of the fixture's plant, its screen shown and the
    // day's second lot chosen.
    void openStation();
    void key(int key);
    void read(const QString &code);

    // The declaration order matters: members are destroyed in reverse, which is the same order as
    // in cleanup(), the screen first and the plant last.
    std::unique_ptr<testsupport::TestDatabase> m_db;
    std::unique_ptr<training::Station> m_station;
    std::unique_ptr<db::TGlobal_Library> m_global;
    std::unique_ptr<TF_PontoControleRastreabilidade1> m_tela;
    // Comes from attach() in openStation() and is not deleted here. It is null until a station is
    // opened, and must not be used after cleanup().
    training::TrainingSession *m_session = nullptr;
};

void TstTraining::init()
{
    // The same day as the fixed clock in openStation() and the --now of the zampo-host runs. The
    // demo plant's lots belong to this date, so another day would leave the screen without them.
    m_db = testsupport::TestDatabase::withDemoPlant(QDate(2026, 12, 15));
    // The plant's EcoTrace, its service path written as a whole address.
    testsupport::addEcoTraceIntegration(*m_db->connect(), kServicoReal, kSenhaEcoTrace,
                                        kServicoReal + QStringLiteral("/Ecotrace/EnviaCorrelacionamentoAbate"));
}

void TstTraining::cleanup()
{
    // From the user to the used: the screen works on the library, the library's connection is open
    // on the station's database, and the station was copied from the plant. Resetting an empty
    // pointer does nothing, so tests that opened no station pass here too.
    m_tela.reset();
    m_global.reset();
    m_station.reset();
    m_db.reset();
}

// Brings the station up in the order its parts need: the copy, a connection opened on it,
// prepare() on that open connection, the screen on the library, and last the session attached to
// the screen. Changes a test makes to the plant must come before this call, or the copy does not
// have them.
void TstTraining::openStation()
{
    m_station = training::Station::copyOf(m_db->folder(), QString(), QString());
    m_global = std::make_unique<db::TGlobal_Library>();
    m_global->DBXConnection.setDatabase(m_station->database());
    m_global->DBXConnection.setParam("DEFAULT COMPANY", "1");
    // The clock is fixed before the connection opens, so the work on the copy sees 08:00 of the
    // slaughter date whatever day the test runs.
    m_global->DBXConnection.setFixedServerNow(QDateTime(QDate(2026, 12, 15), QTime(8, 0)));
    m_global->DBXConnection.open();
    m_station->prepare(m_global->DBXConnection);
    m_tela = std::make_unique<TF_PontoControleRastreabilidade1>(*m_global);
    m_session = m_station->attach(*m_tela);
    m_tela->show();
    m_tela->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_tela.get()));
    // The F3 reading below opens the lot dialog, which is modal and holds read() until it closes.
    // The timer is therefore set first: it fires inside the dialog's own event loop, picks row 1
    // (the second lot, as rows count from 0) and presses OK.
    QTimer::singleShot(0, this, [] {
        auto *dialogo = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialogo);
        auto *grade = dialogo->findChild<QAbstractItemView *>("gridLotes");
        grade->setCurrentIndex(grade->model()->index(1, 0));
        dialogo->findChild<QAbstractButton *>("B_Ok")->click();
    });
    read(QStringLiteral("F3"));
    QCOMPARE(m_tela->atalhoAcionado(), controlpoint::atalho::F2);
}

void TstTraining::key(int k)
{
    // The key goes to the field that has the focus within the screen, as a real key press would,
    // or to the screen itself when no field has it.
    QWidget *alvo = m_tela->focusWidget() ? m_tela->focusWidget() : m_tela.get();
    QTest::keyClick(alvo, static_cast<Qt::Key>(k));
}

// A reading of the barcode reader, as the virtual panel sends it.
void TstTraining::read(const QString &code)
{
    m_session->panel()->sendBarcode(code);
}

void TstTraining::theCopyGoesToTheBuiltInEcoTrace()
{
    openStation();
    db::Connection &copia = m_global->DBXConnection;
    QVERIFY(!m_station->ecotrace().url().isEmpty());
    // The copy must name the address the built-in service reports for itself, not the one init()
    // stored.
    QCOMPARE(db::Query(copia, "SELECT URL FROM ZAMPO_MAT.INTEGRACAO_API").open().field(0).toText(),
             m_station->ecotrace().url());
    QVERIFY(db::Query(copia, "SELECT SENHA FROM ZAMPO_MAT.INTEGRACAO_API").open().field(0).toText() !=
            kSenhaEcoTrace);
    // init() stored this path as a whole address on the plant's server. The copy must keep just
    // the path, so that nothing in it still names that server.
    QCOMPARE(db::Query(copia, "SELECT STORED_PROCEDURE FROM ZAMPO_MAT.INTEGRACAO_RECURSO")
                 .open()
                 .field(0)
                 .toText(),
             QStringLiteral("/Ecotrace/EnviaCorrelacionamentoAbate"));
    // The lot's real DIAs and a number no DIA has are there to read.
    QListWidget *dias = m_session->panel()->lstDiasLote;
    // More than one entry, because the list ends with the number that no DIA has. The next check
    // wants the known DIA exactly once.
    QVERIFY(dias->count() > 1);
    QVERIFY(dias->findItems(QStringLiteral("0105502000020108 — "), Qt::MatchStartsWith).size() == 1);
    QVERIFY(dias->item(dias->count() - 1)
                ->text()
                .endsWith(QStringLiteral("não encontrado (nenhum DIA tem este número)")));
    QVERIFY(!m_session->panel()
                 ->lstCartoes->findItems(QStringLiteral("900000 — "), Qt::MatchStartsWith)
                 .isEmpty());
}

void TstTraining::theBannerStays()
{
    openStation();
    QLabel *banner = m_session->banner();
    QCOMPARE(banner->text(), QStringLiteral("TREINAMENTO — nada é gravado na produção"));
    QVERIFY(banner->isVisible());
    // The banner must lie wholly inside the screen; a visible widget may still be cut off by its
    // parent's edge, which isVisible() does not tell.
    QVERIFY(m_tela->rect().contains(banner->geometry()));
    QVERIFY(banner->width() >= 240);
    // Purple: none of the screen's states (white, red, silver, the highlight
    // yellow, the grey message panel, the green lamp) is.
    QVERIFY(banner->styleSheet().contains(QStringLiteral("rgb(106, 27, 154)")));
    QVERIFY(m_tela->windowTitle().endsWith(QStringLiteral("TREINAMENTO")));
    banner->hide();
    // Retried while events run, since the banner need not be back by the time hide() returns.
    QTRY_VERIFY(banner->isVisible());
    // Both buttons must be disabled in a training session.
    QVERIFY(!m_tela->B_Impressora->isEnabled());
    QVERIFY(!m_tela->B_CarregarGRF->isEnabled());
}

void TstTraining::virtualReadingsGoThroughTheFramer()
{
    openStation();
    devices::PacketFramer *framer = m_tela->ComDataPacket;
    // A serial reader that frames its readings between STX and CR LF.
    framer->setStartString(QString(QChar(2)));
    framer->setStopString(QStringLiteral("\r\n"));
    // Both spies are created after openStation(), so the F3 reading made there is not counted and
    // one reading must give a count of exactly 1.
    QSignalSpy lidos(m_tela->leitores, &devices::LeitoresSerial::codigoBarrasRecebido);
    QSignalSpy pacotes(framer, &devices::PacketFramer::packet);
    read(QStringLiteral("0105502000020108"));
    QCOMPARE(pacotes.count(), 1);
    QCOMPARE(lidos.count(), 1);
    // The code arrives without the STX and CR LF around it, and the framer's buffer is left empty,
    // so nothing of this reading can run into the next.
    QCOMPARE(lidos.first().first().toString(), QStringLiteral("0105502000020108"));
    QVERIFY(framer->buffered().isEmpty());
    QVERIFY(m_tela->operacaoTela.leuBrinco);
    // A packet the reader would cut in two reaches the screen as it would.
    QSignalSpy rfid(m_tela->leitores, &devices::LeitoresSerial::rfidRecebido);
    m_session->panel()->sendRfid(QStringLiteral("982000123456789"));
    QCOMPARE(rfid.count(), 1);
    QCOMPARE(m_tela->RegistroAbate.tagRFID.toText(), QStringLiteral("982000123456789"));
}

// Confirms the same animal twice, first with the built-in service refusing and then accepting, and
// follows the row count in the copy and in the plant.
void TstTraining::theBuiltInEcoTracesFailureRollsBack()
{
    openStation();
    db::Connection &copia = m_global->DBXConnection;
    // A second connection, to the plant and not to the copy, so the count there can be compared
    // once the copy has gained a row.
    auto planta = m_db->connect();
    const qint64 naPlanta = number(*planta, "SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE");
    const qint64 antes = number(copia, "SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE");
    read(QStringLiteral("0105502000020108"));
    read(QStringLiteral("4321"));
    read(QStringLiteral("G34"));
    m_tela->dblkCarimbo->setCurrentIndex(0);
    m_tela->AtualizaCarimbo();

    m_session->panel()->rbEcoTraceFalha->click();
    QVERIFY(m_station->ecotrace().failing());
    // The refusal must show its message and leave the count in the copy as it was: the
    // registration is undone when the service fails.
    key(Qt::Key_F12);
    QCOMPARE(m_tela->lblMensagem->text(), QStringLiteral("Falha na Integração Ecotrace - Correlacionamento"));
    QCOMPARE(number(copia, "SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE"), antes);
    // One F12 makes the service count 3 refusals, while the summary below counts the refused
    // confirmation once, under its message.
    QCOMPARE(m_station->ecotrace().refused(), 3);

    m_session->panel()->rbEcoTraceSucesso->click();
    // Nothing is read again between the two F12 presses, so this also shows that the refusal kept
    // the animal's data on the screen.
    key(Qt::Key_F12);
    QCOMPARE(m_tela->lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
    QCOMPARE(number(copia, "SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE"), antes + 1);
    QCOMPARE(number(*planta, "SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE"), naPlanta);

    const training::Summary resumo = m_session->summary();
    QCOMPARE(resumo.registrados, 1);
    QCOMPARE(resumo.recusas.value(QStringLiteral("Falha na Integração Ecotrace - Correlacionamento")), 1);
    // Two F12 presses but one time: the refused one leaves none.
    QCOMPARE(resumo.confirmacoesMs.size(), 1);
    QCOMPARE(resumo.ecotraceAceitos, 1);
    const QString texto = resumo.text();
    // The time per animal differs between runs, so the text is checked up to its label and not
    // beyond.
    QVERIFY2(texto.startsWith(QStringLiteral("Animais registrados: 1\nTempo por animal: ")),
             qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("  1× Falha na Integração Ecotrace - Correlacionamento")),
             qPrintable(texto));
}

void TstTraining::labelsGoToTheLabelWindow()
{
    // Changed in the plant before openStation(), because the station takes its copy there and a
    // later change would not reach it.
    db::Query(*m_db->connect(), "UPDATE ZAMPO_PEC.PARAMETROS SET METODO_IDENTIFICA_ANIMAL_ABATE = 'E'")
        .exec();
    openStation();
    read(QStringLiteral("0105502000020108"));
    read(QStringLiteral("G34"));
    m_tela->dblkCarimbo->setCurrentIndex(0);
    m_tela->AtualizaCarimbo();
    key(Qt::Key_F12);
    QCOMPARE(m_tela->lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
    // The port the screen prints to is the station's label file, which is how a label ends up in
    // the window instead of on a printer.
    QCOMPARE(m_tela->Parametros.portaImpressora.toText(), m_station->labelFile());
    labels::TF_VisualizaEtiqueta *janela = nullptr;
    // The window is looked up anew at each try, as it may be created only after some events have
    // run. The assignment inside the condition leaves the pointer ready for the checks that
    // follow.
    QTRY_VERIFY((janela = m_tela->findChild<labels::TF_VisualizaEtiqueta *>()) && janela->isVisible());
    QVERIFY2(janela->previa().mensagemErro().isEmpty(), qPrintable(janela->previa().mensagemErro()));
    QCOMPARE(janela->imgEtiquetas.size(), 1);
    QVERIFY(!janela->imgEtiquetas.first()->pixmap().isNull());
    QCOMPARE(m_session->summary().etiquetas, 1);
    // "Ultima Etiqueta" draws the label again instead of printing it.
    m_tela->B_UltimaEtiqueta->click();
    QTRY_COMPARE(m_session->summary().etiquetas, 2);
}

// Takes a fingerprint of the plant, makes it read-only, runs a scripted session on it in
// zampo-host and compares the fingerprint again. The read-only state makes an attempted write fail
// during the run; the fingerprint shows afterwards that nothing changed.
void TstTraining::aTrainingSessionLeavesThePlantAsItWas()
{
    QTemporaryDir caixa;
    const bool servidor = testsupport::TestDatabase::onServer();
    const QString nome = servidor ? db::postgres::parseServerText(m_db->folder()).database : QString();
    QStringList antes;
    if (servidor) {
        auto c = m_db->connect();
        antes = serverFingerprint(*c);
        // PostgreSQL applies this default to sessions that start after it, so it holds for the
        // ones zampo-host opens.
        m_db->execOnServer(
            QStringLiteral("ALTER DATABASE %1 SET default_transaction_read_only = on").arg(nome));
    } else {
        setReadOnly(m_db->folder(), true);
        antes = fingerprint(m_db->folder());
    }
    const Run run = runHost({"--training", "--db", m_db->folder(), "--company", "1", "--station",
                             "ESTACAO-TESTE", "--now", "15/12/2026 08:00:00", "--script",
                             testsupport::sourceDir() + "/tests/training/treinamento.txt"},
                            caixa.path());
    // Undone before the first check, because a failed check leaves the test at once and the plant
    // would stay read-only. On the server this session itself starts read-only by the new default,
    // and ALTER DATABASE is refused in a read-only transaction; SET TRANSACTION READ WRITE lifts
    // that for this one.
    if (servidor)
        m_db->execOnServer(QStringLiteral("SET TRANSACTION READ WRITE; "
                                          "ALTER DATABASE %1 SET default_transaction_read_only = off")
                               .arg(nome));
    else
        setReadOnly(m_db->folder(), false);
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    QVERIFY2(run.out.contains(QStringLiteral("message: CONFIRMADO!")), qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral("lblTreinamento = TREINAMENTO — nada é gravado na produção")),
             qPrintable(run.out));
    // The program writes a line break inside a dialog's text as a backslash and an n, hence the
    // doubled backslash here and below.
    QVERIFY2(
        run.out.contains(QStringLiteral("dialog: Resumo do treinamento | Animais registrados: 1\\nTempo por "
                                        "animal: ")),
        qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral("\\nRecusas: 1\\n  1× É necessário LER O BRINCO antes !\\n")),
             qPrintable(run.out));
    if (servidor) {
        auto c = m_db->connect();
        QCOMPARE(serverFingerprint(*c), antes);
    } else {
        QCOMPARE(fingerprint(m_db->folder()), antes);
    }
    // The black box keeps training sessions apart from the production ones.
    const QStringList arquivos = QDir(caixa.path()).entryList(QDir::Files);
    // The list must hold this one file. Its date is that of --now, not of the real clock, so the
    // name is the same on any day.
    QCOMPARE(arquivos, QStringList{"treinamento-2026-12-15.txt"});
}

// Without --training: the plant's mark on the workstation makes it a training
// station, and the plant's registrations stay as they were.
void TstTraining::aWorkstationMarkedForTrainingIsOne()
{
    {
        // Closed at the end of the block, before the connection used for counting is opened.
        auto c = m_db->connect();
        db::Query(*c, "UPDATE ZAMPO_PCP.PARAMETRO_BALANCA SET ESTACAO_TREINAMENTO = 1 "
                      "WHERE ESTACAO = 'ESTACAO-TESTE' AND CODIGO_EMPRESA = 1")
            .exec();
    }
    auto c = m_db->connect();
    // An UPDATE that matches no row raises no error. This makes sure the mark is really there, as
    // otherwise the run below would be an ordinary session on the plant.
    QCOMPARE(number(*c, "SELECT COUNT(*) FROM ZAMPO_PCP.PARAMETRO_BALANCA WHERE ESTACAO_TREINAMENTO = 1"), 1);
    const qint64 antes = number(*c, "SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE");
    QTemporaryDir caixa;
    const Run run = runHost({"--db", m_db->folder(), "--company", "1", "--station", "ESTACAO-TESTE", "--now",
                             "15/12/2026 08:00:00", "--script",
                             testsupport::sourceDir() + "/tests/training/treinamento.txt"},
                            caixa.path());
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    QVERIFY2(run.out.contains(QStringLiteral("message: CONFIRMADO!")), qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral("lblTreinamento = TREINAMENTO")), qPrintable(run.out));
    // The plant stays writable in this test, so a session that registered the script's animal in
    // it would raise the count by one.
    QCOMPARE(number(*c, "SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE"), antes);
}

QTEST_MAIN(TstTraining)
#include "tst_training.moc"
