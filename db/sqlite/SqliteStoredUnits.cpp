/*
 * Supplies bodies for the stored units and pairs them with the catalogue. The session units work
 * on the SessionState of the Connection held in the function's user data, so the company set by
 * one call is what a later call on that connection returns. storedUnits() joins these bodies with
 * the suite's once, on first use, and unitQuery() lets a body run SQL on the connection that
 * called it.
 */
#include "SqliteStoredUnits.h"

#include "../Connection.h"
#include "../StoredUnitCatalogue.h"
#include "SuiteUnits.h"

#include <QtGlobal>

#include <cmath>
#include <cstring>

namespace db::sqlite {

namespace {

Connection::SessionState *sessionOf(sqlite3_context *ctx)
{
    auto *c = static_cast<Connection *>(sqlite3_user_data(ctx));
    return c ? &c->sessionState() : nullptr;
}

// ZAMPO.SET_NLS_PARAMETERS: the embedded database always speaks the plant's
// language settings; the step only records that the session set them.
void setNlsParameters(sqlite3_context *ctx, int, sqlite3_value **)
{
    if (auto *s = sessionOf(ctx))
        s->nlsSet = true;
    sqlite3_result_null(ctx);
}

// ZAMPO.PKG_ZAMPO.SET_EMPRESA(empresa): the company of this session.
void setEmpresa(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // A null company is stored as 0, the same value getEmpresa gives when the function has no
    // connection.
    if (auto *s = sessionOf(ctx))
        s->empresa = sqlite3_value_type(argv[0]) == SQLITE_NULL ? 0 : sqlite3_value_double(argv[0]);
    sqlite3_result_null(ctx);
}

// ZAMPO.PKG_ZAMPO.GET_EMPRESA: the company set last in this session.
void getEmpresa(sqlite3_context *ctx, int, sqlite3_value **)
{
    const auto *s = sessionOf(ctx);
    const double e = s ? s->empresa : 0;
    // A whole number goes back as an integer, so 12.0 becomes the text "12" and not "12.0"; 12.5
    // stays a real.
    if (e == std::trunc(e))
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(e));
    else
        sqlite3_result_double(ctx, e);
}

} // namespace

const std::vector<StoredUnit> &storedUnits()
{
    static const std::vector<StoredUnit> units = [] {
        std::vector<UnitBody> bodies{
            {"ZAMPO.SET_NLS_PARAMETERS", setNlsParameters},
            {"ZAMPO.PKG_ZAMPO.SET_EMPRESA", setEmpresa},
            {"ZAMPO.PKG_ZAMPO.GET_EMPRESA", getEmpresa},
        };
        const std::vector<UnitBody> &suite = suiteUnits();
        bodies.insert(bodies.end(), suite.begin(), suite.end());
        std::vector<StoredUnit> all;
        for (const StoredUnitEntry &entry : storedUnitCatalogue()) {
            UnitFunction function = nullptr;
            // The search does not stop at a match, so the last body of a name wins and a suite
            // body would replace one listed above. Names must match exactly, case included; a body
            // the catalogue does not name is left out.
            for (const UnitBody &body : bodies)
                if (std::strcmp(body.qualifiedName, entry.qualifiedName) == 0)
                    function = body.function;
            // A unit of the catalogue without a body is a fault of this build.
            if (!function)
                qFatal("stored unit %s has no body in the embedded database", entry.qualifiedName);
            all.push_back({entry.qualifiedName, entry.argumentCount, function});
        }
        return all;
    }();
    return units;
}

bool unitQuery(sqlite3_context *context, const char *sql, const std::vector<sqlite3_value *> &arguments,
               sqlite3_value **result)
{
    if (result)
        *result = nullptr;
    sqlite3 *db = sqlite3_context_db_handle(context);
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_result_error(context, sqlite3_errmsg(db), -1);
        return false;
    }
    for (size_t i = 0; i < arguments.size(); ++i)
        sqlite3_bind_value(stmt, static_cast<int>(i) + 1, arguments[i]);
    int rc = sqlite3_step(stmt);
    // A column's value lasts only until the next step, hence the copy before the loop below.
    if (rc == SQLITE_ROW && result)
        *result = sqlite3_value_dup(sqlite3_column_value(stmt, 0));
    // The remaining rows are stepped through so that the statement completes; an error after the
    // first row then fails the call too.
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(stmt);
    const bool ok = rc == SQLITE_DONE;
    if (!ok) {
        sqlite3_result_error(context, sqlite3_errmsg(db), -1);
        if (result && *result) {
            sqlite3_value_free(*result);
            *result = nullptr;
        }
    }
    sqlite3_finalize(stmt);
    return ok;
}

} // namespace db::sqlite
