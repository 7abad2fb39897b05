#pragma once
// The control point's two serial readers: reader 1, the barcode reader
// (ComPort and its framer ComDataPacket), and reader 2, the RFID reader
// (ComPortRFID and ComDataPacketRFID). The screen owns one LeitoresSerial,
// opens the readers when it is shown, closes them when it closes, and connects
// the packet signals to its handlers and the lamp signals to its lamps:
//
//   connect(leitores, &LeitoresSerial::codigoBarrasRecebido, tela, &Tela::ComDataPacketPacket);
//   connect(leitores, &LeitoresSerial::rfidRecebido, tela, &Tela::ComDataPacketRFIDPacket);
//   connect(leitores, &LeitoresSerial::lampadaCodigoBarras, ...);  // ComLed1
//   connect(leitores, &LeitoresSerial::lampadaRFID, ...);          // ComLedRFID
//
// Packets and lamp changes arrive on the user-interface thread, one at a time.
// Every packet is passed on as framed; judging it is the screen's concern.

#include "PacketFramer.h"
#include "SerialPort.h"
#include "TParametrizacaoPeriferico.h"

#include <QObject>
#include <functional>

namespace devices {

class LeitoresSerial : public QObject
{
    Q_OBJECT
public:
    explicit LeitoresSerial(QObject *parent = nullptr);
    ~LeitoresSerial() override;

    // Both ports start closed with the design-time settings ("COM1", 9600 baud,
    // 8 data bits, 1 stop bit, no parity, no flow control); both framers start
    // with empty start and stop strings.
    SerialPort *const ComPort;
    PacketFramer *const ComDataPacket;
    SerialPort *const ComPortRFID;
    PacketFramer *const ComDataPacketRFID;

    // At show: both readers, unless the workstation has no serial port.
    void AbreLeitores(const TParametrizacaoPeriferico &parametros);
    // Reader 1 when TipoLeitor is "S"; a failure has already been warned about.
    void AbreLeitorCodigoBarras(const TParametrizacaoPeriferico &parametros);
    // Reader 2 when TipoLeitor2 is "S" and AtivaLeitor2 is 1.
    void AbreLeitorRFID(const TParametrizacaoPeriferico &parametros);
    // At close: the readers the parameters opened (TerminalSemPortaSerial is not
    // looked at); each open port's settings go to PORT.INI first.
    void FechaLeitores(const TParametrizacaoPeriferico &parametros);

    // The port's "Setup" dialog: edits the settings it is given and answers true
    // for OK, false for Cancel.
    using DialogoSetup = std::function<bool(SerialPortSettings &settings)>;
    // A settings button (B_PortaClick on ComPort, btnLeitorRFIDClick on
    // ComPortRFID): closes the port, shows the dialog, stores the settings into
    // the working folder's PORT.INI and opens the port, after Cancel as well and
    // whatever the parameters say. The framer's strings are left alone; any error
    // ends the step without a word (the lamp shows whether the port is open).
    void ConfiguraPorta(SerialPort *porta, const DialogoSetup &dialogo);

    // Moves reader 1 (barcode) or 2 (RFID) to another device and opens it there,
    // keeping its framer: replayed sessions feed the readers through
    // pseudo-terminals. True when the port is open.
    bool liga(int leitor, const QString &dispositivo);

Q_SIGNALS:
    void codigoBarrasRecebido(const QString &pacote); // ComDataPacket's packets
    void rfidRecebido(const QString &pacote);         // ComDataPacketRFID's packets
    void lampadaCodigoBarras(bool acesa);             // ComLed1: ComPort is connected
    void lampadaRFID(bool acesa);                     // ComLedRFID: ComPortRFID is connected
};

// Reader 1 and reader 2 are serial readers when their type is "S".
bool leitorSerial(const QString &tipoLeitor);
// Reader 2 is used when it is a serial reader and AtivaLeitor2 is 1.
bool usaLeitorRFID(const TParametrizacaoPeriferico &parametros);

// The identifier of an RFID reading: blanks (and control characters) trimmed
// from both ends; of 34 or more characters, the 15 from the 8th; of more than
// 15, the first 15; otherwise the trimmed text.
QString FormataIdentificadorRFID(const QString &texto);

} // namespace devices
