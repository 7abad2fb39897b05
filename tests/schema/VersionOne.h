#pragma once
// Databases as the builds of schema version 1 wrote them, for the upgrade tests:
// the layout comes from the frozen dump versao1/layout.sql (never from today's
// scripts), in one of the three index layouts those builds had (A, B, C), and
// the demo plant is written into it as an older build's generator would have.
// On the server the same dump is translated as the schema tool translates the
// scripts, with today's stored units (unchanged since version 1).

#include "db/Schema.h"
#include "db/demo/DemoPlant.h"

#include <QString>

namespace testsupport {

// The version-1 layout with the index layout `variant` ('A', 'B' or 'C').
db::schema::Layout versionOneLayout(char variant);

// Builds a version-1 database with the demo plant: in `folder` (an embedded
// database), and when `serverText` is not empty also on that server database
// (which must hold none of the suite's schemas), copied from the folder.
void createVersionOnePlant(const QString &folder, char variant, const demo::Options &options,
                           const QString &serverText = {});

} // namespace testsupport
