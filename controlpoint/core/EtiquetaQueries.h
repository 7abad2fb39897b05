#pragma once
// The SQL of the identification label: the registration to reprint (the last of
// the day, or one by its sequence).

#include "db/Connection.h"
#include "db/Query.h"

#include <QDate>

namespace controlpoint {

// Q_UltimaEtiqueta: the registration with the day's highest sequence of the company.
db::ResultSet registroUltimaEtiqueta(db::Connection &c, const QDate &dataAbate, double empresa);
// Q_SegundaVia: the registration with that sequence on the day, of the company.
db::ResultSet registroSegundaVia(db::Connection &c, const QDate &dataAbate, double sequencia, double empresa);

} // namespace controlpoint
