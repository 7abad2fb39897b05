/*
 * Decodes ~DG downloads into one-bit images and keeps them under full printer names. A download is
 * checked from its header inwards: sizes first, then the expanded hexadecimal rows, then the
 * pixels, and any failure throws before an image is returned. Storing is a separate step left to
 * the caller. Storing, finding and deleting share the same name completion, so a short name and
 * its full form reach the same graphic.
 */
#include "ZplGraphics.h"

#include <QRegularExpression>

#include <stdexcept>

namespace zpl {

namespace {

// The largest graphic a download may describe: a full 600 dpi page of 8 x 12 inches.
constexpr qint64 kMaxGraphicBytes = 8LL * 600 / 8 * 12 * 600;

[[noreturn]] void fail(const QString &message)
{
    // The message travels as UTF-8, so whoever catches it must decode it as UTF-8 to keep the
    // accents.
    throw std::invalid_argument(message.toStdString());
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// Repeat count of a compression letter: G..Y are 1..19, g..z are 20..400 by 20.
int repeatCount(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 'G' && u <= 'Y')
        return u - 'G' + 1;
    if (u >= 'g' && u <= 'z')
        return (u - 'g' + 1) * 20;
    return 0;
}

// Expands the (possibly compressed) hexadecimal data into whole rows of digits.
QList<QString> expandRows(const QString &data, int rowDigits, int rows)
{
    QList<QString> out;
    QString row;
    int count = 0;
    const auto finishRow = [&] {
        out << row;
        row.clear();
    };
    for (const QChar c : data) {
        if (out.size() >= rows)
            break;
        if (c.isSpace())
            continue;
        // Counts add up until a digit uses them: "hK0" is 40 + 5, so 45 zeros.
        if (const int r = repeatCount(c)) {
            count += r;
            continue;
        }
        if (c == QLatin1Char(',') || c == QLatin1Char('!')) {
            // Fills what is left of the row; right after a completed row, that is a whole new row.
            row +=
                QString(rowDigits - row.size(), c == QLatin1Char(',') ? QLatin1Char('0') : QLatin1Char('F'));
            finishRow();
            count = 0;
            continue;
        }
        if (c == QLatin1Char(':')) {
            if (!row.isEmpty())
                fail(QStringLiteral("':' no meio de uma linha do gráfico"));
            // Before any row exists, the repeated row is a white one.
            row = out.isEmpty() ? QString(rowDigits, QLatin1Char('0')) : out.last();
            finishRow();
            count = 0;
            continue;
        }
        if (hexValue(c) < 0)
            fail(QStringLiteral("caractere '%1' inválido nos dados do gráfico").arg(c));
        // A digit without a count is written once. A long run carries on into the following rows,
        // so rows are closed inside the loop.
        for (int k = 0; k < std::max(count, 1); ++k) {
            row += c;
            if (row.size() == rowDigits)
                finishRow();
        }
        count = 0;
    }
    if (!row.isEmpty())
        out << row + QString(rowDigits - row.size(), QLatin1Char('0'));
    return out;
}

} // namespace

QString GraphicStore::fullName(const QString &name, bool *hadDevice)
{
    QString full = name.trimmed().toUpper();
    const bool device = full.size() >= 2 && full.at(1) == QLatin1Char(':');
    if (hadDevice)
        *hadDevice = device;
    if (!device)
        full.prepend(QStringLiteral("R:"));
    if (!full.mid(2).contains(QLatin1Char('.')))
        full += QStringLiteral(".GRF");
    return full;
}

void GraphicStore::store(const QString &name, const QImage &image)
{
    m_graphics.insert(fullName(name), image);
}

// The pointer refers to the stored entry, so use it before the store is changed again. Without a
// device the default "R:" is tried first, then the other devices in name order.
const QImage *GraphicStore::find(const QString &name) const
{
    bool hadDevice = false;
    const QString full = fullName(name, &hadDevice);
    if (const auto it = m_graphics.constFind(full); it != m_graphics.cend())
        return &it.value();
    if (!hadDevice) {
        for (auto it = m_graphics.cbegin(); it != m_graphics.cend(); ++it)
            if (it.key().mid(2) == full.mid(2))
                return &it.value();
    }
    return nullptr;
}

int GraphicStore::remove(const QString &pattern)
{
    bool hadDevice = false;
    QString full = fullName(pattern, &hadDevice);
    // The default "R" becomes a wildcard, so "LOGO" is deleted as "?:LOGO.GRF" from whichever
    // devices hold it.
    if (!hadDevice)
        full.replace(0, 1, QLatin1Char('?'));
    const QRegularExpression re(
        QRegularExpression::wildcardToRegularExpression(full, QRegularExpression::DefaultWildcardConversion));
    int removed = 0;
    for (auto it = m_graphics.begin(); it != m_graphics.end();) {
        if (re.match(it.key()).hasMatch()) {
            it = m_graphics.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

Download readDownload(const QString &params)
{
    // Just the first three commas separate parameters; later ones are part of the compressed data,
    // so the text cannot be split at every comma.
    const int first = static_cast<int>(params.indexOf(QLatin1Char(',')));
    const int second = first < 0 ? -1 : static_cast<int>(params.indexOf(QLatin1Char(','), first + 1));
    const int third = second < 0 ? -1 : static_cast<int>(params.indexOf(QLatin1Char(','), second + 1));
    if (third < 0)
        fail(QStringLiteral("faltam parâmetros (nome, total de bytes, bytes por linha, dados)"));
    Download d;
    d.name = params.left(first).trimmed();
    if (d.name.isEmpty())
        fail(QStringLiteral("o gráfico não tem nome"));
    bool okTotal = false, okRow = false;
    const qint64 total = params.mid(first + 1, second - first - 1).trimmed().toLongLong(&okTotal);
    const qint64 rowBytes = params.mid(second + 1, third - second - 1).trimmed().toLongLong(&okRow);
    if (!okTotal || !okRow || total <= 0 || rowBytes <= 0)
        fail(QStringLiteral("total de bytes e bytes por linha precisam ser números positivos"));
    if (total > kMaxGraphicBytes)
        fail(QStringLiteral("o gráfico de %1 bytes é grande demais").arg(total));
    // This also keeps the row no longer than the total, so the digit and pixel counts below fit in
    // an int.
    if (total % rowBytes != 0)
        fail(QStringLiteral("o total de %1 bytes não é múltiplo de %2 bytes por linha")
                 .arg(total)
                 .arg(rowBytes));
    const int rows = static_cast<int>(total / rowBytes);
    const int rowDigits = static_cast<int>(rowBytes * 2);
    const QList<QString> hexRows = expandRows(params.mid(third + 1), rowDigits, rows);
    if (hexRows.size() < rows)
        fail(QStringLiteral("os dados têm %1 de %2 linhas").arg(hexRows.size()).arg(rows));

    // A header of 90 bytes in rows of 6 gives 15 rows, 12 digits per row and an image 48 dots
    // wide.
    const int width = static_cast<int>(rowBytes * 8);
    d.image = QImage(width, rows, QImage::Format_Mono);
    d.image.setColor(0, qRgb(255, 255, 255));
    d.image.setColor(1, qRgb(0, 0, 0));
    for (int y = 0; y < rows; ++y) {
        // Rows are written through scanLine because QImage pads its rows to 32 bits. In
        // Format_Mono the high bit is the leftmost dot, the same order as the hexadecimal digits.
        uchar *line = d.image.scanLine(y);
        const QString &hex = hexRows.at(y);
        for (int b = 0; b < rowBytes; ++b)
            line[b] = static_cast<uchar>(hexValue(hex.at(2 * b)) << 4 | hexValue(hex.at(2 * b + 1)));
    }
    return d;
}

} // namespace zpl
