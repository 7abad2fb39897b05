#pragma once
// The upgrade of a server database (db/SchemaUpgrade.h): pg_dump first when
// asked, then each step in one server transaction that locks the version
// catalogue's row, runs the step's statements (the shared ones translated as
// the schema scripts are), and raises the version. The last step also runs the
// stored units' scripts again and renews the session role's rights. Internal to db/.

#include "../SchemaUpgrade.h"

namespace db::postgres {

void upgradeDatabase(const QString &serverText, const schema::UpgradeOptions &options,
                     const schema::UpgradeReport &report);

// The pg_dump command that copies the database (without its password: libpq
// asks for it, or reads PGPASSWORD or ~/.pgpass).
QStringList dumpCommand(const QString &serverText, const QString &file);

} // namespace db::postgres
