#include "TestSupport.h"

#include <QByteArray>

namespace testsupport {

QString sourceDir()
{
    return QString::fromLocal8Bit(qgetenv("ZAMPO_TEST_SOURCE_DIR"));
}

} // namespace testsupport
