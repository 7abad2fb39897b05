#pragma once
// The catalogue of the suite's stored units (packages, procedures and functions
// of the database) that statements call by their qualified name, whichever
// backend runs them. The dialects take from it the names they recognise in a
// statement; each backend supplies the units themselves: the embedded database
// as SQL functions of the connection (db/sqlite/SqliteStoredUnits.h), the server
// as functions of its schemas (db/schema/postgres/units.sql). Any thread.

#include <vector>

namespace db {

struct StoredUnitEntry
{
    const char *qualifiedName; // upper case, e.g. "ZAMPO.PKG_ZAMPO.GET_EMPRESA"
    int argumentCount;         // -1: any
};

// The session's own units first, then the suite's packages.
const std::vector<StoredUnitEntry> &storedUnitCatalogue();

} // namespace db
