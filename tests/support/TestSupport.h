#pragma once
// Shared test helpers.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace testsupport {

// Source tree root (for fixtures kept in the repository).
QString sourceDir();

// A program of the build, from its path relative to the test program's own
// folder (what zampo_test_program_path gives). Relative, so that the compiled
// test does not name the build folder and a clone elsewhere reuses the cache.
QString programPath(const char *relative);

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

// A program run to its end (at most three minutes): its exit code (-1 when it
// crashed or was killed) and what it wrote.
struct ProgramRun
{
    int exitCode = -1;
    QString out;
    QString err;
};
// `environment` is added to this process's own; `folder`, when given, is the
// program's working folder.
ProgramRun runProgram(const QString &program, const QStringList &arguments,
                      const QMap<QString, QString> &environment = {}, const QString &folder = {});

} // namespace testsupport
