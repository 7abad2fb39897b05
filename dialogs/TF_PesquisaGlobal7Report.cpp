/*
 * Runs a modal search over the caller's query and returns one column of the chosen rows as texts.
 * Open hands over to openAndChoose, which runs the query once without conditions to learn its
 * columns, sets up grid, search bar and filter from them, and then blocks in exec. While the
 * dialog is being shown, showEvent starts the first real search; that search and the later ones go
 * through B_LocalizaClick, which rebuilds the statement from m_sql. After OK the answer is read
 * from the rows still in cdsMain, so Open empties the model only afterwards.
 */
#include "TF_PesquisaGlobal7Report.h"

#include "base/Error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>

namespace dialogs {

namespace {

// Name of the check-box column. It must come first in a multiple-selection query, and it is taken
// off the list of search fields in either mode.
const QString kSel = QStringLiteral("SEL");

// A nullable whole number of the parameters; null takes the default.
int wholeOr(const db::Value &value, int fallback)
{
    return value.isNull() ? fallback : value.toInt();
}

QToolButton *selectionButton(QWidget *parent, const char *name, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(hint);
    b->setToolTip(hint);
    return b;
}

} // namespace

TF_PesquisaGlobal7Report::TF_PesquisaGlobal7Report(QWidget *parent) : SearchForm(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal7Report"));

    cxGrid1 = new QTableView(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cdsMain = new SelectionRowsModel(this);
    cdsMain->setObjectName(QStringLiteral("cdsMain"));
    cxGrid1->setModel(cdsMain);
    // The focused row in white on dark blue, also while the grid has no focus.
    QPalette palette = cxGrid1->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, QColor(10, 36, 106));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    cxGrid1->setPalette(palette);
    setGrid(cxGrid1);

    pnlAtivo = new QFrame(this);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto *ativo = new QHBoxLayout(pnlAtivo);
    ativo->setContentsMargins(0, 0, 0, 0);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    ativo->addWidget(chkAtivos);
    ativo->addWidget(chkInativos);
    pnlAtivo->hide();

    pnlMultiplasSelecao = new QFrame(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    auto *selecao = new QHBoxLayout(pnlMultiplasSelecao);
    selecao->setContentsMargins(0, 0, 0, 0);
    b_SelecionarTodos =
        selectionButton(pnlMultiplasSelecao, "b_SelecionarTodos", QStringLiteral("Selecionar Todos"));
    b_DesmarcarTodos =
        selectionButton(pnlMultiplasSelecao, "b_DesmarcarTodos", QStringLiteral("Desmarcar Todos"));
    b_InverterSelecao =
        selectionButton(pnlMultiplasSelecao, "b_InverterSelecao", QStringLiteral("Inverter Seleção"));
    selecao->addWidget(b_SelecionarTodos);
    selecao->addWidget(b_DesmarcarTodos);
    selecao->addWidget(b_InverterSelecao);
    pnlMultiplasSelecao->hide();

    // The order matters: pnlAtivo goes in at position 2 first, so that position 3 places the
    // selection buttons directly after it.
    bottomRow()->insertWidget(2, pnlAtivo);
    bottomRow()->insertWidget(3, pnlMultiplasSelecao);

    connect(b_SelecionarTodos, &QToolButton::clicked, this,
            &TF_PesquisaGlobal7Report::b_SelecionarTodosClick);
    connect(b_DesmarcarTodos, &QToolButton::clicked, this, &TF_PesquisaGlobal7Report::b_DesmarcarTodosClick);
    connect(b_InverterSelecao, &QToolButton::clicked, this,
            &TF_PesquisaGlobal7Report::b_InverterSelecaoClick);
    // clicked, not toggled: setting the boxes when the dialog shows runs no search.
    connect(chkAtivos, &QCheckBox::clicked, this, &TF_PesquisaGlobal7Report::chkAtivosClick);
    connect(chkInativos, &QCheckBox::clicked, this, &TF_PesquisaGlobal7Report::chkInativosClick);

    resetParameters();
}

TF_PesquisaGlobal7Report::~TF_PesquisaGlobal7Report() = default;

void TF_PesquisaGlobal7Report::resetParameters()
{
    parametrosPesquisa = TParametrosPesquisa{};
}

// Both outcomes pass through the same clean-up. Settings of one call thus cannot leak into the
// next, except ResultField, which is not part of parametrosPesquisa.
std::optional<QStringList> TF_PesquisaGlobal7Report::Open()
{
    std::optional<QStringList> result;
    try {
        result = openAndChoose();
    } catch (const std::exception &) {
        // Whatever went wrong, the caller gets no list.
        result.reset();
    }
    resetParameters();
    cdsMain->setRows({});
    return result;
}

std::optional<QStringList> TF_PesquisaGlobal7Report::openAndChoose()
{
    // What is needed while the dialog is on screen goes into members, because done() resets
    // parametrosPesquisa on a cancel before exec returns.
    const TParametrosPesquisa p = parametrosPesquisa;
    m_multiple = p.utilizaMultiplasSelecao;
    m_sql = p.Sql;
    m_activeField.clear();
    m_showFailed = false;
    pnlMultiplasSelecao->setVisible(m_multiple);
    pnlAtivo->hide();

    // The word ATIVO anywhere in the query offers the filter on a column of
    // that name, when the query has one.
    QString nomeCampoAtivo = p.nomeCampoAtivo.trimmed();
    // A column name set by the caller must exist, or the call fails further down; the automatic
    // guess is dropped silently. A query with only "WHERE INATIVO = 0" also contains ATIVO, for
    // example, but has no column of that name and so gets no filter.
    const bool automatic = nomeCampoAtivo.isEmpty() && asciiUpper(m_sql).contains(QLatin1String("ATIVO"));
    if (automatic)
        nomeCampoAtivo = QStringLiteral("ATIVO");

    // The caller's query becomes the derived table T, so a condition can be appended after it even
    // when that query has its own WHERE.
    m_statement.build(QStringLiteral("SELECT T.*  FROM ("), m_sql, QStringLiteral(") T "));
    // Drops the search condition of the previous call; activeFilterLine tests this member to
    // choose between WHERE and AND.
    m_parametro.reset();
    const db::ResultSet rows = openStatement();
    const QStringList fields = rows.columnNames();

    if (!nomeCampoAtivo.isEmpty()) {
        // The result's own spelling of the name is kept, because the filter quotes it and SQL
        // compares quoted identifiers by case.
        const int active = rows.indexOf(nomeCampoAtivo);
        if (active >= 0)
            m_activeField = rows.columnName(active);
        else if (!automatic)
            throw db::Error(QStringLiteral("Campo '%1' não encontrado").arg(nomeCampoAtivo));
    }
    pnlAtivo->setVisible(!m_activeField.isEmpty());

    // SEL must be first because the layout takes the first field as the check column and
    // chosenTexts skips exactly one column.
    if (m_multiple && (fields.isEmpty() || fields.first().compare(kSel, Qt::CaseInsensitive) != 0))
        throw db::Error(
            QStringLiteral("A pesquisa com seleção múltipla precisa da coluna SEL em primeiro lugar."));
    cdsMain->setLayout(m_multiple ? fields.first() : QString(), m_multiple ? fields.mid(1) : fields,
                       m_activeField);
    cdsMain->setRows(rows);

    ComboBox1->clear();
    ComboBox1->addItems(fields);
    for (const QString &removed : {m_activeField, kSel}) {
        if (removed.isEmpty())
            continue;
        const int at = ComboBox1->findText(removed, Qt::MatchFixedString);
        if (at >= 0)
            ComboBox1->removeItem(at);
    }
    // The default counts within the list after the removals. With SEL, ID, NOME and ATIVO as the
    // filter column, ID and NOME remain, so default 2 gives index 1, NOME. A number outside the
    // list leaves no field selected.
    const int defaultField = wholeOr(p.DefaultField, 2);
    ComboBox1->setCurrentIndex(defaultField >= 1 && defaultField <= ComboBox1->count() ? defaultField - 1
                                                                                       : -1);
    fillOperators(wholeOr(p.DefaultOperator, 3));
    setWordSearch(true);
    fitColumns();

    // The rejection after a failed first search is only queued, so m_showFailed also discards an
    // OK that gets in before it.
    if (exec() != QDialog::Accepted || m_showFailed)
        return std::nullopt;
    return chosenTexts();
}

void TF_PesquisaGlobal7Report::fitColumns()
{
    // The count is that of the searchable fields, without SEL and the filter column. Four or more
    // get content-sized columns that the operator can resize; up to three share the full width of
    // the grid.
    QHeaderView *header = cxGrid1->horizontalHeader();
    if (ComboBox1->count() > 3) {
        header->setSectionResizeMode(QHeaderView::Interactive);
        header->setStretchLastSection(false);
        cxGrid1->resizeColumnsToContents();
    } else {
        header->setSectionResizeMode(QHeaderView::Stretch);
    }
    // Has to come last: the calls above set the mode of all sections and would overwrite that of
    // the check column. The column count is tested because section 0 must exist.
    if (cdsMain->hasCheckColumn() && cdsMain->columnCount() > 0)
        header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
}

QStringList TF_PesquisaGlobal7Report::chosenTexts() const
{
    const db::ResultSet &rows = cdsMain->resultSet();
    // ResultField does not count SEL, which sits at column 0 of the rows. With multiple selection,
    // ResultField 0 therefore reads column 1.
    const int column = m_multiple ? ResultField + 1 : ResultField;
    if (column < 0 || column >= rows.columnCount())
        throw db::Error(QStringLiteral("Campo de resultado %1 não existe na pesquisa.").arg(ResultField));
    QStringList texts;
    // A single row counts as chosen without its check mark, which matches chooseSingleRow pressing
    // OK without checking it. With several rows and none checked the list is empty, which is not
    // the same as the missing list of a cancel.
    if (m_multiple) {
        for (int r = 0; r < rows.rowCount(); ++r)
            if (rows.rowCount() == 1 || cdsMain->isChecked(r))
                texts << rows.at(r, column).toText();
        return texts;
    }
    const QModelIndex current = cxGrid1->currentIndex();
    if (current.isValid() && current.row() < rows.rowCount())
        texts << rows.at(current.row(), column).toText();
    return texts;
}

void TF_PesquisaGlobal7Report::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Going on would reset the two boxes and repeat the search in the middle of the
    // operator's work.
    SearchForm::showEvent(event);
    if (event->spontaneous())
        return;
    vAtualizandoCheck = false;
    chkAtivos->setChecked(true);
    chkInativos->setChecked(false);
    focusSearchOrGrid();
    // While this is set, a one-row result posts its OK instead of clicking at once, since the
    // dialog should not close while it is still being shown.
    m_inShow = true;
    try {
        B_LocalizaClick();
    } catch (const std::exception &) {
        // The grid cannot be filled: the dialog closes and Open gives no list.
        m_showFailed = true;
        // Queued so that the dialog closes from its running event loop and not from inside its own
        // show event. The exception itself must not escape, as Qt does not support exceptions
        // passing through event handlers.
        QMetaObject::invokeMethod(
            this, [this] { done(QDialog::Rejected); }, Qt::QueuedConnection);
    }
    m_inShow = false;
}

// Only one ticked box restricts the rows; with both ticked there is no filter. Rows whose column
// is null match neither 1 nor 0, so they appear only then.
QString TF_PesquisaGlobal7Report::activeFilterLine() const
{
    if (m_activeField.isEmpty())
        return {};
    const bool ativos = chkAtivos->isChecked();
    const bool inativos = chkInativos->isChecked();
    if (ativos == inativos)
        return {};
    // Joins the search condition; without one it starts the WHERE clause.
    const QString joint = m_parametro ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ");
    return joint + quotedIdentifier(m_activeField) +
           (ativos ? QStringLiteral(" = 1 ") : QStringLiteral(" = 0 "));
}

void TF_PesquisaGlobal7Report::B_LocalizaClick()
{
    // isHidden gives the panel's own state, whether or not the dialog is on screen yet. With both
    // boxes clear nothing is run and the grid keeps its former rows.
    if (!pnlAtivo->isHidden() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        QMessageBox::information(this, QStringLiteral("Informação"),
                                 QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"),
                                 QMessageBox::Ok);
        return;
    }
    // Built anew for each search, so conditions of earlier searches do not pile up.
    m_statement.build(QStringLiteral("SELECT T.*  FROM ("), m_sql, QStringLiteral(") T "));
    applySearchCondition();
    // Must follow applySearchCondition, because the joining word depends on whether a search
    // condition is present.
    const QString filter = activeFilterLine();
    if (!filter.isEmpty())
        m_statement.appendLine(filter);
    {
        // The statement runs before the model is touched, so a failing one leaves the former rows
        // in the grid. The block ends the wait cursor before a single row may close the dialog.
        WaitCursor wait;
        cdsMain->setRows(openStatement());
    }
    fitColumns();
    goToFirstRow();
    if (!vAtualizandoCheck && cdsMain->rowCount() == 1)
        chooseSingleRow();
}

void TF_PesquisaGlobal7Report::chooseSingleRow()
{
    if (m_inShow)
        QMetaObject::invokeMethod(B_OK, &QPushButton::click, Qt::QueuedConnection);
    else
        B_OK->click();
}

void TF_PesquisaGlobal7Report::filterChanged()
{
    // Set around the whole search, so that a filter click that leaves one row does not choose it
    // and close the dialog under the operator.
    vAtualizandoCheck = true;
    guarded([this] { B_LocalizaClick(); });
    vAtualizandoCheck = false;
}

void TF_PesquisaGlobal7Report::chkAtivosClick()
{
    filterChanged();
}

void TF_PesquisaGlobal7Report::chkInativosClick()
{
    filterChanged();
}

// Works on the rows now in the grid, that is, on the result of the last search. The current cell
// is remembered and set again at the end.
void TF_PesquisaGlobal7Report::markRows(Mark mark)
{
    if (!cdsMain->hasCheckColumn() || cdsMain->rowCount() == 0)
        return;
    const QModelIndex current = cxGrid1->currentIndex();
    for (int r = 0; r < cdsMain->rowCount(); ++r) {
        switch (mark) {
        case Mark::All:
            cdsMain->setChecked(r, true);
            break;
        case Mark::None:
            cdsMain->setChecked(r, false);
            break;
        case Mark::Invert:
            cdsMain->setChecked(r, !cdsMain->isChecked(r));
            break;
        }
    }
    if (current.isValid())
        cxGrid1->setCurrentIndex(current);
}

void TF_PesquisaGlobal7Report::b_SelecionarTodosClick()
{
    markRows(Mark::All);
}

void TF_PesquisaGlobal7Report::b_DesmarcarTodosClick()
{
    markRows(Mark::None);
}

void TF_PesquisaGlobal7Report::b_InverterSelecaoClick()
{
    markRows(Mark::Invert);
}

void TF_PesquisaGlobal7Report::gridDoubleClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The double-clicked row joins the rows already checked, so OK returns all of them and not
    // just this one.
    if (m_multiple)
        cdsMain->setChecked(index.row(), true);
    B_OK->click();
}

// QDialog sends accept and reject through here, so each way of closing is covered. After OK the
// parameters stay until Open resets them.
void TF_PesquisaGlobal7Report::done(int result)
{
    if (result != QDialog::Accepted)
        FormCloseQuery();
    SearchForm::done(result);
}

void TF_PesquisaGlobal7Report::FormCloseQuery()
{
    resetParameters();
}

} // namespace dialogs
