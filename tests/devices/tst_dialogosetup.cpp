// The port's "Setup" dialog and the warning box, offscreen, answered as an
// operator would.

#include "AmbienteDispositivos.h"
#include "devices/LeitoresSerial.h"
#include "devices/PseudoTerminal.h"
#include "devices/widgets/DialogoSetupPorta.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace devices;
using devices::widgets::DialogoSetupPorta;

namespace {

// Runs `answer` on the next modal window that appears.
void whenModalAppears(std::function<void(QWidget *)> answer)
{
    // Call this before the code that opens the window, because that code blocks until the window
    // closes and only its event loop lets the timer fire. The timer has no parent and frees itself
    // after the first window; until one appears it keeps looking every 10 ms.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            timer->stop();
            // The lambda now running belongs to this timer's connection, so the timer is deleted
            // later and not on the spot. Stopping it first keeps the answer from running twice.
            timer->deleteLater();
            answer(modal);
        }
    });
    timer->start();
}

// The button is found by object name, not by caption. A failed QVERIFY returns from this function
// only, so the window would then stay open.
void press(QWidget *window, const char *button)
{
    auto *b = window->findChild<QPushButton *>(QLatin1String(button));
    QVERIFY(b);
    b->click();
}

} // namespace

// Each test starts with a new environment and drops it at the end, so ports, PORT.INI and the
// warning handler do not carry over from one test to the next.
class TstDialogoSetup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void mostraAsSeisEscolhasDaPorta();
    void okAplicaCancelDeixa_data();
    void okAplicaCancelDeixa();
    void velocidadeDigitadaForaDaListaEhCustom();
    void botaoDeConfiguracaoComODialogo();
    void advertenciaEmCaixaModal();

private:
    std::unique_ptr<testsupport::AmbienteDispositivos> m_ambiente;
};

void TstDialogoSetup::init()
{
    m_ambiente = std::make_unique<testsupport::AmbienteDispositivos>();
}

void TstDialogoSetup::cleanup()
{
    m_ambiente.reset();
}

void TstDialogoSetup::mostraAsSeisEscolhasDaPorta()
{
    SerialPortSettings s;
    s.port = "COM3";
    s.baudRate = BaudRate::Br19200;
    s.dataBits = 7;
    s.stopBits = StopBits::OneAndHalf;
    s.parity = Parity::Mark;
    s.flowControl = FlowControl::Software;
    DialogoSetupPorta dialogo(s);
    QCOMPARE(dialogo.windowTitle(), QString("Setup"));
    QCOMPARE(dialogo.cbPort->currentText(), QString("COM3"));
    QCOMPARE(dialogo.cbBaudRate->currentText(), QString("19200"));
    QCOMPARE(dialogo.cbDataBits->currentText(), QString("7"));
    QCOMPARE(dialogo.cbStopBits->currentText(), QString("1.5"));
    QCOMPARE(dialogo.cbParity->currentText(), QString("Mark"));
    QCOMPARE(dialogo.cbFlowControl->currentText(), QString("Software"));
    // The list sizes are fixed here, so adding or removing a rate or a flow control choice means
    // changing these numbers too.
    QCOMPARE(dialogo.cbBaudRate->count(), 15);
    QCOMPARE(dialogo.cbFlowControl->count(), 4);
    QCOMPARE(dialogo.findChild<QPushButton *>("btnOk")->text(), QString("OK"));
    QCOMPARE(dialogo.findChild<QPushButton *>("btnCancel")->text(), QString("Cancel"));

    // The system's ports are offered, and the current one.
    QStringList oferecidas;
    for (int i = 0; i < dialogo.cbPort->count(); ++i)
        oferecidas << dialogo.cbPort->itemText(i);
    QVERIFY(oferecidas.contains("COM3"));
    for (const QString &porta : DialogoSetupPorta::portasDoSistema())
        QVERIFY2(oferecidas.contains(porta), qPrintable(porta));
    // With nothing touched, reading the fields back must give the settings that went in, or a
    // plain OK would alter the port.
    QCOMPARE(dialogo.escolhas(), s);

    dialogo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
    const QImage imagem = dialogo.grab().toImage();
    QVERIFY(!imagem.isNull());
    // The picture lands in the environment's temporary folder and goes away with it. The test does
    // not depend on the file being saved.
    imagem.save(m_ambiente->tempDir() + "setup.png");
}

void TstDialogoSetup::okAplicaCancelDeixa_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void TstDialogoSetup::okAplicaCancelDeixa()
{
    QFETCH(bool, ok);
    SerialPortSettings s;
    const SerialPortSettings antes = s;
    // The answer is armed before executa, which does not return until the dialog is closed. Both
    // rows make the same edits, so the button pressed is the only difference between them.
    whenModalAppears([ok](QWidget *w) {
        auto *dialogo = qobject_cast<DialogoSetupPorta *>(w);
        QVERIFY(dialogo);
        // The port is entered as free text, since a device path need not be among the ports
        // offered.
        dialogo->cbPort->setEditText("/dev/ttyUSB3");
        dialogo->cbBaudRate->setCurrentText("38400");
        dialogo->cbDataBits->setCurrentText("6");
        dialogo->cbStopBits->setCurrentText("2");
        dialogo->cbParity->setCurrentText("Even");
        dialogo->cbFlowControl->setCurrentText("Hardware");
        press(dialogo, ok ? "btnOk" : "btnCancel");
    });
    // The return value tells OK from Cancel, and s is written only on OK.
    QCOMPARE(DialogoSetupPorta::executa(s), ok);
    if (!ok) {
        QCOMPARE(s, antes);
        return;
    }
    QCOMPARE(s.port, QString("/dev/ttyUSB3"));
    QCOMPARE(s.baudRate, BaudRate::Br38400);
    QCOMPARE(s.dataBits, 6);
    QCOMPARE(s.stopBits, StopBits::Two);
    QCOMPARE(s.parity, Parity::Even);
    QCOMPARE(s.flowControl, FlowControl::Hardware);
}

// The text decides between a listed rate and Custom: 250000 gives Custom with that number, while
// 57600 gives Br57600. An empty field falls back to the settings the dialog was opened with, here
// Custom at 31250.
void TstDialogoSetup::velocidadeDigitadaForaDaListaEhCustom()
{
    SerialPortSettings s;
    s.baudRate = BaudRate::Custom;
    s.customBaudRate = 31250;
    DialogoSetupPorta dialogo(s);
    QCOMPARE(dialogo.cbBaudRate->currentText(), QString("31250"));
    QCOMPARE(dialogo.escolhas(), s);
    dialogo.cbBaudRate->setEditText("250000");
    QCOMPARE(dialogo.escolhas().baudRate, BaudRate::Custom);
    QCOMPARE(dialogo.escolhas().customBaudRate, 250000);
    dialogo.cbBaudRate->setEditText("57600");
    QCOMPARE(dialogo.escolhas().baudRate, BaudRate::Br57600);
    dialogo.cbBaudRate->setEditText(""); // nothing typed: the rate stays
    QCOMPARE(dialogo.escolhas().baudRate, BaudRate::Custom);
    QCOMPARE(dialogo.escolhas().customBaudRate, 31250);
}

void TstDialogoSetup::botaoDeConfiguracaoComODialogo()
{
    PseudoTerminal leitor;
    LeitoresSerial leitores;
    whenModalAppears([&](QWidget *w) {
        auto *dialogo = qobject_cast<DialogoSetupPorta *>(w);
        QVERIFY(dialogo);
        dialogo->cbPort->setEditText(leitor.devicePath());
        press(dialogo, "btnOk");
    });
    // ConfiguraPorta gets the dialog as a function: true applies the edited settings, false drops
    // them.
    leitores.ConfiguraPorta(leitores.ComPort,
                            [](SerialPortSettings &s) { return DialogoSetupPorta::executa(s); });
    QVERIFY(leitores.ComPort->connected());
    QCOMPARE(leitores.ComPort->port(), leitor.devicePath());

    // Cancel: the same port opens again.
    whenModalAppears([](QWidget *w) {
        auto *dialogo = qobject_cast<DialogoSetupPorta *>(w);
        QVERIFY(dialogo);
        // COM4 leads to a path that does not exist, so the port could not open again if the
        // cancelled choice were applied.
        dialogo->cbPort->setEditText("COM4");
        press(dialogo, "btnCancel");
    });
    leitores.ConfiguraPorta(leitores.ComPort,
                            [](SerialPortSettings &s) { return DialogoSetupPorta::executa(s); });
    QVERIFY(leitores.ComPort->connected());
    QCOMPARE(leitores.ComPort->port(), leitor.devicePath());
}

void TstDialogoSetup::advertenciaEmCaixaModal()
{
    // From here on warnings open a box and no longer fill avisos. The environment's destructor
    // puts the earlier handler back in cleanup().
    devices::widgets::instalaAdvertenciaModal();
    QString titulo, texto;
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    // The box's values are copied out while it is open and compared once the call has returned.
    whenModalAppears([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        QVERIFY(box);
        titulo = box->windowTitle();
        texto = box->text();
        icone = box->icon();
        QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        box->button(QMessageBox::Ok)->click();
    });
    // A plain QObject is no kind of port, so the call returns false after the warning has been
    // answered.
    QObject naoEhPorta;
    QVERIFY(!AbrePortaLeitor(&naoEhPorta, nullptr, TParametrizacaoPeriferico{}));
    QCOMPARE(titulo, QString(".:: Advertência ::."));
    QCOMPARE(texto, QString("Dispositivo desconhecido.\nEntre em contato com o suporte técnico!"));
    QCOMPARE(icone, QMessageBox::Warning);
}

// Widgets need a QApplication, so the GUI-less main used by the other tests would not do here.
QTEST_MAIN(TstDialogoSetup)
#include "tst_dialogosetup.moc"
