/*
 * Gives tests their paths, a scoped change to the process environment, and child programs run to
 * their end. A child starts from this process's environment as it stands at the call, so a
 * ScopedEnv alive at that moment reaches it, unless the caller's own map sets the same name.
 */
#include "TestSupport.h"

#include <QDir>
#include <QCoreApplication>
#include <QByteArray>
#include <QProcess>

namespace testsupport {

QString sourceDir()
{
    return QString::fromLocal8Bit(qgetenv("ZAMPO_TEST_SOURCE_DIR"));
}

QString programPath(const char *relative)
{
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromUtf8(relative)));
}

ScopedEnv::ScopedEnv(const char *name, const QString &value)
    : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_previous(qgetenv(name))
{
    if (value.isEmpty())
        qunsetenv(m_name.constData());
    else
        qputenv(m_name.constData(), value.toLocal8Bit());
}

ScopedEnv::~ScopedEnv()
{
    // A variable that was set but empty must come back empty, not unset; the saved value alone
    // would not show the difference clearly.
    if (m_wasSet)
        qputenv(m_name.constData(), m_previous);
    else
        qunsetenv(m_name.constData());
}

ProgramRun runProgram(const QString &program, const QStringList &arguments,
                      const QMap<QString, QString> &environment, const QString &folder)
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        env.insert(it.key(), it.value());
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(180000)) {
        // The second wait lets the killed process end before its status and output are read.
        process.kill();
        process.waitForFinished();
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

} // namespace testsupport
