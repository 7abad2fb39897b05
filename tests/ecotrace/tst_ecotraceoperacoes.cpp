// The client's other operations against the fake service: classification row
// by row, the carcass barcode request and its storage, the weight operations,
// the slaughter schedule, the dead-weight cancellation and the sequence query
// through the second stack.

#include "EcoTraceDados.h"
#include "FakeEcoTrace.h"
#include "TestDatabase.h"
#include "base/Error.h"
#include "ecotrace/TFMXEcoTrace.h"

#include <QTest>
#include <functional>

using ecotrace::TFMXEcoTrace;
using testsupport::FakeEcoTrace;
using namespace ecotracetest;

// Drives the client against an in-process fake of the service and a temporary database, then
// compares the requests the fake recorded and the rows the client logged with exact expected text.
// Each test function, and each data row, starts from a new database, connection and fake built in
// init(), so request and log counts begin at zero. A test prepares rows and canned answers, calls
// one operation, then reads back both sides. The operations that retry make three attempts and log
// each one, which is where most of the expected counts come from. This declaration lets an Answer
// travel as a column of a QTest data table.
Q_DECLARE_METATYPE(FakeEcoTrace::Answer)

namespace {

// Runs f and turns a db::Error into its message, so a test can compare the text with QCOMPARE. An
// empty string means nothing was raised; exceptions of other types pass through and fail the test.
QString erroDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const db::Error &e) {
        return e.message();
    }
    return {};
}

// HTTP 500 counts as a failed attempt that the client retries, so one row answered only with this
// uses up three requests.
const FakeEcoTrace::Answer kFalha = FakeEcoTrace::json(R"({"error":"Falha interna"})", 500);
const FakeEcoTrace::Answer kAceito = FakeEcoTrace::json(R"({"msg":"ok","success":true})");

} // namespace

// QTest runs the private slots as tests, apart from the special names: init() and cleanup()
// surround each test and each row of a _data() table, while a slot ending in _data only fills the
// table for its namesake.
class TstEcoTraceOperacoes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void classificacaoLinhaALinha();
    void classificacaoSemAceiteNaoLevanta();
    void codigoDeBarras_data();
    void codigoDeBarras();
    void codigoDeBarrasGravadoNoBancoNomeado();
    void codigoDeBarrasRecusado();
    void codigoDeBarrasSemRecurso();
    void pesos_data();
    void pesos();
    void escalaAbate();
    void cancelaPesoMorto();
    void cancelaPesoMortoSemToken();
    void consultaSequencial();
    void consultaSequencialFalhas_data();
    void consultaSequencialFalhas();
    void idApiIntegracaoAntesDoVinculo();

private:
    std::unique_ptr<TFMXEcoTrace> novoCliente();
    // The Query is a temporary that ends with this statement; callers keep only the ResultSet,
    // which they move through and hand to the client.
    db::ResultSet consulta(const QString &sql) { return db::Query(*m_c, sql).open(); }
    void exec(const QString &sql) { db::Query(*m_c, sql).exec(); }

    // Declared in order of dependency: members are destroyed in reverse, so even without cleanup()
    // the connection would go before the database it is open on.
    std::unique_ptr<testsupport::TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_c;
    std::unique_ptr<FakeEcoTrace> m_servico;
};

void TstEcoTraceOperacoes::initTestCase()
{
    // Set before the first connection or client exists, and pointed at a path that is not expected
    // to exist, so that settings on the machine do not influence the results.
    qputenv("ZAMPO_CONFIG", QByteArray("/nonexistent/zampo.conf"));
}

void TstEcoTraceOperacoes::init()
{
    // The order matters: the connection comes from the database, and preparaIntegracao() needs
    // both that connection and the address of a fake that is already listening, because it
    // registers that address as the integration's URL.
    m_db = std::make_unique<testsupport::TestDatabase>();
    m_c = m_db->connect();
    m_servico = std::make_unique<FakeEcoTrace>();
    preparaIntegracao(*m_c, m_servico->baseUrl());
}

void TstEcoTraceOperacoes::cleanup()
{
    // Reverse of init(): the connection must be closed before the database under it is removed.
    m_servico.reset();
    m_c.reset();
    m_db.reset();
}

// Builds a client bound to the test's own connection. The client gets a raw pointer and m_c keeps
// ownership, so a client must not outlive the test function; cleanup() destroys the connection
// right after it.
std::unique_ptr<TFMXEcoTrace> TstEcoTraceOperacoes::novoCliente()
{
    auto cliente = std::make_unique<TFMXEcoTrace>();
    cliente->setCodigoEmpresaAutenticacao(1);
    cliente->setSQLConexao(m_c.get());
    cliente->setIdentificador(QStringLiteral("teste"));
    return cliente;
}

void TstEcoTraceOperacoes::classificacaoLinhaALinha()
{
    // Only some of the fields sent have a column here. The missing ones show which defaults the
    // client fills in.
    exec(QStringLiteral("CREATE TABLE ZAMPO.T_CLASSIF (id_acabamento NUMBER(8), data_abate DATE, "
                        "nr_lote_abate VARCHAR2(30), nr_sequencial NUMBER(8), peso NUMBER(10,3), "
                        "id_destino_mercado NUMBER(8))"));
    exec(QStringLiteral(
        "INSERT INTO ZAMPO.T_CLASSIF VALUES (2, '2026-12-15 00:00:00', '1234-5', 1, 250.5, 3), "
        "(2, '2026-12-15 00:00:00', '1234-5', 2, 251, 3), "
        "(2, '2026-12-15 00:00:00', '1234-5', 3, 252, 3), "
        "(2, '2026-12-15 00:00:00', '1234-5', 4, 253, 3)"));
    db::ResultSet rs = consulta(QStringLiteral("SELECT * FROM ZAMPO.T_CLASSIF ORDER BY nr_sequencial"));
    // The result set opens on its first row, so one next() skips sequence 1. The client must start
    // from the cursor and not rewind, which is why sequence 1 appears in no request.
    rs.next(); // from the current row on: sequences 2, 3 and 4
    const QString caminho = QStringLiteral("/Ecotrace/EnviaClassificacaoAbate");
    // Answers are consumed in order: the first accepts sequence 2, the three failures use up all
    // attempts for sequence 3, and the last accepts sequence 4. That gives 1 + 3 + 1 = 5 requests.
    m_servico->setAnswers(caminho, {kAceito, kFalha, kFalha, kFalha, kAceito});

    // The result is true although sequence 3 was never accepted: a row that fails three times does
    // not stop the rows after it, and the cursor ends past the last one.
    QVERIFY(novoCliente()->EnviaClassificaoAbateEcotraceMETODO(&rs));
    QVERIFY(rs.eof());
    const QList<FakeEcoTrace::Request> pedidos = m_servico->requests(caminho);
    QCOMPARE(pedidos.size(), 5);
    // The body is compared as text, so field order counts too. Absent columns become 0 or an empty
    // string depending on the field, the date loses its time part, and the weight is a string with
    // two decimals: 251 becomes "251.00".
    QCOMPARE(
        QString::fromUtf8(pedidos.at(0).body),
        QStringLiteral(R"({"in_id_acabamento":2,"in_id_conformacao":0,"in_flag_contusao":0,)"
                       R"("in_dt_abate":"2026-12-15","in_id_destino_abate":0,"in_id_destino_mercado":3,)"
                       R"("in_st_genero_animal":"","in_st_forn_cpf_cnpj":"","in_nr_escala_abate":0,)"
                       R"("in_id_empresa_abate":"","in_st_forn_ie":"","in_id_status_integracao":0,)"
                       R"("in_nr_banda":0,"in_id_maturidade":0,"in_nr_lote_abate":"1234-5","in_id_raca":0,)"
                       R"("in_nr_sequencial":2,"in_nr_sequencial_final":0,"in_st_sisbov":"","in_st_chip":"",)"
                       R"("in_peso":"251.00","in_dif":"","in_cod_barra_ind":""})"));
    // Requests 1 and 3 are the first and last attempts for sequence 3: a retry sends the same row
    // again and the cursor advances only afterwards.
    QVERIFY(pedidos.at(1).body.contains(R"("in_nr_sequencial":3)"));
    QVERIFY(pedidos.at(3).body.contains(R"("in_nr_sequencial":3)"));
    QVERIFY(pedidos.at(4).body.contains(R"("in_nr_sequencial":4)"));
    const QList<LinhaLog> log = linhasLog(*m_c);
    // One log row per attempt, not per dataset row, in the order of the requests.
    QCOMPARE(log.size(), 5);
    QCOMPARE(log.at(0).idRecurso, 12);
    QCOMPARE(log.at(0).situacao, QStringLiteral("Executada"));
    QCOMPARE(log.at(1).situacao, QStringLiteral("Falha na Execução"));
    QCOMPARE(log.at(4).situacao, QStringLiteral("Executada"));
}

void TstEcoTraceOperacoes::classificacaoSemAceiteNaoLevanta()
{
    // Two rows that are both refused three times give 2 x 3 = 6 requests and 6 log rows. With no
    // row accepted the result is false, and no exception reaches the test.
    db::ResultSet rs =
        consulta(QStringLiteral("SELECT 1 AS nr_sequencial FROM DUAL UNION SELECT 2 FROM DUAL"));
    m_servico->setAnswer(QStringLiteral("/Ecotrace/EnviaClassificacaoAbate"), kFalha);
    auto cliente = novoCliente();
    QVERIFY(!cliente->EnviaClassificaoAbateEcotraceMETODO(&rs));
    QCOMPARE(linhasLog(*m_c).size(), 6);
    // No dataset: nothing sent, nothing logged.
    QVERIFY(!cliente->EnviaClassificaoAbateEcotraceMETODO(nullptr));
    QCOMPARE(linhasLog(*m_c).size(), 6);
    QCOMPARE(m_servico->requests(QStringLiteral("/Ecotrace/EnviaClassificacaoAbate")).size(), 6);
}

void TstEcoTraceOperacoes::codigoDeBarras_data()
{
    // This text is pasted into "SELECT %1 FROM DUAL", so each row decides which columns exist at
    // all, not just their values.
    QTest::addColumn<QString>("linha"); // SELECT list of the row
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("identificador");
    QTest::newRow("sequência 12, banda 2, lote 7")
        << "'2026-12-15' AS dt_abate, 12 AS nr_sequencial, '7' AS nr_lote_abate, 2 AS nr_lado"
        << "in_dt_abate=2026-12-15&in_nr_sequencial=12&in_nr_lote_abate=7&in_nr_lado=2"
        << "Sequência: 12 Banda: 2 Lote: 7";
    // A missing date is sent as the word null and a missing side as 0. The parameters stay in the
    // query, and the log identifier shows the same 0.
    QTest::newRow("sem lado nem data")
        << "12 AS nr_sequencial, '7' AS nr_lote_abate"
        << "in_dt_abate=null&in_nr_sequencial=12&in_nr_lote_abate=7&in_nr_lado=0"
        << "Sequência: 12 Banda: 0 Lote: 7";
    // The lot must be percent-encoded: & becomes %26, = becomes %3D, the space %20 and ç its two
    // UTF-8 bytes %C3%A7. Unencoded, "A&B=1" would end the lot at A and add a parameter B. The
    // identifier in the log keeps the readable text.
    QTest::newRow("lote que tentaria acrescentar à query")
        << "12 AS nr_sequencial, 'A&B=1 ç' AS nr_lote_abate, 1 AS nr_lado"
        << "in_dt_abate=null&in_nr_sequencial=12&in_nr_lote_abate=A%26B%3D1%20%C3%A7&in_nr_lado=1"
        << "Sequência: 12 Banda: 1 Lote: A&B=1 ç";
}

void TstEcoTraceOperacoes::codigoDeBarras()
{
    QFETCH(QString, linha);
    QFETCH(QString, query);
    QFETCH(QString, identificador);
    db::ResultSet rs = consulta(QStringLiteral("SELECT %1 FROM DUAL").arg(linha));
    const QString caminho = QStringLiteral("/Ecotrace/SolicitaCodigoBarras");
    // The msg field is a string that itself holds a JSON document, hence the escaped quotes; the
    // barcode fields are one level down.
    m_servico->setAnswer(caminho, FakeEcoTrace::json(R"({"msg":"{\"cod_barra\":\"0123\"}","success":true})"));

    auto cliente = novoCliente();
    QVERIFY(cliente->SolicitaCodigoBarrasEcotraceMETODO(&rs));
    const QList<FakeEcoTrace::Request> pedidos = m_servico->requests(caminho);
    QCOMPARE(pedidos.size(), 1);
    QCOMPARE(pedidos.at(0).method, QStringLiteral("GET"));
    QCOMPARE(pedidos.at(0).query, query);
    QVERIFY(pedidos.at(0).body.isEmpty());
    QCOMPARE(pedidos.at(0).header(QStringLiteral("x-access-token")), QStringLiteral("token-ecotrace-teste"));

    // A GET has no body, so the log stores the encoded query string as what was sent.
    const QList<LinhaLog> log = linhasLog(*m_c);
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.at(0).identificador, identificador);
    QCOMPARE(log.at(0).jsonEnvio, query);
    QCOMPARE(log.at(0).mensagemRetorno, QStringLiteral("Código Solicitado com Sucesso"));
    QCOMPARE(log.at(0).idRecurso, 13);
    // With the connection binding the answer is not stored.
    QVERIFY(consulta(QStringLiteral("SELECT * FROM ZAMPO_PEC.CARCACA_PESAGEM_ECOTRACE")).isEmpty());
}

void TstEcoTraceOperacoes::codigoDeBarrasGravadoNoBancoNomeado()
{
    // ID_CARCACA_PESAGEM comes from the dataset and is not part of the answer below; it ties the
    // stored barcode to the weighing, so it must arrive unchanged in the saved row.
    db::ResultSet rs =
        consulta(QStringLiteral("SELECT 12 AS nr_sequencial, '7' AS nr_lote_abate, 2 AS nr_lado, "
                                "555 AS ID_CARCACA_PESAGEM FROM DUAL"));
    // The answer mixes types on purpose for the checks below: pesoVivo is a number inside a
    // string, pesoPagadoria a plain number, and pesoCarcaca is absent. All three must end up as
    // numeric columns.
    m_servico->setAnswer(
        QStringLiteral("/Ecotrace/SolicitaCodigoBarras"),
        FakeEcoTrace::json(
            R"({"msg":"{\"cod_barra\":\"0123456789\",\"dt_abate\":\"2026-12-15T00:00:00.000Z\",)"
            R"(\"nr_sequencial\":\"12\",\"nr_lote_abate\":\"7\",\"tipo_selo\":\"SIF\",)"
            R"(\"pesoVivo\":\"480.5\",\"pesoPagadoria\":250.25,\"nr_lado\":\"2\"}","success":true})"));
    // This client is given the database by name and never receives m_c. That binding is what makes
    // it store the answer, and the row has to be visible from m_c, which reads it below.
    TFMXEcoTrace cliente;
    cliente.setCodigoEmpresaAutenticacao(1);
    cliente.setDataBaseNameLog(m_db->folder());
    QVERIFY(cliente.SolicitaCodigoBarrasEcotraceMETODO(&rs));

    const db::ResultSet gravado = consulta(
        QStringLiteral("SELECT ID_CARCACA_PESAGEM, CODIGO_BARRA, DATA_ABATE, SEQUENCIAL, NUMERO_LOTE_ABATE, "
                       "TIPO_SELO, PESO_VIVO, PESO_CARCACA, PESO_PAGADORIA, NUMERO_LADO "
                       "FROM ZAMPO_PEC.CARCACA_PESAGEM_ECOTRACE"));
    QCOMPARE(gravado.rowCount(), 1);
    QCOMPARE(gravado.at(0, 0).toInt64(), 555);
    QCOMPARE(gravado.at(0, 1).toText(), QStringLiteral("0123456789"));
    // The answer says midnight UTC, but the expected value is local midnight of the same calendar
    // day. Converting between zones would move the date to the 14th on a machine west of UTC.
    QCOMPARE(gravado.at(0, 2).toDateTime(), QDate(2026, 12, 15).startOfDay());
    QCOMPARE(gravado.at(0, 3).toText(), QStringLiteral("12"));
    QCOMPARE(gravado.at(0, 4).toText(), QStringLiteral("7"));
    QCOMPARE(gravado.at(0, 5).toText(), QStringLiteral("SIF"));
    QCOMPARE(gravado.at(0, 6).toDouble(), 480.5);
    QCOMPARE(gravado.at(0, 7).toDouble(), 0.0); // no "pesoCarcaca"
    QCOMPARE(gravado.at(0, 8).toDouble(), 250.25);
    QCOMPARE(gravado.at(0, 9).toInt(), 2);
    QCOMPARE(linhasLog(*m_c).size(), 1);
}

void TstEcoTraceOperacoes::codigoDeBarrasRecusado()
{
    db::ResultSet rs =
        consulta(QStringLiteral("SELECT 12 AS nr_sequencial, '7' AS nr_lote_abate, 2 AS nr_lado, "
                                "555 AS ID_CARCACA_PESAGEM FROM DUAL"));
    // An answer that cannot be stored fails the attempt, which is tried again.
    m_servico->setAnswer(QStringLiteral("/Ecotrace/SolicitaCodigoBarras"),
                         FakeEcoTrace::json(R"({"msg":"sem código","success":false})"));
    // Bound by name, because only then does the client try to store the answer; with
    // setSQLConexao() the storage step is not reached.
    TFMXEcoTrace cliente;
    cliente.setCodigoEmpresaAutenticacao(1);
    cliente.setDataBaseNameLog(m_db->folder());
    // The HTTP status here is a success. The attempt fails because msg is plain text and not the
    // JSON document that storage needs, and it fails the same way three times.
    QVERIFY(!cliente.SolicitaCodigoBarrasEcotraceMETODO(&rs));
    const QList<LinhaLog> log = linhasLog(*m_c);
    QCOMPARE(log.size(), 3);
    QCOMPARE(log.at(0).situacao, QStringLiteral("Falha na Execução"));
    QCOMPARE(log.at(0).identificador, QStringLiteral("Sequência: 12 Banda: 2 Lote: 7"));
    // Only the start of the message is fixed; the detail in the parentheses is left unchecked and
    // printed if the comparison fails.
    QVERIFY2(log.at(0).mensagemRetorno.startsWith(QStringLiteral("Resposta inválida do serviço EcoTrace (")),
             qPrintable(log.at(0).mensagemRetorno));
}

void TstEcoTraceOperacoes::codigoDeBarrasSemRecurso()
{
    // Without its resource row the client has no path to call. The lookup comes before any network
    // traffic: requests() without a path counts every request, authentication included, and it is
    // empty.
    exec(QStringLiteral(
        "DELETE FROM ZAMPO_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'SolicitaCodigoBarras'"));
    db::ResultSet rs = consulta(QStringLiteral("SELECT 12 AS nr_sequencial FROM DUAL"));
    QVERIFY(!novoCliente()->SolicitaCodigoBarrasEcotraceMETODO(&rs));
    QVERIFY(m_servico->requests().isEmpty());
    const QList<LinhaLog> log = linhasLog(*m_c);
    // One row, not three: a missing registration is not retried. The problem text goes in the
    // field for what was sent, the error document in the field for the answer.
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.at(0).jsonEnvio,
             QStringLiteral("Ocorreu uma exceção na rotina de \"SolicitaCodigoBarrasEcotraceMETODO\". "));
    QCOMPARE(log.at(0).jsonRetorno, TFMXEcoTrace::MontaRetornoErro(QStringLiteral(
                                        "SolicitaCodigoBarras , Recurso não encontrado/não cadastrado")));
}

void TstEcoTraceOperacoes::pesos_data()
{
    // Index into the operacoes array in pesos(); the two must be kept in the same order.
    QTest::addColumn<int>("operacao");
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<QString>("corpo");
    // The name as the client writes it in its problem entry. It is not always the C++ method name:
    // the first two lack the "Ecotrace" part, the third has it.
    QTest::addColumn<QString>("problema");
    // Of the two rows in the table, this one and the next send the first: sequence 1, with 250.5
    // written as "250.50".
    QTest::newRow("peso de resgate") << 0 << "/Ecotrace/AtualizaPesoResgate"
                                     << R"({"in_dt_abate":"2026-12-15","in_nr_sequencial":1,"in_nr_banda":1,)"
                                        R"("in_peso":"250.50","in_nr_lote_abate":"1234-5"})"
                                     << "AtualizaPesoResgateMETODO";
    QTest::newRow("atualiza peso") << 1 << "/Ecotrace/AtualizaPeso"
                                   << R"({"in_dt_abate":"2026-12-15","in_nr_sequencial":1,"in_nr_banda":1,)"
                                      R"("in_peso":"250.50"})"
                                   << "AtualizaPesoMETODO";
    // Started on the same first row, the cancellation sends sequence 2, the last row, and carries
    // no weight.
    QTest::newRow("cancela peso (última linha)")
        << 2 << "/Ecotrace/CancelaPeso"
        << R"({"in_dt_abate":"2026-12-15","in_nr_sequencial":2,"in_nr_banda":2,"in_nr_lote_abate":"1234-5"})"
        << "CancelaPesoEcotraceMETODO";
}

void TstEcoTraceOperacoes::pesos()
{
    QFETCH(int, operacao);
    QFETCH(QString, caminho);
    QFETCH(QString, corpo);
    QFETCH(QString, problema);
    using Operacao = bool (TFMXEcoTrace::*)(db::ResultSet *);
    // The three operations share one signature, so member pointers let a single test body cover
    // them.
    const Operacao operacoes[] = {&TFMXEcoTrace::AtualizaPesoResgateEcotraceMETODO,
                                  &TFMXEcoTrace::AtualizaPesoEcotraceMETODO,
                                  &TFMXEcoTrace::CancelaPesoEcotraceMETODO};
    const Operacao op = operacoes[operacao];
    exec(QStringLiteral("CREATE TABLE ZAMPO.T_PESO (DATA_ABATE DATE, SEQUENCIA NUMBER(8), CARCACA NUMBER(1), "
                        "PESO NUMBER(10,3), ID_LOTE_ECOTRACE VARCHAR2(30))"));
    exec(QStringLiteral("INSERT INTO ZAMPO.T_PESO VALUES ('2026-12-15 00:00:00', 1, 1, 250.5, '1234-5'), "
                        "('2026-12-15 00:00:00', 2, 2, 260, '1234-5')"));
    // One client and one log serve the three phases, so the counts add up: 1 accepted + 3 failed
    // attempts + 1 problem entry = 5 log rows, against 1 + 3 + 0 = 4 requests.
    auto cliente = novoCliente();

    // Accepted on the first attempt.
    db::ResultSet rs = consulta(QStringLiteral("SELECT * FROM ZAMPO.T_PESO ORDER BY SEQUENCIA"));
    // No answer was set for this path, so this relies on the fake accepting by default.
    QVERIFY(((*cliente).*op)(&rs));
    QList<FakeEcoTrace::Request> pedidos = m_servico->requests(caminho);
    QCOMPARE(pedidos.size(), 1);
    QCOMPARE(pedidos.at(0).method, QStringLiteral("POST"));
    QCOMPARE(QString::fromUtf8(pedidos.at(0).body), corpo);

    // Three failures: false, three more log rows, nothing raised.
    m_servico->setAnswer(caminho, kFalha);
    // The first call may have moved the cursor, as the cancellation does to reach the last row, so
    // it is put back before the set is used again.
    rs.first();
    QVERIFY(!((*cliente).*op)(&rs));
    QCOMPARE(m_servico->requests(caminho).size(), 4);
    QCOMPARE(linhasLog(*m_c).size(), 4);

    // No dataset: a problem entry instead of a request.
    QVERIFY(!((*cliente).*op)(nullptr));
    QCOMPARE(m_servico->requests(caminho).size(), 4);
    const QList<LinhaLog> log = linhasLog(*m_c);
    QCOMPARE(log.size(), 5);
    QCOMPARE(log.at(4).jsonEnvio, QStringLiteral("Problema com a geração do JSON em ") + problema);
    QCOMPARE(log.at(4).jsonRetorno, QStringLiteral("{\"msg\":\"Não foi possível gerar o JSON em ") +
                                        problema + QStringLiteral(".\",\"success\":false}"));
}

void TstEcoTraceOperacoes::escalaAbate()
{
    exec(QStringLiteral(
        "CREATE TABLE ZAMPO.T_ESCALA (NUMERO_ORDEM_PRODUCAO VARCHAR2(10), QUANTIDADE NUMBER(8))"));
    exec(QStringLiteral("CREATE TABLE ZAMPO.T_NOTAS (CHAVE_ACESSO VARCHAR2(44))"));
    // Opened while both tables are empty. An empty schedule is treated like a missing dataset: one
    // problem entry and no request.
    db::ResultSet semLinhas = consulta(QStringLiteral("SELECT * FROM ZAMPO.T_ESCALA"));
    db::ResultSet notas = consulta(QStringLiteral("SELECT * FROM ZAMPO.T_NOTAS"));
    auto cliente = novoCliente();
    QVERIFY(!cliente->EscalaAbateEcotraceMETODO(&semLinhas, &notas));
    QList<LinhaLog> log = linhasLog(*m_c);
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.at(0).jsonEnvio,
             QStringLiteral("Problema com a geração do JSON em EscalaAbateEcotraceMETODO"));

    exec(QStringLiteral("INSERT INTO ZAMPO.T_ESCALA VALUES ('OP-1', 30)"));
    // Queried again after the insert. The invoices set stays empty to the end, and the schedule is
    // still accepted: only the schedule itself needs rows.
    db::ResultSet escala = consulta(QStringLiteral("SELECT * FROM ZAMPO.T_ESCALA"));
    const QString caminho = QStringLiteral("/Ecotrace/EscalaAbate");
    QVERIFY(cliente->EscalaAbateEcotraceMETODO(&escala, &notas));
    const QList<FakeEcoTrace::Request> pedidos = m_servico->requests(caminho);
    QCOMPARE(pedidos.size(), 1);
    // The expected body is built from the same sets after the send, so this checks that the client
    // sends exactly what MontaCorpoEscalaAbate() yields. The next line pins the start of the text
    // independently, as an array and not a single object.
    QCOMPARE(QString::fromUtf8(pedidos.at(0).body), TFMXEcoTrace::MontaCorpoEscalaAbate(&escala, &notas));
    QVERIFY(pedidos.at(0).body.startsWith(R"([{"nr_op":"OP-1",)"));

    // Failures carry the schedule's own warning. Its carriage return goes into the
    // failure document unescaped, so the log keeps that document as a message.
    m_servico->setAnswer(caminho, FakeEcoTrace::json(R"({"error":"Escala inexistente"})", 400));
    // A 400 is retried like a 500: the log goes from 2 rows (empty schedule, accepted send) to 5,
    // and the last one is checked.
    QVERIFY(!cliente->EscalaAbateEcotraceMETODO(&escala, &notas));
    log = linhasLog(*m_c);
    QCOMPARE(log.size(), 5);
    QVERIFY(log.at(4).jsonRetorno.isEmpty());
    QCOMPARE(log.at(4).mensagemRetorno, TFMXEcoTrace::MontaRetornoErro(QStringLiteral(
                                            "Não foi possível fechar a Escala de Abate porque houve "
                                            "falha na comunicação! Por favor, contacte o Setor de "
                                            "TI!\rEscala inexistente")));
}

void TstEcoTraceOperacoes::cancelaPesoMorto()
{
    const QString caminho = QStringLiteral("/Ecotrace/CancelaPesoMorto");
    auto cliente = novoCliente();
    // This operation takes no dataset, so both the request body and the logged text are empty; the
    // token header is all that identifies the caller.
    QVERIFY(cliente->CancelaPesoMortoEcotraceMETODO());
    const QList<FakeEcoTrace::Request> pedidos = m_servico->requests(caminho);
    QCOMPARE(pedidos.size(), 1);
    QCOMPARE(pedidos.at(0).method, QStringLiteral("POST"));
    QVERIFY(pedidos.at(0).body.isEmpty());
    QCOMPARE(pedidos.at(0).header(QStringLiteral("x-access-token")), QStringLiteral("token-ecotrace-teste"));
    const QList<LinhaLog> log = linhasLog(*m_c);
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.at(0).idRecurso, 18);
    QVERIFY(log.at(0).jsonEnvio.isEmpty());

    // Its one request reports an error answer to the caller.
    m_servico->setAnswer(caminho, FakeEcoTrace::json(R"({"message":"Peso já cancelado"})", 409));
    // Unlike the dataset operations, an error answer raises db::Error with the service's message
    // and is not retried: the request count goes from 1 to 2, not to 4.
    QCOMPARE(erroDe([&] { cliente->CancelaPesoMortoEcotraceMETODO(); }), QStringLiteral("Peso já cancelado"));
    QCOMPARE(m_servico->requests(caminho).size(), 2);
}

void TstEcoTraceOperacoes::cancelaPesoMortoSemToken()
{
    // There is no WHERE, so every registered API points at a port where nothing listens. It must
    // happen before the client is built and authenticates.
    db::Query q(*m_c, QStringLiteral("UPDATE ZAMPO_MAT.INTEGRACAO_API SET URL = :URL"));
    q.bind(QStringLiteral("URL"), db::Value(FakeEcoTrace::closedPortUrl()));
    q.exec();
    // A failure to authenticate behaves differently from an error answer to the operation itself:
    // it is tried three times, logged each time, and ends in false with nothing raised.
    QVERIFY(!novoCliente()->CancelaPesoMortoEcotraceMETODO());
    const QList<LinhaLog> log = linhasLog(*m_c);
    QCOMPARE(log.size(), 3);
    for (const LinhaLog &linha : log) {
        QCOMPARE(
            linha.jsonEnvio,
            QStringLiteral("Não foi possível autenticar o serviço. Verifique as credenciais cadastradas. "));
        // The spaces after the colons belong to the expected text; unlike the other failure
        // documents checked here, this one is compared letter by letter in that form. The message
        // column holds its msg value alone.
        QCOMPARE(linha.jsonRetorno,
                 QStringLiteral(R"({"msg": "Socket Error - Servidor não Localizado", "success": false})"));
        QCOMPARE(linha.mensagemRetorno, QStringLiteral("Socket Error - Servidor não Localizado"));
    }
}

void TstEcoTraceOperacoes::consultaSequencial()
{
    const QString caminho = QStringLiteral("/Ecotrace/ConsultaSequencial");
    m_servico->setAnswer(caminho, FakeEcoTrace::json(R"({"sequenceNr":"12","status":"ABATIDO"})"));
    auto cliente = novoCliente();
    QString retorno;
    // The answer's body comes back untouched through the last parameter.
    QVERIFY(cliente->ConsultaSequencialMETODO_IA(QDate(2026, 12, 15), QStringLiteral("12"), 2, retorno));
    QCOMPARE(retorno, QStringLiteral(R"({"sequenceNr":"12","status":"ABATIDO"})"));

    // All requests are taken, not just one path, to fix the order: authentication first, then the
    // query. This stack has its own authentication path and sends the token as a Bearer header
    // instead of x-access-token.
    const QList<FakeEcoTrace::Request> pedidos = m_servico->requests();
    QCOMPARE(pedidos.size(), 2);
    QCOMPARE(pedidos.at(0).path, QLatin1String(FakeEcoTrace::kAuthPathIA));
    QCOMPARE(pedidos.at(0).method, QStringLiteral("POST"));
    QCOMPARE(pedidos.at(0).body,
             QByteArray(R"({"email":"integracao@frigorifico.example.com","password":"s3nha-Secreta!"})"));
    QCOMPARE(pedidos.at(0).header(QStringLiteral("Content-Type")), QStringLiteral("application/json"));
    QCOMPARE(pedidos.at(1).method, QStringLiteral("GET"));
    QCOMPARE(pedidos.at(1).path, caminho);
    QCOMPARE(pedidos.at(1).query, QStringLiteral("sequenceNr=12&sideNr=2&slaughterDt=2026-12-15"));
    QCOMPARE(pedidos.at(1).header(QStringLiteral("Authorization")),
             QStringLiteral("Bearer token-ecotrace-teste"));

    // Two requests but one log row: a successful authentication leaves no entry of its own.
    const QList<LinhaLog> log = linhasLog(*m_c);
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.at(0).jsonEnvio, QStringLiteral("sequenceNr=12&sideNr=2&slaughterDt=2026-12-15"));
    QCOMPARE(log.at(0).idRecurso, 19);
}

void TstEcoTraceOperacoes::consultaSequencialFalhas_data()
{
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<FakeEcoTrace::Answer>("resposta");
    QTest::addColumn<QString>("mensagem");
    // Each row breaks one of the two steps, by path; the other step keeps the fake's default
    // answer.
    const QString autenticacao = QLatin1String(FakeEcoTrace::kAuthPathIA);
    const QString servico = QStringLiteral("/Ecotrace/ConsultaSequencial");
    QTest::newRow("autenticação com message")
        << autenticacao << FakeEcoTrace::json(R"({"message":"Senha expirada"})", 401)
        << "Autenticação falhou. Código: 401 Mensagem: Senha expirada";
    // With no body the text falls back to "Erro desconhecido". There are two spaces before it here
    // and one in the service's version below, and the comparison is exact.
    QTest::newRow("autenticação sem corpo")
        << autenticacao << FakeEcoTrace::json("", 401)
        << "Autenticação falhou. Código: 401 Mensagem:  Erro desconhecido";
    // For a 5xx the message is the HTTP status line, and the body is ignored; the 4xx rows give
    // the code and the message taken from the body.
    QTest::newRow("autenticação com erro do servidor")
        << autenticacao << FakeEcoTrace::text("x", 500) << "HTTP/1.1 500 Internal Server Error";
    QTest::newRow("serviço sem corpo")
        << servico << FakeEcoTrace::json("", 404)
        << "O Serviço (/Ecotrace/ConsultaSequencial) falhou. Código: 404 Mensagem: Erro desconhecido";
    QTest::newRow("serviço com message")
        << servico << FakeEcoTrace::json(R"({"message":"Data inválida"})", 400)
        << "O Serviço (/Ecotrace/ConsultaSequencial) falhou. Código: 400 Mensagem: Data inválida";
    QTest::newRow("serviço com erro do servidor")
        << servico << FakeEcoTrace::text("", 503) << "HTTP/1.1 503 Service Unavailable";
}

void TstEcoTraceOperacoes::consultaSequencialFalhas()
{
    QFETCH(QString, caminho);
    QFETCH(FakeEcoTrace::Answer, resposta);
    QFETCH(QString, mensagem);
    m_servico->setAnswer(caminho, resposta);
    // A marker value: on failure the caller's string must be left as it was, not cleared or filled
    // with the error.
    QString retorno = QStringLiteral("antes");
    QVERIFY(
        !novoCliente()->ConsultaSequencialMETODO_IA(QDate(2026, 12, 15), QStringLiteral("12"), 2, retorno));
    QCOMPARE(retorno, QStringLiteral("antes"));
    // Three attempts reach the step that fails, whichever it is. In the authentication rows this
    // shows that the token is requested again on each attempt.
    QCOMPARE(m_servico->requests(caminho).size(), 3);
    const QList<LinhaLog> log = linhasLog(*m_c);
    QCOMPARE(log.size(), 3);
    // The query string is logged even when authentication failed and the query itself was never
    // sent.
    QCOMPARE(log.at(2).jsonEnvio, QStringLiteral("sequenceNr=12&sideNr=2&slaughterDt=2026-12-15"));
    QCOMPARE(log.at(2).jsonRetorno, TFMXEcoTrace::MontaRetornoErro(mensagem));
}

void TstEcoTraceOperacoes::idApiIntegracaoAntesDoVinculo()
{
    // Another API, chosen by id: its credentials, base URL and resources.
    FakeEcoTrace outro;
    // The second API has a resource with the same name as the first but a different id and path,
    // so the path requested and the id logged show which API was used.
    insereApi(*m_c, 5, QStringLiteral("SEQUENCIAL IA"), outro.baseUrl(),
              QStringLiteral("ia@frigorifico.example.com"), QStringLiteral("senha-ia"));
    insereRecurso(*m_c, 59, 5, QStringLiteral("ConsultaSequencial"), QStringLiteral("/ia/sequencial"));
    TFMXEcoTrace cliente;
    cliente.setCodigoEmpresaAutenticacao(1);
    // The API id is set before the connection is bound, and this order is the case under test: the
    // choice must survive the binding.
    cliente.setIdApiIntegracao(5);
    cliente.setSQLConexao(m_c.get());
    QString retorno;
    QVERIFY(cliente.ConsultaSequencialMETODO_IA(QDate(2026, 12, 15), QStringLiteral("12"), 1, retorno));

    // The first fake must receive nothing, not even an authentication request; both steps go to
    // the chosen API's own address.
    QVERIFY(m_servico->requests().isEmpty());
    const QList<FakeEcoTrace::Request> pedidos = outro.requests();
    QCOMPARE(pedidos.size(), 2);
    QCOMPARE(pedidos.at(0).body,
             QByteArray(R"({"email":"ia@frigorifico.example.com","password":"senha-ia"})"));
    QCOMPARE(pedidos.at(1).path, QStringLiteral("/ia/sequencial"));
    const QList<LinhaLog> log = linhasLog(*m_c);
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.at(0).idRecurso, 59);
}

// Creates a QCoreApplication, so the tests run without a display while the event loop for the
// network is still available. The moc output is included below because the Q_OBJECT class is
// defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TstEcoTraceOperacoes)
#include "tst_ecotraceoperacoes.moc"
