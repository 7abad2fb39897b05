#pragma once
// Small conversions the control point's statements share: how dates, whole
// numbers and company codes are bound, and how a parameter or typed value reads
// as a number.

#include "db/Numero.h"
#include "db/Value.h"

#include <QDate>

#include <optional>

namespace controlpoint {

// DATE columns hold the slaughter date at midnight; an invalid date matches nothing.
db::Value diaAbate(const QDate &data);
// A whole number, as a 32-bit integer when it fits.
db::Value numeroInteiro(qint64 n);
// Company codes travel as whole numbers, so that they meet the indexed columns as such.
db::Value codigoEmpresa(double empresa);
// A configuration value as a number: null, empty and non-numeric texts read as 0.
using db::numeroOuZero;
// Null, or a text of blanks only.
bool semValor(const db::Value &v);
inline bool semLote(const db::Value &idLoteAbate) { return semValor(idLoteAbate); }
// The width of the ear-tag, badge and RFID columns of a registration.
inline constexpr int kLarguraIdentificacao = 30;
// Whether a read (scanned, typed or from the RFID reader) can be kept as an
// identification: no longer than its column, and without a control or format
// character (a NUL, a line break two reads lost between them, a direction
// override). Blanks around it are the caller's to trim.
bool leituraArmazenavel(const QString &texto, int largura = kLarguraIdentificacao);
// A text the operator typed or a reader sent, as a number in the process's number
// format (decimal comma accepted); nothing when it is not one.
using db::numeroDoTexto;

} // namespace controlpoint
