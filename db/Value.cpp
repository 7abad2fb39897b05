/*
 * Converts a database value, held as one of seven kinds, to and from numbers, text, dates and
 * QVariant. The conversions switch on kind(): null reads as zero, false, empty text or an invalid
 * date, while text that cannot be parsed raises Error when a number or date is asked for. In
 * comparisons null equals nothing, not even another null. Display text follows the default locale
 * and one short date format shared by the process, whereas storedDateTimeText() writes a form that
 * depends on neither.
 */
#include "Value.h"

#include "base/Error.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <limits>

namespace db {

namespace {

// Changing this also changes how a date compares with text, since those comparisons go through
// toText().
QString g_shortDateFormat = QStringLiteral("dd/MM/yyyy");

QString numberText(double v)
{
    // Below 1e15 a double holds a whole number exactly, so the cast loses nothing; -0.0 comes out
    // as 0.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<qint64>(v));
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 gives 0.3, or 0,3 where the
    // locale has a decimal comma.
    QString text = QString::number(v, 'g', 15);
    const QChar point = QLocale().decimalPoint().at(0);
    if (point != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), point);
    return text;
}

bool parseNumber(const QString &text, double &out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    QLocale locale;
    // Without this, a locale with a decimal comma could take the point in "1.234" for a group
    // separator and read 1234. Refused here, the text goes to the C locale below, which reads
    // 1.234.
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    out = locale.toDouble(t, &ok);
    if (!ok)
        out = QLocale::c().toDouble(t, &ok);
    return ok;
}

// "yyyy-MM-dd HH:mm:ss", the form the database stores dates in, without the
// general parser; an invalid result falls back to it.
QDateTime parseStoredDateTime(const QString &t)
{
    if (t.size() != 19 || t[4] != QLatin1Char('-') || t[7] != QLatin1Char('-') || t[10] != QLatin1Char(' ') ||
        t[13] != QLatin1Char(':') || t[16] != QLatin1Char(':'))
        return {};
    auto number = [&t](int from, int length) {
        int v = 0;
        for (int i = from; i < from + length; ++i) {
            // The -1 for a non-digit needs no check of its own: the year test, QDate::isValid()
            // and QTime::isValid() all reject it.
            if (!t[i].isDigit())
                return -1;
            v = v * 10 + t[i].digitValue();
        }
        return v;
    };
    const int y = number(0, 4), mo = number(5, 2), d = number(8, 2);
    const int h = number(11, 2), mi = number(14, 2), s = number(17, 2);
    if (y < 1 || !QDate::isValid(y, mo, d) || !QTime::isValid(h, mi, s))
        return {};
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

QDateTime parseDateTime(const QString &text)
{
    const QString t = text.trimmed();
    if (const QDateTime d = parseStoredDateTime(t); d.isValid())
        return d;
    // Tried in order, and each must match the whole text. In the slashed forms the day comes
    // first, so 03/04/2025 is 3 April.
    static const char *formats[] = {
        "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
        "yyyy-MM-dd",          "dd/MM/yyyy HH:mm:ss",     "dd/MM/yyyy HH:mm",    "dd/MM/yyyy"};
    for (const char *f : formats) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return {};
}

} // namespace

QString storedDateTimeText(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    const QDate d = value.date();
    const QTime t = value.time();
    const int year = d.year();
    // The buffer below has exactly four places for the year, so other years go through Qt's
    // formatter.
    if (year < 1 || year > 9999)
        return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    char16_t text[19];
    // Fills the digits from right to left with leading zeros: put(5, 3, 2) leaves "03" at
    // positions 5 and 6.
    auto put = [&text](int at, int v, int digits) {
        for (int i = at + digits - 1; i >= at; --i, v /= 10)
            text[i] = char16_t(u'0' + v % 10);
    };
    put(0, year, 4);
    text[4] = u'-';
    put(5, d.month(), 2);
    text[7] = u'-';
    put(8, d.day(), 2);
    text[10] = u' ';
    put(11, t.hour(), 2);
    text[13] = u':';
    put(14, t.minute(), 2);
    text[16] = u':';
    put(17, t.second(), 2);
    // The length is passed because the buffer has no terminating null. Milliseconds are not
    // written.
    return QString(reinterpret_cast<const QChar *>(text), 19);
}

bool Value::isNumber() const
{
    switch (kind()) {
    case Kind::Int32:
    case Kind::Int64:
    case Kind::Double:
        return true;
    default:
        return false;
    }
}

// Null reads as 0, but empty or malformed text raises, and so does a date.
qint64 Value::toInt64() const
{
    switch (kind()) {
    case Kind::Null:
        return 0;
    case Kind::Bool:
        return std::get<bool>(m_v) ? 1 : 0;
    case Kind::Int32:
        return std::get<qint32>(m_v);
    case Kind::Int64:
        return std::get<qint64>(m_v);
    case Kind::Double: {
        const double d = std::get<double>(m_v);
        // The limit lies just under 2^63, about 9.22e18, so llround() cannot overflow; NaN and the
        // infinities are refused too.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
            throw Error(QStringLiteral("Valor fora da faixa de um número inteiro: ") + numberText(d));
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
        return static_cast<qint64>(std::llround(d));
    }
    case Kind::Text: {
        const QString t = std::get<QString>(m_v).trimmed();
        bool ok = false;
        const qint64 v = t.toLongLong(&ok);
        if (ok)
            return v;
        throw Error(QStringLiteral("'%1' não é um valor inteiro válido").arg(std::get<QString>(m_v)));
    }
    case Kind::DateTime:
        break;
    }
    throw Error(QStringLiteral("Data não pode ser lida como número"));
}

qint32 Value::toInt() const
{
    // Rounding and text parsing happen in toInt64(), so the range is checked on the final whole
    // number before narrowing.
    const qint64 v = toInt64();
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        throw Error(QStringLiteral("Valor fora da faixa de um número inteiro: ") + QString::number(v));
    return static_cast<qint32>(v);
}

double Value::toDouble() const
{
    switch (kind()) {
    case Kind::Null:
        return 0;
    case Kind::Bool:
        return std::get<bool>(m_v) ? 1 : 0;
    case Kind::Int32:
        return std::get<qint32>(m_v);
    case Kind::Int64:
        return static_cast<double>(std::get<qint64>(m_v));
    case Kind::Double:
        return std::get<double>(m_v);
    case Kind::Text: {
        double d = 0;
        // Accepts the locale's decimal sign as well as a point, see parseNumber().
        if (parseNumber(std::get<QString>(m_v), d))
            return d;
        throw Error(QStringLiteral("'%1' não é um valor numérico válido").arg(std::get<QString>(m_v)));
    }
    case Kind::DateTime:
        break;
    }
    throw Error(QStringLiteral("Data não pode ser lida como número"));
}

bool Value::toBool() const
{
    switch (kind()) {
    case Kind::Null:
        return false;
    case Kind::Bool:
        return std::get<bool>(m_v);
    case Kind::Text: {
        // TRUE, S and 1 count as true, in any case and with blanks around them. Other text, such
        // as "2", is false and does not raise.
        const QString t = std::get<QString>(m_v).trimmed().toUpper();
        return t == QLatin1String("TRUE") || t == QLatin1String("S") || t == QLatin1String("1");
    }
    case Kind::DateTime:
        return true;
    default:
        // Just the number kinds reach this point, and no rounding takes place: 0.4 is true.
        return toDouble() != 0;
    }
}

QString Value::toText() const
{
    switch (kind()) {
    case Kind::Null:
        return {};
    case Kind::Bool:
        return std::get<bool>(m_v) ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Int32:
        return QString::number(std::get<qint32>(m_v));
    case Kind::Int64:
        return QString::number(std::get<qint64>(m_v));
    case Kind::Double:
        return numberText(std::get<double>(m_v));
    case Kind::Text:
        return std::get<QString>(m_v);
    case Kind::DateTime: {
        // Short date format of the library; the time only when there is one.
        const QDateTime &d = std::get<QDateTime>(m_v);
        // Midnight cannot be told from a missing time, so a date at 00:00:00 shows without one.
        if (d.time() == QTime(0, 0))
            return d.toString(g_shortDateFormat);
        return d.toString(g_shortDateFormat + QStringLiteral(" HH:mm:ss"));
    }
    }
    return {};
}

QDateTime Value::toDateTime() const
{
    switch (kind()) {
    case Kind::Null:
        return {};
    case Kind::DateTime:
        return std::get<QDateTime>(m_v);
    case Kind::Text: {
        const QDateTime d = parseDateTime(std::get<QString>(m_v));
        if (d.isValid())
            return d;
        throw Error(QStringLiteral("'%1' não é uma data válida").arg(std::get<QString>(m_v)));
    }
    default:
        // Booleans and numbers are never taken for dates, not even as day counts.
        throw Error(QStringLiteral("'%1' não é uma data válida").arg(toText()));
    }
}

bool Value::operator==(int other) const
{
    switch (kind()) {
    case Kind::Int32:
        return std::get<qint32>(m_v) == other;
    case Kind::Int64:
        return std::get<qint64>(m_v) == other;
    case Kind::Double:
        return std::get<double>(m_v) == other;
    case Kind::Text: {
        double d = 0;
        // Text compares by its numeric value, so "5.0" equals 5; text that is not a number is
        // unequal instead of raising.
        return parseNumber(std::get<QString>(m_v), d) && d == other;
    }
    default:
        return false;
    }
}

bool Value::operator==(const QString &other) const
{
    switch (kind()) {
    case Kind::Null:
        return false;
    case Kind::Text:
        return std::get<QString>(m_v) == other;
    default:
        // Other kinds compare as displayed: with a decimal point in the locale, the double 2.5
        // equals "2.5" but not "2.50".
        return toText() == other;
    }
}

bool Value::operator==(const Value &other) const
{
    if (isNull() || other.isNull())
        return false;
    // Number kinds mix freely: an Int32 of 5 equals a Double of 5.0.
    if (isNumber() && other.isNumber())
        return toDouble() == other.toDouble();
    if (kind() == Kind::DateTime && other.kind() == Kind::DateTime)
        return std::get<QDateTime>(m_v) == std::get<QDateTime>(other.m_v);
    // Mixed kinds fall back to display text, so a true Bool equals the text "True" but not the
    // number 1, and the number 5 does not equal the text "05".
    return toText() == other.toText();
}

QVariant Value::toVariant() const
{
    switch (kind()) {
    case Kind::Null:
        return {};
    case Kind::Bool:
        return std::get<bool>(m_v);
    case Kind::Int32:
        return std::get<qint32>(m_v);
    case Kind::Int64:
        return std::get<qint64>(m_v);
    case Kind::Double:
        return std::get<double>(m_v);
    case Kind::Text:
        return std::get<QString>(m_v);
    case Kind::DateTime:
        return std::get<QDateTime>(m_v);
    }
    return {};
}

Value Value::fromVariant(const QVariant &v)
{
    // A typed QVariant that holds null also becomes Null, so its type is lost.
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return Value(v.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return Value(v.toInt());
    // Unsigned 32-bit values widen to 64 bits because the upper half, such as 4294967295, does not
    // fit a qint32.
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return Value(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Value(v.toDouble());
    case QMetaType::QDateTime:
        return Value(v.toDateTime());
    case QMetaType::QDate:
        return Value(v.toDate());
    default:
        // Strings arrive here, and so does every type not listed above, in whatever text QVariant
        // makes of it.
        return Value(v.toString());
    }
}

void setShortDateFormat(const QString &format)
{
    g_shortDateFormat = format;
}

QString shortDateFormat()
{
    return g_shortDateFormat;
}

QString Value::debugText() const
{
    // Indexed by the numeric value of Kind, so the order must match the enum's; a new kind needs
    // its name here.
    static const char *names[] = {"null", "bool", "int32", "int64", "double", "text", "datetime"};
    return QString::fromLatin1(names[static_cast<int>(kind())]) + QLatin1Char(':') + toText();
}

} // namespace db
