#pragma once
// The packet framer: cuts the bytes a serial port receives into packets between
// a start string and a stop string, and delivers each packet as text.
//
//  1. Each byte becomes the character of the same code (0 to 255), NUL included.
//  2. Without a stop string every block is delivered as it arrives, unchanged;
//     the start string is not looked at.
//  3. With a stop string the characters are buffered. Outside a packet, an empty
//     start string begins one at the first buffered character; otherwise what
//     comes before the start string is dropped, and without a start string the
//     characters wait. Inside a packet, the first stop string after the start
//     string ends it: the packet leaves the buffer without its start and stop
//     strings, and the rest of the buffer is framed again, so one block may
//     yield several packets.
//  4. After each block, a buffer of 1024 characters or more is thrown away and
//     the framer is outside a packet again; nothing is reported. Without a start
//     string to find the next packet by, the rest of the overflowed packet, up
//     to and including its stop string, is thrown away too, so that no tail of
//     it is ever delivered as a packet of its own; and a packet that comes
//     whole in one block with 1024 characters or more before its stop string is
//     thrown away as well, so what is delivered does not depend on how the
//     bytes were split.
//
// What is buffered is also thrown away when the attached port opens or closes:
// a packet never joins the bytes of two connections.
//
// Start and stop strings are compared case-sensitively and are empty at first;
// setting either to a different value throws away what is buffered. Packets are
// delivered on the thread the port reads on (the user-interface thread).

#include <QObject>
#include <QPointer>
#include <QString>

namespace devices {

class SerialPort;

class PacketFramer : public QObject
{
    Q_OBJECT
public:
    static constexpr int kBufferLimit = 1024;

    explicit PacketFramer(const QString &componentName = {}, QObject *parent = nullptr);

    // Attaches the framer to a port (one port at a time; null detaches).
    void setPort(SerialPort *port);
    SerialPort *port() const { return m_port; }

    QString startString() const { return m_start; }
    QString stopString() const { return m_stop; }
    void setStartString(const QString &start);
    void setStopString(const QString &stop);

    // What waits in the buffer (for tests and diagnostics).
    QString buffered() const { return m_buffer; }
    bool insidePacket() const { return m_inside; }

    // Frames one block of received bytes.
    void handleData(const QByteArray &block);

Q_SIGNALS:
    void packet(const QString &text);

private:
    void reset();

    QPointer<SerialPort> m_port;
    QMetaObject::Connection m_connection;
    QString m_start;
    QString m_stop;
    QString m_buffer;
    bool m_inside = false;
    bool m_skipping = false; // dropping the rest of an overflowed packet
};

} // namespace devices
