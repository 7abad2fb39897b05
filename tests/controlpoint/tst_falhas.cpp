// Faults around a confirmation: another workstation holding the database past
// the wait, a label that cannot be printed once the animal is registered, and a
// transaction the database ended by itself. None of them stops the host, hides
// the cause from the operator or registers an animal twice.

#include "TelaDemo.h"
#include "TestSupport.h"

#include "db/Query.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

using namespace telademo;
namespace atalho = controlpoint::atalho;
using namespace std::chrono_literals;

namespace {

const QString kOutraEstacao = QStringLiteral("Outra estação está gravando; confirme novamente");

} // namespace

class TstFalhas : public TelaDemo
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void outraEstacaoGravando_data();
    void outraEstacaoGravando();
    void gradeIlegivelNaoDerrubaAConfirmacao();
    void usoDoLayoutComOutraEstacaoGravando();
    void etiquetaNaoImpressaRegistraUmaVez_data();
    void etiquetaNaoImpressaRegistraUmaVez();
    void transacaoEncerradaPeloBancoNaoEscondeACausa();

private:
    // Lot 40002 with the ear tag read: nothing else is asked for here.
    Tela &animalPronto();
    qint64 registros();
    // Another workstation (zampo_trava) holding `modo` for `ms` milliseconds;
    // returns once it holds it, or, with a FIFO, once it is connected.
    void outraEstacao(const QString &modo, int ms, const QString &fifo = {});
    // Its output once it printed `ate`; then it is gone, its lock with it.
    QString encerraOutraEstacao(const QByteArray &ate = {});
    QByteArray m_saidaTrava;
    // F12 with any message box that opens meanwhile recorded in m_caixas and
    // closed, so that an unexpected one fails the test instead of waiting for
    // an operator.
    void f12FechandoCaixas();
    std::unique_ptr<QProcess> m_trava;
    QTemporaryDir m_pasta;
};

void TstFalhas::initTestCase()
{
    qputenv("ZAMPO_COMPUTER_NAME", "ESTACAO-TESTE");
    qunsetenv("ClientName");
}

void TstFalhas::init()
{
    TelaDemo::init();
    sql("UPDATE ZAMPO_PEC.PARAMETROS SET PONTO_LEITURA_CRACHA_RASTREAB = 2, OBRIGA_RACA_PRIMEIRO_PONTO = 0, "
        "INFORMA_GENERO_PRIMEIRO_PONTO = 0, INFORMAR_VEICULO_PONTO1 = 0, EXIBIR_QUADRO_PONTO1 = 1");
}

void TstFalhas::cleanup()
{
    if (m_trava) {
        m_trava->kill();
        m_trava->waitForFinished(30000);
        m_trava.reset();
    }
    TelaDemo::cleanup();
}

TelaDemo::Tela &TstFalhas::animalPronto()
{
    Tela &tela = abreComLote();
    le(kBrincoOk);
    [&] { QVERIFY(tela.operacaoTela.leuBrinco); }();
    return tela;
}

qint64 TstFalhas::registros()
{
    // A connection of its own: the screen's may be gone.
    auto c = m_db->connect();
    return db::Query(*c, "SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE").open().field(0).toInt64();
}

void TstFalhas::outraEstacao(const QString &modo, int ms, const QString &fifo)
{
    m_trava = std::make_unique<QProcess>();
    m_saidaTrava.clear();
    QStringList argumentos{m_db->folder(), modo, QString::number(ms)};
    if (!fifo.isEmpty())
        argumentos << fifo;
    m_trava->start(testsupport::programPath(ZAMPO_TRAVA_PATH), argumentos);
    const QByteArray sinal = fifo.isEmpty() ? "travado" : "pronto";
    while (!m_saidaTrava.contains(sinal)) {
        QVERIFY2(m_trava->waitForReadyRead(60000), m_saidaTrava.constData());
        m_saidaTrava += m_trava->readAllStandardOutput();
        QVERIFY2(!m_saidaTrava.contains("falha"), m_saidaTrava.constData());
    }
}

QString TstFalhas::encerraOutraEstacao(const QByteArray &ate)
{
    while (!ate.isEmpty() && !m_saidaTrava.contains(ate) && m_trava->waitForReadyRead(60000))
        m_saidaTrava += m_trava->readAllStandardOutput();
    m_trava->kill();
    m_trava->waitForFinished(60000);
    m_saidaTrava += m_trava->readAllStandardOutput();
    return QString::fromLatin1(m_saidaTrava);
}

void TstFalhas::f12FechandoCaixas()
{
    QTimer vigia;
    vigia.setSingleShot(true);
    connect(&vigia, &QTimer::timeout, this, [this] {
        if (auto *caixa = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            m_caixas << caixa->text();
            caixa->close();
        }
    });
    vigia.start(0);
    tecla(Qt::Key_F12);
}

void TstFalhas::outraEstacaoGravando_data()
{
    QTest::addColumn<int>("segura"); // ms the other workstation holds the lock; < 0: commits every 150 ms
    QTest::addColumn<int>("espera");      // ms this workstation waits for it; 0: the connection's own
    QTest::addColumn<bool>("registrado"); // this confirmation went through
    QTest::newRow("past the wait: refused in the system's words") << 8000 << 300 << false;
    // A registration in progress may hold the lock through three EcoTrace
    // attempts: a wait shorter than that would refuse a healthy confirmation.
    QTest::newRow("within the wait: registered after it") << 4000 << 0 << true;
    // Others registering one after another for longer than the wait: the wait
    // is for one registration that does not end, not for a queue that moves.
    QTest::newRow("others committing meanwhile: registered after them") << -4000 << 500 << true;
}

void TstFalhas::outraEstacaoGravando()
{
    QFETCH(int, segura);
    QFETCH(int, espera);
    QFETCH(bool, registrado);
    Tela &tela = animalPronto();
    if (espera > 0)
        m_global->DBXConnection.setLockWait(std::chrono::milliseconds(espera));
    const qint64 antes = registros();
    outraEstacao(segura < 0 ? QStringLiteral("revezamento") : QStringLiteral("gravacao"), std::abs(segura));
    f12FechandoCaixas();
    QVERIFY2(m_caixas.isEmpty(), qPrintable(m_caixas.join('\n')));
    if (registrado) {
        QCOMPARE(tela.lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
        QCOMPARE(registros(), antes + 1);
        return;
    }
    QCOMPARE(tela.lblMensagem->text(), kOutraEstacao);
    QVERIFY(tela.lblMensagem->property("vermelho").toBool());
    QVERIFY2(tela.lblMensagemTecnica->text().startsWith(QStringLiteral("Mensagem Técnica: ")) &&
                 tela.lblMensagemTecnica->text().size() > 20,
             qPrintable(tela.lblMensagemTecnica->text()));
    QCOMPARE(tela.atalhoAcionado(), atalho::F12);
    QCOMPARE(registros(), antes);
    QVERIFY(!m_global->DBXConnection.inTransaction());
    // Once the other workstation is done, F12 again registers the animal.
    encerraOutraEstacao();
    m_global->DBXConnection.setLockWait(db::Connection::kDefaultLockWait);
    tecla(Qt::Key_F12);
    QCOMPARE(tela.lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
    QCOMPARE(registros(), antes + 1);
}

// The generated-sequences grid is read again however a confirmation ends; a
// grid that cannot be read while another workstation holds the database must
// not end the host. On the embedded database the age re-read before the
// transaction is refused first (the host's error box); on the server the
// registration's lock (the red line).
void TstFalhas::gradeIlegivelNaoDerrubaAConfirmacao()
{
    Tela &tela = animalPronto();
    m_global->DBXConnection.setLockWait(300ms);
    const qint64 antes = registros();
    outraEstacao(QStringLiteral("leitura"), 8000);
    const bool servidor = testsupport::TestDatabase::onServer();
    f12FechandoCaixas();
    if (servidor) {
        QCOMPARE(tela.lblMensagem->text(), kOutraEstacao);
        QVERIFY(m_caixas.isEmpty());
    } else {
        QCOMPARE(m_caixas.size(), 1);
        QVERIFY2(m_caixas.front().contains(kOutraEstacao), qPrintable(m_caixas.front()));
    }
    encerraOutraEstacao();
    QCOMPARE(registros(), antes);
    QVERIFY(!m_global->DBXConnection.inTransaction());
    m_global->DBXConnection.setLockWait(db::Connection::kDefaultLockWait);
    tecla(Qt::Key_F12);
    QCOMPARE(tela.lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
    QCOMPARE(registros(), antes + 1);
}

// After the commit, an older layout's label goes out and then the layout's use
// is stamped; another workstation holding the database at that moment leaves
// the label printed and the animal registered, and the operator is told.
void TstFalhas::usoDoLayoutComOutraEstacaoGravando()
{
    sql("UPDATE ZAMPO_PEC.PARAMETROS SET METODO_IDENTIFICA_ANIMAL_ABATE = 'E', "
        "ID_LAYOUT_ETQ_IDENTIFICA_ABATE = 13");
    const QString impressora = m_pasta.filePath(QStringLiteral("zebra.fifo"));
    QVERIFY(::mkfifo(QFile::encodeName(impressora).constData(), 0600) == 0);
    Tela &tela = animalPronto();
    tela.Parametros.portaImpressora = db::Value(impressora);
    m_global->DBXConnection.setLockWait(300ms);
    const qint64 antes = registros();
    // It takes the lock once the registration is stored, and then reads the label.
    outraEstacao(QStringLiteral("layout"), 8000, impressora);
    f12FechandoCaixas();
    QVERIFY2(m_caixas.isEmpty(), qPrintable(m_caixas.join('\n')));
    QCOMPARE(registros(), antes + 1);
    QCOMPARE(tela.lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
    const QString tecnica = tela.lblMensagemTecnica->text();
    QVERIFY2(tecnica.contains(QStringLiteral("Etiqueta impressa; o uso do layout 13 não foi registrado")) &&
                 tecnica.contains(kOutraEstacao),
             qPrintable(tecnica));
    const QString saida = encerraOutraEstacao("etiqueta:");
    QVERIFY2(saida.contains(QStringLiteral("SEQ: 0031")), qPrintable(saida));
    QVERIFY(!tela.btnConfirma->isEnabled());
}

void TstFalhas::etiquetaNaoImpressaRegistraUmaVez_data()
{
    QTest::addColumn<int>("layout");
    QTest::newRow("template layout") << 12;
    QTest::newRow("older layout") << 13;
}

// No printer: the registration is stored once, the operator is told how to get
// its label, and neither "Confirma" nor F12 registers the animal again.
void TstFalhas::etiquetaNaoImpressaRegistraUmaVez()
{
    QFETCH(int, layout);
    sql(QStringLiteral("UPDATE ZAMPO_PEC.PARAMETROS SET METODO_IDENTIFICA_ANIMAL_ABATE = 'E', "
                       "ID_LAYOUT_ETQ_IDENTIFICA_ABATE = %1")
            .arg(layout));
    Tela &tela = animalPronto();
    tela.Parametros.portaImpressora = db::Value(m_pasta.filePath(QStringLiteral("sem-pasta/zebra.prn")));
    const qint64 antes = registros();
    f12FechandoCaixas();
    const QString mensagem = tela.lblMensagem->text();
    const bool vermelho = tela.lblMensagem->property("vermelho").toBool();
    const QString tecnica = tela.lblMensagemTecnica->text();
    const bool habilitado = tela.btnConfirma->isEnabled();
    tecla(Qt::Key_F12);
    tela.btnConfirma->click();
    le(QStringLiteral("900000"));
    QCOMPARE(registros(), antes + 1);
    QCOMPARE(
        numero("SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE WHERE NUMERO_BRINCO = '" + kBrincoOk + "'"),
        qint64(1));
    QCOMPARE(
        mensagem,
        QStringLiteral("Animal registrado com a sequência 31; etiqueta não impressa: use Última Etiqueta"));
    QVERIFY(vermelho);
    QVERIFY2(tecnica.contains(QStringLiteral("Problemas ao abrir conexão com a porta")), qPrintable(tecnica));
    QVERIFY(!habilitado);
    QVERIFY(m_caixas.isEmpty());
}

// A database that ends the transaction by itself (SQLite on a full disk; here a
// trigger's RAISE(ROLLBACK)), or a server that drops the session inside it:
// the rollback finds nothing to undo or fails, and the operator still reads the
// first failure.
void TstFalhas::transacaoEncerradaPeloBancoNaoEscondeACausa()
{
    const bool servidor = testsupport::TestDatabase::onServer();
    if (servidor) {
        m_db->execOnServer(
            "CREATE FUNCTION zampo_pec.derruba_sessao() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS "
            "$$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$; "
            "CREATE TRIGGER trg_derruba BEFORE INSERT ON zampo_pec.historico_anomalia "
            "FOR EACH ROW EXECUTE FUNCTION zampo_pec.derruba_sessao()");
    } else {
        sql("CREATE TRIGGER ZAMPO_PEC.TRG_DISCO_CHEIO BEFORE INSERT ON HISTORICO_ANOMALIA "
            "BEGIN SELECT RAISE(ROLLBACK, 'disco cheio de teste'); END");
    }
    Tela &tela = animalPronto();
    le(QStringLiteral("DMTUBERC")); // a history row to write
    const qint64 antes = registros();
    f12FechandoCaixas();
    QVERIFY2(m_caixas.isEmpty(), qPrintable(m_caixas.join('\n')));
    const QString tecnica = tela.lblMensagemTecnica->text();
    QVERIFY2(tecnica.startsWith(QStringLiteral("Mensagem Técnica: ")), qPrintable(tecnica));
    QVERIFY2(tecnica.contains(servidor
                                  ? QStringLiteral("A conexão com o servidor de banco de dados foi perdida")
                                  : QStringLiteral("disco cheio de teste")),
             qPrintable(tecnica));
    QVERIFY2(!tecnica.contains(QStringLiteral("rollback")) &&
                 !tecnica.contains(QStringLiteral("no connection")),
             qPrintable(tecnica));
    QCOMPARE(registros(), antes);
    QVERIFY(!m_global->DBXConnection.inTransaction());
}

QTEST_MAIN(TstFalhas)
#include "tst_falhas.moc"
