#pragma once
// Text on a label: how field data bytes become characters (^CI, ^FH), the fonts
// that stand in for the printer's, and lines laid out in a field block (^FB).
//
// Font 0, the printer's scalable font, is drawn with DejaVu Sans Condensed Bold;
// the bitmap fonts A to H with DejaVu Sans Mono at their matrix sizes. Both are
// read from their files (ZAMPO_ZPL_FONT_DIR, else the Debian font folder), never
// through the system's font matching, so a label draws the same on every machine.
// Glyphs are drawn as their outlines, unhinted, without smoothing: black dots, as
// the print head makes them.

#include <QByteArray>
#include <QList>
#include <QPainterPath>
#include <QString>

namespace zpl {

// Field data bytes as characters: ^CI28 reads UTF-8, ^CI0 the printer's single-byte
// set (code page 850 above 127).
QString decodeFieldData(const QByteArray &bytes, int characterSet);

// ^FH: each `indicator` followed by two hexadecimal digits becomes that byte.
QByteArray expandHex(const QByteArray &bytes, char indicator);

enum class FontKind
{
    Scalable, // font 0 and downloaded fonts
    Fixed     // bitmap fonts A..H
};

// One font at one size: `height` and `width` in dots (the ^A parameters).
struct FontSpec
{
    FontKind kind = FontKind::Scalable;
    double height = 0;
    double width = 0;
};

// The font files, loaded once per process; a missing file is reported once and
// replaced by the system's default font.
class Fonts
{
public:
    // Empty when the files were found; otherwise what is missing.
    static QString problem();

    // The outline of `text` on one line, the baseline at y = 0, starting at x = 0.
    static QPainterPath line(const QString &text, const FontSpec &font);
    static double advance(const QString &text, const FontSpec &font);
    // Distance from the top of a line (its capital letters) down to its baseline.
    static double capHeight(const FontSpec &font);
};

// ^FB: the text broken into lines of at most `width` dots ("\&" forces a break),
// the second and later lines indented by `indent`. Zero width never breaks.
QStringList wrapLines(const QString &text, const FontSpec &font, int width, int indent);

} // namespace zpl
