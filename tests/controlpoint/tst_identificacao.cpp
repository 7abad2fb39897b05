// Identifying and classifying the animal on the control point screen, on the
// demo plant: ear tags, short forms, badges, the field codes of the barcode
// cards, the keys, and the rules that mark the animal out of order.

#include "TelaDemo.h"
#include "controlpoint/TF_PontoControleRastreabilidade1.h"
#include "controlpoint/core/Classificacao.h"
#include "devices/CapturaLeitorUSB.h"
#include "db/GlobalLibrary.h"
#include "db/Query.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using controlpoint::TF_PontoControleRastreabilidade1;
using namespace telademo;
namespace atalho = controlpoint::atalho;


// Drives the control point screen with simulated reads, key presses and dialog answers, and checks
// what the screen, its animal record and the database hold afterwards. A test opens the screen on
// a lot with abreComLote, feeds it through le, tecla or direct calls, then compares the message,
// the step given by atalhoAcionado, the flags in operacaoTela and the values in RegistroAbate. A
// slot ending in _data supplies the rows that the slot of the same name fetches. Order matters:
// parameters and earlier registrations are mostly written before the screen opens, and a test that
// changes tables later reloads the screen or calls the check itself.
class TstIdentificacao : public TelaDemo
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Qt Test runs init and cleanup around each data row, not once per function, so the rows of
    // one table do not share the state the base class sets up.
    void init() { TelaDemo::init(); }
    void cleanup() { TelaDemo::cleanup(); }

    void leituraDoBrinco_data();
    void leituraDoBrinco();
    void atalhosDestacadosAposALeitura();
    void jaLido_data();
    void jaLido();
    void siglasDoLote_data();
    void siglasDoLote();
    void numeroCurtoAmbiguoAvisaEPara();
    void proximoPassoPeloMetodo_data();
    void proximoPassoPeloMetodo();
    void crachaJaUsadoNaData();
    void codigosDeCampo_data();
    void codigosDeCampo();
    void dmAcumulaEMarca();
    void dmDepoisDeF8ComMaisDeOitoMotivos();
    void f5Alterna();
    void curralCorrigeOSexoDoDia();
    void sexoPelasGtas_data();
    void sexoPelasGtas();
    void sexoAcimaDoRecebidoSemDia();
    void toleranciaDeIdade_data();
    void toleranciaDeIdade();
    void cronologia_data();
    void cronologia();
    void modoDiferenteDe2InverteNoF6();
    void idadeApagadaEsvaziaAFaixa();
    void generoSoNestePonto();
    void linhaEGenerosDoBrincoLido_data();
    void linhaEGenerosDoBrincoLido();
    void f9SemIdadeValida_data();
    void f9SemIdadeValida();
    void brincoSemDiaFicaVermelho_data();
    void brincoSemDiaFicaVermelho();
    void rfidRepetidoNoLoteELimpoEmDoisSegundos();
    void dataDeAbatePeloAtalho_data();
    void dataDeAbatePeloAtalho();
    void codigoDeBarrasManual();
    void digitacaoDoBrinco_data();
    void digitacaoDoBrinco();
    void digitacaoDoCracha();
    void pesquisaIncrementalNaRaca();
    void leitorDeTeclado();
    void entradaRuimNaoQuebraNemGrava_data();
    void entradaRuimNaoQuebraNemGrava();
    void leituraQueNaoSeGuardaERecusada_data();
    void leituraQueNaoSeGuardaERecusada();
};

// Qt Test calls this once, before the first test, so both variables are settled before a screen
// opens.
void TstIdentificacao::initTestCase()
{
    // A fixed workstation name keeps the results independent of the machine that runs the tests,
    // and removing ClientName keeps out a value inherited from the session that started them.
    qputenv("ZAMPO_COMPUTER_NAME", "ESTACAO-TESTE");
    qunsetenv("ClientName");
}











// The shortcut labels show where the operator is: the next step, and every
// field still open once the animal can be confirmed; the others stay silver.
void TstIdentificacao::atalhosDestacadosAposALeitura()
{
    // The test walks one animal through three states on the same screen: nothing read, ear tag
    // read, badge read. Each block of checks therefore depends on the reads before it.
    Tela &tela = abreComLote();
    // Takes the text between the first "background-color: " and the next semicolon, so
    // "background-color: #c0c0c0; border: 0" gives "#c0c0c0". A style without that property gives
    // an empty string, which makes the comparison fail instead of passing by accident.
    const auto cor = [](QLabel *rotulo) {
        const QString estilo = rotulo->styleSheet();
        return estilo.section(QStringLiteral("background-color: "), 1).section(QLatin1Char(';'), 0, 0);
    };
    // QColor::name() writes #rrggbb, here #c0c0c0 for silver. The comparison is on text, so the
    // style sheet has to spell its colours in the same form.
    const QString destaque = Tela::corDestaque.name(), prata = QColor(192, 192, 192).name();
    QCOMPARE(cor(tela.pnlAtalhoBrinco), destaque);
    for (QLabel *l : {tela.pnlAtalhoLote, tela.pnlAtalhoConfirma, tela.pnlAtalhoSexo})
        QCOMPARE(cor(l), prata);

    le(telademo::kBrincoOk);
    QVERIFY(tela.operacaoTela.leuBrinco);
    // This workstation reads the badge next; the animal is not ready yet.
    QCOMPARE(cor(tela.pnlAtalhoCracha), destaque);
    for (QLabel *l : {tela.pnlAtalhoBrinco, tela.pnlAtalhoConfirma, tela.pnlAtalhoSexo})
        QCOMPARE(cor(l), prata);

    // The badge is the current step, so plain digits are taken as a badge number. With both reads
    // done the animal can be confirmed, and the labels of the open fields light up together.
    le(QStringLiteral("4711"));
    QVERIFY(tela.operacaoTela.leuCracha);
    for (QLabel *l : {tela.pnlAtalhoConfirma, tela.pnlAtalhoSexo, tela.pnlAtalhoIdade, tela.pnlAtalhoRaca})
        QCOMPARE(cor(l), destaque);
    QCOMPARE(cor(tela.pnlAtalhoLote), prata);

    // Back to waiting for the next ear tag: the open fields go silver again.
    tela.defineAtalho(113);
    // The lot's slaughtered count is raised to its total by writing the record directly, so the
    // labels are then repainted by an explicit call to DestacaAtalhos.
    tela.RegistroAbate.quantidadeCbAbatidaLote = tela.RegistroAbate.quantidadeCbLote;
    tela.DestacaAtalhos();
    for (QLabel *l : {tela.pnlAtalhoConfirma, tela.pnlAtalhoSexo, tela.pnlAtalhoIdade})
        QCOMPARE(cor(l), prata);
    // The ear tag label is lit although the open fields are silver: only the next step is shown
    // while the screen waits for an animal.
    QCOMPARE(cor(tela.pnlAtalhoBrinco), destaque);
}

// The columns vermelho and leuBrinco are separate on purpose. A repeated tag is red and not read,
// while a disqualified animal is red and still counts as read, so the operator goes on to the
// badge.
void TstIdentificacao::leituraDoBrinco_data()
{
    QTest::addColumn<QString>("lido");
    QTest::addColumn<QString>("numeroBrinco");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<bool>("vermelho");
    QTest::addColumn<bool>("leuBrinco");
    QTest::addColumn<int>("passo");

    QTest::newRow("DIA of the lot") << kBrincoOk << kBrincoOk << "Brinco OK" << false << true << atalho::F4;
    // Dropping the first character of the 16-digit number leaves 15 digits. The record must end up
    // with the full number, which shows that the short one was completed before the lookup.
    QTest::newRow("15 digits get a leading zero")
        << kBrincoOk.mid(1) << kBrincoOk << "Brinco OK" << false << true << atalho::F4;
    // Six digits are enough when they match a single DIA, and the record then holds the full
    // number. The case with several matches is in numeroCurtoAmbiguoAvisaEPara.
    QTest::newRow("short form of one DIA") << "002010" << kBrincoOk << "Brinco OK" << false << true << atalho::F4;
    // A refused tag keeps the screen on F2, ready for another ear tag, whereas the accepted ones
    // in this table move on to F4.
    QTest::newRow("registered on the date") << kBrincoRegistrado << kBrincoRegistrado << "Brinco já foi lido"
                                            << true << false << atalho::F2;
    // A missing DIA does not stop the flow: the number is kept, the tag counts as read and the
    // message is not red. The ear tag field itself is marked, as brincoSemDiaFicaVermelho checks.
    QTest::newRow("no DIA") << kBrincoSemDia << kBrincoSemDia << "D.I.A. Não Localizado!" << false << true
                            << atalho::F4;
    // The text F10 arriving as a read is an ear tag like any other; it is stored as it came and no
    // DIA is found for it.
    QTest::newRow("F10 is not a command") << "F10"
                                          << "F10"
                                          << "D.I.A. Não Localizado!" << false << true << atalho::F4;
    QTest::newRow("disqualified before slaughter")
        << kBrincoQuarentena << kBrincoQuarentena << "PERMANÊNCIA NA PROPRIEDADE INFERIOR A 40 DIAS" << true
        << true << atalho::F4;
    QTest::newRow("a motive the destination ignores")
        << kBrincoVacina << kBrincoVacina << "Brinco OK" << false << true << atalho::F4;
    QTest::newRow("no ear tag") << "SB"
                                << "SB"
                                << "Animal Sem Brinco!" << false << true << atalho::F4;
    // What follows the blank is dropped: "SB 123" is recorded as "SB" and gets the same message as
    // the bare code.
    QTest::newRow("SB and a blank") << "SB 123"
                                    << "SB"
                                    << "Animal Sem Brinco!" << false << true << atalho::F4;
    QTest::newRow("no ear tag, exportable") << "SB-EX"
                                            << "SB-EX"
                                            << "Animal sem Brinco - Exportável!" << false << true << atalho::F4;
    QTest::newRow("not traced") << "NR"
                                << "NR"
                                << "Animal Não Rastreado!" << false << true << atalho::F4;
    // The BC prefix is removed and the rest is kept untouched. The same 15 digits that found a DIA
    // in the second row find none here, because no leading zero is added.
    QTest::newRow("BC card reads without normalising")
        << "BC" + kBrincoOk.mid(1) << kBrincoOk.mid(1) << "D.I.A. Não Localizado!" << false << true << atalho::F4;
}

void TstIdentificacao::leituraDoBrinco()
{
    QFETCH(QString, lido);
    QFETCH(QString, numeroBrinco);
    QFETCH(QString, mensagem);
    QFETCH(bool, vermelho);
    QFETCH(bool, leuBrinco);
    QFETCH(int, passo);
    TF_PontoControleRastreabilidade1 &tela = abreComLote();
    // Counted after the screen is open, so the comparison at the end measures the read alone.
    // Reading an ear tag must not create a registration.
    const qint64 antes = numero("SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE");
    le(lido);
    QCOMPARE(tela.RegistroAbate.numeroBrinco.toText(), numeroBrinco);
    QCOMPARE(tela.lblMensagem->text(), mensagem);
    // A refusal stays red after the read.
    QCOMPARE(tela.lblMensagem->property("vermelho").toBool(), vermelho);
    // For an accepted tag the flag is set and the step moves on; for a refused one the flag stays
    // false, even though the number remains in the record for display and comparison.
    QCOMPARE(tela.operacaoTela.leuBrinco, leuBrinco);
    QCOMPARE(tela.atalhoAcionado(), passo);
    QCOMPARE(numero("SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE"), antes);
}

void TstIdentificacao::jaLido_data()
{
    // The text is split at its first equals sign: column names on the left, SQL values on the
    // right.
    QTest::addColumn<QString>("registro"); // columns=values of a registration already there
    QTest::addColumn<QString>("lido");
    QTest::addColumn<QString>("mensagem");

    // A tag with a DIA is unique across lots: the earlier registration is in lot 40001, the screen
    // opens on another lot, and the read is still refused.
    QTest::newRow("the same DIA in another lot") << "ID_DIA, NUMERO_BRINCO, ID_LOTE_ABATE=(SELECT ID_DIA FROM "
                                                    "ZAMPO_PEC.DIA WHERE NUMERO_DIA = '0105502000020108'), "
                                                    "'0105502000020108', 40001"
                                                 << kBrincoOk << "Brinco já foi lido";
    // A special code stands for many animals, so a registration of SB already in the same lot does
    // not block another one.
    QTest::newRow("SB twice in one lot") << "NUMERO_BRINCO, ID_LOTE_ABATE='SB', 40002"
                                         << "SB"
                                         << "Animal Sem Brinco!";
    // Without a DIA the number is only compared within its own lot. This row and the next differ
    // in the lot alone: 40002 refuses the repeat, 40001 does not count against it.
    QTest::newRow("a number without DIA twice in one lot")
        << "NUMERO_BRINCO, ID_LOTE_ABATE='" + kBrincoSemDia + "', 40002" << kBrincoSemDia << "Brinco já foi lido";
    QTest::newRow("a number without DIA in another lot")
        << "NUMERO_BRINCO, ID_LOTE_ABATE='" + kBrincoSemDia + "', 40001" << kBrincoSemDia
        << "D.I.A. Não Localizado!";
}

void TstIdentificacao::jaLido()
{
    QFETCH(QString, registro);
    QFETCH(QString, lido);
    QFETCH(QString, mensagem);
    // The second call to section takes everything after the first equals sign, including later
    // ones. The first row needs this, since its subselect contains "NUMERO_DIA = ..." and would
    // otherwise be cut short.
    registra(registro.section(QLatin1Char('='), 0, 0), registro.section(QLatin1Char('='), 1));
    TF_PontoControleRastreabilidade1 &tela = abreComLote();
    le(lido);
    QCOMPARE(tela.lblMensagem->text(), mensagem);
}

// Each row combines a lot, an optional earlier registration and a read. The lot decides which
// codes are special, so the same text can be a code in one lot and an ordinary number in another.
void TstIdentificacao::siglasDoLote_data()
{
    QTest::addColumn<int>("linha");          // the lot's row in the lot search
    QTest::addColumn<QString>("registrado"); // an ear-tag number already registered in the lot today
    QTest::addColumn<QString>("lido");
    QTest::addColumn<QString>("numeroBrinco");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<bool>("leuBrinco");
    // The home-market lot 110 has no codes of its own: the defaults are its codes.
    const int mercadoInterno = 4, china = 2;
    QTest::newRow("home market: a second SB of the day") << mercadoInterno << "SB"
                                                         << "SB"
                                                         << "SB"
                                                         << "Animal Sem Brinco!" << true;
    QTest::newRow("home market: a second NR of the day") << mercadoInterno << "NR"
                                                         << "NR"
                                                         << "NR"
                                                         << "Animal Não Rastreado!" << true;
    QTest::newRow("home market: a second SB-EX of the day") << mercadoInterno << "SB-EX"
                                                            << "SB-EX"
                                                            << "SB-EX"
                                                            << "Animal sem Brinco - Exportável!" << true;
    // The counterpart of the rows above: an ordinary number is refused the second time in the lot,
    // while the special codes are accepted again.
    QTest::newRow("home market: a number without DIA twice")
        << mercadoInterno << kBrincoSemDia << kBrincoSemDia << kBrincoSemDia << "Brinco já foi lido" << false;
    // China's own codes start like the sex code: they are ear-tag reads.
    QTest::newRow("China: its SB code SC") << china << ""
                                           << "SC"
                                           << "SC"
                                           << "Animal Sem Brinco!" << true;
    QTest::newRow("China: SC a second time") << china << "SC"
                                             << "SC"
                                             << "SC"
                                             << "Animal Sem Brinco!" << true;
    QTest::newRow("China: its SB-EX code SC-EX") << china << ""
                                                 << "SC-EX"
                                                 << "SC-EX"
                                                 << "Animal sem Brinco - Exportável!" << true;
    // The code is recognised as the start of the read and the number after the blank is dropped,
    // leaving "SC-EX" in the record.
    QTest::newRow("China: SC-EX followed by a number, as the normaliser takes it")
        << china << ""
        << "SC-EX 0123"
        << "SC-EX"
        << "Animal sem Brinco - Exportável!" << true;
    QTest::newRow("China: its NR code NC") << china << ""
                                           << "NC"
                                           << "NC"
                                           << "Animal Não Rastreado!" << true;
    // S1 begins with the same letter as SC but is not one of the lot's codes. It runs the sex
    // step, which asks for the ear tag first, and the ear tag number stays empty.
    QTest::newRow("China: the sex code stays a sex code") << china << ""
                                                          << "S1"
                                                          << ""
                                                          << "É necessário LER O BRINCO antes !" << false;
    // The lot's own codes replace the defaults rather than adding to them. SB is therefore looked
    // up as an ordinary number, and the DIA is not found.
    QTest::newRow("China: the default SB is not one of its codes") << china << ""
                                                                   << "SB"
                                                                   << "SB"
                                                                   << "D.I.A. Não Localizado!" << true;
}

// The special codes in force for the lot (its own, or the defaults when it has
// none) stand for animals without a usable ear tag: they are read as ear tags
// whatever they start with, and any number of times a day.
void TstIdentificacao::siglasDoLote()
{
    QFETCH(int, linha);
    QFETCH(QString, registrado);
    QFETCH(QString, lido);
    QFETCH(QString, numeroBrinco);
    QFETCH(QString, mensagem);
    QFETCH(bool, leuBrinco);
    // Maps the search row to the lot's key. Only rows 4 and 2 occur in the table, so every row
    // other than 4 is taken as 40005's counterpart, 40003; a third lot would need its own case
    // here.
    const int idLote = linha == 4 ? 40005 : 40003;
    // Checks that the key still belongs to lot 110 or 105. If the demo data changed, the test
    // would stop here instead of failing later with a misleading message.
    QCOMPARE(numero(QStringLiteral("SELECT NUMERO_LOTE FROM ZAMPO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = %1")
                        .arg(idLote)),
             qint64(linha == 4 ? 110 : 105));
    // Written before the screen opens, so the registration is there both for anything loaded with
    // the lot and for queries made at the read.
    if (!registrado.isEmpty())
        registra("NUMERO_BRINCO, ID_LOTE_ABATE", QStringLiteral("'%1', %2").arg(registrado).arg(idLote));
    TF_PontoControleRastreabilidade1 &tela = abreComLote(linha);
    // Confirms that the position in the lot search really led to the intended lot, since the rest
    // of the test depends on that lot's codes.
    QCOMPARE(tela.RegistroAbate.idLoteAbate.toInt64(), qint64(idLote));
    le(lido);
    QCOMPARE(tela.lblMensagem->text(), mensagem);
    QCOMPARE(tela.operacaoTela.leuBrinco, leuBrinco);
    QCOMPARE(tela.RegistroAbate.numeroBrinco.toText(), numeroBrinco);
    // The sex code runs the sex step, which refuses it before an ear tag.
    QCOMPARE(tela.atalhoAcionado(), leuBrinco                     ? atalho::F4
                                    : lido == QLatin1String("S1") ? atalho::F5
                                                                  : atalho::F2);
}

// A short form matching more than one DIA must not pick one of them. The operator is told to give
// the whole number and nothing of the read is kept.
void TstIdentificacao::numeroCurtoAmbiguoAvisaEPara()
{
    TF_PontoControleRastreabilidade1 &tela = abreComLote();
    // The answer is prepared beforehand because the box opens inside le: m_caixas already holds it
    // on the line after the read.
    respondeProximaCaixa();
    le(QStringLiteral("002021"));
    QCOMPARE(m_caixas.size(), 1);
    QVERIFY(m_caixas.front().contains("Operação não permitida!"));
    QVERIFY(m_caixas.front().contains("Identificado mais de um brinco com o número informado."));
    QVERIFY(m_caixas.front().contains("Informe o brinco inteiro."));
    // The record stays empty, so no later step can work with a number that was not resolved.
    QVERIFY(tela.RegistroAbate.numeroBrinco.isNull());
    QVERIFY(!tela.operacaoTela.leuBrinco);
    QCOMPARE(tela.atalhoAcionado(), atalho::F2);
}

// The first step value is expected after the ear tag, the second after "4321" is read on top of
// it. Only the first row puts the screen on the badge step, which is why only there the two values
// differ.
void TstIdentificacao::proximoPassoPeloMetodo_data()
{
    QTest::addColumn<QString>("parametros");
    QTest::addColumn<int>("depoisDoBrinco");
    QTest::addColumn<int>("depoisDoCracha");
    QTest::newRow("badge here") << "PONTO_LEITURA_CRACHA_RASTREAB = 1, METODO_IDENTIFICA_ANIMAL_ABATE = 'C'"
                                << atalho::F4 << atalho::F5;
    QTest::newRow("label here") << "PONTO_LEITURA_CRACHA_RASTREAB = 1, METODO_IDENTIFICA_ANIMAL_ABATE = 'E'"
                                << atalho::F5 << atalho::F5;
    QTest::newRow("badge at point 2") << "PONTO_LEITURA_CRACHA_RASTREAB = 2, METODO_IDENTIFICA_ANIMAL_ABATE = 'C'"
                                      << atalho::F2 << atalho::F2;
}

void TstIdentificacao::proximoPassoPeloMetodo()
{
    QFETCH(QString, parametros);
    QFETCH(int, depoisDoBrinco);
    QFETCH(int, depoisDoCracha);
    // The screen keeps its settings in its own Parametros, so the table is changed before
    // abreComLote for the new values to be the ones it opens with.
    sql("UPDATE ZAMPO_PEC.PARAMETROS SET " + parametros + " WHERE CODIGO_EMPRESA = 1");
    TF_PontoControleRastreabilidade1 &tela = abreComLote();
    le(kBrincoOk);
    QCOMPARE(tela.atalhoAcionado(), depoisDoBrinco);
    // The same digits are read in all three rows. They move the step on only when the badge is
    // expected; otherwise the step stays where the ear tag left it.
    le(QStringLiteral("4321"));
    QCOMPARE(tela.atalhoAcionado(), depoisDoCracha);
    // The badge number is compared only for the row whose badge step is active, since elsewhere
    // the digits are not a badge read.
    if (depoisDoBrinco == atalho::F4)
        QCOMPARE(tela.RegistroAbate.numeroCracha.toText(), QStringLiteral("4321"));
}

void TstIdentificacao::crachaJaUsadoNaData()
{
    // The badge is registered in lot 40001 and the screen opens on another one, so the refusal
    // shows that a badge is unique for the slaughter date, not just within a lot.
    registra("CRACHA, ID_LOTE_ABATE", "'4321', 40001");
    TF_PontoControleRastreabilidade1 &tela = abreComLote();
    le(kBrincoOk);
    le(QStringLiteral("4321"));
    QCOMPARE(tela.lblMensagem->text(), QStringLiteral("Crachá já lido nesta data de abate (15/12/2026) !"));
    // A refused badge leaves no trace: the flag is false, the number is null and the step is still
    // F4, so another badge can be read at once.
    QVERIFY(!tela.operacaoTela.leuCracha);
    QVERIFY(tela.RegistroAbate.numeroCracha.isNull());
    QCOMPARE(tela.atalhoAcionado(), atalho::F4);
}

// The expected values start from M, band 2 and TABAPUÃ, which the ear tag leaves in the fields. A
// row changes at most one of them, so a code that touched a second field would show up.
void TstIdentificacao::codigosDeCampo_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("sexo");
    QTest::addColumn<QString>("idade");
    QTest::addColumn<QString>("raca");
    QTest::addColumn<int>("passo");
    // After the ear tag of a male of band 2, TABAPUÃ.
    QTest::newRow("S1") << "S1"
                        << "M"
                        << "2"
                        << "TABAPUÃ" << atalho::F5;
    QTest::newRow("S2") << "S2"
                        << "F"
                        << "2"
                        << "TABAPUÃ" << atalho::F5;
    // The 3 names no sex, but the step still runs and switches the current value, so M becomes F.
    // The next row gives the same result for text that is not a number.
    QTest::newRow("S3 only runs the sex step, which switches it") << "S3"
                                                                   << "F"
                                                                   << "2"
                                                                   << "TABAPUÃ" << atalho::F5;
    QTest::newRow("S with a non-number") << "SX"
                                         << "F"
                                         << "2"
                                         << "TABAPUÃ" << atalho::F5;
    QTest::newRow("I3") << "I3"
                        << "M"
                        << "3"
                        << "TABAPUÃ" << atalho::F6;
    // The digits are converted and written back, so "03" shows as "3". Later comparisons on the
    // field's text rely on this plain form.
    QTest::newRow("I03 is written back as a number") << "I03"
                                                     << "M"
                                                     << "3"
                                                     << "TABAPUÃ" << atalho::F6;
    QTest::newRow("R2") << "R2"
                        << "M"
                        << "2"
                        << "ANGUS" << atalho::F7;
    // An unknown breed code leaves the breed as it was, yet the step still changes to F7.
    QTest::newRow("R with an unknown code") << "R99"
                                            << "M"
                                            << "2"
                                            << "TABAPUÃ" << atalho::F7;
}

void TstIdentificacao::codigosDeCampo()
{
    QFETCH(QString, codigo);
    QFETCH(QString, sexo);
    QFETCH(QString, idade);
    QFETCH(QString, raca);
    QFETCH(int, passo);
    TF_PontoControleRastreabilidade1 &tela = abreComLote();
    // The ear tag comes first because the field codes need it: without it the sex step refuses S1,
    // as siglasDoLote checks.
    le(kBrincoOk);
    le(codigo);
    QCOMPARE(tela.edtSexo->text(), sexo);
    // The record is compared as well as the field, because a field that only looks right would
    // still leave the wrong sex in the animal's record.
    QCOMPARE(tela.RegistroAbate.sexo.value.toText(), sexo);
    QCOMPARE(tela.edtIdade->text(), idade);
    QCOMPARE(tela.dblkRaca->currentText(), raca);
    QCOMPARE(tela.atalhoAcionado(), passo);
}

// Three reads give two entries: a repeated motive is added again and not merged, while an unknown
// one adds nothing.
void TstIdentificacao::dmAcumulaEMarca()
{
    TF_PontoControleRastreabilidade1 &tela = abreComLote();
    le(kBrincoOk);
    le(QStringLiteral("DMCONTUSAO"));
    le(QStringLiteral("DMCONTUSAO"));
    le(QStringLiteral("DMNAOEXISTE"));
    QCOMPARE(tela.dblkDesclassificacao->count(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(tela.dblkDesclassificacao->item(i)->text(), QStringLiteral("CONTUSAO"));
        QCOMPARE(tela.dblkDesclassificacao->item(i)->checkState(), Qt::Checked);
    }
    // One motive is enough to flag the animal, and the list itself carries the "anomalia" property
    // that marks it on the screen.
    QVERIFY(tela.RegistroAbate.anomalias.desclassificadoCanaleta);
    QCOMPARE(tela.dblkDesclassificacao->property("anomalia").toBool(), true);
}

// Reading a motive after F8 has filled the list must leave only the motive read, not add it to the
// rows that F8 offered.
void TstIdentificacao::dmDepoisDeF8ComMaisDeOitoMotivos()
{
    // A single arg() call replaces both places where %1 stands, so the key and the short name
    // share the number: 991 gives EXTRA991, and the loop ends at 993.
    for (int i = 1; i <= 3; ++i)
        sql(QStringLiteral("INSERT INTO ZAMPO_PEC.MOTIVO_DESCLASSIFICACAO (ID_MOTIVO_DESCLASSIFICACAO, SIGLA, "
                           "DESCRICAO, VISIB_CALHA, ATIVO) VALUES (%1, 'EXTRA%1', 'MOTIVO EXTRA', 1, 1)")
                .arg(990 + i));
    TF_PontoControleRastreabilidade1 &tela = abreComLote();
    le(kBrincoOk);
    tecla(Qt::Key_F8);
    // The three motives added above are part of these nine rows, which takes the list past the
    // eight named in the test.
    QCOMPARE(tela.dblkDesclassificacao->count(), 9);
    le(QStringLiteral("DMFRATURA"));
    // The list drops from nine rows to one, checked. In dmAcumulaEMarca the entries add up because
    // they all came from reads; the rows offered by F8 are not motives of this animal.
    QCOMPARE(tela.dblkDesclassificacao->count(), 1);
    QCOMPARE(tela.dblkDesclassificacao->item(0)->text(), QStringLiteral("FRATURA"));
    QCOMPARE(tela.dblkDesclassificacao->item(0)->checkState(), Qt::Checked);
}

// The disqualification follows the current value: it appears when F differs from the DIA and goes
// away when the second F5 returns to M. It must not stick after the first difference.
void TstIdentificacao::f5Alterna()
{
    TF_PontoControleRastreabilidade1 &tela = abreComLote();
    le(kBrincoOk);
    tecla(Qt::Key_F5);
    QCOMPARE(tela.edtSexo->text(), QStringLiteral("F"));
    QVERIFY(tela.RegistroAbate.anomalias.sexo.desclassificado); // the DIA says M
    tecla(Qt::Key_F5);
    QCOMPARE(tela.edtSexo->text(), QStringLiteral("M"));
    QVERIFY(!tela.RegistroAbate.anomalias.sexo.desclassificado);
}

// The pen's record wins over the DIA in the field, but the DIA's own value is kept, so the two can
// be compared and the difference held against the animal.
void TstIdentificacao::curralCorrigeOSexoDoDia()
{
    TF_PontoControleRastreabilidade1 &tela = abreComLote();
    le(kBrincoCurralSexo);
    QCOMPARE(tela.edtSexo->text(), QStringLiteral("M"));
    QCOMPARE(tela.RegistroAbate.DIA.sexo.value.toText(), QStringLiteral("F"));
    QVERIFY(tela.RegistroAbate.anomalias.sexo.desclassificado);
    QVERIFY(tela.edtSexo->property("anomalia").toBool()); // UE holds S#D.I.A. against it
}

// Ten males are declared and ten registered, so one more would be the eleventh. Eight females are
// declared and three registered, so a fourth fits. X belongs to neither count and is not checked
// against them.
void TstIdentificacao::sexoPelasGtas_data()
{
    QTest::addColumn<QString>("sexo");
    QTest::addColumn<bool>("desclassificado");
    QTest::newRow("male beyond the declared") << "M" << true;
    QTest::newRow("female within") << "F" << false;
    QTest::newRow("neither") << "X" << false;
}

void TstIdentificacao::sexoPelasGtas()
{
    QFETCH(QString, sexo);
    QFETCH(bool, desclassificado);
    TF_PontoControleRastreabilidade1 &tela = abreComLote();
    // 10 males and 8 females declared by the lot's GTAs; 10 and 3 registered.
    sql("UPDATE ZAMPO_PEC.GTA SET FAIXA1_M = 0, FAIXA1_F = 0, FAIXA2_M = 0, FAIXA2_F = 0, FAIXA3_M = 0, "
        "FAIXA3_F = 0, FAIXA4_M = 0, FAIXA4_F = 0, FAIXA5_M = 0, FAIXA5_F = 0");
    // The statement before it sets all bands of all GTAs to zero, so this one GTA supplies the
    // whole of both totals: 10 males from band 2 and 8 females from band 3.
    sql("UPDATE ZAMPO_PEC.GTA SET FAIXA2_M = 10, FAIXA3_F = 8 WHERE ID_GTA = 60002");
    // Turns the animals already registered in the lot into males. It has to run before the three
    // females are added, or they would be turned into males too.
    sql("UPDATE ZAMPO_PEC.REGISTRO_ABATE SET SEXO = 'M' WHERE ID_LOTE_ABATE = 40002");
    for (int i = 0; i < 3; ++i)
        registra("SEXO, ID_LOTE_ABATE", "'F', 40002");
    // The screen was opened before the tables changed, so the declared quantities are loaded again
    // before they are compared.
    tela.CarregaQuantidadesGta();
    QCOMPARE(tela.RegistroAbate.Gta.qtdMacho, 10);
    QCOMPARE(tela.RegistroAbate.Gta.qtdFemea, 8);
    // Checks the starting point: the expected result for M holds only if exactly ten males are
    // already registered.
    QCOMPARE(numero("SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE WHERE ID_LOTE_ABATE = 40002 AND SEXO = 'M'"),
             qint64(10));
    // The form of classification is set by hand because this screen opens on "DIA", as
    // brincoSemDiaFicaVermelho shows, and the sex has to be judged by the GTAs here.
    tela.RegistroAbate.anomalias.formaClassificacao = QStringLiteral("GTA");
    tela.edtSexo->setText(sexo);
    tela.VerificaSexo();
    QCOMPARE(tela.RegistroAbate.anomalias.sexo.desclassificado, desclassificado);
}

// With no DIA to compare, the sex is held against the number of females received. The animal on
// the screen counts too: five registered plus this one make six, too many for five received but
// within six.
void TstIdentificacao::sexoAcimaDoRecebidoSemDia()
{
    TF_PontoControleRastreabilidade1 &tela = abreComLote();
    le(kBrincoSemDia);
    for (int i = 0; i < 5; ++i)
        registra("SEXO, ID_LOTE_ABATE", "'F', 40002");
    tela.RegistroAbate.qtdeFemeaRecebimento = db::Value(5);
    // Setting the text does not stand for the operator's step, so VerificaSexo is called to judge
    // the new value.
    tela.edtSexo->setText(QStringLiteral("F"));
    tela.VerificaSexo();
    QVERIFY(tela.RegistroAbate.anomalias.sexoRecebimento.desclassificado);
    QVERIFY(tela.edtSexo->property("anomalia").toBool()); // UE holds S#RECEB against it
    tela.RegistroAbate.qtdeFemeaRecebimento = db::Value(6);
    // The same check runs again with only the limit changed, which shows that an earlier
    // disqualification is withdrawn when the numbers fit.
    tela.VerificaSexo();
    QVERIFY(!tela.RegistroAbate.anomalias.sexoRecebimento.desclassificado);
}

void TstIdentificacao::toleranciaDeIdade_data()
{
    // QVariant columns let a row carry no value at all, which the last two rows use for a missing
    // band and missing months.
    QTest::addColumn<QVariant>("mesesDoDia");
    QTest::addColumn<QVariant>("faixaDoDia");
    QTest::addColumn<bool>("desclassificado");
    // Band 2 holds 13 to 24 months; a tolerance of 2 stretches it to 11..26.
    QTest::newRow("26 months") << QVariant(26) << QVariant(23) << false;
    // 24 plus the tolerance of 2 is 26, so 26 months still pass and 27 is the first value beyond.
    QTest::newRow("27 months") << QVariant(27) << QVariant(23) << true;
    QTest::newRow("11 months") << QVariant(11) << QVariant(21) << false;
    // 13 less the tolerance of 2 is 11, so 11 months still pass and 10 is the first value below.
    QTest::newRow("10 months") << QVariant(10) << QVariant(21) << true;
    // Without a band on the DIA there is nothing to compare: even 40 months, far outside 11 to 26,
    // do not disqualify. Missing months are treated the same way in the next row.
    QTest::newRow("no band on the DIA") << QVariant(40) << QVariant() << false;
    QTest::newRow("no months") << QVariant() << QVariant(23) << false;
}

void TstIdentificacao::toleranciaDeIdade()
{
    QFETCH(QVariant, mesesDoDia);
    QFETCH(QVariant, faixaDoDia);
    QFETCH(bool, desclassificado);
    // There is no WHERE clause, so the tolerance holds for whichever company the screen opens
    // with. The change comes before the opening so that the screen loads it.
    sql("UPDATE ZAMPO_PEC.PARAMETROS SET UTILIZA_TOLERANCIA_DESCL_IDADE = 1, TOLERANCIA_MES = 2");
    TF_PontoControleRastreabilidade1 &tela = abreComLote();
    le(kBrincoOk);
    // The months and the band are replaced after the ear tag read, because that read fills the
    // record from the DIA and would overwrite them.
    tela.RegistroAbate.idade.meses = db::Value::fromVariant(mesesDoDia);
    tela.RegistroAbate.DIA.idade.idFaixa = db::Value::fromVariant(faixaDoDia);
    // The age typed is 2 in all rows; only the DIA's side changes, so the result depends on the
    // tolerance alone.
    tela.edtIdade->setText(QStringLiteral("2"));
    tela.VerificaIdade();
    QCOMPARE(tela.RegistroAbate.anomalias.idade.desclassificado, desclassificado);
}

void TstIdentificacao::cronologia_data()
{
    QTest::addColumn<int>("inicioDaFaixa");
    QTest::addColumn<bool>("desclassificado");
    QTest::addColumn<QString>("motivo");
    // The destination allows at most 30 months, and a band that starts at 30 already fails. A band
    // that starts at 24 passes, so it is the start of the band that is compared.
    QTest::newRow("band from 30 months") << 30 << true << "C#30M";
    QTest::newRow("band from 24 months") << 24 << false << "";
}

void TstIdentificacao::cronologia()
{
    QFETCH(int, inicioDaFaixa);
    QFETCH(bool, desclassificado);
    QFETCH(QString, motivo);
    // Lot 40003 goes to CHINA: chronology required, at most 30 months, motive C#30M.
    sql(QStringLiteral("UPDATE ZAMPO_PEC.IDADE SET MESES_INICIO = %1 WHERE CODIGO_IDADE = 3").arg(inicioDaFaixa));
    // The start of band 3 was changed above, before the screen opens, and the next check confirms
    // that the lot's destination brings the expected motive.
    TF_PontoControleRastreabilidade1 &tela = abreComLote(2);
    QCOMPARE(tela.RegistroAbate.destino.motivoDesclassCronologia.toText(), QStringLiteral("C#30M"));
    le(QStringLiteral("0105502000030022"));
    // A marker text is put in first, so the passing row proves that VerificaIdade clears the
    // motive: an empty result could otherwise just mean that nothing had been written.
    tela.RegistroAbate.anomalias.cronologia.siglaMotivo = QStringLiteral("antes");
    tela.edtIdade->setText(QStringLiteral("3"));
    tela.VerificaIdade();
    QCOMPARE(tela.RegistroAbate.anomalias.cronologia.desclassificado, desclassificado);
    QCOMPARE(tela.RegistroAbate.anomalias.cronologia.siglaMotivo, motivo);
    QCOMPARE(tela.edtIdade->property("anomalia").toBool(), desclassificado);
}

// In this mode F6 switches the age disqualification by hand. Two presses must return to the
// starting value.
void TstIdentificacao::modoDiferenteDe2InverteNoF6()
{
    sql("UPDATE ZAMPO_PEC.PARAMETROS SET MODO_DESCLASSIFICACAO_RASTREAB = 1");
    TF_PontoControleRastreabilidade1 &tela = abreComLote();
    le(kBrincoOk);
    // The starting value is read instead of assumed, so the test depends only on each press
    // reversing the flag.
    const bool antes = tela.RegistroAbate.anomalias.idade.desclassificado;
    tecla(Qt::Key_F6);
    QCOMPARE(tela.RegistroAbate.anomalias.idade.desclassificado, !antes);
    tecla(Qt::Key_F6);
    QCOMPARE(tela.RegistroAbate.anomalias.idade.desclassificado, antes);
}

void TstIdentificacao::idadeApagadaEsvaziaAFaixa()
{
    TF_PontoControleRastreabilidade1 &tela = abreComLote();
    le(kBrincoOk);
    QVERIFY(!tela.RegistroAbate.idade.idFaixa.isNull());
    // Clearing the field changes only the text. The record keeps the old band until VerificaIdade
    // runs, so the call that follows is needed.
    tela.edtIdade->clear();
    tela.VerificaIdade();
    QVERIFY(tela.RegistroAbate.idade.idFaixa.isNull());
    QVERIFY(tela.RegistroAbate.idade.faixaInicial.isNull());
    // An empty age is not a wrong age: the band is emptied and the animal is not disqualified for
    // it.
    QVERIFY(!tela.RegistroAbate.anomalias.idade.desclassificado);
}

void TstIdentificacao::generoSoNestePonto()
{
    TF_PontoControleRastreabilidade1 &tela = abreComLote();
    le(kBrincoOk);
    // Choosing index 0 needs at least one entry. With an empty list the test would fail on the
    // species without showing why.
    QVERIFY(tela.DBLkGenero->count() > 0);
    tela.DBLkGenero->setCurrentIndex(0);
    tela.AtualizaGenero();
    QVERIFY(!tela.RegistroAbate.especie.idEspecieGado.isNull());
    // Only the setting changes while the choice stays in the list. AtualizaGenero must then empty
    // the species already stored, so a value from before does not remain in the record.
    tela.Parametros.informa_genero_primeiro_ponto = controlpoint::Indicador::Nao;
    tela.AtualizaGenero();
    QVERIFY(tela.RegistroAbate.especie.idEspecieGado.isNull());
    QVERIFY(tela.RegistroAbate.especie.descricao.isNull());
}

// The gender list and the slaughter line come with the ear tag's own reads: the
// same as read alone, and the line of the breed the fields end on (the pen's,
// when it corrects the DIA's).
void TstIdentificacao::linhaEGenerosDoBrincoLido_data()
{
    QTest::addColumn<bool>("curralCorrigeARaca");
    QTest::newRow("the DIA's breed") << false;
    QTest::newRow("the pen's breed") << true;
}

void TstIdentificacao::linhaEGenerosDoBrincoLido()
{
    QFETCH(bool, curralCorrigeARaca);
    TF_PontoControleRastreabilidade1 &tela = abreComLote();
    // Gives the line of the breed or, when the breed is unknown or has no line, the default line.
    // It computes the expected value directly from the tables, apart from the screen's own reads.
    const auto linhaDaRaca = [this](qint64 raca) {
        return numero(QStringLiteral("SELECT COALESCE((SELECT ID_LINHA_ABATE FROM ZAMPO_PEC.RACA WHERE ID_RACA = %1), "
                                     "(SELECT ID_LINHA_ABATE FROM ZAMPO_PEC.LINHA_ABATE WHERE PADRAO = 1))")
                          .arg(raca));
    };
    QString brinco = kBrincoOk;
    qint64 racaFinal = 105; // TABAPUÃ
    if (curralCorrigeARaca) {
        // Looks for an animal of the lot whose pen record names another breed than its DIA, so the
        // case comes from the data instead of a fixed number.
        const db::ResultSet corrigido = db::Query(m_global->DBXConnection,
                                                  "SELECT D.NUMERO_DIA, D.ID_RACA, RC.ID_RACA AS RACA_CURRAL "
                                                  "  FROM ZAMPO_PEC.REGISTRO_CURRAL RC "
                                                  "  JOIN ZAMPO_PEC.DIA D ON D.ID_DIA = RC.ID_DIA "
                                                  " WHERE RC.ID_LOTE_ABATE = 40002 AND RC.ID_RACA <> D.ID_RACA")
                                            .open();
        // Without such an animal the row would test nothing, so it fails here.
        QVERIFY(!corrigido.isEmpty());
        brinco = corrigido.field(QStringLiteral("NUMERO_DIA")).toText();
        racaFinal = corrigido.field(QStringLiteral("RACA_CURRAL")).toInt64();
        // The two breeds must also lead to different lines. If they shared one, the screen could
        // use the DIA's breed and still show the expected line.
        QVERIFY(linhaDaRaca(racaFinal) != linhaDaRaca(corrigido.field(QStringLiteral("ID_RACA")).toInt64()));
    }
    // The list is reloaded for the sex the field shows as the read begins.
    const QString sexoNaLeitura = tela.edtSexo->text().trimmed();
    le(brinco);
    QVERIFY(tela.operacaoTela.leuBrinco);
    QCOMPARE(tela.RegistroAbate.raca.idRaca.toInt64(), racaFinal);
    QCOMPARE(tela.RegistroAbate.idLinhaAbate.toInt64(), linhaDaRaca(racaFinal));
    // The function gets a copy of the record, so whatever it does to its argument cannot change
    // the record on the screen.
    controlpoint::TRegistroAbate copia = tela.RegistroAbate;
    const db::ResultSet sozinho = controlpoint::generosPermitidos(m_global->DBXConnection, copia, sexoNaLeitura);
    // Two empty lists would be equal too, so the list must first be shown to hold something.
    QVERIFY(tela.DBLkGenero->count() > 0);
    QCOMPARE(tela.DBLkGenero->count(), sozinho.rowCount());
    // Comparing row by row checks the order of the entries as well as their keys.
    for (int i = 0; i < sozinho.rowCount(); ++i)
        QCOMPARE(tela.DBLkGenero->itemData(i).toLongLong(), sozinho.at(i, 0).toInt64());
}

// F9 needs a valid age. An empty or unknown one sends the operator back to the age step F6 with
// its own message, and a known one stays on F9 with no message.
void TstIdentificacao::f9SemIdadeValida_data()
{
    QTest::addColumn<QString>("idade");
    QTest::addColumn<QString>("tecnica");
    QTest::addColumn<int>("passo");
    QTest::newRow("empty") << "" << "É necessário informar a Idade antes !" << atalho::F6;
    QTest::newRow("unknown") << "9" << "IDADE informada não cadastrada!!" << atalho::F6;
    QTest::newRow("known") << "2" << "" << atalho::F9;
}

void TstIdentificacao::f9SemIdadeValida()
{
    QFETCH(QString, idade);
    QFETCH(QString, tecnica);
    QFETCH(int, passo);
    TF_PontoControleRastreabilidade1 &tela = abreComLote();
    le(kBrincoOk);
    // The ear tag read has already filled in an age, so the field is overwritten after it and just
    // before F9.
    tela.edtIdade->setText(idade);
    tecla(Qt::Key_F9);
    QCOMPARE(tela.lblMensagemTecnica->text(), tecnica);
    QCOMPARE(tela.atalhoAcionado(), passo);
}

void TstIdentificacao::brincoSemDiaFicaVermelho_data()
{
    QTest::addColumn<QString>("lido");
    QTest::addColumn<bool>("vermelho");
    QTest::newRow("DIA found") << kBrincoOk << false;
    QTest::newRow("no DIA") << kBrincoSemDia << true;
    // SB is accepted as a read, but it has no DIA either, so the ear tag field is marked like that
    // of an unknown number.
    QTest::newRow("SB, a special code") << "SB" << true;
}

void TstIdentificacao::brincoSemDiaFicaVermelho()
{
    QFETCH(QString, lido);
    QFETCH(bool, vermelho);
    TF_PontoControleRastreabilidade1 &tela = abreComLote();
    // The two checks before the read confirm the conditions of the test: the destination holds a
    // missing DIA against the animal, and the lot is classified by DIA. Without them a field left
    // unmarked would prove nothing.
    QVERIFY(tela.RegistroAbate.anomalias.DIA.validar); // UE holds B#D.I.A. against the animal
    QCOMPARE(tela.RegistroAbate.anomalias.formaClassificacao, QStringLiteral("DIA"));
    le(lido);
    // The property is that of the ear tag field, not of the message. The number without DIA is
    // marked here, although leituraDoBrinco expects its message not to be red.
    QCOMPARE(tela.edtBrinco->property("anomalia").toBool(), vermelho);
}

void TstIdentificacao::rfidRepetidoNoLoteELimpoEmDoisSegundos()
{
    // Registers the tag in the lot the screen opens on, since the check covers repeats within one
    // lot.
    registra("TAG_RFID, ID_LOTE_ABATE", "'982000123456789', 40002");
    TF_PontoControleRastreabilidade1 &tela = abreComLote();
    le(kBrincoOk);
    QVERIFY(tela.VerificaRFIDLote()); // reader off: always accepted
    // Switching the reader on is what makes the check count: the same call accepted the lot while
    // it was off.
    tela.parametroPeriferico.AtivaLeitor2 = 1;
    // The tag is put in both the record and the field. A repeat empties the record at once, while
    // the field is checked for being empty only after the error has timed out.
    tela.RegistroAbate.tagRFID = db::Value(QStringLiteral("982000123456789"));
    tela.edtIdentificadorRFID->setText(QStringLiteral("982000123456789"));
    QVERIFY(!tela.VerificaRFIDLote());
    QCOMPARE(tela.lblMensagem->text(), QStringLiteral("O Identificador RFID já foi lido neste lote!"));
    QVERIFY(tela.operacaoTela.erroLeituraRFID);
    QVERIFY(tela.edtIdentificadorRFID->property("anomalia").toBool());
    QVERIFY(tela.RegistroAbate.tagRFID.isNull());
    // Confirming is blocked while the error stands, so the animal cannot be registered during the
    // wait.
    QVERIFY(!tela.btnConfirma->isEnabled());
    // This macro keeps the event loop running while it waits, which lets the screen's timer fire;
    // a plain sleep would hold it back. The limit of 4000 ms is twice the two seconds in the
    // test's name.
    QTRY_VERIFY_WITH_TIMEOUT(!tela.operacaoTela.erroLeituraRFID, 4000);
    QVERIFY(tela.lblMensagem->text().isEmpty());
    QVERIFY(tela.edtIdentificadorRFID->text().isEmpty());
    QVERIFY(!tela.edtIdentificadorRFID->property("anomalia").toBool());
}

void TstIdentificacao::dataDeAbatePeloAtalho_data()
{
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<QDate>("data");
    QTest::newRow("a date") << "20/12/2026" << QDate(2026, 12, 20);
    // A date that does not exist is not ignored: the field goes back to the server's date. Empty
    // or blank answers leave the field as it was.
    QTest::newRow("31 February: the server's date") << "31/02/2026" << QDate(2026, 12, 15);
    QTest::newRow("empty changes nothing") << "" << QDate(2026, 12, 16);
    QTest::newRow("blanks change nothing") << "   " << QDate(2026, 12, 16);
}

void TstIdentificacao::dataDeAbatePeloAtalho()
{
    QFETCH(QString, resposta);
    QFETCH(QDate, data);
    TF_PontoControleRastreabilidade1 &tela = abreComLote();
    // The field is set one day after the server's date, so "unchanged" and "back to the server's
    // date" give different results.
    tela.edtDataAbate->setDate(QDate(2026, 12, 16));
    // The answer must be waiting before the shortcut is pressed, because the input box opens while
    // the key is handled. A recorded box reads as its title, a bar and its label.
    respondeProximaCaixa(resposta);
    tecla(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_caixas, QStringList{"Alteração Data Abate | Data Abate:"});
    QCOMPARE(tela.edtDataAbate->date(), data);
}

void TstIdentificacao::codigoDeBarrasManual()
{
    TF_PontoControleRastreabilidade1 &tela = abreComLote();
    // The answer has blanks around it and small letters, yet the record holds "SB", so the text is
    // trimmed and put in capitals before it is read.
    respondeProximaCaixa(QStringLiteral("  sb  "));
    tecla(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_caixas, QStringList{"Código de Barras - MANUAL | Código de Barras:"});
    QCOMPARE(tela.RegistroAbate.numeroBrinco.toText(), QStringLiteral("SB"));
    QCOMPARE(tela.operacaoTela.brincoManual, 0); // counts as read by the reader
}

void TstIdentificacao::digitacaoDoBrinco_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<bool>("leuBrinco");
    QTest::addColumn<int>("apagados");      // Backspaces after a refused number...
    QTest::addColumn<QString>("corrigido"); // ...then these digits and Enter again
    QTest::addColumn<QString>("mensagemCorrigida");
    QTest::newRow("a number") << kBrincoOk << "Brinco OK" << true << 0 << ""
                              << "";
    QTest::newRow("a letter in it") << "01055A"
                                    << "NÚMERO DO BRINCO INVÁLIDO!" << false << 0 << ""
                                    << "";
    QTest::newRow("SB typed") << "SB"
                              << "Animal Sem Brinco!" << true << 0 << ""
                              << "";
    // One Backspace removes the A and leaves five digits; the text after the fifth character of
    // the full number completes it.
    QTest::newRow("a letter corrected, then Enter again")
        << "01055A"
        << "NÚMERO DO BRINCO INVÁLIDO!" << false << 1 << kBrincoOk.mid(5) << "Brinco OK";
    // Enter on an empty field is refused with the same message as a wrong number, but nothing was
    // typed, so the read does not count as manual yet.
    QTest::newRow("Enter on the empty field, then the number")
        << ""
        << "NÚMERO DO BRINCO INVÁLIDO!" << false << 0 << kBrincoOk << "Brinco OK";
}

void TstIdentificacao::digitacaoDoBrinco()
{
    QFETCH(QString, digitado);
    QFETCH(QString, mensagem);
    QFETCH(bool, leuBrinco);
    QFETCH(int, apagados);
    QFETCH(QString, corrigido);
    QFETCH(QString, mensagemCorrigida);
    TF_PontoControleRastreabilidade1 &tela = abreComLote();
    // Qt reports a focus widget only for an active window, so the screen is activated before the
    // focus is compared.
    ativa(tela);
    tecla(Qt::Key_F2);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tela.edtBrinco));
    // While the number is typed the form must not preview the keys, or they would go to the reader
    // capture instead of the field.
    QVERIFY(!tela.keyPreview());
    QTest::keyClicks(tela.edtBrinco, digitado);
    QTest::keyClick(tela.edtBrinco, Qt::Key_Return);
    QCOMPARE(tela.lblMensagem->text(), mensagem);
    QCOMPARE(tela.operacaoTela.leuBrinco, leuBrinco);
    // Typed text marks the number as manual even when it is refused; a bare Enter does not.
    QCOMPARE(tela.operacaoTela.brincoManual, digitado.isEmpty() ? 0 : 1);
    // Enter checks the number without moving to another step.
    QCOMPARE(tela.atalhoAcionado(), leuBrinco ? atalho::F4 : atalho::F2);
    // An accepted number leaves the field; a refused one keeps it, waiting for
    // the correction, and the field's own Enter stays in charge.
    QCOMPARE(QApplication::focusWidget() == tela.edtBrinco, !leuBrinco);
    QCOMPARE(tela.keyPreview(), leuBrinco);
    // Rows with no correction end here. The others go on in the same field, with the refused text
    // still in it.
    if (corrigido.isEmpty())
        return;

    for (int i = 0; i < apagados; ++i)
        QTest::keyClick(tela.edtBrinco, Qt::Key_Backspace);
    QTest::keyClicks(tela.edtBrinco, corrigido);
    QTest::keyClick(tela.edtBrinco, Qt::Key_Return);
    QCOMPARE(tela.lblMensagem->text(), mensagemCorrigida);
    QVERIFY(tela.operacaoTela.leuBrinco);
    // The full number proves that the digits left from the first attempt were kept and joined with
    // the new ones, not typed over.
    QCOMPARE(tela.RegistroAbate.numeroBrinco.toText(), kBrincoOk);
    QCOMPARE(tela.operacaoTela.brincoManual, 1);
    QCOMPARE(tela.atalhoAcionado(), atalho::F4);
    QVERIFY(tela.keyPreview());
}

// The badge typed in its field: Enter on the empty field is refused, and the
// badge typed after it is checked by the next Enter.
void TstIdentificacao::digitacaoDoCracha()
{
    TF_PontoControleRastreabilidade1 &tela = abreComLote();
    ativa(tela);
    // The ear tag is read first because the badge step follows it.
    le(kBrincoOk);
    tecla(Qt::Key_F4);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tela.edtCracha));
    QVERIFY(tela.edtCracha->text().isEmpty());
    QTest::keyClick(tela.edtCracha, Qt::Key_Return);
    QCOMPARE(tela.lblMensagem->text(), QStringLiteral("NÚMERO DO CRACHÁ INVÁLIDO!"));
    QVERIFY(!tela.operacaoTela.leuCracha);
    QCOMPARE(tela.atalhoAcionado(), atalho::F4);
    // The focus stays in the badge field after the refusal, so the operator can type the badge
    // without pressing F4 again.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tela.edtCracha));

    QTest::keyClicks(tela.edtCracha, QStringLiteral("4321"));
    QTest::keyClick(tela.edtCracha, Qt::Key_Return);
    QVERIFY(tela.operacaoTela.leuCracha);
    QCOMPARE(tela.RegistroAbate.numeroCracha.toText(), QStringLiteral("4321"));
    QCOMPARE(tela.atalhoAcionado(), atalho::F5);
    // With the ear tag and the badge both accepted, the animal can be confirmed.
    QVERIFY(tela.btnConfirma->isEnabled());
}

void TstIdentificacao::pesquisaIncrementalNaRaca()
{
    TF_PontoControleRastreabilidade1 &tela = abreComLote();
    ativa(tela);
    le(kBrincoOk);
    tecla(Qt::Key_F7);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tela.dblkRaca));
    // The letters add up to one prefix, and BRAN selects BRANGUS. If each key started a new
    // search, the last one, N, would lead to another breed.
    for (Qt::Key k : {Qt::Key_B, Qt::Key_R, Qt::Key_A, Qt::Key_N})
        QTest::keyClick(tela.dblkRaca, k);
    QCOMPARE(tela.dblkRaca->currentText(), QStringLiteral("BRANGUS"));
    QCOMPARE(tela.pesquisaRaca, QStringLiteral("BRAN"));
    // An arrow key ends the search and empties the prefix. Otherwise the N that follows would look
    // for BRANN instead of starting again and finding NELORE.
    QTest::keyClick(tela.dblkRaca, Qt::Key_Down);
    QVERIFY(tela.pesquisaRaca.isEmpty());
    QTest::keyClick(tela.dblkRaca, Qt::Key_N);
    QCOMPARE(tela.dblkRaca->currentText(), QStringLiteral("NELORE"));
    // Enter writes the chosen breed to the record; until then it is only selected in the list. The
    // step becomes CampoAplicado, not the next field's shortcut.
    QTest::keyClick(tela.dblkRaca, Qt::Key_Return);
    QCOMPARE(tela.RegistroAbate.raca.descricao.toText(), QStringLiteral("NELORE"));
    QCOMPARE(tela.atalhoAcionado(), atalho::CampoAplicado);
}

// A reader that acts as a keyboard sends its characters to the form, and Return ends the read. The
// capture must collect them without an input field having the focus.
void TstIdentificacao::leitorDeTeclado()
{
    TF_PontoControleRastreabilidade1 &tela = abreComLote();
    QTest::keyClicks(&tela, "x" + kBrincoOk);
    // The buffer keeps the leading x, yet the finished read is accepted as a known ear tag, so the
    // x is dropped before the number is looked up.
    QCOMPARE(tela.capturaLeitorUSB->vCodigoBarraUSB(), "x" + kBrincoOk);
    tecla(Qt::Key_Return);
    QVERIFY(!tela.capturaLeitorUSB->capturando());
    QCOMPARE(tela.lblMensagem->text(), QStringLiteral("Brinco OK"));
}

// The rows cover blank reads, very long ones, field prefixes without a value and text with quotes.
// No message is expected for them: what matters is that the screen survives and nothing is
// registered.
void TstIdentificacao::entradaRuimNaoQuebraNemGrava_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "     ";
    QTest::newRow("control characters") << QString::fromLatin1("\x01\x02\x1b\x7f");
    QTest::newRow("1000 digits") << QString(1000, QLatin1Char('9'));
    QTest::newRow("1000 letters") << QString(1000, QLatin1Char('A'));
    QTest::newRow("lone S") << "S";
    QTest::newRow("lone I") << "I";
    QTest::newRow("lone R") << "R";
    QTest::newRow("lone T") << "T";
    QTest::newRow("lone Q") << "Q";
    QTest::newRow("lone G") << "G";
    QTest::newRow("lone DM") << "DM";
    QTest::newRow("DM with an unknown motive") << "DM'; DROP TABLE X; --";
    QTest::newRow("BC alone") << "BC";
    QTest::newRow("I with a huge number") << "I1e308";
    QTest::newRow("quote in an ear tag") << "0105'502";
    QTest::newRow("six letters") << "ABCDEF";
}

void TstIdentificacao::entradaRuimNaoQuebraNemGrava()
{
    QFETCH(QString, codigo);
    TF_PontoControleRastreabilidade1 &tela = abreComLote();
    const qint64 antes = numero("SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE");
    // The code is read twice, once with no animal on the screen and once after a real ear tag,
    // because the same text takes a different path in each state.
    le(codigo);
    le(kBrincoOk);
    le(codigo);
    QCOMPARE(numero("SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE"), antes);
    // The screen must still be open after both reads, which also shows that the good ear tag in
    // between did not close it.
    QVERIFY(tela.isVisible());
}

void TstIdentificacao::leituraQueNaoSeGuardaERecusada_data()
{
    QTest::addColumn<QString>("campo"); // brinco, cracha or rfid
    QTest::addColumn<QString>("lido");
    QTest::addColumn<QString>("mensagem"); // empty: the read is taken as it is
    const QString brincoInvalido = QStringLiteral("NÚMERO DO BRINCO INVÁLIDO!");
    const QString crachaInvalido = QStringLiteral("NÚMERO DO CRACHÁ INVÁLIDO!");
    // Puts the character after the eighth one, in the middle of the number, where trimming the
    // ends would not remove it. The explicit return type gives a real string even when Qt's string
    // builder would make the sum an expression over temporaries.
    const auto dentro = [](const QString &texto, QChar c) -> QString {
        return texto.left(8) + c + texto.mid(8);
    };
    QTest::newRow("ear tag of 10,000 characters")
        << "brinco" << QString(10000, QLatin1Char('1')) << brincoInvalido;
    // Two numbers of 16 digits make 32 characters, more than the 30 that the ear tag column holds,
    // so the pair is refused instead of being cut to the first one.
    QTest::newRow("two ear tags a lost line end merged")
        << "brinco" << kBrincoOk + kBrincoOk << brincoInvalido;
    // A QString does not end at a NUL, so the 77 after it still belongs to the read, which must
    // not pass as the number in front of it.
    QTest::newRow("NUL after a real ear tag")
        << "brinco" << kBrincoOk + QChar(0) + QStringLiteral("77") << brincoInvalido;
    QTest::newRow("right-to-left override") << "brinco" << QChar(0x202E) + kBrincoOk << brincoInvalido;
    QTest::newRow("escape inside") << "brinco" << dentro(kBrincoOk, QChar(0x1b)) << brincoInvalido;
    QTest::newRow("line break inside") << "brinco" << dentro(kBrincoOk, QLatin1Char('\n')) << brincoInvalido;
    QTest::newRow("zero-width space inside")
        << "brinco" << dentro(kBrincoOk, QChar(0x200b)) << brincoInvalido;
    // Thirty characters are the longest ear tag accepted, which places the limit between this row
    // and the 32 characters of the merged pair.
    QTest::newRow("ear tag as wide as its column") << "brinco" << QString(30, QLatin1Char('7')) << "";
    // Fourteen digits are kept as they are; the leading zero that completes a 15-digit number is
    // not added here.
    QTest::newRow("14-character number") << "brinco"
                                         << "01234567890123"
                                         << "";
    QTest::newRow("badge of 31 characters") << "cracha" << QString(31, QLatin1Char('4')) << crachaInvalido;
    QTest::newRow("badge with a NUL")
        << "cracha" << QStringLiteral("43") + QChar(0) + QStringLiteral("21") << crachaInvalido;
    QTest::newRow("badge with a direction override")
        << "cracha" << QChar(0x202E) + QStringLiteral("4321") << crachaInvalido;
    // Letters, accents, blanks and a hyphen are all allowed in a badge. Only the length and
    // control or format characters lead to a refusal.
    QTest::newRow("badge as read") << "cracha" << QStringLiteral("Crachá nº 4321-B") << "";
    QTest::newRow("RFID with a control character inside")
        << "rfid" << QStringLiteral("98200") + QChar(0x1b) + QStringLiteral("0123456789")
        << QStringLiteral("IDENTIFICADOR RFID INVÁLIDO!");
    QTest::newRow("RFID as read") << "rfid"
                                  << "982000123456789"
                                  << "";
}

// A read longer than its column, or holding a control or format character, is
// refused at the read and never reaches a registration; every other form is
// taken as it is.
void TstIdentificacao::leituraQueNaoSeGuardaERecusada()
{
    QFETCH(QString, campo);
    QFETCH(QString, lido);
    QFETCH(QString, mensagem);
    TF_PontoControleRastreabilidade1 &tela = abreComLote();
    const qint64 antes = numero("SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE");
    controlpoint::TRegistroAbate &r = tela.RegistroAbate;
    if (campo == QLatin1String("brinco")) {
        le(lido);
    } else {
        // The badge and the RFID belong to an animal, so a valid ear tag is read first. It must be
        // accepted, or a later refusal could have another cause.
        le(kBrincoOk);
        QVERIFY(tela.operacaoTela.leuBrinco);
        // A badge goes through the same read as an ear tag and is told apart by the current step.
        // The RFID has its own entry, the handler for its device's packets.
        if (campo == QLatin1String("cracha"))
            le(lido);
        else
            tela.ComDataPacketRFIDPacket(lido);
    }
    const bool aceito = mensagem.isEmpty();
    if (!aceito) {
        QCOMPARE(tela.lblMensagem->text(), mensagem);
        // An unusable read is a problem of the read, not a disqualification of the animal, so its
        // message is not red.
        QVERIFY(!tela.lblMensagem->property("vermelho").toBool());
    }
    // For a refused read the flag is false and the value empty, so not even a shortened form of
    // the text was kept. QString treats null and empty as equal, which lets QString() stand for
    // both.
    if (campo == QLatin1String("brinco")) {
        QCOMPARE(tela.operacaoTela.leuBrinco, aceito);
        QCOMPARE(r.numeroBrinco.toText(), aceito ? lido : QString());
    } else if (campo == QLatin1String("cracha")) {
        QCOMPARE(tela.operacaoTela.leuCracha, aceito);
        QCOMPARE(r.numeroCracha.toText(), aceito ? lido : QString());
    } else {
        QCOMPARE(r.tagRFID.toText(), aceito ? lido : QString());
    }
    // One more read follows before the rows are counted, so a refused value is also shown not to
    // be registered by what comes after it. Accepted reads are left out of the count check.
    le(QStringLiteral("900000"));
    if (!aceito)
        QCOMPARE(numero("SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE"), antes);
}

// QTEST_MAIN creates the application object that widgets need and runs the private slots. The moc
// file is included because the class with Q_OBJECT is declared in a source file, and it must come
// after that declaration.
QTEST_MAIN(TstIdentificacao)
#include "tst_identificacao.moc"
