/*
 * Turns label field bytes into Unicode text and that text into outlines, widths and wrapped lines
 * measured in printer dots. Raw bytes can have their hex escapes expanded and then be decoded by
 * character set, in that order, because an escape may supply one byte of a multi-byte character.
 * Drawing and measuring both go through two process-wide faces that load on first use and cache
 * unscaled outlines, so a size change costs only a multiplication. Wrapping measures with the same
 * advances that drawing uses, which keeps line breaks consistent with the drawn text.
 */
#include "ZplText.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QRawFont>
#include <QStringDecoder>

#include <cctype>
#include <cmath>
#include <optional>

namespace zpl {

namespace {

// Code page 850, 0x80..0xFF: what ^CI0 prints for bytes above 127.
const char16_t kCp850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

// Glyph outlines are taken once at this size and scaled.
constexpr double kReference = 1000;

// Outline and advance are both in units of the 1000-pixel reference size, so callers must scale
// them before use.
struct Glyph
{
    QPainterPath path;
    double advance = 0;
};

// One stand-in font: its file's bytes, the outlines used so far and its metrics.
// Only plain data is kept for the life of the process; the font engine
// (QRawFont) is made when a new character is met and released at once.
class FontFace
{
public:
    explicit FontFace(const char *fileName) : m_fileName(QString::fromLatin1(fileName)) {}

    const QString &problem()
    {
        load();
        return m_problem;
    }
    double capHeight()
    {
        load();
        return m_capHeight;
    }

    // Glyphs of `text` at the reference size (one per character, no shaping:
    // labels are Latin text, composed to single characters first).
    QList<Glyph> glyphs(const QString &text)
    {
        // Must come before the lock below: load() takes the same non-recursive mutex, and calling
        // it with the lock held would deadlock.
        load();
        const QString composed = text.normalized(QString::NormalizationForm_C);
        // Splitting by code point keeps a surrogate pair together as one character and one cache
        // key.
        const QList<uint> codes = composed.toUcs4();
        QList<Glyph> out;
        out.reserve(codes.size());
        QMutexLocker lock(&m_mutex);
        // Created at the first character missing from the cache and reused for the rest of this
        // call. Text that is fully cached never builds a font.
        std::optional<QRawFont> raw;
        for (const uint code : codes) {
            auto it = m_glyphs.constFind(code);
            if (it == m_glyphs.cend()) {
                if (!raw)
                    raw = rawFont();
                const QString one = QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
                const QList<quint32> index = raw->glyphIndexesForString(one);
                Glyph g;
                if (!index.isEmpty()) {
                    g.path = raw->pathForGlyph(index.first());
                    g.advance = raw->advancesForGlyphIndexes(index).value(0).x();
                }
                // A character with no glyph index is stored too, as an empty outline with zero
                // advance, so it is not looked up again.
                it = m_glyphs.insert(code, g);
            }
            // The glyph is copied out, so the result stays valid after the lock is released and
            // the hash grows.
            out << it.value();
        }
        return out;
    }

private:
    // Takes no lock itself, since both callers already hold the mutex. Needs m_data settled,
    // because empty data selects the system font.
    QRawFont rawFont() const
    {
        if (!m_data.isEmpty())
            return QRawFont(m_data, kReference, QFont::PreferNoHinting);
        QRawFont raw = QRawFont::fromFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
        raw.setPixelSize(kReference);
        return raw;
    }

    // Runs its body once per face. The first folder where the file opens wins, with the
    // environment variable's folder tried before the system one.
    void load()
    {
        QMutexLocker lock(&m_mutex);
        if (m_loaded)
            return;
        // Set before the search, so a missing file is reported once and not searched for again.
        m_loaded = true;
        QStringList folders;
        if (const QString dir = qEnvironmentVariable("ZAMPO_ZPL_FONT_DIR"); !dir.isEmpty())
            folders << dir;
        folders << QStringLiteral("/usr/share/fonts/truetype/dejavu");
        for (const QString &folder : folders) {
            QFile file(folder + QLatin1Char('/') + m_fileName);
            if (file.open(QIODevice::ReadOnly)) {
                m_data = file.readAll();
                break;
            }
        }
        if (m_data.isEmpty())
            m_problem = QStringLiteral("fonte %1 não encontrada em %2 (pacote fonts-dejavu): o texto foi "
                                       "desenhado com a fonte do sistema")
                            .arg(m_fileName, folders.join(QStringLiteral(", ")));
        const QRawFont raw = rawFont();
        m_capHeight = raw.capHeight();
        // Fonts that report no cap height get three quarters of the ascent, which keeps the value
        // usable for scaling.
        if (m_capHeight <= 0)
            m_capHeight = raw.ascent() * 0.75;
    }

    QString m_fileName;
    QMutex m_mutex;
    bool m_loaded = false;
    QByteArray m_data;
    QString m_problem;
    double m_capHeight = 0;
    QHash<uint, Glyph> m_glyphs;
};

FontFace &face(FontKind kind)
{
    static FontFace scalable("DejaVuSansCondensed-Bold.ttf");
    static FontFace fixed("DejaVuSansMono.ttf");
    return kind == FontKind::Fixed ? fixed : scalable;
}

// Horizontal scale of a font at the reference size. A fixed font's character
// cell is `width` dots wide, a scalable font's em is.
double scaleX(const FontSpec &font)
{
    // The division makes one cell come out at the requested width: for width 12 the em is about
    // 19.93 dots, and an advance of 602 at the reference size scales back to 12.
    const double em = font.kind == FontKind::Fixed ? font.width / 0.602 : font.width;
    return em / kReference;
}

} // namespace

QString decodeFieldData(const QByteArray &bytes, int characterSet)
{
    if (characterSet == 28)
        return QString::fromUtf8(bytes);
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Byte 0x82 reads entry 2 of the table, 0x00E9. Every set other than 28 takes this path.
        text += b < 0x80 ? QChar(b) : QChar(kCp850[b - 0x80]);
    }
    return text;
}

QByteArray expandHex(const QByteArray &bytes, char indicator)
{
    const auto hex = [](char c) {
        return QByteArrayView("0123456789ABCDEF")
            .indexOf(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    };
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Both digits must exist and be valid, otherwise the indicator is copied as ordinary text.
        // With indicator '_', "_41" becomes the byte 0x41, while a trailing "_4" stays as it is.
        if (bytes.at(i) == indicator && i + 2 < bytes.size()) {
            const qsizetype hi = hex(bytes.at(i + 1));
            const qsizetype lo = hex(bytes.at(i + 2));
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi << 4 | lo);
                // Skips the digits so that output is not scanned again: "_5F41" gives "_41", not
                // "A".
                i += 2;
                continue;
            }
        }
        out += bytes.at(i);
    }
    return out;
}

QString Fonts::problem()
{
    const QString a = face(FontKind::Scalable).problem();
    return a.isEmpty() ? face(FontKind::Fixed).problem() : a;
}

// The outline starts at x = 0 with its baseline at y = 0, so capitals lie at negative y.
QPainterPath Fonts::line(const QString &text, const FontSpec &font)
{
    QPainterPath path;
    const double sx = scaleX(font);
    const double sy = font.height / kReference;
    double x = 0;
    for (const Glyph &g : face(font.kind).glyphs(text)) {
        if (!g.path.isEmpty()) {
            QTransform t;
            // Points are scaled first and then moved, because QTransform applies the last call
            // first; x is already in dots and must not be scaled again.
            t.translate(x, 0);
            t.scale(sx, sy);
            path.addPath(t.map(g.path));
        }
        // Advances even when the outline is empty, which is how spaces take up room.
        x += g.advance * sx;
    }
    return path;
}

double Fonts::advance(const QString &text, const FontSpec &font)
{
    double x = 0;
    for (const Glyph &g : face(font.kind).glyphs(text))
        x += g.advance;
    return x * scaleX(font);
}

double Fonts::capHeight(const FontSpec &font)
{
    return face(font.kind).capHeight() * font.height / kReference;
}

QStringList wrapLines(const QString &text, const FontSpec &font, int width, int indent)
{
    QStringList lines;
    const QStringList paragraphs = text.split(QStringLiteral("\\&"));
    for (const QString &paragraph : paragraphs) {
        if (width <= 0) {
            lines << paragraph;
            continue;
        }
        QString current;
        // Only the very first line of the whole text gets the full width; later paragraphs are
        // indented as well. With width 200 and indent 30, the first line has 200 dots and the
        // others 170.
        const auto room = [&] { return width - (lines.isEmpty() ? 0 : indent); };
        const auto fits = [&](const QString &candidate) { return Fonts::advance(candidate, font) <= room(); };
        for (const QString &word : paragraph.split(QLatin1Char(' '))) {
            const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
            if (fits(candidate)) {
                current = candidate;
                continue;
            }
            if (!current.isEmpty()) {
                lines << current;
                current.clear();
            }
            // A word wider than the block is cut where it stops fitting.
            QString rest = word;
            while (!rest.isEmpty() && !fits(rest)) {
                // Starting at one character guarantees progress even when the block is narrower
                // than a single glyph; at zero the loop would never end.
                int n = 1;
                while (n < rest.size() && fits(rest.left(n + 1)))
                    ++n;
                lines << rest.left(n);
                rest = rest.mid(n);
            }
            // The tail of a cut word stays open, so the next word can join it on the same line.
            current = rest;
        }
        lines << current;
    }
    return lines;
}

} // namespace zpl
