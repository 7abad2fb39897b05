#pragma once
// A pseudo-terminal standing in for a serial reader: the readers open the
// device named by devicePath() like any serial port, and what is written here
// arrives at them as if the reader had sent it. Used by the tests and by the
// replay of operator sessions. Closing it makes the device disappear, as when a
// reader is unplugged.

#include <QByteArray>
#include <QString>

namespace devices {

class PseudoTerminal
{
public:
    PseudoTerminal(); // opens one; isOpen() tells whether it worked
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    bool isOpen() const { return m_master >= 0; }
    QString devicePath() const { return m_path; } // "/dev/pts/N"

    // Sends bytes as the reader would; false when they could not all be written.
    // While the device's buffer is full the calling thread's events are processed,
    // so a port on the same thread drains it.
    bool write(const QByteArray &bytes);
    // Reads what the port side wrote, waiting at most `timeoutMs`.
    QByteArray read(int timeoutMs = 0);
    // Unplugs the device.
    void close();

private:
    int m_master = -1;
    QString m_path;
};

} // namespace devices
