// The graphic-package dialog on a real database: the packages the layouts of
// value list 99 need are ticked when it shows, the ticks change only in memory,
// and a send writes each graphic file to the port kept in a real PORT.INI (a file,
// the scratch file of "PRN", or the private CUPS queue) and commits one history
// row per file. What stops a send before anything leaves: No to the question, no
// port file, nothing ticked, a transaction open on the connection.

#include "RespostasDialogos.h"
#include "ServidorCupsTeste.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "base/Error.h"
#include "db/CommonRoutines.h"
#include "db/Query.h"
#include "labels/PacotesGrf.h"
#include "labels/PacotesGrfModel.h"
#include "labels/PortaImpressora.h"
#include "labels/widgets/TF_ImpressaoGRF7.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cups/cups.h>
#include <pwd.h>
#include <unistd.h>

using testsupport::RespostasDialogos;

namespace {

// Given to the connection as its server time in init(), so the date column of a history row can be
// compared as the fixed text "2026-12-15 09:30:00".
const QDateTime kAgora(QDate(2026, 12, 15), QTime(9, 30, 0));
// These constants are compared whole with the entries of RespostasDialogos::vistos, which join a
// box's title and its message with " | ". A changed word, space or accent in the dialog makes the
// tests fail.
const QString kPergunta =
    QStringLiteral("Confirmação | Deseja enviar os arquivos selecionados para a impressora ?");
const QString kSucesso = QStringLiteral("Informação | Registros Enviados com Sucesso!");
const QString kSemPorta = QStringLiteral("Erro | A porta de impressão não foi selecionada!");
const QString kNenhumArquivo = QStringLiteral("Aviso | É Necessário selecionar ao menos um arquivo!");

// A graphic in the printer's download form, 2 bytes by 2 rows.
QString grafico(const QString &nome)
{
    // The header gives 4 bytes in all and 2 per row, so the data splits into rows F00F and 0FF0.
    // Each has two F digits of four dots, 8 black dots, which makes 16 in the whole graphic;
    // figuraDoPacoteAtual() relies on that number.
    return QStringLiteral("~DGR:%1,4,2,F00F0FF0").arg(nome);
}

using Ambiente = testsupport::ScopedEnv;

} // namespace

// Qt Test runs each private slot as a test and takes the rows for X from X_data. It calls init()
// and cleanup() around every row, not just around every test, so no row sees the packages, layouts
// or files of another.
class TstImpressaoGrf : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void marcaOsPacotesDosLayouts_data();
    void marcaOsPacotesDosLayouts();
    void marcacoesSoEmMemoria_data();
    void marcacoesSoEmMemoria();
    void umArquivoPorSaidaEUmHistoricoPorArquivo_data();
    void umArquivoPorSaidaEUmHistoricoPorArquivo();
    void nadaSaiQuando_data();
    void nadaSaiQuando();
    void umaTransacaoAbertaNaoEConfirmada();
    void falhaNaPortaParaOEnvio_data();
    void falhaNaPortaParaOEnvio();
    void tresArquivosSaoTresTrabalhosNaImpressoraPadrao();
    void sairEsvaziaALista99();
    void figuraDoPacoteAtual();
    void usuarioDoEnvio_data();
    void usuarioDoEnvio();

private:
    void sql(const QString &comando);
    void pacote(int id, const QString &descricao, const QStringList &arquivos = {});
    void layout(int id, const QList<int> &pacotesNecessarios);
    QStringList historico();
    // Who the history names for this test's connection (USER NAME " operador ").
    QString usuarioDoTeste();
    QList<int> marcados(const labels::TF_ImpressaoGRF7 &dialogo);
    QString gravaPorta(const QString &porta);

    // The connection is declared after the database, so it is also destroyed before it if
    // cleanup() has not released both.
    std::unique_ptr<testsupport::TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_c;
    std::unique_ptr<QTemporaryDir> m_pastaTeste;
    QString pasta(const QString &nome) const { return m_pastaTeste->filePath(nome); }
    QString m_pastaAnterior;
    // The next ID_ARQUIVOS_GRF that pacote() hands out. It runs on across packages and goes back
    // to 1 in init(), which is why the tests can name file ids as literals.
    int m_proximoArquivo = 1;
};

void TstImpressaoGrf::init()
{
    m_db = std::make_unique<testsupport::TestDatabase>();
    m_c = m_db->connect();
    m_c->setFixedServerNow(kAgora);
    m_c->setUserName(QStringLiteral(" operador "));
    m_proximoArquivo = 1;
    // "PRN" writes its scratch file in the current folder.
    m_pastaAnterior = QDir::currentPath();
    m_pastaTeste = std::make_unique<QTemporaryDir>();
    // The folder change is process-wide, so the previous path has to be kept before this point for
    // cleanup() to return to it.
    QVERIFY(QDir::setCurrent(m_pastaTeste->path()));
}

// The order matters: the process leaves the temporary folder before that folder is deleted, and
// the connection is closed before the database it uses goes away.
void TstImpressaoGrf::cleanup()
{
    QDir::setCurrent(m_pastaAnterior);
    m_pastaTeste.reset();
    m_c.reset();
    m_db.reset();
}

// The command runs on the test's own connection, so it takes part in a transaction already open
// there and disappears with its rollback. umaTransacaoAbertaNaoEConfirmada() depends on this.
void TstImpressaoGrf::sql(const QString &comando)
{
    db::Query(*m_c, comando).exec();
}

// Creates a package and its files, numbering the files in list order: three files for package 1
// and then one for package 2 get the ids 1, 2, 3 and 4. With no names given, the package exists
// without any file.
void TstImpressaoGrf::pacote(int id, const QString &descricao, const QStringList &arquivos)
{
    db::Query p(*m_c, "INSERT INTO ZAMPO_PCP.PACOTE_GRF (ID_PACOTE_GRF, DESCRICAO) VALUES (:ID, :DESCRICAO)");
    p.bind("ID", id);
    p.bind("DESCRICAO", descricao);
    p.exec();
    for (const QString &nome : arquivos) {
        db::Query a(*m_c, "INSERT INTO ZAMPO_PCP.ARQUIVOS_GRF (ID_ARQUIVOS_GRF, ID_PACOTE_GRF, NOME_ARQUIVO, "
                          "ARQUIVO) VALUES (:ID, :PACOTE, :NOME, :ARQUIVO)");
        a.bind("ID", m_proximoArquivo++);
        a.bind("PACOTE", id);
        a.bind("NOME", nome);
        // The name column keeps the spaces it was given while the graphic carries the trimmed
        // name, so " LOGO.GRF " can test how the send treats padded names.
        a.bind("ARQUIVO", grafico(nome.trimmed()));
        a.exec();
    }
}

// A label layout needing the packages, and placed in list 99 as the control point does.
void TstImpressaoGrf::layout(int id, const QList<int> &pacotesNecessarios)
{
    db::Query l(*m_c, "INSERT INTO ZAMPO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO) VALUES (:ID, :DESCRICAO)");
    l.bind("ID", id);
    l.bind("DESCRICAO", QStringLiteral("ETIQUETA %1").arg(id));
    l.exec();
    for (int p : pacotesNecessarios) {
        db::Query g(*m_c,
                    "INSERT INTO ZAMPO_VEN.LAYOUT_EXP_GRF (ID_LAYOUT_EXP, ID_PACOTE_GRF) VALUES (:L, :P)");
        g.bind("L", id);
        g.bind("P", p);
        g.exec();
    }
    // The list is emptied before the insert, so a further call replaces the layout instead of
    // adding to it. The tests count on finding exactly one layout there.
    db::LimpaClausulaIn(*m_c, labels::kListaLayoutsGrf);
    db::InsereClausulaIn(*m_c, labels::kListaLayoutsGrf, db::Value(double(id)));
}

// Returns one text per history row, in order of history number, such as
// "1|1|LOGOTIPO|LOGO.GRF|2026-12-15 09:30:00|OPERADOR|station|port". The || operator gives null as
// soon as one column is null, so a column left unfilled spoils the whole line and cannot pass
// unnoticed in a comparison.
QStringList TstImpressaoGrf::historico()
{
    QStringList linhas;
    for (db::ResultSet r =
             db::Query(*m_c, "SELECT ID_ARQUIVOS_GRF_IMPRESSAO || '|' || ID_ARQUIVOS_GRF || '|' || "
                             "DESCRICAO_PACOTE || '|' || NOME_ARQUIVO || '|' || DATA_IMPRESSAO || "
                             "'|' || USUARIO_IMPRESSAO || '|' || ESTACAO_TRABALHO || '|' || "
                             "PORTA_IMPRESSAO FROM ZAMPO_PCP.ARQUIVOS_GRF_IMPRESSAO "
                             "ORDER BY ID_ARQUIVOS_GRF_IMPRESSAO")
                 .open();
         !r.eof(); r.next())
        linhas << r.field(0).toText();
    return linhas;
}

QString TstImpressaoGrf::usuarioDoTeste()
{
    // The embedded database knows the USER NAME given; a server, the login in use.
    if (testsupport::TestDatabase::onServer())
        return db::Query(*m_c, "SELECT session_user").open().field(0).toText();
    return QStringLiteral("OPERADOR");
}

// Returns the ids of the ticked packages in grid order, so the expected lists must follow that
// order too. It reads the check state the view would paint and compares it with selecionado().
QList<int> TstImpressaoGrf::marcados(const labels::TF_ImpressaoGRF7 &dialogo)
{
    QList<int> ids;
    const db::ResultSet &rows = dialogo.Q_Grf->rows();
    for (int i = 0; i < rows.rowCount(); ++i) {
        // What the grid shows is what the send takes.
        const QModelIndex tick = dialogo.Q_Grf->index(i, labels::PacotesGrfModel::ColunaSelecionado);
        const bool naGrade = tick.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
        // A disagreement is only printed, and the grid's state decides the result. QVERIFY cannot
        // be used here, because it leaves the function with a plain return and this one returns a
        // list.
        if (naGrade != (dialogo.Q_Grf->selecionado(i) == 1))
            qWarning("row %d: the grid and the tick disagree", i);
        if (naGrade)
            ids << rows.at(i, rows.indexOf(QStringLiteral("ID_PACOTE_GRF"))).toInt();
    }
    return ids;
}

// Writes the port to PORT.INI in the test's folder and returns the path, which the tests hand to
// the dialog's constructor. The machine's own port setting therefore plays no part in those tests.
QString TstImpressaoGrf::gravaPorta(const QString &porta)
{
    const QString arquivo = pasta(QStringLiteral("PORT.INI"));
    if (!labels::GravaPortaImpressora(porta, arquivo))
        qWarning("PORT.INI not written");
    return arquivo;
}

void TstImpressaoGrf::marcaOsPacotesDosLayouts_data()
{
    QTest::addColumn<QList<int>>("pacotes");
    QTest::addColumn<QList<int>>("necessarios");
    QTest::addColumn<QList<int>>("esperados");

    QTest::newRow("every needed package") << QList<int>{1, 2, 3} << QList<int>{1, 3} << QList<int>{1, 3};
    // Package 1 is found and ticked, 5 is not in the grid and ends the search, so 7 stays unticked
    // although it is both present and needed.
    QTest::newRow("a needed package missing stops the ticking")
        << QList<int>{1, 2, 3, 7, 8} << QList<int>{1, 5, 7} << QList<int>{1};
    // The search already ends at package 1, so package 2 is not ticked although the grid has it.
    QTest::newRow("the first needed package missing") << QList<int>{2, 3} << QList<int>{1, 2} << QList<int>{};
    // Compared as text, "10" would come before "9", and a search through ordered ids could then
    // miss packages 10 and 11.
    QTest::newRow("ids compared in order, 10 after 9")
        << QList<int>{9, 10, 11} << QList<int>{10, 11} << QList<int>{10, 11};
    QTest::newRow("nothing needed") << QList<int>{1, 2} << QList<int>{} << QList<int>{};
    QTest::newRow("no packages at all") << QList<int>{} << QList<int>{1} << QList<int>{};
}

void TstImpressaoGrf::marcaOsPacotesDosLayouts()
{
    QFETCH(QList<int>, pacotes);
    QFETCH(QList<int>, necessarios);
    QFETCH(QList<int>, esperados);
    for (int p : pacotes)
        pacote(p, QStringLiteral("PACOTE %1").arg(p));
    layout(12, necessarios);

    labels::TF_ImpressaoGRF7 dialogo(*m_c);
    // The ticks are made when the dialog shows, so everything below has to be checked after this
    // call.
    dialogo.show();
    QCOMPARE(dialogo.windowTitle(), QStringLiteral("Impressão Etiquetas GRF"));
    QCOMPARE(dialogo.Q_Grf->rowCount(), pacotes.size());
    QCOMPARE(marcados(dialogo), esperados);
    // With an empty grid there is nothing to send and the button must be disabled.
    QCOMPARE(dialogo.btnConfirmar->isEnabled(), !pacotes.isEmpty());
    QCOMPARE(dialogo.pcPaginas->currentWidget(), dialogo.tsPacotes);
    if (!pacotes.isEmpty())
        QCOMPARE(dialogo.grdPacotes->currentIndex().row(), 0);
    // "&Enviar", "&Porta", "&Sair" from the left edge.
    QCOMPARE(dialogo.btnConfirmar->x(), 0);
    // Each button starts exactly where the one before it ends, so the row has no gaps whatever
    // widths the style gives them.
    QCOMPARE(dialogo.btnPorta->x(), dialogo.btnConfirmar->width());
    QCOMPARE(dialogo.B_Sair->x(), dialogo.btnPorta->x() + dialogo.btnPorta->width());
    QCOMPARE(dialogo.Q_Layout->rowCount(), 1);
    QCOMPARE(dialogo.Q_Layout->item(0, 0)->text(), QStringLiteral("12"));
    QCOMPARE(dialogo.Q_Layout->item(0, 1)->text(), QStringLiteral("ETIQUETA 12"));
}

void TstImpressaoGrf::marcacoesSoEmMemoria_data()
{
    // The object name of the button to click. An empty text means that the tick is changed through
    // the model, as a click in the grid would do.
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QList<int>>("esperados");
    // Every row starts with packages 1 and 3 ticked out of 1, 2 and 3. Inverting therefore leaves
    // only 2, and unticking the first grid row leaves only 3.
    QTest::newRow("Selecionar Todos") << "b_SelecionarTodos" << QList<int>{1, 2, 3};
    QTest::newRow("Desmarcar Todos") << "b_DesmarcarTodos" << QList<int>{};
    QTest::newRow("Inverter Seleção") << "b_InverterSelecao" << QList<int>{2};
    QTest::newRow("a click on a tick") << "" << QList<int>{3};
}

void TstImpressaoGrf::marcacoesSoEmMemoria()
{
    QFETCH(QString, botao);
    QFETCH(QList<int>, esperados);
    pacote(1, "A");
    pacote(2, "B");
    pacote(3, "C");
    layout(12, {1, 3});
    labels::TF_ImpressaoGRF7 dialogo(*m_c);
    dialogo.show();
    QCOMPARE(marcados(dialogo), (QList<int>{1, 3}));
    if (botao.isEmpty()) {
        // The operator unticks the first package in the grid.
        QVERIFY(dialogo.Q_Grf->setData(dialogo.Q_Grf->index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
    } else {
        // The button is looked up by its object name, and findChild() gives null when no child has
        // it. Renaming one of these buttons in the dialog means changing the data rows as well.
        dialogo.findChild<QPushButton *>(botao)->click();
    }
    QCOMPARE(marcados(dialogo), esperados);
    // Only the tick is editable, and it is never written back.
    QVERIFY(!(dialogo.Q_Grf->flags(dialogo.Q_Grf->index(0, 1)) & Qt::ItemIsEditable));
    QVERIFY(!(dialogo.Q_Grf->flags(dialogo.Q_Grf->index(0, 2)) & Qt::ItemIsEditable));
    QCOMPARE(db::Query(*m_c, "SELECT COUNT(*) FROM ZAMPO_PCP.PACOTE_GRF").open().field(0).toInt(), 3);
}

void TstImpressaoGrf::umArquivoPorSaidaEUmHistoricoPorArquivo_data()
{
    QTest::addColumn<QString>("porta"); // "@" stands for the test's folder
    QTest::addColumn<QString>("saida"); // where the graphics arrive
    QTest::newRow("a file port") << "@/zebra.prn"
                                 << "@/zebra.prn";
    // The standard printer device stands here as a file the test makes; the
    // scratch file of "PRN" goes at once.
    QTest::newRow("PRN: the standard printer device") << "PRN"
                                                      << "@/lp0";
}

void TstImpressaoGrf::umArquivoPorSaidaEUmHistoricoPorArquivo()
{
    QFETCH(QString, porta);
    QFETCH(QString, saida);
    porta.replace(QLatin1Char('@'), m_pastaTeste->path());
    saida.replace(QLatin1Char('@'), m_pastaTeste->path());
    // Stands in for the printer device and is made empty before the send. falhaNaPortaParaOEnvio()
    // covers the case where the device cannot be opened.
    QFile dispositivo(pasta(QStringLiteral("lp0")));
    QVERIFY(dispositivo.open(QIODevice::WriteOnly));
    dispositivo.close();
    const Ambiente lpt1("ZAMPO_DEVICE_LPT1", dispositivo.fileName());
    // The padded name must reach the history as "LOGO.GRF". Package 2 is not needed by the layout
    // and stays unticked, so its file, number 4, must appear neither at the port nor in the
    // history.
    pacote(1, "LOGOTIPO", {" LOGO.GRF ", "SELO.GRF", "BOI.GRF"});
    pacote(2, "FONTES", {"FONTE.GRF"});
    layout(12, {1});
    labels::TF_ImpressaoGRF7 dialogo(*m_c, nullptr, gravaPorta(porta));
    dialogo.show();
    // The answers are queued before the click, because click() returns only after the send and its
    // message boxes are over. They are used in order: Yes for the question, Ok for the box with
    // the result.
    RespostasDialogos respostas;
    respostas.responde(QMessageBox::Yes);
    respostas.responde(QMessageBox::Ok);
    dialogo.btnConfirmar->click();

    QCOMPARE(respostas.vistos, (QStringList{kPergunta, kSucesso}));
    QVERIFY(!dialogo.isVisible());
    const QString estacao = db::NomeEstacao(db::VarianteNomeEstacao::B);
    const QString comum = QStringLiteral("|2026-12-15 09:30:00|") + usuarioDoTeste() + QLatin1Char('|') +
                          estacao + QLatin1Char('|') + porta;
    QStringList esperado{"1|1|LOGOTIPO|LOGO.GRF", "2|2|LOGOTIPO|SELO.GRF", "3|3|LOGOTIPO|BOI.GRF"};
    for (QString &linha : esperado)
        linha += comum;
    QStringList gravado = historico();
    // The files come in no particular order; the history numbers follow them.
    QCOMPARE(gravado.size(), 3);
    // Drops the history number, which depends on the order in which the files were sent:
    // "2|2|LOGOTIPO|SELO.GRF|..." becomes "2|LOGOTIPO|SELO.GRF|...". Both lists are then sorted,
    // so only the set of rows is compared.
    for (QString &linha : gravado)
        linha = linha.section(QLatin1Char('|'), 1);
    for (QString &linha : esperado)
        linha = linha.section(QLatin1Char('|'), 1);
    std::sort(gravado.begin(), gravado.end());
    std::sort(esperado.begin(), esperado.end());
    QCOMPARE(gravado, esperado);
    QVERIFY(!QFile::exists(labels::arquivoEtiquetaPrn()));
    {
        // Each file is an output of its own: the port holds the last one whole.
        QFile f(saida);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray dados = f.readAll();
        // Which file came last is not fixed, so the name is left out of the check. A single "~DG"
        // shows that the three graphics were not appended to each other, and the ending shows that
        // the last one is complete with its line break.
        QVERIFY2(dados.startsWith("~DGR:") && dados.endsWith(",4,2,F00F0FF0\r\n") && dados.count("~DG") == 1,
                 dados.constData());
    }
}

void TstImpressaoGrf::nadaSaiQuando_data()
{
    QTest::addColumn<bool>("comPorta");
    QTest::addColumn<QString>("botao"); // clicked before the send
    QTest::addColumn<QMessageBox::StandardButton>("resposta");
    QTest::addColumn<QStringList>("caixas");
    QTest::addColumn<bool>("continuaAberto");

    QTest::newRow("No to the question") << true << "" << QMessageBox::No << QStringList{kPergunta} << true;
    // Yes is the answer here, which shows that the port is looked at only after the question has
    // been confirmed.
    QTest::newRow("no printer port file")
        << false << "" << QMessageBox::Yes << QStringList{kPergunta, kSemPorta} << true;
    QTest::newRow("nothing ticked") << true << "b_DesmarcarTodos" << QMessageBox::Yes
                                    << QStringList{kPergunta, kNenhumArquivo} << true;
    // Inverting moves the tick from package 1 to package 2, which has no files. The send counts
    // files and not packages, so the operator gets the same warning as with nothing ticked.
    QTest::newRow("a ticked package without files")
        << true << "b_InverterSelecao" << QMessageBox::Yes << QStringList{kPergunta, kNenhumArquivo} << true;
}

void TstImpressaoGrf::nadaSaiQuando()
{
    QFETCH(bool, comPorta);
    QFETCH(QString, botao);
    QFETCH(QMessageBox::StandardButton, resposta);
    QFETCH(QStringList, caixas);
    QFETCH(bool, continuaAberto);
    pacote(1, "LOGOTIPO", {"LOGO.GRF"});
    pacote(2, "VAZIO");
    layout(12, {1});
    const QString saida = pasta(QStringLiteral("zebra.prn"));
    // Without a port the dialog still receives a path, but no file exists there.
    const QString arquivoPorta = comPorta ? gravaPorta(saida) : pasta(QStringLiteral("PORT.INI"));
    labels::TF_ImpressaoGRF7 dialogo(*m_c, nullptr, arquivoPorta);
    dialogo.show();
    if (!botao.isEmpty())
        dialogo.findChild<QPushButton *>(botao)->click();
    // Taken after the button click and before the send, so that the comparison below shows whether
    // a stopped send leaves the operator's ticks alone.
    const QList<int> antes = marcados(dialogo);
    RespostasDialogos respostas;
    respostas.responde(resposta);
    // This answer is for the second box. When the operator says No, only the question appears and
    // the answer stays unused.
    respostas.responde(QMessageBox::Ok);
    dialogo.btnConfirmar->click();

    QCOMPARE(respostas.vistos, caixas);
    QCOMPARE(dialogo.isVisible(), continuaAberto);
    QCOMPARE(marcados(dialogo), antes);
    QVERIFY(!QFile::exists(saida));
    QCOMPARE(historico(), QStringList{});
}

void TstImpressaoGrf::umaTransacaoAbertaNaoEConfirmada()
{
    pacote(1, "LOGOTIPO", {"LOGO.GRF"});
    layout(12, {1});
    const QString saida = pasta(QStringLiteral("zebra.prn"));
    labels::TF_ImpressaoGRF7 dialogo(*m_c, nullptr, gravaPorta(saida));
    dialogo.show();
    // Someone else's work, not finished: the send must not commit it.
    m_c->startTransaction();
    sql("INSERT INTO ZAMPO_PCP.PACOTE_GRF (ID_PACOTE_GRF, DESCRICAO) VALUES (99, 'PELA METADE')");
    RespostasDialogos respostas;
    // One answer is enough: the open transaction is noticed before the question is asked, so the
    // error is the only box.
    respostas.responde(QMessageBox::Ok);
    dialogo.btnConfirmar->click();
    QCOMPARE(respostas.vistos,
             QStringList{QStringLiteral("Erro | ") + labels::mensagemGravacaoEmAndamentoGrf()});
    // The send must neither commit nor roll back work it did not start. The rollback below then
    // removes package 99; a count of 1 would mean that the send had committed it.
    QVERIFY(m_c->inTransaction());
    QVERIFY(!QFile::exists(saida));
    m_c->rollback();
    QCOMPARE(db::Query(*m_c, "SELECT COUNT(*) FROM ZAMPO_PCP.PACOTE_GRF WHERE ID_PACOTE_GRF = 99")
                 .open()
                 .field(0)
                 .toInt(),
             0);
    QCOMPARE(historico(), QStringList{});
    // And the history writer itself refuses to run inside it.
    m_c->startTransaction();
    // The values hardly matter, since the writer has to refuse because of the open transaction
    // before it stores anything.
    const labels::TArquivoGrfImpressao linha{1, "X", "X.GRF", "E", "P"};
    bool recusou = false;
    try {
        labels::GravaArquivoGrfImpressao(*m_c, linha);
    } catch (const db::Error &) {
        recusou = true;
    }
    QVERIFY(recusou);
    m_c->rollback();
}

void TstImpressaoGrf::falhaNaPortaParaOEnvio_data()
{
    QTest::addColumn<QString>("porta"); // "@" stands for the test's folder
    QTest::newRow("a file in a missing folder") << "@/nao-existe/zebra.prn";
    // No standard printer device: the scratch file alone is no send.
    QTest::newRow("PRN without its device") << "PRN";
}

void TstImpressaoGrf::falhaNaPortaParaOEnvio()
{
    QFETCH(QString, porta);
    porta.replace(QLatin1Char('@'), m_pastaTeste->path());
    // The folder in this path is never made, so the device cannot be opened even where the machine
    // has a real printer port.
    const Ambiente lpt1("ZAMPO_DEVICE_LPT1", pasta(QStringLiteral("nao-existe/lp0")));
    pacote(1, "LOGOTIPO", {"LOGO.GRF"});
    layout(12, {1});
    labels::TF_ImpressaoGRF7 dialogo(*m_c, nullptr, gravaPorta(porta));
    dialogo.show();
    RespostasDialogos respostas;
    respostas.responde(QMessageBox::Yes);
    respostas.responde(QMessageBox::Ok);
    dialogo.btnConfirmar->click();
    // The message names the port as it stands in PORT.INI, so the expected text is built from the
    // same value: "PRN" itself, or the full path of the file.
    QCOMPARE(respostas.vistos,
             (QStringList{kPergunta, QStringLiteral("Erro | Problemas ao abrir conexão com a porta ") +
                                         porta + QStringLiteral(" da impressora !")}));
    // After a failed send the dialog stays open, and no history row may claim that a file was
    // printed.
    QVERIFY(dialogo.isVisible());
    QCOMPARE(historico(), QStringList{});
    QVERIFY(!QFile::exists(labels::arquivoEtiquetaPrn()));
}

void TstImpressaoGrf::tresArquivosSaoTresTrabalhosNaImpressoraPadrao()
{
    testsupport::ServidorCupsTeste servidor;
    QString motivo;
    if (!servidor.inicia(&motivo))
        QSKIP(qPrintable(QStringLiteral("cannot run a private CUPS scheduler here: ") + motivo));
    // These variables point libcups at the private scheduler and its configuration. LPDEST and
    // PRINTER can override the default destination, so values from the user's session must not
    // reach the send. All five have to stay in force until the jobs have been read.
    Ambiente cupsServer("CUPS_SERVER", servidor.servidor());
    Ambiente cupsRoot("CUPS_SERVERROOT", servidor.pastaConfiguracao());
    Ambiente home("HOME", servidor.pastaUsuario());
    Ambiente lpdest("LPDEST", {});
    Ambiente printer("PRINTER", {});
    cupsSetServer(nullptr); // libcups reads the environment again

    pacote(1, "LOGOTIPO", {"LOGO.GRF", "SELO.GRF", "BOI.GRF"});
    layout(12, {1});
    labels::TF_ImpressaoGRF7 dialogo(*m_c, nullptr, gravaPorta(QStringLiteral("TSPRN")));
    dialogo.show();
    RespostasDialogos respostas;
    respostas.responde(QMessageBox::Yes);
    respostas.responde(QMessageBox::Ok);
    dialogo.btnConfirmar->click();
    cupsSetServer(nullptr);
    QCOMPARE(respostas.vistos, (QStringList{kPergunta, kSucesso}));
    // The scheduler prints in the background after the send has returned, so the test waits up to
    // 30 seconds for the three jobs before it reads their data.
    QTRY_COMPARE_WITH_TIMEOUT(servidor.trabalhosImpressos().size(), 3, 30000);
    QStringList recebidos;
    for (const QString &trabalho : servidor.trabalhosImpressos())
        recebidos << QString::fromLatin1(servidor.dadosDoTrabalho(trabalho));
    // The jobs may come in any order, so their contents are sorted to match the expected list,
    // which is written in name order: BOI, LOGO, SELO.
    recebidos.sort();
    QCOMPARE(recebidos, (QStringList{grafico("BOI.GRF") + "\r\n", grafico("LOGO.GRF") + "\r\n",
                                     grafico("SELO.GRF") + "\r\n"}));
    QCOMPARE(historico().size(), 3);
    for (const QString &linha : historico())
        QVERIFY2(linha.endsWith(QLatin1String("|TSPRN")), qPrintable(linha));
}

void TstImpressaoGrf::sairEsvaziaALista99()
{
    pacote(1, "LOGOTIPO", {"LOGO.GRF"});
    layout(12, {1});
    labels::TF_ImpressaoGRF7 dialogo(*m_c);
    dialogo.show();
    const auto naLista = [this] {
        return db::Query(*m_c, "SELECT COUNT(*) FROM ZAMPO.CLAUSULA_IN WHERE CHAVE = 99")
            .open()
            .field(0)
            .toInt();
    };
    // Checked before the dialog closes, since an empty list afterwards would prove nothing if it
    // had been empty from the start.
    QCOMPARE(naLista(), 1);
    QTest::keyClick(&dialogo, Qt::Key_Escape);
    QVERIFY(!dialogo.isVisible());
    QCOMPARE(naLista(), 0);
}

void TstImpressaoGrf::figuraDoPacoteAtual()
{
    pacote(1, "LOGOTIPO", {"A.GRF"});
    pacote(2, "QUEBRADO");
    // Inserted by hand because pacote() writes only valid graphics. The id 99 keeps clear of the
    // numbers it hands out.
    sql("INSERT INTO ZAMPO_PCP.ARQUIVOS_GRF (ID_ARQUIVOS_GRF, ID_PACOTE_GRF, NOME_ARQUIVO, ARQUIVO) "
        "VALUES (99, 2, 'B.GRF', '~DGR:B.GRF,4,2,ZZZZ')");
    labels::TF_ImpressaoGRF7 dialogo(*m_c);
    dialogo.show();
    // The first package: its 2-row graphic, F00F and 0FF0, at twice its size: 16 dots of 32 printed.
    const QImage figura = dialogo.imgPacote->pixmap().toImage();
    QVERIFY(!figura.isNull());
    int pretos = 0;
    for (int y = 0; y < figura.height(); ++y)
        for (int x = 0; x < figura.width(); ++x)
            pretos += qGray(figura.pixel(x, y)) < 64 ? 1 : 0;
    // At twice the size each printed dot covers 2 by 2 pixels, so 16 dots give 64 dark pixels. The
    // limit of 64 on the grey value separates the dots from the light background.
    QCOMPARE(pretos, 16 * 4);

    // A file that is no graphic: the picture says which and why.
    dialogo.grdPacotes->setCurrentIndex(dialogo.Q_Grf->index(1, 1));
    QVERIFY(dialogo.imgPacote->pixmap().isNull());
    QVERIFY2(dialogo.imgPacote->text().startsWith("B.GRF: ~DG na linha 1, coluna 1: caractere 'Z' inválido"),
             qPrintable(dialogo.imgPacote->text()));
}

void TstImpressaoGrf::usuarioDoEnvio_data()
{
    QTest::addColumn<QString>("usuarioInformado"); // USER NAME of the connection text
    QTest::newRow("the USER NAME given") << " operador ";
    QTest::newRow("no USER NAME (the login is in the server text, or none is needed)") << "";
}

// The history names the login actually in use, never an empty text: on the
// server its own login; on the embedded database the USER NAME given, else the
// operating-system account.
void TstImpressaoGrf::usuarioDoEnvio()
{
    QFETCH(QString, usuarioInformado);
    // Replaces the name set in init(), so the second row really runs with an empty user name.
    m_c->setUserName(usuarioInformado);
    // Its only file gets id 1, the id that the history row below refers to.
    pacote(1, "LOGOTIPO", {"LOGO.GRF"});
    labels::TArquivoGrfImpressao linha;
    linha.idArquivosGrf = db::Value(1);
    linha.descricaoPacote = db::Value(QStringLiteral("LOGOTIPO"));
    linha.nomeArquivo = QStringLiteral("LOGO.GRF");
    linha.estacaoTrabalho = QStringLiteral("ABATE-01");
    linha.portaImpressao = QStringLiteral("zebra.prn");
    // Called with no transaction open, since the writer refuses to run inside one.
    labels::GravaArquivoGrfImpressao(*m_c, linha);

    const QString gravado = db::Query(*m_c, "SELECT USUARIO_IMPRESSAO FROM ZAMPO_PCP.ARQUIVOS_GRF_IMPRESSAO")
                                .open()
                                .field(0)
                                .toText();
    QString esperado;
    if (testsupport::TestDatabase::onServer())
        esperado = db::Query(*m_c, "SELECT session_user").open().field(0).toText();
    else if (!usuarioInformado.trimmed().isEmpty())
        esperado = usuarioInformado.trimmed().toUpper();
    else if (const passwd *conta = ::getpwuid(::geteuid()))
        esperado = QString::fromLocal8Bit(conta->pw_name).toUpper();
    // Checked on its own because two empty texts would pass the comparison that follows.
    QVERIFY(!gravado.trimmed().isEmpty());
    QCOMPARE(gravado, esperado);
}

// The class is declared in a .cpp file, so the moc output has to be included at the end for its
// Q_OBJECT code to be built.
QTEST_MAIN(TstImpressaoGrf)
#include "tst_impressaogrf.moc"
