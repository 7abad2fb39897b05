#pragma once
// The suite's stored units (packages, procedures and functions of the database)
// as the embedded database runs them: each is a SQL function of the connection,
// registered under its qualified name with the dots turned into underscores
// (ZAMPO.PKG_ZAMPO.GET_EMPRESA -> ZAMPO_PKG_ZAMPO_GET_EMPRESA). The statement
// parser rewrites the qualified names it meets into those calls, and an
// anonymous block "BEGIN unit(...); END;" into "SELECT unit(...)".
// A function's user data is the db::Connection it belongs to. Which units there
// are, and their argument counts, is the backend-neutral catalogue's
// (db/StoredUnitCatalogue.h); here each gets its body.

#include <sqlite3.h>
#include <vector>

namespace db::sqlite {

using UnitFunction = void (*)(sqlite3_context *, int, sqlite3_value **);

// A unit's body, by its qualified name in the catalogue.
struct UnitBody
{
    const char *qualifiedName;
    UnitFunction function;
};

struct StoredUnit
{
    const char *qualifiedName; // upper case, e.g. "ZAMPO.PKG_ZAMPO.GET_EMPRESA"
    int argumentCount;         // -1: any
    UnitFunction function;
};

// Every unit of the catalogue with its body, in the catalogue's order.
const std::vector<StoredUnit> &storedUnits();

// Runs one statement on the function's own connection from inside a unit, the
// arguments bound in order. When `result` is given it receives a copy of the
// first column of the first row (nullptr when no row), which the caller frees
// with sqlite3_value_free. Raises nothing: on error it reports through the
// context (sqlite3_result_error) and returns false.
bool unitQuery(sqlite3_context *context, const char *sql, const std::vector<sqlite3_value *> &arguments,
               sqlite3_value **result = nullptr);

} // namespace db::sqlite
