/*
 * Gives a test private surroundings by changing environment variables and the warning handler,
 * then puts both back on destruction. The constructor and apontaCom write through defineAmbiente,
 * which records what each variable held, and the destructor replays that record.
 */
#include "AmbienteDispositivos.h"

#include <QDir>

namespace testsupport {

AmbienteDispositivos::AmbienteDispositivos()
{
    QDir().mkpath(tempDir());
    defineAmbiente("TMPDIR", tempDir().toLocal8Bit());
    defineAmbiente("XDG_STATE_HOME", estadoDir().toLocal8Bit());
    for (int n = 1; n <= 4; ++n)
        apontaCom(n, m_dir.path() + QStringLiteral("/sem-dispositivo-com%1").arg(n));
    m_exibeAnterior = devices::setExibeAdvertencia([this](const QString &m) { avisos << m; });
}

AmbienteDispositivos::~AmbienteDispositivos()
{
    // The handler set by the constructor captures this, so it must not outlive the object.
    devices::setExibeAdvertencia(m_exibeAnterior);
    for (auto it = m_anteriores.constBegin(); it != m_anteriores.constEnd(); ++it) {
        if (it.value())
            qputenv(it.key().constData(), *it.value());
        else
            qunsetenv(it.key().constData());
    }
}

void AmbienteDispositivos::apontaCom(int n, const QString &device)
{
    defineAmbiente(QStringLiteral("ZAMPO_DEVICE_COM%1").arg(n).toLatin1().constData(), device.toLocal8Bit());
}

void AmbienteDispositivos::defineAmbiente(const char *name, const QByteArray &value)
{
    // Only the first change is recorded. Otherwise a later apontaCom(3, ...) would save the
    // constructor's own path as the value to restore. nullopt marks a variable that was not set.
    if (!m_anteriores.contains(name))
        m_anteriores.insert(name,
                            qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    qputenv(name, value);
}

} // namespace testsupport
