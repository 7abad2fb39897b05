/*
 * Turns environment variables and system calls into the names, folders and device paths the suite
 * works with. Nothing is kept between calls, so a changed variable takes effect at the next call.
 * The functions that return a folder end it with a separator, ready for a file name. Only
 * privateFolder() changes anything on disk.
 */
#include "Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

QString env(const char *name)
{
    // An unset variable and an empty one both give an empty text, so callers need only test
    // isEmpty().
    return QString::fromLocal8Bit(qgetenv(name));
}

// An empty path would come out as "/", the root, so callers settle their fallback before calling
// this.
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
    // "balanca-desossa-01.planta.local" loses its domain first and then becomes "balanca-desossa";
    // an overriding name is cut the same way.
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
    if (dir.isEmpty())
        dir =
            QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
    if (dir.isEmpty())
        dir = QDir::currentPath();
    return withSeparator(dir);
}

QString userStateFolder()
{
    QString dir = env("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is not to be used; fall back to the usual place.
    if (dir.isEmpty() || QDir::isRelativePath(dir))
        dir = QDir::homePath() + QStringLiteral("/.local/state");
    return withSeparator(dir);
}

QString accountName()
{
    struct passwd entry = {};
    struct passwd *found = nullptr;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 16384));
    // A missing entry is reported as success with `found` null, so both are tested. The name lies
    // in `buffer` and is converted before the buffer goes.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name && *found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    for (const char *name : {"USER", "LOGNAME"}) {
        const QString value = env(name).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return QString::number(::geteuid());
}

bool privateFolder(const QString &folder)
{
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    // Missing parents are made private (0700) too, like the state folder itself.
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path;
    for (const QString &part : parts) {
        path += QLatin1Char('/') + part;
        const QByteArray name = QFile::encodeName(path);
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    // The folder itself, never through a symbolic link.
    const QByteArray name = QFile::encodeName(clean);
    // cleanPath has dropped any trailing slash, which would make the system follow a link in spite
    // of O_NOFOLLOW. The checks and the mode change below go through this descriptor, so they
    // concern the same folder even if the name is replaced meanwhile.
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st = {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
    // 0755 & 077 is 055, so the mode is narrowed; 0700 gives 0 and is left alone.
    if (ok && (st.st_mode & 077) != 0)
        ok = ::fchmod(fd, 0700) == 0;
    ::close(fd);
    return ok;
}

// "prn" becomes LPT1, takes the path in ZAMPO_DEVICE_LPT1 if there is one, and otherwise ends as
// /dev/usb/lp0: Windows counts ports from 1, Linux from 0. COM5 likewise is /dev/ttyS4.
QString deviceForWindowsName(const QString &name)
{
    const QString upper = name.trimmed().toUpper();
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
        if (!ok || index < 1 || index > last)
            return {};
    } else {
        return {};
    }
    const QString overridden = env(QStringLiteral("ZAMPO_DEVICE_%1").arg(key).toLatin1().constData());
    if (!overridden.isEmpty())
        return overridden;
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
    // A text in another format gives an invalid date-time, the same as an unset variable.
    return QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace platform
