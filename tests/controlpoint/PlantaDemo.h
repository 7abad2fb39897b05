#pragma once
// What the tests of the control point know of the demo plant for 15/12/2026:
// its lot 40002 and the ear tags of its DIAs, each with what it shows.

#include <QString>

namespace telademo {

// Lot 40002 of the demo (schedule position 2, destination UE, 10 of 30 registered).
inline constexpr int kLinhaLote2 = 1;
inline const QString kBrincoOk = QStringLiteral("0105502000020108");           // M, 15 months, TABAPUÃ
inline const QString kBrincoRegistrado = QStringLiteral("0105502000020019");   // registered on the date
inline const QString kBrincoQuarentena = QStringLiteral("0105502000020116");   // DIA disqualified: QUARENTENA
inline const QString kBrincoVacina = QStringLiteral("0105502000020124");       // VACINA, which UE does not hold against it
inline const QString kBrincoCurralSexo = QStringLiteral("0105502000020132");   // DIA F, pen M
inline const QString kBrincoSemDia = QStringLiteral("0105502000099999");

} // namespace telademo
