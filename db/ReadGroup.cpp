#include "ReadGroup.h"

#include "base/Error.h"

#include <QCoreApplication>
#include <QEvent>

namespace db {

ReadGroup::ReadGroup(Connection &connection) : m_connection(connection)
{
    m_open = m_connection.beginReadGroup();
    if (m_open && QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

ReadGroup::~ReadGroup()
{
    end();
}

void ReadGroup::end()
{
    if (!m_open)
        return;
    m_open = false;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    // Ending the group only releases locks; a failure here must not turn a
    // finished read into an error, and the backend drops the transaction with
    // the session anyway.
    try {
        if (m_connection.inReadGroup())
            m_connection.endReadGroup();
    } catch (const DatabaseError &) {
    }
}

bool ReadGroup::eventFilter(QObject *watched, QEvent *event)
{
    // A window blocked by a modal one: an operator is about to be asked something.
    if (event->type() == QEvent::WindowBlocked)
        end();
    return QObject::eventFilter(watched, event);
}

} // namespace db
