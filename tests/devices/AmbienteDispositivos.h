#pragma once
// The surroundings of a peripherals test: folders of its own (TMPDIR and the
// account's state folder point into a temporary folder, so PORT.INI is private
// to the test), the
// Windows ports COM1 to COM4 mapped onto paths that do not exist unless the test
// points one at a pseudo-terminal, and the ".:: Advertência ::." warnings
// collected instead of shown. Everything is put back when it goes.

#include "devices/PseudoTerminal.h"
#include "devices/RotinasBalanca.h"

#include <QByteArray>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

namespace testsupport {

class AmbienteDispositivos
{
public:
    AmbienteDispositivos();
    ~AmbienteDispositivos();
    AmbienteDispositivos(const AmbienteDispositivos &) = delete;
    AmbienteDispositivos &operator=(const AmbienteDispositivos &) = delete;

    QStringList avisos; // warnings in the order they were given

    QString tempDir() const { return m_dir.path() + QStringLiteral("/tmp/"); }
    // The account's state folder (not created: the working folder makes it).
    QString estadoDir() const { return m_dir.path() + QStringLiteral("/estado/"); }
    QString portIni() const { return devices::DiretorioTemporario() + QStringLiteral("PORT.INI"); }
    // "COMn" now names this device.
    void apontaCom(int n, const QString &device);

private:
    void defineAmbiente(const char *name, const QByteArray &value);

    QTemporaryDir m_dir;
    QMap<QByteArray, std::optional<QByteArray>> m_anteriores;
    devices::ExibeAdvertencia m_exibeAnterior;
};

} // namespace testsupport
