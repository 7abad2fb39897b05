#pragma once
// What the schema scripts build, as the schema check compares it: the tables
// with their columns in the scripts' Oracle notation, views, indexes and
// sequences of one schema. Shared by the embedded database's check and the
// server's. Internal to db/.

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace db::schema::detail {

struct Column
{
    QString name;
    QString type; // upper case, no blanks: NUMBER(8), NUMBER(15,2), VARCHAR2(60), DATE, CLOB
    bool notNull = false;
};

struct SchemaObjects
{
    QStringList tables;                    // in script order
    QHash<QString, QList<Column>> columns; // by upper-case table name
    QStringList views;
    QMap<QString, QString> indexes; // index -> its table
    QStringList sequences;
};

QString normalizedType(const QString &type);
// The objects the scripts build, by schema name (ZAMPO, ZAMPO_PEC, ...).
QHash<QString, SchemaObjects> expectedObjects();
// Adds a line to `problems` for each expected object missing or different in `found`.
void compareSchema(const QString &schemaName, const SchemaObjects &expected, const SchemaObjects &found,
                   bool checkSequences, QStringList &problems);
// A script compiled into the library (":/schema/...").
QString readResource(const QString &path);

} // namespace db::schema::detail
