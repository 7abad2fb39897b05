// "Visualizar": the identification label drawn in a dialog, without printing.

#include "PreviaRegistro.h"
#include "TF_PontoControleRastreabilidade1.h"

#include "dialogs/TNumEdit.h"
#include "labels/widgets/TF_VisualizaEtiqueta.h"

namespace controlpoint {

void TF_PontoControleRastreabilidade1::B_VisualizarClick()
{
    // Like the other label commands: only when animals are identified by label.
    if (!Parametros.porEtiqueta())
        return;
    PedidoPrevia pedido;
    pedido.dataAbate = dataAbate();
    pedido.empresa = Parametros.defaultCompany.toDouble();
    // A second copy being asked for shows that sequence; otherwise the day's last label.
    if (segundaVia && edtSequenciaAbate->value() > 0)
        pedido.sequencia = edtSequenciaAbate->value();
    pedido.idLayout = Parametros.idLayoutEtqIdentificaAbate.toDouble();
    pedido.estacao = Parametros.estacao.toText();
    labels::TF_VisualizaEtiqueta dialogo(previaEtiquetaRegistro(conexao(), pedido), this);
    dialogo.exec();
}

} // namespace controlpoint
