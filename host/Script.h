#pragma once
// A recorded operator session for zampo-host --script: one command a line, blank
// lines and lines starting with # skipped. This file reads and checks a whole
// script before anything runs; ScriptRunner plays it against the screen.
//
//   key NAME        one key: F1..F12, Enter, Esc, Tab, Backspace, Up, Down, Left,
//                   Right, Home, End, PgUp, PgDown, Delete, Space, a single
//                   character, each with optional Ctrl+, Shift+, Alt+ (Ctrl+Shift+B)
//   type TEXT       each character of TEXT as one key
//   scan TEXT       one packet of the serial barcode reader
//   rfid TEXT       one packet of the RFID reader
//   serial1 TEXT    raw bytes into the barcode reader's serial port (a pseudo-terminal
//   serial2 TEXT    the screen's port is switched to), framed by the screen itself;
//                   \xNN gives any byte, the other characters are written as Latin-1
//   click NAME      clicks the button (or triggers the action) with that objectName
//   answer WORD     answer for the next modal dialog: ok, cancel, yes, no,
//                   row N (counted from 1) or text TEXT
//   wait MS         runs the event loop for MS milliseconds
//   dump            writes the screen's fields as NAME = value lines
//
// Arguments are trimmed; TEXT understands the escapes \r \n \t \\ and \xNN (so
// \x20 for a space that matters). Plain data, no widgets: any thread.

#include <QList>
#include <QString>
#include <Qt>
#include <optional>

namespace host {

// One key as a keyboard delivers it: the Qt::Key, its modifiers and the text it types.
struct KeyStroke
{
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text; // "\r" for Enter, empty for F1 or the arrows

    bool operator==(const KeyStroke &) const = default;
};

// The answer queued for the next modal dialog.
struct DialogAnswer
{
    enum class Kind
    {
        Ok,
        Cancel,
        Yes,
        No,
        Row,
        Text
    };
    Kind kind = Kind::Cancel;
    int row = 0;  // Row: counted from 1
    QString text; // Text: already decoded

    // As the transcript shows it: "ok", "row 2", "text 123".
    QString describe() const;
};

struct ScriptCommand
{
    enum class Kind
    {
        Key,
        Type,
        Scan,
        Rfid,
        Serial,
        Click,
        Answer,
        Wait,
        Dump
    };
    Kind kind = Kind::Dump;
    int line = 0;          // counted from 1
    QString source;        // the line as written, echoed in the transcript
    QList<KeyStroke> keys; // Key: one; Type: one per character
    QString text;          // Scan, Rfid, Serial: the decoded text; Click: the objectName
    int leitor = 0;        // Serial: 1 the barcode reader, 2 the RFID reader
    DialogAnswer answer;   // Answer
    int milliseconds = 0;  // Wait
};

struct ScriptError
{
    int line = 0;
    QString message;
};

// Reads a whole script. On the first line it cannot read, fills `error` and
// returns false; `commands` then holds nothing.
bool parseScript(const QString &text, QList<ScriptCommand> &commands, ScriptError &error);

// A key as written after "key" (names are case-insensitive, a single character is
// taken as it is), or nothing for an unknown name.
std::optional<KeyStroke> keyStrokeFromName(const QString &name);
// The key that types one character (Enter for \r and \n, Tab for \t, ...).
KeyStroke keyStrokeForCharacter(QChar character);
// \r \n \t \\ \xNN decoded; nothing when the text holds another escape.
std::optional<QString> decodeEscapes(const QString &text);
// The other way round, for one-line transcripts: control characters as escapes.
QString escapeControls(const QString &text);

} // namespace host
