/*
 * Runs a caller's query in a modal dialog and returns one field of the row the operator chose, or
 * an empty value when nothing was chosen. Open builds the statement and shows its rows before the
 * dialog appears. From then on a search or a click on a column title rewrites its own part of
 * m_statement, and both go through openDataset to refill the grid.
 */
#include "TF_PesquisaGlobal7.h"

#include "base/Error.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>

namespace dialogs {

namespace {

bool isRowId(const QString &name)
{
    return name.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0;
}

} // namespace

TF_PesquisaGlobal7::TF_PesquisaGlobal7(QWidget *parent) : SearchForm(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal7"));
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    cdsMain = new ResultSetModel(this);
    cdsMain->setObjectName(QStringLiteral("cdsMain"));
    DBGrid1->setModel(cdsMain);
    setGrid(DBGrid1);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { guarded([this, column] { DBGrid1TitleClick(column); }); });
}

TF_PesquisaGlobal7::~TF_PesquisaGlobal7() = default;

// The statement runs before the model is touched, so if it raises an error the previous rows stay
// in the grid. Column visibility is set both ways for each column, since the hidden state belongs
// to the view and would otherwise outlast the result it was meant for.
void TF_PesquisaGlobal7::openDataset()
{
    cdsMain->setResultSet(openStatement());
    const db::ResultSet &rows = cdsMain->resultSet();
    for (int i = 0; i < rows.columnCount(); ++i)
        DBGrid1->setColumnHidden(i, isRowId(rows.columnName(i)));
    goToFirstRow();
}

db::Value TF_PesquisaGlobal7::Open(const QString &sql, int resultField, int defaultField, int defaultOperator,
                                   pgStyle style, const QString &orderField)
{
    cdsMain->setResultSet({});
    // Empties the model on every way out, errors included. The returned value is built before this
    // runs, so it may still be read from the rows.
    auto closeDataset = qScopeGuard([this] { cdsMain->setResultSet({}); });

    m_statement.build(QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(")"));
    // A value left from an earlier search must not be bound to a statement that has no condition
    // yet.
    m_parametro.reset();
    // Comes after build, which would wipe the sort again.
    if (!orderField.trimmed().isEmpty())
        m_statement.setOrder(QStringLiteral("ORDER BY ") + quotedIdentifier(orderField.trimmed()));
    openDataset();

    const db::ResultSet &rows = cdsMain->resultSet();
    // Can be checked only now, because the column count is known from the opened result. Positions
    // count from 1 and include a hidden ROWID.
    if (resultField < 1 || resultField > rows.columnCount())
        throw db::Error(QStringLiteral("Campo de resultado %1 não existe na pesquisa.").arg(resultField));

    if (style == pgStyle::pgWordSearch) {
        ComboBox1->clear();
        ComboBox1->addItems(rows.columnNames());
        // Selected while the list still matches the result's columns, because defaultField counts
        // ROWID too. With ROWID and NOME, a defaultField of 2 picks NOME at index 1, and it stays
        // selected at index 0 once ROWID is removed. A position out of range selects no column.
        ComboBox1->setCurrentIndex(defaultField >= 1 && defaultField <= ComboBox1->count() ? defaultField - 1
                                                                                           : -1);
        // Runs backwards so that a removal does not shift the items still to be looked at.
        for (int i = ComboBox1->count() - 1; i >= 0; --i)
            if (isRowId(ComboBox1->itemText(i)))
                ComboBox1->removeItem(i);
        fillOperators(defaultOperator);
    }
    setWordSearch(style == pgStyle::pgWordSearch);

    if (exec() != QDialog::Accepted)
        return {};
    const QModelIndex current = DBGrid1->currentIndex();
    // Accepting with an empty grid leaves no current row and returns an empty value, just like
    // cancelling.
    if (!current.isValid() || current.row() >= rows.rowCount())
        return {};
    return rows.at(current.row(), resultField - 1);
}

void TF_PesquisaGlobal7::showEvent(QShowEvent *event)
{
    SearchForm::showEvent(event);
    focusSearchOrGrid();
}

void TF_PesquisaGlobal7::B_LocalizaClick()
{
    WaitCursor wait;
    applySearchCondition();
    openDataset();
    const int found = cdsMain->rowCount();
    // A single hit is chosen at once by pressing OK for the operator; with no hit the dialog stays
    // open for another search.
    if (found == 1)
        B_OK->click();
    else if (found > 1)
        goToFirstRow();
}

void TF_PesquisaGlobal7::DBGrid1TitleClick(int column)
{
    const db::ResultSet &rows = cdsMain->resultSet();
    if (column < 0 || column >= rows.columnCount())
        return;
    WaitCursor wait;
    // Only the sort is replaced, so the search condition and its bound value still apply to the
    // reordered rows.
    m_statement.setOrder(QStringLiteral("ORDER BY ") + quotedIdentifier(rows.columnName(column)));
    openDataset();
}

} // namespace dialogs
