/*
 * Answers questions about the machine and its surroundings: names, folders, device paths, the
 * error sound and a fixed clock. Everything is read from the environment at each call and nothing
 * is cached. Where a variable is empty, most functions fall back to a system value or a default
 * path.
 */
#include "Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

namespace platform {

namespace {

QString env(const char *name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

QString withSeparator(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

} // namespace

QString clientName()
{
    return env("ClientName");
}

QString computerName()
{
    QString name = env("ZAMPO_COMPUTER_NAME");
    if (name.isEmpty())
        name = QSysInfo::machineHostName();
    // Only the host part, and no more than the 15 characters of a Windows computer name.
    name = name.section(QLatin1Char('.'), 0, 0);
    return name.left(15);
}

QString userTempFolder()
{
    QString dir = env("TMPDIR");
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = QStringLiteral("/tmp");
    return withSeparator(dir);
}

QString hostExecutableFolder()
{
    QString dir = env("ZAMPO_HOST_DIR");
    // The link leads to the running executable, and the section drops its file name: /opt/app/host
    // gives /opt/app. If the link cannot be resolved, the current folder serves.
    if (dir.isEmpty())
        dir =
            QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
    if (dir.isEmpty())
        dir = QDir::currentPath();
    return withSeparator(dir);
}

QString deviceForWindowsName(const QString &name)
{
    const QString upper = name.trimmed().toUpper();
    // PRN becomes LPT1 before anything else, so both names share the override ZAMPO_DEVICE_LPT1.
    QString key = upper == QLatin1String("PRN") ? QStringLiteral("LPT1") : upper;
    int index = -1;
    QString kind;
    if ((key.startsWith(QLatin1String("LPT")) || key.startsWith(QLatin1String("COM"))) && key.size() > 3) {
        bool ok = false;
        index = key.mid(3).toInt(&ok);
        kind = key.left(3);
        // Windows numbers serial ports up to COM256 (USB adapters often get
        // COM10 and above); printer ports stop at LPT9.
        const int last = kind == QLatin1String("COM") ? 256 : 9;
        // LPT10 and COM0 are refused here, before the override is looked up, so a variable cannot
        // add a name outside these ranges.
        if (!ok || index < 1 || index > last)
            return {};
    } else {
        return {};
    }
    const QString overridden = env(QStringLiteral("ZAMPO_DEVICE_%1").arg(key).toLatin1().constData());
    if (!overridden.isEmpty())
        return overridden;
    // Windows counts ports from 1 and Linux from 0: LPT1 is /dev/usb/lp0 and COM3 is /dev/ttyS2.
    if (kind == QLatin1String("LPT"))
        return QStringLiteral("/dev/usb/lp%1").arg(index - 1);
    return QStringLiteral("/dev/ttyS%1").arg(index - 1);
}

QString errorSoundFile()
{
    const QString overridden = env("ZAMPO_ERROR_SOUND");
    if (!overridden.isEmpty())
        return overridden;
    return hostExecutableFolder() + QStringLiteral("sounds/erro.wav");
}

QDateTime fixedNow()
{
    const QString text = env("ZAMPO_FIXED_NOW");
    if (text.isEmpty())
        return {};
    // Text in another format gives an invalid date-time, just as an unset variable does.
    return QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace platform
