#pragma once
// The other way round from PostgresCopy.h: a server database copied into a new
// embedded database folder (a training station works on such a local copy, so
// that nothing it does reaches the server). The server is only read, inside one
// read-only transaction, so the copy is one consistent moment of the plant.
// Any thread.

#include <QString>

namespace db::postgres {

// Creates the embedded database `folder` (which must not hold one) with this
// build's schema and fills every table, and each sequence's last number, from
// the server database `serverText` names; `user` and `password`, when given,
// win over the text's own login. The integration log's rows are left out: a
// copy has no use for years of exchanges. Raises db::Error (nothing is left in
// the folder then).
void copyServerToFolder(const QString &serverText, const QString &user, const QString &password,
                        const QString &folder);

} // namespace db::postgres
