#pragma once
// Copies the rows of an embedded database folder into a server database that
// holds the same, empty schema (db::schema::createDatabase on the server), and
// sets each sequence to the folder's last number. The demo plant and the test
// templates are built on the embedded database and copied this way.
// Any thread; the folder must not be in use by a writer.

#include <QString>

namespace db::postgres {

// Raises db::Error; the copy is one transaction on the server.
void copyFolderToServer(const QString &folder, const QString &serverText);

} // namespace db::postgres
