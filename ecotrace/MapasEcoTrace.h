#pragma once
// The eight fixed mapping lists of the EcoTrace client: the service's member
// names and value types for each kind of request. Each list is built once, on
// first use, and never changes afterwards; any thread may read them.

#include "TDeDadosParaJSON.h"

namespace ecotrace {

// The correlation of one registration (the control point's correlation query).
const TListaDeDadosParaJSON &MapaCorrelacionamento();
// The classification of a carcass, one object per row.
const TListaDeDadosParaJSON &MapaClassificacaoAbate();
// A carcass barcode request; its members become the query text.
const TListaDeDadosParaJSON &MapaCodigoBarras();
// A rescue weight.
const TListaDeDadosParaJSON &MapaPesoResgate();
// A weight update.
const TListaDeDadosParaJSON &MapaAtualizaPeso();
// A cancelled weight.
const TListaDeDadosParaJSON &MapaCancelaPeso();
// One lot of the slaughter schedule, completed by "notas_fiscais". The members
// a plant's schedule does not carry have a single-blank column: always "" or null.
const TListaDeDadosParaJSON &MapaEscalaAbate();
// One producer invoice of a schedule lot.
const TListaDeDadosParaJSON &MapaNotasFiscais();

} // namespace ecotrace
