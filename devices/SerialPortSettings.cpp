/*
 * Converts serial port settings between enum values, settings file words and plain numbers, and
 * turns a port name into a device path. Each enum has one constant table of pairs that serves both
 * directions, so a word written from a listed value reads back as that value. Stop bits, parity
 * and flow control share two templates, while baud rates keep a table of numbers with Custom
 * handled apart. The reading functions touch their output argument only on success, so a caller
 * can leave a default in it.
 */
#include "SerialPortSettings.h"

#include "base/Platform.h"

#include <array>
#include <utility>

namespace devices {

namespace {

// Custom has no row because its number is held in the settings. The size must equal the number of
// rows: a spare row would be filled with zeros and make the number 0 read as Br110.
constexpr std::array<std::pair<BaudRate, int>, 15> kRates{{{BaudRate::Br110, 110},
                                                           {BaudRate::Br300, 300},
                                                           {BaudRate::Br600, 600},
                                                           {BaudRate::Br1200, 1200},
                                                           {BaudRate::Br2400, 2400},
                                                           {BaudRate::Br4800, 4800},
                                                           {BaudRate::Br9600, 9600},
                                                           {BaudRate::Br14400, 14400},
                                                           {BaudRate::Br19200, 19200},
                                                           {BaudRate::Br38400, 38400},
                                                           {BaudRate::Br56000, 56000},
                                                           {BaudRate::Br57600, 57600},
                                                           {BaudRate::Br115200, 115200},
                                                           {BaudRate::Br128000, 128000},
                                                           {BaudRate::Br256000, 256000}}};

// Searches the table from the top after trimming, so " odd " finds "Odd".
template <typename E, std::size_t N>
bool fromWord(const std::array<std::pair<E, const char *>, N> &words, const QString &word, E &out)
{
    const QString w = word.trimmed();
    for (const auto &[value, text] : words) {
        if (w.compare(QLatin1String(text), Qt::CaseInsensitive) == 0) {
            out = value;
            return true;
        }
    }
    return false;
}

template <typename E, std::size_t N>
QString toWord(const std::array<std::pair<E, const char *>, N> &words, E value)
{
    for (const auto &[v, text] : words)
        if (v == value)
            return QLatin1String(text);
    // A value without a row in the table yields a null string.
    return {};
}

constexpr std::array<std::pair<StopBits, const char *>, 3> kStopBits{
    {{StopBits::One, "1"}, {StopBits::OneAndHalf, "1.5"}, {StopBits::Two, "2"}}};
constexpr std::array<std::pair<Parity, const char *>, 5> kParity{{{Parity::None, "None"},
                                                                  {Parity::Odd, "Odd"},
                                                                  {Parity::Even, "Even"},
                                                                  {Parity::Mark, "Mark"},
                                                                  {Parity::Space, "Space"}}};
constexpr std::array<std::pair<FlowControl, const char *>, 4> kFlow{{{FlowControl::Hardware, "Hardware"},
                                                                     {FlowControl::Software, "Software"},
                                                                     {FlowControl::None, "None"},
                                                                     {FlowControl::Custom, "Custom"}}};

} // namespace

// customBaudRate counts only while baudRate is Custom: with Br9600 and a customBaudRate of 4800
// the result is 9600.
int SerialPortSettings::bitsPerSecond() const
{
    return baudRate == BaudRate::Custom ? customBaudRate : baudRateValue(baudRate);
}

int baudRateValue(BaudRate rate)
{
    for (const auto &[r, value] : kRates)
        if (r == rate)
            return value;
    // Custom ends here. No listed rate is 0, so 0 can mean "no number".
    return 0;
}

// Only an exact number matches. On false the rate is unchanged, and the setup dialog then stores
// the number as Custom.
bool baudRateFromValue(int value, BaudRate &rate)
{
    for (const auto &[r, v] : kRates) {
        if (v == value) {
            rate = r;
            return true;
        }
    }
    return false;
}

QString baudRateWord(BaudRate rate)
{
    // Without this case Custom would be written as "0", which baudRateFromWord refuses.
    if (rate == BaudRate::Custom)
        return QStringLiteral("Custom");
    return QString::number(baudRateValue(rate));
}

bool baudRateFromWord(const QString &word, BaudRate &rate)
{
    const QString w = word.trimmed();
    // This sets the enum only; the number itself must be put in customBaudRate by the caller.
    if (w.compare(QLatin1String("Custom"), Qt::CaseInsensitive) == 0) {
        rate = BaudRate::Custom;
        return true;
    }
    bool ok = false;
    const int value = w.toInt(&ok);
    // A number off the list, such as "12345", is refused here and not turned into Custom.
    return ok && baudRateFromValue(value, rate);
}

QString stopBitsWord(StopBits bits)
{
    return toWord(kStopBits, bits);
}

QString parityWord(Parity parity)
{
    return toWord(kParity, parity);
}

QString flowControlWord(FlowControl flow)
{
    return toWord(kFlow, flow);
}

bool stopBitsFromWord(const QString &word, StopBits &bits)
{
    return fromWord(kStopBits, word, bits);
}

bool parityFromWord(const QString &word, Parity &parity)
{
    return fromWord(kParity, word, parity);
}

bool flowControlFromWord(const QString &word, FlowControl &flow)
{
    return fromWord(kFlow, word, flow);
}

bool dataBitsFromWord(const QString &word, int &bits)
{
    bool ok = false;
    const int value = word.trimmed().toInt(&ok);
    // "7" is taken, while "9", "7.5" and an empty word answer false and leave bits as it was.
    if (!ok || value < 5 || value > 8)
        return false;
    bits = value;
    return true;
}

QString devicePath(const QString &portName)
{
    const QString name = portName.trimmed();
    if (name.isEmpty())
        return {};
    // Windows names are tried before the other rules, otherwise "COM3" would end up as
    // "/dev/COM3".
    const QString windowsDevice = platform::deviceForWindowsName(name);
    if (!windowsDevice.isEmpty())
        return windowsDevice;
    if (name.contains(QLatin1Char('/')))
        return name;
    return QStringLiteral("/dev/") + name;
}

} // namespace devices
