/*
 * Reads the black box's folder, retention and size cap through settings::value and fills a
 * Settings whose defaults stand in for what is missing or unusable. The cap is set in MiB and held
 * in bytes.
 */
#include "BlackBoxSettings.h"

#include "db/Settings.h"

#include <QDir>

namespace blackbox {

namespace {

// A whole number of the setting, or `fallback` when it is missing or not one.
qint64 number(const char *variable, const QString &key, qint64 fallback)
{
    bool ok = false;
    const qint64 value = settings::value(variable, key).trimmed().toLongLong(&ok);
    // Zero and negative numbers give the fallback too.
    return ok && value > 0 ? value : fallback;
}

} // namespace

QString Settings::defaultFolder()
{
    QString base = QString::fromLocal8Bit(qgetenv("XDG_STATE_HOME"));
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/zampo/caixa-preta");
}

Settings Settings::fromEnvironment()
{
    Settings s;
    s.folder = settings::value("ZAMPO_BLACKBOX_DIR", QStringLiteral("blackbox/dir")).trimmed();
    if (s.folder.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0)
        s.enabled = false;
    if (s.folder.isEmpty())
        s.folder = defaultFolder();
    s.days = static_cast<int>(number("ZAMPO_BLACKBOX_DAYS", QStringLiteral("blackbox/days"), s.days));
    // The default goes in as MiB and comes back as bytes: 268435456 becomes 256, then 268435456
    // again.
    s.maxBytes =
        number("ZAMPO_BLACKBOX_MAX_MB", QStringLiteral("blackbox/max_mb"), s.maxBytes / (1024 * 1024)) *
        1024 * 1024;
    return s;
}

} // namespace blackbox
