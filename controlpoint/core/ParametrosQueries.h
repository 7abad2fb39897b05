#pragma once
// The SQL of the screen's set-up: the control-point parameters of the company,
// the workstation's reader kind, and the fixed lists (breeds, line motives, age
// legend).

#include "db/Connection.h"
#include "db/Query.h"

#include <QStringList>

namespace controlpoint {

// The company's parameter row with its label layout's flags; empty when the
// company has none.
db::ResultSet parametrosPontoControle(db::Connection &c, double empresa);
// TIPO_LEITOR of the workstation's peripheral row; empty when there is none.
db::ResultSet tipoLeitorEstacao(db::Connection &c, const QString &estacao, double empresa);
// Every breed: ID_RACA, CODIGO_RACA, DESCRICAO.
db::ResultSet racas(db::Connection &c);
// Motives shown on the line: SIGLA and the first 20 characters of DESCRICAO.
db::ResultSet motivosCanaleta(db::Connection &c);
// One line per age band, "code - description", in month order.
QStringList legendaIdade(db::Connection &c);

} // namespace controlpoint
