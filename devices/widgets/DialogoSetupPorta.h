#pragma once
// The widgets of the peripherals, kept apart from the device library: the
// serial port's "Setup" dialog and the modal ".:: Advertência ::." box.
// User-interface thread only.

#include "devices/SerialPortSettings.h"

#include <QDialog>
#include <QStringList>

class QComboBox;

namespace devices::widgets {

// "Setup": six choices set from the port's current settings (port, baud rate,
// data bits, stop bits, parity, flow control) and the buttons "OK" and "Cancel".
// The port list holds the system's serial devices and the current port; any
// other name or path may be typed. A baud rate typed outside the list is a
// custom rate.
class DialogoSetupPorta : public QDialog
{
    Q_OBJECT
public:
    explicit DialogoSetupPorta(const SerialPortSettings &atual, QWidget *parent = nullptr);

    QComboBox *cbPort = nullptr;
    QComboBox *cbBaudRate = nullptr;
    QComboBox *cbDataBits = nullptr;
    QComboBox *cbStopBits = nullptr;
    QComboBox *cbParity = nullptr;
    QComboBox *cbFlowControl = nullptr;

    // The settings as chosen: those given, with the six choices applied.
    SerialPortSettings escolhas() const;

    // Shows the dialog modally; OK applies the choices to `settings` and answers
    // true, Cancel leaves them and answers false. Fits LeitoresSerial::DialogoSetup.
    static bool executa(SerialPortSettings &settings, QWidget *parent = nullptr);

    // The serial devices the system reports ("/dev/ttyS0", "/dev/ttyUSB0", ...).
    static QStringList portasDoSistema();

private:
    SerialPortSettings m_atual;
};

// The modal warning box: caption ".:: Advertência ::.", warning icon, OK; a
// carriage return in the message breaks the line.
void advertenciaModal(const QString &mensagem);
// Makes the peripheral routines warn through advertenciaModal.
void instalaAdvertenciaModal();

} // namespace devices::widgets
