#pragma once
// The identification label of one registration drawn instead of printed: the
// registration picked as the label issue picks it (by its slaughter sequence, or
// the day's last), the layout's SQL bound by the same parameters, and the label
// drawn at the workstation printer's resolution: template layouts through the
// ZPL renderer, older layouts as the fixed-width lines a text printer prints.
// Nothing is printed, written or stamped. Used by the screen's "Visualizar" and
// by zampo-host --label-preview. User-interface thread only.

#include "db/Connection.h"
#include "labels/Labels.h"
#include "labels/PreviaEtiqueta.h"

#include <QDate>
#include <QString>

namespace controlpoint {

struct PedidoPrevia
{
    QDate dataAbate;
    double empresa = 0;
    double sequencia = 0; // 0: the day's last registration of the company
    double idLayout = 0;  // the layout to draw (the control point's parameter, or another)
    QString estacao;      // the workstation whose printer resolution is used
};

// The parameters the label issue binds to a layout's SQL, for the printed label
// and its preview alike.
labels::TParametrosEtiquetaList parametrosEtiqueta(const db::Value &idRegistro, const db::Value &cracha,
                                                   const QDate &dataAbate, const db::Value &empresa);

// Never throws for a database or layout refusal: it comes back in `erro`
// ("Etiqueta não encontrada" when the day has no such registration).
labels::PreviaEtiqueta previaEtiquetaRegistro(db::Connection &c, const PedidoPrevia &pedido);

} // namespace controlpoint
