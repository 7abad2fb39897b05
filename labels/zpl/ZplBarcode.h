#pragma once
// Barcodes of a label, encoded by Zint and laid out in printer dots: the module
// width, wide-to-narrow ratio and bar height of ^BY, and the symbology's own
// options. Zint decides the bars; this file only decides their size in dots.

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>

namespace zpl {

enum class Symbology
{
    Code128,     // ^BC
    Code39,      // ^B3
    Ean13,       // ^BE
    Interleaved, // ^B2 (interleaved 2 of 5)
    QrCode,      // ^BQ
    DataMatrix   // ^BX
};

struct BarcodeRequest
{
    Symbology symbology = Symbology::Code128;
    QByteArray data;              // the field data (UTF-8 for the matrix symbologies)
    int module = 2;               // narrow bar, or matrix cell, in dots
    double ratio = 3.0;           // wide-to-narrow ratio (Code 39, 2 of 5)
    int height = 10;              // bar height in dots (linear symbologies)
    bool checkDigit = false;      // Code 39 mod 43, 2 of 5 mod 10
    bool automaticSubsets = true; // Code 128: Zint picks the subsets; otherwise subset B
    int qrLevel = 2;              // QR error correction: 1 L, 2 M, 3 Q, 4 H
};

// The symbol in local dots: black rectangles from (0, 0), plus the human-readable
// text Zint gives for it ("*ABC*" for Code 39, the check digit for EAN-13).
struct BarcodeShape
{
    QList<QRectF> bars;
    double width = 0;
    double height = 0;
    QString text;
    // EAN-13 only: where each of its 13 digits is centred, in dots; the guard bars
    // reach below `height` by `guardExtra`.
    QList<double> digitCentres;
    double guardExtra = 0;
};

// Encodes the request. Throws std::invalid_argument with Zint's message when the
// data does not fit the symbology.
BarcodeShape encodeBarcode(const BarcodeRequest &request);

} // namespace zpl
