#pragma once
// The training station's scratch copy of the plant's database, made when the
// station starts; the plant's database is only read.
//  - An embedded database (a folder): its files are copied while a read lock is
//    held on every one of them, so that no workstation commits half-way through
//    the copy; the copies belong to this account and can be written.
//  - A server database: copied into a local embedded database inside one
//    read-only transaction (db/postgres/ServerToFolder.h). A scratch database on
//    the server would need the right to create databases and would load the
//    plant's server; the local copy needs neither and leaves the station
//    independent of the server until it ends.
// Any thread. Raises db::Error.

#include <QString>

namespace training {

// Copies the database `serverText` names into `folder` (which must not exist
// yet) and returns the copy's "SERVER NAME".
QString makeScratchCopy(const QString &serverText, const QString &user, const QString &password,
                        const QString &folder);

} // namespace training
