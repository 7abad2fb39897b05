#pragma once
// One statement of a session's set-up (schemas, functions, settings), run by a
// dialect on the connection's own QtSql database before the session is usable.
// User-interface thread, like the connection.

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace db {

class Connection;

// Runs `statement` with `values` bound in order (none: run directly); a failure
// raises the connection's database error (raiseDatabaseError).
void runSessionStatement(Connection &c, QSqlDatabase db, const QString &statement,
                         const QVariantList &values = {});

} // namespace db
