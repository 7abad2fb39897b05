/*
 * Turns the lines of a script into commands, and key names, characters and escapes into key
 * strokes and text. parseScript skips blank and comment lines and passes each other line to
 * parseLine, which splits off the command word and looks up the function that reads its argument.
 * Those functions share one convention: they fill the command and return a problem text, empty on
 * success. Nothing is executed here; the result is plain data. The key and escape functions at the
 * end keep no state between calls.
 */
#include "Script.h"

#include <QHash>
#include <QStringList>

namespace host {

namespace {

// A key code with the Latin-1 text its stroke carries; the text is empty for keys that type
// nothing, such as the arrows.
struct NamedKey
{
    int key;
    const char *text;
};

const QHash<QString, NamedKey> &namedKeys()
{
    // Filled on the first call and kept from then on, so the returned reference stays valid. The
    // names must be in lower case, since baseKey lower-cases before it looks them up.
    static const QHash<QString, NamedKey> keys = [] {
        QHash<QString, NamedKey> k;
        k.insert(QStringLiteral("enter"), {Qt::Key_Return, "\r"});
        k.insert(QStringLiteral("return"), {Qt::Key_Return, "\r"});
        k.insert(QStringLiteral("esc"), {Qt::Key_Escape, "\x1b"});
        k.insert(QStringLiteral("escape"), {Qt::Key_Escape, "\x1b"});
        k.insert(QStringLiteral("tab"), {Qt::Key_Tab, "\t"});
        k.insert(QStringLiteral("backspace"), {Qt::Key_Backspace, "\b"});
        k.insert(QStringLiteral("delete"), {Qt::Key_Delete, "\x7f"});
        k.insert(QStringLiteral("space"), {Qt::Key_Space, " "});
        k.insert(QStringLiteral("up"), {Qt::Key_Up, ""});
        k.insert(QStringLiteral("down"), {Qt::Key_Down, ""});
        k.insert(QStringLiteral("left"), {Qt::Key_Left, ""});
        k.insert(QStringLiteral("right"), {Qt::Key_Right, ""});
        k.insert(QStringLiteral("home"), {Qt::Key_Home, ""});
        k.insert(QStringLiteral("end"), {Qt::Key_End, ""});
        k.insert(QStringLiteral("pgup"), {Qt::Key_PageUp, ""});
        k.insert(QStringLiteral("pageup"), {Qt::Key_PageUp, ""});
        k.insert(QStringLiteral("pgdown"), {Qt::Key_PageDown, ""});
        k.insert(QStringLiteral("pagedown"), {Qt::Key_PageDown, ""});
        k.insert(QStringLiteral("insert"), {Qt::Key_Insert, ""});
        // Qt numbers the function keys in sequence: n = 5 gives Key_F1 + 4, which is Key_F5.
        for (int n = 1; n <= 24; ++n)
            k.insert(QStringLiteral("f%1").arg(n), {Qt::Key_F1 + n - 1, ""});
        return k;
    }();
    return keys;
}

// A key without modifiers: a name of the table or one character.
std::optional<KeyStroke> baseKey(const QString &name)
{
    // A single character is taken before any lower-casing, so "A" keeps its Shift and "a" has
    // none. Longer names are looked up without regard to case, and an empty one is simply not
    // found.
    if (name.size() == 1)
        return keyStrokeForCharacter(name.front());
    const auto found = namedKeys().constFind(name.toLower());
    if (found == namedKeys().constEnd())
        return std::nullopt;
    return KeyStroke{found->key, {}, QString::fromLatin1(found->text)};
}

// "word rest": the command word and its trimmed argument.
std::pair<QString, QString> splitCommand(const QString &line)
{
    // Also used on arguments: "answer row 3" gives "answer" and "row 3", and parseAnswer splits
    // the latter into "row" and "3". The text must come in trimmed, as a leading blank would give
    // an empty word; without a blank the argument is empty.
    qsizetype space = 0;
    while (space < line.size() && !line.at(space).isSpace())
        ++space;
    return {line.left(space), line.mid(space).trimmed()};
}

// `problem` is written only when no answer is returned. An empty text is valid: "answer text" with
// nothing after it answers with an empty string.
std::optional<DialogAnswer> parseAnswer(const QString &argument, QString &problem)
{
    const auto [word, rest] = splitCommand(argument);
    const QString kind = word.toLower();
    DialogAnswer answer;
    if (kind == QLatin1String("ok") || kind == QLatin1String("cancel") || kind == QLatin1String("yes") ||
        kind == QLatin1String("no")) {
        if (!rest.isEmpty()) {
            problem = QStringLiteral("\"answer %1\" takes nothing after it").arg(kind);
            return std::nullopt;
        }
        answer.kind = kind == QLatin1String("ok")       ? DialogAnswer::Kind::Ok
                      : kind == QLatin1String("cancel") ? DialogAnswer::Kind::Cancel
                      : kind == QLatin1String("yes")    ? DialogAnswer::Kind::Yes
                                                        : DialogAnswer::Kind::No;
        return answer;
    }
    if (kind == QLatin1String("row")) {
        bool ok = false;
        answer.kind = DialogAnswer::Kind::Row;
        // toInt fails on empty, non-numeric and overflowing text, so these share the message given
        // for 0 and negative rows.
        answer.row = rest.toInt(&ok);
        if (!ok || answer.row < 1) {
            problem = QStringLiteral("\"answer row\" needs a row number from 1");
            return std::nullopt;
        }
        return answer;
    }
    if (kind == QLatin1String("text")) {
        const std::optional<QString> text = decodeEscapes(rest);
        if (!text) {
            problem = QStringLiteral("unknown escape in \"%1\"").arg(rest);
            return std::nullopt;
        }
        answer.kind = DialogAnswer::Kind::Text;
        answer.text = *text;
        return answer;
    }
    problem = QStringLiteral("unknown answer \"%1\" (ok, cancel, yes, no, row N, text TEXT)").arg(argument);
    return std::nullopt;
}

// The problem of a command given without its argument; empty when it has one.
QString needsArgument(const QString &name, const QString &argument)
{
    return argument.isEmpty() ? QStringLiteral("\"%1\" needs an argument").arg(name) : QString();
}

// The argument with its escapes decoded into `into`; the problem, or empty.
QString decodedArgument(const QString &name, const QString &argument, QString &into)
{
    if (const QString problem = needsArgument(name, argument); !problem.isEmpty())
        return problem;
    // Arguments arrive trimmed, so a blank at either end has to be written as \x20 to survive.
    // `into` is left alone on failure.
    const std::optional<QString> text = decodeEscapes(argument);
    if (!text)
        return QStringLiteral("unknown escape in \"%1\"").arg(argument);
    into = *text;
    return {};
}

// Each command's reading of its argument (`name` is the command word in lower
// case); an empty result is success.
QString parseKey(const QString &name, const QString &argument, ScriptCommand &command)
{
    command.kind = ScriptCommand::Kind::Key;
    if (const QString problem = needsArgument(name, argument); !problem.isEmpty())
        return problem;
    // The whole argument is one key name. The space bar has to be written "space", because a bare
    // blank is trimmed away.
    const std::optional<KeyStroke> key = keyStrokeFromName(argument);
    if (!key)
        return QStringLiteral("unknown key \"%1\"").arg(argument);
    command.keys << *key;
    return {};
}

QString parseType(const QString &name, const QString &argument, ScriptCommand &command)
{
    command.kind = ScriptCommand::Kind::Type;
    QString text;
    if (const QString problem = decodedArgument(name, argument, text); !problem.isEmpty())
        return problem;
    // One stroke for each character after decoding, so "type 12\r" gives 1, 2 and Return.
    for (QChar c : std::as_const(text))
        command.keys << keyStrokeForCharacter(c);
    return {};
}

QString parseReading(const QString &name, const QString &argument, ScriptCommand &command)
{
    // The table sends only "scan" and "rfid" here, so a name that is not the first is the second.
    // The reading stays text and is not turned into key strokes.
    command.kind = name == QLatin1String("scan") ? ScriptCommand::Kind::Scan : ScriptCommand::Kind::Rfid;
    return decodedArgument(name, argument, command.text);
}

QString parseSerial(const QString &name, const QString &argument, ScriptCommand &command)
{
    command.kind = ScriptCommand::Kind::Serial;
    // This also relies on the table: a further word mapped to this function would be read as 2.
    command.leitor = name == QLatin1String("serial1") ? 1 : 2;
    return decodedArgument(name, argument, command.text);
}

QString parseClick(const QString &name, const QString &argument, ScriptCommand &command)
{
    command.kind = ScriptCommand::Kind::Click;
    if (const QString problem = needsArgument(name, argument); !problem.isEmpty())
        return problem;
    // A second word means there is a blank inside the argument. Whether a widget of that name
    // exists is not checked at this stage.
    if (splitCommand(argument).second.size() > 0)
        return QStringLiteral("\"click\" takes one object name");
    command.text = argument;
    return {};
}

QString parseAnswerCommand(const QString &name, const QString &argument, ScriptCommand &command)
{
    command.kind = ScriptCommand::Kind::Answer;
    if (const QString problem = needsArgument(name, argument); !problem.isEmpty())
        return problem;
    QString problem;
    const std::optional<DialogAnswer> answer = parseAnswer(argument, problem);
    if (!answer)
        return problem;
    command.answer = *answer;
    return {};
}

QString parseWait(const QString &, const QString &argument, ScriptCommand &command)
{
    command.kind = ScriptCommand::Kind::Wait;
    bool ok = false;
    // An empty argument fails the conversion too, so it needs no check of its own. 0 is accepted;
    // -5 and a number too large for an int are refused.
    command.milliseconds = argument.toInt(&ok);
    if (!ok || command.milliseconds < 0)
        return QStringLiteral("\"wait\" needs a number of milliseconds");
    return {};
}

QString parseDump(const QString &, const QString &argument, ScriptCommand &command)
{
    command.kind = ScriptCommand::Kind::Dump;
    if (!argument.isEmpty())
        return QStringLiteral("\"dump\" takes no argument");
    return {};
}

// Fills `command` from one non-empty, non-comment line; an empty result is success.
QString parseLine(const QString &line, ScriptCommand &command)
{
    using Parser = QString (*)(const QString &, const QString &, ScriptCommand &);
    // A new command needs a function with this signature and an entry here, keyed in lower case.
    // Functions that serve two words tell them apart by `name`.
    static const QHash<QString, Parser> parsers = {
        {QStringLiteral("key"), &parseKey},        {QStringLiteral("type"), &parseType},
        {QStringLiteral("scan"), &parseReading},   {QStringLiteral("rfid"), &parseReading},
        {QStringLiteral("serial1"), &parseSerial}, {QStringLiteral("serial2"), &parseSerial},
        {QStringLiteral("click"), &parseClick},    {QStringLiteral("answer"), &parseAnswerCommand},
        {QStringLiteral("wait"), &parseWait},      {QStringLiteral("dump"), &parseDump},
    };
    const auto [word, argument] = splitCommand(line);
    const QString name = word.toLower();
    const auto parser = parsers.constFind(name);
    if (parser == parsers.cend())
        return QStringLiteral("unknown command \"%1\"").arg(word);
    return (*parser.value())(name, argument, command);
}

} // namespace

// Gives the answer in the script's own words, such as "row 3". Control characters in a text are
// written as escapes, so the description stays on one line.
QString DialogAnswer::describe() const
{
    switch (kind) {
    case Kind::Ok:
        return QStringLiteral("ok");
    case Kind::Cancel:
        return QStringLiteral("cancel");
    case Kind::Yes:
        return QStringLiteral("yes");
    case Kind::No:
        return QStringLiteral("no");
    case Kind::Row:
        return QStringLiteral("row %1").arg(row);
    case Kind::Text:
        return QStringLiteral("text %1").arg(escapeControls(text));
    }
    return {};
}

bool parseScript(const QString &text, QList<ScriptCommand> &commands, ScriptError &error)
{
    commands.clear();
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString source = lines.at(i);
        if (source.endsWith(QLatin1Char('\r')))
            source.chop(1);
        const QString line = source.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        ScriptCommand command;
        // Counted from 1 over every line, blank and comment lines included, so an error points
        // into the text as given. Replay.cpp also finds a command's recorded time by this number.
        command.line = static_cast<int>(i + 1);
        command.source = line;
        const QString problem = parseLine(line, command);
        if (!problem.isEmpty()) {
            // All or nothing: the commands read before the bad line are dropped, so a caller is
            // never left with half a script.
            error = {command.line, problem};
            commands.clear();
            return false;
        }
        commands << command;
    }
    return true;
}

std::optional<KeyStroke> keyStrokeFromName(const QString &name)
{
    // "Ctrl++" names the plus key: the last part is whatever follows the last
    // separator that is not itself the key.
    Qt::KeyboardModifiers modifiers;
    QString rest = name;
    for (;;) {
        const qsizetype plus = rest.indexOf(QLatin1Char('+'));
        // A plus at position 0 is the key itself, and one at the end has nothing after it. In
        // "Ctrl++" the first plus is at 4 of 6 characters, so "ctrl" is taken and "+" remains,
        // which ends the loop. "Ctrl+" stops at once and then fails in baseKey as an unknown name.
        if (plus <= 0 || plus == rest.size() - 1)
            break;
        const QString modifier = rest.left(plus).toLower();
        if (modifier == QLatin1String("ctrl") || modifier == QLatin1String("control"))
            modifiers |= Qt::ControlModifier;
        else if (modifier == QLatin1String("shift"))
            modifiers |= Qt::ShiftModifier;
        else if (modifier == QLatin1String("alt"))
            modifiers |= Qt::AltModifier;
        else
            return std::nullopt;
        rest = rest.mid(plus + 1);
    }
    std::optional<KeyStroke> key = baseKey(rest);
    if (!key || modifiers == Qt::NoModifier)
        return key;
    key->modifiers |= modifiers;
    if (key->key == Qt::Key_Tab && (modifiers & Qt::ShiftModifier))
        key->key = Qt::Key_Backtab; // what a keyboard sends for Shift+Tab
    const bool letter = key->key >= Qt::Key_A && key->key <= Qt::Key_Z;
    // Key_A is 0x41 and Key_C 0x43, so Ctrl with c gives the text 0x03. Ctrl is tested first and
    // so decides the text when Shift is held as well.
    if (letter) {
        // What a keyboard types: Ctrl+letter is the control character, Shift+letter the capital.
        if (modifiers & Qt::ControlModifier)
            key->text = QString(QChar(key->key - Qt::Key_A + 1));
        else if (modifiers & Qt::ShiftModifier)
            key->text = key->text.toUpper();
    } else if ((modifiers & Qt::ControlModifier) && key->key >= Qt::Key_F1 && key->key <= Qt::Key_F35) {
        key->text.clear();
    }
    return key;
}

KeyStroke keyStrokeForCharacter(QChar character)
{
    switch (character.unicode()) {
    case '\r':
    case '\n':
        // Line feed and carriage return give the same stroke, so a typed "\n" acts as the Enter
        // key does.
        return {Qt::Key_Return, {}, QStringLiteral("\r")};
    case '\t':
        return {Qt::Key_Tab, {}, QStringLiteral("\t")};
    case '\b':
        return {Qt::Key_Backspace, {}, QStringLiteral("\b")};
    case 0x1b:
        return {Qt::Key_Escape, {}, QString(QChar(0x1b))};
    default:
        break;
    }
    // Letters, digits and the Latin-1 signs: the key code is the capital's code.
    KeyStroke key{character.toUpper().unicode(), {}, QString(character)};
    // "a" and "A" share the code 0x41, which is Key_A, and differ in their text and in Shift.
    // Digits and signs get no Shift, whatever a keyboard would need to type them.
    if (character.isLetter() && character.isUpper())
        key.modifiers = Qt::ShiftModifier;
    return key;
}

// Goes through the text once and returns nothing at the first escape it does not know, so the
// parsers can report the line instead of passing on altered text. The escape letters are lower
// case only.
std::optional<QString> decodeEscapes(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        // A backslash at the very end has nothing to escape and is refused; a literal one is
        // written twice.
        if (++i >= text.size())
            return std::nullopt;
        switch (text.at(i).unicode()) {
        case 'r':
            out += QLatin1Char('\r');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case '\\':
            out += QLatin1Char('\\');
            break;
        case 'x': {
            // Exactly two digits are taken: "\x0d5" is a carriage return followed by 5. They are
            // checked one by one because toUShort alone would also accept a sign, as in "+5".
            const QString digits = text.mid(i + 1, 2);
            auto hex = [](QChar d) { return QStringLiteral("0123456789abcdefABCDEF").contains(d); };
            if (digits.size() != 2 || !hex(digits.at(0)) || !hex(digits.at(1)))
                return std::nullopt;
            out += QChar(digits.toUShort(nullptr, 16));
            // Moves to the second digit; the loop's own step then goes past it.
            i += 2;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return out;
}

QString escapeControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // The short forms are tried first, since these characters are below 0x20 as well and would
        // otherwise come out in hex. Other control characters are padded to two digits: 0x02 is
        // written \x02, the width decodeEscapes expects.
        if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace host
