#pragma once
// The lot rules: a lot's data copied into the registration, its special
// identification codes, the lot the slaughter schedule gives next, and the
// slaughter sequence proposed for the next animal.

#include "LoteQueries.h"
#include "Parametros.h"
#include "Registros.h"

#include <QDate>

namespace controlpoint {

// The lot's data in the registration (an empty DadosLote clears it). The
// destination code is always the one after any downgrade.
void aplicaLote(TRegistroAbate &r, const DadosLote &d);

// The special identification codes of the lot's destination; codes without a
// row keep their previous value, and a lot without any gets the standard ones.
void carregaSiglasRastreabilidade(db::Connection &c, const db::Value &idLote, TSiglaRastreabilidade &s);

// The lot the slaughter schedule gives next on the date, with its codes; the
// registration's lot is emptied when the schedule has none. True when a lot
// was found.
bool selecionaLoteAutomatico(db::Connection &c, const TParametros &p, const QDate &dataAbate,
                             TRegistroAbate &r, TSiglaRastreabilidade &s);

// A lot whose head count is all registered. Empty counts (no lot found) never
// make a lot exhausted.
bool loteEsgotado(const TRegistroAbate &r);

// The lot's data read again (its head counts change as animals are registered).
void recarregaLote(db::Connection &c, TRegistroAbate &r);

// The slaughter sequence proposed for the next animal, in r.sequenciaAbate. In
// Paraguay the registration also carries it as its ear-tag number.
void calculaSequenciaAbate(db::Connection &c, const TParametros &p, const QDate &dataAbate,
                           TRegistroAbate &r);

} // namespace controlpoint
