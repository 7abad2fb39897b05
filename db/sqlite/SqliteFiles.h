#pragma once
// Layout of the embedded database: "SERVER NAME" names a folder holding one file
// per schema, attached under the schema's name, plus a small main file that
// identifies the folder as a database of the suite (and that SQLite needs for
// transactions spanning several attached files to stay atomic).

#include <QString>
#include <QStringList>

namespace db::sqlite {

// ZAMPO, ZAMPO_PEC, ZAMPO_PCP, ZAMPO_VEN, ZAMPO_MAT, ZAMPO_FIS, zampo_fro.
const QStringList &schemaNames();
QString mainFile(const QString &folder);                          // folder/zampo.sqlite
QString schemaFile(const QString &folder, const QString &schema); // folder/ZAMPO_PEC.sqlite
// Current version of the schema; the main file's ZAMPO_CATALOGO holds the one built.
int schemaVersion();

} // namespace db::sqlite
