// The packet framer's rules, block by block, and through a real pseudo-terminal.

#include "AmbienteDispositivos.h"
#include "devices/PacketFramer.h"
#include "devices/PseudoTerminal.h"
#include "devices/SerialPort.h"

#include <QSignalSpy>
#include <QTest>

using devices::PacketFramer;

namespace {

// These hold one control character each, U+0002 and U+0003, which bytes() turns into the single
// bytes 0x02 and 0x03.
const QString STX = QString(QChar(2));
const QString ETX = QString(QChar(3));

// Latin-1 gives each character up to U+00FF the one byte of the same value, so a row can write
// QChar(0xFF) to feed byte 0xFF. Test strings have to stay within that range.
QByteArray bytes(const QString &latin1)
{
    return latin1.toLatin1();
}

// Takes the first argument of each recorded signal, in order of emission. An empty packet adds an
// empty string, so it still counts in a comparison.
QStringList packets(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toString();
    return out;
}

} // namespace

// Each slot builds its own framer, so no state passes between tests or rows. The first four tests
// call handleData() directly; the last three feed a pseudo-terminal that a SerialPort reads, so
// they have to wait in the event loop.
class TstPacketFramer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void framing_data();
    void framing();
    void overflow_data();
    void overflow();
    void changingAStringDropsTheBuffer();
    void receiverMayChangeTheStringsOrDeleteTheFramer();
    void throughAPseudoTerminal();
    void blocksWithoutStopStringArriveAsTheyCome();
    void floodOfPacketsLosesNoneAndSplitsNone();
};

void TstPacketFramer::framing_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("stop");
    QTest::addColumn<QStringList>("blocks");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("CR LF, no start: two packets from one block")
        << ""
        << "\r\n"
        << QStringList{"123\r\n456\r\n"} << QStringList{"123", "456"};
    QTest::newRow("STX start: what comes before it is dropped")
        << STX << "\r\n"
        << QStringList{"xx" + STX + "123\r\n"} << QStringList{"123"};
    QTest::newRow("no stop string: each block as it comes")
        << ""
        << "" << QStringList{"12", "3"} << QStringList{"12", "3"};
    QTest::newRow("no stop string: the start string is not looked at")
        << STX << "" << QStringList{"a" + STX + "12\r\n"} << QStringList{"a" + STX + "12\r\n"};
    // After "12\r" nothing may go out, since the "\r" could still be data. The "\n" opening the
    // next block completes the stop string and releases "12".
    QTest::newRow("stop string split over two blocks")
        << ""
        << "\r\n"
        << QStringList{"12\r", "\n34\r\n"} << QStringList{"12", "34"};
    QTest::newRow("characters wait for the start string")
        << STX << ETX << QStringList{"abc", STX + "9" + ETX} << QStringList{"9"};
    QTest::newRow("a packet spread over blocks")
        << STX << ETX << QStringList{STX + "12", "34", "56" + ETX} << QStringList{"123456"};
    QTest::newRow("junk between packets is dropped")
        << STX << ETX << QStringList{STX + "A" + ETX + "junk" + STX + "B" + ETX + "tail"}
        << QStringList{"A", "B"};
    // The stop string "B" also ends the start string "AB". In "AB12B" the B at index 1 belongs to
    // the start, so only the one at index 4 closes the packet, giving "12".
    QTest::newRow("the stop string is looked for after the start string")
        << "AB"
        << "B" << QStringList{"AB12B"} << QStringList{"12"};
    QTest::newRow("strings are compared with case") << "S"
                                                    << "E" << QStringList{"s1eS2E"} << QStringList{"2"};
    QTest::newRow("an empty packet") << ""
                                     << "\r\n"
                                     << QStringList{"\r\n"} << QStringList{""};
    QTest::newRow("NUL and bytes above 127 are kept as characters")
        << ""
        << "\r\n"
        << QStringList{QString("1") + QChar(0) + QChar(0xFF) + QChar(0x80) + "2\r\n"}
        << QStringList{QString("1") + QChar(0) + QChar(0xFF) + QChar(0x80) + "2"};
    QTest::newRow("an incomplete packet is never delivered")
        << ""
        << "\r\n"
        << QStringList{"123\r\n45"} << QStringList{"123"};
}

void TstPacketFramer::framing()
{
    QFETCH(QString, start);
    QFETCH(QString, stop);
    QFETCH(QStringList, blocks);
    QFETCH(QStringList, expected);

    // The strings are set before any data goes in, because changing one of them empties the
    // buffer.
    PacketFramer framer;
    framer.setStartString(start);
    framer.setStopString(stop);
    QSignalSpy spy(&framer, &PacketFramer::packet);
    for (const QString &block : blocks)
        framer.handleData(bytes(block));
    QCOMPARE(packets(spy), expected);
}

void TstPacketFramer::overflow_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("stop");
    QTest::addColumn<QStringList>("blocks");
    QTest::addColumn<QStringList>("expected");

    const QString k1023(1023, QLatin1Char('7'));
    const QString k1024(1024, QLatin1Char('7'));
    const QString k600(600, QLatin1Char('A'));

    // "89\r\n" is the tail of the packet thrown away. It must not come out as "89"; framing
    // resumes only after its stop string, with "123".
    QTest::newRow("1024 characters without the stop string are thrown away, and the rest of them")
        << ""
        << "\r\n"
        << QStringList{k1024, "89\r\n", "123\r\n"} << QStringList{"123"};
    // With the stop string the buffer would reach 1025 characters, yet the packet itself is only
    // 1023 long and is delivered whole.
    QTest::newRow("1023 characters still wait for the stop string")
        << ""
        << "\r\n"
        << QStringList{k1023, "\r\n"} << QStringList{k1023};
    // The second block brings the total to 1200 and passes the limit. The "\r\n" then only ends
    // the discarded run and yields no packet, not even an empty one.
    QTest::newRow("line noise in pieces, then a code")
        << ""
        << "\r\n"
        << QStringList{k600, k600, "\r\n", "123\r\n"} << QStringList{"123"};
    QTest::newRow("an overlong packet in one block is not delivered")
        << ""
        << "\r\n"
        << QStringList{k1024 + "\r\n456\r\n"} << QStringList{"456"};
    QTest::newRow("with a start string the next packet begins at it")
        << STX << ETX << QStringList{STX + k1024, "bbb" + ETX + STX + "9" + ETX} << QStringList{"9"};
    QTest::newRow("noise waiting for a start string is thrown away")
        << STX << ETX << QStringList{k600, k600, STX + "5" + ETX} << QStringList{"5"};
}

void TstPacketFramer::overflow()
{
    QFETCH(QString, start);
    QFETCH(QString, stop);
    QFETCH(QStringList, blocks);
    QFETCH(QStringList, expected);

    PacketFramer framer;
    framer.setStartString(start);
    framer.setStopString(stop);
    QSignalSpy spy(&framer, &PacketFramer::packet);
    for (const QString &block : blocks) {
        framer.handleData(bytes(block));
        // Checked after every block, not just at the end, because the limit has to hold between
        // any two calls.
        QVERIFY(framer.buffered().size() < PacketFramer::kBufferLimit);
    }
    QCOMPARE(packets(spy), expected);
}

void TstPacketFramer::changingAStringDropsTheBuffer()
{
    PacketFramer framer;
    QSignalSpy spy(&framer, &PacketFramer::packet);
    framer.setStopString("\r\n");
    framer.handleData("12");
    QCOMPARE(framer.buffered(), QString("12"));

    framer.setStopString("\r\n"); // the same string: nothing changes
    // The start string is empty already, so this is no change either and "12" stays buffered.
    framer.setStartString("");
    QCOMPARE(framer.buffered(), QString("12"));

    framer.setStopString("\n");
    QCOMPARE(framer.buffered(), QString());
    QVERIFY(!framer.insidePacket());
    framer.handleData("34\n");
    QCOMPARE(packets(spy), QStringList{"34"});

    framer.handleData("56");
    framer.setStartString(STX);
    QCOMPARE(framer.buffered(), QString());
    // "78\n" holds a stop string but comes before STX, so it is skipped. The "56" went when the
    // start string changed.
    framer.handleData("78\n" + bytes(STX) + "9\n");
    QCOMPARE(packets(spy), (QStringList{"34", "9"}));
}

void TstPacketFramer::receiverMayChangeTheStringsOrDeleteTheFramer()
{
    {
        PacketFramer framer;
        framer.setStopString(";");
        QStringList seen;
        connect(&framer, &PacketFramer::packet, this, [&](const QString &p) {
            seen << p;
            // The slot runs inside handleData(), which must look at its state again after each
            // signal. Here "b;c;" is dropped, and with no stop string left "d;" later arrives
            // whole.
            framer.setStopString(QString()); // drops what is left
        });
        framer.handleData("a;b;c;");
        QCOMPARE(seen, QStringList{"a"});
        framer.handleData("d;");
        QCOMPARE(seen, (QStringList{"a", "d;"}));
    }
    {
        auto *framer = new PacketFramer;
        framer->setStopString(";");
        QStringList seen;
        connect(framer, &PacketFramer::packet, this, [&](const QString &p) {
            seen << p;
            // Once this has run, handleData() may not touch a member again, so "b" and "c" are
            // never sent. The slot frees the framer, and the test must not delete it a second
            // time.
            delete framer;
        });
        framer->handleData("a;b;c;");
        QCOMPARE(seen, QStringList{"a"});
    }
}

void TstPacketFramer::throughAPseudoTerminal()
{
    testsupport::AmbienteDispositivos ambiente;
    devices::PseudoTerminal leitor;
    QVERIFY(leitor.isOpen());
    devices::SerialPort port(QStringLiteral("ComPort"));
    port.setPort(leitor.devicePath());
    PacketFramer framer;
    framer.setPort(&port);
    framer.setStopString("\r\n");
    // The spy is attached before the port opens, so it sees packets from the first byte on.
    QSignalSpy spy(&framer, &PacketFramer::packet);
    port.open();

    QVERIFY(leitor.write("123\r\n456\r\n"));
    QTRY_COMPARE(packets(spy), (QStringList{"123", "456"}));

    framer.setStartString(STX);
    // The literal is split because a hex escape takes every hex digit that follows; "\x02789"
    // would be read as one character code.
    QVERIFY(leitor.write("xx\x02"
                         "789\r\n"));
    QTRY_COMPARE(spy.count(), 3);
    QCOMPARE(spy.at(2).at(0).toString(), QString("789"));
}

void TstPacketFramer::blocksWithoutStopStringArriveAsTheyCome()
{
    testsupport::AmbienteDispositivos ambiente;
    devices::PseudoTerminal leitor;
    devices::SerialPort port(QStringLiteral("ComPort"));
    port.setPort(leitor.devicePath());
    PacketFramer framer;
    framer.setPort(&port);
    QSignalSpy spy(&framer, &PacketFramer::packet);
    port.open();

    QVERIFY(leitor.write("12"));
    // Waiting here keeps the two writes apart. Sent together, they could be read as one block and
    // arrive as "123".
    QTRY_COMPARE(spy.count(), 1);
    QVERIFY(leitor.write("3"));
    QTRY_COMPARE(packets(spy), (QStringList{"12", "3"}));
}

void TstPacketFramer::floodOfPacketsLosesNoneAndSplitsNone()
{
    testsupport::AmbienteDispositivos ambiente;
    devices::PseudoTerminal leitor;
    devices::SerialPort port(QStringLiteral("ComPort"));
    port.setPort(leitor.devicePath());
    PacketFramer framer;
    framer.setPort(&port);
    framer.setStopString("\r\n");
    QSignalSpy spy(&framer, &PacketFramer::packet);
    port.open();

    // Each packet is 8 bytes, such as "P00042\r\n", so the flood is 24000 bytes. The running
    // number makes a lost, doubled or split packet show up in the final comparison.
    const int total = 3000;
    QByteArray flood;
    QStringList expected;
    for (int i = 0; i < total; ++i) {
        const QString code = QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0'));
        expected << code;
        flood += code.toLatin1() + "\r\n";
    }
    // Far more than one read of the device: the blocks split packets anywhere.
    QVERIFY(leitor.write(flood));
    // Only the count is polled while the event loop runs; the whole list is compared once, after
    // the last packet is in.
    QTRY_COMPARE(spy.count(), total);
    QCOMPARE(packets(spy), expected);
}

QTEST_GUILESS_MAIN(TstPacketFramer)
#include "tst_packetframer.moc"
