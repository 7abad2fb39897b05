#pragma once
// The schema tool's private connection to a server database, and the pieces of
// building a database that creating and upgrading share. Internal to db/.
// Any thread, one handle per thread.

#include "PostgresServer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace db::postgres {

// A private connection of the schema tool, closed on every way out.
class ServerHandle
{
public:
    explicit ServerHandle(const ServerAddress &address);
    ~ServerHandle();
    ServerHandle(const ServerHandle &) = delete;
    ServerHandle &operator=(const ServerHandle &) = delete;

    // Raises db::Error with `what` and the server's text.
    void exec(const QString &sql, const QString &what, const QVariantList &values = {}) const;
    QList<QStringList> rows(const QString &sql, const QString &what, const QVariantList &values = {}) const;
    bool exists(const QString &sql, const QVariantList &values) const;

    // Runs `work` in one transaction: committed when it returns, rolled back
    // when it raises (and the error raised again).
    template <typename F> void inTransaction(const QString &what, F &&work) const
    {
        exec(QStringLiteral("BEGIN"), what);
        try {
            work();
        } catch (...) {
            rollbackQuietly();
            throw;
        }
        exec(QStringLiteral("COMMIT"), what);
    }
    void rollbackQuietly() const;

private:
    QString m_name;
};

// Runs the stored units' scripts (functions.sql, then units.sql, when the
// library carries them); every unit is CREATE OR REPLACE, so they run again on
// a database that has them. The search path is set for the transaction.
void runUnitScripts(const ServerHandle &h);
// The role of the sessions and its rights on every object of the suite.
void grantSessionRole(const ServerHandle &h, const QString &what);

} // namespace db::postgres
