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
// An answer that does not fit the dialog cancels it instead. User-interface
// thread only.

#include <QString>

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

} // namespace host
