#pragma once
// The older label layouts: no template, but a field list (ZAMPO_VEN.LAYOUT_EXP_CAMPO,
// by record and field order) whose entries become RPAD/TO_CHAR expressions around
// the layout's own SQL; each result row prints one fixed-width line per layout
// record, in the 8-bit code page, through the same printer-port output as every
// other label.
//
// Nothing is kept between calls; each call creates and releases its statements
// on the connection it is given. User-interface thread, like the rest of the
// library.

#include "TParametrosEtiqueta.h"

#include "db/Connection.h"
#include "db/Query.h"

#include <QString>

namespace labels {

// Q_Campos: the field list of an older layout, by record and field order.
db::ResultSet camposLayout(db::Connection &c, double idLayout);

// MontaColunaEtiqueta: appends to `selecao` the select-list expression of row
// `linha` of the field list, for a layout statement whose columns are `colunas`
// (the statement opened once to learn them). A value field naming no column of
// the statement raises db::Error; one whose column has no declared type is text,
// one of binary data adds nothing.
void MontaColunaEtiqueta(QString &selecao, const db::ResultSet &campos, int linha,
                         const db::ResultSet &colunas);

// The statement an older layout prints from: the expressions around the layout's
// own SQL.
QString sqlLayoutAntigo(const QString &selecao, const QString &sqlLayout);

// The lines of an older layout's result: one per layout record (columns sharing
// an alias up to the first underscore), each trimmed, every one ending in CR LF.
QString linhasLayoutAntigo(const db::ResultSet &r);

// The lines an older layout prints for the parameters: its statement opened once
// to learn the columns, then again wrapped in the expressions of its field list.
QString textoLayoutAntigo(db::Connection &c, const QString &sqlLayout,
                          const TParametrosEtiquetaList &parametros, double idLayout);

// Prints an older layout: its lines for the parameters, in the 8-bit code page,
// to `porta` (`titulo` names the job on the default printer). Whatever the output
// did, the layout counts as used; when the output failed, that failure is the one
// raised, and when only the usage stamp failed, UsoLayoutNaoMarcado says so.
void ImprimeEtiquetaLayoutAntigo(db::Connection &c, const QString &sqlLayout,
                                 const TParametrosEtiquetaList &parametros, const QString &porta,
                                 const QString &titulo, double idLayout);

} // namespace labels
