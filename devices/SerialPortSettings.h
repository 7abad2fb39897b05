#pragma once
// The six basic settings of a serial port, their words in the reader settings
// file (PORT.INI), and the Linux device a port name stands for.

#include <QString>

namespace devices {

enum class BaudRate
{
    Br110,
    Br300,
    Br600,
    Br1200,
    Br2400,
    Br4800,
    Br9600,
    Br14400,
    Br19200,
    Br38400,
    Br56000,
    Br57600,
    Br115200,
    Br128000,
    Br256000,
    Custom // the number is held apart, in customBaudRate
};

enum class StopBits
{
    One,
    OneAndHalf,
    Two
};

enum class Parity
{
    None,
    Odd,
    Even,
    Mark,
    Space
};

enum class FlowControl
{
    Hardware,
    Software,
    None,
    Custom
};

// Defaults: the readers' design-time settings, "COM1" at 9600 baud, 8 data bits,
// 1 stop bit, no parity, no flow control.
struct SerialPortSettings
{
    QString port = QStringLiteral("COM1"); // device name as given: "COM1", "ttyUSB0", "/dev/pts/3"
    BaudRate baudRate = BaudRate::Br9600;
    int customBaudRate = 9600;
    int dataBits = 8; // 5 to 8
    StopBits stopBits = StopBits::One;
    Parity parity = Parity::None;
    FlowControl flowControl = FlowControl::None;

    // The rate in bits per second: the listed rate, or customBaudRate.
    int bitsPerSecond() const;
    bool operator==(const SerialPortSettings &) const = default;
};

// The listed rates as numbers (Custom excluded), and the rate of a number.
int baudRateValue(BaudRate rate);
bool baudRateFromValue(int value, BaudRate &rate);

// Words of the settings file: "9600" / "Custom", "1" / "1.5" / "2", "None",
// "Odd", ..., "Hardware", ... Reading compares without regard to case and
// answers false for a word it does not know.
QString baudRateWord(BaudRate rate);
QString stopBitsWord(StopBits bits);
QString parityWord(Parity parity);
QString flowControlWord(FlowControl flow);
bool baudRateFromWord(const QString &word, BaudRate &rate);
bool stopBitsFromWord(const QString &word, StopBits &bits);
bool parityFromWord(const QString &word, Parity &parity);
bool flowControlFromWord(const QString &word, FlowControl &flow);
bool dataBitsFromWord(const QString &word, int &bits);

// The Linux device a port name stands for (empty for an empty name):
//  - a Windows device name ("COM3", any case) is its mapped device
//    (platform::deviceForWindowsName: /dev/ttyS2 unless ZAMPO_DEVICE_COM3 says
//    otherwise), as Windows opens "COM3" itself;
//  - a name with a slash is a path, used as it stands ("/dev/ttyUSB0", a
//    pseudo-terminal's "/dev/pts/3");
//  - a bare name ("ttyUSB0") is looked up under /dev/, which is what the Windows
//    device namespace ("\\.\" before the name) stands for on Linux.
QString devicePath(const QString &portName);

} // namespace devices
