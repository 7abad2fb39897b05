#pragma once
// The stored units of the suite's packages beyond the session's own, as the
// embedded database runs them: the layout usage stamp, the integration log, the
// downgraded destination of a lot, the display texts of the lot search and the
// producer invoices of an order. Each reads and writes the schema files through
// the connection that calls it, with its arguments bound, inside the caller's
// transaction. Procedures return NULL.

#include "SqliteStoredUnits.h"

namespace db::sqlite {

// Their bodies, by qualified name (the catalogue holds their argument counts).
const std::vector<UnitBody> &suiteUnits();

} // namespace db::sqlite
