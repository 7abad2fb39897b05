/*
 * Joins two serial ports to their framers and relays packets and connection changes as signals of
 * one object. The parameters passed to each call decide which readers are opened or closed.
 * ConfiguraPorta and liga work on a port directly, whatever the parameters say, and let no
 * standard exception out.
 */
#include "LeitoresSerial.h"

#include "RotinasBalanca.h"

#include <exception>

namespace devices {

LeitoresSerial::LeitoresSerial(QObject *parent)
    : QObject(parent), ComPort(new SerialPort(QStringLiteral("ComPort"), this)),
      ComDataPacket(new PacketFramer(QStringLiteral("ComDataPacket"), this)),
      ComPortRFID(new SerialPort(QStringLiteral("ComPortRFID"), this)),
      ComDataPacketRFID(new PacketFramer(QStringLiteral("ComDataPacketRFID"), this))
{
    // The framers are attached once, here, so closing and reopening a port needs no new wiring.
    ComDataPacket->setPort(ComPort);
    ComDataPacketRFID->setPort(ComPortRFID);
    connect(ComDataPacket, &PacketFramer::packet, this, &LeitoresSerial::codigoBarrasRecebido);
    connect(ComDataPacketRFID, &PacketFramer::packet, this, &LeitoresSerial::rfidRecebido);
    connect(ComPort, &SerialPort::connectedChanged, this, &LeitoresSerial::lampadaCodigoBarras);
    connect(ComPortRFID, &SerialPort::connectedChanged, this, &LeitoresSerial::lampadaRFID);
}

LeitoresSerial::~LeitoresSerial()
{
    // The screen may already be half gone: the ports close without telling it.
    const QSignalBlocker blocker(this);
    // The ports are children of this object and are deleted only after this body, so the pointers
    // are still valid here.
    ComPort->close();
    ComPortRFID->close();
}

void LeitoresSerial::AbreLeitores(const TParametrizacaoPeriferico &parametros)
{
    if (parametros.TerminalSemPortaSerial != 0)
        return;
    AbreLeitorCodigoBarras(parametros);
    AbreLeitorRFID(parametros);
}

void LeitoresSerial::AbreLeitorCodigoBarras(const TParametrizacaoPeriferico &parametros)
{
    if (leitorSerial(parametros.TipoLeitor))
        AbrePortaLeitor(ComPort, ComDataPacket, parametros);
}

void LeitoresSerial::AbreLeitorRFID(const TParametrizacaoPeriferico &parametros)
{
    if (usaLeitorRFID(parametros))
        AbrePortaLeitor2(ComPortRFID, ComDataPacketRFID, parametros);
}

void LeitoresSerial::FechaLeitores(const TParametrizacaoPeriferico &parametros)
{
    // Pass the parameters the readers were opened with: if TipoLeitor has changed from "S" since,
    // this call leaves ComPort as it is.
    if (leitorSerial(parametros.TipoLeitor))
        FechaPortaLeitor(ComPort);
    if (usaLeitorRFID(parametros))
        FechaPortaLeitor(ComPortRFID);
}

void LeitoresSerial::ConfiguraPorta(SerialPort *porta, const DialogoSetup &dialogo)
{
    if (!porta)
        return;
    try {
        if (porta->connected())
            porta->close();
        // The dialog edits a copy, so Cancel leaves the port's settings unchanged. An empty
        // dialogo acts like Cancel.
        SerialPortSettings escolhas = porta->settings();
        if (dialogo && dialogo(escolhas))
            porta->setSettings(escolhas);
        // Storing comes before opening, so the choices are written even when the port then fails
        // to open.
        if (const QString pasta = DiretorioTemporario(); !pasta.isEmpty())
            porta->storeSettings(pasta + kArquivoPortas);
        porta->open();
    } catch (const std::exception &) {
        // The lamp tells the operator whether the port is open.
    }
}

bool LeitoresSerial::liga(int leitor, const QString &dispositivo)
{
    SerialPort *porta = leitor == 1 ? ComPort : leitor == 2 ? ComPortRFID : nullptr;
    if (!porta)
        return false;
    try {
        // The old device is closed before the new one is tried; a failed open does not return to
        // it.
        porta->close();
        porta->setPort(dispositivo);
        porta->open();
    } catch (const std::exception &) {
        return false;
    }
    return porta->connected();
}

bool leitorSerial(const QString &tipoLeitor)
{
    // The comparison is exact: "s" or "S " is not a serial reader.
    return tipoLeitor == QLatin1String("S");
}

bool usaLeitorRFID(const TParametrizacaoPeriferico &parametros)
{
    return leitorSerial(parametros.TipoLeitor2) && parametros.AtivaLeitor2 == 1;
}

QString FormataIdentificadorRFID(const QString &texto)
{
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    // QString::trimmed would not do here, as it leaves control characters such as NUL in place.
    // Text made only of blanks ends with inicio equal to fim and gives an empty string.
    while (inicio < fim && texto.at(inicio).unicode() <= 0x20)
        ++inicio;
    while (fim > inicio && texto.at(fim - 1).unicode() <= 0x20)
        --fim;
    const QString limpo = texto.mid(inicio, fim - inicio);
    // A trimmed text of 36 characters gives those at indexes 7 to 21; one of 20 gives indexes 0 to
    // 14.
    if (limpo.size() >= 34)
        return limpo.mid(7, 15);
    if (limpo.size() > 15)
        return limpo.left(15);
    return limpo;
}

} // namespace devices
