// The EcoTrace correlation of each confirmed animal, against a fake service on
// 127.0.0.1: one authentication and one correlation per confirmation, a service
// that fails three times undoing the registration while its log rows stay, and a
// base URL without a port failing before any request.

#include "FakeEcoTrace.h"
#include "TelaDemo.h"

#include "db/Query.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>

using namespace telademo;

// Confirms an animal with F12 and checks the outcome from three sides: the text on the screen, the
// requests the fake service recorded and the rows left in the database. Where an integration is
// wanted, integra stores it first; animalPronto then brings the screen to the point where only the
// confirmation is lacking. The service object stays alive across the key press, except in the
// outage case, which needs only its address.
class TstCorrelacao : public TelaDemo
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init() { TelaDemo::init(); }
    void cleanup() { TelaDemo::cleanup(); }

    void semIntegracaoNadaEnviado();
    void umaCorrelacaoPorAnimal();
    void servicoForaDesfazORegistroEGuardaOsLogs();
    void urlSemPortaFalhaAntesDeEnviar();

private:
    void integra(const QString &url);
    Tela &animalPronto();
    // The confirmation under test takes sequence 31, so this count reads 1 when the registration
    // was kept and 0 when it was undone.
    qint64 registros31() { return numero("SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE WHERE SEQUENCIA_ABATE = 31"); }
};

void TstCorrelacao::initTestCase()
{
    qputenv("ZAMPO_COMPUTER_NAME", "ESTACAO-TESTE");
    qunsetenv("ClientName");
}

// The two rows use the fixed id 1, and the resource row points to the integration through it, so
// call this once per case. The url is pasted into the SQL literal and must not contain a single
// quote.
void TstCorrelacao::integra(const QString &url)
{
    sql("INSERT INTO ZAMPO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, DESCRICAO, USUARIO, SENHA, URL, ATIVO) "
        "VALUES (1, 'ECOTRACE', 'ECOTRACE', 'integracao@frigovale.example.com', 'segredo-de-teste', '" +
        url + "', 1)");
    sql("INSERT INTO ZAMPO_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, "
        "STORED_PROCEDURE, DESCRICAO) VALUES (1, 1, 'EnviaCorrelacionamentoAbate', "
        "'/Ecotrace/EnviaCorrelacionamentoAbate', 'Correlacionamento')");
}

// The combo boxes are set from code, and each Atualiza method is then called explicitly so that
// the screen takes up the choice. If no entry carried the value 34, findData would give -1 and the
// box would be left without a selection.
TelaDemo::Tela &TstCorrelacao::animalPronto()
{
    Tela &tela = abreComLote();
    le(kBrincoOk);
    le(QStringLiteral("4321"));
    tela.DBLkGenero->setCurrentIndex(tela.DBLkGenero->findData(34));
    tela.AtualizaGenero();
    tela.dblkCarimbo->setCurrentIndex(0);
    tela.AtualizaCarimbo();
    return tela;
}

void TstCorrelacao::semIntegracaoNadaEnviado()
{
    testsupport::FakeEcoTrace servico;
    Tela &tela = animalPronto();
    tecla(Qt::Key_F12);
    QCOMPARE(tela.lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
    QVERIFY(servico.requests().isEmpty());
    QCOMPARE(numero("SELECT COUNT(*) FROM ZAMPO_MAT.INTEGRACAO_LOG"), qint64(0));
    QCOMPARE(registros31(), qint64(1));
}

void TstCorrelacao::umaCorrelacaoPorAnimal()
{
    testsupport::FakeEcoTrace servico;
    integra(servico.baseUrl());
    Tela &tela = animalPronto();
    tecla(Qt::Key_F12);
    QCOMPARE(tela.lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
    QCOMPARE(registros31(), qint64(1));
    const auto correlacoes = servico.requests(QStringLiteral("/Ecotrace/EnviaCorrelacionamentoAbate"));
    QCOMPARE(correlacoes.size(), 1);
    QCOMPARE(servico.requests().size(), 2); // the authentication and the correlation
    const QByteArray corpo = correlacoes.front().body;
    QVERIFY2(corpo.contains("\"v_nr_sequencial\":31"), corpo.constData());
    QVERIFY2(corpo.contains("\"v_nr_lote_abate\":\"30002-2\""), corpo.constData());
    // The password stored by integra must not travel in the correlation body.
    QVERIFY2(!corpo.contains("segredo-de-teste"), corpo.constData());
    QCOMPARE(db::Query(m_global->DBXConnection,
                       "SELECT IDENTIFICADOR FROM ZAMPO_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG")
                 .open()
                 .field(0)
                 .toText(),
             QStringLiteral("Lote 30002-2 - Sequêncial 31"));
}

void TstCorrelacao::servicoForaDesfazORegistroEGuardaOsLogs()
{
    // The address is taken while the service is listening and used after it stops, so the URL is
    // well formed and only the connection fails.
    QString fechada;
    {
        testsupport::FakeEcoTrace servico;
        fechada = servico.baseUrl();
        servico.stop();
    }
    integra(fechada);
    Tela &tela = animalPronto();
    tecla(Qt::Key_F12);
    QCOMPARE(tela.lblMensagem->text(), QStringLiteral("Falha na Integração Ecotrace - Correlacionamento"));
    QVERIFY(tela.lblMensagem->property("vermelho").toBool());
    QVERIFY(tela.lblMensagemTecnica->text().startsWith(QStringLiteral("Mensagem Técnica: ")));
    QCOMPARE(tela.atalhoAcionado(), controlpoint::atalho::F12);
    QCOMPARE(registros31(), qint64(0));
    // The three failed attempts stay in the log for the plant to see.
    QCOMPARE(numero("SELECT COUNT(*) FROM ZAMPO_MAT.INTEGRACAO_LOG WHERE SITUACAO = 'Falha na Execução'"),
             qint64(3));
    // Without the status filter the count is still three: each failed attempt has its own id, and
    // no row with another id was added.
    QCOMPARE(numero("SELECT COUNT(DISTINCT ID_INTEGRACAO_LOG) FROM ZAMPO_MAT.INTEGRACAO_LOG"), qint64(3));
}

void TstCorrelacao::urlSemPortaFalhaAntesDeEnviar()
{
    testsupport::FakeEcoTrace servico;
    // Adding a path after the base URL is enough to have it refused; not even the authentication
    // may reach the service.
    integra(servico.baseUrl() + QStringLiteral("/api"));
    Tela &tela = animalPronto();
    tecla(Qt::Key_F12);
    QCOMPARE(tela.lblMensagem->text(), QStringLiteral("Falha na Integração Ecotrace - Correlacionamento"));
    QVERIFY(servico.requests().isEmpty());
    QCOMPARE(registros31(), qint64(0));
}

QTEST_MAIN(TstCorrelacao)
#include "tst_correlacao.moc"
