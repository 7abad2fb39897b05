// The control point's readers on real pseudo-terminals: when they open and
// close, the settings buttons, what reaches the screen from good and bad input,
// the RFID identifier, and the keyboard-typed reading.

#include "AmbienteDispositivos.h"
#include "devices/CapturaLeitorUSB.h"
#include "devices/LeitoresSerial.h"
#include "devices/PseudoTerminal.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <stdexcept>

using namespace devices;

namespace {

// Takes the first argument of each emission, in the order they came.
QStringList textos(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toString();
    return out;
}

// A file that is missing or cannot be read gives an empty array, so a check that some text is
// absent also passes when there is no file.
QByteArray leArquivo(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace

// Each test has its own pair of pseudo-terminals and its own environment. The LeitoresSerial
// object is a local of the test, so its ports are gone before cleanup() takes the terminals away.
// What a terminal sends is read through the event loop, which is why the checks on received codes
// use QTRY_COMPARE.
class TstLeitores : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void componentesNascemFechados();
    void abreLeitores_data();
    void abreLeitores();
    void fechaSoOsLeitoresQueOsParametrosAbrem();
    void pacotesChegamPelosSinais();
    void botaoDeConfiguracao();
    void cancelarAindaGravaEReabre();
    void erroNaConfiguracaoEhSilencioso();
    void leitorDesconectadoApagaALampada();
    void entradaRuimNaoChegaComoCodigo();
    void formataIdentificadorRFID_data();
    void formataIdentificadorRFID();
    void capturaTeclado_data();
    void capturaTeclado();
    void capturaInterrompidaExpira();

private:
    // Parameters for reader 1 on COM3 and reader 2 on COM2, both serial.
    TParametrizacaoPeriferico parametros() const;

    std::unique_ptr<testsupport::AmbienteDispositivos> m_ambiente;
    std::unique_ptr<PseudoTerminal> m_leitor1;
    std::unique_ptr<PseudoTerminal> m_leitor2;
};

// COM3 leads to the first terminal and COM2 to the second. COM1 and COM4 keep the missing paths
// from the environment, and the tests use COM4 as a device that is not there.
void TstLeitores::init()
{
    m_ambiente = std::make_unique<testsupport::AmbienteDispositivos>();
    m_leitor1 = std::make_unique<PseudoTerminal>();
    m_leitor2 = std::make_unique<PseudoTerminal>();
    // A failure here makes QTest skip the test function, so the tests can use both terminals
    // without checking them again.
    QVERIFY(m_leitor1->isOpen() && m_leitor2->isOpen());
    m_ambiente->apontaCom(3, m_leitor1->devicePath());
    m_ambiente->apontaCom(2, m_leitor2->devicePath());
}

void TstLeitores::cleanup()
{
    // A test may have dropped the first terminal already to act as an unplugged reader; resetting
    // an empty pointer does nothing.
    m_leitor1.reset();
    m_leitor2.reset();
    m_ambiente.reset();
}

// The common starting point, from which tests change single fields. Reader 1 has no start string
// and ends each code with CR LF. Reader 2 wraps each packet between characters 2 and 3, so it can
// tell noise from the start of a packet.
TParametrizacaoPeriferico TstLeitores::parametros() const
{
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.TipoLeitor = "S";
    p.PortaComunicacaoLeitor = "COM3";
    p.StringFimLeitor = "\r\n";
    p.BitsSegundosLeitor = 9600;
    p.BitsDadosLeitor = 8;
    p.BitsParadaLeitor = 1;
    p.ParidadeLeitor = ppNenhum;
    p.AtivaLeitor2 = 1;
    p.TipoLeitor2 = "S";
    p.PortaComunicacaoLeitor2 = "COM2";
    p.StringInicioLeitor2 = QString(QChar(2));
    p.StringFimLeitor2 = QString(QChar(3));
    p.BitsSegundosLeitor2 = 9600;
    p.BitsDadosLeitor2 = 8;
    p.BitsParadaLeitor2 = 1;
    return p;
}

void TstLeitores::componentesNascemFechados()
{
    LeitoresSerial leitores;
    QCOMPARE(leitores.ComPort->componentName(), QString("ComPort"));
    QCOMPARE(leitores.ComPortRFID->componentName(), QString("ComPortRFID"));
    QCOMPARE(leitores.ComDataPacket->objectName(), QString("ComDataPacket"));
    QCOMPARE(leitores.ComDataPacketRFID->objectName(), QString("ComDataPacketRFID"));
    for (SerialPort *porta : {leitores.ComPort, leitores.ComPortRFID}) {
        QVERIFY(!porta->connected());
        QCOMPARE(porta->settings(), SerialPortSettings{});
    }
    for (PacketFramer *pacote : {leitores.ComDataPacket, leitores.ComDataPacketRFID}) {
        QCOMPARE(pacote->startString(), QString());
        QCOMPARE(pacote->stopString(), QString());
    }
    // Each framer listens to its own port. Crossing them would send bar codes out through the RFID
    // signal.
    QCOMPARE(leitores.ComDataPacket->port(), leitores.ComPort);
    QCOMPARE(leitores.ComDataPacketRFID->port(), leitores.ComPortRFID);
}

// Reader 1 opens when semPortaSerial is 0 and its type is exactly "S". Reader 2 needs the same and
// also ativaLeitor2 at 1. The readers are judged apart, so "U" on reader 1 still lets reader 2
// open.
void TstLeitores::abreLeitores_data()
{
    QTest::addColumn<int>("semPortaSerial");
    QTest::addColumn<QString>("tipoLeitor");
    QTest::addColumn<QString>("tipoLeitor2");
    QTest::addColumn<int>("ativaLeitor2");
    QTest::addColumn<bool>("abreLeitor1");
    QTest::addColumn<bool>("abreLeitor2");
    QTest::newRow("both serial readers") << 0 << "S"
                                         << "S" << 1 << true << true;
    QTest::newRow("workstation without serial port") << 1 << "S"
                                                     << "S" << 1 << false << false;
    QTest::newRow("reader 1 types like a keyboard") << 0 << "U"
                                                    << "S" << 1 << false << true;
    QTest::newRow("reader 2 turned off") << 0 << "S"
                                         << "S" << 0 << true << false;
    QTest::newRow("reader 2 not serial") << 0 << "S"
                                         << "" << 1 << true << false;
    QTest::newRow("lower-case s is not serial") << 0 << "s"
                                                << "s" << 1 << false << false;
}

void TstLeitores::abreLeitores()
{
    QFETCH(int, semPortaSerial);
    QFETCH(QString, tipoLeitor);
    QFETCH(QString, tipoLeitor2);
    QFETCH(int, ativaLeitor2);
    QFETCH(bool, abreLeitor1);
    QFETCH(bool, abreLeitor2);

    TParametrizacaoPeriferico p = parametros();
    p.TerminalSemPortaSerial = semPortaSerial;
    p.TipoLeitor = tipoLeitor;
    p.TipoLeitor2 = tipoLeitor2;
    p.AtivaLeitor2 = ativaLeitor2;

    LeitoresSerial leitores;
    // The spies are connected before AbreLeitores because the lamp signals are sent during that
    // call.
    QSignalSpy lampada1(&leitores, &LeitoresSerial::lampadaCodigoBarras);
    QSignalSpy lampada2(&leitores, &LeitoresSerial::lampadaRFID);
    leitores.AbreLeitores(p);
    QCOMPARE(leitores.ComPort->connected(), abreLeitor1);
    QCOMPARE(leitores.ComPortRFID->connected(), abreLeitor2);
    QCOMPARE(lampada1.count(), abreLeitor1 ? 1 : 0);
    QCOMPARE(lampada2.count(), abreLeitor2 ? 1 : 0);
    QVERIFY(m_ambiente->avisos.isEmpty());

    leitores.FechaLeitores(p);
    QVERIFY(!leitores.ComPort->connected());
    QVERIFY(!leitores.ComPortRFID->connected());
    // A reader that was open sends one lamp signal on opening and one on closing, which makes 2.
    // One that never opened sends none, even though FechaLeitores ran for it.
    QCOMPARE(lampada1.count(), abreLeitor1 ? 2 : 0);
    QCOMPARE(lampada2.count(), abreLeitor2 ? 2 : 0);
    if (abreLeitor1 || abreLeitor2) {
        const QByteArray ini = leArquivo(m_ambiente->portIni());
        // The file keeps the Windows name COM3, not the device path it leads to. Only a reader
        // that was opened leaves a section, and with neither open the file is not created.
        QCOMPARE(ini.contains("[ComPort]\nPort=COM3\n"), abreLeitor1);
        QCOMPARE(ini.contains("[ComPortRFID]\nPort=COM2\n"), abreLeitor2);
    } else {
        QVERIFY(!QFileInfo::exists(m_ambiente->portIni()));
    }
}

void TstLeitores::fechaSoOsLeitoresQueOsParametrosAbrem()
{
    TParametrizacaoPeriferico p = parametros();
    p.AtivaLeitor2 = 0;
    LeitoresSerial leitores;
    leitores.AbreLeitores(p);
    QVERIFY(leitores.ComPort->connected());
    QVERIFY(!leitores.ComPortRFID->connected());

    // Reader 2 opened through its settings button, though the parameters turn it off.
    leitores.ComPortRFID->setPort("COM2");
    // With an empty function there is no dialog to ask, and the port opens with the COM2 just set
    // on it.
    leitores.ConfiguraPorta(leitores.ComPortRFID, {});
    QVERIFY(leitores.ComPortRFID->connected());
    // The file is removed so that whatever is found in it next was written by FechaLeitores.
    QFile::remove(m_ambiente->portIni());

    // Closing follows the parameters, not the state of the ports: with AtivaLeitor2 at 0, reader 2
    // stays open and its section is not saved.
    leitores.FechaLeitores(p);
    QVERIFY(!leitores.ComPort->connected());
    QVERIFY(leitores.ComPortRFID->connected()); // neither opened nor closed by the parameters
    QVERIFY(!leArquivo(m_ambiente->portIni()).contains("[ComPortRFID]"));

    // TerminalSemPortaSerial does not stop the closing.
    p.TerminalSemPortaSerial = 1;
    // With reader 2 turned on again it is closed, although TerminalSemPortaSerial is now 1, a
    // value that keeps AbreLeitores from opening it.
    p.AtivaLeitor2 = 1;
    leitores.FechaLeitores(p);
    QVERIFY(!leitores.ComPortRFID->connected());
}

void TstLeitores::pacotesChegamPelosSinais()
{
    LeitoresSerial leitores;
    QSignalSpy codigos(&leitores, &LeitoresSerial::codigoBarrasRecebido);
    QSignalSpy rfids(&leitores, &LeitoresSerial::rfidRecebido);
    leitores.AbreLeitores(parametros());

    // Two codes in a single write must come out as two signals, each without its CR LF.
    QVERIFY(m_leitor1->write("0101234567\r\n900000\r\n"));
    QVERIFY(m_leitor2->write("\x02  982 000123456789 \x03"));
    QTRY_COMPARE(codigos.count(), 2);
    QTRY_COMPARE(rfids.count(), 1);
    QCOMPARE(textos(codigos), (QStringList{"0101234567", "900000"}));
    // The framer removes only the start and stop characters; the blanks around the reading are
    // kept for FormataIdentificadorRFID to trim.
    QCOMPARE(textos(rfids), QStringList{"  982 000123456789 "});
    // Trimmed, the reading has 16 characters, one more than the identifier holds, so the final 9
    // is cut.
    QCOMPARE(FormataIdentificadorRFID(textos(rfids).at(0)), QString("982 00012345678"));
}

void TstLeitores::botaoDeConfiguracao()
{
    TParametrizacaoPeriferico p = parametros();
    p.TerminalSemPortaSerial = 1;
    LeitoresSerial leitores;
    leitores.AbreLeitores(p);
    QVERIFY(!leitores.ComPort->connected());

    // The buttons work whatever the parameters say; OK applies the choices.
    QSignalSpy lampada(&leitores, &LeitoresSerial::lampadaCodigoBarras);
    SerialPortSettings mostradas;
    leitores.ConfiguraPorta(leitores.ComPort, [&](SerialPortSettings &s) {
        // Keeps a copy of what the dialog is given before the choices are made, to compare it with
        // the defaults below.
        mostradas = s;
        s.port = m_leitor1->devicePath();
        s.baudRate = BaudRate::Br19200;
        return true;
    });
    QCOMPARE(mostradas, SerialPortSettings{}); // the dialog starts from the port's settings
    QVERIFY(leitores.ComPort->connected());
    QCOMPARE(leitores.ComPort->settings().baudRate, BaudRate::Br19200);
    QCOMPARE(lampada.count(), 1);
    // The choices are saved as well as applied: the section starts with the device path and the
    // new rate.
    QVERIFY(leArquivo(m_ambiente->portIni())
                .startsWith(QByteArray("[ComPort]\nPort=" + m_leitor1->devicePath().toLatin1() +
                                       "\nBaudRate=19200\n")));

    // The framer's strings are left as they were (empty here: blocks as they come).
    QSignalSpy codigos(&leitores, &LeitoresSerial::codigoBarrasRecebido);
    QVERIFY(m_leitor1->write("12"));
    QTRY_COMPARE(textos(codigos), QStringList{"12"});

    // Pressed again while open: closes, then opens again.
    leitores.ConfiguraPorta(leitores.ComPort, [](SerialPortSettings &) { return true; });
    QVERIFY(leitores.ComPort->connected());
    // One signal from the first opening, then one for closing and one for opening again.
    QCOMPARE(lampada.count(), 3);
}

void TstLeitores::cancelarAindaGravaEReabre()
{
    LeitoresSerial leitores;
    leitores.AbreLeitores(parametros());
    QVERIFY(leitores.ComPortRFID->connected());
    const SerialPortSettings antes = leitores.ComPortRFID->settings();
    // Removed so that the section checked below can only come from the cancelled ConfiguraPorta.
    QFile::remove(m_ambiente->portIni());

    // The port is closed while the dialog is up. Returning false drops the change to COM4, but the
    // port's own settings are still saved and it opens again.
    leitores.ConfiguraPorta(leitores.ComPortRFID, [](SerialPortSettings &s) {
        s.port = "COM4"; // chosen, then cancelled
        return false;
    });
    QCOMPARE(leitores.ComPortRFID->settings(), antes);
    QVERIFY(leitores.ComPortRFID->connected());
    QVERIFY(leArquivo(m_ambiente->portIni()).startsWith("[ComPortRFID]\nPort=COM2\n"));
    // The framer's start and stop strings survive the closing and reopening, so the packet sent
    // below is still cut correctly.
    QCOMPARE(leitores.ComDataPacketRFID->startString(), QString(QChar(2)));

    QSignalSpy rfids(&leitores, &LeitoresSerial::rfidRecebido);
    // The literal is split because A, B and C are hexadecimal digits and would be read as part of
    // the \x02 escape.
    QVERIFY(m_leitor2->write("\x02"
                             "ABC\x03"));
    QTRY_COMPARE(textos(rfids), QStringList{"ABC"});
}

void TstLeitores::erroNaConfiguracaoEhSilencioso()
{
    LeitoresSerial leitores;
    leitores.AbreLeitores(parametros());
    QSignalSpy lampada(&leitores, &LeitoresSerial::lampadaCodigoBarras);

    // A dialog that fails: the port stays closed, nothing is said.
    leitores.ConfiguraPorta(leitores.ComPort,
                            [](SerialPortSettings &) -> bool { throw std::runtime_error("dialog"); });
    QVERIFY(!leitores.ComPort->connected());
    // The single signal is the lamp going off: the port had been closed before the dialog threw,
    // and it was not opened again.
    QCOMPARE(lampada.count(), 1);

    // A device that is not there: stored, not opened.
    leitores.ConfiguraPorta(leitores.ComPort, [](SerialPortSettings &s) {
        s.port = "COM4";
        return true;
    });
    // The choice is kept in PORT.INI even though opening fails, because COM4 leads to no device.
    QVERIFY(!leitores.ComPort->connected());
    QVERIFY(leArquivo(m_ambiente->portIni()).contains("Port=COM4"));
    // A null port is ignored. The check on avisos covers all three cases: none of them gives a
    // warning.
    leitores.ConfiguraPorta(nullptr, {});
    QVERIFY(m_ambiente->avisos.isEmpty());
}

void TstLeitores::leitorDesconectadoApagaALampada()
{
    LeitoresSerial leitores;
    QSignalSpy lampada(&leitores, &LeitoresSerial::lampadaCodigoBarras);
    QSignalSpy codigos(&leitores, &LeitoresSerial::codigoBarrasRecebido);
    leitores.AbreLeitores(parametros());
    QCOMPARE(lampada.count(), 1);

    // Half a code, then the reader is unplugged.
    QVERIFY(m_leitor1->write("01012"));
    // Gives the event loop time to read the five characters, so the framer really holds half a
    // code when the terminal goes.
    QTest::qWait(50);
    // Destroying the terminal plays the part of pulling the cable. The port must notice by itself,
    // close and send the lamp signal with false.
    m_leitor1.reset();
    QTRY_COMPARE(lampada.count(), 2);
    QCOMPARE(lampada.last().at(0).toBool(), false);
    QVERIFY(!leitores.ComPort->connected());
    QVERIFY(leitores.ComPortRFID->connected()); // the other reader goes on

    // Plugged in again on another device: the half code is not joined to what follows.
    PseudoTerminal novo;
    leitores.ConfiguraPorta(leitores.ComPort, [&](SerialPortSettings &s) {
        s.port = novo.devicePath();
        return true;
    });
    QVERIFY(leitores.ComPort->connected());
    QVERIFY(novo.write("34567\r\n"));
    QTRY_COMPARE(codigos.count(), 1);
    // If the old half were still buffered, the code would come out as 0101234567.
    QCOMPARE(textos(codigos), QStringList{"34567"});

    // Closing the screen while a device is gone does not fail.
    novo.close();
    // The port has closed by itself here, so the FechaLeitores below meets one reader already
    // closed and one still open.
    QTRY_VERIFY(!leitores.ComPort->connected());
    leitores.FechaLeitores(parametros());
}

void TstLeitores::entradaRuimNaoChegaComoCodigo()
{
    LeitoresSerial leitores;
    QSignalSpy codigos(&leitores, &LeitoresSerial::codigoBarrasRecebido);
    QSignalSpy rfids(&leitores, &LeitoresSerial::rfidRecebido);
    leitores.AbreLeitores(parametros());

    // Noise without a stop string, far past the buffer, then good codes.
    QByteArray ruido;
    // The multiplier 37 is odd, so the values run through all 256 bytes before repeating. A
    // carriage return is swapped for the letter r, which keeps the stop string out of the noise.
    for (int i = 0; i < 5000; ++i)
        ruido += char((i * 37 + 11) % 256 == '\r' ? 'r' : (i * 37 + 11) % 256);
    QVERIFY(m_leitor1->write(ruido));
    QVERIFY(m_leitor1->write("\r\n")); // ends the overflowed noise
    QVERIFY(m_leitor1->write("123\r\n"));
    // NUL and bytes above 127 are characters of the code; the screen judges them.
    QVERIFY(m_leitor1->write(QByteArray("4\0\xe9"
                                        "5\r\n",
                                        6)));
    // Two codes and not three: the noise and the CR LF that ends it must not give a signal. The
    // last write needs its length of 6, because a plain C string would end at the NUL.
    QTRY_COMPARE(codigos.count(), 2);
    // Each byte becomes the character of the same value, so 0xE9 arrives as U+00E9 and is not
    // decoded as UTF-8.
    QCOMPARE(textos(codigos), (QStringList{"123", QString("4") + QChar(0) + QChar(0xE9) + "5"}));

    // RFID noise before a start character is dropped; a flood stays whole packets.
    QByteArray inundacao = "lixo";
    // Each packet is 8 bytes, so with the 4 of "lixo" the flood is 4004 bytes in one write. The
    // number in each packet differs, so a lost, joined or reordered one shows in the comparison.
    for (int i = 0; i < 500; ++i)
        inundacao += "\x02" + QByteArray::number(100000 + i) + "\x03";
    QVERIFY(m_leitor2->write(inundacao));
    QTRY_COMPARE(rfids.count(), 500);
    for (int i = 0; i < 500; ++i)
        QCOMPARE(rfids.at(i).at(0).toString(), QString::number(100000 + i));
    // Bad input alone must not close a port.
    QVERIFY(leitores.ComPort->connected());
    QVERIFY(leitores.ComPortRFID->connected());
}

// The reading is trimmed first and its length then decides: 34 or more gives 15 characters from
// the 8th, 16 to 33 gives the first 15, and anything shorter is returned whole. The rows sit on
// both sides of each limit.
void TstLeitores::formataIdentificadorRFID_data()
{
    QTest::addColumn<QString>("leitura");
    QTest::addColumn<QString>("identificador");
    // Seven letters, fifteen digits and eighteen letters. The digits start at the 8th character,
    // so a cut that is off by one would bring a letter into the result.
    const QString quarenta = "ABCDEFG123456789012345HIJKLMNOPQRSTUVWXY";
    QCOMPARE(quarenta.size(), 40);
    // The string has 44 characters with its blanks and 40 without them.
    QTest::newRow("40 characters: 15 from the 8th") << "  " + quarenta + "  "
                                                    << "123456789012345";
    QTest::newRow("34 characters: 15 from the 8th") << quarenta.left(34) << "123456789012345";
    // One character below the limit the cut starts at the beginning: the seven letters and the
    // first eight digits.
    QTest::newRow("33 characters: the first 15") << quarenta.left(33) << "ABCDEFG12345678";
    QTest::newRow("20 characters: the first 15") << " 98200012345678901234 "
                                                 << "982000123456789";
    // The shortest reading that is cut: the 16th character, the final 0, is lost.
    QTest::newRow("16 characters: the first 15") << "9820001234567890"
                                                 << "982000123456789";
    QTest::newRow("15 characters: whole") << "   982000123456789   "
                                          << "982000123456789";
    // Tabs and line ends are trimmed like blanks.
    QTest::newRow("fewer: whole") << "\t12345\r\n"
                                  << "12345";
    QTest::newRow("blanks inside stay") << " 982 000 "
                                        << "982 000";
    QTest::newRow("only blanks") << "   "
                                 << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TstLeitores::formataIdentificadorRFID()
{
    QFETCH(QString, leitura);
    QFETCH(QString, identificador);
    QCOMPARE(FormataIdentificadorRFID(leitura), identificador);
}

// An x in either case starts a capture and is swallowed with the keys after it, up to Enter or the
// null character. The code comes out in upper case without that x. Keys typed outside a capture go
// through to the field.
void TstLeitores::capturaTeclado_data()
{
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QStringList>("codigos");
    QTest::addColumn<QString>("passam"); // the keys that reach the focused field
    QTest::addColumn<QString>("buffer");
    const QString enter(QChar(13));
    const QString nulo(QChar(0));
    QTest::newRow("X 1 2 3 Enter") << "X123" + enter << QStringList{"123"} << ""
                                   << "";
    QTest::newRow("x 1 2 a b Enter") << "x12ab" + enter << QStringList{"12AB"} << ""
                                     << "";
    // Only the first X is the mark; the second belongs to the code.
    QTest::newRow("X X 5 Enter") << "XX5" + enter << QStringList{"X5"} << ""
                                 << "";
    QTest::newRow("Enter turned into the null character") << "x9" + nulo << QStringList{"9"} << ""
                                                          << "";
    QTest::newRow("typing without x passes") << "ab1" + enter << QStringList{} << "ab1" + enter << "";
    // A reading with nothing in it is still reported, as one empty code, which differs from no
    // code at all.
    QTest::newRow("x alone then Enter") << "x" + enter << QStringList{""} << ""
                                        << "";
    // Without an Enter the capture stays open: 34 never reaches the field, and the buffer keeps
    // the x as it was typed. The object's timer is what ends such a capture.
    QTest::newRow("a stray x takes what follows") << "12x34" << QStringList{} << "12"
                                                  << "x34";
    // The a between the readings passes, which shows that the first Enter emptied the buffer.
    QTest::newRow("two readings") << "X1" + enter + "a" + "x2" + enter << QStringList{"1", "2"} << "a"
                                  << "";
}

void TstLeitores::capturaTeclado()
{
    QFETCH(QString, teclas);
    QFETCH(QStringList, codigos);
    QFETCH(QString, passam);
    QFETCH(QString, buffer);

    // The rule itself.
    QString vCodigoBarraUSB;
    QStringList lidos;
    QString passaram;
    for (QChar tecla : teclas) {
        // The function keeps no state of its own. The caller's buffer carries the capture from one
        // key to the next.
        const TeclaCapturada r = CapturaTeclaLeitorUSB(vCodigoBarraUSB, tecla);
        if (!r.engolida)
            passaram += tecla;
        // The optional itself is tested, not its text, so that the empty code from x and Enter is
        // counted.
        if (r.codigo)
            lidos << *r.codigo;
    }
    QCOMPARE(lidos, codigos);
    QCOMPARE(passaram, passam);
    QCOMPARE(vCodigoBarraUSB, buffer);

    // The same through the screen's object.
    CapturaLeitorUSB captura;
    QSignalSpy spy(&captura, &CapturaLeitorUSB::codigoLido);
    QString passaramObjeto;
    // tecla() returns true for a swallowed key, so the keys collected here are those the field
    // would get.
    for (QChar tecla : teclas)
        if (!captura.tecla(tecla))
            passaramObjeto += tecla;
    QCOMPARE(textos(spy), codigos);
    QCOMPARE(passaramObjeto, passam);
    QCOMPARE(captura.vCodigoBarraUSB(), buffer);
    // The timer runs exactly while something is captured: after "12x34" it is active, after a
    // finished reading it is not.
    QCOMPARE(captura.TimerLeitorUSB->isActive(), !buffer.isEmpty());
}

void TstLeitores::capturaInterrompidaExpira()
{
    CapturaLeitorUSB captura;
    QCOMPARE(captura.TimerLeitorUSB->interval(), 5000);
    QVERIFY(captura.TimerLeitorUSB->isSingleShot());
    QVERIFY(!captura.TimerLeitorUSB->isActive());

    captura.TimerLeitorUSB->setInterval(1); // no waiting for five seconds here
    QVERIFY(captura.tecla('x'));
    QVERIFY(captura.tecla('7'));
    // The capture is still on despite the 1 ms interval, because a timer fires only when the event
    // loop runs, and that first happens in the QTRY_VERIFY below.
    QVERIFY(captura.capturando());
    QTRY_VERIFY(!captura.capturando());
    // Typing goes to the field again.
    QVERIFY(!captura.tecla('7'));
    // With no capture on, Enter goes to the field too and is not taken for the end of a reading.
    QVERIFY(!captura.tecla(QChar(13)));

    // A completed reading stops the timer; limpa() ends a capture too.
    captura.TimerLeitorUSB->setInterval(60000);
    captura.tecla('X');
    captura.tecla(QChar(13));
    QVERIFY(!captura.TimerLeitorUSB->isActive());
    captura.tecla('X');
    captura.limpa();
    QVERIFY(!captura.capturando());
    QVERIFY(!captura.TimerLeitorUSB->isActive());
}

// The capture is fed characters directly, with no window or key events, so an event loop without a
// GUI is enough.
QTEST_GUILESS_MAIN(TstLeitores)
#include "tst_leitores.moc"
