/*
 * Cuts ZPL text into commands in one pass and turns text offsets into line and column for
 * messages. Offsets refer to the original text, so line breaks are removed from the pieces and not
 * from the input.
 */
#include "ZplCommands.h"

#include <algorithm>

namespace zpl {

TextPositions::TextPositions(const QString &text)
{
    m_lineStarts << 0;
    for (int i = 0; i < text.size(); ++i)
        if (text.at(i) == QLatin1Char('\n'))
            m_lineStarts << i + 1;
}

QString TextPositions::describe(int position) const
{
    const auto after = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), position);
    const int line = static_cast<int>(after - m_lineStarts.begin());
    const int column = position - m_lineStarts.at(line - 1) + 1;
    return QStringLiteral("linha %1, coluna %2").arg(line).arg(column);
}

QList<Command> splitCommands(const QString &text)
{
    QList<Command> commands;
    const int n = static_cast<int>(text.size());
    int i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('^') && c != QLatin1Char('~')) {
            ++i; // blanks and line breaks between commands
            continue;
        }
        Command command{c, text.mid(i + 1, 2).toUpper(), {}, i};
        // Line breaks inside the code itself are dropped like any other.
        command.code.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        int end = std::min(n, i + 3);
        // A tilde ends other commands but belongs to field data: "^FDa~b^FS" yields the data
        // "a~b".
        const bool fieldData = c == QLatin1Char('^') && command.code == QLatin1String("FD");
        while (end < n) {
            const QChar e = text.at(end);
            if (e == QLatin1Char('^') || (!fieldData && e == QLatin1Char('~')))
                break;
            ++end;
        }
        command.params = text.mid(i + 3, std::max(0, end - i - 3));
        command.params.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        commands << command;
        i = end;
    }
    return commands;
}

QStringList splitParams(const QString &params)
{
    return params.split(QLatin1Char(','));
}

} // namespace zpl
