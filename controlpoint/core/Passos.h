#pragma once
// The step machine's rules: whether a function key's step may open its field
// now, and if not, where the operator is sent and what he is told. The screen
// asks before it activates a panel and paints what comes back; the fields'
// own work (toggling the sex, loading the lists) stays with the step.

#include "Contexto.h"

#include <QString>

#include <optional>

namespace controlpoint {

// The optional panels of the screen: a step whose panel the plant hides stops at once.
struct PaineisVisiveis
{
    bool tipificacaoQualidade = true;
    bool genero = true;
    bool carimbo = true;
};

// What entering a step comes to.
struct EntradaPasso
{
    // The step's panel is hidden: nothing runs, not even the end of the step machine.
    bool para = false;
    // The field of the step is activated (its own work runs).
    bool ativa = false;
    // The step code the screen moves to instead; none: it stays.
    std::optional<int> atalho;
    // The message line (white) and the technical line; none: left as they are.
    std::optional<QString> mensagem;
    std::optional<QString> mensagemTecnica;
    // The message is said before the move (the order observers see them in).
    bool mensagemPrimeiro = false;
    // A warning box to show first (the badge read at the second point).
    QString aviso;
};

// The field steps F1, F2 and F4 to F11. `idadeDigitada` is the age code as
// typed, which the gender class step needs first. The lot steps (start of a
// lot, F3, next animal) always run.
EntradaPasso entraPasso(const Contexto &ctx, int atalho, const PaineisVisiveis &paineis,
                        const QString &idadeDigitada);

// The animal may be confirmed: a lot chosen and not full, the ear tag read, the
// badge read where this point reads it, and no RFID refusal standing.
bool animalPronto(const TOperacao &op, const TRegistroAbate &r, const TParametros &p);

// Clears the registration for the next animal: identification, result, line and
// disqualifications always; the ear tag, sex, age and breed (its own and the
// DIA's) too unless the animal before was untraced (`especial`, its ear tag one
// of the lot's special codes) and the plant keeps them. True when those were cleared.
bool limpaRegistroAnimal(TRegistroAbate &r, TOperacao &op, const TParametros &p, bool especial);

} // namespace controlpoint
