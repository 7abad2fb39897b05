#pragma once
// Scoped read group (see Connection::beginReadGroup): the reads of one
// operator action run as one read transaction. The group ends when the scope
// ends, or earlier when a modal window opens, so that no lock is held while a
// box waits for the operator; the reads after that run one by one as usual.

#include "Connection.h"

#include <QObject>

namespace db {

class ReadGroup : public QObject
{
public:
    explicit ReadGroup(Connection &connection);
    ~ReadGroup() override;
    ReadGroup(const ReadGroup &) = delete;
    ReadGroup &operator=(const ReadGroup &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void end();

    Connection &m_connection;
    bool m_open = false;
};

} // namespace db
