#pragma once
// Shared test helpers.

#include <QByteArray>
#include <QString>

namespace testsupport {

// Source tree root (for fixtures kept in the repository).
QString sourceDir();

// Sets an environment variable for the life of the object (an empty value
// removes it), and gives back what was there before.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QString &value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    QByteArray m_name;
    bool m_wasSet;
    QByteArray m_previous;
};

} // namespace testsupport
