// Several workstations confirming on one database at the same moment: every
// confirmation is stored once, with its own slaughter sequence and all its
// history rows; a workstation killed in the middle leaves whole registrations.

#include "FakeEcoTrace.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "db/Query.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

class TstCarga : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void quatroEstacoesSemSequenciaRepetida();
    void estacaoMortaNoMeioDeixaRegistrosInteiros();
    void quatroEstacoesComEcoTraceLento();

private:
    // `tempos`, when given, is the file the workstation writes each confirmation's time into.
    QProcess *estacao(const QString &nome, int confirmacoes, const QString &tempos = {});
    // Four workstations confirming `cada` animals each, every one confirmed and stored.
    void quatroEstacoes(int cada);
    qint64 numero(const QString &query);
    void verificaIntegridade();
    std::unique_ptr<testsupport::TestDatabase> m_db;
    QTemporaryDir m_tempos;
    std::vector<std::unique_ptr<QProcess>> m_processos;
};

void TstCarga::init()
{
    m_processos.clear();
    m_db = testsupport::TestDatabase::withDemoPlant(QDate::currentDate());
    auto c = m_db->connect();
    // Only what the load needs to confirm: no badge, breed, gender class or stamp here.
    db::Query(*c, "UPDATE ZAMPO_PEC.PARAMETROS SET PONTO_LEITURA_CRACHA_RASTREAB = 2, "
                  "OBRIGA_RACA_PRIMEIRO_PONTO = 0, INFORMA_GENERO_PRIMEIRO_PONTO = 0, "
                  "INFORMAR_VEICULO_PONTO1 = 0, EXIBIR_QUADRO_PONTO1 = 0")
        .exec();
}

qint64 TstCarga::numero(const QString &query)
{
    auto c = m_db->connect();
    return db::Query(*c, query).open().field(0).toInt64();
}

QProcess *TstCarga::estacao(const QString &nome, int confirmacoes, const QString &tempos)
{
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::MergedChannels);
    QStringList argumentos{m_db->folder(), QString::number(confirmacoes), nome};
    if (!tempos.isEmpty())
        argumentos << tempos;
    p->start(testsupport::programPath(ZAMPO_CARGA_PATH), argumentos);
    m_processos.push_back(std::move(p));
    return m_processos.back().get();
}

void TstCarga::quatroEstacoes(int cada)
{
    QVERIFY(m_tempos.isValid());
    const auto arquivo = [this](int i) { return m_tempos.filePath(QStringLiteral("EST%1").arg(i)); };
    for (int i = 1; i <= 4; ++i)
        estacao(QStringLiteral("EST%1").arg(i), cada, arquivo(i));
    for (int i = 1; i <= 4; ++i) {
        QProcess *p = m_processos.at(static_cast<size_t>(i - 1)).get();
        QVERIFY(p->waitForFinished(-1));
        const QString saida = QString::fromLocal8Bit(p->readAll());
        QVERIFY2(p->exitCode() == 0 && saida.contains(QStringLiteral("ok %1 ").arg(cada)), qPrintable(saida));
        const QString linha = saida.trimmed().section(QLatin1Char('\n'), -1);
        qInfo("%s", qPrintable(linha));
        // One time per confirmation, in microseconds; the slowest is the one the line reports.
        QFile f(arquivo(i));
        QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList tempos = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(tempos.size(), cada);
        qint64 maisLenta = -1;
        for (const QString &t : tempos) {
            bool ok = false;
            maisLenta = qMax(maisLenta, t.toLongLong(&ok));
            QVERIFY2(ok, qPrintable(t));
        }
        const double relatada = linha.section(QLatin1Char(' '), 2).toDouble(); // ms, to a tenth
        QVERIFY2(qAbs(maisLenta / 1000.0 - relatada) <= 0.11, qPrintable(linha));
    }
    QCOMPARE(numero("SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE WHERE NUMERO_BRINCO LIKE 'EST%'"),
             qint64(4 * cada));
}

void TstCarga::verificaIntegridade()
{
    // No sequence twice on a date for a company, and every load registration whole.
    QCOMPARE(numero("SELECT COUNT(*) FROM (SELECT DATA_ABATE, CODIGO_EMPRESA, SEQUENCIA_ABATE "
                    "FROM ZAMPO_PEC.REGISTRO_ABATE GROUP BY DATA_ABATE, CODIGO_EMPRESA, SEQUENCIA_ABATE "
                    "HAVING COUNT(*) > 1)"),
             qint64(0));
    QCOMPARE(numero("SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE R WHERE R.NUMERO_BRINCO LIKE 'EST%' "
                    "AND (SELECT COUNT(*) FROM ZAMPO_PEC.HISTORICO_ANOMALIA H "
                    "      WHERE H.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE) <> 2"),
             qint64(0));
    QCOMPARE(numero("SELECT COUNT(*) FROM ZAMPO_PEC.HISTORICO_ANOMALIA H WHERE NOT EXISTS "
                    "(SELECT 1 FROM ZAMPO_PEC.REGISTRO_ABATE R WHERE R.ID_REGISTRO_ABATE = H.ID_REGISTRO_ABATE)"),
             qint64(0));
}

void TstCarga::quatroEstacoesSemSequenciaRepetida()
{
    // ZAMPO_CARGA_CONFIRMACOES runs the full load (1,000 each) by hand.
    const int cada = qEnvironmentVariableIntValue("ZAMPO_CARGA_CONFIRMACOES") > 0
                         ? qEnvironmentVariableIntValue("ZAMPO_CARGA_CONFIRMACOES")
                         : 60;
    quatroEstacoes(cada);
    verificaIntegridade();
}

void TstCarga::estacaoMortaNoMeioDeixaRegistrosInteiros()
{
    const auto daCarga = [this] {
        return numero("SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE WHERE NUMERO_BRINCO LIKE 'EST%'");
    };
    for (int rodada = 0; rodada < 4; ++rodada) {
        const qint64 antes = daCarga();
        QProcess *p = estacao(QStringLiteral("EST%1").arg(rodada), 100000);
        QVERIFY(p->waitForStarted());
        // Killed while it registers, however slowly it starts: after its first
        // registration, at a random moment of the ones that follow.
        QTRY_VERIFY_WITH_TIMEOUT(daCarga() > antes || p->state() != QProcess::Running, 120000);
        QTest::qWait(QRandomGenerator::global()->bounded(300));
        QVERIFY2(p->state() == QProcess::Running, qPrintable(QString::fromLocal8Bit(p->readAll())));
        p->kill();
        p->waitForFinished();
        verificaIntegridade();
    }
    QVERIFY(daCarga() >= 4);
}

// Every registration reported to an EcoTrace service that answers each
// correlation after ZAMPO_CARGA_ECOTRACE_MS ms (900 for the figures), inside the
// registration's transaction: the other workstations wait for the lock that
// long, and every confirmation still completes, none refused for the lock.
// An opt-in run (it lasts about a second per confirmation):
//   ZAMPO_CARGA_ECOTRACE_MS=900 [ZAMPO_CARGA_CONFIRMACOES=N] tst_carga quatroEstacoesComEcoTraceLento
void TstCarga::quatroEstacoesComEcoTraceLento()
{
    const int atraso = qEnvironmentVariableIntValue("ZAMPO_CARGA_ECOTRACE_MS");
    if (atraso <= 0)
        QSKIP("opt-in: set ZAMPO_CARGA_ECOTRACE_MS (900 for the figures)");
    const int cada = qEnvironmentVariableIntValue("ZAMPO_CARGA_CONFIRMACOES") > 0
                         ? qEnvironmentVariableIntValue("ZAMPO_CARGA_CONFIRMACOES")
                         : 10;
    testsupport::FakeEcoTrace servico;
    const QString caminho = QStringLiteral("/Ecotrace/EnviaCorrelacionamentoAbate");
    servico.setAnswer(caminho,
                      testsupport::FakeEcoTrace::delayed(
                          atraso, testsupport::FakeEcoTrace::json(R"({"msg":"OK","success":true})")));
    {
        auto c = m_db->connect();
        db::Query api(*c,
                      "INSERT INTO ZAMPO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, DESCRICAO, USUARIO, "
                      "SENHA, URL, ATIVO) VALUES (1, 'ECOTRACE', 'ECOTRACE', 'carga@frigovale.example.com', "
                      "'segredo', :URL, 1)");
        api.bind(QStringLiteral("URL"), db::Value(servico.baseUrl()));
        api.exec();
        db::Query(*c,
                  "INSERT INTO ZAMPO_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
                  "NOME_RECURSO, STORED_PROCEDURE, DESCRICAO) VALUES (1, 1, 'EnviaCorrelacionamentoAbate', "
                  "'/Ecotrace/EnviaCorrelacionamentoAbate', 'Correlacionamento')")
            .exec();
    }
    quatroEstacoes(cada);
    // A correlation past its attempt's deadline on a busy machine is sent again.
    const qsizetype enviadas = servico.requests(caminho).size();
    qInfo("%lld correlations sent for %d registrations", static_cast<long long>(enviadas), 4 * cada);
    QVERIFY(enviadas >= 4 * cada);
    verificaIntegridade();
}

QTEST_GUILESS_MAIN(TstCarga)
#include "tst_carga.moc"
