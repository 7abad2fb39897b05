#pragma once
// Label printing (namespace labels): the layout engine that expands the
// template-kind label layouts stored in ZAMPO_VEN.LAYOUT_EXP into printer code
// (EtiquetaZPL.h, with its parameter list TParametrosEtiqueta.h), the older
// layouts printed as fixed-width lines from their field list (LayoutAntigo.h),
// and the printer port output every label leaves through, with the printer port
// file PORT.INI (PortaImpressora.h; the default printer as a raw CUPS job,
// ImpressoraPadrao.h); the graphic packages loaded into the printer
// (PacotesGrf.h). Labels drawn instead of printed: the expansion captured and
// drawn by the ZPL renderer, a library of its own (PreviaEtiqueta.h, zpl/Zpl.h),
// and the picture of a graphic package.
// No widgets here: the dialogs live in labels/widgets (zampo_labels_widgets):
// the graphic-package dialog (TF_ImpressaoGRF7.h), the control point's label
// port (TF_Impressora.h), the graphic packages' port in PORT.INI
// (TF_PortaImpressao7.h) and the label preview (TF_VisualizaEtiqueta.h); each is
// created per use by the code that opens it and works on the connection it is
// given, which it does not own.
//
// Who owns what: nothing is kept between calls. Each call creates and releases
// its own statements on the connection it is given, and opens, writes and closes
// its own output.
//
// Threads: the user-interface thread, like every database routine of the library.

#include "EtiquetaZPL.h"
#include "ImpressoraPadrao.h"
#include "LayoutAntigo.h"
#include "PacotesGrf.h"
#include "PortaImpressora.h"
#include "PreviaEtiqueta.h"
#include "TParametrosEtiqueta.h"
