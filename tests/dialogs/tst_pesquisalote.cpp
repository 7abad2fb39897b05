// The lot search as the operator meets it: the lots of the date in schedule
// order with the columns the control point copies, the grid's titles and widths,
// and how Enter, a double click and Esc close it.

#include "TestDatabase.h"
#include "dialogs/TF_PontoControlePesquisaLote.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using dialogs::TF_PontoControlePesquisaLote;

namespace {

// The demo plant is built for this date and the searches ask for it, so the two must agree.
// semLotes() takes the following day, 8 March 2024, as a date without lots.
const QDate kDataAbate(2024, 3, 7);

// Runs `act` on the modal dialog once it is up (the caller then blocks in exec()).
void whenModal(std::function<void(QWidget *)> act)
{
    // A zero timer fires on the next turn of the event loop, normally the one exec() starts. If no
    // modal window is up yet it arms itself again. The function is copied into the timer, because
    // whenModal has returned by the time it runs.
    QTimer::singleShot(0, qApp, [act]() {
        if (QWidget *modal = QApplication::activeModalWidget())
            act(modal);
        else
            whenModal(act);
    });
}

// The display texts of one column from top to bottom; a model without rows gives an empty list.
QStringList coluna(const QAbstractItemModel *model, int column)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

} // namespace

class TstPesquisaLote : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void janela();
    void titulosELarguras_data();
    void titulosELarguras();
    void lotesNaOrdemDaEscala_data();
    void lotesNaOrdemDaEscala();
    void colunasDaConsulta_data();
    void colunasDaConsulta();
    void escolha_data();
    void escolha();
    void semLotes_data();
    void semLotes();

private:
    // Declared before the connection made from it, so that the connection is destroyed first.
    std::unique_ptr<testsupport::TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_c;
};

// Runs once, so all tests share this database and connection, while each test and data row builds
// a dialog of its own.
void TstPesquisaLote::initTestCase()
{
    m_db = testsupport::TestDatabase::withDemoPlant(kDataAbate);
    m_c = m_db->connect();
}

void TstPesquisaLote::janela()
{
    // No query is opened here, so these are the properties the dialog has straight from its
    // constructor.
    TF_PontoControlePesquisaLote dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Pesquisa Lote"));
    QCOMPARE(dialog.size(), QSize(927, 563));
    QCOMPARE(dialog.B_Sair->text(), QStringLiteral("<F11> &Cancela"));
    QCOMPARE(dialog.B_Ok->objectName(), QStringLiteral("B_Ok"));
    QCOMPARE(dialog.B_Ok->text(), QStringLiteral("<F12> &Ok"));
    QCOMPARE(dialog.B_Ok->toolTip(), QStringLiteral("Fechar a janela"));
    QVERIFY(dialog.B_Ok->font().bold());
    QCOMPARE(dialog.B_Ok->palette().color(QPalette::ButtonText), QColor(0, 0, 128));
    QCOMPARE(dialog.gridLotes->objectName(), QStringLiteral("gridLotes"));
    QCOMPARE(dialog.gridLotes->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(dialog.gridLotes->parentWidget(), dialog.clientArea());
}

void TstPesquisaLote::titulosELarguras_data()
{
    QTest::addColumn<int>("coluna");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<int>("largura");
    // True for headings that are both centred and bold.
    QTest::addColumn<bool>("destacado");

    QTest::newRow("Seq") << 0 << "Seq" << 30 << true;
    QTest::newRow("Lote") << 1 << "Lote" << 36 << true;
    QTest::newRow("Curral") << 2 << "Curral" << 45 << true;
    QTest::newRow("O.C.") << 3 << "O.C." << 55 << true;
    QTest::newRow("Pecuarista") << 4 << "Pecuarista" << 246 << true;
    QTest::newRow("Cidade") << 5 << "Cidade" << 123 << true;
    QTest::newRow("Quantidade") << 6 << "Quantidade" << 97 << true;
    // The traced column has no title, and its heading is the one that is neither centred nor bold.
    QTest::newRow("traced") << 7 << "" << 51 << false;
    QTest::newRow("Procedência") << 8 << "Procedência" << 94 << true;
    QTest::newRow("Espécie") << 9 << "Espécie" << 110 << true;
}

void TstPesquisaLote::titulosELarguras()
{
    QFETCH(int, coluna);
    QFETCH(QString, titulo);
    QFETCH(int, largura);
    QFETCH(bool, destacado);
    TF_PontoControlePesquisaLote dialog;
    // Titles and widths are read only after the query has been opened, as they are checked on the
    // grid with its data.
    dialog.abreConsulta(*m_c, 1, kDataAbate);
    const QAbstractItemModel *model = dialog.gridLotes->model();
    // The data rows cover the columns 0 to 9, so an added or dropped column is noticed here.
    QCOMPARE(model->columnCount(), 10);
    QCOMPARE(model->headerData(coluna, Qt::Horizontal).toString(), titulo);
    QCOMPARE(dialog.gridLotes->horizontalHeader()->sectionSize(coluna), largura);
    // Compares two booleans, so a heading without an alignment of its own also counts as not
    // centred, which is what column 7 expects.
    QCOMPARE(model->headerData(coluna, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() ==
                 Qt::Alignment(Qt::AlignCenter),
             destacado);
    QCOMPARE(model->headerData(coluna, Qt::Horizontal, Qt::FontRole).value<QFont>().bold(), destacado);
}

void TstPesquisaLote::lotesNaOrdemDaEscala_data()
{
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QStringList>("sequencias");
    QTest::addColumn<QStringList>("numeros");

    // The lot numbers are out of order on purpose of the check: sorting by number would begin 98,
    // 101, 102, while the schedule begins 101, 98, 105.
    QTest::newRow("main plant") << 1 << QStringList{"1", "2", "3", "4", "5", "6"}
                                << QStringList{"101", "98", "105", "102", "110", "111"};
    // The same date with another company gives that company's single lot, so the lots of the two
    // plants do not mix.
    QTest::newRow("second plant") << 2 << QStringList{"1"} << QStringList{"7"};
}

void TstPesquisaLote::lotesNaOrdemDaEscala()
{
    QFETCH(int, empresa);
    QFETCH(QStringList, sequencias);
    QFETCH(QStringList, numeros);
    TF_PontoControlePesquisaLote dialog;
    dialog.abreConsulta(*m_c, empresa, kDataAbate);
    QCOMPARE(coluna(dialog.gridLotes->model(), 0), sequencias);
    QCOMPARE(coluna(dialog.gridLotes->model(), 1), numeros);
    // The first row is current as soon as the query is open. escolha() depends on this when it
    // counts its Down keys.
    QCOMPARE(dialog.gridLotes->currentIndex().row(), 0);
}

// Rows count from 0 in schedule order, so linha 2 is the third lot, number 105. Fields are looked
// up by name, which also reaches those the grid does not show.
void TstPesquisaLote::colunasDaConsulta_data()
{
    QTest::addColumn<int>("linha");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("lot id") << 2 << "ID_LOTE_ABATE"
                            << "40003";
    QTest::newRow("purchase order") << 2 << "ID_ORDEM_COMPRA_GADO"
                                    << "30003";
    // A lot in several pens still takes one row, with the pens joined by a comma.
    QTest::newRow("pens") << 0 << "CURRAL"
                          << "01, 02";
    QTest::newRow("head count") << 0 << "QUANTIDADE_CABECAS"
                                << "20";
    // Males and females of the same lot: 24 and 6, 30 head together.
    QTest::newRow("males") << 1 << "QTDE_MACHO"
                           << "24";
    QTest::newRow("females") << 1 << "QTDE_FEMEA"
                             << "6";
    // A lot without females must give 0 and not an empty text.
    QTest::newRow("no females: 0") << 2 << "QTDE_FEMEA"
                                   << "0";
    QTest::newRow("registered on the date") << 1 << "QUANTIDADE_CABECAS_ABATIDAS"
                                            << "10";
    QTest::newRow("traced") << 0 << "DESCRICAO_RASTREADO"
                            << "RASTR.";
    QTest::newRow("not traced") << 4 << "DESCRICAO_RASTREADO"
                                << "";
    // This case and the next two cover the sources of the name: the order's owner, the lot's
    // owner, and the agent when there is no owner.
    QTest::newRow("owner of the order") << 0 << "PECUARISTA"
                                        << "JOÃO BATISTA FERREIRA";
    QTest::newRow("owner of the lot") << 2 << "PECUARISTA"
                                      << "LUIZ FERNANDO OLIVEIRA";
    QTest::newRow("no owner: the agent") << 3 << "PECUARISTA"
                                         << "ROBERTO ALVES DE LIMA";
    QTest::newRow("farm of the lot") << 2 << "PROCEDENCIA"
                                     << "NAVIRAÍ/MS";
    QTest::newRow("farm of the order") << 3 << "PROCEDENCIA"
                                       << "BATAGUASSU/MS";
    QTest::newRow("order's farm name") << 2 << "PROPRIEDADE_RURAL"
                                       << "FAZENDA TRÊS MARIAS";
    QTest::newRow("destination") << 3 << "SIGLA_DESTINO"
                                 << "UE";
    // Lot row 3 is bound for UE and downgraded to MI; both values stay readable side by side.
    QTest::newRow("downgraded destination") << 3 << "SIGLA_DESTINO_REBAIXADA"
                                            << "MI";
    QTest::newRow("downgraded to") << 3 << "ID_DESTINO_ABATE_REBAIXADO"
                                   << "3";
    // The downgraded field is filled even without a downgrade: row 2 shows CHINA there.
    QTest::newRow("not downgraded") << 2 << "SIGLA_DESTINO_REBAIXADA"
                                    << "CHINA";
    QTest::newRow("chronology") << 2 << "MES_MAXIMO_CRONOLOGIA"
                                << "30";
    QTest::newRow("chronology motive") << 2 << "MOTIVO_DESCLASS_CRONOLOGIA"
                                       << "C#30M";
    // Three classes joined in one text; the count of 3 in the last case belongs to the same lot.
    QTest::newRow("gender classes") << 2 << "ESPECIE"
                                    << "BOI CASTRADO / BOI GORDO / TOURO";
    QTest::newRow("number of gender classes") << 2 << "QUANTIDADE_ESPECIE"
                                              << "3";
}

void TstPesquisaLote::colunasDaConsulta()
{
    QFETCH(int, linha);
    QFETCH(QString, campo);
    QFETCH(QString, esperado);
    TF_PontoControlePesquisaLote dialog;
    dialog.abreConsulta(*m_c, 1, kDataAbate);
    const db::ResultSet &r = dialog.Q_PesquisaLote();
    // Every value is compared as text, so one column of expected strings serves numbers and names
    // alike.
    QCOMPARE(r.at(linha, r.indexOf(campo)).toText(), esperado);
}

// linha is the row to reach, counted from 0, and the chosen id follows it: row 2 gives 40003. The
// rejected cases carry 0 as lote, which is not compared.
void TstPesquisaLote::escolha_data()
{
    QTest::addColumn<QString>("acao");
    QTest::addColumn<int>("linha");
    QTest::addColumn<int>("resultado");
    QTest::addColumn<int>("lote"); // ID_LOTE_ABATE of the chosen row

    QTest::newRow("Enter on the first row") << "enter" << 0 << int(QDialog::Accepted) << 40001;
    QTest::newRow("Enter on the third row") << "enter" << 2 << int(QDialog::Accepted) << 40003;
    QTest::newRow("double click on another row") << "double click" << 4 << int(QDialog::Accepted) << 40005;
    QTest::newRow("Ok button") << "ok" << 1 << int(QDialog::Accepted) << 40002;
    QTest::newRow("Esc") << "esc" << 3 << int(QDialog::Rejected) << 0;
    QTest::newRow("Cancela button") << "cancela" << 3 << int(QDialog::Rejected) << 0;
}

void TstPesquisaLote::escolha()
{
    QFETCH(QString, acao);
    QFETCH(int, linha);
    QFETCH(int, resultado);
    QFETCH(int, lote);
    TF_PontoControlePesquisaLote dialog;
    dialog.abreConsulta(*m_c, 1, kDataAbate);
    // Armed before exec(), which blocks until the dialog closes.
    whenModal([&](QWidget *) {
        QTableView *grid = dialog.gridLotes;
        grid->setFocus();
        // The keys move the current row; the mouse picks its row from the first.
        for (int i = 0; acao != QLatin1String("double click") && i < linha; ++i)
            QTest::keyClick(grid, Qt::Key_Down);
        if (acao == QLatin1String("enter")) {
            QTest::keyClick(grid, Qt::Key_Return);
        } else if (acao == QLatin1String("esc")) {
            QTest::keyClick(grid, Qt::Key_Escape);
        } else if (acao == QLatin1String("ok")) {
            dialog.B_Ok->click();
        } else if (acao == QLatin1String("cancela")) {
            dialog.B_Sair->click();
        } else {
            // Column 4 is Pecuarista. visualRect() gives viewport coordinates, so the mouse events
            // go to the viewport and not to the grid. The current row is still the first, so the
            // clicks themselves must move it to row 4.
            const QPoint centro = grid->visualRect(grid->model()->index(linha, 4)).center();
            // A double click reaches the grid as a click followed by the double click.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centro);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centro);
        }
        // A dialog still open fails the test instead of hanging it.
        QTimer::singleShot(0, &dialog, [&dialog] {
            // -1 is neither Accepted nor Rejected, so the comparison after exec() fails. With the
            // dialog as the timer's context, the call is dropped if the dialog is gone first.
            if (dialog.isVisible())
                dialog.done(-1);
        });
    });
    QCOMPARE(dialog.exec(), resultado);
    // The id is read from the query's current record, which shows that it follows the row picked
    // in the grid. After a rejection no lot counts as chosen, so nothing is read.
    if (resultado == QDialog::Accepted)
        QCOMPARE(dialog.Q_PesquisaLote().field(QStringLiteral("ID_LOTE_ABATE")), db::Value(lote));
}

void TstPesquisaLote::semLotes_data()
{
    QTest::addColumn<QDate>("data");

    // An invalid QDate must give an empty list like a day without lots, not an error.
    QTest::newRow("empty date") << QDate();
    QTest::newRow("date without lots") << kDataAbate.addDays(1);
}

void TstPesquisaLote::semLotes()
{
    QFETCH(QDate, data);
    TF_PontoControlePesquisaLote dialog;
    dialog.abreConsulta(*m_c, 1, data);
    // Checked before exec(), so the Return key below is known to meet an empty grid.
    QCOMPARE(dialog.gridLotes->model()->rowCount(), 0);
    whenModal([&](QWidget *) {
        dialog.gridLotes->setFocus();
        // Return accepts the dialog even with no row to choose, so Accepted alone does not tell
        // the caller that there is a lot.
        QTest::keyClick(dialog.gridLotes, Qt::Key_Return);
        QTimer::singleShot(0, &dialog, [&dialog] {
            if (dialog.isVisible())
                dialog.done(-1);
        });
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    // OK with no row: the caller finds no lot.
    QVERIFY(dialog.Q_PesquisaLote().eof());
    // Reading a field past the end gives a null value, so a caller can test the id itself.
    QVERIFY(dialog.Q_PesquisaLote().field(QStringLiteral("ID_LOTE_ABATE")).isNull());
}

// Provides main() with the application object the dialogs need; the moc output of the class above
// is included after it.
QTEST_MAIN(TstPesquisaLote)
#include "tst_pesquisalote.moc"
