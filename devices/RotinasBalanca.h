#pragma once
// RotinasBalanca: the workstation's peripheral parameters and the routines that
// put a serial reader to work.
//
// CarregaParametrizacaoPeriferico reads the workstation's row into a
// TParametrizacaoPeriferico (the caller keeps the record). The open routines
// apply a reader's fields to a SerialPort and its PacketFramer and open it; the
// close routine stores the port's settings into PORT.INI in the working folder
// (DiretorioTemporario) first, so a workstation without parameters finds them
// there next time. The module keeps no state of its own besides the way its
// warnings are shown.
//
// Warnings are ".:: Advertência ::." boxes. This library shows no widgets: it
// hands each warning to the function set with setExibeAdvertencia (the
// application installs the modal box of devices/widgets; tests install their
// own). Without one, the warning goes to the Qt log.
//
// User-interface thread only.

#include "PacketFramer.h"
#include "SerialPort.h"
#include "TParametrizacaoPeriferico.h"

#include <QString>
#include <functional>

class QObject;

namespace db {
class Connection;
}

namespace devices {

inline const QString kTituloAdvertencia = QStringLiteral(".:: Advertência ::.");
inline const QString kArquivoPortas = QStringLiteral("PORT.INI");

// The workstation's row of zampo_pcp.parametro_balanca for the company; the
// defaults (Parametrizado false) when there is none. A missing column raises the
// database layer's error.
TParametrizacaoPeriferico CarregaParametrizacaoPeriferico(db::Connection &conexao, qint32 codigoEmpresa,
                                                          const QString &nomeEstacao);

// The working folder: "TERVALIA/" in the account's state folder (see
// platform::userStateFolder), created when missing and kept private to the
// account (mode 0700, owned by it, never a symbolic link); ends with a
// separator. Empty, with a warning in the log, when it cannot be made private:
// the readers' settings are then neither read nor stored.
QString DiretorioTemporario();

// Whether the named communication device exists and is free: it is opened for
// reading and writing, exclusively and without creating anything, and closed at
// once. The name is resolved by devicePath: a Windows name ("COM3") through the
// platform's mapping, a path as it stands, a bare name under /dev/, which is
// what the retry with "\\.\" (the Windows device namespace) stands for here.
// A device another program holds counts as missing.
bool PortaComunicacaoExiste(const QString &nomeDispositivo);

// Stores a serial port's settings into `pasta` followed directly by
// `nomeArquivo` (no separator is added); a blank `pasta` means the working
// folder. Anything that is not a SerialPort is ignored, and so is any error.
void GravaConfiguracaoPorta(QObject *porta, const QString &pasta, const QString &nomeArquivo);

// When `porta` is a connected SerialPort: stores its settings into the working
// folder's PORT.INI (a failure is ignored), purges both buffers and closes it.
void FechaPortaLeitor(QObject *porta);

// Opens reader 1 with the fields that end in Leitor (the record is a copy: a
// port name learned from PORT.INI stays here). Warns and answers false for
// anything that is not a SerialPort and for a missing or busy device; any other
// failure answers false without a word.
bool AbrePortaLeitor(QObject *porta, PacketFramer *pacote, TParametrizacaoPeriferico parametros);
// Opens reader 2 with the fields that end in Leitor2: no device test before
// opening, start and stop strings set only when not empty, and a failure to
// open warns with the port's name.
bool AbrePortaLeitor2(QObject *porta, PacketFramer *pacote, TParametrizacaoPeriferico parametros);

// The warnings of this module.
inline const QString kDispositivoDesconhecido =
    QStringLiteral("Dispositivo desconhecido.\rEntre em contato com o suporte técnico!");
QString mensagemPortaIndisponivel(const QString &nomePorta);

using ExibeAdvertencia = std::function<void(const QString &mensagem)>;
// Sets how warnings are shown; answers the previous way (empty: the Qt log).
ExibeAdvertencia setExibeAdvertencia(ExibeAdvertencia exibe);
// Shows one warning, modally when a box is installed.
void Advertencia(const QString &mensagem);

} // namespace devices
