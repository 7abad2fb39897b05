/*
 * Sorts a database name into server text or folder, and checks that a folder holds its main file.
 */
#include "ServerName.h"

#include "postgres/PostgresServer.h"
#include "sqlite/SqliteFiles.h"

#include <QFileInfo>

namespace db {

ServerNameKind serverNameKind(const QString &serverName)
{
    return postgres::isServerText(serverName) ? ServerNameKind::Server : ServerNameKind::Folder;
}

bool namesDatabase(const QString &serverName)
{
    // Returning here keeps a server text from being treated as a path.
    if (serverNameKind(serverName) == ServerNameKind::Server)
        return true;
    return QFileInfo(serverName).isDir() && QFileInfo(sqlite::mainFile(serverName)).isFile();
}

} // namespace db
