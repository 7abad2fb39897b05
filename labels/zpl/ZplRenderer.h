#pragma once
// Draws ZPL label formats as the printer would print them: one pixel per dot at
// the printer's resolution, white paper and black print. See Zpl.h for what is
// drawn and how unknown commands and malformed labels are reported.

#include "ZplGraphics.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace zpl {

struct RenderOptions
{
    int dpi = 203;         // 203, 300 or 600: the printer's resolution
    GraphicStore graphics; // what the printer already holds (the graphic packages sent to it)
};

struct Label
{
    QImage image; // Format_Grayscale8, one pixel per dot, 0 where the printer prints
    int dpi = 203;
    int copies = 1; // ^PQ

    double widthMm() const;
    double heightMm() const;
};

struct RenderResult
{
    QList<Label> labels;   // one per ^XA ... ^XZ, in order
    QStringList skipped;   // commands not drawn, each with its place: "^MM (linha 2, coluna 1)"
    QStringList warnings;  // what prints, but likely not as meant (a field off the label, a missing graphic)
    QString error;         // empty when the whole text was read; otherwise the command, its place and why
    GraphicStore graphics; // the printer's memory after the text (with its ~DG downloads)

    bool ok() const { return error.isEmpty(); }
};

// Draws every label format of `zpl`. Never throws for what the text holds: a
// malformed label stops the drawing with `error` set, and the label being drawn
// is kept as far as it got.
RenderResult render(const QString &zpl, const RenderOptions &options = {});

// Fixed-width text as a plain-text printer prints it at `dpi`: 10 characters an
// inch, 6 lines an inch, lines separated by CR LF.
Label renderPlainText(const QString &text, int dpi);

// Printer dots per millimetre: 8, 12 and 24 for 203, 300 and 600 dpi.
double dotsPerMm(int dpi);

} // namespace zpl
