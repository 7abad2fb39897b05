// The numeric edit: text to value under the locale's separators, the value
// written back, the four key rules, the range check that keeps the focus, the
// selection on entry, and the painting of the unfocused value (rendered and looked at).

#include "dialogs/TNumEdit.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using dialogs::TNumEdit;

namespace {

// Comma for decimals, full stop for thousands. Naming the locale keeps the results the same on
// machines with other regional settings.
const QLocale kBrasil(QLocale::Portuguese, QLocale::Brazil);

// The columns of the painted text: first and last column holding a pixel of `cor`.
struct Faixa
{
    // -1 in both members means that no pixel had the colour.
    int esquerda = -1;
    int direita = -1;
};

// The match is exact, so the blended pixels at the edge of smoothed glyphs do not count and the
// range can be slightly narrower than the visible text.
Faixa colunasDaCor(const QImage &imagem, QRgb cor)
{
    Faixa f;
    for (int x = 0; x < imagem.width(); ++x)
        for (int y = 0; y < imagem.height(); ++y)
            if (imagem.pixel(x, y) == cor) {
                // The first column found is kept, while direita moves on with every later match;
                // the break leaves the column after one hit.
                if (f.esquerda < 0)
                    f.esquerda = x;
                f.direita = x;
                break;
            }
    return f;
}

QImage desenha(QWidget &w)
{
    // The pixels of a new QImage are undefined until filled. Format_RGB32 reads back as fully
    // opaque, so pixel() can be compared directly with QColor::rgb().
    QImage imagem(w.size(), QImage::Format_RGB32);
    imagem.fill(Qt::white);
    w.render(&imagem);
    return imagem;
}

// Keeps a rendering for a person to look at when ZAMPO_TEST_IMAGES names a folder.
void guarda(const QImage &imagem, const QString &nome)
{
    // The folder must already exist, since QImage::save does not create it.
    const QString pasta = qEnvironmentVariable("ZAMPO_TEST_IMAGES");
    if (!pasta.isEmpty())
        imagem.save(QDir(pasta).filePath(nome));
}

} // namespace

class TestNumEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void valorDoTexto_data();
    void valorDoTexto();
    void textoDoValor_data();
    void textoDoValor();
    void regrasDeTecla_data();
    void regrasDeTecla();
    void separadorDoLocal();
    void faixaMantemFoco_data();
    void faixaMantemFoco();
    void entradaSelecionaTudo();
    void desenhoSemFoco();
    void campoSequenciaAbate();
};

void TestNumEdit::valorDoTexto_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("valor");
    QTest::newRow("milhar e decimais") << "1.234,56" << 1234.56;
    QTest::newRow("negativo") << "-12,5" << -12.5;
    QTest::newRow("vazio") << "" << 0.0;
    QTest::newRow("só o sinal") << "-" << 0.0;
    QTest::newRow("letras") << "abc" << 0.0;
    // The second comma is dropped and the digits after it go on as decimals: 12,3,4 reads as
    // 12,34.
    QTest::newRow("segundo separador ignorado") << "12,3,4" << 12.34;
    QTest::newRow("separador no fim") << "12," << 12.0;
    QTest::newRow("separador no início") << ",5" << 0.5;
    // Letters, blanks and the thousands separator are passed over, which leaves 1000.
    QTest::newRow("moeda e brancos") << "R$ 1.000" << 1000.0;
    // A minus after the first digit is skipped like a letter, so 12-3 reads as 123.
    QTest::newRow("sinal só no começo conta") << "12-3" << 123.0;
    // The text equals the object name the test gives the control. It counts as no value, although
    // the digits in it would otherwise read as 12.
    QTest::newRow("nome do controle") << "edt12" << 0.0;
}

void TestNumEdit::valorDoTexto()
{
    QFETCH(QString, texto);
    QFETCH(double, valor);
    TNumEdit edit;
    edit.setObjectName("edt12");
    // Set before the text, because the locale decides which character separates the decimals.
    edit.setLocale(kBrasil);
    edit.setText(texto);
    QCOMPARE(edit.value(), valor);
}

void TestNumEdit::textoDoValor_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<int>("decimais");
    // texto is what the edit holds, without thousands separators; desenhado is what it paints when
    // unfocused.
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("desenhado");
    QTest::newRow("duas casas") << 1234.5 << 2 << "1234,50"
                                << "1.234,50";
    QTest::newRow("inteiro") << 1234567.0 << 0 << "1234567"
                             << "1.234.567";
    QTest::newRow("negativo") << -3.0 << 0 << "-3"
                              << "-3";
    QTest::newRow("três casas") << 0.5 << 3 << "0,500"
                                << "0,500";
}

void TestNumEdit::textoDoValor()
{
    QFETCH(double, valor);
    QFETCH(int, decimais);
    QFETCH(QString, texto);
    QFETCH(QString, desenhado);
    TNumEdit edit;
    edit.setLocale(kBrasil);
    edit.setDecimals(decimais);
    edit.setValue(valor);
    QCOMPARE(edit.text(), texto);
    QCOMPARE(edit.paintedText(), desenhado);
    // Affects the painting alone: the painted text now equals the held one.
    edit.setShowSeparator(false);
    QCOMPARE(edit.paintedText(), texto);
    // Changing the decimals rewrites the text from the value.
    edit.setDecimals(decimais + 1);
    QCOMPARE(edit.value(), valor);
    // toString puts in thousands separators that the edit does not hold, so they are removed. For
    // 1234.5 with one more decimal, 1.234,500 becomes 1234,500.
    QCOMPARE(edit.text(), kBrasil.toString(valor, 'f', decimais + 1).remove(QLatin1Char('.')));
}

void TestNumEdit::regrasDeTecla_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("selecao"); // characters selected from the cursor; -1: all
    QTest::addColumn<int>("decimais");
    QTest::addColumn<QString>("tecla");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<int>("cursorEsperado");
    QTest::addColumn<bool>("bipe");

    // Filter.
    QTest::newRow("separador recusado sem decimais") << "12" << 2 << 0 << 0 << ","
                                                     << "12" << 2 << true;
    QTest::newRow("ponto recusado sem decimais") << "12" << 2 << 0 << 0 << "."
                                                 << "12" << 2 << true;
    // The full stop is turned into the locale's separator, so it works as a decimal key when
    // decimals are allowed.
    QTest::newRow("ponto vira vírgula") << "12" << 2 << 0 << 2 << "."
                                        << "12," << 3 << false;
    QTest::newRow("letra recusada") << "12" << 2 << 0 << 2 << "a"
                                    << "12" << 2 << true;
    QTest::newRow("branco recusado") << "12" << 1 << 0 << 2 << " "
                                     << "12" << 1 << true;
    QTest::newRow("dígito") << "12" << 1 << 0 << 2 << "7"
                            << "172" << 2 << false;
    // A digit here would come before the minus and give 5-12, so it is refused.
    QTest::newRow("dígito antes do sinal recusado") << "-12" << 0 << 0 << 2 << "5"
                                                    << "-12" << 0 << true;
    QTest::newRow("dígito depois do sinal") << "-12" << 1 << 0 << 2 << "5"
                                            << "-512" << 2 << false;
    // The selection covers "-1", so the sign goes away with it and the digit is allowed: 52 is
    // left.
    QTest::newRow("antes do sinal com seleção") << "-12" << 0 << 2 << 2 << "5"
                                                << "52" << 1 << false;
    // Minus sign.
    QTest::newRow("menos em zero não muda") << "0,00" << 4 << 0 << 2 << "-"
                                            << "0,00" << 4 << false;
    // The sign goes to the front wherever the caret is, and the caret moves along with its digit,
    // from 2 to 3.
    QTest::newRow("menos nega no lugar") << "12,50" << 2 << 0 << 2 << "-"
                                         << "-12,50" << 3 << false;
    QTest::newRow("menos tira o sinal") << "-12,50" << 3 << 0 << 2 << "-"
                                        << "12,50" << 2 << false;
    // The caret is already at 0 and stays there when the sign in front of the digits is removed.
    QTest::newRow("menos no começo do negativo") << "-12" << 0 << 0 << 2 << "-"
                                                 << "12" << 0 << false;
    // With everything selected the minus starts a new number instead of negating the old one.
    QTest::newRow("menos substitui tudo selecionado") << "12,50" << 0 << -1 << 2 << "-"
                                                      << "-" << 1 << false;
    QTest::newRow("menos em texto vazio") << "" << 0 << 0 << 2 << "-"
                                          << "-" << 1 << false;
    // Decimal separator.
    QTest::newRow("segundo separador pula") << "12,50" << 1 << 0 << 2 << ","
                                            << "12,50" << 3 << false;
    // The comma goes in after the 1 and the rest is cut to the two places allowed: 1,2345 becomes
    // 1,23 and the 45 is lost.
    QTest::newRow("separador corta as casas") << "12345" << 1 << 0 << 2 << ","
                                              << "1,23" << 2 << false;
    QTest::newRow("separador sem corte") << "123" << 1 << 0 << 2 << ","
                                         << "1,23" << 2 << false;
    // The old separator is part of the selection, so this one starts a new number rather than
    // jumping to it.
    QTest::newRow("separador substitui tudo") << "12,50" << 0 << -1 << 2 << ","
                                              << "," << 1 << false;
    // Decimal places.
    QTest::newRow("casas cheias no fim recusa") << "12,34" << 5 << 0 << 2 << "5"
                                                << "12,34" << 5 << true;
    // The digit is inserted and the last one drops off: 12,354 becomes 12,35.
    QTest::newRow("casas cheias no meio troca") << "12,34" << 4 << 0 << 2 << "5"
                                                << "12,35" << 5 << false;
    // This row shows that the last digit is lost and not the one after the caret: 12,934 is cut to
    // 12,93, where overwriting would give 12,94.
    QTest::newRow("casas cheias logo após a vírgula") << "12,34" << 3 << 0 << 2 << "9"
                                                      << "12,93" << 4 << false;
    // Full places block further digits but not deletion.
    QTest::newRow("casas cheias, apaga no fim") << "12,34" << 5 << 0 << 2 << "Backspace"
                                                << "12,3" << 4 << false;
    QTest::newRow("casas cheias, apaga no meio") << "12,34" << 4 << 0 << 2 << "Backspace"
                                                 << "12,4" << 3 << false;
    QTest::newRow("casa livre") << "12,3" << 4 << 0 << 2 << "4"
                                << "12,34" << 5 << false;
    // The limit on places does not apply left of the separator, so the digit is simply inserted.
    QTest::newRow("parte inteira livre") << "12,34" << 1 << 0 << 2 << "9"
                                         << "192,34" << 2 << false;
    // Replacing the selected 34 frees both places, so nothing is refused or cut.
    QTest::newRow("casas cheias com seleção") << "12,34" << 3 << 2 << 2 << "7"
                                              << "12,7" << 4 << false;
    // Keys that type nothing, and those left to the form.
    QTest::newRow("seta") << "12,34" << 2 << 0 << 2 << "Left"
                          << "12,34" << 1 << false;
    QTest::newRow("Delete") << "12,34" << 0 << 0 << 2 << "Delete"
                            << "2,34" << 0 << false;
    // Return leaves text and caret alone and does not beep.
    QTest::newRow("Enter") << "12,34" << 2 << 0 << 2 << "Enter"
                           << "12,34" << 2 << false;
}

void TestNumEdit::regrasDeTecla()
{
    QFETCH(QString, texto);
    QFETCH(int, cursor);
    QFETCH(int, selecao);
    QFETCH(int, decimais);
    QFETCH(QString, tecla);
    QFETCH(QString, esperado);
    QFETCH(int, cursorEsperado);
    QFETCH(bool, bipe);

    TNumEdit edit;
    edit.setLocale(kBrasil);
    // Comes before setText, because changing the decimals rewrites the text from the value and
    // would alter the row's starting text.
    edit.setDecimals(decimais);
    edit.setText(texto);
    // With a selection the caret ends up behind it, at cursor + selecao, so the cursor column
    // gives its start.
    if (selecao < 0)
        edit.selectAll();
    else if (selecao > 0)
        edit.setSelection(cursor, selecao);
    else
        edit.setCursorPosition(cursor);
    // Created after the setup, so it counts beeps caused by the key alone.
    QSignalSpy bipes(&edit, &TNumEdit::beeped);

    static const QHash<QString, Qt::Key> nomes{{"Backspace", Qt::Key_Backspace},
                                               {"Left", Qt::Key_Left},
                                               {"Delete", Qt::Key_Delete},
                                               {"Enter", Qt::Key_Return}};
    // A single character is typed as it stands; a longer entry is the name of a key in the table
    // above.
    if (tecla.size() == 1)
        QTest::keyClick(&edit, tecla.at(0).toLatin1());
    else
        QTest::keyClick(&edit, nomes.value(tecla));

    QCOMPARE(edit.text(), esperado);
    QCOMPARE(edit.cursorPosition(), cursorEsperado);
    QCOMPARE(bipes.count(), bipe ? 1 : 0);
}

void TestNumEdit::separadorDoLocal()
{
    // Under English settings the full stop is the separator and a comma becomes it.
    TNumEdit edit;
    edit.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    edit.setValue(1234.5);
    // No decimals were set, so this also shows that a new edit starts with two.
    QCOMPARE(edit.text(), QStringLiteral("1234.50"));
    QCOMPARE(edit.paintedText(), QStringLiteral("1,234.50"));
    edit.setText(QStringLiteral("12"));
    edit.setCursorPosition(2);
    QTest::keyClick(&edit, ',');
    QTest::keyClicks(&edit, "75");
    QCOMPARE(edit.text(), QStringLiteral("12.75"));
    QCOMPARE(edit.value(), 12.75);
}

void TestNumEdit::faixaMantemFoco_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("comTratador");
    QTest::addColumn<bool>("sai");
    QTest::newRow("acima do máximo, bipe") << "150" << false << false;
    QTest::newRow("abaixo do mínimo, tratador") << "0,5" << true << false;
    QTest::newRow("negativo, tratador") << "-3" << true << false;
    // This row and the next sit exactly on the limits, which belong to the range.
    QTest::newRow("dentro da faixa") << "100" << false << true;
    QTest::newRow("no mínimo") << "1" << true << true;
}

void TestNumEdit::faixaMantemFoco()
{
    QFETCH(QString, texto);
    QFETCH(bool, comTratador);
    QFETCH(bool, sai);

    QWidget janela;
    auto *layout = new QVBoxLayout(&janela);
    auto *edit = new TNumEdit(&janela);
    auto *outro = new QLineEdit(&janela);
    layout->addWidget(edit);
    layout->addWidget(outro);
    edit->setLocale(kBrasil);
    edit->setMinValue(1);
    edit->setMaxValue(100);
    int chamadas = 0;
    if (comTratador)
        edit->setOnOutOfRange([&](TNumEdit *sender) {
            // On failure QCOMPARE returns from the lambda only, so the call is then not counted
            // and the test goes on to its own checks.
            QCOMPARE(sender, edit);
            ++chamadas;
        });
    janela.show();
    janela.activateWindow();
    // Keyboard focus needs an active window; without this wait hasFocus() could still be false.
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    edit->setFocus(Qt::OtherFocusReason);
    QVERIFY(edit->hasFocus());
    // Written once the edit has the focus, since entering it reformats the text.
    edit->setText(texto);
    // Leaves nothing selected, so the selection checked at the end must come from the refused
    // exit.
    edit->setCursorPosition(0);
    QSignalSpy bipes(edit, &TNumEdit::beeped);
    QSignalSpy saidas(edit, &QLineEdit::editingFinished);

    QTest::keyClick(edit, Qt::Key_Tab);

    QCOMPARE(edit->hasFocus(), !sai);
    QCOMPARE(outro->hasFocus(), sai);
    // A refused exit must not report the editing as finished, or the form would take over a value
    // outside the range.
    QCOMPARE(saidas.count(), sai ? 1 : 0);
    // Beep and handler exclude each other: with a handler set the edit stays silent and leaves the
    // response to it.
    QCOMPARE(bipes.count(), !sai && !comTratador ? 1 : 0);
    QCOMPARE(chamadas, !sai && comTratador ? 1 : 0);
    if (!sai)
        QCOMPARE(edit->selectedText(), edit->text());
}

void TestNumEdit::entradaSelecionaTudo()
{
    QWidget janela;
    auto *layout = new QVBoxLayout(&janela);
    auto *outro = new QLineEdit(&janela);
    auto *edit = new TNumEdit(&janela);
    layout->addWidget(outro);
    layout->addWidget(edit);
    edit->setLocale(kBrasil);
    edit->setValue(1234.5);
    janela.show();
    janela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    // The focus has to start elsewhere, so that the Tab below really enters the edit.
    outro->setFocus();

    // By keyboard: the plain number, all selected.
    edit->setText(QStringLiteral("1.234,5"));
    QTest::keyClick(outro, Qt::Key_Tab);
    QVERIFY(edit->hasFocus());
    // On entry the text is read and written again from its value: 1.234,5 is 1234.5, which two
    // decimals turn into 1234,50.
    QCOMPARE(edit->text(), QStringLiteral("1234,50"));
    QCOMPARE(edit->selectedText(), edit->text());

    // By a click: the click that brings the focus selects all, the next only places the caret.
    outro->setFocus();
    const QPoint meio = edit->rect().center();
    QTest::mouseClick(edit, Qt::LeftButton, {}, meio);
    QVERIFY(edit->hasFocus());
    QCOMPARE(edit->selectedText(), edit->text());
    // Same point as before, so the different outcome comes from the edit already having the focus.
    QTest::mouseClick(edit, Qt::LeftButton, {}, meio);
    QVERIFY(!edit->hasSelectedText());

    // A value written while focused comes selected.
    edit->setValue(7);
    QCOMPARE(edit->selectedText(), QStringLiteral("7,00"));
}

void TestNumEdit::desenhoSemFoco()
{
    // 1234567 with no decimals and separators, unfocused, looks like an edit box
    // showing 1.234.567 at the same place.
    QFont fonte(QStringLiteral("DejaVu Sans"));
    // A size in pixels does not depend on the screen's resolution, unlike one in points.
    fonte.setPixelSize(20);
    TNumEdit edit;
    edit.setLocale(kBrasil);
    edit.setDecimals(0);
    edit.setValue(1234567);
    edit.setFont(fonte);
    edit.resize(240, 40);
    // A plain line edit with the same font, size and alignment serves as the yardstick; the images
    // must match pixel for pixel, so both have to be changed together in the steps below.
    QLineEdit referencia;
    referencia.setFont(fonte);
    referencia.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    referencia.setText(QStringLiteral("1.234.567"));
    referencia.resize(edit.size());

    QCOMPARE(edit.paintedText(), QStringLiteral("1.234.567"));
    const QImage imagem = desenha(edit);
    guarda(imagem, QStringLiteral("tnumedit-1234567.png"));
    QCOMPARE(imagem, desenha(referencia));
    // Right-aligned: the text ends near the right edge.
    const QRgb texto = edit.palette().color(QPalette::Text).rgb();
    // Ties the picture to a place as well: in a width of 240 the last text column must lie beyond
    // 228.
    QVERIFY(colunasDaCor(imagem, texto).direita > edit.width() - 12);

    // Without separators the plain number is painted; left-aligned it starts at the left.
    edit.setShowSeparator(false);
    referencia.setText(QStringLiteral("1234567"));
    QCOMPARE(desenha(edit), desenha(referencia));
    edit.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    referencia.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QCOMPARE(desenha(edit), desenha(referencia));
    QVERIFY(colunasDaCor(desenha(edit), texto).esquerda < 12);
    edit.setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    referencia.setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    QCOMPARE(desenha(edit), desenha(referencia));

    // Disabled: the disabled text colour, and none of the normal one.
    edit.setEnabled(false);
    const QImage desabilitado = desenha(edit);
    QVERIFY(
        colunasDaCor(desabilitado, edit.palette().color(QPalette::Disabled, QPalette::Text).rgb()).esquerda >=
        0);
    // -1 means that not one pixel kept the normal text colour.
    QCOMPARE(colunasDaCor(desabilitado, texto).esquerda, -1);
}

void TestNumEdit::campoSequenciaAbate()
{
    TNumEdit edit;
    edit.setLocale(kBrasil);
    dialogs::configuraCampoSequenciaAbate(edit);
    // alignment() also carries the vertical part, so it is masked before comparing.
    QCOMPARE(edit.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QVERIFY(!edit.hasFrame());
    QCOMPARE(edit.decimals(), 0);
    QVERIFY(edit.showSeparator());
    QVERIFY(edit.font().bold());
    QCOMPARE(edit.font().pixelSize(), 35);
    // family() returns the name asked for and not the font found for it, so this holds on machines
    // without Arial.
    QCOMPARE(edit.font().family(), QStringLiteral("Arial"));
    QCOMPARE(edit.palette().color(QPalette::Text), QColor(Qt::blue));

    // Seen: blue digits on silver, 12.345 for a sequence of 12345.
    edit.setValue(12345);
    edit.resize(260, 50);
    const QImage imagem = desenha(edit);
    guarda(imagem, QStringLiteral("tnumedit-sequencia.png"));
    QCOMPARE(edit.paintedText(), QStringLiteral("12.345"));
    // A point near the corner, away from the right-aligned digits. With the frame off it shows the
    // background.
    QCOMPARE(imagem.pixel(2, 2), QColor(0xC0, 0xC0, 0xC0).rgb());
    QVERIFY(colunasDaCor(imagem, QColor(Qt::blue).rgb()).direita > edit.width() - 12);
    // Typing a whole number: no decimal separator gets in.
    edit.setText(QStringLiteral("12"));
    edit.setCursorPosition(2);
    QTest::keyClick(&edit, ',');
    // With no decimals the comma is refused and the text stays as it was.
    QCOMPARE(edit.text(), QStringLiteral("12"));
}

QTEST_MAIN(TestNumEdit)
#include "TestNumEdit.moc"
