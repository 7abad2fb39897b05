#pragma once
// The confirmation: the checks of the fields the control point requires, then
// one transaction that numbers the animal, stores its registration and the
// history of every disqualification reason, reports it to EcoTrace when the
// plant uses it, and commits.
//
// The slaughter sequence is computed after the transaction has taken the
// lock of the day's numbering, so two workstations confirming at the same
// moment never store the same sequence; the number proposed on screen may go
// stale.

#include "Contexto.h"

#include <QStringList>

#include <optional>

namespace controlpoint {

// A confirmation the checks refuse: what the operator is told (nothing: only the
// step is highlighted), in red or white, and the step the screen goes back to.
struct Recusa
{
    QString texto;
    bool vermelho = false;
    int atalho = 0;
};

// The checks before a confirmation, in the order the operator meets them;
// nothing when the animal may be registered. `idadeDigitada` is the age code as
// typed, for an age the registration has not resolved yet.
std::optional<Recusa> verificaConfirmacao(const Contexto &ctx, const QString &idadeDigitada);

// How a registration attempt ended.
struct ResultadoRegistro
{
    bool registrado = false;
    // EcoTrace refused the correlation: said in red, back to F12.
    bool falhaIntegracao = false;
    // Another workstation held the day's numbering past the wait: its message,
    // said in red, back to F12.
    QString recusaTrava;
    // The cause of a failure, for the technical line.
    QString mensagemTecnica;
};

// Registers the animal in one transaction (a transaction left open is rolled
// back first). `motivosMarcados` are the line's disqualification reasons the
// operator checked, in the list's order. A failure inside the transaction is
// rolled back and returned; the EcoTrace log rows of the attempt are written
// again on their own, so that a plant sees failed attempts. Errors before the
// transaction starts are raised.
ResultadoRegistro registraConfirmacao(const Contexto &ctx, const QStringList &motivosMarcados);

// The EcoTrace correlation of the registration being confirmed, inside its
// transaction; raises when the service refused it three times.
void enviaCorrelacionamentoEcoTrace(db::Connection &c, const TParametros &p, const TRegistroAbate &r);

} // namespace controlpoint
