#pragma once
// Reads back the barcodes of a rendered label with ZXing-C++, as a scanner on the
// line would: every symbol found, with its kind and its text.

#include <QImage>
#include <QList>
#include <QString>

namespace leitorcodigos {

struct CodigoLido
{
    QString formato; // "Code128", "Code39", "EAN-13", "QRCode", "ITF", "DataMatrix"
    QString texto;
};

// `girado`: also looks for symbols turned by a quarter or a half turn.
QList<CodigoLido> le(const QImage &imagem, bool girado = false);

// One symbol alone on the picture, read as a "pure" image: cut out with a margin
// around its dark dots. ZXing's detector misses some clean Data Matrix symbols
// that it reads this way.
QList<CodigoLido> lePuro(const QImage &imagem);

// The texts of the symbols of one kind, in the order ZXing found them.
QStringList textos(const QList<CodigoLido> &codigos, const QString &formato);

} // namespace leitorcodigos
