/*
 * Reads numbers leniently from text and stored values; numeroOuZero hands texts to numeroDoTexto.
 */
#include "Numero.h"

#include <QLocale>

#include <cmath>

namespace db {

std::optional<double> numeroDoTexto(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || t.size() > 40)
        return std::nullopt;
    bool ok = false;
    // The process's format goes first and decides ambiguous texts: with a decimal comma, "1.234"
    // is 1234, not 1.234.
    double n = QLocale().toDouble(t, &ok);
    if (!ok)
        n = QLocale::c().toDouble(t, &ok);
    if (!ok)
        n = QLocale::c().toDouble(QString(t).replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    if (!ok || !std::isfinite(n))
        return std::nullopt;
    return n;
}

double numeroOuZero(const Value &v)
{
    if (v.isNull())
        return 0;
    if (!v.isText())
        return v.isNumber() ? v.toDouble() : (v.kind() == Value::Kind::Bool && v.toBool() ? 1 : 0);
    return numeroDoTexto(v.toText()).value_or(0);
}

} // namespace db
