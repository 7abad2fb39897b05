/*
 * Runs a ZPL text command by command and paints one image per finished format. Commands either
 * change printer settings, which carry over to later formats, or fill in the current field;
 * closing the field turns it into an element in label dots, and closing the format paints the
 * elements in order. Drawing waits until the field closes because its font, block, reversal and
 * data arrive as separate commands. A malformed command ends the run through an exception caught
 * inside, and the label begun so far is still painted. Plain text has its own short path that
 * skips the command machinery.
 */
#include "ZplRenderer.h"

#include "ZplBarcode.h"
#include "ZplCommands.h"
#include "ZplText.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>

namespace zpl {

namespace {

// The largest label drawn: 16 million dots (a 600 dpi label of 4 x 6.6 inches).
constexpr qint64 kMaxLabelDots = 16LL * 1000 * 1000;
// The limit of ^PQ; it fits in an int, so the checked quantity can be narrowed.
constexpr qint64 kMaxCopies = 99999999;

// A malformed label: the message names the command and its place.
struct Malformed
{
    QString message;
};

// Bitmap fonts: matrix height and width in dots.
struct FixedFont
{
    char name;
    int height;
    int width;
};
constexpr FixedFont kFixedFonts[] = {{'A', 9, 5},   {'B', 11, 7},  {'C', 18, 10}, {'D', 18, 10},
                                     {'E', 28, 15}, {'F', 26, 13}, {'G', 60, 40}, {'H', 21, 13}};

// Empty text, decimals and values beyond an int give no number, and the caller decides whether
// that is an error or a default.
std::optional<int> number(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

std::optional<double> real(const QString &text)
{
    bool ok = false;
    const double n = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(n) : std::nullopt;
}

// Reads a one-letter parameter: " yes" gives Y, and blank text gives the fallback.
QChar letter(const QString &text, QChar fallback)
{
    const QString t = text.trimmed().toUpper();
    return t.isEmpty() ? fallback : t.at(0);
}

// Degrees clockwise, because QTransform turns that way when y grows downwards. An unknown letter
// counts as upright.
double rotation(QChar orientation)
{
    switch (orientation.unicode()) {
    case 'R':
        return 90;
    case 'I':
        return 180;
    case 'B':
        return 270;
    default:
        return 0;
    }
}

// One thing drawn on the label, in label dots.
struct Element
{
    QPainterPath path; // filled with the ink; empty for a graphic
    QImage graphic;    // a recalled graphic (black dots), drawn into `graphicRect`
    QRectF graphicRect;
    bool white = false;   // ^GB and friends in colour W
    bool reverse = false; // ^FR: every dot flips
    QRectF bounds;
    // Offset of a command in the text, used to say which field passes the label's edge.
    int position = 0;
};

// A font as a command asked for it. A height or width of 0 means it was not given; the real size
// is settled in fontSpec().
struct FontChoice
{
    QChar name = QLatin1Char('A');
    QChar orientation = QLatin1Char('N');
    int height = 0;
    int width = 0;
    int position = 0;
    QString downloaded; // ^A@: the font file it names
};

// The ^FB parameters. `lines` stays at 1 or more, because text() uses `lines - 1` as the index of
// the last row.
struct Block
{
    int width = 0;
    int lines = 1;
    int spacing = 0;
    QChar justification = QLatin1Char('L');
    int indent = 0;
};

// What the commands of one field set, until ^FS.
struct Field
{
    // Left empty when the field has no ^FO or ^FT; placement() then uses the label home.
    std::optional<QPointF> origin;
    bool typeset = false; // ^FT: the origin is the baseline (text) or bottom-left corner
    int originPosition = -1;
    std::optional<FontChoice> font;
    std::optional<Block> block;
    bool reverse = false;
    std::optional<char> hexIndicator;
    QString kind; // "BC", "B3", "GB", "XG", ... or empty for text
    QStringList kindParams;
    int kindPosition = -1;
    // Being set matters apart from being empty: an empty ^FD still makes this a field with
    // content.
    std::optional<QByteArray> data;
    int dataPosition = -1;
};

// Serves one call of run(): settings, elements and results build up in its members. It keeps a
// reference to the text, which must outlive it.
class Renderer
{
public:
    Renderer(const QString &text, const RenderOptions &options)
        : m_text(text), m_places(text), m_dpi(options.dpi)
    {
        // The result's store starts with the graphics the caller supplies, and downloads and
        // deletions then change it, so the caller gets back the printer's memory as the text
        // leaves it.
        m_result.graphics = options.graphics;
    }

    // Executes the commands in order and stops at the first malformed one. The fields closed
    // before that point are still painted as a label, while a field that was open is left out. A
    // format that never reaches ^XZ is handled the same way.
    RenderResult run()
    {
        const QList<Command> commands = splitCommands(m_text);
        try {
            for (int i = 0; i < commands.size(); ++i)
                execute(commands, i);
            if (m_inFormat)
                throw Malformed{where(QStringLiteral("^XA"), m_formatStart) +
                                QStringLiteral(": o formato não termina com ^XZ")};
        } catch (const Malformed &m) {
            m_result.error = m.message;
            if (m_inFormat)
                finishLabel();
        }
        // Asked after the drawing and put first, as it concerns the fonts of the whole result and
        // not one command.
        if (const QString problem = Fonts::problem(); !problem.isEmpty())
            m_result.warnings.prepend(problem);
        return m_result;
    }

private:
    QString where(const QString &name, int position) const
    {
        return name + QStringLiteral(" na ") + m_places.describe(position);
    }
    // Unwinds to run(), which stores the message as the result's error.
    [[noreturn]] void fail(const Command &c, const QString &why) const
    {
        throw Malformed{where(c.name(), c.position) + QStringLiteral(": ") + why};
    }
    void warn(const QString &name, int position, const QString &what)
    {
        m_result.warnings << where(name, position) + QStringLiteral(": ") + what;
    }
    void skip(const Command &c, const QString &why = {})
    {
        m_result.skipped << c.name() + QStringLiteral(" (") + m_places.describe(c.position) +
                                (why.isEmpty() ? QString() : QStringLiteral("; ") + why) + QLatin1Char(')');
    }

    // Dispatches one command, and the order of the tests matters. Tilde commands come first
    // because downloads are valid outside a format. Then ^XA, then the test that skips whatever
    // lies outside a format, so the code below it can rely on an open one. The index is passed so
    // that ^FD can look at the command after it.
    void execute(const QList<Command> &commands, int index)
    {
        const Command &c = commands.at(index);
        const QStringList p = splitParams(c.params);
        const QString &code = c.code;
        if (c.prefix == QLatin1Char('~')) {
            if (code == QLatin1String("DG"))
                download(c);
            else
                skip(c);
            return;
        }
        if (code == QLatin1String("XA")) {
            if (m_inFormat)
                fail(c, QStringLiteral("o formato anterior (") + m_places.describe(m_formatStart) +
                            QStringLiteral(") não terminou com ^XZ"));
            // Copies, elements and the field start afresh for each format; home, sizes, fonts and
            // bar settings keep their values.
            m_inFormat = true;
            m_formatStart = c.position;
            m_copies = 1;
            m_elements.clear();
            m_field = {};
            return;
        }
        if (!m_inFormat) {
            skip(c, QStringLiteral("fora de ^XA...^XZ"));
            return;
        }
        if (code == QLatin1String("XZ")) {
            // The last field may lack its ^FS, so it is closed before the label is painted.
            finishField();
            finishLabel();
            return;
        }
        if (code == QLatin1String("FD")) {
            // ^FS must be the very next command; even ^XZ in its place is an error.
            if (index + 1 >= commands.size() || commands.at(index + 1).name() != QLatin1String("^FS"))
                fail(c, QStringLiteral("o campo não termina com ^FS"));
            m_field.data = c.params.toUtf8();
            m_field.dataPosition = c.position;
            return;
        }
        if (code == QLatin1String("FS")) {
            finishField();
            return;
        }
        if (code == QLatin1String("FO") || code == QLatin1String("FT")) {
            // The pending field must be drawn before origin() runs, or it would move to the new
            // place. If it has no content yet, the new origin simply replaces the old one.
            if (!m_field.kind.isEmpty() || m_field.data)
                finishField(); // a graphic field closed without ^FS
            origin(c, p);
            return;
        }
        // The second character of the code is the font's name, as in ^A0, ^AB or ^A@, so fonts are
        // matched by prefix and not through the table.
        if (code.startsWith(QLatin1Char('A'))) {
            font(c, p);
            return;
        }
        using Handler = void (Renderer::*)(const Command &, const QStringList &);
        static const QHash<QString, Handler> handlers = {
            {QStringLiteral("LH"), &Renderer::home},     {QStringLiteral("LL"), &Renderer::length},
            {QStringLiteral("PW"), &Renderer::width},    {QStringLiteral("PO"), &Renderer::orientation},
            {QStringLiteral("PQ"), &Renderer::quantity}, {QStringLiteral("FB"), &Renderer::block},
            {QStringLiteral("FR"), &Renderer::reverse},  {QStringLiteral("FH"), &Renderer::hex},
            {QStringLiteral("FX"), &Renderer::comment},  {QStringLiteral("CF"), &Renderer::defaultFont},
            {QStringLiteral("CI"), &Renderer::charset},  {QStringLiteral("BY"), &Renderer::barDefaults},
            {QStringLiteral("ID"), &Renderer::erase},
        };
        if (const auto h = handlers.constFind(code); h != handlers.cend()) {
            (this->*h.value())(c, p);
            return;
        }
        static const QStringList kinds = {QStringLiteral("GB"), QStringLiteral("GC"), QStringLiteral("GD"),
                                          QStringLiteral("BC"), QStringLiteral("B3"), QStringLiteral("BE"),
                                          QStringLiteral("B2"), QStringLiteral("BQ"), QStringLiteral("BX"),
                                          QStringLiteral("XG")};
        // Just remembered here: a barcode's data and a ^FR may still follow. A second such command
        // in the same field replaces the first.
        if (kinds.contains(code)) {
            m_field.kind = code;
            m_field.kindParams = p;
            m_field.kindPosition = c.position;
            return;
        }
        skip(c);
    }

    // --- printer and format settings ----------------------------------------

    int dots(const Command &c, const QString &text, int fallback, int min = 0, int max = 32000) const
    {
        // The fallback is returned without a range check. An empty ^LL therefore gives 0, meaning
        // not set, although a written 0 is refused because its minimum is 1.
        if (text.trimmed().isEmpty())
            return fallback;
        const std::optional<int> n = number(text);
        if (!n || *n < min || *n > max)
            fail(c,
                 QStringLiteral("\"%1\" não é um número de %2 a %3").arg(text.trimmed()).arg(min).arg(max));
        return *n;
    }
    void home(const Command &c, const QStringList &p)
    {
        // origin() adds the home when it reads ^FO or ^FT, so a later ^LH does not move a field
        // that already has its origin.
        m_home = QPoint(dots(c, p.value(0), 0), dots(c, p.value(1), 0));
    }
    void length(const Command &c, const QStringList &p) { m_labelLength = dots(c, p.value(0), 0, 1); }
    void width(const Command &c, const QStringList &p) { m_printWidth = dots(c, p.value(0), 0, 2); }
    void orientation(const Command &, const QStringList &p)
    {
        m_inverted = letter(p.value(0), QLatin1Char('N')) == QLatin1Char('I');
    }
    void quantity(const Command &c, const QStringList &p)
    {
        const QString q = p.value(0).trimmed();
        // An empty quantity keeps the current one. The number is read when the label is finished,
        // so ^PQ may stand anywhere in the format.
        if (q.isEmpty())
            return;
        bool ok = false;
        const qlonglong n = q.toLongLong(&ok);
        if (!ok || n < 1 || n > kMaxCopies)
            fail(c, QStringLiteral("a quantidade \"%1\" não está entre 1 e 99.999.999").arg(q));
        m_copies = static_cast<int>(n);
    }
    void block(const Command &c, const QStringList &p)
    {
        Block b;
        b.width = dots(c, p.value(0), 0);
        b.lines = dots(c, p.value(1), 1, 1, 9999);
        // May be negative, which draws the lines closer together.
        b.spacing = dots(c, p.value(2), 0, -9999, 9999);
        b.justification = letter(p.value(3), QLatin1Char('L'));
        b.indent = dots(c, p.value(4), 0, 0, 9999);
        m_field.block = b;
    }
    void reverse(const Command &, const QStringList &) { m_field.reverse = true; }
    void hex(const Command &c, const QStringList &)
    {
        const QString t = c.params.trimmed();
        m_field.hexIndicator = t.isEmpty() ? '_' : t.at(0).toLatin1();
    }
    void comment(const Command &, const QStringList &) {}
    void defaultFont(const Command &c, const QStringList &p)
    {
        // A missing name keeps the current font, but a missing height or width goes back to 0:
        // "^CF0,30" leaves the width to be derived from the height.
        m_defaultFont.name = letter(p.value(0), m_defaultFont.name);
        m_defaultFont.height = dots(c, p.value(1), 0);
        m_defaultFont.width = dots(c, p.value(2), 0);
    }
    void charset(const Command &c, const QStringList &p)
    {
        // An unsupported set is listed as skipped and the one in force stays.
        const std::optional<int> n = number(p.value(0));
        if (n && (*n == 0 || *n == 28))
            m_charset = *n;
        else
            skip(c, QStringLiteral("só ^CI0 e ^CI28 são desenhados; continua ^CI%1").arg(m_charset));
    }
    void barDefaults(const Command &c, const QStringList &p)
    {
        // Missing values keep the current ones. The ratio is pulled into range, so 5 becomes 3.0,
        // while a module or height out of range is an error.
        m_module = dots(c, p.value(0), m_module, 1, 10);
        if (const std::optional<double> r = real(p.value(1)))
            m_ratio = std::clamp(*r, 2.0, 3.0);
        m_barHeight = dots(c, p.value(2), m_barHeight, 1);
    }
    void erase(const Command &c, const QStringList &) { m_result.graphics.remove(c.params.trimmed()); }
    void download(const Command &c)
    {
        // readDownload() does not know where it was called from, so its message is thrown again
        // with the command's place added.
        try {
            Download d = readDownload(c.params);
            m_result.graphics.store(d.name, d.image);
        } catch (const std::invalid_argument &e) {
            fail(c, QString::fromStdString(e.what()));
        }
    }
    void origin(const Command &c, const QStringList &p)
    {
        m_field.typeset = c.code == QLatin1String("FT");
        m_field.originPosition = c.position;
        // A bare ^FT starts where the previous text ended, on the same baseline: after text drawn
        // from x 50 with an advance of 120, the next begins at x 170. The home is not added again,
        // as the stored point is already in label dots.
        if (m_field.typeset && c.params.trimmed().isEmpty() && m_nextText) {
            m_field.origin = *m_nextText; // continues after the previous text
            return;
        }
        m_field.origin = QPointF(m_home.x() + dots(c, p.value(0), 0), m_home.y() + dots(c, p.value(1), 0));
    }
    void font(const Command &c, const QStringList &p)
    {
        FontChoice f;
        f.name = c.code.size() > 1 ? c.code.at(1) : QLatin1Char('A');
        f.orientation = letter(p.value(0), QLatin1Char('N'));
        f.height = dots(c, p.value(1), 0);
        f.width = dots(c, p.value(2), 0);
        f.position = c.position;
        if (f.name == QLatin1Char('@'))
            f.downloaded = p.value(3).trimmed();
        m_field.font = f;
    }

    // --- fields --------------------------------------------------------------

    FontSpec fontSpec(const FontChoice &f)
    {
        // Turns a requested font into the size it is drawn at. Bitmap fonts grow in whole
        // multiples of their matrix; other fonts take the requested size, and any name but 0 adds
        // a warning that the scalable font stands in.
        for (const FixedFont &fixed : kFixedFonts) {
            if (f.name != QLatin1Char(fixed.name))
                continue;
            // Rounds to the nearest multiple, at least 1: font A with height 20 gives (20 + 4) / 9
            // = 2, so 18 dots. Without a width it uses the same multiple, here 10 dots wide.
            const int mh = f.height > 0 ? std::max(1, (f.height + fixed.height / 2) / fixed.height) : 1;
            const int mw = f.width > 0 ? std::max(1, (f.width + fixed.width / 2) / fixed.width) : mh;
            return {FontKind::Fixed, double(fixed.height * mh), double(fixed.width * mw)};
        }
        if (f.name != QLatin1Char('0'))
            warn(QStringLiteral("^A") + f.name, f.position,
                 f.downloaded.isEmpty()
                     ? QStringLiteral("a fonte %1 foi desenhada com a fonte escalável").arg(f.name)
                     : QStringLiteral("a fonte %1 foi desenhada com a fonte escalável").arg(f.downloaded));
        // A missing side copies the other, so "^A0N,30" is 30 by 30; with neither given, the size
        // is 9 by 9.
        double h = f.height, w = f.width;
        if (h <= 0 && w <= 0)
            h = w = 9;
        if (h <= 0)
            h = w;
        if (w <= 0)
            w = h;
        return {FontKind::Scalable, h, w};
    }

    // The field's own font wins over the ^CF default. The default is always upright, and its
    // position is that of the ^FD, so a font warning points at the text using it.
    FontChoice currentFont() const
    {
        if (m_field.font)
            return *m_field.font;
        FontChoice f;
        f.name = m_defaultFont.name;
        f.height = m_defaultFont.height;
        f.width = m_defaultFont.width;
        f.position = m_field.dataPosition;
        return f;
    }

    QString fieldText() const
    {
        QByteArray bytes = m_field.data.value_or(QByteArray());
        // Escapes are expanded on the bytes, before decoding, because one character may need
        // several of them: under ^CI28, "_C3_A7" is a single letter.
        if (m_field.hexIndicator)
            bytes = expandHex(bytes, *m_field.hexIndicator);
        return decodeFieldData(bytes, m_charset);
    }

    // The place named in messages about the whole field: its origin if it has one, else the
    // barcode, shape or graphic command, else the data.
    int fieldPosition() const
    {
        if (m_field.originPosition >= 0)
            return m_field.originPosition;
        return m_field.kindPosition >= 0 ? m_field.kindPosition : m_field.dataPosition;
    }

    // Places a shape drawn in local dots (`box` its extent, `anchor` the point ^FT
    // names) on the label, turned by `angle`.
    QTransform placement(const QRectF &box, QPointF anchor, double angle) const
    {
        const QPointF at = m_field.origin.value_or(QPointF(m_home));
        QTransform turn;
        turn.rotate(angle);
        // QTransform applies the left factor first. For ^FT the anchor moves to zero, the shape
        // turns around it, and the anchor then lands on the field origin.
        if (m_field.typeset)
            return QTransform::fromTranslate(-anchor.x(), -anchor.y()) * turn *
                   QTransform::fromTranslate(at.x(), at.y());
        // For ^FO the turned box is shifted so that its top left corner meets the origin. A 100 x
        // 20 box turned by 90 covers x -20 to 0; placed at (50, 60) it fills x 50 to 70 and y 60
        // to 160.
        const QRectF turned = turn.mapRect(box);
        return turn * QTransform::fromTranslate(at.x() - turned.left(), at.y() - turned.top());
    }

    // Glyph outlines overlap and fill by winding; a frame's inner edge is a hole.
    void add(QPainterPath path, const QTransform &t, bool white = false, Qt::FillRule rule = Qt::WindingFill)
    {
        Element e;
        path.setFillRule(rule);
        // The path is stored already in label dots, so the element no longer depends on the field,
        // which is cleared right after.
        e.path = t.map(path);
        e.white = white;
        e.reverse = m_field.reverse;
        e.bounds = e.path.boundingRect();
        e.position = fieldPosition();
        m_elements << e;
    }

    // Draws whatever the field holds and empties it. A kind takes precedence over text, so ^FD
    // data next to a shape or graphic is ignored. A field with no content draws nothing but is
    // cleared too, so its font or reversal does not leak into the next one.
    void finishField()
    {
        const QString kind = m_field.kind;
        if (kind.isEmpty() && m_field.data)
            text();
        else if (kind.startsWith(QLatin1Char('B')))
            barcode();
        else if (kind.startsWith(QLatin1Char('G')))
            shape();
        else if (kind == QLatin1String("XG"))
            graphic();
        m_field = {};
    }

    // Lays the text out in local dots, with the top of the capitals at y 0 and the baseline at
    // `cap`, and then places it. A block lays out its wrapped lines row by row; plain text is one
    // line. Turning comes last, so the layout itself is always horizontal.
    void text()
    {
        const FontChoice choice = currentFont();
        const FontSpec font = fontSpec(choice);
        const QString text = fieldText();
        const double cap = Fonts::capHeight(font);
        QPainterPath path;
        QRectF box;
        QPointF anchor(0, cap);
        if (m_field.block) {
            const Block &b = *m_field.block;
            const QStringList lines = wrapLines(text, font, b.width, b.indent);
            if (lines.size() > b.lines)
                warn(QStringLiteral("^FB"), fieldPosition(),
                     QStringLiteral("o texto precisa de %1 linhas e o bloco tem %2; as demais são impressas "
                                    "sobre a última")
                         .arg(lines.size())
                         .arg(b.lines));
            const double step = font.height + b.spacing;
            for (int k = 0; k < lines.size(); ++k) {
                // Lines beyond the block's count stay on its last row and overprint it. With
                // height 30 and spacing 5, the third line of a two-line block has its baseline at
                // 35 + cap, the same as the second.
                const int row = std::min(k, b.lines - 1);
                // A hanging indent: the first line keeps the full width and the later ones start
                // further in.
                const double indent = k > 0 ? b.indent : 0;
                const double room = b.width - indent;
                const QString &line = lines.at(k);
                const double used = Fonts::advance(line, font);
                double x = indent;
                // The last line of a justified paragraph is not stretched; it stays at the left.
                const bool last = k == lines.size() - 1;
                if (b.justification == QLatin1Char('C'))
                    x += (room - used) / 2;
                else if (b.justification == QLatin1Char('R'))
                    x += room - used;
                const QPointF base(x, row * step + cap);
                if (b.justification == QLatin1Char('J') && !last && line.count(QLatin1Char(' ')) > 0 &&
                    b.width > 0) {
                    // Justified: the room left is shared between the words' gaps.
                    const QStringList words = line.split(QLatin1Char(' '));
                    // The words are measured without their spaces. Three words taking 240 dots in
                    // a room of 300 leave 60, shared as two gaps of 30.
                    const double gap = (room - Fonts::advance(QString(line).remove(QLatin1Char(' ')), font)) /
                                       (words.size() - 1);
                    double wx = x;
                    for (const QString &word : words) {
                        path.addPath(Fonts::line(word, font).translated(wx, base.y()));
                        wx += Fonts::advance(word, font) + gap;
                    }
                } else {
                    path.addPath(Fonts::line(line, font).translated(base));
                }
            }
            // The box covers the rows the block declares, not those the text fills, so a short
            // text does not shift the field when turned. For the same reason ^FT names the
            // baseline of the block's last row.
            box = QRectF(0, 0, std::max<double>(b.width, 1), b.lines * step);
            anchor = QPointF(0, (b.lines - 1) * step + cap);
        } else {
            path = Fonts::line(text, font).translated(0, cap);
            box = QRectF(0, 0, std::max(1.0, Fonts::advance(text, font)), font.height);
        }
        const QTransform t = placement(box, anchor, rotation(choice.orientation));
        add(path, t);
        if (choice.orientation == QLatin1Char('N') && !m_field.block)
            m_nextText = t.map(QPointF(box.width(), cap));
    }

    // Collects the barcode's settings from its parameters, whose order differs by symbology, and
    // from the ^BY defaults. The data is prepared here too, so a QR level given inside the data or
    // a subset choice ends up in the request. The results used just for layout go out through the
    // references.
    BarcodeRequest barcodeRequest(QChar &orientation, bool &readable, bool &above, int &height)
    {
        const QStringList &p = m_field.kindParams;
        const QString &kind = m_field.kind;
        // Rebuilt so that dots() can name the barcode command and its place in an error, even
        // though the drawing happens at ^FS.
        const Command c{QLatin1Char('^'), kind, {}, m_field.kindPosition};
        BarcodeRequest r;
        r.module = m_module;
        r.ratio = m_ratio;
        orientation = letter(p.value(0), QLatin1Char('N'));
        const auto yes = [](const QString &v, bool fallback) {
            const QChar l = letter(v, fallback ? QLatin1Char('Y') : QLatin1Char('N'));
            return l == QLatin1Char('Y');
        };
        const QString data = fieldText();
        if (kind == QLatin1String("BC")) {
            r.symbology = Symbology::Code128;
            height = dots(c, p.value(1), m_barHeight, 1);
            readable = yes(p.value(2), true);
            above = yes(p.value(3), false);
            const QChar mode = letter(p.value(5), QLatin1Char('N'));
            // code128Data() receives this flag by reference and may turn it on when the data holds
            // invocation codes.
            r.automaticSubsets = mode != QLatin1Char('N');
            r.data = code128Data(data, r.automaticSubsets).toLatin1();
        } else if (kind == QLatin1String("B3")) {
            r.symbology = Symbology::Code39;
            r.checkDigit = yes(p.value(1), false);
            height = dots(c, p.value(2), m_barHeight, 1);
            readable = yes(p.value(3), true);
            above = yes(p.value(4), false);
            r.data = data.toLatin1();
        } else if (kind == QLatin1String("BE")) {
            r.symbology = Symbology::Ean13;
            height = dots(c, p.value(1), m_barHeight, 1);
            readable = yes(p.value(2), true);
            above = yes(p.value(3), false);
            // Fewer than 12 digits are padded with zeros on the left.
            r.data = data.size() < 12 ? (QString(12 - data.size(), QLatin1Char('0')) + data).toLatin1()
                                      : data.toLatin1();
        } else if (kind == QLatin1String("B2")) {
            r.symbology = Symbology::Interleaved;
            height = dots(c, p.value(1), m_barHeight, 1);
            readable = yes(p.value(2), true);
            above = yes(p.value(3), false);
            r.checkDigit = yes(p.value(4), false);
            r.data = data.toLatin1();
        } else if (kind == QLatin1String("BQ")) {
            r.symbology = Symbology::QrCode;
            readable = false;
            // Default cell size when ^BQ gives none: 2 dots at 203 dpi, 3 at 300 and 6 at 600.
            const int byDpi = m_dpi >= 600 ? 6 : m_dpi >= 300 ? 3 : 2;
            r.module = dots(c, p.value(2), byDpi, 1, 100);
            // The level parameter is a fallback; a level at the start of the data replaces it.
            // qrData() sets the request's level as it strips that prefix.
            r.data = qrData(data, letter(p.value(3), QLatin1Char('Q')), r.qrLevel).toUtf8();
        } else {
            r.symbology = Symbology::DataMatrix;
            readable = false;
            r.module = dots(c, p.value(1), m_module, 1, 100);
            const std::optional<int> quality = number(p.value(2));
            // A missing quality counts as 200, so the value is there to read whenever the warning
            // is reached.
            if (quality.value_or(200) != 200)
                warn(QStringLiteral("^BX"), m_field.kindPosition,
                     QStringLiteral("qualidade %1 desenhada como ECC 200").arg(*quality));
            r.data = data.toUtf8();
        }
        r.height = height;
        return r;
    }

    // ^BC in its normal mode: ">" starts an invocation code; ">>" is a ">" itself.
    // The codes that pick subsets leave the choice of subsets to the encoder.
    QString code128Data(const QString &data, bool &automatic)
    {
        if (automatic || !data.contains(QLatin1Char('>')))
            return data;
        QString out;
        for (int i = 0; i < data.size(); ++i) {
            // A ">" at the very end has nothing to introduce and is kept as data. As an example,
            // ">:AB>>C" becomes "AB>C" and switches the subsets to automatic.
            if (data.at(i) != QLatin1Char('>') || i + 1 >= data.size()) {
                out += data.at(i);
                continue;
            }
            const QChar next = data.at(++i);
            if (next == QLatin1Char('>'))
                out += next;
            else
                automatic = true;
        }
        return out;
    }

    // ^BQ field data: "<level><input>,<data>", level H Q M L and input A (automatic)
    // or M (manual, followed by the input kind N, A, or B with a 4-digit count).
    QString qrData(const QString &data, QChar fallbackLevel, int &level)
    {
        static const QString levels = QStringLiteral("LMQH");
        const auto levelOf = [](QChar l) { return static_cast<int>(levels.indexOf(l)) + 1; };
        // The position in the list plus one is Zint's level: L 1, M 2, Q 3, H 4. An unknown letter
        // gives 0, which is raised to L.
        level = std::max(1, levelOf(fallbackLevel));
        // Here "HA,ABC" gives level 4 and the data "ABC".
        if (data.size() >= 3 && levels.contains(data.at(0)) && data.at(2) == QLatin1Char(',') &&
            (data.at(1) == QLatin1Char('A') || data.at(1) == QLatin1Char('M'))) {
            level = levelOf(data.at(0));
            QString rest = data.mid(3);
            if (data.at(1) == QLatin1Char('M') && !rest.isEmpty()) {
                const QChar input = rest.at(0);
                // Kind B is followed by its four-digit count, so five characters go:
                // "QM,B0005hello" leaves "hello". N and A are a single character.
                rest = rest.mid(input == QLatin1Char('B') ? 5 : 1);
            }
            return rest;
        }
        warn(
            QStringLiteral("^BQ"), m_field.kindPosition,
            QStringLiteral("os dados não começam com o nível de correção e a entrada (por exemplo \"QA,\")"));
        return data;
    }

    // Encodes the field's data and builds one path from the bars and the readable line. Missing
    // data is just a warning and nothing is drawn, but data the encoder refuses is an error that
    // stops the run.
    void barcode()
    {
        if (!m_field.data || m_field.data->isEmpty()) {
            warn(QStringLiteral("^") + m_field.kind, m_field.kindPosition,
                 QStringLiteral("código de barras sem dados: nada é impresso"));
            return;
        }
        QChar orientation;
        bool readable = false, above = false;
        int height = m_barHeight;
        const BarcodeRequest request = barcodeRequest(orientation, readable, above, height);
        BarcodeShape shape;
        try {
            shape = encodeBarcode(request);
        } catch (const std::invalid_argument &e) {
            fail(Command{QLatin1Char('^'), m_field.kind, {}, m_field.kindPosition},
                 QStringLiteral("os dados \"%1\" não cabem neste código de barras (%2)")
                     .arg(fieldText(), QString::fromUtf8(e.what())));
        }
        const bool ean = request.symbology == Symbology::Ean13;
        // The readable line grows with the module: module 2 gives 20-dot text and module 1 the
        // minimum of 12.
        const FontSpec hri{FontKind::Scalable, double(std::max(12, request.module * 8 + 4)),
                           double(std::max(12, request.module * 8 + 4))};
        const double gap = std::max(2, request.module);
        // Room at the left for the first EAN-13 digit, whose centre lies 4.5 modules before the
        // bars, the middle of these 9.
        const double lead = ean && readable ? 9.0 * request.module : 0.0;
        const double textHeight = readable ? gap + hri.height : 0.0;
        // With the text above, the bars move down by the height of the text line and its gap.
        const double barsTop = readable && above ? textHeight : 0.0;
        QPainterPath path;
        for (const QRectF &bar : shape.bars)
            path.addRect(bar.translated(lead, barsTop));
        if (readable) {
            const double cap = Fonts::capHeight(hri);
            const double baseline = above ? cap : shape.height + shape.guardExtra * 0 + gap + cap;
            if (ean) {
                for (int k = 0; k < shape.digitCentres.size() && k < shape.text.size(); ++k) {
                    const QString digit = shape.text.mid(k, 1);
                    // Half the digit's advance is taken off so that it sits centred on its own
                    // seven modules.
                    const double x = lead + shape.digitCentres.at(k) - Fonts::advance(digit, hri) / 2;
                    path.addPath(Fonts::line(digit, hri).translated(x, barsTop + baseline));
                }
            } else {
                // The line is centred on the bars; text wider than they are starts at a negative x
                // and sticks out evenly on both sides.
                const double x = (shape.width - Fonts::advance(shape.text, hri)) / 2;
                path.addPath(Fonts::line(shape.text, hri).translated(x, baseline));
            }
        }
        const QRectF box(0, 0, lead + shape.width, shape.height + textHeight);
        // ^FT names the bottom left corner of the bars, not of the whole box, so a readable line
        // printed below them hangs under that point.
        add(path, placement(box, QPointF(0, barsTop + shape.height), rotation(orientation)));
    }

    void shape()
    {
        const QStringList &p = m_field.kindParams;
        const Command c{QLatin1Char('^'), m_field.kind, {}, m_field.kindPosition};
        QPainterPath path;
        bool white = false;
        QRectF box;
        if (m_field.kind == QLatin1String("GB")) {
            // The thickness is read first because it is the least width and height: "^GB200,0,3"
            // is a solid line of 200 by 3 dots.
            const int t = dots(c, p.value(2), 1, 1);
            const int w = std::max(dots(c, p.value(0), t, 0), t);
            const int h = std::max(dots(c, p.value(1), t, 0), t);
            white = letter(p.value(3), QLatin1Char('B')) == QLatin1Char('W');
            const int r = dots(c, p.value(4), 0, 0, 8);
            // Rounding 8 makes the radius half the shorter side. A 100 x 40 box with rounding 4
            // gets a radius of 10, and with thickness 3 its inner edge gets 7.
            const double radius = r * std::min(w, h) / 16.0;
            box = QRectF(0, 0, w, h);
            path.addRoundedRect(box, radius, radius);
            // The inner edge is left out when the border meets in the middle, which leaves the box
            // solid.
            const QRectF inner = box.adjusted(t, t, -t, -t);
            if (inner.width() > 0 && inner.height() > 0)
                path.addRoundedRect(inner, std::max(0.0, radius - t), std::max(0.0, radius - t));
        } else if (m_field.kind == QLatin1String("GC")) {
            const int d = dots(c, p.value(0), 3, 3, 4095);
            // Capped at half the diameter, rounded up: a circle of 10 with thickness 9 uses 5, has
            // no inner edge and comes out solid.
            const int t = std::min(dots(c, p.value(1), 1, 1, 4095), (d + 1) / 2);
            white = letter(p.value(2), QLatin1Char('B')) == QLatin1Char('W');
            box = QRectF(0, 0, d, d);
            path.addEllipse(box);
            if (d - 2 * t > 0)
                path.addEllipse(box.adjusted(t, t, -t, -t));
        } else {
            const int t = dots(c, p.value(2), 1, 1);
            const int w = std::max(dots(c, p.value(0), t, 0), t);
            const int h = std::max(dots(c, p.value(1), t, 0), t);
            white = letter(p.value(3), QLatin1Char('B')) == QLatin1Char('W');
            const QChar o = letter(p.value(4), QLatin1Char('R'));
            box = QRectF(0, 0, w, h);
            // A slanted band whose horizontal width is the thickness. L and the backslash run from
            // top left to bottom right, other letters from bottom left to top right.
            QPolygonF line;
            if (o == QLatin1Char('L') || o == QLatin1Char('\\'))
                line << QPointF(0, 0) << QPointF(t, 0) << QPointF(w, h) << QPointF(w - t, h);
            else
                line << QPointF(0, h) << QPointF(t, h) << QPointF(w, 0) << QPointF(w - t, 0);
            path.addPolygon(line);
        }
        // Odd-even filling is what makes the inner rectangle or circle a hole; both outlines run
        // the same way, so winding would fill it.
        add(path, placement(box, QPointF(0, box.height()), 0), white, Qt::OddEvenFill);
    }

    // Adds a graphic from the printer's memory as an image element. If it is not there, a warning
    // names it in full and the rest of the label is still drawn.
    void graphic()
    {
        const QStringList &p = m_field.kindParams;
        const Command c{QLatin1Char('^'), m_field.kind, {}, m_field.kindPosition};
        const QString name = p.value(0).trimmed();
        const QImage *image = m_result.graphics.find(name);
        if (!image) {
            warn(QStringLiteral("^XG"), m_field.kindPosition,
                 QStringLiteral("o gráfico %1 não está na memória da impressora (envie o seu pacote GRF)")
                     .arg(GraphicStore::fullName(name)));
            return;
        }
        const int mx = dots(c, p.value(1), 1, 1, 10);
        const int my = dots(c, p.value(2), 1, 1, 10);
        const QRectF box(0, 0, image->width() * mx, image->height() * my);
        const QTransform t = placement(box, QPointF(0, box.height()), 0);
        Element e;
        // The element keeps its own copy, so a later ~DG or ^ID can replace or delete the stored
        // graphic before the label is painted.
        e.graphic = *image;
        e.graphicRect = t.mapRect(box);
        e.reverse = m_field.reverse;
        e.bounds = e.graphicRect;
        e.position = fieldPosition();
        m_elements << e;
    }

    // --- the label -----------------------------------------------------------

    void finishLabel()
    {
        m_inFormat = false;
        QRectF content;
        for (const Element &e : m_elements)
            content |= e.bounds;
        // Without ^PW or ^LL, the label reaches from the home of the sheet at (0, 0) to the
        // furthest content, rounded up and at least 8 dots.
        const int w = m_printWidth > 0 ? m_printWidth : std::max(8, int(std::ceil(content.right())));
        const int h = m_labelLength > 0 ? m_labelLength : std::max(8, int(std::ceil(content.bottom())));
        // Multiplied in 64 bits, because sizes taken from the content can have a product beyond an
        // int. A label over the limit sets the error and adds no picture.
        if (qint64(w) * h > kMaxLabelDots) {
            m_result.error =
                where(QStringLiteral("^XA"), m_formatStart) +
                QStringLiteral(": a etiqueta de %1 x %2 pontos é grande demais para desenhar").arg(w).arg(h);
            return;
        }
        const QRectF paper(0, 0, w, h);
        // Half a dot of tolerance: on a label 400 dots wide, content ending at 400.3 is accepted
        // and at 401 it is reported.
        for (const Element &e : m_elements)
            if (!paper.adjusted(-0.5, -0.5, 0.5, 0.5).contains(e.bounds))
                warn(QStringLiteral("campo"), e.position, QStringLiteral("passa da borda da etiqueta"));

        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The painter's own scope ends the painting before the image is turned and converted
            // below.
            QPainter painter(&image);
            // Without smoothing a dot is either black or white, as on paper. Elements are painted
            // in field order, which matters because a reversed field flips what is already there.
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            for (const Element &e : m_elements)
                paint(painter, e);
        }
        if (m_inverted)
            image = image.transformed(QTransform().rotate(180));
        Label label;
        label.image = image.convertToFormat(QImage::Format_Grayscale8);
        // Stores the resolution in the picture as dots per metre: 203 dpi becomes 7992.
        const int perMeter = qRound(m_dpi / 0.0254);
        label.image.setDotsPerMeterX(perMeter);
        label.image.setDotsPerMeterY(perMeter);
        label.dpi = m_dpi;
        label.copies = m_copies;
        m_result.labels << label;
        m_elements.clear();
    }

    static void paint(QPainter &painter, const Element &e)
    {
        // Reversed fields flip the dots under them: white ink in difference mode.
        painter.setCompositionMode(e.reverse ? QPainter::CompositionMode_Difference
                                             : QPainter::CompositionMode_SourceOver);
        const QColor ink = e.reverse || e.white ? Qt::white : Qt::black;
        if (!e.graphic.isNull()) {
            // The graphic's white dots become transparent, so they do not erase what lies beneath;
            // its black dots take the ink colour.
            QImage dots = e.graphic.convertToFormat(QImage::Format_Mono);
            dots.setColor(0, qRgba(0, 0, 0, 0));
            dots.setColor(1, ink.rgba());
            painter.drawImage(e.graphicRect, dots.convertToFormat(QImage::Format_ARGB32_Premultiplied));
            return;
        }
        painter.fillPath(e.path, ink);
    }

    const QString &m_text;
    TextPositions m_places;
    int m_dpi;
    RenderResult m_result;

    // Printer settings: they last from one format to the next.
    QPoint m_home;
    // For the width and the length, 0 means not set, and the content then decides.
    int m_printWidth = 0;
    int m_labelLength = 0;
    bool m_inverted = false;
    int m_charset = 0;
    FontChoice m_defaultFont;
    int m_module = 2;
    double m_ratio = 3.0;
    int m_barHeight = 10;

    // The format being read.
    bool m_inFormat = false;
    int m_formatStart = 0;
    int m_copies = 1;
    QList<Element> m_elements;
    Field m_field;
    // End of the last unturned text outside a block, on its baseline, for a bare ^FT. Other fields
    // leave it unchanged.
    std::optional<QPointF> m_nextText;
};

} // namespace

// Uses the nominal densities of these print heads in place of the exact division: 800 dots at 203
// dpi are 100.0 mm, where 203 / 25.4 would give 100.1.
double dotsPerMm(int dpi)
{
    switch (dpi) {
    case 203:
        return 8;
    case 300:
        return 12;
    case 600:
        return 24;
    default:
        return dpi / 25.4;
    }
}

double Label::widthMm() const
{
    return image.width() / dotsPerMm(dpi);
}

double Label::heightMm() const
{
    return image.height() / dotsPerMm(dpi);
}

// A new Renderer per call, so settings from one text never reach the next.
RenderResult render(const QString &zpl, const RenderOptions &options)
{
    return Renderer(zpl, options).run();
}

// Draws text that is not ZPL on a fixed grid of 10 characters and 6 lines per inch. Lines are
// split at CR LF pairs, and empty ones at the end are dropped. The sheet fits the text, with one
// column free at each side and half a row above and below; empty text still gives one row.
Label renderPlainText(const QString &text, int dpi)
{
    const double column = dpi / 10.0;
    const double row = dpi / 6.0;
    const FontSpec font{FontKind::Fixed, row * 0.8, column};
    QStringList lines = text.split(QStringLiteral("\r\n"));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    qsizetype longest = 1;
    for (const QString &line : lines)
        longest = std::max(longest, line.size());
    // At 300 dpi a column is 30 dots and a row 50, so two lines of at most 8 characters make a
    // sheet of 300 x 150 dots.
    const int w = int(std::ceil((longest + 2) * column));
    const int h = int(std::ceil((std::max<qsizetype>(lines.size(), 1) + 1) * row));
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        for (int k = 0; k < lines.size(); ++k)
            path.addPath(
                Fonts::line(lines.at(k), font).translated(column, row * (k + 0.5) + Fonts::capHeight(font)));
        painter.fillPath(path, Qt::black);
    }
    Label label;
    label.image = image.convertToFormat(QImage::Format_Grayscale8);
    label.dpi = dpi;
    return label;
}

} // namespace zpl
