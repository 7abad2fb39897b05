#pragma once
// How a replayed session answers the modal dialogs the screen opens, the way an
// operator would:
//
//   ok       message box: its Ok (or accept) button; input box: accept as it is;
//            other dialogs: click B_Ok when it is there, else accept
//   cancel   message box: Cancel, else its escape button; other dialogs: click
//            B_Sair when it is there, else reject
//   yes, no  message box: its Yes / No button
//   row N    a dialog holding a list or grid: select row N (from 1), then as ok
//   text T   input box: set T and accept; other dialogs: T into its first text
//            field, then as ok
//
// An answer that does not fit the dialog cancels it instead. The other way
// round, answerGiven() tells which of these answers an operator gave a dialog
// that has just closed (the session black box records it). User-interface
// thread only.

#include <QString>

#include <optional>

class QDialog;

namespace host {

struct DialogAnswer;

// "CAPTION | TEXT" for the transcript: the message box's text, the input box's
// label, "N rows" for a dialog holding a list, else its first label.
QString describeDialog(const QDialog *dialog);

// Why the answer does not fit the dialog ("not a list", "no such button"), or
// an empty text when it does.
QString answerMisfit(const QDialog *dialog, const DialogAnswer &answer);

// Applies an answer that fits (answerMisfit() is empty).
void applyAnswer(QDialog *dialog, const DialogAnswer &answer);

// The dialog's own way out: Cancel or the escape button, B_Sair, else reject().
void cancelDialog(QDialog *dialog);

// The answer that, replayed, closes the dialog the way it has just been closed:
// the message box's button (ok, yes, no, else cancel); the input box's value
// (text) or cancel; for other dialogs cancel when rejected, else the list's
// current row (row N), else the text of its first text field (text), else ok.
// Nothing when the text was typed into a password field.
std::optional<DialogAnswer> answerGiven(const QDialog *dialog);

} // namespace host
