#pragma once
// The slaughter sequence under several workstations: the next sequence of a
// day is read (MAX + 1 of the day's registrations) and written in the same
// registration transaction, so two workstations must not read it at once.
// travaSequenciaAbate takes, for the rest of the caller's transaction, the
// lock of the day's numbering: per day, or per day and company when the plant
// numbers per company (TIPO_SEQUENCIA_ABATE 'E'). A second workstation
// confirming on the same numbering waits for the first to commit and then
// reads the sequence the first wrote. The backend's dialect takes the lock.
// User-interface thread only.

#include "db/Connection.h"

#include <QDate>
#include <optional>

namespace controlpoint {

// Raises db::Error outside a transaction, db::DatabaseError when the lock is not
// granted (the backend's lock time-out).
void travaSequenciaAbate(db::Connection &c, const QDate &dataAbate, std::optional<double> codigoEmpresa);

} // namespace controlpoint
