#pragma once
// Document numbers of the demo plant with their check digits, so that the plant
// looks like a real one: SISBOV ear tags, CPF and CNPJ tax numbers, producer
// invoice access keys.

#include <QString>

namespace demo {

// SISBOV check digit of a number's leading digits: weights 2, 3, ..., 9, 2, 3, ...
// from the rightmost digit leftwards; check = 11 - (sum mod 11), where 10 and 11
// give 0. A 15-digit ear tag (105 + state + serial) checks its first 14 digits.
int sisbovCheckDigit(const QString &digits);
// The 15-digit ear tag for a state (two digits, e.g. 50) and a 9-digit serial.
QString sisbovNumber(int state, qint64 serial);
// True when the last digit checks the others by the rule above.
bool sisbovValid(const QString &number);

// CPF (11 digits) and CNPJ (14 digits) from their base numbers, written with
// their punctuation: 123.456.789-09, 12.345.678/0001-95.
QString cpf(qint64 base9);
QString cnpj(qint64 base8, int branch);
// A producer invoice access key (44 digits) with its mod-11 check digit.
QString chaveAcesso(int state, int year, int month, const QString &cnpjText, int serie, qint64 numero);

} // namespace demo
