/*
 * Cuts the host's text into lines once and keeps them as they came; every lookup then scans them
 * from the top, so malformed lines raise no error.
 */
#include "ConnectionText.h"

#include <QRegularExpression>
#include <QStringList>

namespace plugin {

ConnectionText ConnectionText::parse(const QByteArray &text)
{
    return parse(QString::fromLocal8Bit(text));
}

ConnectionText ConnectionText::parse(const QString &text)
{
    // CR LF stands first in the pattern, so the pair splits once and leaves no empty line between.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    ConnectionText result;
    result.m_lines = text.split(lineBreak);
    return result;
}

QString ConnectionText::value(const QString &name) const
{
    for (const QString &line : m_lines) {
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        if (QStringView(line).left(equals).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1);
    }
    return {};
}

// Tells "NAME=" from a missing name, which value() answers alike.
bool ConnectionText::has(const QString &name) const
{
    for (const QString &line : m_lines) {
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals >= 0 && QStringView(line).left(equals).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace plugin
