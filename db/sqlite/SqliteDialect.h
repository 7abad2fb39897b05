#pragma once
// The embedded database: a folder of SQLite files, one per schema, attached
// under the schema's name to one connection. Rollback-journal mode keeps a
// transaction that spans several files atomic across a crash.

#include "../Dialect.h"

#include <QSet>

namespace db {

class SqliteDialect : public Dialect
{
public:
    SqliteDialect();

    QString name() const override { return QStringLiteral("sqlite"); }
    void openSession(Connection &connection) override;
    void setRole(Connection &connection, const QString &role, const QString &password) override;

    QString tableName(const QString &upperQualified) const override;
    QString unitFunction(const QString &upperQualified) const override;
    QString nextValue(const QString &upperSequence) const override;

    std::vector<ColumnType> columnTypes(QSqlQuery &query) const override;
    Value fromDriver(const QVariant &raw, const ColumnType &type) const override;

    // The USER NAME the session was opened with, else the operating-system
    // account, upper case as the suite's database keeps user names.
    QString sessionUser(Connection &connection) const override;
    // SQLite's LIKE ignores the case of the letters A to Z; GLOB does not: the
    // LIKE pattern becomes a GLOB pattern (% as *, _ as ?, the GLOB wildcards
    // of the value taken literally).
    QString exactLikeOperator() const override { return QStringLiteral("GLOB"); }
    QString exactLikePattern(const QString &likePattern) const override;

    QString beginTransaction() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    bool groupsReads() const override { return true; }
    QString forUpdate() const override { return {}; }
    // BEGIN IMMEDIATE has already taken the database's write lock.
    void lockUntilCommit(Connection &, const QString &) const override {}

    // The declared type of a column, as written in the schema scripts.
    static ColumnType parseDeclaredType(const QString &declared);

private:
    QSet<QString> m_units;
    QHash<QString, QString> m_tables;
};

} // namespace db
