// The serial port: device names, the settings file, opening on real
// pseudo-terminals, and a device that goes away while open.

#include "AmbienteDispositivos.h"
#include "base/Error.h"
#include "devices/PseudoTerminal.h"
#include "devices/SerialPort.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace devices;

// Data columns of this type pass through QTest::addColumn and QFETCH, which hold values by
// metatype. The macro has to stand outside every namespace, so it comes before the unnamed one and
// takes the qualified type name.
Q_DECLARE_METATYPE(devices::SerialPortSettings)

namespace {

// Opens without the Text flag, so the bytes, "\r\n" included, reach the disk as given. The QFile
// closes when the function returns, which flushes the text before the caller loads it. A failed
// QVERIFY returns from this helper only; the calling test goes on, already marked as failed.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// A file that cannot be opened gives an empty array, so a comparison with expected text fails
// there instead of needing its own check.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Two of the neighbouring arguments are plain ints: the custom rate comes first, then the data
// bits. A test that fetches a column called "settings" hides this function behind the local
// variable, so rows are built in the _data functions.
SerialPortSettings settings(const QString &port, BaudRate rate, int custom, int dataBits, StopBits stop,
                            Parity parity, FlowControl flow)
{
    SerialPortSettings s;
    s.port = port;
    s.baudRate = rate;
    s.customBaudRate = custom;
    s.dataBits = dataBits;
    s.stopBits = stop;
    s.parity = parity;
    s.flowControl = flow;
    return s;
}

} // namespace

class TstSerialPort : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void designTimeSettings();
    void devicePathOfAName_data();
    void devicePathOfAName();
    void settingsFileKeysInOrder_data();
    void settingsFileKeysInOrder();
    void loadingReadsWordsWithoutCase_data();
    void loadingReadsWordsWithoutCase();
    void storingKeepsTheRestOfTheFile();
    void opensAPseudoTerminalWithEverySetting_data();
    void opensAPseudoTerminalWithEverySetting();
    void missingOrBusyDeviceRaises();
    void unpluggedDeviceClosesThePort();

private:
    // Built in init() and dropped in cleanup(), which Qt Test runs around every data row, so each
    // row gets a new environment object. The _data functions run before init() and must not use
    // it.
    std::unique_ptr<testsupport::AmbienteDispositivos> m_ambiente;
};

void TstSerialPort::init()
{
    m_ambiente = std::make_unique<testsupport::AmbienteDispositivos>();
}

void TstSerialPort::cleanup()
{
    m_ambiente.reset();
}

// Fixes the values a new port has before anything is loaded. The "design time" row of
// settingsFileKeysInOrder relies on the same defaults.
void TstSerialPort::designTimeSettings()
{
    SerialPort port(QStringLiteral("ComPort"));
    QCOMPARE(port.componentName(), QString("ComPort"));
    QCOMPARE(port.port(), QString("COM1"));
    QCOMPARE(port.settings().baudRate, BaudRate::Br9600);
    QCOMPARE(port.settings().bitsPerSecond(), 9600);
    QCOMPARE(port.settings().dataBits, 8);
    QCOMPARE(port.settings().stopBits, StopBits::One);
    QCOMPARE(port.settings().parity, Parity::None);
    QCOMPARE(port.settings().flowControl, FlowControl::None);
    QVERIFY(!port.connected());
}

void TstSerialPort::devicePathOfAName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    qputenv("ZAMPO_DEVICE_COM3", "/dev/pts/77");
    QTest::newRow("a mapped Windows name") << "COM3"
                                           << "/dev/pts/77";
    QTest::newRow("a Windows name in lower case") << "com3"
                                                  << "/dev/pts/77";
    // Without a mapping, the COM number less one gives the ttyS number: COM12 becomes /dev/ttyS11,
    // as COM counts from 1 and ttyS from 0.
    QTest::newRow("COM10 and above") << "COM12"
                                     << "/dev/ttyS11";
    QTest::newRow("a path as it stands") << "/dev/ttyUSB0"
                                         << "/dev/ttyUSB0";
    QTest::newRow("a bare name under /dev") << "ttyACM0"
                                            << "/dev/ttyACM0";
    QTest::newRow("blanks around") << " ttyS1 "
                                   << "/dev/ttyS1";
    // An empty name stays empty and does not turn into the bare directory "/dev/".
    QTest::newRow("no name") << ""
                             << "";
}

void TstSerialPort::devicePathOfAName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    // Set again for each row, because the _data function ran once, before init(). COM12 is unset
    // for the opposite reason: a mapping left in the process environment would replace the
    // computed /dev/ttyS11.
    qputenv("ZAMPO_DEVICE_COM3", "/dev/pts/77");
    qunsetenv("ZAMPO_DEVICE_COM12");
    QCOMPARE(devicePath(name), expected);
}

void TstSerialPort::settingsFileKeysInOrder_data()
{
    QTest::addColumn<SerialPortSettings>("settings");
    QTest::addColumn<QByteArray>("expected");
    // The custom rate has to be 9600 here. With a listed rate no CustomBaudRate key is written,
    // and loading reads the absent key as 9600, so any other number would fail the round trip.
    QTest::newRow("listed rate")
        << settings("COM3", BaudRate::Br19200, 9600, 7, StopBits::OneAndHalf, Parity::Even,
                    FlowControl::Hardware)
        << QByteArray("[ComPort]\nPort=COM3\nBaudRate=19200\nStopBits=1.5\nDataBits=7\nParity=Even\n"
                      "FlowControl=Hardware\n");
    QTest::newRow("custom rate")
        << settings("/dev/ttyUSB0", BaudRate::Custom, 250000, 8, StopBits::Two, Parity::Space,
                    FlowControl::Custom)
        << QByteArray("[ComPort]\nPort=/dev/ttyUSB0\nBaudRate=Custom\nCustomBaudRate=250000\nStopBits=2\n"
                      "DataBits=8\nParity=Space\nFlowControl=Custom\n");
    QTest::newRow("design time")
        << SerialPortSettings{}
        << QByteArray("[ComPort]\nPort=COM1\nBaudRate=9600\nStopBits=1\nDataBits=8\nParity=None\n"
                      "FlowControl=None\n");
}

void TstSerialPort::settingsFileKeysInOrder()
{
    QFETCH(SerialPortSettings, settings);
    QFETCH(QByteArray, expected);
    const QString ini = m_ambiente->tempDir() + "PORT.INI";
    SerialPort port(QStringLiteral("ComPort"));
    port.setSettings(settings);
    port.storeSettings(ini);
    // Compares the whole file byte for byte, so key order, spelling and line ends are all part of
    // the format.
    QCOMPARE(readFile(ini), expected);

    // A second port that still has its defaults does the reading, so values that differ from the
    // defaults can only have come from the file.
    SerialPort back(QStringLiteral("ComPort"));
    back.loadSettings(ini);
    QCOMPARE(back.settings(), settings);
}

void TstSerialPort::loadingReadsWordsWithoutCase_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<SerialPortSettings>("expected");
    const SerialPortSettings start =
        settings("COM2", BaudRate::Br4800, 1234, 7, StopBits::Two, Parity::Odd, FlowControl::Software);

    QTest::newRow("words in any case")
        << QByteArray("[comport]\nport=COM4\nbaudrate=CUSTOM\ncustombaudrate=31250\nstopbits=1.5\n"
                      "DATABITS=5\nparity=space\nflowcontrol=HARDWARE\n")
        << settings("COM4", BaudRate::Custom, 31250, 5, StopBits::OneAndHalf, Parity::Space,
                    FlowControl::Hardware);
    // The custom rate is the exception among absent keys: the port starts with 1234 and ends with
    // 9600, while the rate 4800 and the 7 data bits stay.
    QTest::newRow("missing keys keep the current values; CustomBaudRate reads as 9600")
        << QByteArray("[ComPort]\nPort=ttyUSB1\n")
        << settings("ttyUSB1", BaudRate::Br4800, 9600, 7, StopBits::Two, Parity::Odd, FlowControl::Software);
    // Each value is judged alone: 12345 is no listed rate, 9 data bits and 3 stop bits are out of
    // range, and an empty word matches nothing. The negative custom rate becomes 9600 and does not
    // keep 1234. The "\r\n" ends must not become part of the words.
    QTest::newRow("unknown words keep the current values")
        << QByteArray("[ComPort]\r\nBaudRate=12345\r\nDataBits=9\r\nStopBits=3\r\nParity=Maybe\r\n"
                      "FlowControl=\r\nCustomBaudRate=-5\r\n")
        << settings("COM2", BaudRate::Br4800, 9600, 7, StopBits::Two, Parity::Odd, FlowControl::Software);
    // Section names match as a whole, so ComPort does not pick up ComPortRFID. The custom rate
    // still falls back to 9600, since the file exists but has no such key for this port.
    QTest::newRow("another component's section is not read")
        << QByteArray("[ComPortRFID]\nPort=COM4\nBaudRate=38400\n")
        << settings("COM2", BaudRate::Br4800, 9600, 7, StopBits::Two, Parity::Odd, FlowControl::Software);
    QTest::newRow("the first of two sections wins")
        << QByteArray("[ComPort]\nPort=COM3\n[ComPort]\nPort=COM4\n")
        << settings("COM3", BaudRate::Br4800, 9600, 7, StopBits::Two, Parity::Odd, FlowControl::Software);
}

void TstSerialPort::loadingReadsWordsWithoutCase()
{
    QFETCH(QByteArray, file);
    QFETCH(SerialPortSettings, expected);
    const QString ini = m_ambiente->tempDir() + "PORT.INI";
    writeFile(ini, file);
    SerialPort port(QStringLiteral("ComPort"));
    // The starting values differ from the defaults, for example 4800 against 9600 and 7 data bits
    // against 8. A kept value can so be told from one that was reset.
    port.setSettings(
        settings("COM2", BaudRate::Br4800, 1234, 7, StopBits::Two, Parity::Odd, FlowControl::Software));
    port.loadSettings(ini);
    QCOMPARE(port.settings(), expected);

    // A missing file changes nothing.
    SerialPort untouched(QStringLiteral("ComPort"));
    untouched.loadSettings(m_ambiente->tempDir() + "NADA.INI");
    QCOMPARE(untouched.settings(), SerialPortSettings{});
}

void TstSerialPort::storingKeepsTheRestOfTheFile()
{
    const QString ini = m_ambiente->tempDir() + "PORT.INI";
    // The section is found despite its case and its header stays "[comport]". The known keys are
    // written together at its top, Extra follows them unchanged, and CustomBaudRate=111 disappears
    // because the rate is now the listed 9600.
    writeFile(ini, "; kept\n[ComPortRFID]\nPort=COM2\nBaudRate=38400\n\n[comport]\nPort=COM9\nExtra=1\n"
                   "CustomBaudRate=111\n");
    SerialPort port(QStringLiteral("ComPort"));
    port.setPort("COM3");
    port.storeSettings(ini);
    QCOMPARE(
        readFile(ini),
        QByteArray("; kept\n[ComPortRFID]\nPort=COM2\nBaudRate=38400\n\n[comport]\nPort=COM3\nBaudRate=9600\n"
                   "StopBits=1\nDataBits=8\nParity=None\nFlowControl=None\nExtra=1\n"));

    SerialPort rfid(QStringLiteral("ComPortRFID"));
    rfid.setPort("/dev/pts/4\nPort=COM1"); // a line break cannot open another key
    rfid.storeSettings(ini);
    SerialPort again(QStringLiteral("ComPort"));
    again.loadSettings(ini);
    QCOMPARE(again.port(), QString("COM3"));
    SerialPort rfidBack(QStringLiteral("ComPortRFID"));
    rfidBack.loadSettings(ini);
    // The line break was stored as a space, so the whole text comes back as one value.
    QCOMPARE(rfidBack.port(), QString("/dev/pts/4 Port=COM1"));

    // An unwritable place raises.
    QVERIFY_THROWS_EXCEPTION(db::Error, port.storeSettings(m_ambiente->tempDir() + "missing/dir/PORT.INI"));
}

void TstSerialPort::opensAPseudoTerminalWithEverySetting_data()
{
    QTest::addColumn<SerialPortSettings>("settings");
    QTest::newRow("design time") << SerialPortSettings{};
    QTest::newRow("space parity, one and a half stop bits")
        << settings("", BaudRate::Br2400, 0, 7, StopBits::OneAndHalf, Parity::Space, FlowControl::None);
    // The custom rate of 0 must not matter in rows with a listed rate; open() has to succeed with
    // it.
    QTest::newRow("mark parity, hardware flow")
        << settings("", BaudRate::Br38400, 0, 8, StopBits::Two, Parity::Mark, FlowControl::Hardware);
    QTest::newRow("custom rate, software flow")
        << settings("", BaudRate::Custom, 31250, 5, StopBits::One, Parity::Odd, FlowControl::Software);
    // Linux termios has no B constant for 14400, nor for the 31250 of the row above, so open()
    // must accept rates outside that list.
    QTest::newRow("a rate that is not a standard one")
        << settings("", BaudRate::Br14400, 0, 6, StopBits::One, Parity::Even, FlowControl::Custom);
}

void TstSerialPort::opensAPseudoTerminalWithEverySetting()
{
    QFETCH(SerialPortSettings, settings);
    PseudoTerminal leitor;
    QVERIFY(leitor.isOpen());
    // The rows leave the port empty because the pseudo-terminal's path is known only once it has
    // been created.
    settings.port = leitor.devicePath();
    SerialPort port(QStringLiteral("ComPort"));
    port.setSettings(settings);
    QSignalSpy lamp(&port, &SerialPort::connectedChanged);
    QSignalSpy data(&port, &SerialPort::dataReceived);
    port.open();
    QVERIFY(port.connected());
    QCOMPARE(lamp.count(), 1);
    QCOMPARE(lamp.at(0).at(0).toBool(), true);

    // The length is given because a C string would end at the zero byte. Zero and 0xff show that
    // the port passes raw bytes, without terminal translation. A pseudo-terminal has no wire to
    // cut bytes to the data bits, so the five-bit row expects all of them too.
    QVERIFY(leitor.write(QByteArray("a\0\xff", 3)));
    QTRY_COMPARE(data.count(), 1);
    QCOMPARE(data.at(0).at(0).toByteArray(), QByteArray("a\0\xff", 3));

    port.open(); // already open: nothing happens
    QCOMPARE(lamp.count(), 1);
    port.purge();
    port.close();
    QVERIFY(!port.connected());
    // One signal for opening and one for closing; the repeated open() and the purge added none.
    QCOMPARE(lamp.count(), 2);
    QCOMPARE(lamp.at(1).at(0).toBool(), false);
}

void TstSerialPort::missingOrBusyDeviceRaises()
{
    SerialPort missing(QStringLiteral("ComPort"));
    missing.setPort("COM4"); // mapped onto a path that does not exist
    QSignalSpy lamp(&missing, &SerialPort::connectedChanged);
    QVERIFY_THROWS_EXCEPTION(db::Error, missing.open());
    QVERIFY(!missing.connected());
    QCOMPARE(lamp.count(), 0);

    // A path that exists is not enough: an ordinary file is refused as well.
    SerialPort regularFile(QStringLiteral("ComPort"));
    writeFile(m_ambiente->tempDir() + "not-a-port", "x");
    regularFile.setPort(m_ambiente->tempDir() + "not-a-port");
    QVERIFY_THROWS_EXCEPTION(db::Error, regularFile.open());

    PseudoTerminal leitor;
    SerialPort first(QStringLiteral("ComPort"));
    first.setPort(leitor.devicePath());
    first.open();
    // The first port holds the device, so a second open of the same path raises and leaves the
    // first connected.
    SerialPort second(QStringLiteral("ComPortRFID"));
    second.setPort(leitor.devicePath());
    QVERIFY_THROWS_EXCEPTION(db::Error, second.open());
    QVERIFY(first.connected());
    QVERIFY(!second.connected());
}

void TstSerialPort::unpluggedDeviceClosesThePort()
{
    // Held by pointer so that the device can be destroyed in mid-test while the port is still
    // open.
    auto leitor = std::make_unique<PseudoTerminal>();
    SerialPort port(QStringLiteral("ComPort"));
    port.setPort(leitor->devicePath());
    QSignalSpy lamp(&port, &SerialPort::connectedChanged);
    port.open();
    QVERIFY(leitor->write("1"));
    // Attached after the write, which relies on the data being delivered only when QTRY_COMPARE
    // runs the event loop.
    QSignalSpy data(&port, &SerialPort::dataReceived);
    QTRY_COMPARE(data.count(), 1);

    leitor.reset(); // the device is gone
    // Nobody calls close() here. The port has to notice the loss itself while the event loop runs,
    // and report it once: one signal for opening, one for the loss.
    QTRY_VERIFY(!port.connected());
    QCOMPARE(lamp.count(), 2);
    QCOMPARE(lamp.last().at(0).toBool(), false);

    // Another device later: the same port opens again.
    PseudoTerminal outro;
    port.setPort(outro.devicePath());
    port.open();
    QVERIFY(port.connected());
    QVERIFY(outro.write("2"));
    // The spy keeps counting across both devices: one delivery from the first and one from the
    // second.
    QTRY_COMPARE(data.count(), 2);
}

// Gives the tests a QCoreApplication, whose event loop the waiting checks need, without requiring
// a display. The moc include follows because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstSerialPort)
#include "tst_serialport.moc"
