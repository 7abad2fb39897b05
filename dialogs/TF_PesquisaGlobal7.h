#pragma once
// TF_PesquisaGlobal7: the generic search dialog ("Pesquisa "). Shows the rows of
// a query from the calling code in a read-only grid, lets the operator narrow
// them with one condition (the search bar of SearchForm) and re-sort them by
// clicking a column title, and returns one column of the row the operator
// picks. A search that finds exactly one row chooses it at once. Columns named
// ROWID are never shown nor offered for searching; they may still be returned.
//
// One instance is created when the library loads and released when it unloads;
// callers hand it the SQL text through Open and read the answer.
// User-interface thread only.

#include "ResultSetModel.h"
#include "SearchForm.h"

#include "db/Value.h"

class QTableView;

namespace dialogs {

class TF_PesquisaGlobal7 : public SearchForm
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal7(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal7() override;

    QTableView *DBGrid1 = nullptr; // read-only, clickable titles
    ResultSetModel *cdsMain = nullptr;

    // Kept for callers; the dialog's own logic does not read them.
    int ResultField = 0;
    bool WordSearch = false;
    QString TableForm;

    // Shows the rows of `sql` modally and returns column `resultField` (counted
    // from 1) of the chosen row, or null when the dialog is cancelled (or closed
    // with OK on an empty grid). `defaultField` and `defaultOperator` (counted
    // from 1) preselect the search column and operator; a non-empty `orderField`
    // sorts by that column. A statement that fails raises its database error; a
    // `resultField` that the query does not have raises db::Error.
    db::Value Open(const QString &sql, int resultField, int defaultField, int defaultOperator, pgStyle style,
                   const QString &orderField = {});

public Q_SLOTS:
    void B_LocalizaClick() override;
    // Sorts by the clicked column, keeping the search condition.
    void DBGrid1TitleClick(int column);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Runs the statement into cdsMain, hides ROWID columns, first row current.
    void openDataset();
};

} // namespace dialogs
