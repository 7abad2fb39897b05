#include "PacketFramer.h"

#include "SerialPort.h"

namespace devices {

PacketFramer::PacketFramer(const QString &componentName, QObject *parent) : QObject(parent)
{
    setObjectName(componentName);
}

void PacketFramer::setPort(SerialPort *port)
{
    if (port == m_port)
        return;
    if (m_port)
        disconnect(m_port, nullptr, this, nullptr);
    m_port = port;
    reset();
    if (!port)
        return;
    connect(port, &SerialPort::dataReceived, this, &PacketFramer::handleData);
    // Whatever was half received belongs to the connection that ended: a packet
    // never joins the bytes of two connections.
    connect(port, &SerialPort::connectedChanged, this, &PacketFramer::reset);
}

void PacketFramer::setStartString(const QString &start)
{
    if (start == m_start)
        return;
    m_start = start;
    reset();
}

void PacketFramer::setStopString(const QString &stop)
{
    if (stop == m_stop)
        return;
    m_stop = stop;
    reset();
}

void PacketFramer::reset()
{
    m_buffer.clear();
    m_inside = false;
    m_skipping = false;
}

void PacketFramer::handleData(const QByteArray &block)
{
    const QString text = QString::fromLatin1(block);
    if (m_stop.isEmpty()) {
        if (!text.isEmpty())
            Q_EMIT packet(text);
        return;
    }

    m_buffer += text;
    const QPointer<PacketFramer> self(this);
    for (;;) {
        if (m_skipping) {
            // The tail of a packet that overflowed: dropped up to its stop string.
            const qsizetype stopAt = m_buffer.indexOf(m_stop);
            if (stopAt < 0) {
                m_buffer = m_buffer.right(m_stop.size() - 1); // a stop string split over two blocks
                break;
            }
            m_buffer.remove(0, stopAt + m_stop.size());
            m_skipping = false;
        }
        if (!m_inside) {
            if (!m_start.isEmpty()) {
                const qsizetype startAt = m_buffer.indexOf(m_start);
                if (startAt < 0)
                    break;
                m_buffer.remove(0, startAt);
            }
            m_inside = true;
        }
        const qsizetype stopAt = m_buffer.indexOf(m_stop, m_start.size());
        if (stopAt < 0)
            break;
        QString found = m_buffer.left(stopAt + m_stop.size());
        m_buffer.remove(0, found.size());
        m_inside = false;
        if (found.size() - m_stop.size() >= kBufferLimit)
            continue; // came in one block, but as long as a buffer that is thrown away
        if (!m_start.isEmpty() && found.startsWith(m_start))
            found.remove(0, m_start.size());
        if (found.endsWith(m_stop))
            found.chop(m_stop.size());
        Q_EMIT packet(found);
        // A receiver may have closed the screen, or changed the strings (which
        // emptied the buffer).
        if (!self || m_stop.isEmpty())
            return;
    }

    if (m_buffer.size() >= kBufferLimit) {
        // A packet that outgrew the buffer is thrown away whole: without a start
        // string to look for, the rest of it, up to its stop string, goes too.
        const bool wasInside = m_inside;
        reset();
        m_skipping = wasInside && m_start.isEmpty();
    }
}

} // namespace devices
