/*
 * Turns dates, whole numbers and company codes into bindable values and screens typed or scanned
 * text.
 */
#include "Valores.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace controlpoint {

db::Value diaAbate(const QDate &data)
{
    if (!data.isValid())
        return {};
    // Built in UTC because a local clock change can skip midnight.
    return db::Value(QDateTime(data, QTime(0, 0), Qt::UTC));
}

db::Value numeroInteiro(qint64 n)
{
    if (n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max())
        return db::Value(static_cast<int>(n));
    return db::Value(n);
}

db::Value codigoEmpresa(double empresa)
{
    // The range test comes before the cast, which is undefined for values qint64 cannot hold. So
    // 12.0 becomes the integer 12, while 12.5 stays a double.
    if (std::isfinite(empresa) && empresa == std::trunc(empresa) && std::abs(empresa) < 1e15)
        return numeroInteiro(static_cast<qint64>(empresa));
    return db::Value(empresa);
}

bool semValor(const db::Value &v)
{
    return v.isNull() || v.toText().trimmed().isEmpty();
}

bool leituraArmazenavel(const QString &texto, int largura)
{
    // Counts UTF-16 units, so a surrogate pair uses two.
    if (texto.size() > largura)
        return false;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return false;
        case QChar::Other_Surrogate:
            // Half of a character: only a whole pair is text.
            if (!c.isHighSurrogate() || i + 1 >= texto.size() || !texto.at(i + 1).isLowSurrogate())
                return false;
            // Steps over the low half just checked, which would be refused on its own.
            ++i;
            break;
        default:
            break;
        }
    }
    return true;
}

} // namespace controlpoint
