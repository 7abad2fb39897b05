#pragma once
// The SQL of the identification label: the registration to reprint (the last of
// the day, or one by its sequence), and the statement an older layout prints
// from, built from its field list.

#include "db/Connection.h"
#include "db/Query.h"

#include <QDate>

namespace controlpoint {

// Q_UltimaEtiqueta: the registration with the day's highest sequence of the company.
db::ResultSet registroUltimaEtiqueta(db::Connection &c, const QDate &dataAbate, double empresa);
// Q_SegundaVia: the registration with that sequence on the day, of the company.
db::ResultSet registroSegundaVia(db::Connection &c, const QDate &dataAbate, double sequencia, double empresa);

// Q_Campos: the field list of an older layout, by record and field order.
db::ResultSet camposLayout(db::Connection &c, double idLayout);

// MontaColunaEtiqueta: appends to `selecao` the select-list expression of row
// `linha` of the field list, for a layout statement whose columns are `colunas`
// (the statement opened once to learn them). A value field naming no column of
// the statement raises db::Error; one whose column has no declared type is text,
// one of binary data adds nothing.
void MontaColunaEtiqueta(QString &selecao, const db::ResultSet &campos, int linha, const db::ResultSet &colunas);

// The statement an older layout prints from: the expressions around the layout's
// own SQL.
QString sqlLayoutAntigo(const QString &selecao, const QString &sqlLayout);

// The lines of an older layout's result: one per layout record (columns sharing
// an alias up to the first underscore), each trimmed, every one ending in CR LF.
QString linhasLayoutAntigo(const db::ResultSet &r);

} // namespace controlpoint
