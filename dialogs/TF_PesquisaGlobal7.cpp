#include "TF_PesquisaGlobal7.h"

namespace dialogs {

TF_PesquisaGlobal7::TF_PesquisaGlobal7(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal7"));
    setWindowTitle(QStringLiteral("Pesquisa "));
}

TF_PesquisaGlobal7::~TF_PesquisaGlobal7() = default;

} // namespace dialogs
