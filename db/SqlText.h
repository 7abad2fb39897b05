#pragma once
// Statement text as the backend receives it. The library's SQL is written with
// the suite's conventions: named parameters :NAME, schema-qualified names,
// stored units called as ZAMPO.PKG_ZAMPO.Get_Empresa, sequences as NAME.NEXTVAL,
// anonymous blocks "BEGIN unit(:a); END;" and "DELETE table WHERE ...". This
// parser finds the parameters (outside literals, quoted names and comments) and
// asks the dialect how each name is written for the backend.

#include <QString>
#include <QStringList>

namespace db {

class Dialect;

struct ParsedSql
{
    QString text;            // with one "?" per parameter occurrence
    QStringList occurrences; // upper-case parameter name of each "?", in order
    QStringList names;       // distinct names in order of first appearance, as written
    QList<int> markers;      // where each parameter's "?" stands in text, in order
};

ParsedSql parseSql(const QString &sql, const Dialect *dialect);

} // namespace db
