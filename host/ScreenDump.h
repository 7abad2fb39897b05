#pragma once
// The fields of a screen as "NAME = value" lines, for the transcripts of replayed
// sessions. Only widgets with an objectName (not Qt's own "qt_" children) that sit
// in the screen's window are listed, sorted by name:
//
//   QLineEdit, spin boxes, date edits   their text
//   QLabel                              its text
//   QComboBox                           the current text
//   QPlainTextEdit, QTextEdit           the text, line breaks written as \n
//   check boxes, radio buttons          checked | unchecked
//   lists with check boxes              checked: A, B   (or "checked: none")
//   other lists                         the selected rows' text, joined with ", "
//   grids (QTableView, QTreeView)       "N rows", then NAME[1] = cell | cell ...
//
// Input controls end with [disabled] while they cannot take input, and every
// listed widget with [hidden] while it is not shown. After each widget's lines
// comes what the operator sees of it:
//
//   NAME.style = visible|hidden enabled|disabled bg #rrggbb fg #rrggbb
//
// (bg: the colour behind its text, its own or the panel's behind it; fg: its
// text colour; both in the colours of its state). After the fields come
// btnConfirma.enabled, step and focus, and last "window.height = N".
// User-interface thread only.

#include <QStringList>

class QWidget;

namespace host {

QStringList dumpScreen(const QWidget *screen);

// The widget that receives the next key: the application's focus widget, else
// the focus child of the active modal window, the active window or `screen`.
QWidget *keyTarget(QWidget *screen);

} // namespace host
