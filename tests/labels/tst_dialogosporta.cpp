// The two port dialogs, shown modally under the offscreen platform and answered
// as an operator would: the control point's printer choice (TF_Impressora) and
// the graphic packages' port kept in a real PORT.INI (TF_PortaImpressao7).

#include "RespostasDialogos.h"
#include "labels/PortaImpressora.h"
#include "labels/widgets/TF_Impressora.h"
#include "labels/widgets/TF_PortaImpressao7.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using testsupport::RespostasDialogos;

// Each test that shows a dialog queues its answers first and then calls exec(), which blocks until
// an answer closes the dialog. The RespostasDialogos must exist before exec(), because it reacts
// to the Show event. The answers run inside exec(), so they may capture the test's local variables
// by reference.
class TstDialogosPorta : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void impressoraOfereceSuasPortas();
    void impressora_data();
    void impressora();
    void portaImpressao_data();
    void portaImpressao();
    void portaImpressaoMostraAPortaGravada();
    void portaImpressaoSaiSemGravar();

private:
    // Outside the slots section, so Qt Test does not run these helpers as tests.
    static QByteArray conteudo(const QString &arquivo);
    static void grava(const QString &arquivo, const QByteArray &dados);
};

QByteArray TstDialogosPorta::conteudo(const QString &arquivo)
{
    QFile f(arquivo);
    // The marker text tells a missing file from an empty one in a failed comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(sem arquivo)");
}

void TstDialogosPorta::grava(const QString &arquivo, const QByteArray &dados)
{
    QFile f(arquivo);
    // QVERIFY returns from this helper alone: the failure is recorded, but the calling test
    // carries on.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dados);
}

void TstDialogosPorta::impressoraOfereceSuasPortas()
{
    labels::TF_Impressora dialogo;
    QCOMPARE(dialogo.windowTitle(), QStringLiteral("Configurações de Impressão"));
    QStringList itens;
    for (int i = 0; i < dialogo.cbPortaImpressao->count(); ++i)
        itens << dialogo.cbPortaImpressao->itemText(i);
    // The order matters too: the indexes in impressora_data count on it, with TSPRN at 1 and COM1
    // at 5.
    QCOMPARE(itens, (QStringList{"PRN", "TSPRN", "LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3"}));
    QVERIFY(!dialogo.cbPortaImpressao->isEditable());
    QCOMPARE(dialogo.btnOk->text(), QStringLiteral("&OK"));
}

void TstDialogosPorta::impressora_data()
{
    QTest::addColumn<QString>("atual");
    // -1 stands for no item selected.
    QTest::addColumn<int>("selecionadaAoAbrir");
    QTest::addColumn<QString>("escolha"); // empty: the operator chooses nothing
    QTest::addColumn<bool>("ok");         // false: leaves through "&Sair"
    QTest::addColumn<QString>("porta");   // the chosen port after OK

    QTest::newRow("a port outside the list, OK without choosing") << "/dev/usb/lp0" << -1 << "" << true << "";
    // The match is case sensitive: "com2" does not select "COM2", and OK then yields an empty
    // port.
    QTest::newRow("the lower-case name is not an item") << "com2" << -1 << "" << true << "";
    QTest::newRow("the current port kept") << "TSPRN" << 1 << "" << true << "TSPRN";
    QTest::newRow("another port chosen") << "TSPRN" << 1 << "COM3" << true << "COM3";
    // LPT2 is picked and then abandoned; the port column is not compared in this row, just the
    // Rejected result.
    QTest::newRow("left through Sair") << "COM1" << 5 << "LPT2" << false << "";
}

void TstDialogosPorta::impressora()
{
    QFETCH(QString, atual);
    QFETCH(int, selecionadaAoAbrir);
    QFETCH(QString, escolha);
    QFETCH(bool, ok);
    QFETCH(QString, porta);

    labels::TF_Impressora dialogo;
    dialogo.selecionaPorta(atual);
    QCOMPARE(dialogo.cbPortaImpressao->currentIndex(), selecionadaAoAbrir);
    RespostasDialogos respostas;
    bool focoNaLista = false;
    respostas.responde([&](QDialog *) {
        // Focus has to be read while the dialog is open, so it is noted here and checked after
        // exec().
        focoNaLista = dialogo.focusWidget() == dialogo.cbPortaImpressao;
        if (!escolha.isEmpty())
            dialogo.cbPortaImpressao->setCurrentText(escolha);
        (ok ? static_cast<QAbstractButton *>(dialogo.btnOk) : dialogo.B_Sair)->click();
    });
    const int resultado = dialogo.exec();
    // The flag starts false, so this also fails if the answer never ran.
    QVERIFY(focoNaLista);
    QCOMPARE(resultado, ok ? int(QDialog::Accepted) : int(QDialog::Rejected));
    if (ok)
        QCOMPARE(dialogo.portaSelecionada(), porta);
}

void TstDialogosPorta::portaImpressao_data()
{
    QTest::addColumn<QByteArray>("antes"); // empty: no file
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QByteArray>("depois");
    QTest::addColumn<QString>("lida"); // the port a reader gets back
    QTest::addColumn<bool>("fechado");
    QTest::addColumn<QStringList>("caixas");

    QTest::newRow("a typed name outside the list is stored")
        << QByteArray() << "/dev/usb/lp0" << QByteArray("[PORTA] /dev/usb/lp0") << "/dev/usb/lp0" << true
        << QStringList{"Porta Impressão"};
    // The whole file is rewritten, so the [OUTRA] part goes away together with the old port.
    QTest::newRow("a listed port replaces the file")
        << QByteArray("[PORTA] COM2\r\n[OUTRA] X") << "LPT4" << QByteArray("[PORTA] LPT4") << "LPT4" << true
        << QStringList{"Porta Impressão"};
    // "[PORTA] " plus the typed blank gives two spaces in the file; the reader trims them and
    // returns an empty text, which differs from finding no port.
    QTest::newRow("a blank is stored and read back empty")
        << QByteArray() << " " << QByteArray("[PORTA]  ") << "" << true << QStringList{"Porta Impressão"};
    // The refusal shows a second box and leaves the dialog open, so `fechado` is false and the
    // file keeps COM1.
    QTest::newRow("an empty port is refused and nothing is written")
        << QByteArray("[PORTA] COM1") << "" << QByteArray("[PORTA] COM1") << "COM1" << false
        << QStringList{"Porta Impressão", "Erro | A porta de impressão não foi selecionada!"};
}

void TstDialogosPorta::portaImpressao()
{
    QFETCH(QByteArray, antes);
    QFETCH(QString, digitado);
    QFETCH(QByteArray, depois);
    QFETCH(QString, lida);
    QFETCH(bool, fechado);
    QFETCH(QStringList, caixas);

    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("PORT.INI"));
    // Rows with an empty `antes` start without any PORT.INI.
    if (!antes.isEmpty())
        grava(arquivo, antes);
    labels::TF_PortaImpressao7 dialogo(nullptr, arquivo);
    QCOMPARE(dialogo.windowTitle(), QStringLiteral("Porta Impressão"));
    QCOMPARE(dialogo.ComboBox1->count(), 10);
    RespostasDialogos respostas;
    bool aberto = false;
    respostas.responde([&](QDialog *) {
        // Typed, as the operator does, into the combo's own field.
        dialogo.ComboBox1->lineEdit()->selectAll();
        // Clears what the dialog loaded from the file, so that just the typed text remains. For
        // the empty row this is the whole input, as keyClicks then types nothing.
        QTest::keyClick(dialogo.ComboBox1->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(dialogo.ComboBox1->lineEdit(), digitado);
        // For an empty port this click opens the error box and returns after the box is closed.
        // The box is answered by the next queued answer, already at the head because the current
        // one was dequeued before it ran.
        dialogo.B_OK->click();
        aberto = dialogo.isVisible();
        // A refused port leaves the dialog running; without this click exec() would not return.
        if (aberto)
            dialogo.B_Sair->click();
    });
    // Used by the refusal row alone. In the others it stays queued, and `vistos` shows that no box
    // appeared.
    respostas.responde(QMessageBox::Ok);
    dialogo.exec();
    QCOMPARE(!aberto, fechado);
    QCOMPARE(respostas.vistos, caixas);
    QCOMPARE(conteudo(arquivo), depois);
    // "(nada)" would show that no port was found, as opposed to an empty one.
    QCOMPARE(labels::LePortaImpressora(arquivo).value_or(QStringLiteral("(nada)")), lida);
}

void TstDialogosPorta::portaImpressaoMostraAPortaGravada()
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("PORT.INI"));
    // Once the C++ escapes are resolved this is \\servidor\zebra with extra blanks on both sides.
    grava(arquivo, "[PORTA]  \\\\servidor\\zebra  ");
    labels::TF_PortaImpressao7 dialogo(nullptr, arquivo);
    RespostasDialogos respostas;
    QString mostrada;
    respostas.responde([&](QDialog *d) {
        mostrada = dialogo.ComboBox1->currentText();
        // Closes through accept() instead of the button, so saving has to hang on accepting the
        // dialog too. The file check below shows it: the port is written back without the extra
        // blanks.
        d->accept(); // the dialog's OK: as B_OK
    });
    QCOMPARE(dialogo.exec(), int(QDialog::Accepted));
    QCOMPARE(mostrada, QStringLiteral("\\\\servidor\\zebra"));
    QCOMPARE(conteudo(arquivo), QByteArray("[PORTA] \\\\servidor\\zebra"));
}

void TstDialogosPorta::portaImpressaoSaiSemGravar()
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("PORT.INI"));
    labels::TF_PortaImpressao7 dialogo(nullptr, arquivo);
    RespostasDialogos respostas;
    respostas.responde([&](QDialog *) {
        dialogo.ComboBox1->setCurrentText(QStringLiteral("COM3"));
        dialogo.B_Sair->click();
    });
    QCOMPARE(dialogo.exec(), int(QDialog::Rejected));
    // The file did not exist at the start, so its absence shows that leaving through Sair wrote
    // nothing, although COM3 was already in the field.
    QVERIFY(!QFile::exists(arquivo));
}

// Creates the QApplication that the widgets and the event filter of RespostasDialogos need.
QTEST_MAIN(TstDialogosPorta)
#include "tst_dialogosporta.moc"
