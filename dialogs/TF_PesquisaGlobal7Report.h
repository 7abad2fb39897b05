#pragma once
// TF_PesquisaGlobal7Report: the multi-select search dialog for report filters: configured by a
// parameter record, may offer a check-box column, returns a list of texts.
// One instance is created when the library loads and released when it unloads.
// For now an empty window; its grid and search bar come with its own work.
// User-interface thread only.

#include <QDialog>

namespace dialogs {

class TF_PesquisaGlobal7Report : public QDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal7Report(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal7Report() override;
};

} // namespace dialogs
