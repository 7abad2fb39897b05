/*
 * Lists the slaughter lots of one company and date in a modal dialog and lets the operator choose
 * one. abreConsulta runs the query and puts the rows into ds_PesquisaLote, the model behind the
 * grid, so it has to be called for the list to have content. B_OkClick then moves the model's
 * cursor to the grid's current row and accepts, after which Q_PesquisaLote gives access to the
 * rows. Double-click, Enter and Escape are led to the two tool bar buttons, so every choice and
 * cancel by these means follows the same path.
 */
#include "TF_PontoControlePesquisaLote.h"

#include "ui/base/ToolBar.h"

#include <QDateTime>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace dialogs {

namespace {

// The lots of the slaughter date whose purchase order belongs to the company (and
// the company has its control-point parameters), in schedule order. Head and sex
// counts come from the pens of the order's reception items placed in the lot;
// QUANTIDADE_CABECAS_ABATIDAS counts the lot's registrations of the date.
const QString sqlPesquisaLote = QStringLiteral(
    "SELECT LA.ID_LOTE_ABATE, LA.SEQUENCIA AS SEQUENCIA_LOTE, LA.NUMERO_LOTE, LA.RASTREADO, "
    "       CASE WHEN LA.RASTREADO = 1 THEN 'RASTR.' ELSE '' END AS DESCRICAO_RASTREADO, "
    "       SUBSTR(ZAMPO_PEC.PKG_LOTE_ABATE.CURRAIS(LA.ID_LOTE_ABATE), 1, 40) AS CURRAL, "
    "       (SELECT SUM(LC.QUANTIDADE) FROM ZAMPO_PEC.LOTE_ABATE_CURRAL LC "
    "          JOIN ZAMPO_PEC.ITEM_RECEBIMENTO_GADO IR "
    "            ON IR.ID_ITEM_RECEBIMENTO_GADO = LC.ID_ITEM_RECEBIMENTO_GADO "
    "          JOIN ZAMPO_PEC.RECEBIMENTO_GADO RG ON RG.ID_RECEBIMENTO_GADO = IR.ID_RECEBIMENTO_GADO "
    "         WHERE LC.ID_LOTE_ABATE = LA.ID_LOTE_ABATE "
    "           AND RG.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO) AS QUANTIDADE_CABECAS, "
    "       COALESCE((SELECT SUM(LC.QUANTIDADE) FROM ZAMPO_PEC.LOTE_ABATE_CURRAL LC "
    "                   JOIN ZAMPO_PEC.ITEM_RECEBIMENTO_GADO IR "
    "                     ON IR.ID_ITEM_RECEBIMENTO_GADO = LC.ID_ITEM_RECEBIMENTO_GADO "
    "                   JOIN ZAMPO_PEC.RECEBIMENTO_GADO RG "
    "                     ON RG.ID_RECEBIMENTO_GADO = IR.ID_RECEBIMENTO_GADO "
    "                   JOIN ZAMPO_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = IR.ID_ESPECIE_GADO "
    "                  WHERE LC.ID_LOTE_ABATE = LA.ID_LOTE_ABATE "
    "                    AND RG.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO AND EG.SEXO = 'M'), 0) "
    "         AS QTDE_MACHO, "
    "       COALESCE((SELECT SUM(LC.QUANTIDADE) FROM ZAMPO_PEC.LOTE_ABATE_CURRAL LC "
    "                   JOIN ZAMPO_PEC.ITEM_RECEBIMENTO_GADO IR "
    "                     ON IR.ID_ITEM_RECEBIMENTO_GADO = LC.ID_ITEM_RECEBIMENTO_GADO "
    "                   JOIN ZAMPO_PEC.RECEBIMENTO_GADO RG "
    "                     ON RG.ID_RECEBIMENTO_GADO = IR.ID_RECEBIMENTO_GADO "
    "                   JOIN ZAMPO_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = IR.ID_ESPECIE_GADO "
    "                  WHERE LC.ID_LOTE_ABATE = LA.ID_LOTE_ABATE "
    "                    AND RG.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO AND EG.SEXO = 'F'), 0) "
    "         AS QTDE_FEMEA, "
    "       (SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE R "
    "         WHERE R.ID_LOTE_ABATE = LA.ID_LOTE_ABATE AND R.DATA_ABATE = :DATA_ABATE) "
    "         AS QUANTIDADE_CABECAS_ABATIDAS, "
    "       LA.ID_ORDEM_COMPRA_GADO, "
    // The lot's own owner; else, for an order bought without an owner, its agent;
    // else the order's owner.
    "       COALESCE(SUBSTR(ZAMPO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(LA.ID_LOTE_ABATE), 1, 200), "
    "                CASE WHEN OC.ID_ENTIDADE_PROPRIETARIO IS NULL THEN EA.NOME "
    "                     ELSE SUBSTR(ZAMPO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA(OC.ID_ORDEM_COMPRA_GADO), "
    "                                 1, 200) "
    "                END) AS PECUARISTA, "
    "       COALESCE(SUBSTR(ZAMPO_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE(LA.ID_LOTE_ABATE), 1, 200), "
    "                SUBSTR(ZAMPO_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL(OC.ID_ORDEM_COMPRA_GADO), 1, 200)) "
    "         AS PROCEDENCIA, "
    "       PR.DESCRICAO AS PROPRIEDADE_RURAL, "
    "       D.SIGLA AS SIGLA_DESTINO, D.UTILIZA_CRONOLOGIA AS DESTINO_UTILIZA_CRONOLOGIA, "
    "       D.FORMA_CLASSIFICACAO_CRONOLOGIA, D.EXIGENCIA_CRONOLOGIA, D.MES_MININO_CRONOLOGIA, "
    "       D.MES_MAXIMO_CRONOLOGIA, D.MOTIVO_DESCLASS_CRONOLOGIA, "
    "       (SELECT COUNT(DISTINCT IR.ID_ESPECIE_GADO) FROM ZAMPO_PEC.LOTE_ABATE_CURRAL LC "
    "          JOIN ZAMPO_PEC.ITEM_RECEBIMENTO_GADO IR "
    "            ON IR.ID_ITEM_RECEBIMENTO_GADO = LC.ID_ITEM_RECEBIMENTO_GADO "
    "          JOIN ZAMPO_PEC.RECEBIMENTO_GADO RG ON RG.ID_RECEBIMENTO_GADO = IR.ID_RECEBIMENTO_GADO "
    "         WHERE LC.ID_LOTE_ABATE = LA.ID_LOTE_ABATE "
    "           AND RG.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO) AS QUANTIDADE_ESPECIE, "
    "       SUBSTR(ZAMPO_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO(OC.ID_ORDEM_COMPRA_GADO, NULL, LA.ID_LOTE_ABATE), "
    "              1, 200) "
    "         AS ESPECIE, "
    "       ZAMPO_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA(0, 0, LA.ID_LOTE_ABATE) "
    "         AS ID_DESTINO_ABATE_REBAIXADO, "
    "       COALESCE(DR.SIGLA, D.SIGLA) AS SIGLA_DESTINO_REBAIXADA "
    "  FROM ZAMPO_PEC.LOTE_ABATE LA "
    "  JOIN ZAMPO_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO "
    "  JOIN ZAMPO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = OC.CODIGO_EMPRESA "
    "  LEFT JOIN ZAMPO_VEN.ENTIDADE EA ON EA.ID_ENTIDADE = OC.ID_ENTIDADE_ACESSOR "
    "  LEFT JOIN ZAMPO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = OC.ID_PROPRIEDADE_RURAL "
    "  LEFT JOIN ZAMPO_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = LA.ID_DESTINO_ABATE "
    "  LEFT JOIN ZAMPO_PEC.DESTINO_ABATE DR "
    "    ON DR.ID_DESTINO_ABATE = "
    "       ZAMPO_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA(0, 0, LA.ID_LOTE_ABATE) "
    " WHERE LA.DATA = :DATA_ABATE AND OC.CODIGO_EMPRESA = :EMPRESA "
    " ORDER BY LA.SEQUENCIA, LA.NUMERO_LOTE");

// One visible column of the grid. The field has to equal a column alias of sqlPesquisaLote, and
// the width is in pixels.
struct GridColumn
{
    const char *title;
    const char *field;
    int width;
};

// The position in this table is also the section number in the grid header. Query columns not
// listed here, such as ID_LOTE_ABATE, are not displayed but remain in the result set. "Cidade"
// shows PROCEDENCIA, while "Procedência" shows the code of the downgraded destination, or that of
// the lot's own destination when there is none.
const GridColumn kGridColumns[] = {
    {"Seq", "SEQUENCIA_LOTE", 30},
    {"Lote", "NUMERO_LOTE", 36},
    {"Curral", "CURRAL", 45},
    {"O.C.", "ID_ORDEM_COMPRA_GADO", 55},
    {"Pecuarista", "PECUARISTA", 246},
    {"Cidade", "PROCEDENCIA", 123},
    {"Quantidade", "QUANTIDADE_CABECAS", 97},
    {"", "DESCRICAO_RASTREADO", 51},
    {"Procedência", "SIGLA_DESTINO_REBAIXADA", 94},
    {"Espécie", "ESPECIE", 110},
};

// font() and palette() give values to work on, so each changed copy has to be set back to take
// effect.
void navyBold(QToolButton *button)
{
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    QPalette navy = button->palette();
    navy.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    button->setPalette(navy);
}

} // namespace

TF_PontoControlePesquisaLote::TF_PontoControlePesquisaLote(QWidget *owner) : ui::TCF_Single_Form7(owner)
{
    FormCreate();
    setObjectName(QStringLiteral("F_PontoControlePesquisaLote"));
    setWindowTitle(QStringLiteral("Pesquisa Lote"));

    // The ampersand marks the shortcut letter and is not drawn, which is why the text measured
    // below leaves it out. The button can only grow: a text of 92 pixels asks for 102, so a width
    // of 85 becomes 102 and one of 110 stays.
    B_Sair->setText(QStringLiteral("<F11> &Cancela"));
    // The longer caption keeps its whole text where the screen font is wider.
    B_Sair->setFixedWidth(std::max(
        B_Sair->width(), B_Sair->fontMetrics().horizontalAdvance(QStringLiteral("<F11> Cancela")) + 10));
    B_Ok = addToolBarButton(QStringLiteral("B_Ok"), QStringLiteral("<F12> &Ok"),
                            QStringLiteral("Fechar a janela"), 1);
    navyBold(B_Ok);
    connect(B_Ok, &QToolButton::clicked, this, &TF_PontoControlePesquisaLote::B_OkClick);
    // Comes after the new button has been added and the cancel button widened, so that it finds
    // both in their final state.
    ui::OrganizaToolBar(ToolBar1);

    ds_PesquisaLote = new ResultSetModel(this);
    ds_PesquisaLote->setObjectName(QStringLiteral("ds_PesquisaLote"));
    QList<ResultSetModel::Column> columns;
    // The titles hold accented letters and are read as UTF-8; the field names are plain ASCII. The
    // last value is false for the column with an empty title, DESCRICAO_RASTREADO, and true for
    // the others.
    for (const GridColumn &c : kGridColumns)
        columns << ResultSetModel::Column{QString::fromLatin1(c.field), QString::fromUtf8(c.title),
                                          *c.title != 0};
    ds_PesquisaLote->setColumns(columns);

    gridLotes = new QTableView(clientArea());
    gridLotes->setObjectName(QStringLiteral("gridLotes"));
    gridLotes->setModel(ds_PesquisaLote);
    gridLotes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole rows, one at a time: the current cell then stands for one lot, and B_OkClick needs
    // only its row.
    gridLotes->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridLotes->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab moves on to the next control instead of walking through the cells.
    gridLotes->setTabKeyNavigation(false);
    gridLotes->setWordWrap(false);
    gridLotes->verticalHeader()->hide();
    // The row height follows the font: a font 16 pixels high gives rows of 22.
    gridLotes->verticalHeader()->setDefaultSectionSize(gridLotes->fontMetrics().height() + 6);
    gridLotes->horizontalHeader()->setStretchLastSection(false);
    gridLotes->horizontalHeader()->setSectionsMovable(false);
    // Needs the model and its columns in place, because a header section exists only once the
    // model has that column.
    for (int i = 0; i < static_cast<int>(std::size(kGridColumns)); ++i)
        gridLotes->horizontalHeader()->resizeSection(i, kGridColumns[i].width);
    // Goes through the button and not straight to B_OkClick, so a disabled B_Ok also blocks the
    // double-click.
    connect(gridLotes, &QAbstractItemView::doubleClicked, B_Ok, &QToolButton::click);

    auto *layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gridLotes);

    // The column widths add up to 887, which leaves 40 of the 927 pixels for the frame and a
    // vertical scroll bar.
    setClientSize(927, 563);
    gridLotes->setFocus();
}

TF_PontoControlePesquisaLote::~TF_PontoControlePesquisaLote() = default;

// The company code arrives as a double. 12.0 is whole and below 1e9, so it is bound as the integer
// 12; 12.5 or 2e9 is bound as a double. The limit lies below the largest 32-bit int, 2147483647,
// so the cast cannot overflow. The date is compared for equality with the lot's date, so its time
// part has to be exactly midnight.
void TF_PontoControlePesquisaLote::abreConsulta(db::Connection &c, double empresa, const QDate &dataAbate)
{
    // DATA_ABATE occurs twice in the statement, in the count of registrations and in the choice of
    // lots, and is bound once by name.
    db::Query q(c, sqlPesquisaLote);
    // Company codes are whole numbers and meet the indexed column as such.
    q.bind(QStringLiteral("EMPRESA"), empresa == std::trunc(empresa) && std::abs(empresa) < 1e9
                                          ? db::Value(static_cast<int>(empresa))
                                          : db::Value(empresa));
    // Lots are dated at midnight; an invalid date binds null and matches nothing.
    q.bind(QStringLiteral("DATA_ABATE"),
           dataAbate.isValid() ? db::Value(QDateTime(dataAbate, QTime(0, 0), Qt::UTC)) : db::Value());
    // The model is changed only after the query has succeeded; if opening throws, the grid keeps
    // the rows it had.
    ds_PesquisaLote->setResultSet(q.open());
    // Makes the first lot current, so Enter or OK has a row to choose straight away. An empty list
    // has no index to set.
    if (ds_PesquisaLote->rowCount() > 0)
        gridLotes->setCurrentIndex(ds_PesquisaLote->index(0, 0));
}

// The rows belong to the model, so the reference must not be used after the dialog is gone, and
// another abreConsulta replaces what it shows.
const db::ResultSet &TF_PontoControlePesquisaLote::Q_PesquisaLote() const
{
    return ds_PesquisaLote->resultSet();
}

void TF_PontoControlePesquisaLote::B_OkClick()
{
    const QModelIndex current = gridLotes->currentIndex();
    // Set before accept, so that the cursor is in place when the caller goes on. Without a current
    // row it falls back to 0, also when the list is empty; an accepted dialog therefore does not
    // prove that a lot exists, and the row count has to be checked.
    ds_PesquisaLote->setCursor(current.isValid() ? current.row() : 0);
    accept();
}

// The cursor is not moved here, so the dialog's result code alone tells a cancel from a choice.
void TF_PontoControlePesquisaLote::B_SairClick()
{
    // Closing a shown dialog already rejects it; the result is Cancel either way.
    ui::TCF_Single_Form7::B_SairClick();
    setResult(QDialog::Rejected);
}

void TF_PontoControlePesquisaLote::FormKeyDown(QWidget *Sender, int &Key, Qt::KeyboardModifiers Shift)
{
    // The base class sees the key first. Key is passed by reference, and one that the base sets to
    // 0 matches neither branch below.
    ui::TCF_Single_Form7::FormKeyDown(Sender, Key, Shift);
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        if (B_Ok->isEnabled())
            B_Ok->click();
        // Cleared even when the button is disabled, so Enter is used up here in either case; the
        // same holds for Escape below.
        Key = 0;
    } else if (Key == Qt::Key_Escape) {
        if (B_Sair->isEnabled())
            B_Sair->click();
        Key = 0;
    }
}

void TF_PontoControlePesquisaLote::FormKeyPress(QWidget *Sender, QChar &Key)
{
    // Enter chooses the row (FormKeyDown) instead of walking the grid's columns.
    if (Key == QChar(13)) {
        // The base handler is skipped for this character, unlike in FormKeyDown, where it runs
        // first. Other characters are passed on to it unchanged.
        Key = QChar();
        return;
    }
    ui::TCF_Single_Form7::FormKeyPress(Sender, Key);
}

} // namespace dialogs
