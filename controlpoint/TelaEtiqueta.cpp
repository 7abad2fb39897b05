// The identification label: the one just confirmed, the day's last, or a second
// copy by its slaughter sequence; through the layout engine for new layouts, or
// as fixed-width lines built from an older layout's field list.

#include "PreviaRegistro.h"
#include "TF_PontoControleRastreabilidade1.h"
#include "core/Etiqueta.h"

#include "base/Error.h"
#include "dialogs/TF_Aviso.h"
#include "dialogs/TNumEdit.h"
#include "labels/Labels.h"
#include "labels/LayoutAntigo.h"

#include <QDateTimeEdit>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QScopeGuard>
#include <QToolButton>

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
    const PedidoEtiqueta pedido = preparaEtiqueta(contexto(), qual, edtSequenciaAbate->value());
    if (pedido.naoEncontrada) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("Etiqueta não encontrada"));
        return;
    }
    if (!pedido.etiqueta) {
        dialogs::ExibeAviso(pedido.aviso, 15, false);
        throw db::Abort();
    }
    const EtiquetaRegistro &e = *pedido.etiqueta;
    const labels::TParametrosEtiquetaList parametros =
        parametrosEtiqueta(e.idRegistro, e.cracha, e.dataAbate, e.empresa);
    if (e.novoLayout)
        labels::ImprimeEtiquetaLayout(conexao(), e.sqlLayout, parametros, e.porta, e.idLayout);
    else
        labels::ImprimeEtiquetaLayoutAntigo(conexao(), e.sqlLayout, parametros, e.porta, windowTitle(), e.idLayout);
}

} // namespace controlpoint
