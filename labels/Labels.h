#pragma once
// Label printing (namespace labels): the layout engine that expands the
// template-kind label layouts stored in ZAMPO_VEN.LAYOUT_EXP into printer code
// (EtiquetaZPL.h, with its parameter list TParametrosEtiqueta.h), and the printer
// port output every label leaves through, with the printer port file PORT.INI
// (PortaImpressora.h; the default printer as a raw CUPS job, ImpressoraPadrao.h).
//
// Who owns what: nothing is kept between calls. Each call creates and releases
// its own statements on the connection it is given, and opens, writes and closes
// its own output.
//
// Threads: the user-interface thread, like every database routine of the library.

#include "EtiquetaZPL.h"
#include "ImpressoraPadrao.h"
#include "PortaImpressora.h"
#include "TParametrosEtiqueta.h"
