#pragma once
// Writing the script format that zampo-host --script reads (Script.h): the
// lines the session black box records while an operator works. What these
// functions give, parseScript reads back to the same command. Plain data, no
// widgets: any thread.

#include "Script.h"

#include <QChar>
#include <QString>
#include <Qt>
#include <optional>

namespace host {

// An argument as the script reads it back: the backslash, control characters
// and blanks at either end escaped ("\\", "\r", "\x20"). Characters past U+00FF
// stay as they are (the file is UTF-8).
QString escapeArgument(const QString &text);

// The character "type" reproduces for a key press: a single character whose
// key and text are the ones keyStrokeForCharacter gives (Shift and the keypad
// aside), with neither Ctrl nor Alt held. Enter, Tab, Backspace and Esc count.
std::optional<QChar> typedCharacter(int key, Qt::KeyboardModifiers modifiers, const QString &text);

// The name "key" takes for a key press ("F3", "Ctrl+Shift+B", "Enter", "b"), or
// nothing when the script has no name that gives back this key with these
// modifiers (a lone Shift, a media key). The keypad modifier is dropped and the
// keypad's Enter named as Enter.
std::optional<QString> keyName(int key, Qt::KeyboardModifiers modifiers, const QString &text);

// "answer ok", "answer row 2", "answer text 12\x20".
QString answerLine(const DialogAnswer &answer);

} // namespace host
