#include "TF_PesquisaGlobal7Report.h"

namespace dialogs {

TF_PesquisaGlobal7Report::TF_PesquisaGlobal7Report(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal7Report"));
    setWindowTitle(QStringLiteral("Pesquisa "));
}

TF_PesquisaGlobal7Report::~TF_PesquisaGlobal7Report() = default;

} // namespace dialogs
