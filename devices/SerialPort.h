#pragma once
// A serial port as the readers use it: a component name (the section its
// settings are stored under in PORT.INI), six basic settings, a connected flag,
// open, close, purge, and the settings file. Received bytes are handed on as
// they arrive, one block at a time, through dataReceived (a packet framer
// attached to the port turns them into packets).
//
// The port lives on the user-interface thread: QSerialPort reads through the
// event loop, so each block is delivered on that thread and nothing is shared.
// The DTR and RTS lines are held off while the port is open (unless hardware
// flow control drives RTS). When the device goes away while open (a reader
// unplugged, a pseudo-terminal closed) the port closes itself and says so
// through connectedChanged, so a status lamp always shows the real state.

#include "SerialPortSettings.h"

#include <QObject>
#include <QSerialPort>

namespace devices {

class SerialPort : public QObject
{
    Q_OBJECT
public:
    explicit SerialPort(const QString &componentName, QObject *parent = nullptr);
    ~SerialPort() override;

    QString componentName() const { return objectName(); }

    const SerialPortSettings &settings() const { return m_settings; }
    // New settings take effect at once when the port is open; naming another
    // device closes it.
    void setSettings(const SerialPortSettings &settings);
    QString port() const { return m_settings.port; }
    void setPort(const QString &port);
    void setBaudRate(BaudRate rate);
    void setCustomBaudRate(int rate);
    void setDataBits(int bits); // 5 to 8; any other number is ignored
    void setStopBits(StopBits bits);
    void setParity(Parity parity);
    void setFlowControl(FlowControl flow);

    bool connected() const;
    // The device the Port setting names (see devicePath).
    QString device() const { return devicePath(m_settings.port); }

    // Opens the device with the settings; raises db::Error with the system's
    // reason when it cannot be opened. Nothing happens when already connected.
    void open();
    void close();
    // Throws away what is waiting in the input and output buffers.
    void purge();

    // The settings file. Loading reads the section named after the component:
    // a missing key keeps the current value, words are read without regard to
    // case, an unknown word keeps the current value, and a missing
    // "CustomBaudRate" reads as 9600. A missing file changes nothing.
    void loadSettings(const QString &iniFile);
    // Writes the section "Port", "BaudRate" ("CustomBaudRate" after a custom
    // rate), "StopBits", "DataBits", "Parity", "FlowControl", keeping the rest of
    // the file; raises db::Error when the file cannot be written.
    void storeSettings(const QString &iniFile) const;

Q_SIGNALS:
    void dataReceived(const QByteArray &block);
    void connectedChanged(bool connected);

private:
    void readAvailable();
    void deviceError(QSerialPort::SerialPortError error);
    bool applySettings();
    void holdLinesOff();

    SerialPortSettings m_settings;
    QSerialPort m_port;
    bool m_closePending = false;
};

} // namespace devices
