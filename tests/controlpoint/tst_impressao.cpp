// The control point's printer commands on the demo plant: "Impressora" sets the
// screen's label port (and nothing else), "Carregar GRF" opens the graphic
// packages with those of the screen's label layout ticked, never while a
// registration's transaction is open, and is hidden when the screen's package
// query fails.

#include "../labels/RespostasDialogos.h"
#include "TelaDemo.h"
#include "labels/PacotesGrf.h"
#include "labels/PacotesGrfModel.h"
#include "labels/widgets/TF_ImpressaoGRF7.h"
#include "labels/widgets/TF_Impressora.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

using testsupport::RespostasDialogos;

// Drives the screen through its print buttons and checks the dialogs, screen fields and database
// rows that result. Each test opens its screen with abre(), after any database change that the
// opening has to see. Tests that expect a dialog first register an answer with RespostasDialogos,
// which acts on the dialog while the click is still running. The titles in vistos then show which
// dialogs appeared.
class TstImpressao : public TelaDemo
{
    Q_OBJECT
private Q_SLOTS:
    void init() { TelaDemo::init(); }
    void cleanup() { TelaDemo::cleanup(); }
    void portaDaImpressora_data();
    void portaDaImpressora();
    void carregarGrfMarcaOsPacotesDoLayout();
    void carregarGrfNuncaNoMeioDeUmaGravacao();
    void carregarGrfEscondidoSemAConsulta();

private:
    Tela &abre();
};

// The fixture owns the screen through m_tela, so the reference holds only until the next abre() or
// until m_tela is reset.
TstImpressao::Tela &TstImpressao::abre()
{
    m_tela = std::make_unique<Tela>(*m_global);
    m_tela->show();
    // Lets events queued by show() run before a test looks at the screen.
    QTest::qWait(0);
    return *m_tela;
}

void TstImpressao::portaDaImpressora_data()
{
    QTest::addColumn<QString>("atual");
    QTest::addColumn<QString>("escolha");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("depois");
    QTest::newRow("outside the list, OK without choosing: empty port") << "/dev/usb/lp0"
                                                                       << "" << true << "";
    QTest::newRow("a port chosen") << "TSPRN"
                                   << "COM2" << true << "COM2";
    // LPT1 is really selected before leaving, so the row shows that the choice is dropped, not
    // that none was made.
    QTest::newRow("left through Sair: unchanged") << "TSPRN"
                                                  << "LPT1" << false << "TSPRN";
}

void TstImpressao::portaDaImpressora()
{
    QFETCH(QString, atual);
    QFETCH(QString, escolha);
    QFETCH(bool, ok);
    QFETCH(QString, depois);
    Tela &tela = abre();
    tela.Parametros.portaImpressora = db::Value(atual);
    RespostasDialogos respostas;
    respostas.responde([&](QDialog *d) {
        auto *impressora = qobject_cast<labels::TF_Impressora *>(d);
        // On failure QVERIFY returns from the lambda only, not from the test function.
        QVERIFY(impressora);
        if (!escolha.isEmpty())
            impressora->cbPortaImpressao->setCurrentText(escolha);
        (ok ? static_cast<QAbstractButton *>(impressora->btnOk) : impressora->B_Sair)->click();
    });
    tela.B_ImpressoraClick();
    QCOMPARE(respostas.vistos, QStringList{"Configurações de Impressão"});
    QCOMPARE(tela.Parametros.portaImpressora.toText(), depois);
}

void TstImpressao::carregarGrfMarcaOsPacotesDoLayout()
{
    Tela &tela = abre();
    QVERIFY(tela.B_CarregarGRF->isVisibleTo(&tela));
    QCOMPARE(tela.FLayout_EXP_GRF, 12.0);
    // Filled by reference from the lambda during the click, hence declared ahead of respostas.
    QStringList marcados, layouts;
    RespostasDialogos respostas;
    respostas.responde([&](QDialog *d) {
        auto *grf = qobject_cast<labels::TF_ImpressaoGRF7 *>(d);
        QVERIFY(grf);
        // Codes are gathered in row order, so the comparison with 1, 2 fixes the packages' order
        // as well as their ticks.
        for (int i = 0; i < grf->Q_Grf->rowCount(); ++i)
            if (grf->Q_Grf->selecionado(i) == 1)
                marcados << grf->Q_Grf->index(i, labels::PacotesGrfModel::ColunaCodigo).data().toString();
        layouts << grf->Q_Layout->index(0, 0).data().toString();
        grf->B_Sair->click();
    });
    tela.B_CarregarGRF->click();
    QCOMPARE(respostas.vistos, QStringList{"Impressão Etiquetas GRF"});
    // The demo label layout needs the logo and the seals.
    QCOMPARE(marcados, (QStringList{"1", "2"}));
    QCOMPARE(layouts, QStringList{"12"});
    QCOMPARE(numero("SELECT COUNT(*) FROM ZAMPO.CLAUSULA_IN WHERE CHAVE = 99"), 0);
}

void TstImpressao::carregarGrfNuncaNoMeioDeUmaGravacao()
{
    Tela &tela = abre();
    RespostasDialogos respostas;
    m_global->DBXConnection.startTransaction();
    tela.B_CarregarGRF->click();
    // The refused click must neither commit nor roll back the caller's transaction; the test ends
    // it itself.
    QVERIFY(m_global->DBXConnection.inTransaction());
    m_global->DBXConnection.rollback();
    // With no answer registered, the empty list shows that the click was refused before a dialog
    // opened.
    QCOMPARE(respostas.vistos, QStringList{});
    QCOMPARE(tela.lblMensagem->text(), labels::mensagemGravacaoEmAndamentoGrf());
    QCOMPARE(numero("SELECT COUNT(*) FROM ZAMPO.CLAUSULA_IN WHERE CHAVE = 99"), 0);
}

void TstImpressao::carregarGrfEscondidoSemAConsulta()
{
    // Dropping a table takes its owner: on the server, not the session's role.
    if (testsupport::TestDatabase::onServer())
        m_db->execOnServer(QStringLiteral("DROP TABLE zampo_ven.layout_exp_grf"));
    else
        sql("DROP TABLE ZAMPO_VEN.LAYOUT_EXP_GRF");
    // Opened only after the drop, so that the package query fails while the screen is being set
    // up.
    Tela &tela = abre();
    QVERIFY(!tela.B_CarregarGRF->isVisibleTo(&tela));
    QVERIFY(tela.SpeedButton2->isVisibleTo(&tela));
    // The toolbar closed up: the lamps come right after the last button shown.
    QVERIFY(tela.ComLed1->x() < tela.B_CarregarGRF->x() + tela.B_CarregarGRF->width());
}

QTEST_MAIN(TstImpressao)
#include "tst_impressao.moc"
