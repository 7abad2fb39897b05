#include "TestSupport.h"

#include <QByteArray>

namespace testsupport {

QString sourceDir()
{
    return QString::fromLocal8Bit(qgetenv("ZAMPO_TEST_SOURCE_DIR"));
}

ScopedEnv::ScopedEnv(const char *name, const QString &value)
    : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_previous(qgetenv(name))
{
    if (value.isEmpty())
        qunsetenv(m_name.constData());
    else
        qputenv(m_name.constData(), value.toLocal8Bit());
}

ScopedEnv::~ScopedEnv()
{
    if (m_wasSet)
        qputenv(m_name.constData(), m_previous);
    else
        qunsetenv(m_name.constData());
}

} // namespace testsupport
