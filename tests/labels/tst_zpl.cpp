// The ZPL renderer, judged by the picture: barcodes read back by a barcode
// reader, text and boxes where their commands put them, accents drawn, graphics
// recalled, and unknown or malformed commands reported with their place.

#include "LeitorCodigos.h"

#include "labels/zpl/Zpl.h"

#include <QTest>

namespace {

// The dark dots' bounding box.
QRect tinta(const QImage &imagem)
{
    // One byte per pixel lets the loop index the scan line directly by x.
    const QImage g = imagem.convertToFormat(QImage::Format_Grayscale8);
    // Starts null and grows by one-dot rectangles, so an image without dark dots returns a null
    // rectangle, which the callers test with isNull(). QRect's right() and bottom() are the last
    // dark dots themselves: 200 dots from x = 40 end at 239.
    QRect caixa;
    for (int y = 0; y < g.height(); ++y) {
        const uchar *linha = g.constScanLine(y);
        for (int x = 0; x < g.width(); ++x)
            if (linha[x] < 128)
                caixa |= QRect(x, y, 1, 1);
    }
    return caixa;
}

// Same threshold as tinta(), for a single dot. The point must lie inside the image.
bool escuro(const QImage &imagem, int x, int y)
{
    return qGray(imagem.pixel(x, y)) < 128;
}

// Draws ZPL expected to give exactly one label. Anything else is logged with qWarning and does not
// fail the test by itself: the first label is returned, or a default one if there is none, so a
// caller sees a null image.
zpl::Label umaEtiqueta(const QString &zpl, int dpi = 203)
{
    zpl::RenderOptions opcoes;
    opcoes.dpi = dpi;
    const zpl::RenderResult r = zpl::render(zpl, opcoes);
    if (!r.ok() || r.labels.size() != 1)
        qWarning("render: %s (%d etiquetas)", qPrintable(r.error), int(r.labels.size()));
    return r.labels.value(0);
}

// A dark box where the pixels of `a` and `b` differ.
QRect diferenca(const QImage &a, const QImage &b)
{
    // Compares the area both images share and ignores the rest. Equal pictures give a null
    // rectangle.
    QRect caixa;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if (escuro(a, x, y) != escuro(b, x, y))
                caixa |= QRect(x, y, 1, 1);
    return caixa;
}

} // namespace

// No state is shared: each test draws its own labels. Those that care about the picture go through
// umaEtiqueta(), and those that check errors, warnings or stored graphics call zpl::render and
// look at the whole result.
class TstZpl : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void codigosLidosDeVolta_data();
    void codigosLidosDeVolta();
    void codigoGiradoLidoDeVolta();
    void textoComecaNaOrigem_data();
    void textoComecaNaOrigem();
    void blocoQuebraEAlinha_data();
    void blocoQuebraEAlinha();
    void caixaComAEspessura_data();
    void caixaComAEspessura();
    void campoInvertido();
    void acentosDesenhados_data();
    void acentosDesenhados();
    void codificacaoMuda();
    void graficosGuardadosERecuperados();
    void graficoAusenteAvisado();
    void comandosDesconhecidosListados();
    void etiquetaMalFormada_data();
    void etiquetaMalFormada();
    void tamanhoEmMilimetros_data();
    void tamanhoEmMilimetros();
    void campoForaDaEtiquetaAvisado();
};

void TstZpl::codigosLidosDeVolta_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("formato");
    QTest::addColumn<QString>("esperado");
    // Each code is drawn at both resolutions, so a reading that works at one density alone does
    // not pass.
    for (const int dpi : {203, 300}) {
        QTest::addRow("Code 128 sequence and badge %d", dpi) << dpi << "^BY2^BCN,80,Y,N,N,A^FD00214471^FS"
                                                             << "Code128"
                                                             << "00214471";
        QTest::addRow("Code 128 ear tag, subset B %d", dpi)
            << dpi << "^BY2^BCN,80,Y,N,N^FD0105502000020108^FS"
            << "Code128"
            << "0105502000020108";
        // The codes >; and >6 choose the subsets, C for the digits and B for the letters. They
        // steer the encoding and must not turn up in the text read back.
        QTest::addRow("Code 128 invocation codes %d", dpi) << dpi << "^BY2^BCN,80,N^FD>;0021>6AB^FS"
                                                           << "Code128"
                                                           << "0021AB";
        QTest::addRow("Code 39 badge %d", dpi) << dpi << "^BY2,2.5^B3N,N,80,Y^FDCRACHA-4471^FS"
                                               << "Code39"
                                               << "CRACHA-4471";
        // Twelve digits go in and the check digit is added. With weights 1 and 3 in turn the sum
        // is 7 + 24 + 9 + 3 + 2 + 3 = 48, and 2 more reach 50, hence the final 2.
        QTest::addRow("EAN-13 sequence %d", dpi) << dpi << "^BY2^BEN,80,Y^FD789100000021^FS"
                                                 << "EAN-13"
                                                 << "7891000000212";
        // The eight digits are filled on the left to 000078914471. The weighted sum is 69, so the
        // check digit is 1.
        QTest::addRow("EAN-13 padded with zeros %d", dpi) << dpi << "^BY2^BEN,80^FD78914471^FS"
                                                          << "EAN-13"
                                                          << "0000789144711";
        // The part before the comma sets options of the QR code and is not data, so the reader
        // returns just what follows it.
        QTest::addRow("QR ear tag %d", dpi) << dpi << "^BQN,2,4^FDQA,0105502000020108^FS"
                                            << "QRCode"
                                            << "0105502000020108";
        QTest::addRow("QR accented, UTF-8 %d", dpi) << dpi << "^CI28^BQN,2,4^FDMA,Fêmea - Ração^FS"
                                                    << "QRCode"
                                                    << "Fêmea - Ração";
        QTest::addRow("interleaved 2 of 5 %d", dpi) << dpi << "^BY2^B2N,80,Y^FD00210021^FS"
                                                    << "ITF"
                                                    << "00210021";
        QTest::addRow("Data Matrix %d", dpi) << dpi << "^BXN,6,200^FD0105502000020108^FS"
                                             << "DataMatrix"
                                             << "0105502000020108";
    }
}

void TstZpl::codigosLidosDeVolta()
{
    QFETCH(int, dpi);
    QFETCH(QString, campo);
    QFETCH(QString, formato);
    QFETCH(QString, esperado);
    // Starting at 60,40 leaves white around the code, which barcode readers need to find its
    // edges.
    const zpl::Label e = umaEtiqueta("^XA^PW800^LL400^FO60,40" + campo + "^XZ", dpi);
    // A failed drawing stops here, so it is not mistaken for a code the reader could not find.
    QVERIFY(!e.image.isNull());
    // ZXing finds a Data Matrix only when told where it is.
    const QList<leitorcodigos::CodigoLido> lidos =
        formato == "DataMatrix" ? leitorcodigos::lePuro(e.image) : leitorcodigos::le(e.image);
    // The list must hold exactly one text of this format: a second reading fails the row just as a
    // missing one does.
    QCOMPARE(leitorcodigos::textos(lidos, formato), QStringList{esperado});
}

void TstZpl::codigoGiradoLidoDeVolta()
{
    const zpl::Label e = umaEtiqueta("^XA^PW400^LL600^FO100,40^BY2^BCR,80,N^FD0021^FS^XZ");
    const QRect caixa = tinta(e.image);
    QVERIFY2(caixa.height() > caixa.width(), "a code turned by R stands upright");
    // The origin marks the upper left corner of the code as turned, not the corner it had before
    // turning.
    QCOMPARE(caixa.topLeft(), QPoint(100, 40));
    QCOMPARE(leitorcodigos::textos(leitorcodigos::le(e.image, true), "Code128"), QStringList{"0021"});
}

void TstZpl::textoComecaNaOrigem_data()
{
    QTest::addColumn<QString>("zpl");
    QTest::addColumn<QPoint>("inicio");
    QTest::addColumn<int>("margem"); // the first letter's own side bearing, in dots
    QTest::newRow("^FO") << "^FO100,50^A0N,30,30^FDHELLO^FS" << QPoint(100, 50) << 3;
    // The label home is added to the field origin: 100 + 20 and 50 + 10 give 120,60.
    QTest::newRow("^FO after ^LH") << "^LH20,10^FO100,50^A0N,30,30^FDHELLO^FS" << QPoint(120, 60) << 3;
    QTest::newRow("^FO, large font") << "^FO100,50^A0N,90,60^FDEHLT^FS" << QPoint(100, 50) << 6;
    // ^FT places the baseline, not the top. Capitals of this 40-dot font stand about 29 dots high,
    // so their top is expected near y = 51.
    QTest::newRow("^FT baseline") << "^FT100,80^A0N,40,40^FDHELLO^FS" << QPoint(100, 80 - 29) << 3;
    QTest::newRow("^CF default font 0") << "^CF0,30^FO100,50^FDHELLO^FS" << QPoint(100, 50) << 3;
}

void TstZpl::textoComecaNaOrigem()
{
    QFETCH(QString, zpl);
    QFETCH(QPoint, inicio);
    QFETCH(int, margem);
    const QRect caixa = tinta(umaEtiqueta("^XA^PW600^LL300" + zpl + "^XZ").image);
    // The first dark dot of a capital: at the origin, within the glyph's own side bearing.
    QVERIFY2(caixa.left() >= inicio.x() && caixa.left() <= inicio.x() + margem,
             qPrintable(QString::number(caixa.left())));
    // One dot of tolerance up or down covers the rounding of the glyph's top edge.
    QVERIFY2(std::abs(caixa.top() - inicio.y()) <= 1, qPrintable(QString::number(caixa.top())));
}

void TstZpl::blocoQuebraEAlinha_data()
{
    QTest::addColumn<QChar>("alinhamento");
    QTest::newRow("left") << QChar('L');
    QTest::newRow("centre") << QChar('C');
    QTest::newRow("right") << QChar('R');
    QTest::newRow("justified") << QChar('J');
}

void TstZpl::blocoQuebraEAlinha()
{
    QFETCH(QChar, alinhamento);
    // Three lines in a block 300 dots wide starting at x = 50, 40 dots apart.
    const QString zpl = QStringLiteral("^XA^PW500^LL300^FO50,20^A0N,30,30^FB300,4,10,%1"
                                       "^FDPONTO DE CONTROLE DA RASTREABILIDADE^FS^XZ")
                            .arg(alinhamento);
    const QImage imagem = umaEtiqueta(zpl).image;
    QList<QRect> linhas;
    // Each strip is one line of the block: 30 dots of font plus 10 of spacing, starting at y = 20,
    // 60, 100 and 140. The shift turns strip coordinates back into label coordinates, and an empty
    // rectangle stays null after it, which the check of the fourth strip relies on.
    for (int k = 0; k < 4; ++k)
        linhas << tinta(imagem.copy(0, 20 + 40 * k, imagem.width(), 40)).translated(0, 20 + 40 * k);
    QVERIFY(!linhas.at(0).isNull() && !linhas.at(1).isNull() && !linhas.at(2).isNull());
    QVERIFY2(linhas.at(3).isNull(), "the text takes three lines");
    for (const QRect &l : linhas.mid(0, 3)) {
        // The block covers x = 50 to 349; the limits leave a dot or two for smoothed glyph edges.
        QVERIFY(l.left() >= 49 && l.right() <= 351);
        if (alinhamento == 'L')
            QVERIFY(l.left() <= 53);
        if (alinhamento == 'R')
            QVERIFY(l.right() >= 346);
        // Centred means the gaps on both sides match: a line from 80 to 320 leaves 30 and 30. Up
        // to 4 dots of difference are accepted for side bearings and rounding.
        if (alinhamento == 'C')
            QVERIFY2(std::abs((l.left() - 50) - (350 - l.right())) <= 4,
                     qPrintable(QString::number(l.left())));
    }
    if (alinhamento == 'J') { // every line but the last reaches both edges
        QVERIFY(linhas.at(0).left() <= 53 && linhas.at(0).right() >= 346);
        QVERIFY(linhas.at(1).left() <= 53 && linhas.at(1).right() >= 346);
        // The last line must stay short of the right edge: stretching it too would be wrong for
        // justified text.
        QVERIFY(linhas.at(2).right() < 346);
    }
}

void TstZpl::caixaComAEspessura_data()
{
    QTest::addColumn<int>("espessura");
    QTest::newRow("1 dot") << 1;
    QTest::newRow("5 dots") << 5;
    // 30 is half the height of 60, so the top and bottom edges meet and the box is solid.
    QTest::newRow("filled") << 30;
}

void TstZpl::caixaComAEspessura()
{
    QFETCH(int, espessura);
    const QImage imagem =
        umaEtiqueta(QStringLiteral("^XA^PW300^LL200^FO40,30^GB200,60,%1^FS^XZ").arg(espessura)).image;
    // The thickness grows inwards: the outer size stays 200 by 60 whatever its value.
    QCOMPARE(tinta(imagem), QRect(40, 30, 200, 60));
    // Along the middle row: dark for `espessura` dots from each side, white after.
    const int meio = 60;
    // The last column of the box is 40 + 200 - 1 = 239, so k counts inwards from 40 and from 239.
    // Column 140 is the middle of the width, where the top edge is followed downwards from y = 30.
    for (int k = 0; k < espessura; ++k) {
        QVERIFY(escuro(imagem, 40 + k, meio));
        QVERIFY(escuro(imagem, 239 - k, meio));
        QVERIFY(escuro(imagem, 140, 30 + k));
    }
    // A solid box has no white inside: 30 dots below the top, at y = 60, the lower half begins and
    // is dark as well.
    if (espessura < 30) {
        QVERIFY(!escuro(imagem, 40 + espessura, meio));
        QVERIFY(!escuro(imagem, 239 - espessura, meio));
        QVERIFY(!escuro(imagem, 140, 30 + espessura));
    }
}

void TstZpl::campoInvertido()
{
    // White text on a black box, and the box's own corner flips back to white.
    const QImage imagem = umaEtiqueta("^XA^PW300^LL100^FO10,10^GB200,60,60^FS"
                                      "^FO20,20^FR^A0N,40,40^FDHHH^FS^FO0,0^FR^GB20,20,20^FS^XZ")
                              .image;
    // The same text drawn alone in black tells where the letters fall. One dot in from its corner
    // lies within the left stem of the first H, which must be white on the box.
    const QRect letras = tinta(umaEtiqueta("^XA^PW300^LL100^FO20,20^A0N,40,40^FDHHH^FS^XZ").image);
    QVERIFY(!escuro(imagem, letras.left() + 1, letras.top() + 1));
    // The box covers x = 10 to 209 and y = 10 to 69, so this point is inside it and clear of the
    // text.
    QVERIFY(escuro(imagem, 205, 65));
    QVERIFY(!escuro(imagem, 15, 15)); // inside both boxes: flipped twice
    QVERIFY(escuro(imagem, 5, 5));    // only in the reversed corner
}

void TstZpl::acentosDesenhados_data()
{
    QTest::addColumn<QString>("comAcento");
    QTest::addColumn<QString>("semAcento");
    QTest::addColumn<bool>("acima");
    QTest::newRow("ê of Fêmea") << "ê"
                                << "e" << true;
    // The cedilla hangs below the letter, so this row looks for the difference at the bottom.
    QTest::newRow("ç of Ração") << "ç"
                                << "c" << false;
    QTest::newRow("ã of Ração") << "ã"
                                << "a" << true;
    QTest::newRow("É capital") << "É"
                               << "E" << true;
}

void TstZpl::acentosDesenhados()
{
    QFETCH(QString, comAcento);
    QFETCH(QString, semAcento);
    QFETCH(bool, acima);
    // Both texts use the same place and font size, so the pictures differ just by the accent. A
    // shift of the letter itself would widen the difference and fail the checks below.
    const auto desenha = [](const QString &texto) {
        return umaEtiqueta("^XA^CI28^PW200^LL150^FO40,40^A0N,60,60^FD" + texto + "^FS^XZ").image;
    };
    const QImage com = desenha(comAcento);
    const QImage sem = desenha(semAcento);
    const QRect letra = tinta(sem);
    const QRect acento = diferenca(com, sem);
    QVERIFY2(!acento.isNull(), "the accent is drawn");
    // Up to 4 dots of overlap with the letter are accepted, since an accent may touch it and
    // smoothed edges blur the border.
    if (acima)
        QVERIFY(acento.bottom() < letra.top() + 4);
    else
        QVERIFY(acento.top() > letra.bottom() - 4);
    QVERIFY(acento.left() >= letra.left() - 4 && acento.right() <= letra.right() + 4);
}

void TstZpl::codificacaoMuda()
{
    const auto desenha = [](const QString &ci, const QString &dados) {
        return umaEtiqueta("^XA" + ci + "^PW400^LL100^FO10,10^A0N,40,40" + dados + "^XZ").image;
    };
    const QImage utf8 = desenha("^CI28", "^FDFêmea - Ração^FS");
    // The same bytes written as ^FH escapes draw the same; the same bytes read as ^CI0 do not.
    QCOMPARE(desenha("^CI28", "^FH^FDF_C3_AAmea - Ra_C3_A7_C3_A3o^FS"), utf8);
    QVERIFY(desenha("^CI0", "^FDFêmea - Ração^FS") != utf8);
    // Here ^FH names the backslash as its escape sign instead of the default underscore. In the
    // ^CI0 code page the bytes 88, 87 and C6 are ê, ç and ã, so the picture must equal the UTF-8
    // one.
    QCOMPARE(desenha("^CI0", "^FH\\^FDF\\88mea - Ra\\87\\C6o^FS"), utf8);
}

void TstZpl::graficosGuardadosERecuperados()
{
    // An 16 x 3 graphic: a full row, a row with the left byte, a compressed row (',' = white).
    const QString grf = "~DGR:TESTE.GRF,6,2,FFFFFF00,";
    // The graphic declares 6 bytes at 2 per row, which gives 3 rows of 16 dots: FFFF, FF00 and a
    // white one for the comma. The second recall leaves out the drive and the extension and must
    // find the same graphic.
    const zpl::RenderResult r =
        zpl::render(grf + "^XA^PW100^LL50^FO10,20^XGR:TESTE.GRF,2,3^FS^FO60,20^XGTESTE,1,1^FS^XZ");
    QVERIFY2(r.ok(), qPrintable(r.error));
    QVERIFY(r.warnings.isEmpty());
    const QImage &imagem = r.labels.at(0).image;
    // Magnified by 2 and 3, the 16 dots become 32 wide and the two inked rows 6 high. The white
    // third row adds nothing to the rectangle.
    QCOMPARE(tinta(imagem.copy(0, 0, 50, 50)).translated(0, 0), QRect(10, 20, 32, 6));
    // The second row covers y = 23 to 25. Its left byte fills x = 10 to 25 and its right byte x =
    // 26 to 41, so 41 is white and 25 is dark.
    QVERIFY(escuro(imagem, 41, 23) == false); // second row: the right byte is white
    QVERIFY(escuro(imagem, 25, 23));
    QCOMPARE(tinta(imagem.copy(50, 0, 50, 50)).translated(50, 0), QRect(60, 20, 16, 2));
    QCOMPARE(r.graphics.names(), QStringList{"R:TESTE.GRF"});

    // Graphics the printer already holds, and ^ID deleting them.
    zpl::RenderOptions opcoes;
    // Graphics pass from one render to the next through the options and come back in the result,
    // as if the printer had kept them in memory.
    opcoes.graphics = r.graphics;
    const zpl::RenderResult apagado = zpl::render("^XA^IDR:*.GRF^XZ^XA^FO0,0^XGR:TESTE.GRF^FS^XZ", opcoes);
    QVERIFY(apagado.graphics.isEmpty());
    // The earlier ^ID emptied the store in its own result, not the one in opcoes, so the recall
    // still finds the graphic here.
    QCOMPARE(zpl::render("^XA^FO0,0^XGR:TESTE.GRF^FS^XZ", opcoes).warnings, QStringList{});
}

void TstZpl::graficoAusenteAvisado()
{
    const zpl::RenderResult r = zpl::render("^XA^PW100^LL50\n^FO10,10^XGR:LOGO.GRF,1,1^FS^XZ");
    // A missing graphic is a warning and not an error, so the rest of the label is still drawn.
    QVERIFY(r.ok());
    QCOMPARE(r.warnings, QStringList{"^XG na linha 2, coluna 9: o gráfico R:LOGO.GRF não está na memória da "
                                     "impressora (envie o seu pacote GRF)"});
}

void TstZpl::comandosDesconhecidosListados()
{
    const zpl::RenderResult r = zpl::render("~SD15\n^XA^MMT^PR4\n^FO10,10^A0N,20^FDX^FS^CI27^XZ");
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.labels.size(), 1);
    QCOMPARE(r.skipped,
             (QStringList{"~SD (linha 1, coluna 1)", "^MM (linha 2, coluna 4)", "^PR (linha 2, coluna 8)",
                          "^CI (linha 3, coluna 23; só ^CI0 e ^CI28 são desenhados; continua ^CI0)"}));
    // Skipped commands must not stop the drawing.
    QVERIFY(!tinta(r.labels.at(0).image).isNull());
}

void TstZpl::etiquetaMalFormada_data()
{
    QTest::addColumn<QString>("zpl");
    QTest::addColumn<QString>("erro");
    // The next field begins before ^FS, and the error must point to the ^FD that was left open,
    // not to where the parser noticed it.
    QTest::newRow("field data without ^FS") << "^XA\n^FO10,10^A0N,20^FDSEM FIM\n^FO10,40^FDX^FS^XZ"
                                            << "^FD na linha 2, coluna 16: o campo não termina com ^FS";
    QTest::newRow("field data at the end") << "^XA^FO10,10^FDSEM FIM"
                                           << "^FD na linha 1, coluna 12: o campo "
                                              "não termina com ^FS";
    // One more than the largest quantity accepted, 99,999,999.
    QTest::newRow("huge quantity")
        << "^XA^FO10,10^FDX^FS\n^PQ100000000^XZ"
        << "^PQ na linha 2, coluna 1: a quantidade \"100000000\" não está entre 1 e "
           "99.999.999";
    QTest::newRow("quantity not a number") << "^XA^PQABC^XZ"
                                           << "^PQ na linha 1, coluna 4: a quantidade \"ABC\"";
    QTest::newRow("EAN-13 with letters") << "^XA^FO10,10^BEN,50^FD12345ABC^FS^XZ"
                                         << "^BE na linha 1, coluna 12: os dados \"12345ABC\" não cabem";
    QTest::newRow("Code 39 with braces") << "^XA^FO10,10^B3N,N,50^FDAB{1}^FS^XZ"
                                         << "^B3 na linha 1, coluna 12: os dados \"AB{1}\" não cabem";
    QTest::newRow("broken graphic") << "~DGR:X.GRF,4,2,FFZZ"
                                    << "~DG na linha 1, coluna 1: caractere 'Z'";
    // 5 bytes cannot be split into rows of 2, so the declared total is refused.
    QTest::newRow("graphic of the wrong size") << "~DGR:X.GRF,5,2,FF"
                                               << "~DG na linha 1, coluna 1: o total de 5";
    QTest::newRow("no ^XZ") << "^XA^FO10,10^FDX^FS"
                            << "^XA na linha 1, coluna 1: o formato não termina com ^XZ";
    // 30000 by 30000 would be 900 million dots, so the size must be refused as an error.
    QTest::newRow("label too large") << "^XA^PW30000^LL30000^XZ"
                                     << "grande demais";
    QTest::newRow("bad origin") << "^XA^FOabc,10^XZ"
                                << "^FO na linha 1, coluna 4: \"abc\" não é um número";
}

void TstZpl::etiquetaMalFormada()
{
    QFETCH(QString, zpl);
    QFETCH(QString, erro);
    const zpl::RenderResult r = zpl::render(zpl);
    QVERIFY(!r.ok());
    // The rows give the part of the message that matters, in some cases without its ending, so a
    // substring is compared.
    QVERIFY2(r.error.contains(erro), qPrintable(r.error));
}

void TstZpl::tamanhoEmMilimetros_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("zpl");
    QTest::newRow("203 dpi") << 203 << "^XA^PW800^LL480^XZ";
    QTest::newRow("300 dpi") << 300 << "^XA^PW1200^LL720^XZ";
    QTest::newRow("600 dpi") << 600 << "^XA^PW2400^LL1440^XZ";
}

void TstZpl::tamanhoEmMilimetros()
{
    QFETCH(int, dpi);
    QFETCH(QString, zpl);
    const zpl::Label e = umaEtiqueta(zpl, dpi);
    // The size counts whole dots per millimetre: 8 at 203 dpi, 12 at 300 and 24 at 600, so 800 /
    // 8, 1200 / 12 and 2400 / 24 give exactly 100. Computing from 203 dots per inch would give
    // about 100.1 and fail.
    QCOMPARE(e.widthMm(), 100.0);
    QCOMPARE(e.heightMm(), 60.0);
    // The image itself carries the nominal dpi. QImage stores whole dots per metre, so the way
    // back needs rounding: 7992 x 0.0254 is 202.997, which gives 203.
    QCOMPARE(qRound(e.image.dotsPerMeterX() * 0.0254), dpi);
}

void TstZpl::campoForaDaEtiquetaAvisado()
{
    const zpl::RenderResult r = zpl::render("^XA^PW200^LL100\n^FO150,10^A0N,40,40^FDMUITO LONGO^FS^PQ3^XZ");
    // The place given is that of ^FO, where the field starts, not of the text that runs over the
    // edge.
    QCOMPARE(r.warnings, QStringList{"campo na linha 2, coluna 1: passa da borda da etiqueta"});
    // ^PQ3 sets the number of copies on one label and does not produce three labels.
    QCOMPARE(r.labels.at(0).copies, 3);
    // The field that runs over is cut at the border: the image keeps the size set by ^PW and ^LL.
    QCOMPARE(r.labels.at(0).image.size(), QSize(200, 100));
}

QTEST_MAIN(TstZpl)
#include "tst_zpl.moc"
