// The pseudo-port "TSPRN" against a real CUPS scheduler started by the test: each
// label is one raw job on the default destination, and the printer receives the
// text byte for byte; blank texts make no job; failures carry the port message.

#include "ServidorCupsTeste.h"
#include "TestDatabase.h"
#include "base/Error.h"
#include "db/Query.h"
#include "labels/Labels.h"

#include <QTest>

#include <cups/cups.h>

namespace {

const QString kTSPRN = QStringLiteral("TSPRN");
constexpr int kEsperaMs = 30000; // how long a job may take to reach the backend

// An empty value removes the variable instead of setting it to an empty text. The change applies
// to the whole process and is not undone here; init() sets the values again before the next test.
void defineAmbiente(const char *nome, const QString &valor)
{
    if (valor.isEmpty())
        qunsetenv(nome);
    else
        qputenv(nome, valor.toLocal8Bit());
}

// libcups keeps the server it found; make it read the environment again.
void releServidor()
{
    // A null server drops the name libcups remembers, so the next request looks it up again. This
    // must come after the environment changes, or the old value would be picked up once more.
    cupsSetServer(nullptr);
}

} // namespace

// One scheduler serves the whole class, so its printed jobs pile up from test to test. The tests
// therefore take a count first and check how far it grew, not an absolute number.
class TstImpressoraPadrao : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void trabalhoCruByteAByte_data();
    void trabalhoCruByteAByte();
    void umTrabalhoPorEtiqueta();
    void textoEmBrancoNaoCriaTrabalho();
    void falhas_data();
    void falhas();
    void etiquetaDoLayoutNaImpressoraPadrao();

private:
    int trabalhosNaFila();

    // Stays null when the scheduler could not start. init() uses it without a check, which holds
    // because a skip in initTestCase() keeps Qt Test from running the tests.
    std::unique_ptr<testsupport::ServidorCupsTeste> m_servidor;
};

void TstImpressoraPadrao::initTestCase()
{
    m_servidor = std::make_unique<testsupport::ServidorCupsTeste>();
    QString motivo;
    if (!m_servidor->inicia(&motivo)) {
        // Dropped before QSKIP, which returns from this method at once. The reason is held in a
        // separate string, so it outlives the server.
        m_servidor.reset();
        QSKIP(qPrintable(QStringLiteral("cannot run a private CUPS scheduler here: ") + motivo));
    }
}

void TstImpressoraPadrao::cleanupTestCase()
{
    m_servidor.reset();
}

// Qt Test runs this before each test and data row, and falhas() calls it again to undo its own
// changes.
void TstImpressoraPadrao::init()
{
    // Only the private scheduler and its default queue: no system or user settings.
    defineAmbiente("CUPS_SERVER", m_servidor->servidor());
    defineAmbiente("CUPS_SERVERROOT", m_servidor->pastaConfiguracao());
    defineAmbiente("HOME", m_servidor->pastaUsuario());
    // libcups prefers LPDEST and PRINTER to the server's default queue, so values from the user's
    // session would send the labels elsewhere.
    defineAmbiente("LPDEST", {});
    defineAmbiente("PRINTER", {});
    releServidor();
}

// Counts the jobs of any user, finished ones included, so a job that completes between two calls
// does not lower the number. A failed request gives -1.
int TstImpressoraPadrao::trabalhosNaFila()
{
    cups_job_t *trabalhos = nullptr;
    const QByteArray fila = testsupport::ServidorCupsTeste::fila().toUtf8();
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &trabalhos, fila.constData(), 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(n, trabalhos);
    return n;
}

void TstImpressoraPadrao::trabalhoCruByteAByte_data()
{
    QTest::addColumn<QString>("texto");
    QTest::newRow("ZPL com acentos") << QStringLiteral(
        "^XA^CI28^FO20,20^A0N,30,30^FDUNIÃO EUROPEIA – Fêmea^FS^XZ");
    QTest::newRow("comandos e controles") << QStringLiteral("\x02~JA^XA^FD~^~~^FS\t^XZ\x03");
    QTest::newRow("linhas com brancos") << QStringLiteral("  ^XA\n\n^FDx^FS   \r\n^XZ  ");
    // A graphic package is a long text: the job carries it whole.
    QString grafico = QStringLiteral("~DGR:LOGO.GRF,200000,100,\n");
    // Each pass adds one two-digit hex value and a line feed, 50 times over: i = 10 gives "0A\n"
    // repeated, 150 characters. The 1000 passes make about 150,000 characters.
    for (int i = 0; i < 1000; ++i)
        grafico += QStringLiteral("%1\n").arg(i % 256, 2, 16, QLatin1Char('0')).repeated(50).toUpper();
    QTest::newRow("pacote gráfico") << grafico;
}

void TstImpressoraPadrao::trabalhoCruByteAByte()
{
    QFETCH(QString, texto);
    const int antes = static_cast<int>(m_servidor->trabalhosImpressos().size());
    labels::EnviaImpressora(texto, kTSPRN);
    // Printing goes on after EnviaImpressora returns, so the test polls. Reading last() before the
    // count has grown would fetch an earlier job.
    QTRY_COMPARE_WITH_TIMEOUT(m_servidor->trabalhosImpressos().size(), antes + 1, kEsperaMs);
    QCOMPARE(m_servidor->dadosDoTrabalho(m_servidor->trabalhosImpressos().last()),
             texto.toUtf8() + QByteArrayLiteral("\r\n"));
}

void TstImpressoraPadrao::umTrabalhoPorEtiqueta()
{
    const int antes = static_cast<int>(m_servidor->trabalhosImpressos().size());
    const QStringList etiquetas{"^XA^FD0001^FS^XZ", "^XA^FD0002^FS^XZ", "^XA^FD0003^FS^XZ"};
    for (const QString &etiqueta : etiquetas)
        labels::EnviaImpressora(etiqueta, kTSPRN);
    QTRY_COMPARE_WITH_TIMEOUT(m_servidor->trabalhosImpressos().size(), antes + 3, kEsperaMs);
    // Skips the jobs of earlier tests; the rest must be in sending order, since the loop compares
    // by position.
    const QStringList trabalhos = m_servidor->trabalhosImpressos().mid(antes);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(m_servidor->dadosDoTrabalho(trabalhos.at(i)), etiquetas.at(i).toUtf8() + "\r\n");
}

void TstImpressoraPadrao::textoEmBrancoNaoCriaTrabalho()
{
    const int antes = trabalhosNaFila();
    // Without this check, two failed queries would both give -1 and the comparison below would
    // pass.
    QVERIFY2(antes >= 0, cupsLastErrorString());
    labels::EnviaImpressora(QStringLiteral(" \r\n\t \n"), kTSPRN);
    labels::EnviaImpressora(QString(), kTSPRN);
    QCOMPARE(trabalhosNaFila(), antes);
    // The queue does count jobs: a real label is one more.
    labels::EnviaImpressora(QStringLiteral("^XA^XZ"), kTSPRN);
    // No waiting here: a job counts as soon as it is queued, before it is printed.
    QCOMPARE(trabalhosNaFila(), antes + 1);
}

void TstImpressoraPadrao::falhas_data()
{
    QTest::addColumn<QByteArray>("variavel");
    QTest::addColumn<QString>("valor");
    // The first row keeps the server reachable but names a queue it does not have; the second
    // makes the server itself unreachable. Both must end in the same message.
    QTest::newRow("destino padrão inexistente") << QByteArray("LPDEST") << "fila-que-nao-existe";
    QTest::newRow("servidor inacessível") << QByteArray("CUPS_SERVER") << "127.0.0.1:1";
}

void TstImpressoraPadrao::falhas()
{
    QFETCH(QByteArray, variavel);
    QFETCH(QString, valor);
    const int antes = trabalhosNaFila();
    defineAmbiente(variavel.constData(), valor);
    releServidor();
    try {
        labels::EnviaImpressora(QStringLiteral("^XA^XZ"), kTSPRN);
        QFAIL("no error raised");
    } catch (const db::Error &e) {
        QCOMPARE(e.message(), QStringLiteral("Problemas ao abrir conexão com a porta TSPRN da impressora !"));
    }
    // Back to the private scheduler before counting, otherwise the query would go to the broken
    // server or destination of this row.
    init();
    QCOMPARE(trabalhosNaFila(), antes);
}

void TstImpressoraPadrao::etiquetaDoLayoutNaImpressoraPadrao()
{
    // The engine with its real output: the filled label reaches the printer as sent.
    testsupport::TestDatabase banco;
    auto c = banco.connect();
    // The layout's SQL returns one row whose columns BRINCO and SEXO fill the <<...>> marks of the
    // label text. The doubled quotes are SQL's way to write a quote inside a string.
    db::Query(*c, "INSERT INTO ZAMPO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, NOVO_LAYOUT, ATIVO, SQL, "
                  "LAYOUT_ETIQUETA) VALUES (12, 'TESTE', 1, 1, "
                  "'SELECT ''105350012345678'' AS BRINCO, ''FÊMEA'' AS SEXO FROM DUAL', "
                  "'^XA^CI28^FD<<BRINCO>>^FS^FD<<SEXO>>^FS^XZ')")
        .exec();
    const int antes = static_cast<int>(m_servidor->trabalhosImpressos().size());
    labels::OpcoesEtiqueta opcoes;
    opcoes.estacao = QStringLiteral("CAIXA01");
    QVERIFY(labels::ImprimeEtiquetaZPL(*c, {}, kTSPRN, 12, opcoes));
    QTRY_COMPARE_WITH_TIMEOUT(m_servidor->trabalhosImpressos().size(), antes + 1, kEsperaMs);
    // The accented letter Ê must arrive as the two UTF-8 bytes C3 8A, with CR LF added after the
    // label.
    QCOMPARE(m_servidor->dadosDoTrabalho(m_servidor->trabalhosImpressos().last()),
             QByteArray("^XA^CI28^FD105350012345678^FS^FDF\xC3\x8A"
                        "MEA^FS^XZ\r\n"));
}

QTEST_GUILESS_MAIN(TstImpressoraPadrao)
#include "tst_impressorapadrao.moc"
