#pragma once
// The codes the readers send (and the operator types in the ear-tag or badge
// field): a whole-code command printed on the operator's barcode cards, a field
// code (a prefix naming the field, then its value), or a text that is an ear tag
// under the ear-tag step and a badge under the badge step.

#include "Registros.h"

#include <QString>

#include <optional>

namespace controlpoint {

struct CodigoLido
{
    enum class Tipo
    {
        Comando,          // `passo`: the step to run
        Desclassificacao, // "DM" and a motive (`texto`, possibly empty)
        Brinco,           // "BC" and an ear-tag number (`texto`)
        Sexo,             // "S" and 1 (M) or 2 (F); `texto` is "M", "F" or empty
        Idade,            // "I" and an age code (`numero`)
        Raca,             // "R" and a breed code (`numero`)
        Tipificacao,      // "T" and a typification id (`numero`)
        Qualidade,        // "Q" and a quality id (`numero`)
        Genero,           // "G" and a gender-class id (`numero`)
        BrincoOuCracha,   // anything else, or one of the lot's special codes
    };
    Tipo tipo = Tipo::BrincoOuCracha;
    int passo = 0;
    QString texto;
    // A field value that is not a number leaves the field as it was, but the
    // field's step still runs.
    std::optional<double> numero;
};

// What a code (already trimmed) read under the step `atalhoAcionado` is. The lot's
// special codes are ear tags even where they start like a field code (the
// China lot's "SC" and "SC-EX" are not sex codes). There is no card for F10, nor
// for F12 other than "900000".
CodigoLido interpretaCodigo(const QString &codigo, const TSiglaRastreabilidade &siglas, int atalhoAcionado);

} // namespace controlpoint
