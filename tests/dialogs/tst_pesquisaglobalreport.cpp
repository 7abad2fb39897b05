// The multi-select search dialog for report filters: the parameter record and
// when it returns to its defaults, the SEL check-box column and the selection
// buttons, the active/inactive filter, and the list Open gives back (an empty
// list when nothing is chosen, no list when cancelled or failed).

#include "SearchFixture.h"
#include "dialogs/TF_PesquisaGlobal7Report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using dialogs::TF_PesquisaGlobal7Report;
using dialogs::TParametrosPesquisa;
using searchtest::whenModal;

namespace {

// Marker lines that linhasSql() is expected to return as separate elements. The tests compare them
// as whole strings, so they must match the dialog's text to the letter. A statement whose last
// line is kOrder carries no condition on the active column.
const QString kWhere = QStringLiteral("/* Clausula WHERE */");
const QString kOrder = QStringLiteral("/* Clausula ORDER BY */");
// Four people, Ana to Pedro; SEL marks Silvana.
const QString kSelecao = QStringLiteral("SELECT CASE WHEN CODIGO = 3 THEN 1 ELSE 0 END AS SEL, CODIGO, NOME "
                                        "FROM ZAMPO.PESSOA_TESTE WHERE CODIGO <= 4 ORDER BY CODIGO");
// Every person; INATIVO mentioned only in a literal.
const QString kComSituacao = QStringLiteral(
    "SELECT CODIGO, NOME, ATIVO FROM ZAMPO.PESSOA_TESTE WHERE NOME <> 'INATIVO' ORDER BY CODIGO");

using Optional = std::optional<QStringList>;

// True when the seven checked values of the record are the defaults. It reads the record's own
// ResultField, 1 by default, which is a different value from the dialog's ResultField, 0 on a new
// dialog.
bool sameAsDefaults(const TParametrosPesquisa &p)
{
    return p.Sql.isEmpty() && p.ResultField == 1 && p.DefaultField == 2 && p.DefaultOperator == 3 &&
           p.nomeCampoAtivo.isEmpty() && p.Style == dialogs::pgStyle::pgWordSearch &&
           !p.utilizaMultiplasSelecao;
}

// The grid's CODIGO texts (the column after the check box when there is one).
QStringList codes(const TF_PesquisaGlobal7Report &d)
{
    // Column 0 holds SEL when there is a check column, so CODIGO is then at 1. This holds only for
    // queries that name CODIGO first, or directly after SEL.
    return searchtest::column(d.cxGrid1->model(), d.cdsMain->hasCheckColumn() ? 1 : 0);
}

// Condition handed to whenModal in filtroAtivo. The search dialog is itself modal at that moment,
// so the action has to be tied to the message box, and its static_cast to QMessageBox relies on
// this check.
bool isInformationBox(QWidget *w)
{
    return qobject_cast<QMessageBox *>(w) != nullptr;
}

} // namespace

// The macro specialises a Qt template and has to be used outside any namespace, hence its place
// after the anonymous one has closed.
Q_DECLARE_METATYPE(Optional)

class TstPesquisaGlobalReport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each data row as well as each plain test, so no
    // row sees a dialog that an earlier one has opened.
    void init();
    void cleanup();

    void janela();
    void multiplaComUmaLinha_data();
    void multiplaComUmaLinha();
    void multiplaSelecao_data();
    void multiplaSelecao();
    void selecaoSimples_data();
    void selecaoSimples();
    void pesquisa();
    void pesquisaIdentica();
    void filtroAtivo_data();
    void filtroAtivo();
    void coresDasLinhas();
    void campoAtivoDoChamador_data();
    void campoAtivoDoChamador();
    void segundoOpenUsaPadroes();
    void falhasNaoDevolvemLista_data();
    void falhasNaoDevolvemLista();

private:
    // Owns the connection whose plain pointer the dialog is given. It is declared before m_dialog
    // so that member destruction, which runs in reverse, also removes the dialog first.
    std::unique_ptr<searchtest::People> m_people;
    std::unique_ptr<TF_PesquisaGlobal7Report> m_dialog;
};

void TstPesquisaGlobalReport::init()
{
    m_people = std::make_unique<searchtest::People>();
    m_dialog = std::make_unique<TF_PesquisaGlobal7Report>();
    m_dialog->setConnection(m_people->connection.get());
}

void TstPesquisaGlobalReport::cleanup()
{
    // The dialog goes before the connection it was given, the reverse of the order in init().
    m_dialog.reset();
    m_people.reset();
}

void TstPesquisaGlobalReport::janela()
{
    // The dialog is not opened here. Children of a window that is not shown report isVisible() as
    // false whatever their own state, so the hidden panels are checked with isHidden(), which
    // tells an explicit hide.
    TF_PesquisaGlobal7Report &d = *m_dialog;
    QCOMPARE(d.windowTitle(), QStringLiteral("Pesquisa "));
    QVERIFY(sameAsDefaults(d.parametrosPesquisa));
    // The dialog's own result column counts from 0, so a new dialog gives back the first column.
    QCOMPARE(d.ResultField, 0);
    QVERIFY(d.pnlAtivo->isHidden());
    QVERIFY(d.pnlMultiplasSelecao->isHidden());
    QCOMPARE(d.chkAtivos->text(), QStringLiteral("Ativos"));
    QCOMPARE(d.chkInativos->text(), QStringLiteral("Inativos"));
    QCOMPARE(d.b_SelecionarTodos->toolTip(), QStringLiteral("Selecionar Todos"));
    QCOMPARE(d.b_DesmarcarTodos->toolTip(), QStringLiteral("Desmarcar Todos"));
    QCOMPARE(d.b_InverterSelecao->toolTip(), QStringLiteral("Inverter Seleção"));
    QVERIFY(d.B_Tabela->isHidden());
    // The focused row: white on dark blue.
    QCOMPARE(d.cxGrid1->palette().color(QPalette::Inactive, QPalette::Highlight), QColor(10, 36, 106));
    QCOMPARE(d.cxGrid1->palette().color(QPalette::Active, QPalette::HighlightedText), QColor(Qt::white));
}

// The result column is counted without SEL: for the row 0, 4, Pedro Santos, campo 0 gives "4" and
// campo 1 gives the name.
void TstPesquisaGlobalReport::multiplaComUmaLinha_data()
{
    QTest::addColumn<int>("campo");
    QTest::addColumn<QStringList>("resultado");
    QTest::newRow("first column after SEL") << 0 << QStringList{"4"};
    QTest::newRow("second column after SEL") << 1 << QStringList{"Pedro Santos"};
}

void TstPesquisaGlobalReport::multiplaComUmaLinha()
{
    // One row closes the dialog as it opens, and counts even with its box off.
    QFETCH(int, campo);
    QFETCH(QStringList, resultado);
    TF_PesquisaGlobal7Report &d = *m_dialog;
    d.parametrosPesquisa.Sql = QStringLiteral("SELECT 0 AS SEL, CODIGO, NOME FROM ZAMPO.PESSOA_TESTE "
                                              "WHERE CODIGO = 4");
    d.parametrosPesquisa.utilizaMultiplasSelecao = true;
    // Set on the dialog and not in the parameter record, which is why it outlives the return to
    // defaults checked below.
    d.ResultField = campo;
    // No whenModal action is armed, because the dialog must close by itself. If it stayed up,
    // Open() would wait here for an answer.
    const Optional result = d.Open();
    QCOMPARE(result, Optional(resultado));
    QVERIFY(!d.isVisible());
    QVERIFY(sameAsDefaults(d.parametrosPesquisa));
    QCOMPARE(d.ResultField, campo); // the caller's choice stays
}

// Each step is a word that multiplaSelecao() carries out in turn. The number at the end of "space"
// and "duplo" is a row counted from 0, so "space3" acts on the fourth row, CODIGO 4.
void TstPesquisaGlobalReport::multiplaSelecao_data()
{
    QTest::addColumn<QStringList>("passos");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("resultado");

    // The same four people as kSelecao but with every box off, so whatever comes back was checked
    // by the steps alone.
    const QString nenhum = QStringLiteral("SELECT 0 AS SEL, CODIGO, NOME FROM ZAMPO.PESSOA_TESTE "
                                          "WHERE CODIGO <= 4 ORDER BY CODIGO");
    QTest::newRow("nothing checked: an empty list") << QStringList{} << nenhum << QStringList{};
    QTest::newRow("the query's own mark") << QStringList{} << kSelecao << QStringList{"3"};
    QTest::newRow("space on rows 1 and 4")
        << QStringList{"space0", "space3"} << kSelecao << QStringList{"1", "3", "4"};
    QTest::newRow("space on the marked row unchecks it")
        << QStringList{"space2"} << kSelecao << QStringList{};
    QTest::newRow("Selecionar Todos") << QStringList{"todos"} << nenhum << QStringList{"1", "2", "3", "4"};
    // Only 3 is marked at the start, so inverting turns 3 off and turns 1, 2 and 4 on.
    QTest::newRow("Inverter Seleção") << QStringList{"inverter"} << kSelecao << QStringList{"1", "2", "4"};
    QTest::newRow("Selecionar Todos, Desmarcar Todos")
        << QStringList{"todos", "desmarcar"} << kSelecao << QStringList{};
    // Row 1 is CODIGO 2. It is added to the 3 the query had marked, and the list comes back in row
    // order without a click on OK.
    QTest::newRow("double click marks its row and chooses")
        << QStringList{"duplo1"} << kSelecao << QStringList{"2", "3"};
}

void TstPesquisaGlobalReport::multiplaSelecao()
{
    QFETCH(QStringList, passos);
    QFETCH(QString, sql);
    QFETCH(QStringList, resultado);

    TF_PesquisaGlobal7Report &d = *m_dialog;
    d.parametrosPesquisa.Sql = sql;
    d.parametrosPesquisa.utilizaMultiplasSelecao = true;
    QStringList offered;
    // The starting "?" and -1 differ from the expected values, so a check cannot pass merely
    // because the action below never ran.
    QString checkTitle = QStringLiteral("?");
    int currentAfter = -1;
    // Open() does not return until the dialog closes, so everything done to the dialog is armed
    // before the call. The action must end by closing it.
    whenModal([&](QWidget *) {
        for (int i = 0; i < d.ComboBox1->count(); ++i)
            offered << d.ComboBox1->itemText(i);
        checkTitle = d.cxGrid1->model()->headerData(0, Qt::Horizontal).toString();
        QAbstractItemModel *model = d.cxGrid1->model();
        d.cxGrid1->setFocus();
        // Row 1 is made current before the steps, which gives the final check a known row for the
        // selection buttons to come back to.
        d.cxGrid1->setCurrentIndex(model->index(1, 2));
        bool closedByStep = false;
        for (const QString &passo : std::as_const(passos)) {
            if (passo.startsWith(QLatin1String("space"))) {
                // "space" has five letters, so mid(5) leaves the row number. Column 0 is the check
                // box, and the space key goes to the current cell.
                d.cxGrid1->setCurrentIndex(model->index(passo.mid(5).toInt(), 0));
                QTest::keyClick(d.cxGrid1, Qt::Key_Space);
            } else if (passo == QLatin1String("todos")) {
                d.b_SelecionarTodos->click();
            } else if (passo == QLatin1String("desmarcar")) {
                d.b_DesmarcarTodos->click();
            } else if (passo == QLatin1String("inverter")) {
                d.b_InverterSelecao->click();
            } else {
                // "duplo" also has five letters. Column 2 is NOME, so the double click lands
                // outside the check box and still has to mark the row. A step with any other
                // unknown word would end up here too.
                const QRect cell = d.cxGrid1->visualRect(model->index(passo.mid(5).toInt(), 2));
                // A double click reaches the grid as a click followed by the double click.
                QTest::mouseClick(d.cxGrid1->viewport(), Qt::LeftButton, {}, cell.center());
                QTest::mouseDClick(d.cxGrid1->viewport(), Qt::LeftButton, {}, cell.center());
                // The double click is expected to have accepted the dialog already, so the OK
                // click after the loop is left out.
                closedByStep = true;
            }
        }
        // Read before OK is clicked, so that it reflects the steps and not the closing.
        currentAfter = d.cxGrid1->currentIndex().row();
        if (!closedByStep)
            d.B_OK->click();
    });
    const Optional result = d.Open();
    // Tells an empty list from no list: with nothing checked OK still returns a value, and the
    // dereference on the next line needs one.
    QVERIFY(result.has_value());
    QCOMPARE(*result, resultado);
    // SEL is not offered as a field to search by, and its header has no title.
    QCOMPARE(offered, (QStringList{"CODIGO", "NOME"}));
    QCOMPARE(checkTitle, QString());
    if (passos.contains(QStringLiteral("todos")) || passos.contains(QStringLiteral("inverter")))
        QCOMPARE(currentAfter, 1); // the selection buttons come back to the row they left
}

// Both rows choose the second person; only the column given back differs.
void TstPesquisaGlobalReport::selecaoSimples_data()
{
    QTest::addColumn<int>("campo");
    QTest::addColumn<QString>("resultado");
    QTest::newRow("first column") << 0 << "2";
    QTest::newRow("second column") << 1 << "João da Silva";
}

void TstPesquisaGlobalReport::selecaoSimples()
{
    QFETCH(int, campo);
    QFETCH(QString, resultado);
    TF_PesquisaGlobal7Report &d = *m_dialog;
    d.parametrosPesquisa.Sql =
        QStringLiteral("SELECT CODIGO, NOME FROM ZAMPO.PESSOA_TESTE WHERE CODIGO <= 4 ORDER BY CODIGO");
    d.ResultField = campo;
    // The starting values 0 and false would fail the checks, so the action must have run for them
    // to pass.
    int columns = 0;
    bool buttonsHidden = false;
    whenModal([&](QWidget *) {
        columns = d.cxGrid1->model()->columnCount();
        buttonsHidden = d.pnlMultiplasSelecao->isHidden();
        // Choosing row 1, not the first, shows that the result follows the current row: CODIGO 2,
        // or the name beside it.
        d.cxGrid1->setCurrentIndex(d.cxGrid1->model()->index(1, 0));
        d.B_OK->click();
    });
    QCOMPARE(d.Open(), Optional(QStringList{resultado}));
    QCOMPARE(columns, 2);
    QVERIFY(buttonsHidden);
}

void TstPesquisaGlobalReport::pesquisa()
{
    // The search bar as in the generic dialog: the condition after its marker,
    // the value bound; a search that finds one row chooses it.
    TF_PesquisaGlobal7Report &d = *m_dialog;
    // The literal 'INATIVO' contains the word ATIVO, so this query also checks that the filter
    // works on the column ATIVO without being misled by the text.
    d.parametrosPesquisa.Sql = kComSituacao;
    QStringList startLines, startCodes, lines, found;
    std::optional<QString> bound;
    whenModal([&](QWidget *) {
        // Taken before any typing, so they show the statement and the rows with which the dialog
        // opens.
        startLines = d.linhasSql();
        startCodes = codes(d);
        QTest::keyClicks(d.Word_Search, QStringLiteral("silva"));
        // Two active people match "silva", so this search must leave the dialog open. A single hit
        // would have closed it before the second search.
        d.B_Localiza->click();
        lines = d.linhasSql();
        bound = d.valorParametro();
        found = codes(d);
        // keyClicks types into the text already there, so the first word has to be removed.
        d.Word_Search->clear();
        QTest::keyClicks(d.Word_Search, QStringLiteral("O'BRIEN"));
        // Return starts this search in place of the button. It finds one row, which closes the
        // dialog, so no OK click follows. The apostrophe in the name would break the statement if
        // the value were pasted into it.
        QTest::keyClick(d.Word_Search, Qt::Key_Return);
    });
    const Optional result = d.Open();
    // At showing: an empty value with "Contendo" lists every active row with a name.
    QCOMPARE(startLines, (QStringList{"SELECT T.*  FROM (", kComSituacao, ") T ", kWhere,
                                      "WHERE Upper(\"NOME\") LIKE :param", kOrder, " AND \"ATIVO\" = 1 "}));
    // CODIGO 2 is missing because that person is inactive and the filter starts on active rows.
    QCOMPARE(startCodes, (QStringList{"1", "3", "4", "5", "6", "7"}));
    // mid(3) skips the three lines that wrap the query. The other four are the same as at the
    // start, since a search changes only the bound value, here from "silva" to "%SILVA%".
    QCOMPARE(lines.mid(3),
             (QStringList{kWhere, "WHERE Upper(\"NOME\") LIKE :param", kOrder, " AND \"ATIVO\" = 1 "}));
    QCOMPARE(bound, std::optional<QString>(QStringLiteral("%SILVA%")));
    QCOMPARE(found, (QStringList{"1", "3"}));
    QCOMPARE(result, Optional(QStringList{"5"}));
}

void TstPesquisaGlobalReport::pesquisaIdentica()
{
    // "Idêntico" keeps the letters' case: of the active rows only Ana Silva holds
    // "Silva" as typed (not SILVANA Souza, not silvia lima), and one row chooses.
    TF_PesquisaGlobal7Report &d = *m_dialog;
    d.parametrosPesquisa.Sql = kComSituacao;
    QStringList found;
    whenModal([&](QWidget *) {
        // Has to be set before the search is started, as the condition depends on it.
        d.RadioIdentico->setChecked(true);
        QTest::keyClicks(d.Word_Search, QStringLiteral("Silva"));
        d.B_Localiza->click();
        // Expected to be false, since one hit has already closed the dialog. If it is still open,
        // the rows are noted and it is cancelled, so the test fails in place of waiting for ever.
        if (d.isVisible()) {
            found = codes(d);
            d.B_Cancela->click();
        }
    });
    QCOMPARE(d.Open(), Optional(QStringList{"1"}));
    QCOMPARE(found, QStringList{});
}

// The clicks are object names of the check boxes, in click order. At the start chkAtivos is on and
// chkInativos off, so "inactive only" must turn chkInativos on first: the other order would pass
// through the state with neither on.
void TstPesquisaGlobalReport::filtroAtivo_data()
{
    QTest::addColumn<QStringList>("cliques");
    QTest::addColumn<QStringList>("codigos");
    QTest::addColumn<QString>("ultimaLinha");
    QTest::addColumn<QString>("aviso");

    // An empty text means that no message box is expected.
    const QString nenhum;
    QTest::newRow("at start: active only")
        << QStringList{} << QStringList{"1", "3", "4", "5", "6", "7"} << " AND \"ATIVO\" = 1 " << nenhum;
    // With both boxes on no condition is added, so the statement ends at the ORDER BY marker.
    QTest::newRow("both: every row") << QStringList{"chkInativos"}
                                     << QStringList{"1", "2", "3", "4", "5", "6", "7"} << kOrder << nenhum;
    QTest::newRow("inactive only: one row, no automatic OK")
        << QStringList{"chkInativos", "chkAtivos"} << QStringList{"2"} << " AND \"ATIVO\" = 0 " << nenhum;
    // After the message the rows and the condition are those of the start: the refused click
    // changes nothing in the list.
    QTest::newRow("neither: the information box")
        << QStringList{"chkAtivos"} << QStringList{"1", "3", "4", "5", "6", "7"} << " AND \"ATIVO\" = 1 "
        << "Informe uma das situações, \"Ativo\" ou \"Inativo\" !";
}

void TstPesquisaGlobalReport::filtroAtivo()
{
    QFETCH(QStringList, cliques);
    QFETCH(QStringList, codigos);
    QFETCH(QString, ultimaLinha);
    QFETCH(QString, aviso);

    TF_PesquisaGlobal7Report &d = *m_dialog;
    d.parametrosPesquisa.Sql = kComSituacao;
    QStringList offered, found, lines;
    QString shown = QStringLiteral("none");
    bool panelShown = false, stayedOpen = false;
    whenModal([&](QWidget *) {
        panelShown = d.pnlAtivo->isVisible();
        for (int i = 0; i < d.ComboBox1->count(); ++i)
            offered << d.ComboBox1->itemText(i);
        // The message box blocks inside click(), so the action that answers it has to be armed
        // before the clicks below.
        if (!aviso.isEmpty())
            whenModal(
                [&](QWidget *box) {
                    shown = static_cast<QMessageBox *>(box)->text();
                    static_cast<QMessageBox *>(box)->button(QMessageBox::Ok)->click();
                },
                isInformationBox);
        for (const QString &clique : std::as_const(cliques))
            d.findChild<QCheckBox *>(clique)->click();
        found = codes(d);
        lines = d.linhasSql();
        // Checked for the "inactive only" case above all: one row is left there, and unlike a
        // search the filter must not choose it.
        stayedOpen = d.isVisible();
        d.B_Cancela->click();
    });
    // Cancelling gives no list, although rows were on show.
    QCOMPARE(d.Open(), Optional());
    QVERIFY(panelShown);
    // The active column is left out of the search fields; it has its own panel.
    QCOMPARE(offered, (QStringList{"CODIGO", "NOME"}));
    QCOMPARE(found, codigos);
    // The active condition is the last line of the statement, placed after the ORDER BY marker.
    QCOMPARE(lines.last(), ultimaLinha);
    QVERIFY(stayedOpen);
    QCOMPARE(shown, aviso.isEmpty() ? QStringLiteral("none") : aviso);
}

void TstPesquisaGlobalReport::coresDasLinhas()
{
    TF_PesquisaGlobal7Report &d = *m_dialog;
    d.parametrosPesquisa.Sql = kComSituacao;
    QList<QColor> colours;
    whenModal([&](QWidget *) {
        // Brings the inactive person into the list, so that both colours occur: seven rows, with
        // CODIGO 2 at index 1.
        d.chkInativos->click();
        QAbstractItemModel *model = d.cxGrid1->model();
        for (int row = 0; row < model->rowCount(); ++row)
            colours << model->index(row, 1).data(Qt::ForegroundRole).value<QColor>();
        d.B_Cancela->click();
    });
    d.Open();
    const QColor black(Qt::black), red(Qt::red);
    // Only the inactive row is red. The colour is read from the NOME column.
    QCOMPARE(colours, (QList<QColor>{black, red, black, black, black, black, black}));
}

void TstPesquisaGlobalReport::campoAtivoDoChamador_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<bool>("filtro");
    QTest::addColumn<QStringList>("codigos");

    // The result has no column called ATIVO, so the filter can come only from the caller's name,
    // matched here in lower case against SITUACAO.
    QTest::newRow("named by the caller, any case")
        << "SELECT CODIGO, NOME, ATIVO AS SITUACAO FROM ZAMPO.PESSOA_TESTE ORDER BY CODIGO"
        << "situacao" << true << QStringList{"1", "3", "4", "5", "6", "7"};
    // ATIVO stands only in the WHERE clause, so there is nothing to filter on. The inactive CODIGO
    // 2 therefore stays in the list and the panel is not shown.
    QTest::newRow("ATIVO in the query but not among its columns")
        << "SELECT CODIGO, NOME FROM ZAMPO.PESSOA_TESTE WHERE ATIVO = 0 OR CODIGO = 1 ORDER BY CODIGO"
        << "" << false << QStringList{"1", "2"};
}

void TstPesquisaGlobalReport::campoAtivoDoChamador()
{
    QFETCH(QString, sql);
    QFETCH(QString, campo);
    QFETCH(bool, filtro);
    QFETCH(QStringList, codigos);

    TF_PesquisaGlobal7Report &d = *m_dialog;
    d.parametrosPesquisa.Sql = sql;
    d.parametrosPesquisa.nomeCampoAtivo = campo;
    // Starts as the opposite of what is expected, so the comparison fails if the action never
    // runs.
    bool panelShown = !filtro;
    QStringList found;
    whenModal([&](QWidget *) {
        panelShown = d.pnlAtivo->isVisible();
        found = codes(d);
        d.cxGrid1->setCurrentIndex(d.cxGrid1->model()->index(0, 0));
        d.B_OK->click();
    });
    QCOMPARE(d.Open(), Optional(QStringList{"1"}));
    QCOMPARE(panelShown, filtro);
    QCOMPARE(found, codigos);
}

void TstPesquisaGlobalReport::segundoOpenUsaPadroes()
{
    // The one test that opens the same dialog twice, to show that nothing of the first call's
    // parameters reaches the second.
    TF_PesquisaGlobal7Report &d = *m_dialog;
    d.parametrosPesquisa.Sql = kSelecao;
    d.parametrosPesquisa.utilizaMultiplasSelecao = true;
    // Field 1 would be CODIGO, but naming CODIGO as the active column takes it off the list, so
    // the first field left is NOME.
    d.parametrosPesquisa.DefaultField = 1;
    d.parametrosPesquisa.DefaultOperator = 4;
    d.parametrosPesquisa.nomeCampoAtivo = QStringLiteral("CODIGO");
    QString firstField, firstOperator;
    bool resetOnClose = false;
    whenModal([&](QWidget *) {
        firstField = d.ComboBox1->currentText();
        firstOperator = d.ComboBox2->currentText();
        d.close(); // closing without OK brings the defaults back at once
        // Read inside the action, before Open() has returned: the record is reset by the closing
        // itself.
        resetOnClose = sameAsDefaults(d.parametrosPesquisa);
    });
    QCOMPARE(d.Open(), Optional());
    QCOMPARE(firstField, QStringLiteral("NOME")); // CODIGO went with the active column
    QCOMPARE(firstOperator, QStringLiteral("="));
    QVERIFY(resetOnClose);

    // Only the query is set again; every other parameter must come from the defaults. Field 2 of
    // CODIGO, NOME is NOME, and operator 3 is "Contendo", where the first call's 4 was "=".
    d.parametrosPesquisa.Sql = QStringLiteral("SELECT CODIGO, NOME FROM ZAMPO.PESSOA_TESTE ORDER BY CODIGO");
    QString secondField, secondOperator;
    bool multipleHidden = false, activeHidden = false;
    int columns = 0;
    whenModal([&](QWidget *) {
        secondField = d.ComboBox1->currentText();
        secondOperator = d.ComboBox2->currentText();
        multipleHidden = d.pnlMultiplasSelecao->isHidden();
        activeHidden = d.pnlAtivo->isHidden();
        columns = d.cxGrid1->model()->columnCount();
        // No row is selected beforehand, so OK takes the first one, CODIGO 1.
        d.B_OK->click();
    });
    QCOMPARE(d.Open(), Optional(QStringList{"1"}));
    QCOMPARE(secondField, QStringLiteral("NOME"));
    QCOMPARE(secondOperator, QStringLiteral("Contendo"));
    QVERIFY(multipleHidden);
    QVERIFY(activeHidden);
    QCOMPARE(columns, 2);
    QVERIFY(sameAsDefaults(d.parametrosPesquisa));
}

void TstPesquisaGlobalReport::falhasNaoDevolvemLista_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("multipla");
    QTest::addColumn<QString>("campoAtivo");
    QTest::addColumn<int>("campo");
    // Whether the dialog is expected to appear before the call fails.
    QTest::addColumn<bool>("mostra");

    QTest::newRow("bad SQL") << "SELECT NADA FROM ZAMPO.NAO_EXISTE" << false << "" << 0 << false;
    // SEL is in the query but in second place. Multiple selection needs it as the first column, so
    // the dialog is not shown.
    QTest::newRow("multiple selection without SEL first")
        << "SELECT CODIGO, 0 AS SEL FROM ZAMPO.PESSOA_TESTE" << true << "" << 0 << false;
    QTest::newRow("active column the query lacks")
        << "SELECT CODIGO, NOME FROM ZAMPO.PESSOA_TESTE" << false << "SITUACAO" << 0 << false;
    // Columns count from 0, so 2 is one past NOME. This is noticed only when a row is chosen,
    // hence the dialog does appear.
    QTest::newRow("result column past the last")
        << "SELECT CODIGO, NOME FROM ZAMPO.PESSOA_TESTE" << false << "" << 2 << true;
}

void TstPesquisaGlobalReport::falhasNaoDevolvemLista()
{
    QFETCH(QString, sql);
    QFETCH(bool, multipla);
    QFETCH(QString, campoAtivo);
    QFETCH(int, campo);
    QFETCH(bool, mostra);

    TF_PesquisaGlobal7Report &d = *m_dialog;
    d.parametrosPesquisa.Sql = sql;
    d.parametrosPesquisa.utilizaMultiplasSelecao = multipla;
    d.parametrosPesquisa.nomeCampoAtivo = campoAtivo;
    d.ResultField = campo;
    // When mostra is false no action is armed, since Open() must come back without waiting for an
    // answer.
    bool shown = false;
    if (mostra)
        whenModal([&](QWidget *) {
            shown = true;
            d.B_OK->click();
        });
    QCOMPARE(d.Open(), Optional());
    QCOMPARE(shown, mostra);
    QVERIFY(!d.isVisible());
    // The defaults return after a failure too, so a failed call leaves nothing behind for the next
    // one.
    QVERIFY(sameAsDefaults(d.parametrosPesquisa));
}

// Supplies main() with the application object that widgets need. As the Q_OBJECT class is defined
// in a .cpp file, its moc output is included after it.
QTEST_MAIN(TstPesquisaGlobalReport)
#include "tst_pesquisaglobalreport.moc"
