#pragma once
// Printer port output: how a filled label leaves the system, and the printer
// port file PORT.INI in which a workstation remembers the port chosen for
// graphic packages.
//
// A port is either "TSPRN" (exactly, upper case), the system's default printer,
// reached as a raw job on the default CUPS destination (the text passes through
// unchanged, so ZPL reaches a Zebra printer as ZPL), or the name of a device or
// file opened for writing. The Windows device names ("PRN", "LPT1".."LPT4",
// "COM1".."COM4" and the others Windows reserves, in any case, as Windows itself
// takes them) become Linux devices through platform::deviceForWindowsName, where
// each one can be pointed elsewhere by a ZAMPO_DEVICE_<NAME> environment variable;
// a device that is not there is an error, never a new file. Every other name is
// a path, relative to the current folder.
//
// The 8-bit code page of the older label kinds, the graphic files and the port
// file is Latin-1 (ISO 8859-1): textoCodePage8Bits / deCodePage8Bits are the one
// place that says so.
//
// No state: every call opens, writes and closes. User-interface thread only.

#include <QByteArray>
#include <QString>
#include <optional>

namespace labels {

// The pseudo-port of the system's default printer.
inline const QString kPortaImpressoraPadrao = QStringLiteral("TSPRN");

// Sends `texto` followed by CR LF to `porta`: a raw job on the default printer for
// "TSPRN", otherwise the UTF-8 bytes written to the device or file. A text that is
// empty once blanks and control characters are trimmed opens nothing. Any failure
// raises db::Error "Problemas ao abrir conexão com a porta <porta> da impressora !".
void EnviaImpressora(const QString &texto, const QString &porta);
// The same output for bytes already encoded, sent as they are (nothing appended,
// an empty block still opens the port): `titulo` names the job on the default
// printer. Failures raise the same db::Error as EnviaImpressora.
void EnviaDadosImpressora(const QByteArray &dados, const QString &porta, const QString &titulo);

// The path a named port is opened as: the Linux device of a Windows device name,
// otherwise the name itself. Empty for "TSPRN".
QString caminhoPortaImpressora(const QString &porta);

// The printer port file: PORT.INI in the process's current folder.
QString arquivoPortaImpressora();
// The port name it holds (first line, from the 8th character, trimmed), or none
// when the file is missing or cannot be read. "[PORTA]" alone yields an empty name.
std::optional<QString> LePortaImpressora(const QString &arquivo = arquivoPortaImpressora());
// Replaces the file with the single line "[PORTA] " + port, without a line
// terminator. False when it cannot be written.
bool GravaPortaImpressora(const QString &porta, const QString &arquivo = arquivoPortaImpressora());

// The system's 8-bit code page (Latin-1): characters it cannot hold become "?".
QByteArray textoCodePage8Bits(const QString &texto);
QString deCodePage8Bits(const QByteArray &bytes);

} // namespace labels
