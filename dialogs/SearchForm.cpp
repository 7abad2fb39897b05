/*
 * Supplies the common frame of a search dialog: a bar with column, operator, word and letter case,
 * a grid handed in through setGrid, and the buttons and menus around them. applySearchCondition
 * turns the bar into a condition in m_statement and a value in m_parametro, and openStatement runs
 * the two together, so they must change together. Buttons, menu entries, keys and double clicks
 * lead to the same few handlers. Searches and double clicks run through guarded, which shows their
 * errors in a message box.
 */
#include "SearchForm.h"

#include "base/Error.h"
#include "db/Dialect.h"
#include "db/GlobalLibrary.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace dialogs {

// Holds the wait cursor for as long as the object lives. Qt stacks override cursors, so these
// objects may nest, and a local one gives the cursor back even when an exception leaves its block.
WaitCursor::WaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}

SearchForm::SearchForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(640, 420);
    m_layout = new QVBoxLayout(this);
    // The order matters: buildButtons connects to Word_Search, and buildMenus connects to both the
    // buttons and Word_Search, so each needs the widgets made before it.
    buildSearchBar();
    buildButtons();
    buildMenus();
}

SearchForm::~SearchForm() = default;

void SearchForm::buildSearchBar()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(0, 0, 0, 0);

    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(searchOperators());
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->installEventFilter(this);

    // The three radio buttons exclude one another because they share Panel1 as parent.
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));

    bar->addWidget(ComboBox1);
    bar->addWidget(ComboBox2);
    bar->addWidget(Word_Search, 1);
    bar->addWidget(RadioMaiuscula);
    bar->addWidget(RadioMinuscula);
    bar->addWidget(RadioIdentico);
    m_layout->addWidget(Panel1);
}

void SearchForm::buildButtons()
{
    m_bottomRow = new QHBoxLayout;
    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    B_Localiza = button("B_Localiza", QStringLiteral("&Localizar"));
    B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    // The search word starts empty; the textChanged connection below enables the button once
    // something is typed.
    B_Localiza->setEnabled(false);
    B_Tabela = button("B_Tabela", QStringLiteral("&Tabela"));
    B_Tabela->hide();
    B_OK = button("B_OK", QStringLiteral("&OK"));
    B_Cancela = button("B_Cancela", QStringLiteral("&Cancela"));

    m_bottomRow->addWidget(B_Localiza);
    m_bottomRow->addWidget(B_Tabela);
    m_bottomRow->addStretch(1);
    m_bottomRow->addWidget(B_OK);
    m_bottomRow->addWidget(B_Cancela);
    m_layout->addLayout(m_bottomRow);

    // Wrapped because an exception must not escape from a slot into Qt's event loop.
    connect(B_Localiza, &QPushButton::clicked, this, [this] { guarded([this] { B_LocalizaClick(); }); });
    connect(B_OK, &QPushButton::clicked, this, &SearchForm::B_OKClick);
    connect(B_Cancela, &QPushButton::clicked, this, &SearchForm::B_CancelaClick);
    connect(Word_Search, &QLineEdit::textChanged, this,
            [this](const QString &text) { B_Localiza->setEnabled(!text.isEmpty()); });
}

void SearchForm::buildMenus()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Localizar1 = PopupMenu1->addAction(QStringLiteral("&Localizar"));
    Localizar1->setObjectName(QStringLiteral("Localizar1"));
    Localizar1->setShortcut(QKeySequence(Qt::Key_F3));
    addAction(Localizar1); // F3 anywhere in the dialog
    N1 = PopupMenu1->addSeparator();
    // Enter and Esc are shown in the menu and handled by keyPressEvent, so that
    // Enter in the search field keeps its own meaning.
    OK1 = PopupMenu1->addAction(QStringLiteral("OK"));
    OK1->setObjectName(QStringLiteral("OK1"));
    OK1->setShortcut(QKeySequence(Qt::Key_Return));
    Cancela1 = PopupMenu1->addAction(QStringLiteral("Cancela"));
    Cancela1->setObjectName(QStringLiteral("Cancela1"));
    Cancela1->setShortcut(QKeySequence(Qt::Key_Escape));

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar2 = PopupMenu2->addAction(QStringLiteral("Localizar"));
    Localizar2->setObjectName(QStringLiteral("Localizar2"));
    Localizar2->setShortcut(QKeySequence(Qt::Key_Return));

    connect(Localizar1, &QAction::triggered, this, &SearchForm::Localizar1Click);
    connect(Localizar2, &QAction::triggered, this, &SearchForm::Localizar1Click);
    // The menu entries press the buttons instead of closing the dialog themselves, so a disabled
    // button blocks its menu entry too.
    connect(OK1, &QAction::triggered, B_OK, &QPushButton::click);
    connect(Cancela1, &QAction::triggered, B_Cancela, &QPushButton::click);

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(mapToGlobal(at)); });
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu2->popup(Word_Search->mapToGlobal(at)); });
}

void SearchForm::setGrid(QTableView *grid)
{
    m_grid = grid;
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    // Index 1 lies between Panel1 and the button row, which the constructor has already added. The
    // stretch gives the grid the spare height.
    m_layout->insertWidget(1, grid, 1);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position relative to its viewport, so mapping from the grid
    // itself would shift the menu by the header's height.
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint &at) { PopupMenu1->popup(grid->viewport()->mapToGlobal(at)); });
    connect(grid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { guarded([this, index] { gridDoubleClicked(index); }); });
}

db::Connection &SearchForm::connection() const
{
    // A connection set on the form takes precedence over the global one. With neither, the error
    // thrown below is shown by guarded when the call came through it.
    if (m_connection)
        return *m_connection;
    db::TGlobal_Library *global = db::TGlobal_Library::instance();
    if (!global)
        throw db::Error(QStringLiteral("Conexão com o banco de dados não está aberta."));
    return global->DBXConnection;
}

SearchCase SearchForm::searchCase() const
{
    if (RadioMinuscula->isChecked())
        return SearchCase::Lower;
    if (RadioIdentico->isChecked())
        return SearchCase::Identical;
    return SearchCase::Upper;
}

QString SearchForm::Predicado(const QString &operador, const QString &valor) const
{
    // The namespace is needed: the bare name would find this method again and recurse without end.
    return dialogs::Predicado(operador, valor);
}

void SearchForm::setWordSearch(bool on)
{
    Panel1->setVisible(on);
    B_Localiza->setVisible(on);
    Localizar1->setEnabled(on);
    // Disabling Localizar2 also changes Enter in the search field: eventFilter then lets the key
    // through and it acts as OK.
    Localizar2->setEnabled(on);
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
    // Tag remembers the mode for focusSearchOrGrid.
    Tag = on ? 1 : 0;
}

void SearchForm::fillOperators(int defaultOperator)
{
    ComboBox2->clear();
    ComboBox2->addItems(searchOperators());
    // defaultOperator counts from 1, so 1 selects index 0. With 0 or a number past the end nothing
    // is selected, and applySearchCondition then drops the condition.
    ComboBox2->setCurrentIndex(
        defaultOperator >= 1 && defaultOperator <= ComboBox2->count() ? defaultOperator - 1 : -1);
}

void SearchForm::applySearchCondition()
{
    const QString column = ComboBox1->currentIndex() >= 0 ? ComboBox1->currentText() : QString();
    const QString operador = ComboBox2->currentIndex() >= 0 ? ComboBox2->currentText() : QString();
    // Condition and value are cleared together; a value left behind would be bound to a statement
    // that has no parameter for it.
    if (column.isEmpty() || operador.isEmpty()) {
        m_statement.setCondition({});
        m_parametro.reset();
        return;
    }
    const SearchCase choice = searchCase();
    const QString value = searchCaseValue(Word_Search->text(), choice);
    QString comparison = Predicado(operador, value);
    m_parametro = ValorPredicado(operador, value);
    // "Idêntico" matches the letters' case exactly, also where the database's
    // LIKE ignores it.
    if (choice == SearchCase::Identical && isLikeOperator(operador)) {
        const db::Dialect &dialect = connection().dialect();
        // Swaps the operator in front of the first space and keeps the rest: in "LIKE :x" the
        // space is at 4, so mid(4) returns " :x". The comparison must therefore begin with its
        // operator, followed by a space.
        comparison = dialect.exactLikeOperator() + comparison.mid(comparison.indexOf(QLatin1Char(' ')));
        // The pattern has to change along with the operator. The dereference relies on
        // ValorPredicado having given a value for a LIKE operator.
        m_parametro = dialect.exactLikePattern(*m_parametro);
    }
    // Column and value receive the same case choice, so both sides of the comparison follow one
    // rule.
    m_statement.setCondition(QStringLiteral("WHERE ") + searchColumnExpression(column, choice) +
                             QLatin1Char(' ') + comparison);
}

db::ResultSet SearchForm::openStatement() const
{
    db::Query q(connection(), m_statement.text());
    // Without a condition there is no value, and nothing is bound.
    if (m_parametro)
        q.bind(searchParameterName(), db::Value(*m_parametro));
    return q.open();
}

void SearchForm::goToFirstRow()
{
    if (!m_grid || !m_grid->model() || m_grid->model()->rowCount() == 0)
        return;
    int column = 0;
    // Skips hidden columns so that the current cell is one the operator can see: with 0 and 1
    // hidden out of four, it is 2. Stopping at the last column keeps the index valid even if all
    // are hidden.
    while (column < m_grid->model()->columnCount() - 1 && m_grid->isColumnHidden(column))
        ++column;
    m_grid->setCurrentIndex(m_grid->model()->index(0, column));
}

void SearchForm::focusSearchOrGrid()
{
    if (Tag == 1) {
        Word_Search->setFocus();
        // Selecting the old word lets the next typing replace it.
        Word_Search->selectAll();
    } else if (m_grid) {
        m_grid->setFocus();
    }
}

void SearchForm::B_OKClick()
{
    accept();
}

void SearchForm::B_CancelaClick()
{
    reject();
}

void SearchForm::Localizar1Click()
{
    guarded([this] { B_LocalizaClick(); });
    // Focus moves to the grid so that the next Enter confirms a row instead of searching again.
    // This happens after a failed search too, since guarded has already dealt with the exception.
    if (isVisible() && m_grid)
        m_grid->setFocus();
}

void SearchForm::gridDoubleClicked(const QModelIndex &)
{
    // Goes through the button, so a double click does nothing while OK is disabled.
    B_OK->click();
}

void SearchForm::guarded(const std::function<void()> &handler)
{
    // Abort ends the handler silently, while the other two types are shown to the operator. An
    // exception outside these three types still passes through.
    try {
        handler();
    } catch (const db::Abort &) {
    } catch (const db::Error &e) {
        QMessageBox::critical(this, QStringLiteral("Erro"), e.message());
    } catch (const std::exception &e) {
        QMessageBox::critical(this, QStringLiteral("Erro"), QString::fromUtf8(e.what()));
    }
}

void SearchForm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on the numeric keypad carries KeypadModifier and counts as plain Enter;
        // combinations such as Ctrl+Enter go on to QDialog.
        if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier)
            break;
        if (B_OK->isEnabled())
            B_OK->click();
        // The key is consumed even when OK is disabled, otherwise QDialog could press another
        // default button.
        return;
    case Qt::Key_Escape:
        // Pressing the button runs its click handler, which QDialog's own handling of Esc would
        // bypass.
        B_Cancela->click();
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

bool SearchForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Word_Search && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter in the search field searches, even with an empty word, because Localizar2 does not
        // follow the button's enabled state.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && Localizar2->isEnabled()) {
            Localizar2->trigger();
            // Returning true stops the key here; passed on, it would reach keyPressEvent and close
            // the dialog through OK.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace dialogs
