#pragma once
// SearchForm: what the two search dialogs share. The search bar (Panel1 with the
// column list ComboBox1, the operator list ComboBox2, the value Word_Search and
// the three case choices), the buttons B_Localiza, B_Tabela (hidden), B_OK and
// B_Cancela, the context menus, the keys (F3 searches, Enter chooses, Esc
// cancels, Enter in Word_Search searches) and the statement the grid shows,
// with the operator's condition written after its WHERE marker and its value
// bound as the text parameter :param.
//
// Each dialog puts its own grid in with setGrid and decides what a search does
// (B_LocalizaClick). Handlers started by the operator show a failure in an error
// box and leave the dialog open. User-interface thread only.

#include "SearchStatement.h"

#include "db/Connection.h"
#include "db/Query.h"

#include <QDialog>
#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QModelIndex;
class QPushButton;
class QRadioButton;
class QTableView;
class QVBoxLayout;

namespace dialogs {

// The wait cursor while it lives (also when a statement fails).
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

class SearchForm : public QDialog
{
    Q_OBJECT
public:
    explicit SearchForm(QWidget *parent = nullptr);
    ~SearchForm() override;

    QPushButton *B_OK = nullptr;       // "&OK"
    QPushButton *B_Cancela = nullptr;  // "&Cancela"
    QPushButton *B_Localiza = nullptr; // "&Localizar"; enabled only while Word_Search holds text
    QPushButton *B_Tabela = nullptr;   // "&Tabela"; hidden, no action

    QFrame *Panel1 = nullptr;       // the search bar
    QComboBox *ComboBox1 = nullptr; // column (the result's field names)
    QComboBox *ComboBox2 = nullptr; // operator (searchOperators())
    QLineEdit *Word_Search = nullptr;
    QRadioButton *RadioMaiuscula = nullptr; // "&Maiúsculas", checked at start
    QRadioButton *RadioMinuscula = nullptr; // "Mi&núsculas"
    QRadioButton *RadioIdentico = nullptr;  // "&Idêntico"

    QMenu *PopupMenu1 = nullptr;   // form and grid
    QAction *Localizar1 = nullptr; // "&Localizar", F3
    QAction *N1 = nullptr;         // separator
    QAction *OK1 = nullptr;        // "OK", Enter
    QAction *Cancela1 = nullptr;   // "Cancela", Esc
    QMenu *PopupMenu2 = nullptr;   // search field
    QAction *Localizar2 = nullptr; // "Localizar", Enter

    // 1 while the search bar is offered, 0 with the grid alone.
    int Tag = 0;

    // The connection the statement runs on; without one (the default) the main
    // connection of the session module.
    void setConnection(db::Connection *connection) { m_connection = connection; }

    // The comparison of the search condition ("LIKE :param", "= :param", ...).
    QString Predicado(const QString &operador, const QString &valor) const;

    // The statement as it stands, and the text bound to :param (none while there
    // is no search condition).
    const QStringList &linhasSql() const { return m_statement.lines(); }
    const std::optional<QString> &valorParametro() const { return m_parametro; }

public Q_SLOTS:
    // Runs the search; a failing statement raises its database error.
    virtual void B_LocalizaClick() = 0;
    void B_OKClick();
    void B_CancelaClick();
    // The menus' search: runs it, then puts the focus on the grid.
    void Localizar1Click();

protected:
    // Places the dialog's grid between the search bar and the buttons.
    void setGrid(QTableView *grid);
    QTableView *grid() const { return m_grid; }
    // The row of extra panels left of the buttons.
    QHBoxLayout *bottomRow() const { return m_bottomRow; }

    db::Connection &connection() const;
    SearchCase searchCase() const;

    // Offers the search bar (word search) or the grid alone.
    void setWordSearch(bool on);
    // Fills the operator list and selects `defaultOperator` (counted from 1).
    void fillOperators(int defaultOperator);
    // Writes the search bar's condition after the WHERE marker and keeps its value
    // for :param. Without a chosen column or operator there is no condition.
    void applySearchCondition();
    // Runs the statement, binding :param when there is a condition.
    db::ResultSet openStatement() const;
    // The grid's current row goes to its first row (or nowhere when it is empty).
    void goToFirstRow();
    // Word_Search focused with its text selected in word search, else the grid.
    void focusSearchOrGrid();

    // Runs an operator's handler: a failure is shown in an error box.
    void guarded(const std::function<void()> &handler);

    virtual void gridDoubleClicked(const QModelIndex &index);

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    SearchStatement m_statement;
    std::optional<QString> m_parametro;

private:
    void buildSearchBar();
    void buildButtons();
    void buildMenus();

    db::Connection *m_connection = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QHBoxLayout *m_bottomRow = nullptr;
    QTableView *m_grid = nullptr;
};

} // namespace dialogs
