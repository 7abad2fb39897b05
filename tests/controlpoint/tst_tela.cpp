// The control point screen on the demo plant: set-up from the parameters, the
// lot steps and the slaughter sequence, through the real widgets.

#include "TestDatabase.h"
#include "controlpoint/TF_PontoControleRastreabilidade1.h"
#include "db/GlobalLibrary.h"
#include "db/Query.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using controlpoint::TF_PontoControleRastreabilidade1;

// Runs the real screen against a fresh demo database for each test. A test first changes
// parameters through sql(), then opens the screen with abreTela(), then drives it by keys or by
// its public members and reads the widgets and RegistroAbate. Where a key opens the lot dialog,
// escolheLoteNoDialogo() has to be called before the key press.
class TstTela : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void panels_data();
    void panels();
    void missingParameterRowStillOpens();
    void f3PicksTheLotAndProposesTheSequence();
    void automaticScheduleTakesTheLotOfTheNextSequence();
    void countryRuleCopiesTheSequenceToTheEarTag();
    void exhaustedLotSaysSo();
    void untracedAnimalCarriesOver_data();
    void untracedAnimalCarriesOver();

private:
    void sql(const QString &statement);
    TF_PontoControleRastreabilidade1 &abreTela();
    void escolheLoteNoDialogo(int linha);
    // The three members are declared in order of dependence, so their implicit destruction also
    // runs screen, library, database.
    std::unique_ptr<testsupport::TestDatabase> m_db;
    std::unique_ptr<db::TGlobal_Library> m_global;
    std::unique_ptr<TF_PontoControleRastreabilidade1> m_tela;
};

// The station name must be in place before a screen opens, as missingParameterRowStillOpens()
// expects to find it in Parametros.estacao. ClientName is removed so that a value inherited from
// the shell cannot influence the result.
void TstTela::initTestCase()
{
    qputenv("ZAMPO_COMPUTER_NAME", "ESTACAO-TESTE");
    qunsetenv("ClientName");
}

// QTest calls this before each test function and again for each data row, so a parameter changed
// by one row of panels() is gone in the next. The server clock is fixed to the demo plant's day,
// 15/12/2026, which keeps results independent of the real date.
void TstTela::init()
{
    m_db = testsupport::TestDatabase::withDemoPlant(QDate(2026, 12, 15));
    m_global = std::make_unique<db::TGlobal_Library>();
    m_global->DBXConnection.setDatabase(m_db->folder());
    m_global->DBXConnection.setParam("DEFAULT COMPANY", "1");
    m_global->DBXConnection.setFixedServerNow(QDateTime(QDate(2026, 12, 15), QTime(8, 0)));
    m_global->DBXConnection.open();
}

// The order matters: the screen was built on a reference to the library, and the library's
// connection is open on the database's folder, so each is destroyed before what it uses.
void TstTela::cleanup()
{
    m_tela.reset();
    m_global.reset();
    m_db.reset();
}

// Runs on the connection the screen will use. The tests call it before abreTela(), because the
// screen sets itself up from the parameters when it opens.
void TstTela::sql(const QString &statement)
{
    db::Query(m_global->DBXConnection, statement).exec();
}

// Shows the screen because isVisible() is false for the children of a hidden window, which would
// spoil the panel checks. The reference stays valid until cleanup() or another call, which
// replaces the screen.
TF_PontoControleRastreabilidade1 &TstTela::abreTela()
{
    m_tela = std::make_unique<TF_PontoControleRastreabilidade1>(*m_global);
    m_tela->show();
    return *m_tela;
}

// The modal dialog blocks the key press that opens it, so the answer is queued beforehand: the
// zero timer fires inside the dialog's own event loop, when the dialog is the active modal widget.
// `linha` counts from 0, so 1 picks the second lot.
void TstTela::escolheLoteNoDialogo(int linha)
{
    QTimer::singleShot(0, this, [linha] {
        auto *dialogo = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialogo);
        auto *grade = dialogo->findChild<QAbstractItemView *>("gridLotes");
        QVERIFY(grade);
        grade->setCurrentIndex(grade->model()->index(linha, 0));
        auto *ok = dialogo->findChild<QAbstractButton *>("B_Ok");
        QVERIFY(ok);
        ok->click();
    });
}

void TstTela::panels_data()
{
    // `update` is the inside of a SET clause; an empty one leaves the demo parameters as they are.
    // The other columns hold what the screen must then show.
    QTest::addColumn<QString>("update");
    QTest::addColumn<QString>("crachaCaption");
    QTest::addColumn<QString>("crachaKey");
    QTest::addColumn<bool>("printer");
    QTest::addColumn<bool>("crachaEnabled");
    QTest::addColumn<bool>("notice");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("genderStamp"); // "", "G", "C", "GC"

    QTest::newRow("demo: badge here, everything shown") << ""
                                                        << "Crachá"
                                                        << "F4" << false << true << false << 742 << "GC";
    // With the label method the panel changes its caption, loses its shortcut key and brings up
    // the printer button.
    QTest::newRow("label method at this point") << "METODO_IDENTIFICA_ANIMAL_ABATE = 'E'"
                                                << "Etiqueta"
                                                << "" << true << true << false << 742 << "GC";
    // The badge panel keeps its caption and key but is disabled, and the notice takes over the
    // explanation.
    QTest::newRow("badge at control point 2") << "PONTO_LEITURA_CRACHA_RASTREAB = 2"
                                              << "Crachá"
                                              << "F4" << false << false << true << 742 << "GC";
    QTest::newRow("only the stamp") << "INFORMA_GENERO_PRIMEIRO_PONTO = 0"
                                    << "Crachá"
                                    << "F4" << false << true << false << 742 << "C";
    QTest::newRow("only the gender class") << "INFORMAR_VEICULO_PONTO1 = 0"
                                           << "Crachá"
                                           << "F4" << false << true << false << 742 << "G";
    QTest::newRow("neither, null is not 1")
        << "INFORMA_GENERO_PRIMEIRO_PONTO = NULL, INFORMAR_VEICULO_PONTO1 = NULL"
        << "Crachá"
        << "F4" << false << true << false << 742 << "";
    // The null must act like 0, which hides the quality panel and leaves the window 78 pixels
    // shorter: 742 - 78 = 664.
    QTest::newRow("classification null reads as 0") << "NAO_ALTERA_CLASSIF_PONTO_ANT = NULL"
                                                    << "Crachá"
                                                    << "F4" << false << true << false << 664 << "GC";
}

void TstTela::panels()
{
    QFETCH(QString, update);
    QFETCH(QString, crachaCaption);
    QFETCH(QString, crachaKey);
    QFETCH(bool, printer);
    QFETCH(bool, crachaEnabled);
    QFETCH(bool, notice);
    QFETCH(int, height);
    QFETCH(QString, genderStamp);
    // An empty fragment would give "SET  WHERE", which is not valid SQL.
    if (!update.isEmpty())
        sql("UPDATE ZAMPO_PEC.PARAMETROS SET " + update + " WHERE CODIGO_EMPRESA = 1");
    TF_PontoControleRastreabilidade1 &tela = abreTela();

    QCOMPARE(tela.windowTitle(), QString("Ponto de Controle da Rastreabilidade #1"));
    QCOMPARE(tela.lblTopoCracha->text(), crachaCaption);
    QCOMPARE(tela.pnlAtalhoCracha->text(), crachaKey);
    QCOMPARE(tela.B_Impressora->isVisible(), printer);
    QCOMPARE(tela.pnlCracha->isEnabled(), crachaEnabled);
    QCOMPARE(tela.pnlAvisoPontoCracha->isVisible(), notice);
    QCOMPARE(tela.height(), height);
    // The expected height doubles as the flag for this panel: 742 means shown, 664 hidden.
    QCOMPARE(tela.pnlTipificacaoQualidade->isVisible(), height == 742);
    QCOMPARE(tela.pnlGeneroCarimbo->isVisible(), !genderStamp.isEmpty());
    QCOMPARE(tela.pnlGeneroContainer->isVisible(), genderStamp.contains('G'));
    QCOMPARE(tela.pnlCarimboContainer->isVisible(), genderStamp.contains('C'));
    if (genderStamp == "C") {
        // Layout changes are carried out through posted events, so they are processed before
        // positions are measured.
        QCoreApplication::processEvents();
        // The stamp takes the breed's column.
        const int xCarimbo = tela.pnlCarimbo->mapTo(&tela, QPoint()).x();
        // Both positions are converted to the screen's coordinates, since x() is relative to each
        // panel's own parent and could not be compared directly.
        const int xRaca = tela.pnlRaca->mapTo(&tela, QPoint()).x();
        QVERIFY2(qAbs(xCarimbo - xRaca) <= 6, qPrintable(QString("%1 vs %2").arg(xCarimbo).arg(xRaca)));
    }
    // Idle: the lot is asked for first.
    QCOMPARE(tela.atalhoAcionado(), 114);
    QCOMPARE(tela.lblDescricaoLote->text(), QString("?"));
    QCOMPARE(tela.edtBrinco->text(), QString("?"));
    QVERIFY(!tela.btnConfirma->isEnabled());
}

// With the row gone, the values checked are the screen's fallbacks. Company and station still
// match what init() and initTestCase() set, so they do not depend on the row.
void TstTela::missingParameterRowStillOpens()
{
    sql("DELETE FROM ZAMPO_PEC.PARAMETROS WHERE CODIGO_EMPRESA = 1");
    TF_PontoControleRastreabilidade1 &tela = abreTela();
    QCOMPARE(tela.Parametros.pontoLeituraCracha, controlpoint::PontoCracha::Outro);
    QCOMPARE(tela.Parametros.metodoIdentificaAnimalAbate, controlpoint::MetodoIdentificacao::Nenhum);
    QCOMPARE(tela.Parametros.portaImpressora.toText(), QString("TSPRN"));
    QCOMPARE(tela.Parametros.defaultCompany.toInt(), 1);
    QCOMPARE(tela.Parametros.estacao.toText(), QString("ESTACAO-TESTE"));
    QCOMPARE(tela.Parametros.tipo_sequencia_abate, controlpoint::NumeracaoSequencia::PorEmpresa);
    QVERIFY(tela.Parametros.buscaSequenciaRastreabilidade);
    QCOMPARE(tela.lblTopoCracha->text(), QString("Etiqueta"));
    QVERIFY(!tela.B_Impressora->isVisible());
    QCOMPARE(tela.height(), 664);
}

void TstTela::f3PicksTheLotAndProposesTheSequence()
{
    TF_PontoControleRastreabilidade1 &tela = abreTela();
    // Queued before F3, because the key press returns only after the dialog has closed.
    escolheLoteNoDialogo(1); // the second lot of the schedule
    QTest::keyClick(&tela, Qt::Key_F3);
    QCOMPARE(tela.RegistroAbate.idLoteAbate.toInt(), 40002);
    QCOMPARE(tela.lblDescricaoLote->text(), QString("2"));
    QCOMPARE(tela.lblDescricaoQtd->text(), QString("10 - 30"));
    QCOMPARE(tela.lblDescricaoDestino->text(), QString("UE"));
    // The number fits the demo registrations: 20 in the full first lot and 10 in this one make 30,
    // so 31 comes next.
    QCOMPARE(tela.lblDescricaoSeqAbate->text(), QString("31"));
    // Choosing the lot moves the pending shortcut from the idle 114 to 113, the ear-tag step.
    QCOMPARE(tela.atalhoAcionado(), 113);
    QVERIFY(tela.pnlAguardandoBrinco->isVisible());
    QVERIFY(tela.operacaoTela.selecionouLoteAbate);
    // F2 then activates the ear-tag field.
    QTest::keyClick(&tela, Qt::Key_F2);
    QVERIFY(tela.pnlEdtBrinco->isEnabled());
    QVERIFY(!tela.pnlAguardandoBrinco->isVisible());
}

// No dialog answer is queued and no key is pressed: opening the screen must be enough to select a
// lot. It arrives at the same lot, 40002, and the same sequence, 31, as the manual choice in the
// F3 test.
void TstTela::automaticScheduleTakesTheLotOfTheNextSequence()
{
    sql("UPDATE ZAMPO_PEC.PARAMETROS SET UTILIZA_SEQ_ESCALA_ABATE = 1 WHERE CODIGO_EMPRESA = 1");
    TF_PontoControleRastreabilidade1 &tela = abreTela();
    QCOMPARE(tela.lblMensagem->text(),
             QString("Está parametrizado para seguir a sequência da ESCALA DE ABATE."));
    QCOMPARE(tela.RegistroAbate.idLoteAbate.toInt(), 40002);
    QCOMPARE(tela.lblDescricaoSeqAbate->text(), QString("31"));
    QCOMPARE(tela.atalhoAcionado(), 113);
}

// Under this country code the proposed sequence, 31, also becomes the ear-tag number in the
// record, without any reading.
void TstTela::countryRuleCopiesTheSequenceToTheEarTag()
{
    sql("UPDATE ZAMPO.CONFIG_ZAMPO SET CODIGO_PAIS_EMPRESA = '5860'");
    TF_PontoControleRastreabilidade1 &tela = abreTela();
    escolheLoteNoDialogo(1);
    QTest::keyClick(&tela, Qt::Key_F3);
    QCOMPARE(tela.RegistroAbate.numeroBrinco.toText(), QString("31"));
}

void TstTela::exhaustedLotSaysSo()
{
    TF_PontoControleRastreabilidade1 &tela = abreTela();
    QStringList mensagens;
    // Connected before the lot is picked, so messages from the whole course of the test are
    // collected; only the last one is compared.
    connect(&tela, &TF_PontoControleRastreabilidade1::mensagemAlterada, this,
            [&](const QString &texto, bool vermelho) {
                // The colour is appended to the text so that one string comparison checks both.
                mensagens << texto + (vermelho ? " [red]" : " [white]");
            });
    escolheLoteNoDialogo(0); // the first lot: 20 of 20 registered
    QTest::keyClick(&tela, Qt::Key_F3);
    // A full lot can still be picked and its count shown; the closing message is checked after the
    // next action below.
    QCOMPARE(tela.lblDescricaoQtd->text(), QString("20 - 20"));
    // AcionaAtalho() takes no argument, so the shortcut it acts on has to be set first.
    tela.defineAtalho(1);
    tela.AcionaAtalho();
    QCOMPARE(mensagens.last(), QString("LOTE ENCERRADO! [red]"));
    QCOMPARE(tela.atalhoAcionado(), 113);
}

void TstTela::untracedAnimalCarriesOver_data()
{
    QTest::addColumn<QString>("lastEarTag");
    // A QVariant rather than an int, so that a row can ask for NULL as well as 0 or 1.
    QTest::addColumn<QVariant>("limpa");
    QTest::addColumn<bool>("kept");
    QTest::newRow("after SB the animal data stays") << "SB" << QVariant() << true;
    QTest::newRow("after NR too") << "NR" << QVariant(0) << true;
    QTest::newRow("unless the plant clears it") << "SB" << QVariant(1) << false;
    // The parameter is null here as in the first row, so the difference comes from the last ear
    // tag alone.
    QTest::newRow("after a normal ear tag it is cleared") << "0105502000020108" << QVariant() << false;
}

void TstTela::untracedAnimalCarriesOver()
{
    QFETCH(QString, lastEarTag);
    QFETCH(QVariant, limpa);
    QFETCH(bool, kept);
    // NULL is written as a bare SQL word; a null QVariant turned into text would be empty and
    // break the statement.
    sql(QString("UPDATE ZAMPO_PEC.PARAMETROS SET LIMPA_BRINCO_PRIMEIRO_PONTO = %1 WHERE CODIGO_EMPRESA = 1")
            .arg(limpa.isNull() ? "NULL" : limpa.toString()));
    TF_PontoControleRastreabilidade1 &tela = abreTela();
    escolheLoteNoDialogo(1);
    QTest::keyClick(&tela, Qt::Key_F3);
    // The animal just confirmed.
    tela.vDIAOld = lastEarTag;
    tela.RegistroAbate.sexo.value = db::Value("M");
    tela.RegistroAbate.idade.codigoFaixa = db::Value(3);
    tela.RegistroAbate.raca.idRaca = db::Value(101);
    tela.edtSexo->setText("M");
    tela.edtIdade->setText("3");
    tela.dblkRaca->setCurrentIndex(0);
    tela.edtCracha->setText("0042");

    tela.defineAtalho(1);
    tela.AcionaAtalho();

    QCOMPARE(tela.RegistroAbate.sexo.value == "M", kept);
    // A kept breed must not be null and a cleared one must be, hence the negation: for "SB" with a
    // null parameter, false is compared with false.
    QCOMPARE(tela.RegistroAbate.raca.idRaca.isNull(), !kept);
    QCOMPARE(tela.edtSexo->text(), kept ? QString("M") : QString());
    QCOMPARE(tela.edtIdade->text(), kept ? QString("3") : QString());
    QCOMPARE(tela.dblkRaca->currentIndex(), kept ? 0 : -1);
    // A cleared badge goes back to the "?" placeholder, while sex and age become empty text.
    QCOMPARE(tela.edtCracha->text(), kept ? QString("0042") : QString("?"));
    // The ear tag is reset in both cases: even when the animal data carries over, the next animal
    // needs its own reading.
    QCOMPARE(tela.edtBrinco->text(), QString("?"));
    QVERIFY(!tela.operacaoTela.leuBrinco);
}

QTEST_MAIN(TstTela)
#include "tst_tela.moc"
