#pragma once
// TF_PesquisaGlobal7Report: the multi-select search dialog ("Pesquisa ") for
// choosing report filters. Configured through parametrosPesquisa (and
// ResultField) instead of arguments; it always offers the search bar, may offer
// a check-box column for choosing several rows (the query's first column SEL),
// may filter by an active/inactive column ("Ativos" / "Inativos", turned on by
// the word ATIVO anywhere in the SQL), and returns the chosen rows' result
// column as texts.
//
// parametrosPesquisa goes back to its defaults when the dialog is created, after
// every Open and whenever it closes without OK, so each call starts from the
// defaults plus what the caller set just before. ResultField is kept.
//
// One instance is created when the library loads and released when it unloads.
// User-interface thread only.

#include "SearchForm.h"
#include "SelectionRowsModel.h"

#include "db/Value.h"

#include <optional>

class QCheckBox;
class QTableView;
class QToolButton;

namespace dialogs {

struct TParametrosPesquisa
{
    QString Sql;                           // the caller's query
    db::Value ResultField = 1;             // kept for callers; the dialog reads its own ResultField
    db::Value DefaultField = 2;            // search column preselected, counted from 1
    db::Value DefaultOperator = 3;         // operator preselected, counted from 1 (3 = "Contendo")
    QString nomeCampoAtivo;                // column with 1 for active, 0 for inactive; empty = no filter
    pgStyle Style = pgStyle::pgWordSearch; // not read: this dialog always offers the search bar
    bool utilizaMultiplasSelecao = false;  // several rows chosen through the SEL column
};

class TF_PesquisaGlobal7Report : public SearchForm
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal7Report(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal7Report() override;

    TParametrosPesquisa parametrosPesquisa;
    // The returned column, counted from 0 among the query's own columns (SEL not counted).
    int ResultField = 0;

    QFrame *pnlAtivo = nullptr;            // shown only with an active filter
    QCheckBox *chkAtivos = nullptr;        // "Ativos"
    QCheckBox *chkInativos = nullptr;      // "Inativos"
    QFrame *pnlMultiplasSelecao = nullptr; // shown only with multiple selection
    QToolButton *b_SelecionarTodos = nullptr;
    QToolButton *b_DesmarcarTodos = nullptr;
    QToolButton *b_InverterSelecao = nullptr;
    QTableView *cxGrid1 = nullptr;
    SelectionRowsModel *cdsMain = nullptr;

    // Shows the rows of parametrosPesquisa.Sql modally. On OK: the texts of the
    // chosen rows' result column in row order (with multiple selection the one row
    // of a one-row result, else the checked rows, possibly none). Nothing when
    // cancelled or when anything fails.
    std::optional<QStringList> Open();

    // parametrosPesquisa back to its defaults.
    void resetParameters();

public Q_SLOTS:
    // Runs the search; a failing statement raises its database error.
    void B_LocalizaClick() override;
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void chkAtivosClick();
    void chkInativosClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void gridDoubleClicked(const QModelIndex &index) override;

private:
    enum class Mark
    {
        All,
        None,
        Invert
    };
    std::optional<QStringList> openAndChoose();
    void markRows(Mark mark);
    void filterChanged();
    void fitColumns();
    // Exactly one row found: OK (after the showing is over when it comes from there).
    void chooseSingleRow();
    QString activeFilterLine() const;
    QStringList chosenTexts() const;
    void FormCloseQuery();

    bool vAtualizandoCheck = false;
    // Fixed by Open for the life of one call.
    QString m_sql;
    QString m_activeField; // the result's name of the active column; empty without the filter
    bool m_multiple = false;
    bool m_showFailed = false;
    bool m_inShow = false;
};

} // namespace dialogs
