#define ZX_USE_UTF8 1
#include "LeitorCodigos.h"

#include <ZXing/ReadBarcode.h>

#include <QStringList>

namespace leitorcodigos {

namespace {

QList<CodigoLido> leCinza(const QImage &cinza, bool puro, bool girado)
{
    const ZXing::ImageView vista(cinza.constBits(), cinza.width(), cinza.height(), ZXing::ImageFormat::Lum,
                                 static_cast<int>(cinza.bytesPerLine()));
    ZXing::DecodeHints dicas;
    dicas.setTryHarder(true);
    // One pass per symbol: Debian's ZXing asserts when a pass finds a linear symbol
    // again (rotated, or on the downscaled picture of a large label).
    dicas.setTryRotate(girado);
    dicas.setTryDownscale(false);
    dicas.setIsPure(puro);
    QList<CodigoLido> lidos;
    for (const ZXing::Result &r : ZXing::ReadBarcodes(vista, dicas)) {
        if (!r.isValid())
            continue;
        // An EAN-13 that starts with 0 is the same symbol as a UPC-A, which ZXing reports.
        if (r.format() == ZXing::BarcodeFormat::UPCA)
            lidos << CodigoLido{QStringLiteral("EAN-13"),
                                QLatin1Char('0') + QString::fromStdString(r.text())};
        else
            lidos << CodigoLido{QString::fromLatin1(ZXing::ToString(r.format())),
                                QString::fromStdString(r.text())};
    }
    return lidos;
}

} // namespace

QList<CodigoLido> le(const QImage &imagem, bool girado)
{
    return leCinza(imagem.convertToFormat(QImage::Format_Grayscale8), false, girado);
}

QList<CodigoLido> lePuro(const QImage &imagem)
{
    const QImage cinza = imagem.convertToFormat(QImage::Format_Grayscale8);
    QRect tinta;
    for (int y = 0; y < cinza.height(); ++y)
        for (int x = 0; x < cinza.width(); ++x)
            if (cinza.constScanLine(y)[x] < 128)
                tinta |= QRect(x, y, 1, 1);
    return leCinza(cinza.copy(tinta.adjusted(-10, -10, 10, 10)), true, false);
}

QStringList textos(const QList<CodigoLido> &codigos, const QString &formato)
{
    QStringList out;
    for (const CodigoLido &c : codigos)
        if (c.formato == formato)
            out << c.texto;
    return out;
}

} // namespace leitorcodigos
