// The control point's rules without the screen: identification, classification,
// lot numbering and the confirmation, called on the demo plant's lot 40002 with
// the records a test builds, and checked by the records, the rows and what they
// tell the operator. Linked without QtWidgets.

#include "PlantaDemo.h"
#include "TestDatabase.h"
#include "base/Error.h"
#include "controlpoint/core/Classificacao.h"
#include "controlpoint/core/CodigoLido.h"
#include "controlpoint/core/Etiqueta.h"
#include "controlpoint/core/Confirmacao.h"
#include "controlpoint/core/Identificacao.h"
#include "controlpoint/core/Lote.h"
#include "controlpoint/core/Passos.h"
#include "controlpoint/core/Valores.h"
#include "db/Query.h"

#include <QTest>

#include <memory>

using namespace controlpoint;
using db::Value;
using namespace telademo;

namespace {

// Runs the rules on plain records, mostly through tables of rows where one row is one case. The
// rules that work on the records alone (age, breed, readiness, next step, clearing) get hand-built
// parameters and records; the others get a Planta, which joins a demo database with the same
// records. A Contexto carries those records into a rule, which writes to the registration and the
// operation and returns its message and next step, so the tests check both sides. The full path is
// picking the lot, reading the ear tag, judging the differences and confirming, after which SQL
// reads back the stored rows. This one date feeds the demo data, the server clock and the context,
// so the three agree.
const QDate kDataAbate(2026, 12, 15);

// The rules' state on a fresh demo plant, with lot 40002 picked.
struct Planta
{
    // Must stay declared before c: members are initialised in declaration order and c is opened
    // from db, and they are destroyed in reverse, so the connection closes before its database
    // goes.
    std::unique_ptr<testsupport::TestDatabase> db = testsupport::TestDatabase::withDemoPlant(kDataAbate);
    std::unique_ptr<db::Connection> c = db->connect();
    TParametros p;
    TRegistroAbate r;
    TOperacao op;
    TSiglaRastreabilidade s;

    // Gives the state before a lot is picked: parameters come from the demo database and the
    // anomaly motives are filled in, but r has no lot. Tests of a missing lot stop here; the
    // others go on to escolheLote2.
    Planta()
    {
        // The connection is told it is 08:00 on the slaughter day, so what depends on the server's
        // clock gives the same result whenever the tests run.
        c->setFixedServerNow(QDateTime(kDataAbate, QTime(8, 0)));
        carregaParametros(*c, p);
        defineMotivosAnomalia(r.anomalias);
    }
    // Built anew at each call, yet what a rule writes to r and op is seen in this Planta
    // afterwards; the tests depend on that when they call leBrinco(planta.ctx(), ...) and then
    // look at planta.r and planta.op.
    Contexto ctx() { return Contexto{*c, p, r, op, s, kDataAbate}; }
    // Does by hand what picking lot 40002 on the screen would leave behind. The lot id goes in
    // first because the loads after it work from r, and the special codes are fetched by that same
    // id.
    void escolheLote2()
    {
        r.idLoteAbate = Value(40002);
        recarregaLote(*c, r);
        carregaSiglasRastreabilidade(*c, r.idLoteAbate, s);
        // Set by hand, since the rules ask this flag, and not just the id in r, whether a lot was
        // picked; the entry tests switch it back off while the id stays.
        op.selecionouLoteAbate = true;
        carregaQuantidadesGta(*c, r);
        validaDestinoMotivos(*c, r);
    }
    // Reads the first column of the first row without testing for an empty result, so it suits
    // queries that always give a row, such as SELECT COUNT(*).
    qint64 numero(const QString &sql) { return db::Query(*c, sql).open().field(0).toInt64(); }
};

// No warning is expected: a rule that asks fails the test.
class SemAviso : public Interlocutor
{
public:
    // QFAIL records the failure and returns from avisa alone, so the rule that asked still runs to
    // its end before the test is reported as failed.
    void avisa(const QString &texto, int) override { QFAIL(qPrintable(texto)); }
};

class AvisoAnotado : public Interlocutor
{
public:
    QStringList avisos;
    void avisa(const QString &texto, int) override { avisos << texto; }
};

// -1: the colour the message line has; 0 white; 1 red.
int cor(const std::optional<Aviso> &aviso)
{
    return !aviso || !aviso->vermelho ? -1 : int(*aviso->vermelho);
}

} // namespace

// Qt Test runs the private slots in the order declared here and pairs each X with X_data by name,
// so renaming one means renaming the other. The tests share no state: each builds its own Planta
// or its own records, and can be run alone.
class TstRegras : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void codigoLido_data();
    void codigoLido();
    void leituraDoBrinco_data();
    void leituraDoBrinco();
    void curralCorrigeODia();
    void semLoteNaoLe();
    void formaCurta_data();
    void formaCurta();
    void regrasDeIdade_data();
    void regrasDeIdade();
    void regraDeRaca_data();
    void regraDeRaca();
    void numeracao_data();
    void numeracao();
    void entradaDosPassos_data();
    void entradaDosPassos();
    void animalPronto_data();
    void animalPronto();
    void numeroDigitado_data();
    void numeroDigitado();
    void passoAposBrinco_data();
    void passoAposBrinco();
    void limpezaParaOProximo_data();
    void limpezaParaOProximo();
    void verificaConfirmacao_data();
    void verificaConfirmacao();
    void confirmacaoRegistraEHistorico();
    void pedidoDeEtiqueta_data();
    void pedidoDeEtiqueta();
    void confirmacaoQueFalhaDesfaz();
};

// Qt Test calls this once, before the first test, because of its name. The environment belongs to
// the whole process, so the station name set here holds for each Planta built later.
void TstRegras::initTestCase()
{
    qputenv("ZAMPO_COMPUTER_NAME", "ESTACAO-TESTE");
    qunsetenv("ClientName");
}

// The atalho column is the step active when the code arrives, and passo is the step a command code
// asks for, 0 when the code is no command.
void TstRegras::codigoLido_data()
{
    using Tipo = CodigoLido::Tipo;
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<int>("atalho");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("passo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("numero"); // -1: not a number

    const int comando = int(Tipo::Comando), brincoOuCracha = int(Tipo::BrincoOuCracha);
    // A card can carry a number in place of the key's name: 900000 has to come out as the same
    // command as F12.
    QTest::newRow("the F12 card") << "900000" << atalho::F2 << comando << atalho::F12 << "" << -1.0;
    // Guards the matching of key names: a test by prefix would find F1 in F11 and send the
    // operator to the wrong step.
    QTest::newRow("F11 is not F1") << "F11" << atalho::F2 << comando << atalho::F11 << "" << -1.0;
    // Not every F name is a command. F10 has none here, so the text passes on unchanged as a
    // possible ear tag or badge.
    QTest::newRow("no card for F10") << "F10" << atalho::F2 << brincoOuCracha << 0 << "F10" << -1.0;
    // The DM prefix and the blank are taken off, leaving TUBERC as the motive.
    QTest::newRow("a motive") << "DM TUBERC" << atalho::F2 << int(Tipo::Desclassificacao) << 0 << "TUBERC"
                              << -1.0;
    // Read while F5 is active and still recognised as an ear tag: the BC prefix decides the type,
    // not the current step, and the rest becomes the number.
    QTest::newRow("an ear tag by its card")
        << "BC0105502000020108" << atalho::F5 << int(Tipo::Brinco) << 0 << kBrincoOk << -1.0;
    QTest::newRow("male") << "S1" << atalho::F2 << int(Tipo::Sexo) << 0 << "M" << 1.0;
    // A blank between the letter and the digit is accepted, so "S 2" reads like "S2" and gives F.
    QTest::newRow("female") << "S 2" << atalho::F2 << int(Tipo::Sexo) << 0 << "F" << 2.0;
    // The type stays Sexo and the number 3 is kept, but the text is empty, so a caller can tell a
    // bad sex code from a code of another type.
    QTest::newRow("a sex that is neither") << "S3" << atalho::F2 << int(Tipo::Sexo) << 0 << "" << 3.0;
    // S followed by something that is not a number is not taken as a sex code, or the special code
    // SB would be lost to the sex step. The age prefix is looser: IX in a later row stays an age
    // without a number.
    QTest::newRow("SB is no sex code") << "SB" << atalho::F5 << brincoOuCracha << 0 << "SB" << -1.0;
    QTest::newRow("an age code") << "I3" << atalho::F2 << int(Tipo::Idade) << 0 << "3" << 3.0;
    QTest::newRow("an age that is no number") << "IX" << atalho::F2 << int(Tipo::Idade) << 0 << "X" << -1.0;
    QTest::newRow("a breed") << "R12" << atalho::F2 << int(Tipo::Raca) << 0 << "12" << 12.0;
    QTest::newRow("a gender class") << "G5" << atalho::F2 << int(Tipo::Genero) << 0 << "5" << 5.0;
    QTest::newRow("a special code under F2 by its start")
        << "SB 9" << atalho::F2 << brincoOuCracha << 0 << "SB 9" << -1.0;
    QTest::newRow("a number") << kBrincoOk << atalho::F2 << brincoOuCracha << 0 << kBrincoOk << -1.0;
}

void TstRegras::codigoLido()
{
    QFETCH(QString, codigo);
    QFETCH(int, atalho);
    QFETCH(int, tipo);
    QFETCH(int, passo);
    QFETCH(QString, texto);
    QFETCH(double, numero);
    // The special codes are passed default-constructed, so these rows show what is decided without
    // a lot's own codes.
    const CodigoLido lido = interpretaCodigo(codigo, TSiglaRastreabilidade{}, atalho);
    QCOMPARE(int(lido.tipo), tipo);
    QCOMPARE(lido.passo, passo);
    // A command is told by its passo; the table leaves its text blank, so the text is not compared
    // for it.
    if (lido.tipo != CodigoLido::Tipo::Comando)
        QCOMPARE(lido.texto, texto);
    // A missing number becomes -1 to match the table, so -1 cannot be used as a real expected
    // number in a row.
    QCOMPARE(lido.numero.value_or(-1), numero);
}

void TstRegras::leituraDoBrinco_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("cor");
    QTest::addColumn<bool>("leu");
    QTest::addColumn<bool>("mostraDia");
    QTest::addColumn<QString>("sexo");

    QTest::newRow("a DIA of the lot") << kBrincoOk << "Brinco OK" << 0 << true << true << "M";
    // Refused in red and not counted as read, yet the DIA is still shown so the operator can see
    // which animal it was.
    QTest::newRow("registered on the date")
        << kBrincoRegistrado << "Brinco já foi lido" << 1 << false << true << "";
    // Red here is a warning and not a refusal: the message is the disqualification motive, and the
    // ear tag still counts as read.
    QTest::newRow("disqualified before slaughter")
        << kBrincoQuarentena << "PERMANÊNCIA NA PROPRIEDADE INFERIOR A 40 DIAS" << 1 << true << true << "";
    // This animal carries a motive too, but validaDestinoMotivos ran when the lot was picked and
    // the destination does not use it, so the answer is the plain OK in white.
    QTest::newRow("a motive the destination ignores")
        << kBrincoVacina << "Brinco OK" << 0 << true << true << "";
    // The message comes without a colour, which cor turns into -1; the ear tag is accepted
    // although no DIA was found.
    QTest::newRow("no DIA keeps the line's colour")
        << kBrincoSemDia << "D.I.A. Não Localizado!" << -1 << true << true << "";
    // A special code stands in for the ear tag: it counts as read, and there is no DIA to show.
    QTest::newRow("no ear tag") << "SB"
                                << "Animal Sem Brinco!" << 0 << true << false << "";
    QTest::newRow("not traced") << "NR"
                                << "Animal Não Rastreado!" << 0 << true << false << "";
    QTest::newRow("nothing read") << "?"
                                  << "Informe o Número do BRINCO antes!" << 0 << false << false << "";
    // Two ear tags arriving in one text, parted by a line break, are refused as a whole; neither
    // half is picked.
    QTest::newRow("two reads run together") << "0105502000020108\n0105502000020116"
                                            << "NÚMERO DO BRINCO INVÁLIDO!" << 0 << false << false << "";
}

void TstRegras::leituraDoBrinco()
{
    QFETCH(QString, texto);
    QFETCH(QString, mensagem);
    QFETCH(int, cor);
    QFETCH(bool, leu);
    QFETCH(bool, mostraDia);
    QFETCH(QString, sexo);
    Planta planta;
    planta.escolheLote2();
    planta.op.atalhoAcionado = atalho::F2;
    const LeituraBrinco leitura = leBrinco(planta.ctx(), texto);
    // Stops the test here when no message came back, because the next line dereferences it.
    QVERIFY(leitura.aviso);
    QCOMPARE(leitura.aviso->texto, mensagem);
    // The fetched column cor hides the function of the same name, so the call needs the leading
    // colons.
    QCOMPARE(::cor(leitura.aviso), cor);
    QCOMPARE(planta.op.leuBrinco, leu);
    QCOMPARE(leitura.mostraDia, mostraDia);
    // A blank in the sexo column means the row does not check the sex; it does not mean the sex
    // must be empty.
    if (!sexo.isEmpty())
        QCOMPARE(planta.r.sexo.value.toText(), sexo);
    // An identified animal keeps the number just as it was read. Otherwise the answer sends the
    // operator back to F2 to read again.
    if (leitura.identificou)
        QCOMPARE(planta.r.numeroBrinco.toText(), texto);
    else
        QCOMPARE(leitura.atalho, std::optional<int>(atalho::F2));
}

// The pen's record says M where the DIA says F. The correction comes back in leitura.curral for
// the caller to apply, and the DIA keeps its own F, so the two can still be compared. Age and
// breed were not corrected and stay unset.
void TstRegras::curralCorrigeODia()
{
    Planta planta;
    planta.escolheLote2();
    const LeituraBrinco leitura = leBrinco(planta.ctx(), kBrincoCurralSexo);
    QCOMPARE(planta.r.DIA.sexo.value.toText(), QString("F"));
    QCOMPARE(leitura.curral.sexo, std::optional<QString>("M"));
    QVERIFY(!leitura.curral.codigoIdade);
    QVERIFY(!leitura.curral.idRaca);
}

// Uses the Planta without escolheLote2. The refusal has to leave the registration as it was: no
// number stored and no read flag set, so picking the lot and reading again starts clean.
void TstRegras::semLoteNaoLe()
{
    Planta planta;
    const LeituraBrinco leitura = leBrinco(planta.ctx(), kBrincoOk);
    QCOMPARE(leitura.aviso->texto, QString("Selecione o Lote para informar o Brinco!"));
    QVERIFY(!leitura.identificou);
    QVERIFY(!planta.op.leuBrinco);
    QVERIFY(planta.r.numeroBrinco.isNull());
}

void TstRegras::formaCurta_data()
{
    QTest::addColumn<int>("atalho");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("numero");

    // The short form is the six digits before the last one: 0105502000020108 without its final 8
    // ends in 002010, and a DIA of the day with those digits gives back the full number.
    QTest::newRow("six digits of a DIA of the day") << atalho::F2 << "002010" << kBrincoOk;
    // With no DIA to complete them, the six digits come back as typed instead of being refused.
    QTest::newRow("six digits of no DIA") << atalho::F2 << "999998"
                                          << "999998";
    // A number read without its leading zero has 15 digits; the zero is put back so that it equals
    // the 16-digit form the DIA holds.
    QTest::newRow("fifteen digits get their zero") << atalho::F2 << "105502000020108" << kBrincoOk;
    // Under F2 what follows the special code is dropped, so "SB 123" becomes the plain SB that the
    // rules compare with.
    QTest::newRow("a special code by its start") << atalho::F2 << "SB 123"
                                                 << "SB";
    // Six digits under F4 may be a badge, so they are not looked up as an ear tag; just the blanks
    // around them go.
    QTest::newRow("another step only trims") << atalho::F4 << " 020108 "
                                             << "020108";
}

void TstRegras::formaCurta()
{
    QFETCH(int, atalho);
    QFETCH(QString, texto);
    QFETCH(QString, numero);
    Planta planta;
    planta.escolheLote2();
    planta.op.atalhoAcionado = atalho;
    // None of these rows should need to ask the operator, and SemAviso turns a question into a
    // failure.
    SemAviso semAviso;
    QCOMPARE(normalizaBrinco(planta.ctx(), texto, semAviso), numero);
}

// The columns antes and desclassificado are the flag before and after the rule. Where a row starts
// with the flag on and expects it off, it shows that the rule clears an old result and does not
// merely add new ones.
void TstRegras::regrasDeIdade_data()
{
    QTest::addColumn<bool>("comparaDia");
    QTest::addColumn<bool>("tolerancia");
    QTest::addColumn<Value>("faixaDia");
    QTest::addColumn<Value>("faixa");
    QTest::addColumn<Value>("meses");
    QTest::addColumn<bool>("antes");
    QTest::addColumn<bool>("desclassificado");

    const Value f2(2), f3(3);
    // Under Inverte the bands play no part: they are equal in both rows, and the flag simply
    // flips, off to on here and on to off in the next.
    QTest::newRow("inverts, off to on") << false << false << f2 << f2 << Value(15) << false << true;
    QTest::newRow("inverts, on to off") << false << false << f2 << f2 << Value(15) << true << false;
    QTest::newRow("same band as the DIA") << true << false << f2 << f2 << Value(15) << true << false;
    QTest::newRow("another band") << true << false << f2 << f3 << Value(15) << false << true;
    // Without a band in the DIA there is nothing to compare with, so the animal is not
    // disqualified even though a band was picked.
    QTest::newRow("DIA without a band") << true << false << Value() << f3 << Value(15) << false << false;
    // 26 months is the last month allowed: the band ends at 24 and the tolerance adds 2, so this
    // row also fixes the upper limit as inclusive.
    QTest::newRow("within the tolerance") << true << true << f2 << f3 << Value(26) << false << false;
    // 40 is beyond 24 + 2 = 26, so the tolerance does not help and the difference of bands counts.
    QTest::newRow("beyond the tolerance") << true << true << f2 << f3 << Value(40) << false << true;
    // The bands differ, but without months the tolerance cannot be measured, and the doubt goes in
    // the animal's favour: a flag that was on is cleared.
    QTest::newRow("no months, nothing to measure") << true << true << f2 << f3 << Value() << true << false;
}

void TstRegras::regrasDeIdade()
{
    QFETCH(bool, comparaDia);
    QFETCH(bool, tolerancia);
    QFETCH(Value, faixaDia);
    QFETCH(Value, faixa);
    QFETCH(Value, meses);
    QFETCH(bool, antes);
    QFETCH(bool, desclassificado);
    TParametros p;
    p.modoDesclassificacaoRastreab =
        comparaDia ? ModoDesclassificacao::ComparaDia : ModoDesclassificacao::Inverte;
    p.utiliza_tolerancia_descl_idade = tolerancia;
    // Given in every row, also where the tolerance is off, so the rows show that
    // utiliza_tolerancia_descl_idade decides and not the number of months.
    p.tolerancia_mes = 2;
    TRegistroAbate r;
    r.DIA.idade.idFaixa = faixaDia;
    r.idade.idFaixa = faixa;
    r.idade.meses = meses;
    r.idade.faixaInicial = Value(13); // band 3: 13 to 24 months, 11 to 26 with the tolerance
    r.idade.faixaFinal = Value(24);
    r.anomalias.idade.desclassificado = antes;
    verificaIdade(p, r);
    QCOMPARE(r.anomalias.idade.desclassificado, desclassificado);
}

void TstRegras::regraDeRaca_data()
{
    QTest::addColumn<bool>("comparaDia");
    QTest::addColumn<Value>("racaDia");
    QTest::addColumn<Value>("raca");
    QTest::addColumn<bool>("antes");
    QTest::addColumn<bool>("desclassificado");

    QTest::newRow("the DIA's breed") << true << Value(7) << Value(7) << true << false;
    QTest::newRow("another breed") << true << Value(7) << Value(8) << false << true;
    // Leaving the breed blank counts as differing from the DIA's 7, so it disqualifies, unlike a
    // DIA without a breed in the next row, which clears the flag.
    QTest::newRow("no breed picked") << true << Value(7) << Value() << false << true;
    QTest::newRow("DIA without a breed") << true << Value() << Value(8) << true << false;
    // The breeds are equal, and under Inverte the flag still turns on: this mode answers a key
    // press, not a comparison.
    QTest::newRow("inverts") << false << Value(7) << Value(7) << false << true;
}

void TstRegras::regraDeRaca()
{
    QFETCH(bool, comparaDia);
    QFETCH(Value, racaDia);
    QFETCH(Value, raca);
    QFETCH(bool, antes);
    QFETCH(bool, desclassificado);
    TParametros p;
    p.modoDesclassificacaoRastreab =
        comparaDia ? ModoDesclassificacao::ComparaDia : ModoDesclassificacao::Inverte;
    TRegistroAbate r;
    r.DIA.Raca.idRaca = racaDia;
    r.raca.idRaca = raca;
    r.anomalias.raca.desclassificado = antes;
    verificaRaca(p, r);
    QCOMPARE(r.anomalias.raca.desclassificado, desclassificado);
}

void TstRegras::numeracao_data()
{
    QTest::addColumn<bool>("porBloco");
    QTest::addColumn<bool>("paraguai");
    QTest::addColumn<bool>("comLote");
    QTest::addColumn<QString>("sequencia");
    QTest::addColumn<QString>("brinco");

    // The demo lot's next number in its block is 31, and the ear tag is left alone.
    QTest::newRow("the lot's block") << true << false << true << "31"
                                     << "";
    // The same 31 is written to both fields, so in this country numbering the animal also
    // identifies it.
    QTest::newRow("Paraguay: the sequence is the ear tag") << true << true << true << "31"
                                                           << "31";
    // A block belongs to a lot, so without one the sequence stays blank instead of falling back to
    // another numbering.
    QTest::newRow("the lot's block needs a lot") << true << false << false << ""
                                                 << "";
}

void TstRegras::numeracao()
{
    QFETCH(bool, porBloco);
    QFETCH(bool, paraguai);
    QFETCH(bool, comLote);
    QFETCH(QString, sequencia);
    QFETCH(QString, brinco);
    Planta planta;
    // Checks the starting point: the demo plant numbers by company, so the block numbering in the
    // rows comes from the flag set on the next line.
    QCOMPARE(planta.p.tipo_sequencia_abate, NumeracaoSequencia::PorEmpresa);
    planta.p.buscaSequenciaRastreabilidade = porBloco;
    planta.p.paisEmpresa = paraguai ? PaisEmpresa::Paraguai : PaisEmpresa::Outro;
    if (comLote)
        planta.escolheLote2();
    calculaSequenciaAbate(*planta.c, planta.p, kDataAbate, planta.r);
    QCOMPARE(planta.r.sequenciaAbate.toText(), sequencia);
    QCOMPARE(planta.r.numeroBrinco.toText(), brinco);
}

// Whether a function key's step opens its field, and where the operator is sent
// otherwise. Columns: the step, what is missing or hidden ("lote", "brinco",
// "painel"), where the badge is read ("aqui": badge here, "etiqueta": label
// here, "ponto2": badge at the second point, "etiqueta2": label at the second
// point), the age as typed; then what comes back ("-": left as it is).
void TstRegras::entradaDosPassos_data()
{
    QTest::addColumn<int>("passo");
    QTest::addColumn<QString>("falta");
    QTest::addColumn<QString>("cracha");
    QTest::addColumn<QString>("idade");
    QTest::addColumn<bool>("para");
    QTest::addColumn<bool>("ativa");
    QTest::addColumn<int>("vaiPara"); // 0: stays
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("tecnica");
    QTest::addColumn<QString>("aviso");

    const QString lerBrinco = QStringLiteral("É necessário LER O BRINCO antes !");
    // The missing lot is asked for before anything else, and the operator goes to F3 to pick one.
    QTest::newRow("ear tag before a lot") << atalho::F2 << "lote" << "aqui" << "" << false << false << atalho::F3
                                          << "Selecione o Lote para informar o Brinco!" << "-" << "";
    QTest::newRow("ear tag with a lot") << atalho::F2 << "brinco" << "aqui" << "" << false << true << 0 << "-"
                                        << "-" << "";
    QTest::newRow("age before the ear tag") << atalho::F6 << "brinco" << "aqui" << "" << false << false
                                            << atalho::F2 << lerBrinco << "-" << "";
    QTest::newRow("breed after the ear tag") << atalho::F7 << "" << "aqui" << "" << false << true << 0 << "-"
                                             << "-" << "";
    QTest::newRow("reasons before the ear tag") << atalho::F8 << "brinco" << "aqui" << "" << false << false
                                                << atalho::F2 << lerBrinco << "-" << "";
    // Differs from the other steps that need the ear tag: the message is the same, but the
    // operator is not sent to F2.
    QTest::newRow("sex before the ear tag: stays") << atalho::F5 << "brinco" << "aqui" << "" << false << false
                                                   << 0 << lerBrinco << "-" << "";
    // A hidden panel ends the entry silently: para is true, the field does not open, and there is
    // neither a message nor another step.
    QTest::newRow("typification hidden") << atalho::F1 << "painel" << "aqui" << "" << true << false << 0 << "-"
                                         << "-" << "";
    QTest::newRow("quality before the ear tag") << atalho::F11 << "brinco" << "aqui" << "" << false << false
                                                << atalho::F2 << lerBrinco << "-" << "";
    QTest::newRow("gender class hidden") << atalho::F9 << "painel" << "aqui" << "2" << true << false << 0 << "-"
                                         << "-" << "";
    // The gender class depends on the age, so a blank one sends the operator to F6; the reason
    // goes to the technical message and the main one is left as it is.
    QTest::newRow("gender class without an age") << atalho::F9 << "" << "aqui" << " " << false << false
                                                 << atalho::F6 << "-" << "É necessário informar a Idade antes !"
                                                 << "";
    QTest::newRow("gender class with an unknown age") << atalho::F9 << "" << "aqui" << "99" << false << false
                                                      << atalho::F6 << "-" << "IDADE informada não cadastrada!!"
                                                      << "";
    QTest::newRow("gender class before the ear tag") << atalho::F9 << "brinco" << "aqui" << "2" << false << false
                                                     << atalho::F2 << lerBrinco << "-" << "";
    QTest::newRow("gender class") << atalho::F9 << "" << "aqui" << "2" << false << true << 0 << "-"
                                  << "-" << "";
    QTest::newRow("stamp hidden") << atalho::F10 << "painel" << "aqui" << "" << true << false << 0 << "-" << "-"
                                  << "";
    QTest::newRow("badge here") << atalho::F4 << "" << "aqui" << "" << false << true << 0 << "-" << "-" << "";
    QTest::newRow("badge here before the ear tag")
        << atalho::F4 << "brinco" << "aqui" << "" << false << false << atalho::F2
        << "É necessário LER O BRINCO antes!" << "-" << "";
    // With labels there is no badge to read. The field stays closed and the operator is told when
    // the label will print.
    QTest::newRow("label here") << atalho::F4 << "" << "etiqueta" << "" << false << false << 0
                                << "A Etiqueta será impressa ao CONFIRMAR com F12!" << "-" << "";
    // Nothing is read here, so the operator is moved on to the sex with a warning.
    QTest::newRow("badge at the second point") << atalho::F4 << "" << "ponto2" << "" << false << false
                                               << atalho::F5 << "-" << "-"
                                               << "O Crachá será lido no 2º Ponto de Controle!";
    // Both answers come together: the warning about the second point does not replace the demand
    // for the ear tag, and F2 wins over F5 as the next step.
    QTest::newRow("badge at the second point before the ear tag")
        << atalho::F4 << "brinco" << "ponto2" << "" << false << false << atalho::F2
        << "É necessário LER O BRINCO antes!" << "-" << "O Crachá será lido no 2º Ponto de Controle!";
    QTest::newRow("label at the second point") << atalho::F4 << "" << "etiqueta2" << "" << false << false << 0
                                               << "A Etiqueta será impressa no 2º PONTO!" << "-" << "";
}

void TstRegras::entradaDosPassos()
{
    QFETCH(int, passo);
    QFETCH(QString, falta);
    QFETCH(QString, cracha);
    QFETCH(QString, idade);
    QFETCH(bool, para);
    QFETCH(bool, ativa);
    QFETCH(int, vaiPara);
    QFETCH(QString, mensagem);
    QFETCH(QString, tecnica);
    QFETCH(QString, aviso);
    Planta planta;
    planta.escolheLote2();
    planta.op.selecionouLoteAbate = falta != QLatin1String("lote");
    // The ear tag counts as read when nothing is missing or when just the panels are hidden; the
    // "lote" rows therefore run without an ear tag as well.
    planta.op.leuBrinco = falta.isEmpty() || falta == QLatin1String("painel");
    // One word carries two settings: the final 2 picks the point and the start "etiqueta" picks
    // the method, so "etiqueta2" is a label at the second point.
    planta.p.pontoLeituraCracha = cracha.endsWith(QLatin1Char('2')) ? PontoCracha::PontoControle2 : PontoCracha::Aqui;
    planta.p.metodoIdentificaAnimalAbate =
        cracha.startsWith(QLatin1String("etiqueta")) ? MetodoIdentificacao::Etiqueta : MetodoIdentificacao::Cracha;
    PaineisVisiveis paineis;
    if (falta == QLatin1String("painel"))
        paineis = PaineisVisiveis{false, false, false};
    const EntradaPasso e = entraPasso(planta.ctx(), passo, paineis, idade);
    QCOMPARE(e.para, para);
    QCOMPARE(e.ativa, ativa);
    QCOMPARE(e.atalho.value_or(0), vaiPara);
    // The dash separates a message that was not touched from one deliberately set to empty text,
    // which would clear the line on the screen.
    QCOMPARE(e.mensagem.value_or(QStringLiteral("-")), mensagem);
    QCOMPARE(e.mensagemTecnica.value_or(QStringLiteral("-")), tecnica);
    QCOMPARE(e.aviso, aviso);
}

// Whether "Confirma" may be pressed: a lot chosen and not full, the ear tag
// read, the badge read where this point reads it, and no RFID refusal.
void TstRegras::animalPronto_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<bool>("pronto");
    QTest::newRow("ready") << "" << true;
    QTest::newRow("no lot") << "lote" << false;
    QTest::newRow("no ear tag") << "brinco" << false;
    QTest::newRow("the lot full") << "cheio" << false;
    // An unknown head count blocks the button; it is not read as a lot without a limit.
    QTest::newRow("the lot's head count unknown") << "semCabecas" << false;
    QTest::newRow("badge here not read") << "cracha" << false;
    // The badge is as unread as in the row above, but this point does not read it, so it is not
    // demanded.
    QTest::newRow("badge at the second point not read") << "cracha2" << true;
    QTest::newRow("RFID refused") << "rfid" << false;
}

void TstRegras::animalPronto()
{
    QFETCH(QString, caso);
    QFETCH(bool, pronto);
    TParametros p;
    p.pontoLeituraCracha = caso == QLatin1String("cracha2") ? PontoCracha::PontoControle2 : PontoCracha::Aqui;
    p.metodoIdentificaAnimalAbate = MetodoIdentificacao::Cracha;
    TOperacao op;
    op.selecionouLoteAbate = caso != QLatin1String("lote");
    op.leuBrinco = caso != QLatin1String("brinco");
    // Matches both "cracha" and "cracha2", so the two rows differ in the reading point alone.
    op.leuCracha = !caso.startsWith(QLatin1String("cracha"));
    op.erroLeituraRFID = caso == QLatin1String("rfid");
    TRegistroAbate r;
    r.quantidadeCbLote = caso == QLatin1String("semCabecas") ? Value() : Value(10);
    // The lot holds 10 head: with 9 slaughtered there is room for this one, with 10 it is full.
    r.quantidadeCbAbatidaLote = Value(caso == QLatin1String("cheio") ? 10 : 9);
    // The test slot has the same name as the rule and hides it, so the namespace must be written
    // out.
    QCOMPARE(controlpoint::animalPronto(op, r, p), pronto);
}

// The next animal starts from a clear registration; after an untraced one it
// keeps the ear tag, sex, age and breed unless the plant clears them every time.
// A number typed into the ear-tag or badge field before it is read as a read code.
void TstRegras::numeroDigitado_data()
{
    QTest::addColumn<int>("passo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("recusa"); // empty: read

    const QString brinco = QStringLiteral("NÚMERO DO BRINCO INVÁLIDO!");
    const QString cracha = QStringLiteral("NÚMERO DO CRACHÁ INVÁLIDO!");
    // The blanks around the number are not a reason to refuse; 15 digits remain.
    QTest::newRow("ear tag digits") << atalho::F2 << " 105000123456789 " << "";
    QTest::newRow("ear tag left as ?") << atalho::F2 << "?" << brinco;
    QTest::newRow("ear tag empty") << atalho::F2 << "  " << brinco;
    // One letter among the digits refuses an ear tag, while a badge may hold letters, as AB12
    // shows below.
    QTest::newRow("ear tag with a letter") << atalho::F2 << "10500012345678A" << brinco;
    // Passes although it is not digits, because it equals the lot's code set in the test.
    QTest::newRow("ear tag: the lot's special code") << atalho::F2 << "SB" << "";
    QTest::newRow("badge with letters") << atalho::F4 << "AB12" << "";
    QTest::newRow("badge left as ?") << atalho::F4 << " ? " << cracha;
    // The check belongs to F2 and F4; under another step even an empty text is let through.
    QTest::newRow("another step reads nothing typed") << atalho::F5 << "" << "";
}

void TstRegras::numeroDigitado()
{
    QFETCH(int, passo);
    QFETCH(QString, texto);
    QFETCH(QString, recusa);
    TSiglaRastreabilidade s;
    s.SB = QStringLiteral("SB");
    s.NR = QStringLiteral("NR");
    // No refusal becomes an empty text, which is how the table writes an accepted number.
    QCOMPARE(recusaDigitacao(passo, texto, s).value_or(QString()), recusa);
}

// After an ear tag is read, where this point reads badges: the badge, else the sex.
void TstRegras::passoAposBrinco_data()
{
    QTest::addColumn<QString>("cracha"); // "aqui", "etiqueta" (label here), "ponto2"
    QTest::addColumn<bool>("leuBrinco");
    QTest::addColumn<bool>("leuCracha");
    QTest::addColumn<int>("passo"); // 0: none
    QTest::newRow("badge to read") << "aqui" << true << false << atalho::F4;
    QTest::newRow("badge already read") << "aqui" << true << true << atalho::F5;
    QTest::newRow("label here") << "etiqueta" << true << false << atalho::F5;
    // No step is proposed here, not even the sex, unlike the rows where the label or the badge
    // belongs to this point.
    QTest::newRow("badge at the second point") << "ponto2" << true << false << 0;
    // After a failed read the operator has to stay on the ear tag, so no next step may come back.
    QTest::newRow("the read failed") << "aqui" << false << false << 0;
}

void TstRegras::passoAposBrinco()
{
    QFETCH(QString, cracha);
    QFETCH(bool, leuBrinco);
    QFETCH(bool, leuCracha);
    QFETCH(int, passo);
    TParametros p;
    p.pontoLeituraCracha = cracha == QLatin1String("ponto2") ? PontoCracha::PontoControle2 : PontoCracha::Aqui;
    p.metodoIdentificaAnimalAbate =
        cracha == QLatin1String("etiqueta") ? MetodoIdentificacao::Etiqueta : MetodoIdentificacao::Cracha;
    TOperacao op;
    op.leuBrinco = leuBrinco;
    op.leuCracha = leuCracha;
    QCOMPARE(controlpoint::passoAposBrinco(op, p).value_or(0), passo);
}

// The column especial says that the last animal was untraced, and limpa is both the expected
// return value and whether the animal's data is gone.
void TstRegras::limpezaParaOProximo_data()
{
    QTest::addColumn<bool>("especial");
    QTest::addColumn<bool>("limpaSempre");
    QTest::addColumn<bool>("limpa");
    QTest::newRow("after a traced animal") << false << false << true;
    QTest::newRow("after an untraced animal") << true << false << false;
    QTest::newRow("after an untraced animal, cleared every time") << true << true << true;
}

void TstRegras::limpezaParaOProximo()
{
    QFETCH(bool, especial);
    QFETCH(bool, limpaSempre);
    QFETCH(bool, limpa);
    TParametros p;
    p.limpa_brinco_primeiro_ponto = limpaSempre;
    TOperacao op;
    op.leuBrinco = true;
    TRegistroAbate r;
    // Every field gets a value first, so a field found empty afterwards was cleared by the rule
    // and did not merely start that way.
    r.idRegistroAbate = Value(7);
    r.idLinhaAbate = Value(2);
    r.numeroBrinco = Value("SB");
    r.sexo.value = Value("M");
    r.idade.idFaixa = Value(2);
    r.raca.idRaca = Value(1);
    r.DIA.idDIA = Value(99);
    r.DIA.sexo.value = Value("M");
    r.anomalias.desclassificadoCanaleta = true;
    r.anomalias.sexo.desclassificado = true;
    QCOMPARE(limpaRegistroAnimal(r, op, p, especial), limpa);
    // The ids, the disqualifications and the read flag go in every case. Kept past this point,
    // they would tie the next animal to the last one's row or carry its disqualification over.
    QVERIFY(r.idRegistroAbate.isNull() && r.idLinhaAbate.isNull() && r.DIA.idDIA.isNull());
    QVERIFY(!r.anomalias.desclassificadoCanaleta && !r.anomalias.sexo.desclassificado);
    QVERIFY(!op.leuBrinco);
    QCOMPARE(r.numeroBrinco.isNull(), limpa);
    QCOMPARE(r.sexo.value.isNull(), limpa);
    QCOMPARE(r.idade.idFaixa.isNull(), limpa);
    QCOMPARE(r.raca.idRaca.isNull(), limpa);
    // The sex inside the DIA follows the kept data, although the DIA's id is cleared in every
    // case.
    QCOMPARE(r.DIA.sexo.value.isNull(), limpa);
}

// Each row takes one thing away from a registration that is otherwise complete, so the refusal has
// to be about that thing. The atalho column is the step where the operator can supply it.
void TstRegras::verificaConfirmacao_data()
{
    QTest::addColumn<QString>("falta");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<bool>("vermelho");
    QTest::addColumn<int>("atalho");

    QTest::newRow("ready") << ""
                           << "" << false << 0;
    QTest::newRow("no lot") << "lote"
                            << "Selecione o LOTE para poder CONFIRMAR!" << false << atalho::F3;
    QTest::newRow("no ear tag") << "brinco"
                                << "Informe o BRINCO para poder CONFIRMAR!" << false << atalho::F2;
    QTest::newRow("no badge") << "cracha"
                              << "Informe o CRACHÁ para poder CONFIRMAR!" << false << atalho::F4;
    QTest::newRow("no sex") << "sexo"
                            << "Informe o SEXO para poder CONFIRMAR!" << false << atalho::F5;
    QTest::newRow("no age typed") << "idade"
                                  << "Informe a IDADE para poder CONFIRMAR!" << false << atalho::F6;
    QTest::newRow("an unknown age code") << "idadeDesconhecida"
                                         << "IDADE informada não cadastrada!!" << false << atalho::F6;
    // The typed code exists but has not been turned into a band. The operator is sent to F6 with
    // no message, so the field can resolve it.
    QTest::newRow("a known age code not resolved yet") << "idadeNaoResolvida"
                                                       << "" << false << atalho::F6;
    QTest::newRow("breed required") << "raca"
                                    << "Informe a RAÇA para poder CONFIRMAR!" << false << atalho::F7;
    QTest::newRow("stamp required") << "carimbo"
                                    << "Informe o CARIMBO para poder CONFIRMAR!" << true << atalho::F10;
}

void TstRegras::verificaConfirmacao()
{
    QFETCH(QString, falta);
    QFETCH(QString, mensagem);
    QFETCH(bool, vermelho);
    QFETCH(int, atalho);
    Planta planta;
    planta.escolheLote2();
    planta.p.pontoLeituraCracha = PontoCracha::Aqui;
    planta.p.metodoIdentificaAnimalAbate = MetodoIdentificacao::Cracha;
    // Breed and stamp are demanded only in their own rows; elsewhere the requirement is off, so it
    // cannot cause the refusal.
    planta.p.obriga_raca_primeiro_ponto = falta == QLatin1String("raca");
    planta.p.informar_veiculo_ponto1 = falta == QLatin1String("carimbo") ? Indicador::Sim : Indicador::Nao;
    planta.p.informa_genero_primeiro_ponto = Indicador::Nao;
    TRegistroAbate &r = planta.r;
    TOperacao &op = planta.op;
    op.selecionouLoteAbate = falta != QLatin1String("lote");
    op.leuBrinco = falta != QLatin1String("brinco");
    r.numeroBrinco = Value(kBrincoOk);
    op.leuCracha = falta != QLatin1String("cracha");
    r.numeroCracha = Value("0042");
    r.sexo.value = falta == QLatin1String("sexo") ? Value() : Value("M");
    QString idadeDigitada = QStringLiteral("2");
    // The three age rows leave the band empty, and the typed text tells them apart: blanks are a
    // missing age, 99 an unknown one, and 2 a known one still to be resolved.
    if (falta.startsWith(QLatin1String("idade")))
        r.idade.idFaixa = {};
    else
        r.idade.idFaixa = Value(2);
    if (falta == QLatin1String("idade"))
        idadeDigitada = QStringLiteral("  ");
    else if (falta == QLatin1String("idadeDesconhecida"))
        idadeDigitada = QStringLiteral("99");
    if (falta != QLatin1String("raca"))
        r.raca.idRaca = Value(1);
    const std::optional<Recusa> recusa = controlpoint::verificaConfirmacao(planta.ctx(), idadeDigitada);
    // A complete registration gives no refusal, and the test ends here because there is nothing to
    // compare.
    if (falta.isEmpty()) {
        QVERIFY(!recusa);
        return;
    }
    QVERIFY(recusa);
    QCOMPARE(recusa->texto, mensagem);
    QCOMPARE(recusa->vermelho, vermelho);
    QCOMPARE(recusa->atalho, atalho);
}

// Follows one animal to the database: the ear tag is read, the operator contradicts the DIA, a
// motive is given and the confirmation stores it. The stored row and its history are then read
// back by the id.
void TstRegras::confirmacaoRegistraEHistorico()
{
    Planta planta;
    planta.escolheLote2();
    planta.op.atalhoAcionado = atalho::F2;
    leBrinco(planta.ctx(), kBrincoOk);
    // The operator says F: the DIA says M.
    planta.r.sexo.value = Value("F");
    // Reading filled in the DIA's M, so the comparison has to run again after the change; without
    // it the flag for the sex would still describe the old value.
    verificaSexo(*planta.c, planta.p, planta.r);
    planta.r.anomalias.desclassificadoCanaleta = true;
    const qint64 antes = planta.numero("SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE");
    const ResultadoRegistro resultado =
        registraConfirmacao(planta.ctx(), QStringList{QStringLiteral("TUBERC")});
    QVERIFY2(resultado.registrado, qPrintable(resultado.mensagemTecnica));
    // A confirmed animal is no longer "read", so a second F12 cannot register it again without a
    // new read.
    QVERIFY(!planta.op.leuBrinco);
    QCOMPARE(planta.numero("SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE"), antes + 1);
    db::Query consulta(*planta.c, "SELECT SEQUENCIA_ABATE, NUMERO_BRINCO, SEXO, RESULTADO_CLASSIFICACAO "
                                  "FROM ZAMPO_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = :ID");
    // The confirmation leaves the new row's id in r, and both queries find their rows by it.
    consulta.bind("ID", planta.r.idRegistroAbate);
    const db::ResultSet linha = consulta.open();
    QCOMPARE(linha.field("SEQUENCIA_ABATE").toText(), QString("31"));
    QCOMPARE(linha.field("NUMERO_BRINCO").toText(), kBrincoOk);
    QCOMPARE(linha.field("SEXO").toText(), QString("F"));
    // Compared with what the rule left in r, not with a fixed text, so the row and the record
    // cannot drift apart.
    QCOMPARE(linha.field("RESULTADO_CLASSIFICACAO").toText(), planta.r.resultadoClassificacao.toText());
    // Motive and control point are joined into one text, so a single search such as TUBERC|CAL
    // checks both.
    db::Query motivosDoRegistro(*planta.c, "SELECT MOTIVO_DESCLASSIFICACAO || '|' || PONTO_CONTROLE "
                                           "FROM ZAMPO_PEC.HISTORICO_ANOMALIA "
                                           "WHERE ID_REGISTRO_ABATE = :ID ORDER BY 1");
    motivosDoRegistro.bind("ID", planta.r.idRegistroAbate);
    db::ResultSet historico = motivosDoRegistro.open();
    QStringList motivos;
    for (; !historico.eof(); historico.next())
        motivos << historico.field(0).toText();
    QVERIFY2(motivos.contains(QStringLiteral("TUBERC|CAL")), qPrintable(motivos.join(", ")));
    // The sex motive must be stored exactly when conta says the anomaly counts, so the test holds
    // whichever disqualification mode the demo parameters carry.
    QCOMPARE(motivos.contains(QStringLiteral("S#D.I.A.|CAL")), conta(planta.r.anomalias.sexo));
}

// A failed integration has to undo the registration as a whole: no row may remain and no
// transaction may stay open, while the operator keeps the read and can try again.
void TstRegras::confirmacaoQueFalhaDesfaz()
{
    Planta planta;
    planta.escolheLote2();
    planta.op.atalhoAcionado = atalho::F2;
    leBrinco(planta.ctx(), kBrincoOk);
    // EcoTrace is in use, and its service cannot be reached.
    db::Query(*planta.c,
              "INSERT INTO ZAMPO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, DESCRICAO, USUARIO, "
              "SENHA, URL, ATIVO) VALUES (1, 'ECOTRACE', 'EcoTrace', 'u', 's', 'http://127.0.0.1:x', 1)")
        .exec();
    const qint64 antes = planta.numero("SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE");
    const ResultadoRegistro resultado = registraConfirmacao(planta.ctx(), {});
    QVERIFY(!resultado.registrado);
    QVERIFY(resultado.falhaIntegracao);
    // The result has separate fields for a refusal and for an integration failure; this one must
    // show up as the second alone.
    QVERIFY(resultado.recusaTrava.isEmpty());
    QVERIFY(resultado.mensagemTecnica.contains(QStringLiteral("porta")));
    QVERIFY(!planta.c->inTransaction());
    QVERIFY(planta.op.leuBrinco); // the read stays for the next F12
    QCOMPARE(planta.numero("SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE"), antes);
}

// Runs with a QCoreApplication and no window system. The moc output must be included because the
// Q_OBJECT class lives in this source file; the label tests defined after it still run, since
// their slots are declared in the class.
QTEST_GUILESS_MAIN(TstRegras)
#include "tst_regras.moc"

// Which registration and layout a label is for, and the refusals before anything
// reaches the printer. Columns: which label, what is changed ("semLayout",
// "inativo", "semSql", "outroDia", "sequenciaInexistente"), then what comes back.
void TstRegras::pedidoDeEtiqueta_data()
{
    QTest::addColumn<int>("qual");
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("aviso"); // the start of the warning; empty: none
    QTest::addColumn<bool>("naoEncontrada");
    QTest::addColumn<QString>("registro"); // "confirmado", "ultimo", "zero": which registration is bound

    // The enum values travel through the table as int and are turned back into QualEtiqueta for
    // the call.
    const int confirmada = int(QualEtiqueta::Confirmada), ultima = int(QualEtiqueta::Ultima),
              segunda = int(QualEtiqueta::SegundaVia);
    // Takes the registration held in r, so the label carries the id 4242 and badge 0042 that the
    // test puts there.
    QTest::newRow("the one just confirmed") << confirmada << "" << "" << false << "confirmado";
    QTest::newRow("the day's last") << ultima << "" << "" << false << "ultimo";
    // A day without registrations is no error for the last label: it is still prepared, with id 0
    // and no badge.
    QTest::newRow("the day's last of a day without any") << ultima << "outroDia" << "" << false << "zero";
    // The test asks for the sequence of the day's last row, so the search by sequence must find
    // the same registration as "ultimo".
    QTest::newRow("a second copy by its sequence") << segunda << "" << "" << false << "ultimo";
    // Unlike the last label of an empty day, a sequence that does not exist gives no label and
    // sets naoEncontrada, with no warning text.
    QTest::newRow("a second copy the day does not have") << segunda << "sequenciaInexistente" << "" << true << "";
    QTest::newRow("no layout in the parameters")
        << confirmada << "semLayout" << "É necessário informar o layout a ser impresso" << false << "";
    QTest::newRow("an inactive layout") << ultima << "inativo" << "O Layout (" << false << "";
    QTest::newRow("a layout without SQL") << confirmada << "semSql" << "É necessário informar o SQL para o Layout 999"
                                          << false << "";
}

void TstRegras::pedidoDeEtiqueta()
{
    QFETCH(int, qual);
    QFETCH(QString, caso);
    QFETCH(QString, aviso);
    QFETCH(bool, naoEncontrada);
    QFETCH(QString, registro);
    Planta planta;
    planta.escolheLote2();
    // The demo day already has registrations to reprint.
    db::Query ultimoDoDia(*planta.c, "SELECT ID_REGISTRO_ABATE, SEQUENCIA_ABATE FROM ZAMPO_PEC.REGISTRO_ABATE "
                                     "WHERE DATA_ABATE = :DIA ORDER BY SEQUENCIA_ABATE DESC");
    ultimoDoDia.bind("DIA", diaAbate(kDataAbate));
    const db::ResultSet linha = ultimoDoDia.open();
    // The fields are read from this row next, so an empty demo day must fail here with a clear
    // cause.
    QVERIFY(!linha.isEmpty());
    const qint64 ultimo = linha.field("ID_REGISTRO_ABATE").toInt64();
    const qint64 sequencia = linha.field("SEQUENCIA_ABATE").toInt64();
    // Set by hand: if the confirmed label were looked up as the day's last one, it would come back
    // with another id than 4242.
    planta.r.idRegistroAbate = Value(4242);
    planta.r.numeroCracha = Value("0042");
    if (caso == QLatin1String("semLayout"))
        planta.p.idLayoutEtqIdentificaAbate = Value();
    else if (caso == QLatin1String("inativo"))
        planta.p.layout_etiqueta_ativo = Indicador::Nao;
    else if (caso == QLatin1String("semSql"))
        planta.p.idLayoutEtqIdentificaAbate = Value(999);
    // Kept in a variable so that one case can move its day forward without touching the date the
    // demo plant was built for.
    Contexto ctx = planta.ctx();
    if (caso == QLatin1String("outroDia"))
        ctx.dataAbate = kDataAbate.addDays(1);
    const double seq = caso == QLatin1String("sequenciaInexistente") ? 9999 : double(sequencia);

    const PedidoEtiqueta pedido = preparaEtiqueta(ctx, QualEtiqueta(qual), seq);
    QCOMPARE(pedido.naoEncontrada, naoEncontrada);
    // The warning is matched by its start because the rest depends on the layout. The empty case
    // is tested apart, since any text starts with an empty one and an unexpected warning would
    // pass.
    QVERIFY2(aviso.isEmpty() ? pedido.aviso.isEmpty() : pedido.aviso.startsWith(aviso), qPrintable(pedido.aviso));
    // A row that names a registration expects a label and a row that leaves it blank expects none;
    // Qt compares an empty and a null QString as equal.
    QCOMPARE(bool(pedido.etiqueta), registro != QString());
    if (!pedido.etiqueta)
        return;
    const EtiquetaRegistro &e = *pedido.etiqueta;
    QVERIFY(!e.sqlLayout.trimmed().isEmpty());
    QCOMPARE(e.idLayout, planta.p.idLayoutEtqIdentificaAbate.toDouble());
    // The label carries the day asked for, which in the "outroDia" row is the day after the demo
    // date.
    QCOMPARE(e.dataAbate, ctx.dataAbate);
    if (registro == QLatin1String("confirmado")) {
        QCOMPARE(e.idRegistro.toInt64(), 4242);
        QCOMPARE(e.cracha.toText(), QStringLiteral("0042"));
    } else if (registro == QLatin1String("ultimo")) {
        QCOMPARE(e.idRegistro.toInt64(), ultimo);
    } else {
        QCOMPARE(e.idRegistro.toInt64(), 0);
        QCOMPARE(e.cracha.toText(), QString());
    }
}
