#pragma once
// The values of zampo-host's options, checked before anything opens: a value
// the host cannot use is refused with one line on standard error and exit code
// 2, as a bad script line is, instead of being read as something else.

#include <QString>

class QCommandLineParser;

namespace host {

// The first option of `parser` whose value is unusable, as the line to print;
// empty when every value given can be used.
QString invalidOption(const QCommandLineParser &parser);

} // namespace host
