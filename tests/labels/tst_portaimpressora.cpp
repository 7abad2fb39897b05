// The printer port output towards named ports (files, a real pseudo-terminal as a
// serial port, devices that fail) and the printer port file PORT.INI.

#include "TestSupport.h"
#include "base/Error.h"
#include "labels/PortaImpressora.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Ambiente = testsupport::ScopedEnv;

// Works in a folder of its own for one test, and goes back after.
class PastaAtual
{
public:
    // The old folder is read in the initialiser, before the body changes it. The current folder
    // belongs to the whole process, so relative names used by the tested code follow it too.
    explicit PastaAtual(const QString &pasta) : m_antiga(QDir::currentPath()) { QDir::setCurrent(pasta); }
    ~PastaAtual() { QDir::setCurrent(m_antiga); }
    // A copy would go back to the old folder on its own destruction, while the first object is
    // still in use.
    PastaAtual(const PastaAtual &) = delete;
    PastaAtual &operator=(const PastaAtual &) = delete;

private:
    QString m_antiga;
};

// A pseudo-terminal in raw mode: the serial port a label printer would be on.
class PseudoTerminal
{
public:
    PseudoTerminal()
    {
        m_mestre = posix_openpt(O_RDWR | O_NOCTTY);
        // An early return leaves m_escravo at -1, so valido() reports false, and the destructor
        // still closes the master if it was opened.
        if (m_mestre < 0 || grantpt(m_mestre) != 0 || unlockpt(m_mestre) != 0)
            return;
        // ptsname returns a buffer it may reuse, so the name is copied at once.
        m_nomeEscravo = QString::fromLocal8Bit(ptsname(m_mestre));
        // Kept open so the written bytes wait in the terminal after the writer closes.
        m_escravo = ::open(m_nomeEscravo.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        termios modo{};
        if (m_escravo >= 0 && tcgetattr(m_escravo, &modo) == 0) {
            // Raw mode turns off the terminal's output processing. With it on, a line feed could
            // be written as CR LF, and the closing "\r\n" of a label would read back as "\r\r\n".
            cfmakeraw(&modo);
            tcsetattr(m_escravo, TCSANOW, &modo);
        }
        // le() reads until nothing is left. On a blocking master that last read would hang,
        // because the slave is still open here.
        fcntl(m_mestre, F_SETFL, fcntl(m_mestre, F_GETFL) | O_NONBLOCK);
    }
    ~PseudoTerminal()
    {
        if (m_escravo >= 0)
            ::close(m_escravo);
        if (m_mestre >= 0)
            ::close(m_mestre);
    }
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    // The slave is opened last, after the master has been granted and unlocked, so a valid
    // descriptor stands for the whole chain.
    bool valido() const { return m_escravo >= 0; }
    QString dispositivo() const { return m_nomeEscravo; }
    // Drains the bytes already waiting and stops at the first read that gives none. It does not
    // wait for later ones, so call it after the sender has returned.
    QByteArray le()
    {
        QByteArray lido;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(m_mestre, buffer, sizeof buffer)) > 0)
            lido.append(buffer, static_cast<qsizetype>(n));
        return lido;
    }

private:
    int m_mestre = -1;
    int m_escravo = -1;
    QString m_nomeEscravo;
};

// A file that cannot be opened gives a marker text instead of an empty array, so the failure shows
// up in a comparison and is not taken for an empty file.
QByteArray conteudo(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<não abriu>");
    return f.readAll();
}

// True when the file opened and took the whole of the data. The QFile is closed on return, which
// flushes it before the tested code reads the file.
bool grava(const QString &arquivo, const QByteArray &dados)
{
    QFile f(arquivo);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(dados) == dados.size();
}

// The message carries the port name as the caller wrote it, not the device path it maps to.
QString mensagemDaPorta(const QString &porta)
{
    return QStringLiteral("Problemas ao abrir conexão com a porta ") + porta +
           QStringLiteral(" da impressora !");
}

} // namespace

// Each data row starts in an empty temporary folder from init(). Tests that use relative names or
// PORT.INI also hold a PastaAtual, a local object, so the old folder is current again before
// cleanup() deletes the temporary one.
class TstPortaImpressora : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void enviaParaArquivo_data();
    void enviaParaArquivo();
    void substituiConteudoAnterior();
    void textoEmBrancoNaoAbreNada_data();
    void textoEmBrancoNaoAbreNada();
    void nomesDeDispositivo_data();
    void nomesDeDispositivo();
    void portaSerialDePseudoTerminal();
    void pseudoPortaSoExata_data();
    void pseudoPortaSoExata();
    void falhasDaPorta_data();
    void falhasDaPorta();
    void leArquivoDePorta_data();
    void leArquivoDePorta();
    void arquivoDePortaAusente();
    void gravaArquivoDePorta();
    void codePage8Bits();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstPortaImpressora::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TstPortaImpressora::cleanup()
{
    m_dir.reset();
}

void TstPortaImpressora::enviaParaArquivo_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QByteArray>("bytes");
    // The byte literal is split after \xBA because the next letter, c, is a hex digit and would be
    // read as part of the escape.
    QTest::newRow("ZPL com acentos") << QStringLiteral("^XA^CI28^FDAçúcar e Pão^FS^XZ")
                                     << QByteArray("^XA^CI28^FDA\xC3\xA7\xC3\xBA"
                                                   "car e P\xC3\xA3o^FS^XZ\r\n");
    // Blanks and line feeds at both ends stay as they are, and the CR LF comes after the text's
    // own last line feed.
    QTest::newRow("enviado sem aparar") << QStringLiteral("  ^XA\n^XZ \n") << QByteArray("  ^XA\n^XZ \n\r\n");
    QTest::newRow("caracteres de controle no meio")
        << QStringLiteral("\x02^XA~JA\x03") << QByteArray("\x02^XA~JA\x03\r\n");
    // Neither symbol has a Latin-1 byte, so an 8-bit conversion on the way would show: each must
    // arrive as three UTF-8 bytes.
    QTest::newRow("fora do Latin-1") << QStringLiteral("€ ✓") << QByteArray("\xE2\x82\xAC \xE2\x9C\x93\r\n");
}

void TstPortaImpressora::enviaParaArquivo()
{
    QFETCH(QString, texto);
    QFETCH(QByteArray, bytes);
    const QString arquivo = m_dir->filePath("etiqueta.prn");
    labels::EnviaImpressora(texto, arquivo);
    QCOMPARE(conteudo(arquivo), bytes);
}

void TstPortaImpressora::substituiConteudoAnterior()
{
    const QString arquivo = m_dir->filePath("etiqueta.prn");
    // The old content is far longer than the 8 bytes of the new label, so any part of it left
    // behind would show in the comparison.
    QVERIFY(grava(arquivo, QByteArray(1000, 'x')));
    labels::EnviaImpressora(QStringLiteral("^XA^XZ"), arquivo);
    QCOMPARE(conteudo(arquivo), QByteArray("^XA^XZ\r\n"));
    // A relative name is opened in the current folder.
    PastaAtual pasta(m_dir->path());
    labels::EnviaImpressora(QStringLiteral("^XA1^XZ"), QStringLiteral("relativo.prn"));
    QCOMPARE(conteudo(m_dir->filePath("relativo.prn")), QByteArray("^XA1^XZ\r\n"));
}

void TstPortaImpressora::textoEmBrancoNaoAbreNada_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("porta");
    QTest::newRow("vazio") << QString() << "etiqueta.prn";
    QTest::newRow("brancos") << QStringLiteral("    ") << "etiqueta.prn";
    QTest::newRow("quebras de linha e tabulações") << QStringLiteral("\r\n \t\n\r") << "etiqueta.prn";
    // Control characters count as blank when the text holds nothing else, while the same kind of
    // bytes around real commands are sent (see enviaParaArquivo_data).
    QTest::newRow("controles") << QStringLiteral("\x01\x02\x1f ") << "etiqueta.prn";
    // Nothing is opened: neither a missing device nor the default printer fails.
    QTest::newRow("dispositivo ausente") << QStringLiteral(" \r\n") << "LPT2";
    QTest::newRow("impressora padrão") << QStringLiteral(" \r\n") << "TSPRN";
}

void TstPortaImpressora::textoEmBrancoNaoAbreNada()
{
    QFETCH(QString, texto);
    QFETCH(QString, porta);
    PastaAtual pasta(m_dir->path());
    // The device lies in a folder that does not exist, so the LPT2 row would raise an error if the
    // port were opened.
    Ambiente lpt2("ZAMPO_DEVICE_LPT2", m_dir->filePath("nao-existe/lp1"));
    // A print server that cannot be reached: only opening it would fail.
    Ambiente servidor("CUPS_SERVER", QStringLiteral("127.0.0.1:1"));
    labels::EnviaImpressora(texto, porta);
    // An empty folder shows that no output file was created; an error raised by the call above
    // would already have failed the test.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TstPortaImpressora::nomesDeDispositivo_data()
{
    QTest::addColumn<QString>("porta");
    QTest::addColumn<QByteArray>("variavel");
    QTest::newRow("LPT1") << "LPT1" << QByteArray("ZAMPO_DEVICE_LPT1");
    // PRN has no variable of its own: it goes through the one for LPT1.
    QTest::newRow("PRN é a LPT1") << "PRN" << QByteArray("ZAMPO_DEVICE_LPT1");
    QTest::newRow("LPT4") << "LPT4" << QByteArray("ZAMPO_DEVICE_LPT4");
    QTest::newRow("COM1") << "COM1" << QByteArray("ZAMPO_DEVICE_COM1");
    QTest::newRow("COM4") << "COM4" << QByteArray("ZAMPO_DEVICE_COM4");
    // Windows takes its device names in any case, with blanks after them, and beyond 4.
    QTest::newRow("lpt1 em minúsculas") << "lpt1" << QByteArray("ZAMPO_DEVICE_LPT1");
    QTest::newRow("COM1 com branco") << "COM1 " << QByteArray("ZAMPO_DEVICE_COM1");
    QTest::newRow("LPT5") << "LPT5" << QByteArray("ZAMPO_DEVICE_LPT5");
}

void TstPortaImpressora::nomesDeDispositivo()
{
    QFETCH(QString, porta);
    QFETCH(QByteArray, variavel);
    // The device stands for the printer: it exists before anything is sent (a file
    // standing in for it keeps only the new label).
    const QString dispositivo = m_dir->filePath("dispositivo");
    // 500 old bytes against a label of 23 with its CR LF, so the comparison further down also
    // proves that the old content is gone.
    QVERIFY(grava(dispositivo, QByteArray(500, 'x')));
    Ambiente mapa(variavel.constData(), dispositivo);
    // The mapping is checked apart from the sending, so a failure tells which of the two went
    // wrong. The variable must stay set for both calls.
    QCOMPARE(labels::caminhoPortaImpressora(porta), dispositivo);
    labels::EnviaImpressora(QStringLiteral("^XA^FDSeq. 0005^FS^XZ"), porta);
    QCOMPARE(conteudo(dispositivo), QByteArray("^XA^FDSeq. 0005^FS^XZ\r\n"));
    // Nothing else appeared beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"dispositivo"});
}

void TstPortaImpressora::portaSerialDePseudoTerminal()
{
    PseudoTerminal terminal;
    if (!terminal.valido())
        QSKIP("no pseudo-terminal available on this machine");
    // COM2 is mapped to the slave side; what the label code writes there is read back from the
    // master by le().
    Ambiente com2("ZAMPO_DEVICE_COM2", terminal.dispositivo());
    labels::EnviaImpressora(QStringLiteral("^XA^FDUNIÃO EUROPEIA^FS^XZ"), QStringLiteral("COM2"));
    QCOMPARE(terminal.le(), QByteArray("^XA^FDUNI\xC3\x83O EUROPEIA^FS^XZ\r\n"));
}

void TstPortaImpressora::pseudoPortaSoExata_data()
{
    QTest::addColumn<QString>("porta");
    QTest::newRow("tsprn em minúsculas") << "tsprn";
    QTest::newRow("Tsprn") << "Tsprn";
    // The trailing blank makes this a file name, whereas "COM1 " with a blank is still the device
    // COM1.
    QTest::newRow("TSPRN com branco") << "TSPRN ";
    QTest::newRow("nome de arquivo qualquer") << "ZEBRA-EXPEDICAO.prn";
}

void TstPortaImpressora::pseudoPortaSoExata()
{
    // Only "TSPRN" itself is the default printer; the rest are files of that name.
    QFETCH(QString, porta);
    PastaAtual pasta(m_dir->path());
    // With no print server to reach, a name wrongly taken for the default printer would raise an
    // error instead of writing the file.
    Ambiente servidor("CUPS_SERVER", QStringLiteral("127.0.0.1:1"));
    // A name that is not a device comes back unchanged, and so resolves against the current
    // folder.
    QCOMPARE(labels::caminhoPortaImpressora(porta), porta);
    labels::EnviaImpressora(QStringLiteral("^XA^XZ"), porta);
    QCOMPARE(conteudo(m_dir->filePath(porta)), QByteArray("^XA^XZ\r\n"));
}

void TstPortaImpressora::falhasDaPorta_data()
{
    QTest::addColumn<QString>("porta");
    QTest::addColumn<QByteArray>("variavel");
    QTest::addColumn<QString>("dispositivo");
    QTest::newRow("dispositivo sem pasta") << "LPT2" << QByteArray("ZAMPO_DEVICE_LPT2") << "nao-existe/lp1";
    // The folder exists here and the device does not, so an open that creates files would succeed
    // and hide the missing printer. An error is expected, with no file left behind.
    QTest::newRow("dispositivo ausente não vira arquivo")
        << "LPT3" << QByteArray("ZAMPO_DEVICE_LPT3") << "lp2";
    // On Linux /dev/full opens normally and refuses the data for lack of space, so this row covers
    // a failure while writing rather than while opening.
    QTest::newRow("dispositivo cheio") << "COM3" << QByteArray("ZAMPO_DEVICE_COM3") << "/dev/full";
    QTest::newRow("pasta no lugar do arquivo") << "." << QByteArray() << QString();
    QTest::newRow("arquivo em pasta inexistente") << "nao-existe/etiqueta.prn" << QByteArray() << QString();
    QTest::newRow("nome vazio") << "" << QByteArray() << QString();
}

void TstPortaImpressora::falhasDaPorta()
{
    QFETCH(QString, porta);
    QFETCH(QByteArray, variavel);
    QFETCH(QString, dispositivo);
    PastaAtual pasta(m_dir->path());
    // An absolute device is used as it stands and a relative one is placed under the temporary
    // folder. Rows without a variable compute a path too, but do not use it.
    const QString caminho =
        dispositivo.startsWith(QLatin1Char('/')) ? dispositivo : m_dir->filePath(dispositivo);
    // Held by pointer because some rows map no device, and the variable has to stay set past the
    // if, until the label has been sent.
    std::unique_ptr<Ambiente> mapa;
    if (!variavel.isEmpty())
        mapa = std::make_unique<Ambiente>(variavel.constData(), caminho);
    if (dispositivo == QLatin1String("/dev/full") && !QFile::exists(dispositivo))
        QSKIP("/dev/full is not available on this machine");
    try {
        labels::EnviaImpressora(QStringLiteral("^XA^XZ"), porta);
        QFAIL("no error raised");
    } catch (const db::Error &e) {
        // For the LPT2 row the message must name LPT2, not the path behind it.
        QCOMPARE(e.message(), mensagemDaPorta(porta));
    }
    // A failed send must leave nothing in the folder, not even an empty file.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// The rows fix the format: the first seven characters are dropped whatever they are, and the rest
// of the first line is trimmed. "[PORTA]   TSPRN  " gives "TSPRN", and the second line of that row
// is ignored.
void TstPortaImpressora::leArquivoDePorta_data()
{
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<QString>("porta");
    QTest::newRow("com branco") << QByteArray("[PORTA] LPT1") << "LPT1";
    QTest::newRow("sem branco") << QByteArray("[PORTA]COM2") << "COM2";
    QTest::newRow("só a palavra") << QByteArray("[PORTA]") << "";
    QTest::newRow("vazio") << QByteArray() << "";
    QTest::newRow("brancos e outras linhas")
        << QByteArray("[PORTA]   TSPRN  \r\n[PORTA] LPT2\r\n") << "TSPRN";
    QTest::newRow("sete caracteres quaisquer") << QByteArray("1234567/dev/usb/lp0\n") << "/dev/usb/lp0";
    // The file holds one byte per character: C7 is Ç and C3 is Ã. Read as UTF-8, these bytes would
    // not give the name.
    QTest::newRow("página de código de 8 bits")
        << QByteArray("[PORTA] EXPEDI\xC7\xC3O") << QStringLiteral("EXPEDIÇÃO");
}

void TstPortaImpressora::leArquivoDePorta()
{
    QFETCH(QByteArray, arquivo);
    QFETCH(QString, porta);
    QVERIFY(grava(m_dir->filePath("PORT.INI"), arquivo));
    PastaAtual pasta(m_dir->path());
    const std::optional<QString> lida = labels::LePortaImpressora();
    // A file without a port gives an empty text, not a missing value; the missing value is kept
    // for a file that cannot be read.
    QVERIFY(lida.has_value());
    QCOMPARE(*lida, porta);
}

void TstPortaImpressora::arquivoDePortaAusente()
{
    PastaAtual pasta(m_dir->path());
    QCOMPARE(labels::arquivoPortaImpressora(), QDir(m_dir->path()).filePath("PORT.INI"));
    QVERIFY(!labels::LePortaImpressora().has_value());
    // A folder of that name cannot be read as the file.
    QVERIFY(QDir(m_dir->path()).mkdir("PORT.INI"));
    QVERIFY(!labels::LePortaImpressora().has_value());
}

void TstPortaImpressora::gravaArquivoDePorta()
{
    PastaAtual pasta(m_dir->path());
    // The old line is longer than the one written next, so remains of it would show. The new file
    // has no line end.
    QVERIFY(grava(m_dir->filePath("PORT.INI"), QByteArray("[PORTA] \\\\SERVIDOR\\ZEBRA-EXPEDICAO\r\n")));
    QVERIFY(labels::GravaPortaImpressora(QStringLiteral("COM2")));
    QCOMPARE(conteudo(m_dir->filePath("PORT.INI")), QByteArray("[PORTA] COM2"));
    // The "?" stands in for a missing value, so a failed read shows as a mismatch instead of
    // reading an empty optional.
    QCOMPARE(labels::LePortaImpressora().value_or(QStringLiteral("?")), QStringLiteral("COM2"));
    QVERIFY(labels::GravaPortaImpressora(QStringLiteral("EXPEDIÇÃO")));
    QCOMPARE(conteudo(m_dir->filePath("PORT.INI")), QByteArray("[PORTA] EXPEDI\xC7\xC3O"));
    QCOMPARE(labels::LePortaImpressora().value_or(QStringLiteral("?")), QStringLiteral("EXPEDIÇÃO"));
    // A place that cannot hold the file.
    QVERIFY(!labels::GravaPortaImpressora(QStringLiteral("LPT1"), m_dir->filePath("nao-existe/PORT.INI")));
}

void TstPortaImpressora::codePage8Bits()
{
    // The euro sign has no byte in this conversion and comes out as "?", so text outside the code
    // page does not survive a round trip. The letters ç and ã become E7 and E3.
    QCOMPARE(labels::textoCodePage8Bits(QStringLiteral("Ação €")), QByteArray("A\xE7\xE3o ?"));
    QCOMPARE(labels::deCodePage8Bits(QByteArray("A\xE7\xE3o")), QStringLiteral("Ação"));
}

QTEST_GUILESS_MAIN(TstPortaImpressora)
#include "tst_portaimpressora.moc"
