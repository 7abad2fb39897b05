/*
 * Turns an operator's key presses and dialog answers into the words of script lines. Both key
 * functions check themselves against the script's own reading side: typedCharacter asks
 * keyStrokeForCharacter what a character would send, and keyName feeds its finished name to
 * keyStrokeFromName. Either returns nothing when the result is a different key. answerLine passes
 * free text through escapeArgument. No state is kept between calls, so the functions can be used
 * in any order.
 */
#include "ScriptWriter.h"

namespace host {

namespace {

// The names "key" reads, for the keys that are not one character.
QString namedKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
        return QStringLiteral("Enter");
    case Qt::Key_Escape:
        return QStringLiteral("Esc");
    // Qt reports Shift+Tab as Key_Backtab, so both codes share a name; the read-back in keyName
    // decides whether it fits.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QStringLiteral("Tab");
    case Qt::Key_Backspace:
        return QStringLiteral("Backspace");
    case Qt::Key_Delete:
        return QStringLiteral("Delete");
    case Qt::Key_Space:
        return QStringLiteral("Space");
    case Qt::Key_Up:
        return QStringLiteral("Up");
    case Qt::Key_Down:
        return QStringLiteral("Down");
    case Qt::Key_Left:
        return QStringLiteral("Left");
    case Qt::Key_Right:
        return QStringLiteral("Right");
    case Qt::Key_Home:
        return QStringLiteral("Home");
    case Qt::Key_End:
        return QStringLiteral("End");
    case Qt::Key_PageUp:
        return QStringLiteral("PgUp");
    case Qt::Key_PageDown:
        return QStringLiteral("PgDown");
    case Qt::Key_Insert:
        return QStringLiteral("Insert");
    default:
        break;
    }
    // Relies on Qt numbering the function keys consecutively: Key_F3 - Key_F1 + 1 gives "F3".
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    // Empty sends keyName on to the single-character names.
    return {};
}

int normalKey(int key)
{
    return key == Qt::Key_Enter ? int(Qt::Key_Return) : key;
}

Qt::KeyboardModifiers normalModifiers(Qt::KeyboardModifiers modifiers)
{
    return modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
}

} // namespace

QString escapeArgument(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    // [first, last) is the stretch between the outer blanks: for " a " it is [1, 2), and the
    // result is "\x20a\x20". In all-blank text first reaches the end, so every character counts as
    // edge.
    qsizetype first = 0;
    while (first < text.size() && text.at(first).isSpace())
        ++first;
    qsizetype last = text.size();
    while (last > first && text.at(last - 1).isSpace())
        --last;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A blank past U+00FF stays raw even at an edge, because the \x form is written with two
        // hex digits. An edge tab still becomes \t, as that test comes earlier.
        const bool edge = i < first || i >= last;
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f || (edge && c.unicode() <= 0xff))
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

std::optional<QChar> typedCharacter(int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    // Shift is let through because the character already shows its effect. Size counts UTF-16
    // units, so a surrogate pair is refused too.
    if (text.size() != 1 || (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return std::nullopt;
    const QChar c = text.front();
    const KeyStroke expected = keyStrokeForCharacter(c);
    if (expected.key != normalKey(key) || expected.text != text)
        return std::nullopt;
    return c;
}

std::optional<QString> keyName(int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    key = normalKey(key);
    modifiers = normalModifiers(modifiers);
    QString base = namedKey(key);
    // Letters ignore `text`, since Ctrl+B delivers a control character there; Key_B (0x42) without
    // Shift gives 0x42 - 0x41 + 0x61, "b". Other keys prefer their printable text, then fall back
    // on the key code, which matches Latin-1 in this range.
    if (base.isEmpty()) {
        // One character: a letter's case says whether Shift is held.
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            base = QChar(modifiers & Qt::ShiftModifier ? key : key - Qt::Key_A + 'a');
        else if (text.size() == 1 && text.front().unicode() >= 0x20 && text.front().unicode() != 0x7f)
            base = text;
        else if (key > 0x20 && key <= 0xff)
            base = QChar(key);
        else
            return std::nullopt;
    }
    QString name;
    if (modifiers & Qt::ControlModifier)
        name += QLatin1String("Ctrl+");
    if (modifiers & Qt::ShiftModifier)
        name += QLatin1String("Shift+");
    if (modifiers & Qt::AltModifier)
        name += QLatin1String("Alt+");
    name += base;
    // Only a name the script reads back to this very key and these modifiers.
    const std::optional<KeyStroke> back = keyStrokeFromName(name);
    // Both sides went through normalModifiers, so a keypad flag alone cannot cause a mismatch.
    if (!back || back->key != key || normalModifiers(back->modifiers) != modifiers)
        return std::nullopt;
    return name;
}

QString answerLine(const DialogAnswer &answer)
{
    // Empty text gets no trailing blank after the keyword.
    if (answer.kind == DialogAnswer::Kind::Text)
        return answer.text.isEmpty() ? QStringLiteral("answer text")
                                     : QStringLiteral("answer text ") + escapeArgument(answer.text);
    return QStringLiteral("answer ") + answer.describe();
}

} // namespace host
