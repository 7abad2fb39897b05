// The identification label from the control point screen under label
// identification: the layout checks, second copies and the day's last label,
// and the fixed-width lines of an older layout.

#include "TelaDemo.h"
#include "TestSupport.h"

#include "base/Error.h"
#include "db/Query.h"
#include "dialogs/TNumEdit.h"

#include <QDateTimeEdit>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace telademo;

// Prints labels into a file that stands in for the printer and compares what was written. init
// switches the parameters to label identification and picks the output file; abre then builds the
// screen and points its port at that file, and impresso reads it back. Changes to the layout or
// the parameters go into the database before abre, while the port and the print flags are set on
// the open screen. Some cases press the screen's buttons, others call ImprimeEtiqueta directly.
class TstEtiqueta : public TelaDemo
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup() { TelaDemo::cleanup(); }

    void avisosDoLayout_data();
    void avisosDoLayout();
    void segundaViaNaoEncontradaEDepoisUmaNormal();
    void ultimaEtiquetaDeUmDiaSemRegistros();
    void enterComZeroEscondeOPainel();
    void layoutAntigo();
    void layoutAntigoDeDoisRegistros_data();
    void layoutAntigoDeDoisRegistros();
    void layoutAntigoPelaPortaDaImpressora_data();
    void layoutAntigoPelaPortaDaImpressora();

private:
    Tela &abre();
    QString impresso();
    QTemporaryDir m_pasta;
    QString m_impressora;
};

void TstEtiqueta::initTestCase()
{
    qputenv("ZAMPO_COMPUTER_NAME", "ESTACAO-TESTE");
    qunsetenv("ClientName");
}

void TstEtiqueta::init()
{
    TelaDemo::init();
    sql("UPDATE ZAMPO_PEC.PARAMETROS SET METODO_IDENTIFICA_ANIMAL_ABATE = 'E'");
    // The data tag gives each row its own file: "no layout" becomes zebra-no_layout.prn. Cases
    // without data rows have no tag and share one name, so the file is removed below before each
    // run; otherwise an earlier label could pass for the new one.
    m_impressora = m_pasta.filePath(QStringLiteral("zebra-%1.prn").arg(QTest::currentDataTag()).replace(' ', '_'));
    QFile::remove(m_impressora);
}

TelaDemo::Tela &TstEtiqueta::abre()
{
    m_tela = std::make_unique<Tela>(*m_global);
    m_tela->show();
    // Set after the screen is built, so that it replaces whatever port the screen holds by then.
    m_tela->Parametros.portaImpressora = db::Value(m_impressora);
    return *m_tela;
}

// A file that was never created reads as an empty string, which is how the cases assert that
// nothing was printed. It is opened without text mode, so the CR LF pairs compared later stay
// intact.
QString TstEtiqueta::impresso()
{
    QFile f(m_impressora);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void TstEtiqueta::avisosDoLayout_data()
{
    QTest::addColumn<QString>("atualizacao");
    QTest::addColumn<QString>("aviso");
    QTest::newRow("no layout") << "UPDATE ZAMPO_PEC.PARAMETROS SET ID_LAYOUT_ETQ_IDENTIFICA_ABATE = NULL"
                               << "É necessário informar o layout a ser impresso no programa";
    QTest::newRow("inactive layout") << "UPDATE ZAMPO_VEN.LAYOUT_EXP SET ATIVO = 0 WHERE ID_LAYOUT_EXP = 12"
                                     << "O Layout (12) parametrizado nos Parâmetros de Compra Gado, encontrasse "
                                        "\"Inativo\"";
    // The SQL is two blanks, not NULL: a text of blanks alone must count as missing.
    QTest::newRow("layout without SQL") << "UPDATE ZAMPO_VEN.LAYOUT_EXP SET SQL = '  ' WHERE ID_LAYOUT_EXP = 12"
                                        << "É necessário informar o SQL para o Layout 12, informado em:";
}

void TstEtiqueta::avisosDoLayout()
{
    QFETCH(QString, atualizacao);
    QFETCH(QString, aviso);
    sql(atualizacao);
    Tela &tela = abre();
    // Arranged before the click, because the box opens while the click is still being handled.
    respondeProximaCaixa();
    tela.B_UltimaEtiqueta->click();
    QCOMPARE(m_caixas.size(), 1);
    QVERIFY2(m_caixas.front().contains(aviso), qPrintable(m_caixas.front()));
    QVERIFY(impresso().isEmpty());
    // A refused layout must still clear the flag, or the next print would be taken for another
    // request for the last label.
    QVERIFY(!tela.ultimaEtiqueta);
}

// The failed lookup has to leave the screen ready for the next one: panel hidden, segundaVia
// cleared, nothing printed. The second half asks for sequence 21 on the same screen, and the count
// of boxes staying at 1 shows that it raised no new warning.
void TstEtiqueta::segundaViaNaoEncontradaEDepoisUmaNormal()
{
    Tela &tela = abre();
    tela.SpeedButton2->click();
    QVERIFY(tela.PanelSequenciaAbate->isVisible());
    tela.edtSequenciaAbate->setValue(999);
    respondeProximaCaixa();
    tela.ImprimeEtiqueta();
    QCOMPARE(m_caixas.size(), 1);
    QVERIFY(m_caixas.front().contains(QStringLiteral("Etiqueta não encontrada")));
    QVERIFY(!tela.PanelSequenciaAbate->isVisible());
    QVERIFY(!tela.segundaVia);
    QVERIFY(impresso().isEmpty());

    tela.SpeedButton2->click();
    tela.edtSequenciaAbate->setValue(21);
    tela.ImprimeEtiqueta();
    QCOMPARE(m_caixas.size(), 1);
    QVERIFY2(impresso().contains(QStringLiteral("0105502000020019")), qPrintable(impresso()));
}

void TstEtiqueta::ultimaEtiquetaDeUmDiaSemRegistros()
{
    Tela &tela = abre();
    tela.edtDataAbate->setDate(QDate(2026, 12, 20));
    tela.B_UltimaEtiqueta->click();
    // Unlike a second copy that is not found, a day without registrations gives no warning.
    QVERIFY(m_caixas.isEmpty());
    QVERIFY(impresso().isEmpty()); // the identification 0 finds no row: nothing to print
}

void TstEtiqueta::enterComZeroEscondeOPainel()
{
    Tela &tela = abre();
    tela.SpeedButton2->click();
    tela.edtSequenciaAbate->setValue(0);
    // Goes through the Return key instead of calling ImprimeEtiqueta, so the panel's own key
    // handling is covered: zero closes it without printing.
    tecla(Qt::Key_Return);
    QVERIFY(!tela.PanelSequenciaAbate->isVisible());
    QVERIFY(impresso().isEmpty());
}

void TstEtiqueta::layoutAntigo()
{
    sql("UPDATE ZAMPO_PEC.PARAMETROS SET ID_LAYOUT_ETQ_IDENTIFICA_ABATE = 13");
    Tela &tela = abre();
    respondeProximaCaixa(); // none expected: an error box would show here
    tela.B_UltimaEtiqueta->click();
    QVERIFY2(m_caixas.isEmpty(), qPrintable(m_caixas.join('\n')));
    const QStringList linhas = impresso().split(QStringLiteral("\r\n"));
    QCOMPARE(linhas.size(), 4); // three records, and nothing after the last CR LF
    QCOMPARE(linhas.at(0), QStringLiteral("FRIGOVALE           SEQ: 0030"));
    QCOMPARE(linhas.at(1), QStringLiteral("ABATE: 15/12/2026 LOTE: 98"));
    QCOMPARE(linhas.at(2), QStringLiteral("BRINCO: SB"));
    QVERIFY(linhas.at(3).isEmpty());
    QVERIFY(numero("SELECT COUNT(*) FROM ZAMPO_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = 13 "
                   "AND DATA_UTILIZACAO IS NOT NULL") == 1);
}

// Each row gives the layout's SQL, whether the layout has records and fields, and the exact bytes
// expected. With fields, one result row yields two lines, one per record. ABC in a field of width
// 10 and 12 in one of width 5 come out without blanks at the end of the line.
void TstEtiqueta::layoutAntigoDeDoisRegistros_data()
{
    QTest::addColumn<bool>("comCampos");
    QTest::addColumn<QString>("sqlLayout");
    QTest::addColumn<QString>("esperado");
    const QString doRegistro =
        QStringLiteral("SELECT R.NUMERO_BRINCO, R.SEQUENCIA_ABATE FROM ZAMPO_PEC.REGISTRO_ABATE R "
                       "WHERE R.ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE");
    QTest::newRow("records of widths 10 and 5") << true << doRegistro << "ABC\r\n12\r\n";
    // The layout then has no records either, yet the single row the query returns still produces
    // one CR LF.
    QTest::newRow("no fields: an empty line per row") << false << doRegistro << "\r\n";
    // Computed columns may come without a declared type: they print as text.
    QTest::newRow("columns computed in the layout's SQL")
        << true << "SELECT 'ABC' AS NUMERO_BRINCO, 12 AS SEQUENCIA_ABATE FROM DUAL"
        << "ABC\r\n12\r\n";
}

void TstEtiqueta::layoutAntigoDeDoisRegistros()
{
    QFETCH(bool, comCampos);
    QFETCH(QString, sqlLayout);
    QFETCH(QString, esperado);
    db::Query layout(m_global->DBXConnection,
                     "INSERT INTO ZAMPO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, NOVO_LAYOUT, ATIVO, SQL, "
                     "CODIGO_EMPRESA) VALUES (20, 'TESTE', 0, 1, :SQL_LAYOUT, 1)");
    // Bound instead of pasted in, because one of the layout texts contains quotes of its own.
    layout.bind(QStringLiteral("SQL_LAYOUT"), db::Value(sqlLayout));
    layout.exec();
    if (comCampos) {
        sql("INSERT INTO ZAMPO_VEN.LAYOUT_EXP_REGISTRO (ID_LAYOUT_EXP_REGISTRO, ID_LAYOUT_EXP, ORDEM) "
            "VALUES (201, 20, 1), (202, 20, 2)");
        // CONTEUDO names the column of the layout's SQL that fills the field, so these names must
        // match the ones selected in the data rows.
        sql("INSERT INTO ZAMPO_VEN.LAYOUT_EXP_CAMPO (ID_LAYOUT_EXP_CAMPO, ID_LAYOUT_EXP_REGISTRO, ORDEM, NOME, "
            "TIPO, FORMATO, TAMANHO, CONTEUDO) VALUES (2011, 201, 1, 'BRINCO', 'V', NULL, 10, 'NUMERO_BRINCO'), "
            "(2021, 202, 1, 'SEQ', 'V', '99', 5, 'SEQUENCIA_ABATE')");
    }
    sql("UPDATE ZAMPO_PEC.PARAMETROS SET ID_LAYOUT_ETQ_IDENTIFICA_ABATE = 20");
    registra("NUMERO_BRINCO, SEQUENCIA_ABATE", "'ABC', 12");
    Tela &tela = abre();
    // The id is not chosen by the insert, so it is looked up by the ear tag. Setting it on the
    // screen makes this animal the one to print, with no confirmation needed.
    tela.RegistroAbate.idRegistroAbate = db::Value(numero(
        "SELECT ID_REGISTRO_ABATE FROM ZAMPO_PEC.REGISTRO_ABATE WHERE NUMERO_BRINCO = 'ABC'"));
    tela.ImprimeEtiqueta();
    QCOMPARE(impresso(), esperado);
}

// An empty erro means that printing must succeed. Where dispositivo is not "arquivo", no file is
// created beforehand and none may exist afterwards.
void TstEtiqueta::layoutAntigoPelaPortaDaImpressora_data()
{
    QTest::addColumn<QString>("porta");
    QTest::addColumn<QString>("dispositivo"); // what the port's device is: a file there, or nothing
    QTest::addColumn<QString>("erro");
    QTest::newRow("a Windows device name reaches its device") << "LPT2"
                                                              << "arquivo"
                                                              << "";
    QTest::newRow("PRN is the standard printer device") << "PRN"
                                                        << "arquivo"
                                                        << "";
    QTest::newRow("a device that is not there is an error, never a new file")
        << "LPT2"
        << "ausente"
        << "Problemas ao abrir conexão com a porta LPT2 da impressora !";
    QTest::newRow("a default printer that cannot take the job")
        << "TSPRN"
        << ""
        << "Problemas ao abrir conexão com a porta TSPRN da impressora !";
}

// An older layout leaves through the same printer-port output as every other
// label: device names, the default printer and their errors alike.
void TstEtiqueta::layoutAntigoPelaPortaDaImpressora()
{
    QFETCH(QString, porta);
    QFETCH(QString, dispositivo);
    QFETCH(QString, erro);
    const QString caminho =
        m_pasta.filePath(QStringLiteral("lp-%1").arg(QTest::currentDataTag()).replace(' ', '_'));
    // The device file must exist before printing, since a missing one is an error. The inner scope
    // closes it before the label is written.
    if (dispositivo == QLatin1String("arquivo")) {
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // PRN is looked up as LPT1, so its row sets ZAMPO_DEVICE_LPT1, while LPT2 sets
    // ZAMPO_DEVICE_LPT2.
    const QString dispositivoDaPorta = porta == QLatin1String("PRN") ? QStringLiteral("LPT1") : porta;
    const QByteArray variavel = QByteArrayLiteral("ZAMPO_DEVICE_") + dispositivoDaPorta.toLatin1();
    testsupport::ScopedEnv device(variavel.constData(), caminho);
    // No scheduler answers there.
    testsupport::ScopedEnv cups("CUPS_SERVER", m_pasta.filePath(QStringLiteral("sem-cups.sock")));
    sql("UPDATE ZAMPO_PEC.PARAMETROS SET ID_LAYOUT_ETQ_IDENTIFICA_ABATE = 13");
    Tela &tela = abre();
    // Replaces the file path that abre put there with the port name under test.
    tela.Parametros.portaImpressora = db::Value(porta);
    // Does by hand what asking for the last label needs, so that ImprimeEtiqueta is called
    // directly and its db::Error reaches the catch below instead of leaving through a button's
    // slot.
    tela.ultimaEtiqueta = true;
    QString mensagem;
    try {
        tela.ImprimeEtiqueta();
    } catch (const db::Error &e) {
        mensagem = e.message();
    }
    QCOMPARE(mensagem, erro);
    if (dispositivo == QLatin1String("arquivo")) {
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The first line is enough to show that the label reached the device; layoutAntigo checks
        // the whole of it.
        QVERIFY(f.readAll().startsWith("FRIGOVALE           SEQ: 0030\r\n"));
    } else {
        QVERIFY(!QFileInfo::exists(caminho));
    }
    // Stamped as used however the output ended.
    QCOMPARE(numero("SELECT COUNT(*) FROM ZAMPO_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = 13 "
                    "AND DATA_UTILIZACAO IS NOT NULL"),
             qint64(1));
}

QTEST_MAIN(TstEtiqueta)
#include "tst_etiqueta.moc"
