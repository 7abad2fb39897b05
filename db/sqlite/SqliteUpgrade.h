#pragma once
// The upgrade of an embedded database folder (db/SchemaUpgrade.h): the copy of
// every file through SQLite's backup API, then each step in one transaction
// over all the files, the main file's version raised in it. Internal to db/.

#include "../SchemaUpgrade.h"

namespace db::sqlite {

void upgradeDatabase(const QString &folder, const schema::UpgradeOptions &options,
                     const schema::UpgradeReport &report);

} // namespace db::sqlite
