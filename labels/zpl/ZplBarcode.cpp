/*
 * Has Zint encode a request's data, then turns the module grid it returns into black rectangles
 * measured in printer dots. The symbology picks the Zint settings first, and the encoded symbol
 * then goes to one of two layouts: a single row of bars for linear codes, or a grid of square
 * cells for QR and Data Matrix. The Zint symbol lives for one call, so the returned shape holds
 * its own copy of the bars and the text.
 */
#include "ZplBarcode.h"

#include <zint.h>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace zpl {

namespace {

struct SymbolDeleter
{
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

bool moduleSet(const zint_symbol &s, int row, int column)
{
    // Zint packs eight modules to a byte, lowest bit first: column 10 is bit 2 of byte 1.
    return (s.encoded_data[row][column >> 3] >> (column & 7)) & 1;
}

int zintSymbology(const BarcodeRequest &r)
{
    switch (r.symbology) {
    case Symbology::Code128:
        return r.automaticSubsets ? BARCODE_CODE128 : BARCODE_CODE128B;
    case Symbology::Code39:
        return BARCODE_CODE39;
    case Symbology::Ean13:
        // Thirteen digits already include the check digit, so Zint verifies it; with twelve, Zint
        // works it out and adds it.
        return r.data.size() == 13 ? BARCODE_EANX_CHK : BARCODE_EANX;
    case Symbology::Interleaved:
        return BARCODE_C25INTER;
    case Symbology::QrCode:
        return BARCODE_QRCODE;
    case Symbology::DataMatrix:
        return BARCODE_DATAMATRIX;
    }
    return BARCODE_CODE128;
}

bool isLinear(Symbology s)
{
    return s != Symbology::QrCode && s != Symbology::DataMatrix;
}

// Symbologies of narrow and wide elements only, whose wide ones follow ^BY's ratio.
bool twoWidths(Symbology s)
{
    return s == Symbology::Code39 || s == Symbology::Interleaved;
}

void linearShape(const zint_symbol &s, const BarcodeRequest &r, BarcodeShape &shape)
{
    // Rounded to whole dots: module 2 at ratio 2.5 gives wide elements of 5 dots.
    const double wide = std::round(r.module * std::clamp(r.ratio, 2.0, 3.0));
    const bool ean = r.symbology == Symbology::Ean13;
    double x = 0;
    int column = 0;
    while (column < s.width) {
        const bool dark = moduleSet(s, 0, column);
        int run = 1;
        while (column + run < s.width && moduleSet(s, 0, column + run) == dark)
            ++run;
        // For two-width codes the run length just tells narrow from wide, and the wide size comes
        // from the ratio; other codes scale the run itself.
        const double width = twoWidths(r.symbology) ? (run == 1 ? r.module : wide) : run * r.module;
        if (dark) {
            // EAN-13 guard bars (modules 0-2, 45-49 and 92-94) reach into the digits' row.
            const bool guard = ean && (column < 3 || (column >= 45 && column < 50) || column >= 92);
            shape.bars << QRectF(x, 0, width, r.height + (guard ? r.module * 5.0 : 0.0));
        }
        x += width;
        column += run;
    }
    shape.width = x;
    shape.height = r.height;
    if (ean) {
        shape.guardExtra = r.module * 5.0;
        // The first digit stands left of the bars, at a negative x. With module 2 the centres are
        // -9, then 13, 27 and so on, and the right half starts at 107.
        shape.digitCentres << -4.5 * r.module;
        for (int k = 0; k < 6; ++k)
            shape.digitCentres << (3 + 7 * k + 3.5) * r.module;
        for (int k = 0; k < 6; ++k)
            shape.digitCentres << (50 + 7 * k + 3.5) * r.module;
    }
}

void matrixShape(const zint_symbol &s, const BarcodeRequest &r, BarcodeShape &shape)
{
    const double m = r.module;
    for (int row = 0; row < s.rows; ++row) {
        int column = 0;
        while (column < s.width) {
            if (!moduleSet(s, row, column)) {
                ++column;
                continue;
            }
            // Neighbouring dark cells in a row become one rectangle: columns 2 to 5 at module 3
            // give x 6 and width 12.
            int run = 1;
            while (column + run < s.width && moduleSet(s, row, column + run))
                ++run;
            shape.bars << QRectF(column * m, row * m, run * m, m);
            column += run;
        }
    }
    shape.width = s.width * m;
    shape.height = s.rows * m;
}

} // namespace

BarcodeShape encodeBarcode(const BarcodeRequest &request)
{
    Symbol symbol(ZBarcode_Create());
    if (!symbol)
        throw std::invalid_argument("Zint: sem memória");
    zint_symbol &s = *symbol;
    s.symbology = zintSymbology(request);
    s.input_mode = isLinear(request.symbology) ? DATA_MODE : UNICODE_MODE;
    // Bytes that do not survive a round trip through UTF-8 are not valid UTF-8, so they are
    // encoded as raw data.
    if (!isLinear(request.symbology) && QString::fromUtf8(request.data).toUtf8() != request.data)
        s.input_mode = DATA_MODE;
    if (twoWidths(request.symbology) && request.checkDigit)
        s.option_2 = 1;
    if (request.symbology == Symbology::QrCode)
        s.option_1 = std::clamp(request.qrLevel, 1, 4);
    if (request.symbology == Symbology::DataMatrix)
        s.option_3 = DM_SQUARE;
    const int status = ZBarcode_Encode(&s, reinterpret_cast<const unsigned char *>(request.data.constData()),
                                       static_cast<int>(request.data.size()));
    // Zint's warnings rank below ZINT_ERROR and still leave a symbol to draw. The exception copies
    // the message before the symbol is freed.
    if (status >= ZINT_ERROR)
        throw std::invalid_argument(s.errtxt);

    BarcodeShape shape;
    if (isLinear(request.symbology))
        linearShape(s, request, shape);
    else
        matrixShape(s, request, shape);
    shape.text = QString::fromUtf8(reinterpret_cast<const char *>(s.text));
    return shape;
}

} // namespace zpl
