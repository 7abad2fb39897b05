#pragma once
// Labels drawn instead of printed: a template layout expanded exactly as for
// printing (EtiquetaZPL.h), but its labels captured instead of sent and the
// layout not stamped as used, then drawn by the ZPL renderer at the resolution
// of the workstation's label printer, with the graphics of the layout's
// packages in the printer's memory. Also the picture of a graphic package.
//
// Every statement runs on the connection given, created and released per call;
// nothing is written. User-interface thread only (the renderer's fonts need the
// application).

#include "TParametrosEtiqueta.h"

#include "db/Connection.h"
#include "labels/zpl/Zpl.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace labels {

struct PreviaEtiqueta
{
    double idLayout = 0;
    QString layout;   // "12 - ETIQUETA IDENTIFICAÇÃO CARCAÇA - ZEBRA"
    QString registro; // which registration the values come from
    int dpi = 203;
    bool layoutTexto = false; // an older layout: fixed-width lines, drawn as a text printer prints them
    zpl::RenderResult desenho;
    QStringList avisos; // about the layout (inactive, an unknown resolution)
    QString erro;       // why nothing could be drawn (before the renderer)

    // The refusal or the renderer's error; empty when everything was drawn.
    QString mensagemErro() const { return erro.isEmpty() ? desenho.error : erro; }
    // The renderer's warnings after the layout's own.
    QStringList todosAvisos() const { return avisos + desenho.warnings; }
};

// 203, 300 or 600 for the resolution codes "1", "2" and "3"; 0 for any other.
int dpiDaResolucao(const QString &codigo);

// The graphics the packages of a layout (ZAMPO_VEN.LAYOUT_EXP_GRF) hold, as the
// printer holds them once "Carregar GRF" has sent them. A file that cannot be
// read is reported in `erros` and left out.
zpl::GraphicStore graficosDoLayout(db::Connection &c, double idLayout, QStringList *erros = nullptr);

// Expands template layout `idLayout` for the parameters assigned to its SQL
// `sqlComando` and draws its labels into `previa` (dpi, desenho, avisos). The
// layout engine's refusals are raised as db::Error, as for printing.
void desenhaEtiquetaLayout(db::Connection &c, const QString &sqlComando,
                           const TParametrosEtiquetaList &atribuidos, double idLayout, const QString &estacao,
                           PreviaEtiqueta &previa);

// The picture of one graphic package: each of its files drawn at its size, one
// under the other with its name; files that cannot be read are listed in `erros`.
QImage figuraPacoteGrf(db::Connection &c, double idPacote, QStringList *erros = nullptr);

} // namespace labels
