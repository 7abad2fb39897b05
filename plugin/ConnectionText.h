#pragma once
// The connection text the host hands to DBSyncXE: NAME=VALUE lines separated by
// CR LF, CR or LF. Names are compared without regard to case but otherwise
// exactly (no blanks trimmed); the first matching line wins; the value is
// everything after the first "=".

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace plugin {

class ConnectionText
{
public:
    // `text` is 8-bit text in the system's code page.
    static ConnectionText parse(const QByteArray &text);
    static ConnectionText parse(const QString &text);

    // The value of the first line with that name; empty when there is none.
    QString value(const QString &name) const;
    bool has(const QString &name) const;

private:
    QStringList m_lines;
};

} // namespace plugin
