#pragma once
// The identification label's request: which registration it is for (the one
// just confirmed, the day's last, or a second copy by its slaughter sequence)
// and which layout prints it, with the refusals the operator is told. The
// label engine (labels/) expands and prints what comes back.

#include "Contexto.h"

#include <QString>

#include <optional>

namespace controlpoint {

enum class QualEtiqueta
{
    Confirmada, // the registration in the records
    Ultima,     // the day's last registration of the company
    SegundaVia  // the registration with a slaughter sequence of the day
};

// A label ready for the engine: the layout and what its SQL binds.
struct EtiquetaRegistro
{
    double idLayout = 0;
    QString sqlLayout;
    bool novoLayout = false; // a template layout; else an older one, printed as fixed-width lines
    QString porta;           // the workstation's label port
    // Bound as ID_REGISTRO_ABATE, CRACHA, DATA_ABATE and EMPRESA.
    db::Value idRegistro;
    db::Value cracha;
    QDate dataAbate;
    db::Value empresa;
};

struct PedidoEtiqueta
{
    std::optional<EtiquetaRegistro> etiqueta;
    // A second copy whose sequence the day does not have ("Etiqueta não encontrada").
    bool naoEncontrada = false;
    // A layout the parameters leave unusable: the warning the operator gets.
    QString aviso;
};

// `sequencia` is the second copy's slaughter sequence. A day without
// registrations gives the last label the identification 0 and an empty badge.
PedidoEtiqueta preparaEtiqueta(const Contexto &ctx, QualEtiqueta qual, double sequencia = 0);

} // namespace controlpoint
