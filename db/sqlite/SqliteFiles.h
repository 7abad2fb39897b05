#pragma once
// Layout of the embedded database: "SERVER NAME" names a folder holding one file
// per schema, attached under the schema's name, plus a small main file that
// identifies the folder as a database of the suite (and that SQLite needs for
// transactions spanning several attached files to stay atomic).

#include <QString>
#include <QStringList>

struct sqlite3;

namespace db::sqlite {

// ZAMPO, ZAMPO_PEC, ZAMPO_PCP, ZAMPO_VEN, ZAMPO_MAT, ZAMPO_FIS, zampo_fro.
const QStringList &schemaNames();
QString mainFile(const QString &folder);                          // folder/zampo.sqlite
QString schemaFile(const QString &folder, const QString &schema); // folder/ZAMPO_PEC.sqlite
// Current version of the schema; the main file's ZAMPO_CATALOGO holds the one built.
int schemaVersion();

// Before a database is opened for work: the folder and every file of the
// database exist, are what they should be (a folder, regular files) and this
// account may read and write them. Raises db::DatabaseError naming the folder
// or the file, without creating or changing anything.
void checkFilesUsable(const QString &folder);

// Why an SQLite call on `file` failed, in the system's words and naming the
// file: not a database, damaged, not readable; `detail` is SQLite's own text.
QString fileFailure(const QString &file, int sqliteCode, const QString &detail);

// On a handle with every schema attached: each schema file holds the tables of
// this build's layout for its schema (a file of another program, an empty file
// or a damaged one does not). Raises db::DatabaseError naming the file.
void checkAttachedSchemas(sqlite3 *handle, const QString &folder);

} // namespace db::sqlite
