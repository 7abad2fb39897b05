#pragma once
// What the schema scripts build, as the schema check compares it: the tables
// and views with their columns in the scripts' Oracle notation, indexes with
// their keys, and sequences of one schema. Shared by the embedded database's
// check and the server's. Internal to db/.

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

struct Index
{
    QString table;
    QString keys; // normalized key list: "DATA_ABATE,SEQUENCIA_ABATE", "SUBSTR(NUMERO_DIA,10,6)"
    bool unique = false;
};

struct SchemaObjects
{
    QStringList tables;                    // in script order
    QHash<QString, QList<Column>> columns; // by upper-case table name
    QStringList views;
    QHash<QString, QStringList> viewColumns; // by upper-case view name
    QMap<QString, Index> indexes;            // by upper-case index name
    QStringList sequences;
};

QString normalizedType(const QString &type);
// An index's key list as both backends are compared: upper case, without
// blanks, quotes or the server's type casts.
QString normalizedKeys(const QString &keys);
// The key list of a "CREATE [UNIQUE] INDEX name ON table (keys)" statement.
QString indexKeys(const QString &createIndex);
// The objects the scripts build, by schema name (ZAMPO, ZAMPO_PEC, ...).
// Built once per process.
const QHash<QString, SchemaObjects> &expectedObjects();
// Adds a line to `problems` for each object that is missing, different or
// surplus in `found`, each named.
void compareSchema(const QString &schemaName, const SchemaObjects &expected, const SchemaObjects &found,
                   bool checkSequences, QStringList &problems);
// A script compiled into the library (":/schema/...").
QString readResource(const QString &path);

} // namespace db::schema::detail
