#pragma once
// TF_PesquisaGlobal7: the generic search dialog: any query's rows in a grid, one-condition search,
// returns one column of the row the operator picks.
// One instance is created when the library loads and released when it unloads.
// For now an empty window; its grid and search bar come with its own work.
// User-interface thread only.

#include <QDialog>

namespace dialogs {

class TF_PesquisaGlobal7 : public QDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal7(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal7() override;
};

} // namespace dialogs
