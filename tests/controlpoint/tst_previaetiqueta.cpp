// The identification label drawn instead of printed, on the demo plant: every
// demo layout draws, its barcode reads back as the registration's sequence and
// badge at each printer resolution, the demo label matches its reference
// picture, "Visualizar" opens the picture without printing or stamping the
// layout, and zampo-host --label-preview writes it to a PNG.

#include "LeitorCodigos.h"
#include "TelaDemo.h"
#include "TestSupport.h"

#include "controlpoint/PreviaRegistro.h"
#include "db/Query.h"
#include "dialogs/TNumEdit.h"
#include "labels/widgets/TF_VisualizaEtiqueta.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace telademo;

namespace {

// The same name goes into the environment, the preview request, the PARAMETRO_BALANCA update and
// the host's --station argument. These have to agree: the resolution test changes the row of this
// station and expects the preview to follow it.
const QString kEstacao = QStringLiteral("ESTACAO-TESTE");

// The command that draws the reference picture again, after a deliberate change.
const char kRegenera[] = "scripts/etiqueta-demo.sh";

} // namespace

class TstPreviaEtiqueta : public TelaDemo
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    // Forwards to the base class so that its teardown follows each test function, as the
    // counterpart of the init() below.
    void cleanup() { TelaDemo::cleanup(); }

    void codigoDaEtiquetaDaDemoLidoDeVolta_data();
    void codigoDaEtiquetaDaDemoLidoDeVolta();
    void todosOsLayoutsDaDemo_data();
    void todosOsLayoutsDaDemo();
    void imagemDeReferencia();
    void recusas_data();
    void recusas();
    void visualizarSemImprimir();
    void visualizarASegundaVia();
    void linhaDeComando();

private:
    // A sequence of 0 asks for the last registration of the day, as the "day's last" row relies
    // on. Layout 12 is the one most tests draw.
    labels::PreviaEtiqueta previa(double sequencia, double layout = 12);
    // The day's registration of that sequence: LPAD(sequence, 4) + badge, as the label prints it.
    QString codigoEsperado(int sequencia);
    // Clicks "Visualizar" and gives back what the dialog showed.
    struct Visto
    {
        // erro stays empty when the dialog shows no error, and imagem stays null when it drew no
        // label.
        QString layout, registro, tamanho, erro;
        QImage imagem;
    };
    Visto visualiza(Tela &tela);
    // One folder serves the whole run rather than one test, so each test writes under its own file
    // name: zebra.prn, etiqueta-demo.png or etiqueta.png.
    QTemporaryDir m_pasta;
};

void TstPreviaEtiqueta::initTestCase()
{
    // The environment belongs to the whole process, so setting it once before the first init()
    // covers every test, and the host program started by linhaDeComando() inherits it. ClientName
    // is cleared so that the results do not depend on the machine running the tests.
    qputenv("ZAMPO_COMPUTER_NAME", kEstacao.toLatin1());
    qunsetenv("ClientName");
}

void TstPreviaEtiqueta::init()
{
    TelaDemo::init();
    // Written before any Tela exists, because the tests that need a screen build it themselves
    // after init().
    sql("UPDATE ZAMPO_PEC.PARAMETROS SET METODO_IDENTIFICA_ANIMAL_ABATE = 'E'");
}

labels::PreviaEtiqueta TstPreviaEtiqueta::previa(double sequencia, double layout)
{
    controlpoint::PedidoPrevia pedido;
    pedido.dataAbate = QDate(2026, 12, 15);
    pedido.empresa = 1;
    pedido.sequencia = sequencia;
    pedido.idLayout = layout;
    pedido.estacao = kEstacao;
    return controlpoint::previaEtiquetaRegistro(m_global->DBXConnection, pedido);
}

QString TstPreviaEtiqueta::codigoEsperado(int sequencia)
{
    // The expected badge comes straight from the table, not from the preview code, so a wrong
    // value in the label cannot confirm itself. Date and company are the ones previa() asks for.
    const db::ResultSet r =
        db::Query(m_global->DBXConnection,
                  QStringLiteral("SELECT CRACHA FROM ZAMPO_PEC.REGISTRO_ABATE WHERE DATA_ABATE = "
                                 "'2026-12-15 00:00:00' AND CODIGO_EMPRESA = 1 AND "
                                 "SEQUENCIA_ABATE = %1")
                      .arg(sequencia))
            .open();
    // The width of 4 is a minimum: 21 becomes "0021" and 5 becomes "0005", followed by the badge.
    // A sequence of five digits would be left whole.
    return QStringLiteral("%1").arg(sequencia, 4, 10, QLatin1Char('0')) + r.field(0).toText();
}

void TstPreviaEtiqueta::codigoDaEtiquetaDaDemoLidoDeVolta_data()
{
    // The stored resolution codes 1, 2 and 3 must give 203, 300 and 600 dpi. A sequence of 0
    // stands for the day's last registration.
    QTest::addColumn<QString>("resolucao");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("sequencia");
    QTest::newRow("203 dpi, sequence 21") << "1" << 203 << 21;
    QTest::newRow("203 dpi, the day's last") << "1" << 203 << 0;
    QTest::newRow("300 dpi, sequence 21") << "2" << 300 << 21;
    QTest::newRow("300 dpi, sequence 5") << "2" << 300 << 5;
    QTest::newRow("600 dpi, sequence 21") << "3" << 600 << 21;
}

void TstPreviaEtiqueta::codigoDaEtiquetaDaDemoLidoDeVolta()
{
    QFETCH(QString, resolucao);
    QFETCH(int, dpi);
    QFETCH(int, sequencia);
    // Has to run before previa(), which draws at the resolution held for this station.
    sql(QStringLiteral(
            "UPDATE ZAMPO_PCP.PARAMETRO_BALANCA SET RESOLUCAO_IMPRESSORA_ZEBRA = '%1' WHERE ESTACAO = '%2'")
            .arg(resolucao, kEstacao));
    // The preview still receives the 0. Only the expected code uses the sequence looked up here,
    // so the test proves that the preview finds the last registration by itself.
    const int esperada =
        sequencia > 0
            ? sequencia
            : int(numero("SELECT MAX(SEQUENCIA_ABATE) FROM ZAMPO_PEC.REGISTRO_ABATE WHERE DATA_ABATE = "
                         "'2026-12-15 00:00:00' AND CODIGO_EMPRESA = 1"));
    const labels::PreviaEtiqueta p = previa(sequencia);
    QVERIFY2(p.mensagemErro().isEmpty(), qPrintable(p.mensagemErro()));
    QCOMPARE(p.todosAvisos(), QStringList{});
    QCOMPARE(p.desenho.skipped, QStringList{});
    QCOMPARE(p.desenho.labels.size(), 1);
    const zpl::Label &e = p.desenho.labels.first();
    QCOMPARE(e.dpi, dpi);
    // The size in millimetres is the same for every row: a higher resolution adds dots to the
    // image but must not change the label's physical size.
    QCOMPARE(e.widthMm(), 100.0);
    QCOMPARE(e.heightMm(), 60.0);
    // Comparing whole lists also demands that the image holds exactly one Code128 barcode, not
    // merely that the expected one is among those read.
    QCOMPARE(leitorcodigos::textos(leitorcodigos::le(e.image), "Code128"),
             QStringList{codigoEsperado(esperada)});
}

void TstPreviaEtiqueta::todosOsLayoutsDaDemo_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("texto");
    QTest::addColumn<QStringList>("avisos");
    QTest::newRow("12, the control point's") << 12 << false << QStringList{};
    QTest::newRow("13, fixed-width text") << 13 << true << QStringList{};
    // The inactive layout needs no graphic package: its logo and seal are not in the printer.
    QTest::newRow("14, inactive") << 14 << false
                                  << QStringList{
                                         "O layout 14 está inativo: o ponto de controle não o imprime.",
                                         "^XG na linha 4, coluna 9: o gráfico R:LOGO.GRF não está na "
                                         "memória da impressora (envie o seu pacote GRF)",
                                         "^XG na linha 17, coluna 11: o gráfico R:SIF.GRF não está na "
                                         "memória da impressora (envie o seu pacote GRF)"};
}

void TstPreviaEtiqueta::todosOsLayoutsDaDemo()
{
    QFETCH(int, layout);
    QFETCH(bool, texto);
    QFETCH(QStringList, avisos);
    const labels::PreviaEtiqueta p = previa(21, layout);
    QVERIFY2(p.mensagemErro().isEmpty(), qPrintable(p.mensagemErro()));
    QCOMPARE(p.layoutTexto, texto);
    QCOMPARE(p.todosAvisos(), avisos);
    QCOMPARE(p.desenho.labels.size(), 1);
    // The reference points into p, which lives until the end of the function.
    const QImage &imagem = p.desenho.labels.first().image;
    // In whole numbers 4 * 203 / 6 is 812 / 6 = 135, so the image must be at least 135 dots high,
    // about two thirds of an inch at 203 dpi. This layout's barcode is not checked.
    if (texto) // three lines of text: company and sequence, date and lot, ear tag
        QVERIFY(imagem.height() >= 4 * 203 / 6);
    else
        QCOMPARE(leitorcodigos::textos(leitorcodigos::le(imagem), "Code128"),
                 QStringList{codigoEsperado(21)});
}

void TstPreviaEtiqueta::imagemDeReferencia()
{
    const QString arquivo =
        testsupport::sourceDir() + QStringLiteral("/tests/labels/referencia/etiqueta-demo.png");
    const QImage referencia(arquivo);
    QVERIFY2(!referencia.isNull(), qPrintable(arquivo));
    const labels::PreviaEtiqueta p = previa(21);
    QCOMPARE(p.desenho.labels.size(), 1);
    const QImage imagem = p.desenho.labels.first().image;
    // Checked before the loops because they read both images at the same coordinates.
    QCOMPARE(imagem.size(), referencia.size());
    // A few dots may fall the other way (font outlines on another machine); a field
    // moved, a barcode changed or a text changed differs by hundreds.
    int diferentes = 0;
    // Each dot is reduced to dark or light at grey 128 before comparing, so shades on the same
    // side of the limit count as equal. Each mismatch adds 1.
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x)
            diferentes += (qGray(imagem.pixel(x, y)) < 128) != (qGray(referencia.pixel(x, y)) < 128);
    // One dot in a thousand may differ, rounded down: an image of 800 by 480 dots would allow 384,
    // and the 385th would fail.
    const int limite = imagem.width() * imagem.height() / 1000;
    if (diferentes > limite) {
        // Saved before QFAIL, which leaves the function at once.
        imagem.save(m_pasta.filePath(QStringLiteral("etiqueta-demo.png")));
        QFAIL(qPrintable(
            QStringLiteral("%1 dots differ from %2 (the label drawn now is %3); after a deliberate "
                           "change, run %4")
                .arg(diferentes)
                .arg(arquivo, m_pasta.filePath(QStringLiteral("etiqueta-demo.png")),
                     QLatin1String(kRegenera))));
    }
}

void TstPreviaEtiqueta::recusas_data()
{
    // An SQL statement to run before the preview; empty leaves the demo data as it is.
    QTest::addColumn<QString>("atualizacao");
    QTest::addColumn<int>("sequencia");
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("erro");
    QTest::newRow("no such sequence") << "" << 999 << 12 << "Etiqueta não encontrada";
    QTest::newRow("no layout") << "" << 21 << 0
                               << "Nenhum layout de etiqueta informado nos parâmetros do ponto de controle.";
    QTest::newRow("no such layout") << "" << 21 << 77 << "O layout de etiqueta 77 não existe.";
    // The SQL is a single space rather than NULL, so a text of blanks must count as no SQL.
    QTest::newRow("layout without SQL")
        << "UPDATE ZAMPO_VEN.LAYOUT_EXP SET SQL = ' ' WHERE ID_LAYOUT_EXP = 12" << 21 << 12
        << "O layout 12 não tem SQL.";
    QTest::newRow("no template for 203 dpi")
        << "UPDATE ZAMPO_VEN.LAYOUT_EXP SET LAYOUT_ETIQUETA = NULL WHERE ID_LAYOUT_EXP = 12" << 21 << 12
        << "O campo Código ZPL 203 dpi do Layout Etiqueta (12) está vazio. Por favor verifique.";
    // The column in the message can be counted from the template: ^XA takes characters 1 to 3 and
    // ^FO10,10 takes 4 to 11, so ^FD starts at 12.
    QTest::newRow("a field without ^FS")
        << "UPDATE ZAMPO_VEN.LAYOUT_EXP SET LAYOUT_ETIQUETA = '^XA^FO10,10^FD<<BRINCO>>^XZ' WHERE "
           "ID_LAYOUT_EXP = 12"
        << 21 << 12 << "^FD na linha 1, coluna 12: o campo não termina com ^FS";
}

void TstPreviaEtiqueta::recusas()
{
    QFETCH(QString, atualizacao);
    QFETCH(int, sequencia);
    QFETCH(int, layout);
    QFETCH(QString, erro);
    if (!atualizacao.isEmpty())
        sql(atualizacao);
    QCOMPARE(previa(sequencia, layout).mensagemErro(), erro);
}

TstPreviaEtiqueta::Visto TstPreviaEtiqueta::visualiza(Tela &tela)
{
    Visto visto;
    bool aberto = false;
    // The click below does not return while the modal dialog is open, so the reading is queued
    // first and runs inside the dialog's own event loop. The captured locals are still alive then,
    // because visualiza() is waiting in that click.
    QTimer::singleShot(0, this, [&] {
        auto *dialogo = qobject_cast<labels::TF_VisualizaEtiqueta *>(QApplication::activeModalWidget());
        // A failure here leaves only the lambda, so aberto stays false and the check after the
        // click fails as well.
        QVERIFY(dialogo);
        aberto = true;
        visto.layout = dialogo->lblLayout->text();
        visto.registro = dialogo->lblRegistro->text();
        visto.tamanho = dialogo->lblTamanho->text();
        // Visibility has to be read while the dialog is still open, since a child of a hidden
        // window is never visible.
        visto.erro = dialogo->lblErro->isVisible() ? dialogo->lblErro->text() : QString();
        // The QImage is kept by value, so it outlives the dialog. Without a drawn label the
        // first() call would have nothing to return.
        if (!dialogo->imgEtiquetas.isEmpty())
            visto.imagem = dialogo->previa().desenho.labels.first().image;
        // Closes the dialog, which lets the click on B_Visualizar return.
        dialogo->B_Sair->click();
    });
    tela.B_Visualizar->click();
    // QVERIFY expands to a plain return, which does not compile in a function that returns a
    // Visto; the lambda gives it a void function to leave.
    [&] { QVERIFY(aberto); }();
    return visto;
}

void TstPreviaEtiqueta::visualizarSemImprimir()
{
    m_tela = std::make_unique<Tela>(*m_global);
    m_tela->show();
    const QString impressora = m_pasta.filePath(QStringLiteral("zebra.prn"));
    // The printer port is a file path, so anything printed would leave a file behind for the check
    // further down.
    m_tela->Parametros.portaImpressora = db::Value(impressora);
    QVERIFY(m_tela->B_Visualizar->isVisible());
    // The button must start exactly where B_UltimaEtiqueta ends, with no gap or overlap.
    QCOMPARE(m_tela->B_Visualizar->x(), m_tela->B_UltimaEtiqueta->x() + m_tela->B_UltimaEtiqueta->width());

    const Visto visto = visualiza(*m_tela);
    QCOMPARE(visto.layout, QStringLiteral("Layout: 12 - ETIQUETA IDENTIFICAÇÃO CARCAÇA - ZEBRA"));
    // No sequence was entered on the screen, so the preview must show the day's last registration.
    const int ultima =
        int(numero("SELECT MAX(SEQUENCIA_ABATE) FROM ZAMPO_PEC.REGISTRO_ABATE WHERE DATA_ABATE = "
                   "'2026-12-15 00:00:00' AND CODIGO_EMPRESA = 1"));
    QCOMPARE(visto.registro, QStringLiteral("Sequência %1 de 15/12/2026").arg(ultima));
    QCOMPARE(visto.tamanho, QStringLiteral("203 dpi - 100,0 x 60,0 mm - 1 cópia"));
    QCOMPARE(visto.erro, QString());
    QCOMPARE(leitorcodigos::textos(leitorcodigos::le(visto.imagem), "Code128"),
             QStringList{codigoEsperado(ultima)});
    // Nothing printed, and the layout not stamped as used.
    QVERIFY(!QFile::exists(impressora));
    // Counts over all layouts, so a stamp on any of them fails the test.
    QCOMPARE(numero("SELECT COUNT(*) FROM ZAMPO_VEN.LAYOUT_EXP WHERE DATA_UTILIZACAO IS NOT NULL"), 0);

    // A day without registrations has no label to show.
    m_tela->edtDataAbate->setDate(QDate(2026, 12, 20));
    QCOMPARE(visualiza(*m_tela).erro, QStringLiteral("Etiqueta não encontrada"));
}

void TstPreviaEtiqueta::visualizarASegundaVia()
{
    m_tela = std::make_unique<Tela>(*m_global);
    m_tela->show();
    // Puts the screen in second copy mode, where the preview must take the typed sequence instead
    // of the day's last. The value is set without pressing Enter.
    m_tela->SpeedButton2->click();
    m_tela->edtSequenciaAbate->setValue(21);
    const Visto visto = visualiza(*m_tela);
    QCOMPARE(visto.registro, QStringLiteral("Sequência 21 de 15/12/2026"));
    QCOMPARE(leitorcodigos::textos(leitorcodigos::le(visto.imagem), "Code128"),
             QStringList{codigoEsperado(21)});
    // The second copy is still waiting for its Enter.
    QVERIFY(m_tela->segundaVia);
    QVERIFY(m_tela->PanelSequenciaAbate->isVisible());
}

void TstPreviaEtiqueta::linhaDeComando()
{
    const QString png = m_pasta.filePath(QStringLiteral("etiqueta.png"));
    // Runs the host and returns its exit code, standard output and standard error. Only the extra
    // arguments differ between calls, and every call names the same PNG file.
    const auto host = [&](const QStringList &extra) {
        QProcess p;
        p.setProgram(testsupport::programPath(ZAMPO_HOST_PATH));
        p.setArguments(QStringList{"--db", m_db->folder(), "--company", "1", "--station", kEstacao, "--date",
                                   "15/12/2026", "--out", png} +
                       extra);
        p.start();
        p.waitForFinished(60000);
        return std::make_tuple(p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                               QString::fromLocal8Bit(p.readAllStandardError()));
    };
    m_global->DBXConnection.close(); // the host opens the database on its own

    auto [codigo, saida, erro] = host({"--label-preview", "21"});
    QVERIFY2(codigo == 0, qPrintable(erro));
    QVERIFY2(saida.contains("Etiqueta: 203 dpi - 100,0 x 60,0 mm - 1 cópia -> " + png), qPrintable(saida));
    // codigoEsperado() queries through this connection, so it is opened just for that and closed
    // again before the next host run.
    m_global->DBXConnection.open();
    const QString esperado = codigoEsperado(21);
    m_global->DBXConnection.close();
    QCOMPARE(leitorcodigos::textos(leitorcodigos::le(QImage(png)), "Code128"), QStringList{esperado});

    std::tie(codigo, saida, erro) = host({"--label-preview", "21", "--layout", "13"});
    QCOMPARE(codigo, 0);
    QVERIFY(saida.contains("Layout: 13 - ETIQUETA IDENTIFICAÇÃO - TEXTO"));

    // The exit codes tell two failures apart: 1 when the sequence has no registration, 2 when the
    // argument is not a number.
    std::tie(codigo, saida, erro) = host({"--label-preview", "999"});
    QCOMPARE(codigo, 1);
    QVERIFY2(erro.contains("Etiqueta não encontrada"), qPrintable(erro));
    std::tie(codigo, saida, erro) = host({"--label-preview", "vinte"});
    QCOMPARE(codigo, 2);
    // Reopened so that cleanup() finds the connection in the state the test started with.
    m_global->DBXConnection.open();
}

// The tests show real widgets, so they need the QApplication that QTEST_MAIN creates.
QTEST_MAIN(TstPreviaEtiqueta)
#include "tst_previaetiqueta.moc"
