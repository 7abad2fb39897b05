// The readers: the serial barcode reader (reader 1), the serial RFID reader
// (reader 2), their settings buttons and lamps, and the USB reader that types
// into the screen like a keyboard.

#include "TF_PontoControleRastreabilidade1.h"
#include "core/Valores.h"

#include "base/Error.h"
#include "devices/CapturaLeitorUSB.h"
#include "devices/LeitoresSerial.h"
#include "devices/widgets/DialogoSetupPorta.h"

#include <QLineEdit>
#include <QToolButton>

namespace controlpoint {

// Connects the serial and USB readers to the screen and carries what they read into the step
// machine. Barcodes from either source end in ProcessaCodigoLido, while RFID packets take their
// own path through ProcessaLeituraRFID into RegistroAbate.tagRFID. The leitores object does the
// port work, and the methods here pass it the peripheral parameters or a settings dialog. The
// toolbar must already exist, because its lamps and buttons are endpoints of the connections.
void TF_PontoControleRastreabilidade1::montaLeitores()
{
    devices::widgets::instalaAdvertenciaModal();
    leitores = new devices::LeitoresSerial(this);
    ComPort = leitores->ComPort;
    ComDataPacket = leitores->ComDataPacket;
    ComPortRFID = leitores->ComPortRFID;
    ComDataPacketRFID = leitores->ComDataPacketRFID;
    connect(leitores, &devices::LeitoresSerial::codigoBarrasRecebido, this,
            &TF_PontoControleRastreabilidade1::ComDataPacketPacket);
    connect(leitores, &devices::LeitoresSerial::rfidRecebido, this,
            &TF_PontoControleRastreabilidade1::ComDataPacketRFIDPacket);
    connect(leitores, &devices::LeitoresSerial::lampadaCodigoBarras, ComLed1,
            &devices::widgets::LampadaLeitor::acende);
    connect(leitores, &devices::LeitoresSerial::lampadaRFID, ComLedRFID,
            &devices::widgets::LampadaLeitor::acende);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { protege([this] { B_PortaClick(); }); });
    connect(btnLeitorRFID, &QToolButton::clicked, this,
            [this] { protege([this] { btnLeitorRFIDClick(); }); });

    capturaLeitorUSB = new devices::CapturaLeitorUSB(this);
    // USB codes skip ComDataPacketPacket, so unlike a serial read they leave brincoManual as it
    // was.
    connect(capturaLeitorUSB, &devices::CapturaLeitorUSB::codigoLido, this,
            [this](const QString &codigo) { protege([this, &codigo] { ProcessaCodigoLido(codigo); }); });
}

// FormShow loads parametroPeriferico before calling this, and calls it only when
// TerminalSemPortaSerial is 0.
void TF_PontoControleRastreabilidade1::AbreLeitorCodigoBarras()
{
    leitores->AbreLeitorCodigoBarras(parametroPeriferico);
}

void TF_PontoControleRastreabilidade1::AbreLeitorRFID()
{
    leitores->AbreLeitorRFID(parametroPeriferico);
}

bool TF_PontoControleRastreabilidade1::ligaLeitorSerial(int leitor, const QString &dispositivo)
{
    return leitores->liga(leitor, dispositivo);
}

void TF_PontoControleRastreabilidade1::B_PortaClick()
{
    // The dialog is handed over as a function that edits the settings by reference and returns its
    // outcome, which keeps LeitoresSerial free of this screen's widgets.
    leitores->ConfiguraPorta(ComPort, [this](devices::SerialPortSettings &s) {
        return devices::widgets::DialogoSetupPorta::executa(s, this);
    });
}

void TF_PontoControleRastreabilidade1::btnLeitorRFIDClick()
{
    leitores->ConfiguraPorta(ComPortRFID, [this](devices::SerialPortSettings &s) {
        return devices::widgets::DialogoSetupPorta::executa(s, this);
    });
}

void TF_PontoControleRastreabilidade1::ComDataPacketPacket(const QString &pacote)
{
    protege([this, &pacote] {
        // The step is tested before the code is processed, because processing an ear tag can
        // already move the screen on to another step.
        if (operacaoTela.atalhoAcionado == atalho::F2)
            operacaoTela.brincoManual = 0;
        ProcessaCodigoLido(pacote);
    });
}

void TF_PontoControleRastreabilidade1::ComDataPacketRFIDPacket(const QString &pacote)
{
    protege([this, &pacote] { ProcessaLeituraRFID(pacote); });
}

void TF_PontoControleRastreabilidade1::ProcessaLeituraRFID(const QString &texto)
{
    // During the ear-tag step the ear-tag field takes the focus again.
    if (operacaoTela.atalhoAcionado == atalho::F2) {
        setKeyPreview(true);
        // Running the step resets the panels, so it comes before the identifier is written and
        // checked.
        executaPasso(atalho::F2);
    }
    const QString identificador = devices::FormataIdentificadorRFID(texto);
    // An unusable identifier leaves "?" in the field; recusaRFID then empties the tag, sets the
    // error flag and starts the message timer.
    if (!leituraArmazenavel(identificador)) {
        edtIdentificadorRFID->setText(QStringLiteral("?"));
        recusaRFID(QStringLiteral("IDENTIFICADOR RFID INVÁLIDO!"));
        return;
    }
    edtIdentificadorRFID->setText(identificador);
    RegistroAbate.tagRFID = Value(edtIdentificadorRFID->text());
    // Checked after the tag is stored, as a refusal has to empty it again. For a tag already read
    // in the lot the field keeps the text but tagRFID ends empty. The result can be ignored here
    // because the refusal has already been shown.
    VerificaRFIDLote();
}

} // namespace controlpoint
