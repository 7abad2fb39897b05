#pragma once
// SQL functions of the embedded database: the Oracle-style functions that the
// plant's stored SQL (label layouts) uses, the server clock ZAMPO_NOW(), the
// sequence draw ZAMPO_NEXTVAL('SCHEMA.NAME') and the stored units.

#include <sqlite3.h>

namespace db {
class Connection;
}

namespace db::sqlite {

void registerFunctions(sqlite3 *handle, Connection *connection);

} // namespace db::sqlite
