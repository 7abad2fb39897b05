// The label commands of the toolbar and of a confirmed registration: the second
// copy by its slaughter sequence, the day's last label, its preview, the printer
// port and the graphic packages (ComandosEtiqueta does the work).

#include "ComandosEtiqueta.h"
#include "TF_PontoControleRastreabilidade1.h"

#include "dialogs/TNumEdit.h"

#include <QFrame>
#include <QScopeGuard>

namespace controlpoint {

void TF_PontoControleRastreabilidade1::B_SegundaViaClick()
{
    if (!Parametros.porEtiqueta())
        return;
    segundaVia = true;
    PanelSequenciaAbate->show();
    edtSequenciaAbate->setStyleSheet(QStringLiteral("color: blue;"));
    edtSequenciaAbate->setFocus();
}

void TF_PontoControleRastreabilidade1::B_UltimaEtiquetaClick()
{
    if (!Parametros.porEtiqueta())
        return;
    ultimaEtiqueta = true;
    ImprimeEtiqueta();
}

void TF_PontoControleRastreabilidade1::imprimeSegundaVia(double)
{
    segundaVia = true;
    ImprimeEtiqueta();
}

void TF_PontoControleRastreabilidade1::ImprimeEtiqueta()
{
    // However the request ends, the reprint modes are spent.
    const auto fim = qScopeGuard([this] {
        if (segundaVia) {
            edtSequenciaAbate->clear();
            PanelSequenciaAbate->hide();
        }
        segundaVia = false;
        ultimaEtiqueta = false;
    });
    const QualEtiqueta qual = ultimaEtiqueta ? QualEtiqueta::Ultima
                              : segundaVia   ? QualEtiqueta::SegundaVia
                                             : QualEtiqueta::Confirmada;
    ComandosEtiqueta(this).imprime(contexto(), qual, edtSequenciaAbate->value());
}

void TF_PontoControleRastreabilidade1::B_VisualizarClick()
{
    // Like the other label commands: only when animals are identified by label.
    // A second copy being asked for shows that sequence; otherwise the day's last label.
    if (Parametros.porEtiqueta())
        ComandosEtiqueta(this).visualiza(
            conexao(), Parametros, dataAbate(),
            segundaVia && edtSequenciaAbate->value() > 0 ? edtSequenciaAbate->value() : 0);
}

void TF_PontoControleRastreabilidade1::B_ImpressoraClick()
{
    ComandosEtiqueta(this).escolhePorta(Parametros);
}

void TF_PontoControleRastreabilidade1::B_CarregarGRFClick()
{
    if (const std::optional<QString> recusa = ComandosEtiqueta(this).carregaGrf(conexao(), FLayout_EXP_GRF))
        mensagem(*recusa, true);
}

bool TF_PontoControleRastreabilidade1::AbreQ_Grf()
{
    return ComandosEtiqueta::grfDisponivel(conexao(), FLayout_EXP_GRF);
}

} // namespace controlpoint
