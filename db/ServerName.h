#pragma once
// What a "SERVER NAME" text names: the folder of an embedded (SQLite) database,
// or a PostgreSQL server, given as a URI ("postgresql://user@host/zampo") or a
// libpq key/value text ("host=/run/zampo dbname=zampo"); see
// db/postgres/PostgresServer.h for the server texts and db/sqlite/SqliteFiles.h
// for the files of a folder. Every choice between the two backends by a
// "SERVER NAME" asks here. Any thread; nothing here opens a connection.

#include <QString>

namespace db {

enum class ServerNameKind {
    Folder, // the folder of an embedded database
    Server, // a PostgreSQL server
};

ServerNameKind serverNameKind(const QString &serverName);

// A "SERVER NAME" that names a database as it stands: a server text (the
// server is not asked), or a folder that holds a finished embedded database.
bool namesDatabase(const QString &serverName);

} // namespace db
