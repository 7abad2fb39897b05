#pragma once
// What every rule of the control point works on: the connection, the
// parameters, the registration being built, the operation state, the lot's
// special identification codes and the slaughter date the operator works on.
// The records belong to the caller (the screen, a test, the training station);
// the rules read and write them in place and keep no copy.

#include "Parametros.h"
#include "Registros.h"

#include "db/Connection.h"

#include <QDate>

namespace controlpoint {

struct Contexto
{
    db::Connection &c;
    const TParametros &p;
    TRegistroAbate &r;
    TOperacao &op;
    const TSiglaRastreabilidade &s;
    QDate dataAbate;
};

} // namespace controlpoint
