#pragma once
// How a value the QtSql driver hands over becomes the suite's Value, by the
// column's declared type: the reading both dialects share. Whole numbers of up
// to 8 declared digits read as 32-bit integers, wider ones as 64-bit, a
// declared fraction as a double; dates as date-times; undeclared values by what
// they hold. What differs between the backends' drivers (which variants carry a
// whole number, how a number given as text reads) each dialect says in a
// DriverNumbers. Any thread.

#include "Dialect.h"

#include <QVariant>

namespace db {

struct DriverNumbers
{
    // Whether the driver handed a whole number over, and that number.
    bool (*isWhole)(const QVariant &raw);
    qint64 (*wholeOf)(const QVariant &raw);
    // A number the driver handed over as text.
    Value (*fromText)(const QString &text);
    // A declared scale of 0 reads as a whole number whatever the driver handed over.
    bool declaredWholeIsWhole;
};

Value valueFromDriver(const QVariant &raw, const ColumnType &type, const DriverNumbers &numbers);

// A whole number as a 32-bit integer when it fits, else as a 64-bit one.
Value wholeNumber(qint64 v);

} // namespace db
