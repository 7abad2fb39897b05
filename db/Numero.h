#pragma once
// How a stored value or a text reads as a number, the same wherever the system
// reads one: configuration values, widths of stored layouts, what the operator
// typed or a reader sent. Pure functions; any thread.

#include "Value.h"

#include <QString>

#include <optional>

namespace db {

// A text as a number in the process's number format, then with a point or a
// comma as the decimal mark; nothing when it is none (blanks around it are
// ignored; an empty or over-long text, infinity and NaN are none).
std::optional<double> numeroDoTexto(const QString &texto);

// A stored value as a number: null, a value that is no number, and a text that
// reads as none are 0; a true boolean is 1.
double numeroOuZero(const Value &v);

} // namespace db
