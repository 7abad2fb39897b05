/*
 * Announces one set-up statement to the connection, runs it, and turns any failure into the
 * connection's database error.
 */
#include "SessionStatement.h"

#include "Connection.h"

#include <QSqlError>
#include <QSqlQuery>

namespace db {

void runSessionStatement(Connection &c, QSqlDatabase db, const QString &statement, const QVariantList &values)
{
    QSqlQuery q(db);
    c.notifyStatement(statement);
    bool ok;
    if (values.isEmpty()) {
        ok = q.exec(statement);
    } else {
        ok = q.prepare(statement);
        for (const QVariant &v : values)
            q.addBindValue(v);
        // A failed prepare skips exec(), so lastError() still describes the prepare.
        ok = ok && q.exec();
    }
    if (!ok)
        raiseDatabaseError(c, q.lastError());
}

} // namespace db
