// The EcoTrace client against a fake service on 127.0.0.1: the requests on the
// wire byte for byte, the three attempts, the messages taken from error answers,
// the call log for every shape of answer, the time-out, the password kept out of
// every text, and certificate verification for https.

#include "EcoTraceDados.h"
#include "FakeEcoTrace.h"
#include "TestDatabase.h"
#include "base/Error.h"
#include "ecotrace/TFMXEcoTrace.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTest>
#include <functional>

using ecotrace::TFMXEcoTrace;
using testsupport::FakeEcoTrace;
using namespace ecotracetest;

// Lets whole answers travel through the data tables as QVariant values, so that a row can describe
// status, body and delay together.
Q_DECLARE_METATYPE(FakeEcoTrace::Answer)

namespace {

// The same text that insereRecursosEcoTrace stores for this resource. The fake service selects its
// answers and its recorded requests by this path.
const QString kCaminhoCorrelacionamento = QStringLiteral("/Ecotrace/EnviaCorrelacionamentoAbate");
const QString kIdentificador = QStringLiteral("Lote 1234-5 - Sequêncial 110");

// Turns a raised db::Error into its message, so tests can compare it with QCOMPARE. Other
// exceptions pass through and fail the test. An error with an empty message looks like no error
// here; the row "vazia" of mensagensDeErro is therefore told from a success by its three requests
// and three log rows.
QString erroDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const db::Error &e) {
        return e.message();
    }
    return {};
}

// The failure document of a log row. The message goes into it unescaped: with
// quotes inside, the document is no longer JSON and the log keeps it as the
// row's message instead of its JSON answer.
QString documentoRegistrado(const LinhaLog &linha)
{
    // The JSON column is empty just when the document could not be read as JSON, and the message
    // column then holds the whole text.
    return linha.jsonRetorno.isEmpty() ? linha.mensagemRetorno : linha.jsonRetorno;
}

} // namespace

class TstEcoTraceClient : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once, before the first test, whereas init and cleanup run around every test and data
    // row.
    void initTestCase();
    void init();
    void cleanup();

    void correlacionamentoAceito();
    void respostasAceitas_data();
    void respostasAceitas();
    void tresFalhasLevantamOErro();
    void segundaTentativaAceita();
    void mensagensDeErro_data();
    void mensagensDeErro();
    void falhasDeAutenticacao_data();
    void falhasDeAutenticacao();
    void servicoForaDoAr();
    void tempoEsgotadoInterrompeATentativa();
    void prazoDaTentativa_data();
    void prazoDaTentativa();
    void senhaNuncaSai_data();
    void senhaNuncaSai();
    void recursoAusenteNaoEnvia();
    void semDataSetNaoEnvia();
    void semVinculoNaoEnvia();
    void caminhoDoServico_data();
    void caminhoDoServico();
    void logNoBancoNomeado();
    void httpsVerificaOCertificado();

private:
    std::unique_ptr<TFMXEcoTrace> novoCliente();
    // The optional pointer receives the method's result. It stays untouched when the method
    // raises, so callers set a starting value first.
    QString correlaciona(bool *resultado = nullptr);

    std::unique_ptr<testsupport::TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_c;
    std::unique_ptr<FakeEcoTrace> m_servico;
};

void TstEcoTraceClient::initTestCase()
{
    // Replaces any value inherited from the environment with a path that does not exist, so a
    // configuration file on the developer's machine is not picked up through this variable.
    qputenv("ZAMPO_CONFIG", QByteArray("/nonexistent/zampo.conf"));
}

void TstEcoTraceClient::init()
{
    m_db = std::make_unique<testsupport::TestDatabase>();
    m_c = m_db->connect();
    m_servico = std::make_unique<FakeEcoTrace>();
    // The service has to be running first, because its base URL, with a port known only at run
    // time, is stored in the API row the client reads.
    preparaIntegracao(*m_c, m_servico->baseUrl());
}

void TstEcoTraceClient::cleanup()
{
    // The members go in the reverse order of init. The connection has to be closed before its
    // database is removed.
    m_servico.reset();
    m_c.reset();
    m_db.reset();
}

std::unique_ptr<TFMXEcoTrace> TstEcoTraceClient::novoCliente()
{
    // The constructor arguments do not decide where requests go; the URL in the INTEGRACAO_API row
    // does. servicoForaDoAr changes nothing but that row and the client follows it.
    auto cliente = std::make_unique<TFMXEcoTrace>(QStringLiteral("127.0.0.1"), 0);
    cliente->setCodigoEmpresaAutenticacao(1);
    // The client gets a plain pointer while m_c keeps the ownership, so a client must not be used
    // after cleanup. The tests keep theirs as local variables.
    cliente->setSQLConexao(m_c.get());
    cliente->setIdentificador(kIdentificador);
    return cliente;
}

// Sends the example correlation; the error it raised, or a null text.
QString TstEcoTraceClient::correlaciona(bool *resultado)
{
    db::ResultSet linha = linhaCorrelacionamento(*m_c);
    auto cliente = novoCliente();
    return erroDe([&] {
        // Runs inside erroDe, so a raised error skips the assignment below and reaches the caller
        // as text. The row and the client are declared outside the lambda and outlive the call.
        const bool aceito = cliente->EnviaCorrelacionamentoAbateEcotraceMETODO(&linha);
        if (resultado)
            *resultado = aceito;
    });
}

void TstEcoTraceClient::correlacionamentoAceito()
{
    bool aceito = false;
    QCOMPARE(correlaciona(&aceito), QString());
    QVERIFY(aceito);

    const QList<FakeEcoTrace::Request> pedidos = m_servico->requests();
    // One report costs two requests: the authentication that fetches a token, then the correlation
    // that carries it.
    QCOMPARE(pedidos.size(), 2);
    const FakeEcoTrace::Request &autenticacao = pedidos.at(0);
    QCOMPARE(autenticacao.method, QStringLiteral("POST"));
    QCOMPARE(autenticacao.path, QStringLiteral("/Ecotrace/Autenticacao"));
    QCOMPARE(autenticacao.body,
             QByteArray(R"({"cnpj":"12345678000195","email":"integracao@frigorifico.example.com",)"
                        R"("password":"s3nha-Secreta!"})"));
    QCOMPARE(autenticacao.header(QStringLiteral("Cache-Control")), QStringLiteral("no-cache"));
    QCOMPARE(autenticacao.header(QStringLiteral("Content-Type")), QStringLiteral("application/json"));
    // There is no token yet at this point. The header must appear on the second request only, with
    // the value the fake service handed out.
    QVERIFY(!autenticacao.hasHeader(QStringLiteral("x-access-token")));

    const FakeEcoTrace::Request &correlacao = pedidos.at(1);
    QCOMPARE(correlacao.method, QStringLiteral("POST"));
    QCOMPARE(correlacao.path, kCaminhoCorrelacionamento);
    QCOMPARE(QString::fromUtf8(correlacao.body), kCorpoCorrelacionamento);
    QCOMPARE(correlacao.header(QStringLiteral("Cache-Control")), QStringLiteral("no-cache"));
    // Looks for the exact spelling on the wire, with a small t in "type". The header() call below
    // asks with a capital T and still finds the value.
    QVERIFY(correlacao.headers.contains(QStringLiteral("Content-type")));
    QCOMPARE(correlacao.header(QStringLiteral("Content-Type")), QStringLiteral("application/json"));
    QCOMPARE(correlacao.header(QStringLiteral("x-access-token")), QStringLiteral("token-ecotrace-teste"));

    const QList<LinhaLog> log = linhasLog(*m_c);
    QCOMPARE(log.size(), 1);
    // 11 is the first id given by preparaIntegracao and belongs to EnviaCorrelacionamentoAbate.
    // The same number is expected in CHAVE.
    QCOMPARE(log.at(0).idRecurso, 11);
    QCOMPARE(log.at(0).chave, 11);
    QCOMPARE(log.at(0).identificador, kIdentificador);
    QCOMPARE(log.at(0).situacao, QStringLiteral("Executada"));
    QCOMPARE(log.at(0).jsonEnvio, kCorpoCorrelacionamento);
    QCOMPARE(log.at(0).jsonRetorno, QStringLiteral(R"({"msg":"OK","success":true})"));
    QCOMPARE(log.at(0).mensagemRetorno, QStringLiteral("OK"));
    // Day, month and year, then two blanks before the time. The pattern checks the shape alone,
    // since the moment of the call varies.
    static const QRegularExpression dataHora(QStringLiteral(R"(^\d\d/\d\d/\d{4}  \d\d:\d\d:\d\d$)"));
    QVERIFY2(dataHora.match(log.at(0).dataHoraTexto).hasMatch(), qPrintable(log.at(0).dataHoraTexto));
}

// All of these answers come with a success status, so they differ just in what is logged. The
// status text depends on "success" and the message on "msg"; the JSON column is filled only when
// the answer is readable JSON.
void TstEcoTraceClient::respostasAceitas_data()
{
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<bool>("registra");
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<QString>("jsonRetorno");
    QTest::addColumn<QString>("mensagem");

    const QString falha = QStringLiteral("Falha na Execução");
    const QString executada = QStringLiteral("Executada");
    const QByteArray naoAceito = R"({"msg":"Lote não cadastrado","success":false})";
    QTest::newRow("success false") << naoAceito << true << falha << QString::fromUtf8(naoAceito)
                                   << QStringLiteral("Lote não cadastrado");
    const QByteArray falsoTexto = R"({"msg":"x","success":"false"})";
    // A quoted "false" counts as false, and the two rows after it show the same for an empty text
    // and for null. Treating any non-empty string as true would log this call as executed.
    QTest::newRow("success \"false\"") << falsoTexto << true << falha << QString::fromUtf8(falsoTexto) << "x";
    const QByteArray vazio = R"({"msg":"x","success":""})";
    QTest::newRow("success vazio") << vazio << true << falha << QString::fromUtf8(vazio) << "x";
    const QByteArray nulo = R"({"msg":"x","success":null})";
    QTest::newRow("success nulo") << nulo << true << falha << QString::fromUtf8(nulo) << "x";
    const QByteArray semMsg = R"({"success":true})";
    // Without "msg" the whole answer becomes the message, so the log row is not left without an
    // explanation.
    QTest::newRow("sem msg") << semMsg << true << executada << QString::fromUtf8(semMsg)
                             << QString::fromUtf8(semMsg);
    const QByteArray semSuccess = R"({"msg":"recebido"})";
    // A missing "success" is logged as a failure, even though the method itself reports
    // acceptance.
    QTest::newRow("sem success") << semSuccess << true << falha << QString::fromUtf8(semSuccess)
                                 << "recebido";
    const QByteArray tipos = R"({"msg":{"a":[1,2]},"success":1})";
    // Unexpected types do not raise: the number 1 counts as true, and an object in "msg" is kept
    // as its JSON text.
    QTest::newRow("tipos inesperados")
        << tipos << true << executada << QString::fromUtf8(tipos) << R"({"a":[1,2]})";
    // Valid JSON without members: it is kept in the JSON column, used whole as the message, and
    // logged as failed because it has no "success".
    QTest::newRow("array") << QByteArray("[1,2]") << true << falha << "[1,2]"
                           << "[1,2]";
    QTest::newRow("não JSON") << QByteArray("Recebido com sucesso") << true << falha << ""
                              << "Recebido com sucesso";
    // A cut-off document is handled as plain text. Its readable "msg" is not extracted; the full
    // fragment goes into the message and the JSON column stays empty.
    QTest::newRow("JSON truncado") << QByteArray(R"({"msg":"ok","succ)") << true << falha << ""
                                   << R"({"msg":"ok","succ)";
    // An empty answer, or one of blanks and line ends as in the next row, writes no log row at
    // all. The report still counts as accepted.
    QTest::newRow("vazia") << QByteArray() << false << ""
                           << ""
                           << "";
    QTest::newRow("só brancos") << QByteArray(" \r\n ") << false << ""
                                << ""
                                << "";
    // Two MiB is well below the 16777216 byte limit checked in mensagensDeErro, so the answer must
    // be logged in full, without cutting either the JSON or the message.
    const QByteArray grande = R"({"msg":")" + QByteArray(2 * 1024 * 1024, 'x') + R"(","success":true})";
    QTest::newRow("grande") << grande << true << executada << QString::fromUtf8(grande)
                            << QString(2 * 1024 * 1024, QLatin1Char('x'));
}

void TstEcoTraceClient::respostasAceitas()
{
    QFETCH(QByteArray, resposta);
    QFETCH(bool, registra);
    QFETCH(QString, situacao);
    QFETCH(QString, jsonRetorno);
    QFETCH(QString, mensagem);
    m_servico->setAnswer(kCaminhoCorrelacionamento, FakeEcoTrace::json(resposta));

    // A success status is an accepted report, whatever the answer says.
    bool aceito = false;
    QCOMPARE(correlaciona(&aceito), QString());
    QVERIFY(aceito);
    // An answer saying "success": false is not tried again. Repeating depends on the status of the
    // HTTP answer and not on its content.
    QCOMPARE(m_servico->requests(kCaminhoCorrelacionamento).size(), 1);

    const QList<LinhaLog> log = linhasLog(*m_c);
    // The size is compared before the row is read, and rows that expect no log entry stop here,
    // because log.at(0) would be out of range.
    QCOMPARE(log.size(), registra ? 1 : 0);
    if (!registra)
        return;
    QCOMPARE(log.at(0).situacao, situacao);
    QCOMPARE(log.at(0).jsonRetorno, jsonRetorno);
    QCOMPARE(log.at(0).mensagemRetorno, mensagem);
    QCOMPARE(log.at(0).jsonEnvio, kCorpoCorrelacionamento);
}

void TstEcoTraceClient::tresFalhasLevantamOErro()
{
    m_servico->setAnswer(kCaminhoCorrelacionamento, FakeEcoTrace::json(R"({"error":"Falha interna"})", 500));
    QCOMPARE(correlaciona(), QStringLiteral("Falha interna"));

    // Every attempt authenticates anew and does not reuse the token of the one before, which makes
    // three authentications for three reports.
    QCOMPARE(m_servico->requests(QLatin1String(FakeEcoTrace::kAuthPath)).size(), 3);
    QCOMPARE(m_servico->requests(kCaminhoCorrelacionamento).size(), 3);
    const QList<LinhaLog> log = linhasLog(*m_c);
    QCOMPARE(log.size(), 3);
    for (const LinhaLog &linha : log) {
        QCOMPARE(linha.jsonEnvio, kCorpoCorrelacionamento);
        // A failed attempt is logged with a document made by the client and not with the service's
        // own body: {"error":...} comes back as "msg" with "success" false.
        QCOMPARE(linha.jsonRetorno, QStringLiteral(R"({"msg":"Falha interna","success":false})"));
        QCOMPARE(linha.mensagemRetorno, QStringLiteral("Falha interna"));
        QCOMPARE(linha.situacao, QStringLiteral("Falha na Execução"));
        QCOMPARE(linha.identificador, kIdentificador);
        QCOMPARE(linha.idRecurso, 11);
    }
}

void TstEcoTraceClient::segundaTentativaAceita()
{
    // The answers are used in order, one per request: the first attempt meets a 503, the second is
    // accepted, and no third is made.
    m_servico->setAnswers(kCaminhoCorrelacionamento, {FakeEcoTrace::text("indisponível", 503),
                                                      FakeEcoTrace::json(R"({"msg":"ok","success":true})")});
    bool aceito = false;
    QCOMPARE(correlaciona(&aceito), QString());
    QVERIFY(aceito);
    QCOMPARE(m_servico->requests(QLatin1String(FakeEcoTrace::kAuthPath)).size(), 2);
    const QList<LinhaLog> log = linhasLog(*m_c);
    // The failed attempt stays in the log after the second one succeeds. One accepted report may
    // therefore leave several rows, the last holding the outcome.
    QCOMPARE(log.size(), 2);
    QCOMPARE(log.at(0).jsonRetorno, QStringLiteral(R"({"msg":"indisponível","success":false})"));
    QCOMPARE(log.at(1).situacao, QStringLiteral("Executada"));
}

void TstEcoTraceClient::mensagensDeErro_data()
{
    QTest::addColumn<FakeEcoTrace::Answer>("resposta");
    QTest::addColumn<QString>("mensagem");
    // With all three members present "error" is chosen. The next two rows show "message" preferred
    // to "code", and a numeric code written as text.
    QTest::newRow("error") << FakeEcoTrace::json(R"({"message":"m","error":"e","code":1})", 400) << "e";
    QTest::newRow("message") << FakeEcoTrace::json(R"({"code":7,"message":"Lote fechado"})", 409)
                             << "Lote fechado";
    QTest::newRow("code numérico") << FakeEcoTrace::json(R"({"code":7})", 422) << "7";
    QTest::newRow("texto") << FakeEcoTrace::text("Serviço em manutenção", 500) << "Serviço em manutenção";
    // If none of the three members exists, the body itself is the message, so the caller still
    // sees what the service said.
    QTest::newRow("JSON sem os três") << FakeEcoTrace::json(R"({"detalhe":1})", 404) << R"({"detalhe":1})";
    QTest::newRow("vazia") << FakeEcoTrace::json("", 400) << "";
    // A redirect is treated as a failure with its body as the message; it is not followed to
    // another place.
    QTest::newRow("redirecionamento") << FakeEcoTrace::text("movido", 302) << "movido";
    // The body is 17 * 1048576 + 2 = 17825794 bytes against a limit of 16777216. The status is
    // 200, so it is the size alone that makes the attempt fail.
    QTest::newRow("maior que o limite")
        << FakeEcoTrace::json(QByteArray(17 * 1024 * 1024, ' ') + "{}", 200)
        << QStringLiteral("Resposta de 127.0.0.1:%1 maior que o limite de 16777216 bytes");
}

void TstEcoTraceClient::mensagensDeErro()
{
    QFETCH(FakeEcoTrace::Answer, resposta);
    QFETCH(QString, mensagem);
    m_servico->setAnswer(kCaminhoCorrelacionamento, resposta);
    // The port of the fake service is known only at run time, so the placeholder is filled here.
    // Messages without one skip this, because arg() would warn about a missing marker.
    if (mensagem.contains(QLatin1String("%1")))
        mensagem = mensagem.arg(m_servico->port());
    QCOMPARE(correlaciona(), mensagem);
    QCOMPARE(m_servico->requests(kCaminhoCorrelacionamento).size(), 3);
    const QList<LinhaLog> log = linhasLog(*m_c);
    QCOMPARE(log.size(), 3);
    // The third row is compared with the document MontaRetornoErro builds from the same message,
    // so the log and the raised error have to agree on the last attempt.
    QCOMPARE(documentoRegistrado(log.at(2)), TFMXEcoTrace::MontaRetornoErro(mensagem));
}

// "error" and then "message" are passed on as they are. Any other refusal gets the prefix
// "Autenticação falhou: " followed by the body; unlike in a report's answer, "code" alone is not
// picked out.
void TstEcoTraceClient::falhasDeAutenticacao_data()
{
    QTest::addColumn<FakeEcoTrace::Answer>("resposta");
    QTest::addColumn<QString>("mensagem"); // a text ending in "*" is a prefix
    QTest::newRow("error") << FakeEcoTrace::json(R"({"error":"Credenciais inválidas","message":"m"})", 401)
                           << "Credenciais inválidas";
    QTest::newRow("message") << FakeEcoTrace::json(R"({"message":"Usuário bloqueado"})", 403)
                             << "Usuário bloqueado";
    QTest::newRow("JSON sem os dois")
        << FakeEcoTrace::json(R"({"code":9})", 401) << R"(Autenticação falhou: {"code":9})";
    QTest::newRow("texto") << FakeEcoTrace::text("Não autorizado", 401)
                           << "Autenticação falhou: Não autorizado";
    // An answer the client cannot read is said in the system's words, the JSON
    // layer's explanation after them, without its own codes.
    QTest::newRow("sucesso sem JSON")
        << FakeEcoTrace::text("bem-vindo", 200) << "Resposta inválida do serviço EcoTrace (parse error*";
    // The answer is good JSON with a success status but lacks "token". Without this check the
    // client would go on to send a report with no usable token.
    QTest::newRow("sucesso sem token") << FakeEcoTrace::json(R"({"tok":"x"})")
                                       << "Resposta inválida do serviço EcoTrace (key 'token' not found)";
    QTest::newRow("sucesso em array")
        << FakeEcoTrace::json(R"(["token"])") << "Resposta inválida do serviço EcoTrace (*";
}

void TstEcoTraceClient::falhasDeAutenticacao()
{
    QFETCH(FakeEcoTrace::Answer, resposta);
    QFETCH(QString, mensagem);
    m_servico->setAnswer(QLatin1String(FakeEcoTrace::kAuthPath), resposta);
    const QString erro = correlaciona();
    // The part after the prefix comes from the JSON library and may change with it, so it is not
    // compared. chopped(1) removes the star before the comparison.
    if (mensagem.endsWith(QLatin1Char('*')))
        QVERIFY2(erro.startsWith(mensagem.chopped(1)), qPrintable(erro));
    else
        QCOMPARE(erro, mensagem);
    QCOMPARE(m_servico->requests(QLatin1String(FakeEcoTrace::kAuthPath)).size(), 3);
    // No report may leave without a token, yet each of the three failed authentications counts as
    // an attempt and is logged.
    QCOMPARE(m_servico->requests(kCaminhoCorrelacionamento).size(), 0);
    const QList<LinhaLog> log = linhasLog(*m_c);
    QCOMPARE(log.size(), 3);
    QCOMPARE(documentoRegistrado(log.at(0)), TFMXEcoTrace::MontaRetornoErro(erro));
}

void TstEcoTraceClient::servicoForaDoAr()
{
    // The URL is replaced after init has stored the fake's address. The client reads it from the
    // database when it sends, so a changed row takes effect on the next call.
    db::Query q(*m_c, QStringLiteral("UPDATE ZAMPO_MAT.INTEGRACAO_API SET URL = :URL"));
    q.bind(QStringLiteral("URL"), db::Value(FakeEcoTrace::closedPortUrl()));
    q.exec();
    QCOMPARE(correlaciona(), QStringLiteral("Autenticação falhou: Socket Error - Servidor não Localizado"));
    const QList<LinhaLog> log = linhasLog(*m_c);
    QCOMPARE(log.size(), 3);
    for (const LinhaLog &linha : log) {
        QCOMPARE(linha.jsonRetorno,
                 QStringLiteral(R"({"msg":"Autenticação falhou: Socket Error - Servidor não Localizado",)"
                                R"("success":false})"));
        // The body is logged although it never left: the report is already built when the
        // authentication fails, and the log shows what would have been sent.
        QCOMPARE(linha.jsonEnvio, kCorpoCorrelacionamento);
    }
}

void TstEcoTraceClient::tempoEsgotadoInterrompeATentativa()
{
    // The service would accept after 3 s; the read time-out gives up long before.
    m_servico->setAnswer(
        kCaminhoCorrelacionamento,
        FakeEcoTrace::delayed(3000, FakeEcoTrace::json(R"({"msg":"tarde","success":true})")));
    // Three attempts run one after the other, so the test lasts about three times the client's
    // time-out.
    const QString erro = correlaciona();
    QVERIFY2(erro.startsWith(QLatin1String("Tempo esgotado")), qPrintable(erro));
    // The service has received every request even though the client stopped waiting. A time-out
    // therefore does not show that the report went unprocessed.
    QCOMPARE(m_servico->requests(kCaminhoCorrelacionamento).size(), 3);
    QCOMPARE(linhasLog(*m_c).size(), 3);
}

void TstEcoTraceClient::prazoDaTentativa_data()
{
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<FakeEcoTrace::Answer>("resposta");
    QTest::addColumn<bool>("aceito");
    const QString autenticacao = QLatin1String(FakeEcoTrace::kAuthPath);
    // A byte every 300 ms: every read's own time-out is met, the answer would
    // take seconds.
    QTest::newRow("correlation trickling a success")
        << kCaminhoCorrelacionamento
        << FakeEcoTrace::dripping(300, FakeEcoTrace::json(R"({"msg":"OK","success":true})")) << false;
    // The error status may already be known while its body still trickles in. The result has to be
    // the time-out and not "indisponível".
    QTest::newRow("correlation trickling an error")
        << kCaminhoCorrelacionamento
        << FakeEcoTrace::dripping(300, FakeEcoTrace::json(R"({"error":"indisponível"})", 500)) << false;
    // Here the authentication uses up the time, to show that it counts towards the attempt's
    // deadline and has no separate allowance.
    QTest::newRow("authentication trickling its token")
        << autenticacao << FakeEcoTrace::dripping(300, FakeEcoTrace::token()) << false;
    QTest::newRow("correlation never answering")
        << kCaminhoCorrelacionamento
        << FakeEcoTrace::delayed(600000, FakeEcoTrace::json(R"({"msg":"OK","success":true})")) << false;
    // The counterpart to the other rows: a slow answer of 600 ms is still accepted, so the
    // deadline cannot be passed by simply giving up early.
    QTest::newRow("correlation answering within the deadline")
        << kCaminhoCorrelacionamento
        << FakeEcoTrace::delayed(600, FakeEcoTrace::json(R"({"msg":"OK","success":true})")) << true;
}

// Each attempt, its authentication and its request together, ends by its
// deadline whatever the service does; three attempts are made and logged.
void TstEcoTraceClient::prazoDaTentativa()
{
    QFETCH(QString, caminho);
    QFETCH(FakeEcoTrace::Answer, resposta);
    QFETCH(bool, aceito);
    m_servico->setAnswer(caminho, resposta);
    QElapsedTimer relogio;
    relogio.start();
    bool resultado = false;
    const QString erro = correlaciona(&resultado);
    // The elapsed time is printed for the reader and not compared with a limit; the checks below
    // rest on the message and the counts.
    qInfo("correlation ended after %lld ms", relogio.elapsed());
    if (aceito) {
        QCOMPARE(erro, QString());
        QVERIFY(resultado);
        QCOMPARE(linhasLog(*m_c).size(), 1);
        return;
    }
    // Searched anywhere in the text, because an authentication failure may put its own prefix in
    // front of the time-out message.
    QVERIFY2(erro.contains(QLatin1String("Tempo esgotado")), qPrintable(erro));
    QCOMPARE(m_servico->requests(caminho).size(), 3);
    QCOMPARE(linhasLog(*m_c).size(), 3);
}

void TstEcoTraceClient::senhaNuncaSai_data()
{
    QTest::addColumn<QString>("senha");
    QTest::newRow("simples") << QStringLiteral("s3nha-Secreta!");
    // A quote and a backslash make the password look different inside JSON, where each gets a
    // backslash in front. A search for the plain form alone would miss the escaped one.
    QTest::newRow("com aspas e barra") << QStringLiteral("se\"nh\\a");
}

void TstEcoTraceClient::senhaNuncaSai()
{
    QFETCH(QString, senha);
    db::Query q(*m_c, QStringLiteral("UPDATE ZAMPO_MAT.INTEGRACAO_API SET SENHA = :SENHA"));
    q.bind(QStringLiteral("SENHA"), db::Value(senha));
    q.exec();
    // A service that answers every error with what it was sent.
    FakeEcoTrace::Answer eco = FakeEcoTrace::json({}, 401);
    eco.echoRequest = true;
    m_servico->setAnswer(QLatin1String(FakeEcoTrace::kAuthPath), eco);

    const QString erro = correlaciona();
    // The echoed body has neither "error" nor "message", so it is quoted whole after the prefix.
    // This makes sure the error really contains the echo and the search below is not run on an
    // unrelated text.
    QVERIFY2(erro.startsWith(QStringLiteral("Autenticação falhou: {\"cnpj\"")), qPrintable(erro));
    auto cliente = novoCliente();
    // This variant reports the failure as an empty token, while
    // AutenticacaoExceptionEcoTraceMETODO raises an error.
    QVERIFY(cliente->AutenticacaoEcoTraceMETODO().isEmpty());

    // The password did travel, in the authentication body only.
    const QByteArray enviado = m_servico->requests().at(0).body;
    QVERIFY(enviado.contains(R"("password":)"));
    const QList<LinhaLog> log = linhasLog(*m_c);
    // Three rows come from the report's attempts and three from the direct authentication, so
    // index 3 is the first row of the second group.
    QCOMPARE(log.size(), 6);
    // Also as it is written inside a JSON string.
    QString jsonSenha = senha;
    // Backslashes are doubled before quotes are escaped. In the opposite order, the backslash just
    // placed before a quote would be doubled too and the form searched for would be wrong.
    jsonSenha.replace(QLatin1String("\\"), QLatin1String("\\\\"))
        .replace(QLatin1String("\""), QLatin1String("\\\""));
    QVERIFY(!erro.contains(senha) && !erro.contains(jsonSenha));
    for (const LinhaLog &linha : log) {
        // Goes through every text column read back except the status and the time, in both the
        // plain and the escaped form, since any of them could repeat the echoed body.
        for (const QString &coluna :
             {linha.jsonEnvio, linha.jsonRetorno, linha.mensagemRetorno, linha.identificador}) {
            QVERIFY2(!coluna.contains(senha), qPrintable(coluna));
            QVERIFY2(!coluna.contains(jsonSenha), qPrintable(coluna));
        }
    }
    // When authentication is called on its own there is no report body to log, so a fixed sentence
    // takes its place in the sent column.
    QCOMPARE(log.at(3).jsonEnvio,
             QStringLiteral("Não foi possível autenticar o serviço. Verifique as credenciais cadastradas. "));
    // The message is inserted without escaping, so the quotes of the echoed JSON break the
    // document. It is then stored as the message and not as a JSON answer, the case
    // documentoRegistrado deals with.
    QVERIFY(
        log.at(3).mensagemRetorno.startsWith(QStringLiteral("{\"msg\": \"Autenticação falhou: {\"cnpj\"")));
}

void TstEcoTraceClient::recursoAusenteNaoEnvia()
{
    db::Query(*m_c, QStringLiteral("DELETE FROM ZAMPO_MAT.INTEGRACAO_RECURSO "
                                   "WHERE NOME_RECURSO = 'EnviaCorrelacionamentoAbate'"))
        .exec();
    // Starts as true, so the check below proves that the method returned false, and did not raise
    // and leave the value untouched.
    bool aceito = true;
    QCOMPARE(correlaciona(&aceito), QString());
    QVERIFY(!aceito);
    QVERIFY(m_servico->requests().isEmpty());
    const QList<LinhaLog> log = linhasLog(*m_c);
    // A missing resource is found before any attempt, so there is one log row and no repetition.
    // Its resource id is 0 because there is none to refer to.
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.at(0).idRecurso, 0);
    QCOMPARE(log.at(0).jsonEnvio,
             QStringLiteral("Problema com a geração do JSON em EnviaCorrelacionamentoAbateMETODO"));
    // In documents about problems found before sending, "success" is the quoted text "false".
    // Failed attempts log the bare false, so the two forms have to be expected separately.
    QCOMPARE(log.at(0).jsonRetorno, QStringLiteral(R"({"msg":"EnviaCorrelacionamentoAbate , Recurso não )"
                                                   R"(encontrado/não cadastrado","success":"false"})"));
    QCOMPARE(log.at(0).situacao, QStringLiteral("Falha na Execução"));
}

void TstEcoTraceClient::semDataSetNaoEnvia()
{
    auto cliente = novoCliente();
    // A null data set returns false without raising. The resource itself exists, so the log row
    // names it with id 11, in contrast to recursoAusenteNaoEnvia.
    QVERIFY(!cliente->EnviaCorrelacionamentoAbateEcotraceMETODO(nullptr));
    QVERIFY(m_servico->requests().isEmpty());
    const QList<LinhaLog> log = linhasLog(*m_c);
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.at(0).jsonEnvio,
             QStringLiteral("Problema com a geração do JSON em EnviaCorrelacionamentoAbateMETODO"));
    QCOMPARE(log.at(0).jsonRetorno,
             QStringLiteral(R"({"msg":"Não foi possível gerar o JSON em )"
                            R"(EnviaCorrelacionamentoAbateMETODO.","success":"false"})"));
    QCOMPARE(log.at(0).idRecurso, 11);
}

void TstEcoTraceClient::semVinculoNaoEnvia()
{
    db::ResultSet linha = linhaCorrelacionamento(*m_c);
    // Neither a connection nor a company is set. The report method answers false, while the
    // authentication variant that raises does so here as well; no request is sent and no log row
    // written.
    TFMXEcoTrace cliente;
    QVERIFY(!cliente.EnviaCorrelacionamentoAbateEcotraceMETODO(&linha));
    QVERIFY_THROWS_EXCEPTION(db::Error, cliente.AutenticacaoExceptionEcoTraceMETODO());
    QVERIFY(m_servico->requests().isEmpty());
    QVERIFY(linhasLog(*m_c).isEmpty());
}

// The four rows agree with resolving the resource path against the authentication URL, as relative
// URLs are resolved. "Rel" replaces the last segment of /Ecotrace/Autenticacao and gives
// /Ecotrace/Rel.
void TstEcoTraceClient::caminhoDoServico_data()
{
    QTest::addColumn<QString>("sufixoUrl"); // after the fake's base URL
    QTest::addColumn<QString>("caminho");   // STORED_PROCEDURE; %1 is the base URL
    QTest::addColumn<QString>("autenticacao");
    QTest::addColumn<QString>("recebido");
    QTest::newRow("caminho absoluto") << ""
                                      << "/Ecotrace/X"
                                      << "/Ecotrace/Autenticacao"
                                      << "/Ecotrace/X";
    QTest::newRow("caminho relativo") << ""
                                      << "Rel"
                                      << "/Ecotrace/Autenticacao"
                                      << "/Ecotrace/Rel";
    QTest::newRow("URL completa") << ""
                                  << "%1/outro/X"
                                  << "/Ecotrace/Autenticacao"
                                  << "/outro/X";
    // The authentication path is appended to the base path and keeps /api. A resource path
    // starting with a slash replaces the entire path, so /api is gone from the report's address.
    QTest::newRow("URL base com caminho") << "/api"
                                          << "/Ecotrace/X"
                                          << "/api/Ecotrace/Autenticacao"
                                          << "/Ecotrace/X";
}

void TstEcoTraceClient::caminhoDoServico()
{
    QFETCH(QString, sufixoUrl);
    QFETCH(QString, caminho);
    QFETCH(QString, autenticacao);
    QFETCH(QString, recebido);
    db::Query api(*m_c, QStringLiteral("UPDATE ZAMPO_MAT.INTEGRACAO_API SET URL = :URL"));
    api.bind(QStringLiteral("URL"), db::Value(m_servico->baseUrl() + sufixoUrl));
    api.exec();
    db::Query recurso(*m_c, QStringLiteral("UPDATE ZAMPO_MAT.INTEGRACAO_RECURSO SET STORED_PROCEDURE = :C "
                                           "WHERE NOME_RECURSO = 'EnviaCorrelacionamentoAbate'"));
    // Only the row with a full URL contains %1; it is completed with the fake's address, which is
    // not known when the table is filled.
    recurso.bind(
        QStringLiteral("C"),
        db::Value(caminho.contains(QLatin1String("%1")) ? caminho.arg(m_servico->baseUrl()) : caminho));
    recurso.exec();
    // With /api in the base URL the authentication arrives at a path other than the fake's usual
    // one, so the token answer has to be set up for the path of this row.
    m_servico->setAnswer(autenticacao, FakeEcoTrace::token());

    bool aceito = false;
    QCOMPARE(correlaciona(&aceito), QString());
    QVERIFY(aceito);
    const QList<FakeEcoTrace::Request> pedidos = m_servico->requests();
    QCOMPARE(pedidos.size(), 2);
    QCOMPARE(pedidos.at(0).path, autenticacao);
    QCOMPARE(pedidos.at(1).path, recebido);
}

void TstEcoTraceClient::logNoBancoNomeado()
{
    // The row to send is read through the test's own connection; the client is told just the name
    // of the database.
    db::ResultSet linha = linhaCorrelacionamento(*m_c);
    TFMXEcoTrace cliente;
    cliente.setCodigoEmpresaAutenticacao(1);
    cliente.setDataBaseNameLog(m_db->folder());
    cliente.setIdentificador(kIdentificador);
    // Naming the log database leaves the client without a bound connection: IsDBX() is false and
    // SQLConexao() is null. Binding a connection further down reverses both.
    QVERIFY(!cliente.IsDBX());
    QCOMPARE(cliente.SQLConexao(), nullptr);
    m_servico->setAnswer(kCaminhoCorrelacionamento,
                         FakeEcoTrace::json(R"({"error":"sem msg","success":true})"));
    QVERIFY(cliente.EnviaCorrelacionamentoAbateEcotraceMETODO(&linha));
    // Written through the client's own session, committed there.
    const QList<LinhaLog> log = linhasLog(*m_c);
    QCOMPARE(log.size(), 1);
    // This answer has no "msg" but has "error", so the log message is taken from there and not
    // from the whole answer. The status follows "success" and is still "Executada".
    QCOMPARE(log.at(0).mensagemRetorno, QStringLiteral("sem msg"));
    QCOMPARE(log.at(0).situacao, QStringLiteral("Executada"));

    // Binding to the connection again forgets the name.
    cliente.setSQLConexao(m_c.get());
    QVERIFY(cliente.IsDBX());
    QVERIFY(cliente.DataBaseNameLog().isEmpty());
}

void TstEcoTraceClient::httpsVerificaOCertificado()
{
    // A second service, separate from m_servico, speaks https. The API row is pointed at it, so
    // m_servico receives nothing in this test.
    FakeEcoTrace seguro(FakeEcoTrace::Scheme::Https);
    db::Query q(*m_c, QStringLiteral("UPDATE ZAMPO_MAT.INTEGRACAO_API SET URL = :URL"));
    q.bind(QStringLiteral("URL"), db::Value(seguro.baseUrl()));
    q.exec();

    // Signed by nobody the system trusts: refused before any request.
    const QString erro = correlaciona();
    QCOMPARE(erro, QStringLiteral("Autenticação falhou: Certificado do servidor 127.0.0.1:%1 não é confiável")
                       .arg(seguro.port()));
    // The refusal has to come during the handshake. A request arriving here would mean that the
    // password had been sent to a server that was not verified.
    QVERIFY(seguro.requests().isEmpty());

    // Once the system's authorities include it, the same service is reached.
    QTemporaryFile autoridades;
    QVERIFY(autoridades.open());
    autoridades.write(seguro.certificatePem());
    // Closing writes the buffered certificate to disk, where the TLS library can read it. The file
    // remains until `autoridades` goes out of scope, so it is there during the call below.
    autoridades.close();
    // OpenSSL takes its default authorities from the file named by this variable, so the self-made
    // certificate is trusted without touching the system's store.
    qputenv("SSL_CERT_FILE", autoridades.fileName().toLocal8Bit());
    bool aceito = false;
    const QString depois = correlaciona(&aceito);
    // Removed before the result is checked, because a failing QCOMPARE leaves the function at once
    // and the variable would stay set for whatever runs later in the process.
    qunsetenv("SSL_CERT_FILE");
    QCOMPARE(depois, QString());
    QVERIFY(aceito);
    // Both requests arrived over https, the authentication and the report, and the first attempt
    // was enough.
    QCOMPARE(seguro.requests().size(), 2);
}

// Provides main() with a QCoreApplication, so no display is needed for the client and the fake
// service to run in one process.
QTEST_GUILESS_MAIN(TstEcoTraceClient)
#include "tst_ecotraceclient.moc"
