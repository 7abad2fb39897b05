#pragma once
// Errors of the whole system. A failure is an exception carrying the Portuguese
// message the operator or the host sees; a routine that has already shown its own
// warning ends with a silent Abort, which callers let pass without a message.
// They keep the namespace db, where the database session first raised them.

#include <QString>
#include <stdexcept>

namespace db {

class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

// A database error: the driver's own text, passed to the caller unchanged, or,
// for the failures an operator can act on (a database that is damaged, full or
// gone), what happened in the system's words followed by the driver's text.
class DatabaseError : public Error
{
public:
    using Error::Error;
};

// Another workstation held the lock a statement waited for longer than the
// session waits (Connection::setLockWait). The message is what the operator
// does next; the driver's own text is kept for the technical line.
class LockTimeout : public DatabaseError
{
public:
    explicit LockTimeout(const QString &driverText)
        : DatabaseError(QStringLiteral("Outra estação está gravando; confirme novamente")),
          m_driverText(driverText)
    {
    }
    const QString &driverText() const noexcept { return m_driverText; }

private:
    QString m_driverText;
};

// The silent abort: the routine has already told the operator what went wrong.
class Abort : public std::exception
{
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

} // namespace db
