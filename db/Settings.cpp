/*
 * Looks a setting up in the environment, then in one INI file; files are never merged.
 */
#include "Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace settings {

namespace {

QString configFile()
{
    const QString explicitFile = QString::fromLocal8Bit(qgetenv("ZAMPO_CONFIG"));
    // An explicit file wins even when it does not exist: value() then returns empty text instead
    // of trying the other places.
    if (!explicitFile.isEmpty())
        return explicitFile;
    QString base = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    const QString user = base + QStringLiteral("/zampo/zampo.conf");
    if (QFileInfo::exists(user))
        return user;
    return QStringLiteral("/etc/zampo/zampo.conf");
}

} // namespace

QString value(const char *environmentName, const QString &fileKey)
{
    const QByteArray fromEnv = qgetenv(environmentName);
    // A variable set to empty text counts as unset, so the file is still consulted.
    if (!fromEnv.isEmpty())
        return QString::fromLocal8Bit(fromEnv);
    const QString file = configFile();
    if (!QFileInfo::exists(file))
        return {};
    QSettings ini(file, QSettings::IniFormat);
    return ini.value(fileKey).toString();
}

QString rolePassword()
{
    return value("ZAMPO_ROLE_PASSWORD", QStringLiteral("database/role_password"));
}

} // namespace settings
