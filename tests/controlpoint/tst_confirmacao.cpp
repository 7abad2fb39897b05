// Confirming an animal on the control point screen: the checks before the
// registration, the registration row and its anomaly history, the rollback of a
// failure inside the transaction, a failed EcoTrace log that leaves the
// registration alone, and how the screen ends.

#include "FakeEcoTrace.h"
#include "TelaDemo.h"

#include "db/Query.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace telademo;
namespace atalho = controlpoint::atalho;

class TstConfirmacao : public TelaDemo
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Qt Test calls init and cleanup only as private slots of the test class, and the base has
    // them as plain protected methods, so they are passed on here. Without these two lines no test
    // would have a database or a connection.
    void init() { TelaDemo::init(); }
    void cleanup() { TelaDemo::cleanup(); }

    void semLote();
    void checagens_data();
    void checagens();
    void registraOAnimal();
    void f12ComBotaoDesabilitado();
    void crachaDaEtiqueta();
    void sbDaNrESoARazao2();
    void razoesDoHistorico_data();
    void razoesDoHistorico();
    void duasRazoesDoMesmoMotivoUmaLinha();
    void falhaNaTransacaoDesfazTudo();
    void logEcoTraceQueFalhaNaoDesfazORegistro();
    void leitorLTerminaNoBrinco();
    void crachaSoDoAnimalQueOLeu_data();
    void crachaSoDoAnimalQueOLeu();

private:
    // An animal ready to confirm in lot 40002: ear tag, badge, gender class, stamp.
    Tela &animalPronto(const QString &brinco = kBrincoOk);
    // The gender class and the stamp of a male, as animalPronto gives them.
    void completaAnimal(Tela &tela);
    // The history of the animal with sequence 31 in lot 40002, one text per row. 31 is the number
    // the first confirmation of a test gets, so only that animal is seen.
    QStringList historico();
    // Counts the whole table, whatever the lot or date, so the tests compare a count taken before
    // the step with one taken after it.
    qint64 registros() { return numero("SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE"); }
    // Every insert into SCHEMA.TABLE fails with `mensagem` from now on.
    void falhaAoInserir(const QString &esquema, const QString &tabela, const QString &mensagem);
};

void TstConfirmacao::initTestCase()
{
    // Both variables belong to the process and are set once, before the first screen exists, so
    // the tests see the same station name on whatever machine they run and no ClientName from its
    // environment.
    qputenv("ZAMPO_COMPUTER_NAME", "ESTACAO-TESTE");
    qunsetenv("ClientName");
}

// Makes the insert fail inside the database, by a trigger, so the screen's own code runs unchanged
// up to the failure. The names and the message are pasted into the SQL as they are, so they must
// hold no apostrophe.
void TstConfirmacao::falhaAoInserir(const QString &esquema, const QString &tabela, const QString &mensagem)
{
    if (testsupport::TestDatabase::onServer()) {
        // A trigger takes the table's owner: the server login, not the session's role.
        const QString funcao = esquema.toLower() + QStringLiteral(".falha_") + tabela.toLower();
        // The function has to exist before the trigger that names it, and both go in one call. For
        // ZAMPO_PEC and HISTORICO_ANOMALIA it is zampo_pec.falha_historico_anomalia. RAISE reads a
        // percent sign as a placeholder, so the message must not have one.
        m_db->execOnServer(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS "
                                          "$$ BEGIN RAISE EXCEPTION '%2'; END $$; "
                                          "CREATE TRIGGER trg_falha BEFORE INSERT ON %3.%4 "
                                          "FOR EACH ROW EXECUTE FUNCTION %1()")
                               .arg(funcao, mensagem, esquema.toLower(), tabela.toLower()));
    } else {
        // SQLite takes the schema on the trigger's name and not on the table after ON. ABORT
        // undoes only the failing statement and leaves the transaction open, so undoing the
        // earlier ones is left to the program under test.
        sql(QStringLiteral("CREATE TRIGGER %1.TRG_FALHA_%2 BEFORE INSERT ON %2 "
                           "BEGIN SELECT RAISE(ABORT, '%3'); END")
                .arg(esquema, tabela, mensagem));
    }
}

// The order is the operator's: lot, ear tag, badge, then gender class and stamp. Sex, age and
// breed are not entered here because for a traced ear tag they come with its DIA; an untraced one,
// such as SB, needs them from the test.
TelaDemo::Tela &TstConfirmacao::animalPronto(const QString &brinco)
{
    Tela &tela = abreComLote();
    le(brinco);
    le(QStringLiteral("4321"));
    completaAnimal(tela);
    return tela;
}

void TstConfirmacao::completaAnimal(Tela &tela)
{
    // Choosing an index from code is followed by the explicit Atualiza call that carries the
    // choice into the animal's record. findData gives -1 for an id that is not in the list, which
    // would leave the class unselected.
    tela.DBLkGenero->setCurrentIndex(tela.DBLkGenero->findData(34)); // NOVILHO PRECOCE, male
    tela.AtualizaGenero();
    // The first stamp in the list, whichever it is; the tests need only that one is chosen.
    tela.dblkCarimbo->setCurrentIndex(0);
    tela.AtualizaCarimbo();
}

QStringList TstConfirmacao::historico()
{
    // Each row reads result, reason and control point, as in NE|TUBERC|CAL. COALESCE turns a null
    // result into a dash, since a null would make the whole joined text null. Rows are sorted by
    // that text, not by time of writing, so expected lists must be in the same order: EX before
    // NE.
    db::ResultSet r = db::Query(m_global->DBXConnection,
                                "SELECT COALESCE(H.RESULTADO_CLASSIFICACAO, '-') || '|' || H.MOTIVO_DESCLASSIFICACAO "
                                "|| '|' || H.PONTO_CONTROLE FROM ZAMPO_PEC.HISTORICO_ANOMALIA H "
                                "JOIN ZAMPO_PEC.REGISTRO_ABATE R ON R.ID_REGISTRO_ABATE = H.ID_REGISTRO_ABATE "
                                "WHERE R.SEQUENCIA_ABATE = 31 AND R.ID_LOTE_ABATE = 40002 ORDER BY 1")
                          .open();
    QStringList linhas;
    for (; !r.eof(); r.next())
        linhas << r.field(0).toText();
    return linhas;
}

// The screen is built here directly because abreComLote would pick a lot. Code 900000 is the
// confirmation as a reader sends it; without a lot it sends the operator to the lot search step
// and stores nothing.
void TstConfirmacao::semLote()
{
    m_tela = std::make_unique<Tela>(*m_global);
    m_tela->show();
    const qint64 antes = registros();
    le(QStringLiteral("900000"));
    QCOMPARE(m_tela->lblMensagem->text(), QStringLiteral("Selecione o LOTE para poder CONFIRMAR!"));
    QCOMPARE(m_tela->atalhoAcionado(), atalho::F3);
    QCOMPARE(registros(), antes);
}

void TstConfirmacao::checagens_data()
{
    // mexe is a key word that checagens turns into one change to an animal that could otherwise be
    // confirmed; the other columns are the message, whether it shows in red, and the step the
    // screen goes to.
    QTest::addColumn<QString>("mexe");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<bool>("vermelho");
    QTest::addColumn<int>("passo");
    QTest::newRow("ear tag not read") << "sem brinco"
                                      << "Informe o BRINCO para poder CONFIRMAR!" << false << atalho::F2;
    QTest::newRow("ear tag of one character") << "brinco curto"
                                              << "Informe o BRINCO para poder CONFIRMAR!" << false << atalho::F2;
    QTest::newRow("badge not read") << "sem cracha"
                                    << "Informe o CRACHÁ para poder CONFIRMAR!" << false << atalho::F4;
    QTest::newRow("no sex") << "sem sexo"
                            << "Informe o SEXO para poder CONFIRMAR!" << false << atalho::F5;
    QTest::newRow("no age") << "sem idade"
                            << "Informe a IDADE para poder CONFIRMAR!" << false << atalho::F6;
    QTest::newRow("unknown age code") << "idade 9"
                                      << "IDADE informada não cadastrada!!" << false << atalho::F6;
    // Code 3 exists, so the message for an unknown code does not apply, yet the record has no band
    // id. The confirmation is refused in silence, and only the step tells the operator where to
    // go.
    QTest::newRow("registered age code not resolved: no message") << "idade 3"
                                                                   << "" << false << atalho::F6;
    QTest::newRow("no breed") << "sem raca"
                              << "Informe a RAÇA para poder CONFIRMAR!" << false << atalho::F7;
    QTest::newRow("no gender class") << "sem genero"
                                     << "Informe o GÊNERO para poder CONFIRMAR!" << false << atalho::F9;
    QTest::newRow("gender class without weighing classification")
        << "genero sem pesagem"
        << "Não existe Classificação Pesagem para o Gênero Selecionado!" << true << atalho::F9;
    // The step is F5, the sex, although it was the gender class that changed: the two disagree,
    // and the screen asks for the sex again.
    QTest::newRow("gender class of the other sex")
        << "genero femea"
        << "Sexo informado difere do Sexo do Gênero Selecionado!" << true << atalho::F5;
    QTest::newRow("no stamp") << "sem carimbo"
                              << "Informe o CARIMBO para poder CONFIRMAR!" << true << atalho::F10;
}

// Takes one thing away from a complete animal and presses F12. Since the rest is in order, the
// message and the step can come only from the check for what was spoiled, and the count shows that
// nothing was stored.
void TstConfirmacao::checagens()
{
    QFETCH(QString, mexe);
    QFETCH(QString, mensagem);
    QFETCH(bool, vermelho);
    QFETCH(int, passo);
    // The two first cases stop the preparation early instead of undoing it: no ear tag at all, or
    // an ear tag without a badge. The comma expression ends in *m_tela because le returns nothing.
    Tela &tela = mexe == QLatin1String("sem brinco")   ? abreComLote()
                 : mexe == QLatin1String("sem cracha") ? (abreComLote(), le(kBrincoOk), *m_tela)
                                                       : animalPronto();
    // The record is changed directly, past the checks the screen makes while a value is entered,
    // so the check at confirmation is the one that meets the bad value.
    controlpoint::TRegistroAbate &r = tela.RegistroAbate;
    if (mexe == QLatin1String("brinco curto"))
        r.numeroBrinco = db::Value(QStringLiteral("7"));
    else if (mexe == QLatin1String("sem sexo"))
        r.sexo.value = {};
    else if (mexe.startsWith(QLatin1String("idade")) || mexe == QLatin1String("sem idade")) {
        // The band id is cleared along with the text, or the band from the DIA would still count.
        // From "idade 9" the text after six characters is "9"; "sem idade" does not start with
        // "idade " and gives an empty field.
        r.idade.idFaixa = {};
        tela.edtIdade->setText(mexe.startsWith(QLatin1String("idade ")) ? mexe.mid(6) : QString());
    } else if (mexe == QLatin1String("sem raca"))
        r.raca.idRaca = {};
    else if (mexe == QLatin1String("sem genero"))
        r.especie.idEspecieGado = {};
    else if (mexe == QLatin1String("genero sem pesagem"))
        r.especie.idEspecieGado = db::Value(36); // TOURO: no weighing classification for company 1
    else if (mexe == QLatin1String("genero femea"))
        r.especie.idEspecieGado = db::Value(35);
    else if (mexe == QLatin1String("sem carimbo"))
        r.id_recebimento_gado = {};
    // Preparing the animal may leave a message behind. Clearing it means that an empty label
    // afterwards, as the silent age case expects, proves the confirmation wrote none.
    tela.mensagem(QString());
    const qint64 antes = registros();
    tecla(Qt::Key_F12);
    QCOMPARE(tela.lblMensagem->text(), mensagem);
    QCOMPARE(tela.lblMensagem->property("vermelho").toBool(), vermelho);
    QCOMPARE(tela.atalhoAcionado(), passo);
    QCOMPARE(registros(), antes);
}

// The plain case: a traced animal with nothing against it, confirmed with the button. The stored
// row is compared column by column with what was read, chosen or brought by the DIA.
void TstConfirmacao::registraOAnimal()
{
    Tela &tela = animalPronto();
    QVERIFY(tela.btnConfirma->isEnabled());
    const qint64 antes = registros();
    tela.btnConfirma->click();
    QCOMPARE(tela.lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
    QCOMPARE(tela.atalhoAcionado(), atalho::F2);
    QCOMPARE(registros(), antes + 1);
    db::ResultSet r = db::Query(m_global->DBXConnection,
                                "SELECT NUMERO_BRINCO, CRACHA, SEQUENCIA_ABATE, RESULTADO_CLASSIFICACAO, MANUAL, "
                                "SEXO, ID_IDADE, ID_RACA, ID_ESPECIE, ID_LINHA_ABATE, ID_DIA, DATA_ABATE "
                                "FROM ZAMPO_PEC.REGISTRO_ABATE WHERE ID_LOTE_ABATE = 40002 "
                                "ORDER BY ID_REGISTRO_ABATE DESC")
                          .open();
    // The newest row of the lot comes first in the query, so these fields are those of the animal
    // just confirmed.
    QCOMPARE(r.field("NUMERO_BRINCO").toText(), kBrincoOk);
    QCOMPARE(r.field("CRACHA").toText(), QStringLiteral("4321"));
    // The same number that historico looks for; if the plant's registrations change, both have to
    // change.
    QCOMPARE(r.field("SEQUENCIA_ABATE").toInt64(), qint64(31));
    QCOMPARE(r.field("RESULTADO_CLASSIFICACAO").toText(), QStringLiteral("EX"));
    QCOMPARE(r.field("MANUAL").toInt64(), qint64(0));
    QCOMPARE(r.field("SEXO").toText(), QStringLiteral("M"));
    QCOMPARE(r.field("ID_IDADE").toInt64(), qint64(22));
    QCOMPARE(r.field("ID_RACA").toInt64(), qint64(105));
    QCOMPARE(r.field("ID_ESPECIE").toInt64(), qint64(34));
    QVERIFY(!r.field("ID_LINHA_ABATE").isNull());
    QVERIFY(!r.field("ID_DIA").isNull());
    QCOMPARE(r.field("DATA_ABATE").toDateTime().date(), QDate(2026, 12, 15));
    // An animal without a reason against it gets no history row, which is why the tests that need
    // history give it a reason first.
    QVERIFY(historico().isEmpty());
    // The next animal: sequence 32, the ear tag awaited, the grid showing the new row.
    QCOMPARE(tela.lblDescricaoSeqAbate->text(), QStringLiteral("32"));
    // The flag goes back to false, so the next code is awaited as an ear tag and not taken as data
    // of the animal already stored.
    QVERIFY(!tela.operacaoTela.leuBrinco);
}

// The confirmation code does not depend on the button: with the button disabled, the reader's
// 900000 still registers the animal.
void TstConfirmacao::f12ComBotaoDesabilitado()
{
    Tela &tela = animalPronto();
    // As many slaughtered as the lot holds is the state in which HabilitaConfirma disables the
    // button. Only the counters in memory change, not the lot in the database.
    tela.RegistroAbate.quantidadeCbAbatidaLote = tela.RegistroAbate.quantidadeCbLote;
    tela.HabilitaConfirma();
    QVERIFY(!tela.btnConfirma->isEnabled());
    const qint64 antes = registros();
    le(QStringLiteral("900000"));
    QCOMPARE(registros(), antes + 1);
}

// With identification method E the badge is not read but made from the sequence at confirmation.
// That is why the step after the ear tag is F5 and not F4, and why this test cannot use
// animalPronto, which sends a badge.
void TstConfirmacao::crachaDaEtiqueta()
{
    sql("UPDATE ZAMPO_PEC.PARAMETROS SET METODO_IDENTIFICA_ANIMAL_ABATE = 'E'");
    Tela &tela = abreComLote();
    le(kBrincoOk);
    QCOMPARE(tela.atalhoAcionado(), atalho::F5);
    tela.DBLkGenero->setCurrentIndex(tela.DBLkGenero->findData(34));
    tela.AtualizaGenero();
    tela.dblkCarimbo->setCurrentIndex(0);
    tela.AtualizaCarimbo();
    // Moves the lot's numbers down after the ear tag was read, so the badge must come from the
    // number at confirmation: 31 - 24 = 7, padded to four digits as 0007.
    sql("UPDATE ZAMPO_PEC.REGISTRO_ABATE SET SEQUENCIA_ABATE = SEQUENCIA_ABATE - 24 WHERE ID_LOTE_ABATE = 40002");
    QTemporaryDir pasta;
    const QString impressora = pasta.filePath(QStringLiteral("zebra.prn"));
    // The printer port is only a path to write to, so a file in a temporary folder takes the
    // label. The folder is deleted when pasta goes out of scope, so the file must be read before
    // the test ends.
    tela.Parametros.portaImpressora = db::Value(impressora);
    tecla(Qt::Key_F12);
    QCOMPARE(tela.lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
    // The label of the animal just registered, on the printer.
    QFile etiqueta(impressora);
    QVERIFY(etiqueta.open(QIODevice::ReadOnly));
    const QString zpl = QString::fromUtf8(etiqueta.readAll());
    // In ZPL, ^XA opens a label and ^CI28 selects UTF-8, which is the encoding the file is read
    // back in.
    QVERIFY2(zpl.startsWith(QStringLiteral("^XA")) && zpl.contains(QStringLiteral("^CI28")), qPrintable(zpl));
    QVERIFY2(zpl.contains(kBrincoOk), qPrintable(zpl));
    // ^XZ closes a label, so one of them means that exactly one label was printed.
    QCOMPARE(zpl.count(QStringLiteral("^XZ")), 1);
    QCOMPARE(db::Query(m_global->DBXConnection,
                       "SELECT CRACHA FROM ZAMPO_PEC.REGISTRO_ABATE WHERE NUMERO_BRINCO = '" + kBrincoOk + "'")
                 .open()
                 .field(0)
                 .toText(),
             QStringLiteral("0007"));
}

// SB is read in place of an ear tag number for an animal without traceability. It is stored with
// result NR, and its history has the single reason SB, whatever else is marked against it.
void TstConfirmacao::sbDaNrESoARazao2()
{
    Tela &tela = animalPronto(QStringLiteral("SB"));
    controlpoint::TAnomalia &a = tela.RegistroAbate.anomalias;
    // Reading SB is enough to disqualify the DIA; nothing has been confirmed yet.
    QVERIFY(a.DIA.desclassificado);
    QVERIFY(tela.RegistroAbate.Gta.qtdDIAGTA > 0);
    // An untraced animal's sex, age and breed are the operator's.
    tela.edtSexo->setText(QStringLiteral("M"));
    // Setting the text does not replace the check: VerificaSexo and VerificaIdade are called as on
    // entry, sex before age, and both before the gender class that must agree with the sex.
    tela.VerificaSexo();
    tela.edtIdade->setText(QStringLiteral("2"));
    tela.VerificaIdade();
    tela.RegistroAbate.raca.idRaca = db::Value(101);
    tela.DBLkGenero->setCurrentIndex(tela.DBLkGenero->findData(34));
    tela.AtualizaGenero();
    // Reasons that would count for a traced animal do not for an untraced one.
    a.sexo.validar = a.sexo.desclassificado = true;
    a.raca.validar = a.raca.desclassificado = true;
    tecla(Qt::Key_F12);
    QCOMPARE(tela.lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
    QCOMPARE(db::Query(m_global->DBXConnection, "SELECT RESULTADO_CLASSIFICACAO FROM ZAMPO_PEC.REGISTRO_ABATE "
                                                "WHERE NUMERO_BRINCO = 'SB' AND SEQUENCIA_ABATE = 31")
                 .open()
                 .field(0)
                 .toText(),
             QStringLiteral("NR"));
    // One row only: the sex and breed marked above are absent.
    QCOMPARE(historico(), QStringList{"NE|SB|CAL"});
}

void TstConfirmacao::razoesDoHistorico_data()
{
    // razao names the reason that razoesDoHistorico brings about; linhas is the history expected,
    // in the sorted form that historico returns.
    QTest::addColumn<QString>("razao");
    QTest::addColumn<QStringList>("linhas");
    QTest::newRow("1 no DIA") << "DIA" << QStringList{"NE|B#D.I.A.|CAL"};
    QTest::newRow("3 sex") << "sexo" << QStringList{"NE|S#D.I.A.|CAL"};
    QTest::newRow("4 sex beyond the received") << "sexoRecebimento" << QStringList{"EX|S#RECEB|CAL"};
    QTest::newRow("5 age") << "idade" << QStringList{"NE|I#D.I.A.|CAL"};
    // The dash is a null result: this reason is recorded without a classification of its own.
    QTest::newRow("6 chronology") << "cronologia" << QStringList{"-|C#30M|CAL"};
    QTest::newRow("7 breed") << "raca" << QStringList{"NE|R#D.I.A.|CAL"};
    // Two reasons from the chute on one animal, each with its own result: a bruise keeps EX while
    // tuberculosis gives NE.
    QTest::newRow("8 chute, by the destination's rule")
        << "canaleta" << QStringList{"EX|CONTUSAO|CAL", "NE|TUBERC|CAL"};
    // The reason comes from before the slaughter, with the ear tag itself, and is recorded at
    // point CUR where the others have CAL.
    QTest::newRow("9 before slaughter") << "preAbate" << QStringList{"NE|QUARENTENA|CUR"};
}

// Brings about one reason at a time on an animal that is otherwise ready, confirms it and compares
// the whole history, so an extra row fails the test as much as a missing one.
void TstConfirmacao::razoesDoHistorico()
{
    QFETCH(QString, razao);
    QFETCH(QStringList, linhas);
    Tela &tela = animalPronto(razao == QLatin1String("preAbate") ? kBrincoQuarentena : kBrincoOk);
    if (razao == QLatin1String("preAbate")) {
        // animalPronto chose class 34, a male one. Left as it is, the confirmation would be
        // refused because the sex differs from that of the gender class, and no history would be
        // written.
        tela.DBLkGenero->setCurrentIndex(tela.DBLkGenero->findData(35)); // a female
        tela.AtualizaGenero();
    }
    if (razao == QLatin1String("idade")) {
        // Band 3 where the DIA says band 2: the age check at confirmation finds it.
        tela.edtIdade->setText(QStringLiteral("3"));
        tela.VerificaIdade();
    }
    controlpoint::TAnomalia &a = tela.RegistroAbate.anomalias;
    // Pairs the key words of the data rows with the anomaly items of the screen's record. canaleta
    // and preAbate are not in it, since those reasons arrive by a reader code and by the ear tag.
    const std::pair<const char *, controlpoint::TAnomaliaItem *> itens[] = {
        {"DIA", &a.DIA}, {"sexo", &a.sexo}, {"sexoRecebimento", &a.sexoRecebimento},
        {"idade", &a.idade}, {"cronologia", &a.cronologia}, {"raca", &a.raca}};
    for (const auto &[nome, item] : itens) {
        // The age is left out because its flags must come from the comparison with the DIA, not
        // from the test.
        if (razao == QLatin1String(nome) && razao != QLatin1String("idade")) {
            item->validar = item->desclassificado = true;
            // Only an item without a reason code is given one, C#30M, which the chronology row
            // expects. Items that already have a code, such as S#D.I.A. for the sex, keep it, and
            // the expected rows rely on that.
            if (item->siglaMotivo.isEmpty())
                item->siglaMotivo = QStringLiteral("C#30M");
        }
    }
    // DM followed by a reason's code is how the chute's reasons are read. The third code belongs
    // to no reason: it must neither add a row nor stop the confirmation.
    if (razao == QLatin1String("canaleta")) {
        le(QStringLiteral("DMCONTUSAO"));
        le(QStringLiteral("DMTUBERC"));
        le(QStringLiteral("DMNAOEXISTE"));
    }
    tecla(Qt::Key_F12);
    QCOMPARE(tela.lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
    QCOMPARE(historico(), linhas);
}

// The same reason read twice stays twice in the list on the screen, but the history gets one row
// for it. The count of 2 shows that the second reading was not simply ignored.
void TstConfirmacao::duasRazoesDoMesmoMotivoUmaLinha()
{
    Tela &tela = animalPronto();
    le(QStringLiteral("DMTUBERC"));
    le(QStringLiteral("DMTUBERC"));
    QCOMPARE(tela.dblkDesclassificacao->count(), 2);
    tecla(Qt::Key_F12);
    QCOMPARE(historico(), QStringList{"NE|TUBERC|CAL"});
}

// The history insert fails after the confirmation has begun its transaction. Nothing may remain of
// it: no registration, no number used up where the sequence is a table, and no transaction left
// open on the connection.
void TstConfirmacao::falhaNaTransacaoDesfazTudo()
{
    falhaAoInserir(QStringLiteral("ZAMPO_PEC"), QStringLiteral("HISTORICO_ANOMALIA"),
                   QStringLiteral("falha de teste"));
    Tela &tela = animalPronto();
    // A reason is needed for the test to work at all: without one no history row is inserted, the
    // trigger never fires and the confirmation succeeds.
    le(QStringLiteral("DMTUBERC"));
    // A mark to recognise afterwards: the failure is reported in the technical message label, and
    // the ordinary message must still be this one.
    tela.mensagem(QStringLiteral("antes"));
    const qint64 antes = registros();
    // The embedded database keeps its sequences in a table, written in the
    // transaction; a server's sequences never go back (the number is lost).
    const bool sequenciaNaTransacao = !testsupport::TestDatabase::onServer();
    const auto sequencia = [this] {
        return numero("SELECT VALOR FROM ZAMPO_PEC.SEQUENCIAS WHERE NOME = 'SQ_REGISTRO_ABATE'");
    };
    const qint64 sequenciaAntes = sequenciaNaTransacao ? sequencia() : 0;
    tecla(Qt::Key_F12);
    QVERIFY2(tela.lblMensagemTecnica->text().startsWith(QStringLiteral("Mensagem Técnica: ")),
             qPrintable(tela.lblMensagemTecnica->text()));
    QVERIFY(tela.lblMensagemTecnica->text().contains(QStringLiteral("falha de teste")));
    QCOMPARE(tela.lblMensagem->text(), QStringLiteral("antes"));
    QCOMPARE(registros(), antes);
    if (sequenciaNaTransacao)
        QCOMPARE(sequencia(), sequenciaAntes);
    // A transaction left open would take in whatever the next confirmation writes on this
    // connection.
    QVERIFY(!m_global->DBXConnection.inTransaction());
    // The animal stays on screen for another try.
    QCOMPARE(tela.RegistroAbate.numeroBrinco.toText(), kBrincoOk);
}

// The EcoTrace log is written inside the registration's transaction; a log
// that fails is dropped alone, and the registration and the history before it
// are committed.
void TstConfirmacao::logEcoTraceQueFalhaNaoDesfazORegistro()
{
    // Started first because its address goes into the integration row below. It must live until
    // the requests have been counted.
    testsupport::FakeEcoTrace servico;
    sql("INSERT INTO ZAMPO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, DESCRICAO, USUARIO, SENHA, URL, "
        "ATIVO) VALUES (1, 'ECOTRACE', 'ECOTRACE', 'integracao@frigovale.example.com', 'segredo', '" +
        servico.baseUrl() + "', 1)");
    // Points to the integration above by its id, 1, so it is inserted second.
    sql("INSERT INTO ZAMPO_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, "
        "STORED_PROCEDURE, DESCRICAO) VALUES (1, 1, 'EnviaCorrelacionamentoAbate', "
        "'/Ecotrace/EnviaCorrelacionamentoAbate', 'Correlacionamento')");
    falhaAoInserir(QStringLiteral("ZAMPO_MAT"), QStringLiteral("INTEGRACAO_LOG"),
                   QStringLiteral("log recusado"));
    Tela &tela = animalPronto();
    // Gives the animal a history row, so the test can see that the history written before the log
    // is kept as well.
    le(QStringLiteral("DMTUBERC"));
    const qint64 antes = registros();
    tecla(Qt::Key_F12);
    // Unlike a failure in the history, a refused log is not shown to the operator.
    QCOMPARE(tela.lblMensagemTecnica->text(), QString());
    QCOMPARE(tela.lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
    QVERIFY(!m_global->DBXConnection.inTransaction());
    // The correlation went out; its log was refused.
    QCOMPARE(servico.requests(QStringLiteral("/Ecotrace/EnviaCorrelacionamentoAbate")).size(), 1);
    // Counted over all paths: the correlation and one other request. A confirmation that sent the
    // correlation again because the log failed would raise both counts.
    QCOMPARE(servico.requests().size(), 2);
    QCOMPARE(numero("SELECT COUNT(*) FROM ZAMPO_MAT.INTEGRACAO_LOG"), qint64(0));
    QCOMPARE(registros(), antes + 1);
    QCOMPARE(historico(), QStringList{"NE|TUBERC|CAL"});
    // The next animal is registered on the same connection.
    QCOMPARE(tela.lblDescricaoSeqAbate->text(), QStringLiteral("32"));
}

// With reader type L the missing ear tag is typed in, so the refused confirmation has to leave the
// field enabled and holding the focus.
void TstConfirmacao::leitorLTerminaNoBrinco()
{
    sql("UPDATE ZAMPO_PCP.PARAMETRO_BALANCA SET TIPO_LEITOR = 'L'");
    Tela &tela = abreComLote();
    // An application has a focus widget only while one of its windows is active, so without this
    // the last check could not pass.
    ativa(tela);
    tecla(Qt::Key_F12);
    QCOMPARE(tela.lblMensagem->text(), QStringLiteral("Informe o BRINCO para poder CONFIRMAR!"));
    QCOMPARE(tela.atalhoAcionado(), atalho::F2);
    QVERIFY(tela.edtBrinco->isEnabled());
    // Focus can arrive later through the event loop, so the check is repeated until it holds or
    // the time runs out.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tela.edtBrinco));
}

void TstConfirmacao::crachaSoDoAnimalQueOLeu_data()
{
    // The columns follow the order of events: the second ear tag, the badge shown after it, the
    // step the screen goes to, and the badge stored in the end.
    QTest::addColumn<QString>("brincoSeguinte"); // read after the refused confirmation
    QTest::addColumn<QString>("crachaMostrado");
    QTest::addColumn<int>("passo");
    QTest::addColumn<QString>("crachaGravado"); // read when asked for, then confirmed
    // A different ear tag drops 4321. The question mark is what the field shows without a badge,
    // and step F4 asks for one, here 4322.
    QTest::newRow("another animal's ear tag: its badge must be read")
        << kBrincoCurralSexo << "?" << atalho::F4 << "4322";
    // The badge already belongs to this ear tag, so F4 is skipped and the screen goes on to F5.
    QTest::newRow("the same ear tag again keeps its badge, shown")
        << kBrincoOk << "4321" << atalho::F5 << "4321";
}

// A confirmation refused after the badge was accepted: the next ear tag never
// inherits a badge the screen does not show, and what is stored is what is shown.
void TstConfirmacao::crachaSoDoAnimalQueOLeu()
{
    QFETCH(QString, brincoSeguinte);
    QFETCH(QString, crachaMostrado);
    QFETCH(int, passo);
    QFETCH(QString, crachaGravado);
    Tela &tela = animalPronto();
    // Without a stamp the confirmation is refused at the last of the checks, when the badge has
    // long been accepted. That leaves the record in the half-finished state this test is about.
    tela.RegistroAbate.id_recebimento_gado = {};
    le(QStringLiteral("900000"));
    QCOMPARE(tela.lblMensagem->text(), QStringLiteral("Informe o CARIMBO para poder CONFIRMAR!"));
    QVERIFY(tela.operacaoTela.leuCracha);
    QCOMPARE(tela.edtCracha->text(), QStringLiteral("4321"));

    // Goes back to the ear tag step; the next code would otherwise not be awaited as an ear tag.
    le(QStringLiteral("F2"));
    le(brincoSeguinte);
    QVERIFY(tela.operacaoTela.leuBrinco);
    QCOMPARE(tela.edtCracha->text(), crachaMostrado);
    // Field, flag and record must agree: a question mark goes with a false flag and an empty badge
    // in the record, a number with a true flag and the same number.
    QCOMPARE(tela.operacaoTela.leuCracha, crachaMostrado != QLatin1String("?"));
    QCOMPARE(tela.RegistroAbate.numeroCracha.toText(),
             crachaMostrado == QLatin1String("?") ? QString() : crachaMostrado);
    QCOMPARE(tela.atalhoAcionado(), passo);
    if (passo == atalho::F4) {
        // The button must stay disabled until the new animal's badge is read; only the row with
        // the other ear tag comes through here.
        QVERIFY(!tela.btnConfirma->isEnabled());
        le(crachaGravado);
        QCOMPARE(tela.edtCracha->text(), crachaGravado);
        QVERIFY(tela.operacaoTela.leuCracha);
    }
    // The stamp was cleared to force the refusal, and the second ear tag starts the animal again,
    // so class and stamp are chosen once more.
    completaAnimal(tela);
    const qint64 antes = registros();
    le(QStringLiteral("900000"));
    QCOMPARE(tela.lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
    QCOMPARE(registros(), antes + 1);
    // The newest registration joins ear tag and badge in one text, so a right badge on the wrong
    // animal fails too.
    QCOMPARE(db::Query(m_global->DBXConnection,
                       "SELECT NUMERO_BRINCO || '|' || CRACHA FROM ZAMPO_PEC.REGISTRO_ABATE "
                       "ORDER BY ID_REGISTRO_ABATE DESC")
                 .open()
                 .field(0)
                 .toText(),
             brincoSeguinte + QLatin1Char('|') + crachaGravado);
    // The next animal starts without a badge.
    QCOMPARE(tela.edtCracha->text(), QStringLiteral("?"));
    // After a confirmation the badge is dropped from the flag and the record as well as the field,
    // so the next ear tag finds nothing to inherit.
    QVERIFY(!tela.operacaoTela.leuCracha);
    QVERIFY(tela.RegistroAbate.numeroCracha.isNull());
}

// Creates the QApplication that widgets need, where tst_carga manages without a GUI. The moc file
// is included because a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TstConfirmacao)
#include "tst_confirmacao.moc"
