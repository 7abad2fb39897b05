#pragma once
// Shared test helpers.

#include <QString>

namespace testsupport {

// Source tree root (for fixtures kept in the repository).
QString sourceDir();

} // namespace testsupport
