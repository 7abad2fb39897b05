#pragma once
// The PostgreSQL server: one database holding the suite's schemas as real
// schemas of the same names (zampo, zampo_pec, ...), their sequences, views and
// stored units as functions (schema.pkg_unit). The session keeps the company
// and the fixed server clock as settings ("zampo.empresa", "zampo.agora") and
// its own TEMP table for the scratch value lists. See db/schema/postgres/README.md.

#include "../Dialect.h"

#include <QByteArray>
#include <QHash>
#include <QSet>

namespace db {

class PostgresDialect : public Dialect
{
public:
    PostgresDialect();

    QString name() const override { return QStringLiteral("postgres"); }
    void openSession(Connection &connection) override;
    // A real SET ROLE: the login must be a member of the role. The role's own
    // password is not used by the server (membership is the right).
    void setRole(Connection &connection, const QString &role, const QString &password) override;
    void serverClockChanged(Connection &connection) override;
    // The session's lock_timeout: every lock wait (rows, tables, the day's
    // numbering) ends after the connection's lock wait.
    void lockWaitChanged(Connection &connection) override;
    Failure failureOf(const QSqlError &error) const override;

    QString tableName(const QString &upperQualified) const override;
    QString unitFunction(const QString &upperQualified) const override;
    QString nextValue(const QString &upperSequence) const override;
    QString bareName(const QString &upperWord) const override;
    // CREATE TABLE with the suite's Oracle column types gets the server's.
    QString finishStatement(const QString &text) const override;

    // Unquoted names come back upper case, as the suite's SQL expects them
    // ("EMPRESA" for "SELECT 1 empresa"); a quoted name with capitals keeps its case.
    QString columnName(const QString &driverName) const override;
    std::vector<ColumnType> columnTypes(QSqlQuery &query) const override;
    Value fromDriver(const QVariant &raw, const ColumnType &type) const override;

    // The server prepares only queries and row changes (not DDL or SET).
    bool canPrepare(const QString &text) const override;
    // The login of the session (SESSION_USER: after SET ROLE, CURRENT_USER is the role).
    QString sessionUser(Connection &connection) const override;
    // A parameter tested only for null is sent as text: the server cannot
    // infer its type from the test.
    QString nullTestedParameter() const override { return QStringLiteral("CAST(? AS TEXT)"); }

    QString beginTransaction() const override { return QStringLiteral("BEGIN"); }
    QString forUpdate() const override { return QStringLiteral(" FOR UPDATE"); }
    // libpq's pipeline mode on the session's connection (PostgresPipeline.cpp).
    bool pipelines(Connection &connection) const override;
    void runPipeline(Connection &connection, std::vector<PipelineStatement> &statements) const override;

    // A transaction-level advisory lock on a 64-bit hash of the key.
    void lockUntilCommit(Connection &connection, const QString &key) const override;

    // The function a stored unit's qualified name becomes ("ZAMPO.PKG_ZAMPO.GET_EMPRESA"
    // -> "zampo.pkg_zampo_get_empresa"); used by the schema tool as well.
    static QString functionName(const QString &upperQualified);
    // The column type of a result field, from the server's type and modifier.
    static ColumnType typeOf(int typeOid, int length, int precision);

private:
    QSet<QString> m_units;
    // The statements the pipeline prepared in the session (by text and
    // parameter types), and the server process that session runs in.
    mutable QHash<QByteArray, QByteArray> m_prepared;
    mutable int m_pipelineSession = 0;
    mutable int m_pipelineNames = 0;
};

} // namespace db
