/*
 * Wraps a QSerialPort so that its settings can be changed, loaded and stored whether or not the
 * device is open. m_settings is the master copy: the single setters and the file loader all pass
 * through setSettings, which touches the device only while it is open, and open() applies the
 * whole set again. Incoming bytes go from readyRead through readAvailable to dataReceived. A lost
 * device goes through deviceError to a queued close, with m_closePending keeping that close from
 * being queued twice or from hitting a port opened since.
 */
#include "SerialPort.h"

#include "IniFile.h"
#include "base/Error.h"

namespace devices {

namespace {

QSerialPort::Parity qtParity(Parity parity)
{
    switch (parity) {
    case Parity::None:
        break;
    case Parity::Odd:
        return QSerialPort::OddParity;
    case Parity::Even:
        return QSerialPort::EvenParity;
    case Parity::Mark:
        return QSerialPort::MarkParity;
    case Parity::Space:
        return QSerialPort::SpaceParity;
    }
    return QSerialPort::NoParity;
}

QSerialPort::StopBits qtStopBits(StopBits bits)
{
    switch (bits) {
    case StopBits::One:
        break;
    case StopBits::OneAndHalf:
        // Linux has no setting of its own for one and a half stop bits: a UART
        // asked for two sends one and a half with five data bits.
    case StopBits::Two:
        return QSerialPort::TwoStop;
    }
    return QSerialPort::OneStop;
}

// Custom is kept in the settings and in the stored file, but on the device it behaves like None.
QSerialPort::FlowControl qtFlowControl(FlowControl flow)
{
    switch (flow) {
    case FlowControl::Hardware:
        return QSerialPort::HardwareControl;
    case FlowControl::Software:
        return QSerialPort::SoftwareControl;
    case FlowControl::None:
    case FlowControl::Custom: // the lines are set one by one: none of them drives the flow here
        break;
    }
    return QSerialPort::NoFlowControl;
}

// loadSettings and storeSettings spell these keys out themselves, so a renamed key has to change
// in all three places. CustomBaudRate is listed although an entry is written for it only with a
// custom rate.
const QStringList kSettingKeys{QStringLiteral("Port"),           QStringLiteral("BaudRate"),
                               QStringLiteral("CustomBaudRate"), QStringLiteral("StopBits"),
                               QStringLiteral("DataBits"),       QStringLiteral("Parity"),
                               QStringLiteral("FlowControl")};

} // namespace

SerialPort::SerialPort(const QString &componentName, QObject *parent) : QObject(parent)
{
    // The object name doubles as the section name in the settings file, so two ports with the same
    // name would overwrite each other's section.
    setObjectName(componentName);
    connect(&m_port, &QSerialPort::readyRead, this, &SerialPort::readAvailable);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialPort::deviceError);
}

SerialPort::~SerialPort()
{
    // Closing here would tell observers that may already be gone.
    const QSignalBlocker blocker(this);
    close();
}

bool SerialPort::connected() const
{
    return m_port.isOpen();
}

void SerialPort::setSettings(const SerialPortSettings &settings)
{
    SerialPortSettings s = settings;
    if (s.dataBits < 5 || s.dataBits > 8)
        s.dataBits = m_settings.dataBits;
    // Worked out before m_settings is overwritten. Comparing resolved paths instead of names means
    // that another spelling of the same device does not close an open port.
    const bool otherDevice = devicePath(s.port) != devicePath(m_settings.port);
    // Stored before any close below, so a slot that answers connectedChanged(false) already sees
    // the new settings. The new device is not opened here; that takes a call to open().
    m_settings = s;
    if (!connected())
        return;
    if (otherDevice) {
        // Another device: the open port is closed, as it no longer is the one named.
        close();
        return;
    }
    applySettings();
}

// Like the other single setters, copies the settings, changes one field and leaves the checks and
// the effect on an open device to setSettings.
void SerialPort::setPort(const QString &port)
{
    SerialPortSettings s = m_settings;
    s.port = port;
    setSettings(s);
}

void SerialPort::setBaudRate(BaudRate rate)
{
    SerialPortSettings s = m_settings;
    s.baudRate = rate;
    setSettings(s);
}

void SerialPort::setCustomBaudRate(int rate)
{
    SerialPortSettings s = m_settings;
    s.customBaudRate = rate;
    setSettings(s);
}

void SerialPort::setDataBits(int bits)
{
    SerialPortSettings s = m_settings;
    s.dataBits = bits;
    setSettings(s);
}

void SerialPort::setStopBits(StopBits bits)
{
    SerialPortSettings s = m_settings;
    s.stopBits = bits;
    setSettings(s);
}

void SerialPort::setParity(Parity parity)
{
    SerialPortSettings s = m_settings;
    s.parity = parity;
    setSettings(s);
}

void SerialPort::setFlowControl(FlowControl flow)
{
    SerialPortSettings s = m_settings;
    s.flowControl = flow;
    setSettings(s);
}

bool SerialPort::applySettings()
{
    bool ok = m_port.setBaudRate(m_settings.bitsPerSecond());
    // The call stands before "&& ok" so that it runs even after an earlier refusal; the other way
    // round, a refused baud rate would skip all the remaining settings. The cast holds because the
    // QSerialPort data bit values equal the numbers 5 to 8.
    ok = m_port.setDataBits(static_cast<QSerialPort::DataBits>(m_settings.dataBits)) && ok;
    ok = m_port.setStopBits(qtStopBits(m_settings.stopBits)) && ok;
    ok = m_port.setParity(qtParity(m_settings.parity)) && ok;
    ok = m_port.setFlowControl(qtFlowControl(m_settings.flowControl)) && ok;
    // The modem lines can be set only on an open device, so open() calls holdLinesOff itself once
    // the device is open.
    if (connected())
        holdLinesOff();
    return ok;
}

void SerialPort::holdLinesOff()
{
    // Not every device has modem lines (a pseudo-terminal has none): a refusal
    // here is no reason to give up the port.
    if (m_settings.flowControl != FlowControl::Hardware)
        m_port.setRequestToSend(false);
    m_port.setDataTerminalReady(false);
    // Clears what a refused line left behind, so it is not mistaken later for a failure of the
    // port.
    m_port.clearError();
}

void SerialPort::open()
{
    if (connected())
        return;
    const QString path = device();
    if (path.isEmpty())
        throw db::Error(QStringLiteral("Porta de comunicação não informada."));
    m_port.setPortName(path);
    if (m_settings.bitsPerSecond() <= 0)
        throw db::Error(QStringLiteral("Velocidade inválida para a porta %1.").arg(m_settings.port));
    applySettings();
    // Cancels a close still queued from an earlier device failure. If the port failed, was closed
    // and is reopened before the event loop runs, the queued call finds false and leaves the new
    // connection alone.
    m_closePending = false;
    if (!m_port.open(QIODevice::ReadWrite)) {
        // Copied first, because clearError resets the error state the text comes from.
        const QString reason = m_port.errorString();
        m_port.clearError();
        throw db::Error(
            QStringLiteral("Não foi possível abrir a porta %1 (%2): %3").arg(m_settings.port, path, reason));
    }
    holdLinesOff();
    // Emitted last, so a slot finds the port connected and its lines already held off.
    Q_EMIT connectedChanged(true);
}

void SerialPort::close()
{
    // Keeps connectedChanged(false) to one signal for each closing; repeated calls, or a queued
    // close after a manual one, do nothing.
    if (!m_port.isOpen())
        return;
    m_port.close();
    m_port.clearError();
    Q_EMIT connectedChanged(false);
}

void SerialPort::purge()
{
    if (connected())
        m_port.clear(QSerialPort::AllDirections);
    m_port.clearError();
}

void SerialPort::readAvailable()
{
    // Block limits follow the timing of the line, not the reader's messages: "12345" may arrive as
    // "12" and then "345".
    const QByteArray block = m_port.readAll();
    if (!block.isEmpty())
        Q_EMIT dataReceived(block);
}

void SerialPort::deviceError(QSerialPort::SerialPortError error)
{
    // A device that went away keeps failing on every read; it is closed once the
    // failing notification has returned (closing inside it would free the
    // notifier that is reporting).
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        return;
    if (m_closePending || !m_port.isOpen())
        return;
    m_closePending = true;
    // With this object as context, the queued call is dropped if the port is destroyed before it
    // runs.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_closePending)
                return;
            m_closePending = false;
            close();
        },
        Qt::QueuedConnection);
}

void SerialPort::loadSettings(const QString &iniFile)
{
    const IniFile ini = IniFile::read(iniFile);
    const QString section = componentName();
    SerialPortSettings s = m_settings;
    if (const auto v = ini.value(section, QStringLiteral("Port")))
        s.port = *v;
    if (const auto v = ini.value(section, QStringLiteral("BaudRate")))
        baudRateFromWord(*v, s.baudRate);
    // Set before the key is looked up, so an absent key, "abc" and "0" all end as 9600, whatever
    // the port had before; "115200" is taken as it is.
    s.customBaudRate = 9600;
    if (const auto v = ini.value(section, QStringLiteral("CustomBaudRate"))) {
        bool ok = false;
        const int rate = v->toInt(&ok);
        if (ok && rate > 0)
            s.customBaudRate = rate;
    }
    if (const auto v = ini.value(section, QStringLiteral("StopBits")))
        stopBitsFromWord(*v, s.stopBits);
    if (const auto v = ini.value(section, QStringLiteral("DataBits")))
        dataBitsFromWord(*v, s.dataBits);
    if (const auto v = ini.value(section, QStringLiteral("Parity")))
        parityFromWord(*v, s.parity);
    if (const auto v = ini.value(section, QStringLiteral("FlowControl")))
        flowControlFromWord(*v, s.flowControl);
    // Applied in one step after all keys are read. On an open port, a file that names another
    // device closes it.
    setSettings(s);
}

void SerialPort::storeSettings(const QString &iniFile) const
{
    // The existing file is read first so that saving keeps the sections of other components.
    IniFile ini = IniFile::read(iniFile);
    IniFile::Entries entries;
    entries << std::make_pair(QStringLiteral("Port"), m_settings.port)
            << std::make_pair(QStringLiteral("BaudRate"), baudRateWord(m_settings.baudRate));
    if (m_settings.baudRate == BaudRate::Custom)
        entries << std::make_pair(QStringLiteral("CustomBaudRate"),
                                  QString::number(m_settings.customBaudRate));
    entries << std::make_pair(QStringLiteral("StopBits"), stopBitsWord(m_settings.stopBits))
            << std::make_pair(QStringLiteral("DataBits"), QString::number(m_settings.dataBits))
            << std::make_pair(QStringLiteral("Parity"), parityWord(m_settings.parity))
            << std::make_pair(QStringLiteral("FlowControl"), flowControlWord(m_settings.flowControl));
    ini.writeSection(componentName(), entries, kSettingKeys);
    if (!ini.save(iniFile))
        throw db::Error(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(iniFile));
}

} // namespace devices
