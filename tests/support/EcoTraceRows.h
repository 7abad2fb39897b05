#pragma once
// The plant's EcoTrace integration as the tests write it: the API row with its
// login, password and address, and the correlation's service path.

#include "db/Connection.h"

#include <QString>

namespace testsupport {

// `servicePath` may be a path ("/Ecotrace/...") or a whole address.
void addEcoTraceIntegration(db::Connection &c, const QString &url, const QString &password,
                            const QString &servicePath);

} // namespace testsupport
