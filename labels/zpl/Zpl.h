#pragma once
// The ZPL renderer (namespace zpl): draws the label formats our layouts send to
// Zebra printers, as the printer would print them, so that a layout can be seen
// without printing and tests can read back what a label really shows.
//
// Drawn: ^XA ^XZ ^LH ^LL ^PW ^PO ^PQ (the copies are reported), fields placed by
// ^FO or ^FT, with ^FB blocks, ^FR reversal, ^FH hexadecimal escapes and ^FX
// comments; text in font 0 or the bitmap fonts (^A, ^CF, ^A@ with the scalable
// stand-in), read as ^CI0 or ^CI28; boxes, circles and diagonals (^GB ^GC ^GD);
// barcodes Code 128, Code 39, EAN-13, interleaved 2 of 5, QR and Data Matrix (^BY
// ^BC ^B3 ^BE ^B2 ^BQ ^BX, encoded by Zint); graphics downloaded by ~DG, recalled by
// ^XG and deleted by ^ID, including those the caller says the printer already
// holds (the graphic packages sent to it).
//
// Any other command is listed with its place and skipped. A malformed label (a
// field without ^FS, a quantity out of range, barcode data the symbology refuses,
// a broken graphic) stops the drawing with a message naming the command and its
// line and column. Nothing throws out of render().
//
// No state between calls except the glyph outlines of the stand-in fonts, kept
// for the life of the process (under a lock). Needs a QGuiApplication for its
// fonts; called from the user-interface thread, like the rest of the library.

#include "ZplGraphics.h"
#include "ZplRenderer.h"
