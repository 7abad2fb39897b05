#include "TF_PontoControleRastreabilidade1.h"

#include "db/GlobalLibrary.h"

namespace controlpoint {

TF_PontoControleRastreabilidade1::TF_PontoControleRastreabilidade1(db::TGlobal_Library &global,
                                                                   QWidget *owner)
    : ui::TCF_Single_Form7(owner), m_global(global)
{
    setObjectName(QStringLiteral("F_PontoControleRastreabilidade1"));
    setWindowTitle(QStringLiteral("Ponto de Controle da Rastreabilidade #1"));
    // Minimise and maximise, but no close box: the screen closes through "Sair" or Ctrl+F4.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    resize(1012, alturaSemClassificacao);
}

TF_PontoControleRastreabilidade1::~TF_PontoControleRastreabilidade1() = default;

db::Connection &TF_PontoControleRastreabilidade1::conexao() const
{
    return m_global.DBXConnection;
}

} // namespace controlpoint
