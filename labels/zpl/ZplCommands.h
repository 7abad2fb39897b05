#pragma once
// The ZPL text cut into commands: a caret or tilde, a two-character code and the
// parameters up to the next command. Field data (^FD) runs to the next caret, so
// it may hold tildes; line breaks between and inside commands are dropped, as the
// printer drops them. Each command keeps where it starts, for the messages.

#include <QList>
#include <QString>
#include <QStringList>

namespace zpl {

struct Command
{
    QChar prefix;   // '^' or '~'
    QString code;   // two characters, upper case ("FO", "A0", "DG")
    QString params; // everything up to the next command, line breaks removed
    int position;   // index of the prefix in the text

    QString name() const { return prefix + code; }
};

// Where a command stands in its text, for messages: "linha 3, coluna 14".
class TextPositions
{
public:
    explicit TextPositions(const QString &text);
    QString describe(int position) const;

private:
    QList<int> m_lineStarts;
};

QList<Command> splitCommands(const QString &text);

// A command's parameters split at commas; missing ones are empty.
QStringList splitParams(const QString &params);

} // namespace zpl
