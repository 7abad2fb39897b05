/*
 * Turns one raw driver variant into a Value. valueFromDriver answers nulls first and then goes by
 * the column's declared family; numbers and date-times have their own helpers, and a column of
 * unknown family is judged by the variant's own type. The DriverNumbers passed in carries the
 * backend's reading of numbers, so no state is kept here.
 */
#include "DriverValue.h"

#include "base/Error.h"

#include <limits>

namespace db {

Value wholeNumber(qint64 v)
{
    if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max())
        return Value(static_cast<int>(v));
    return Value(v);
}

namespace {

Value numberFromDriver(const QVariant &raw, const ColumnType &type, const DriverNumbers &numbers)
{
    // Booleans come only from the server's driver.
    if (raw.typeId() == QMetaType::Bool)
        return Value(raw.toBool() ? 1 : 0);
    if (type.scale > 0)
        return Value(raw.toDouble());
    // The declared precision decides, not the value: 5 in a 9-digit column comes back 64-bit,
    // although it would fit 32 bits.
    if (type.scale == 0 && type.precision >= 1 && type.precision <= 8)
        return Value(static_cast<int>(numbers.wholeOf(raw)));
    if (type.scale == 0 && type.precision > 8)
        return Value(numbers.wholeOf(raw));
    // Reached when the scale is undeclared, or is 0 without a usable precision. The size of the
    // value then picks the width: 2147483647 stays 32-bit, 2147483648 becomes 64-bit.
    if ((numbers.declaredWholeIsWhole && type.scale == 0) || numbers.isWhole(raw))
        return wholeNumber(numbers.wholeOf(raw));
    if (raw.typeId() == QMetaType::Double)
        return Value(raw.toDouble());
    return numbers.fromText(raw.toString());
}

Value dateTimeFromDriver(const QVariant &raw)
{
    // Date types come only from the server's driver; the embedded database
    // keeps the stored text.
    if (raw.typeId() == QMetaType::QDateTime)
        return Value(raw.toDateTime());
    if (raw.typeId() == QMetaType::QDate)
        return Value(raw.toDate());
    const Value text(raw.toString());
    // Text that does not read as a date is returned as stored, so one odd value does not fail the
    // whole read.
    try {
        return Value(text.toDateTime());
    } catch (const Error &) {
        return text;
    }
}

} // namespace

Value valueFromDriver(const QVariant &raw, const ColumnType &type, const DriverNumbers &numbers)
{
    if (!raw.isValid() || raw.isNull())
        return {};
    switch (type.family) {
    case ColumnType::Family::Number:
        return numberFromDriver(raw, type, numbers);
    case ColumnType::Family::DateTime:
        return dateTimeFromDriver(raw);
    case ColumnType::Family::Text:
        return Value(raw.toString());
    case ColumnType::Family::Binary:
        return Value(QString::fromUtf8(raw.toByteArray()));
    case ColumnType::Family::Unknown:
        break;
    }
    if (numbers.isWhole(raw))
        return wholeNumber(numbers.wholeOf(raw));
    if (raw.typeId() == QMetaType::Double)
        return Value(raw.toDouble());
    if (raw.typeId() == QMetaType::QDateTime)
        return Value(raw.toDateTime());
    if (raw.typeId() == QMetaType::QByteArray)
        return Value(QString::fromUtf8(raw.toByteArray()));
    return Value(raw.toString());
}

} // namespace db
