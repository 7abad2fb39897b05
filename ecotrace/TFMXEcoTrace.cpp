// TFMXEcoTrace: binding, authentication, sending, the error document and the
// call log. The operations are in TFMXEcoTraceOperacoes.cpp.

#include "TFMXEcoTrace.h"

#include "JsonTexto.h"
#include "NamedDatabase.h"
#include "TFMXAutenticacao.h"
#include "base/Error.h"
#include "base/Platform.h"

namespace ecotrace {

using json::Json;

namespace {

// In capitals because the credential query compares it with UPPER(NOME).
const QString kNomeApi = QStringLiteral("ECOTRACE");
// Contains "Socket Error" itself, so passing it through socketOuTexto a second time gives the same
// text.
const QString kSocketError = QStringLiteral("Socket Error - Servidor não Localizado");
const QString kPrefixoEscala =
    QStringLiteral("Não foi possível fechar a Escala de Abate porque houve falha na comunicação! Por favor, "
                   "contacte o Setor de TI!\r");

// The second stack waits as long as its platform's defaults.
constexpr HttpTimeouts kTemposSegundaPilha{std::chrono::milliseconds(30000),
                                           std::chrono::milliseconds(30000)};

// A failure's text as the operator sees it: any socket error reads as a server
// that was not found.
QString socketOuTexto(const QString &texto)
{
    return texto.contains(QLatin1String("SOCKET ERROR"), Qt::CaseInsensitive) ? kSocketError : texto;
}

// The message of an error answer: its member "error", else "message", else
// "code", else (not JSON, or none of them) the body itself.
QString mensagemDaResposta(const QString &corpo)
{
    if (const std::optional<Json> doc = json::analisa(corpo)) {
        // The order decides when several members are present: {"code":"7","message":"x"} gives
        // "x".
        for (const char *membro : {"error", "message", "code"})
            if (const std::optional<QString> valor = json::membro(*doc, membro))
                return *valor;
    }
    return corpo;
}

// Rebuilds a status line such as "HTTP/1.1 503 Service Unavailable" for server errors. Both values
// go into a single arg() call, so a percent sign in the reason is not taken for a placeholder.
QString textoHttp(const HttpResponse &resposta)
{
    return QStringLiteral("HTTP/1.1 %1 %2")
        .arg(QString::number(resposta.status), QString::fromLatin1(resposta.reason));
}

// A fixed platform clock, when set, replaces the real one, so log times are repeatable in such a
// run.
QDateTime agora()
{
    const QDateTime fixo = platform::fixedNow();
    return fixo.isValid() ? fixo : QDateTime::currentDateTime();
}

} // namespace

// A copy of what one exchange needs, so the TFMXAutenticacao it came from can be dropped at once.
struct TFMXEcoTrace::Credenciais
{
    QString cnpj;
    QString email;
    QString senha;
    QString baseUrl;
};

// Creates the two HTTP stacks with their own timeouts. The client has no database yet: until one
// of the two binding setters is called, recursos() and carregaCredenciais() raise an error and
// nothing is logged.
TFMXEcoTrace::TFMXEcoTrace(const QString &, qint32)
    : FRestClient(HttpTimeouts{}), RESTClient(kTemposSegundaPilha)
{
}

TFMXEcoTrace::~TFMXEcoTrace() = default;

// Switches to the caller's connection, which is not owned and must outlive its use here. The name
// and its session are dropped, because conexaoDoLog and carregaCredenciais give a name precedence
// over a connection. On a client bound by name, passing null changes nothing, since the stored
// pointer is already null; clear that binding with an empty name instead.
void TFMXEcoTrace::setSQLConexao(db::Connection *value)
{
    if (value == FSQLConnection)
        return;
    FDataBaseNameLog.clear();
    FConexaoNomeada.reset();
    FSQLConnection = value;
    FIsDBX = value != nullptr;
    FRecursoAPI = value ? std::make_unique<TFMXRecursosAPI>(*value, kNomeApi, FIdApiIntegracao) : nullptr;
}

// Switches to a database given by name; an empty name leaves the client unbound.
void TFMXEcoTrace::setDataBaseNameLog(const QString &value)
{
    if (value == FDataBaseNameLog)
        return;
    FConexaoNomeada.reset();
    // Built before the fields below change, so if this fails the old binding stays. The session
    // closed above is then simply opened again by conexaoDoLog.
    FRecursoAPI =
        value.isEmpty() ? nullptr : std::make_unique<TFMXRecursosAPI>(value, kNomeApi, FIdApiIntegracao);
    FSQLConnection = nullptr;
    FIsDBX = false;
    FDataBaseNameLog = value;
}

TFMXRecursosAPI &TFMXEcoTrace::recursos()
{
    if (!FRecursoAPI)
        throw db::Error(QStringLiteral("Cliente EcoTrace sem banco de dados associado."));
    return *FRecursoAPI;
}

// Opens the named session on first need and keeps it for later calls. Opening can fail with an
// exception, which GravaLogEcotrace absorbs; a null result means that there is nowhere to log.
db::Connection *TFMXEcoTrace::conexaoDoLog()
{
    if (!FDataBaseNameLog.isEmpty()) {
        if (!FConexaoNomeada)
            FConexaoNomeada = openNamedDatabase(FDataBaseNameLog);
        return FConexaoNomeada.get();
    }
    return FIsDBX ? FSQLConnection : nullptr;
}

// Reads the tables again on each call, so changed credentials count from the next exchange. An id
// of 0 selects the API by the name ECOTRACE; any other id selects that row.
TFMXEcoTrace::Credenciais TFMXEcoTrace::carregaCredenciais(qint32 idApi)
{
    std::unique_ptr<TFMXAutenticacao> autenticacao;
    if (!FDataBaseNameLog.isEmpty())
        autenticacao =
            std::make_unique<TFMXAutenticacao>(FDataBaseNameLog, FCodigoEmpresaAutenticacao, kNomeApi, idApi);
    else if (FIsDBX && FSQLConnection)
        autenticacao =
            std::make_unique<TFMXAutenticacao>(*FSQLConnection, FCodigoEmpresaAutenticacao, kNomeApi, idApi);
    else
        throw db::Error(QStringLiteral("Cliente EcoTrace sem banco de dados associado."));
    // Remembered so that semSenha can blank it out. This has to happen before the exchange, whose
    // error texts may repeat the password.
    FSenhaEmUso = autenticacao->SENHA();
    return {autenticacao->CNPJ(), autenticacao->EMAIL(), autenticacao->SENHA(), autenticacao->BASEURL()};
}

// The password never leaves in a text: not in an error message, not in the log,
// even when a service echoes what it was sent.
QString TFMXEcoTrace::semSenha(const QString &texto) const
{
    // Needed because QString::replace with an empty search text would insert the asterisks between
    // all characters.
    if (FSenhaEmUso.isEmpty())
        return texto;
    QString limpo = texto;
    limpo.replace(FSenhaEmUso, QStringLiteral("****"));
    // Also as it appears inside a JSON string.
    const QString escapada = json::texto(Json(json::utf8(FSenhaEmUso))).mid(1).chopped(1);
    // A password a"b appears in JSON as a\"b, which the first replacement does not find. When
    // nothing needed escaping both forms are equal and one pass is enough.
    if (escapada != FSenhaEmUso)
        limpo.replace(escapada, QStringLiteral("****"));
    return limpo;
}

HttpResponse TFMXEcoTrace::postaAutenticacao(const Credenciais &credenciais)
{
    Json corpo = Json::object();
    corpo["cnpj"] = json::utf8(credenciais.cnpj);
    corpo["email"] = json::utf8(credenciais.email);
    corpo["password"] = json::utf8(credenciais.senha);
    const HttpHeaders cabecalhos{{"Cache-Control", "no-cache"}, {"Content-Type", "application/json"}};
    // Leaves two marks for EnviaRequisicao: the method is now Post and the URL is the base for
    // relative service paths. An operation that sends GET or PUT must therefore set its method
    // after authenticating.
    FMetodo = Metodo::Post;
    FUrlRequisicao = QUrl(credenciais.baseUrl + QStringLiteral("/Ecotrace/Autenticacao"));
    return FRestClient.send("POST", FUrlRequisicao, cabecalhos, json::texto(corpo).toUtf8(), prazoDaTroca());
}

// With FPrazoTentativa set, authentication and request share that one end point; otherwise each
// exchange gets the full kPrazoTentativa counted from its own start. The steady clock keeps this
// independent of changes to the system time.
HttpDeadline TFMXEcoTrace::prazoDaTroca() const
{
    return FPrazoTentativa ? *FPrazoTentativa : std::chrono::steady_clock::now() + kPrazoTentativa;
}

// The token of a successful answer; an empty answer gives an empty token. An
// answer that is not JSON, or has no "token", raises the JSON layer's error.
QString TFMXEcoTrace::tokenDaResposta(const HttpResponse &resposta)
{
    const QString corpo = QString::fromUtf8(resposta.body);
    if (corpo.isEmpty())
        return {};
    // at() raises when "token" is missing or the document is not an object, and parse() when the
    // text is not JSON; both exceptions derive from Json::exception. The message passes through
    // semSenha before it leaves.
    try {
        const Json doc = Json::parse(json::utf8(corpo));
        return json::textoSimples(doc.at("token"));
    } catch (const Json::exception &e) {
        throw db::Error(semSenha(json::respostaInvalida(e)));
    }
}

// db::Error carries its text as a QString; for other exceptions what() is read as UTF-8.
QString TFMXEcoTrace::mensagemDe(const std::exception &e)
{
    if (const auto *erro = dynamic_cast<const db::Error *>(&e))
        return erro->message();
    return QString::fromUtf8(e.what());
}

// One attempt: load credentials, post them, extract the token. On failure it throws and also
// leaves the text in falha, which AutenticacaoEcoTraceMETODO logs. The two can differ: for a
// transport failure the exception has the prefix "Autenticação falhou: " and falha does not.
QString TFMXEcoTrace::autenticaUmaVez(QString &falha)
{
    falha.clear();
    try {
        const Credenciais credenciais = carregaCredenciais(0);
        HttpResponse resposta;
        try {
            resposta = postaAutenticacao(credenciais);
        } catch (const HttpFailure &erro) {
            falha = socketOuTexto(semSenha(erro.message()));
            throw db::Error(QStringLiteral("Autenticação falhou: ") + falha);
        }
        if (!resposta.isSuccess()) {
            const QString corpo = QString::fromUtf8(resposta.body);
            const std::optional<Json> doc = json::analisa(corpo);
            std::optional<QString> mensagem;
            // "error" is preferred to "message"; with neither, or with an answer that is not JSON,
            // the raw body follows the prefix.
            if (doc)
                mensagem = json::membro(*doc, "error");
            if (doc && !mensagem)
                mensagem = json::membro(*doc, "message");
            falha = semSenha(mensagem ? *mensagem : QStringLiteral("Autenticação falhou: ") + corpo);
            throw db::Error(falha);
        }
        return tokenDaResposta(resposta);
    } catch (const std::exception &e) {
        // Still empty when loading the credentials or reading the token failed, since those steps
        // do not fill it themselves. The original exception is then passed on unchanged.
        if (falha.isEmpty())
            falha = mensagemDe(e);
        throw;
    }
}

// A single attempt without logging; the failure reaches the caller as an exception.
QString TFMXEcoTrace::AutenticacaoExceptionEcoTraceMETODO()
{
    QString falha;
    return autenticaUmaVez(falha);
}

// Up to three attempts, one directly after the other, each reading the credentials anew and
// logging its failure. After the third an empty token is returned instead of an exception, so the
// caller has to test for it. A successful answer with an empty body also gives an empty token and
// ends the loop at once.
QString TFMXEcoTrace::AutenticacaoEcoTraceMETODO()
{
    for (int tentativa = 1; tentativa <= 3; ++tentativa) {
        QString falha;
        try {
            return autenticaUmaVez(falha);
        } catch (const std::exception &) {
            GravaLogEcotrace(
                QStringLiteral(
                    "Não foi possível autenticar o serviço. Verifique as credenciais cadastradas. "),
                QStringLiteral("{\"msg\": \"%1\", \"success\": false}").arg(falha));
        }
    }
    return {};
}

// Authenticates the API chosen by FIdApiIntegracao through the second stack. It leaves FMetodo and
// FUrlRequisicao alone, so it does not prepare a relative path for EnviaRequisicao.
QString TFMXEcoTrace::AutenticacaoExceptionEcoTraceMETODO_IA()
{
    const Credenciais credenciais = carregaCredenciais(FIdApiIntegracao);
    Json corpo = Json::object();
    corpo["email"] = json::utf8(credenciais.email);
    corpo["password"] = json::utf8(credenciais.senha);
    const HttpHeaders cabecalhos{{"Content-Type", "application/json"}};
    const HttpResponse resposta =
        RESTClient.send("POST", QUrl(joinUrl(credenciais.baseUrl, QStringLiteral("/auth/get-token"))),
                        cabecalhos, json::texto(corpo).toUtf8());
    // Just status 200 counts as success here, whereas the other authentication accepts whatever
    // isSuccess() does.
    if (resposta.status == 200)
        return tokenDaResposta(resposta);
    // For server errors the status line is reported and the body is left out.
    if (resposta.status >= 500)
        throw db::Error(textoHttp(resposta));
    const QString texto = QString::fromUtf8(resposta.body);
    QString mensagem = QStringLiteral(" Mensagem:  Erro desconhecido");
    if (!texto.isEmpty()) {
        // Status 401 with {"message":"x"} ends as "Autenticação falhou. Código: 401 Mensagem: x";
        // without that member the whole body takes the place of x.
        const std::optional<Json> doc = json::analisa(texto);
        const std::optional<QString> membro = doc ? json::membro(*doc, "message") : std::nullopt;
        mensagem = QStringLiteral(" Mensagem: ") + (membro ? *membro : texto);
    }
    throw db::Error(semSenha(QStringLiteral("Autenticação falhou. Código: ") +
                             QString::number(resposta.status) + mensagem));
}

// Sends texto by the current FMetodo, as the query for GET and as the body for POST and PUT. It
// returns true with the answer in FMSGRetorno, or throws; it does not return false.
bool TFMXEcoTrace::EnviaRequisicao(const QString &token, const QString &texto)
{
    const HttpHeaders cabecalhos{{"Cache-Control", "no-cache"},
                                 {"Content-type", "application/json"},
                                 {"x-access-token", token.toUtf8()}};
    QString mensagem;
    try {
        // A service path that is not an absolute URL is taken relative to the
        // authentication request just made: same scheme, host and port.
        const QUrl servico(FServico);
        QUrl destino = servico;
        if (servico.isRelative()) {
            // Without an earlier authentication there is no base to resolve against. The error is
            // caught below and gets the same treatment as a failed exchange.
            if (!FUrlRequisicao.isValid() || FUrlRequisicao.isRelative())
                throw db::Error(QStringLiteral("Endereço do serviço \"%1\" sem URL base").arg(FServico));
            // Standard URL resolution: a path starting with "/" replaces the whole path of the
            // base, while one without it replaces just the last segment.
            destino = FUrlRequisicao.resolved(servico);
        }
        HttpResponse resposta;
        switch (FMetodo) {
        case Metodo::Get:
            // The text is appended to the encoded URL, and tolerant parsing encodes characters
            // such as blanks.
            destino =
                QUrl(destino.toString(QUrl::FullyEncoded) + QLatin1Char('?') + texto, QUrl::TolerantMode);
            resposta = FRestClient.send("GET", destino, cabecalhos, {}, prazoDaTroca());
            break;
        case Metodo::Post:
            resposta = FRestClient.send("POST", destino, cabecalhos, texto.toUtf8(), prazoDaTroca());
            break;
        case Metodo::Put:
            resposta = FRestClient.send("PUT", destino, cabecalhos, texto.toUtf8(), prazoDaTroca());
            break;
        }
        // Set once an answer has arrived, whatever its status, so the next relative path resolves
        // against this address. A failed send leaves the former one.
        FUrlRequisicao = destino;
        if (resposta.isSuccess()) {
            FMSGRetorno = QString::fromUtf8(resposta.body);
            return true;
        }
        mensagem = mensagemDaResposta(QString::fromUtf8(resposta.body));
    } catch (const db::Error &e) {
        mensagem = socketOuTexto(e.message());
    }
    // The password is removed first, then the schedule's operator text is put in front, so the
    // prefix is not altered.
    mensagem = semSenha(mensagem);
    if (FIntegracao == TIntegracao::tiEscalaAbate)
        mensagem.prepend(kPrefixoEscala);
    throw db::Error(mensagem);
}

// Sends a GET through the second stack whatever FMetodo says, with the token as a bearer
// credential. The credentials are read again here for their base URL.
bool TFMXEcoTrace::EnviaRequisicaoREST(const QString &token, const QString &query)
{
    const Credenciais credenciais = carregaCredenciais(FIdApiIntegracao);
    const QString recurso = FServico + QLatin1Char('?') + query;
    const QUrl servico(FServico);
    // A relative service is joined to the base URL, so a path within that URL is kept, unlike in
    // EnviaRequisicao, where a leading "/" replaces it. An absolute service is used as it stands.
    const QUrl destino(servico.isRelative() ? joinUrl(credenciais.baseUrl, recurso) : recurso,
                       QUrl::TolerantMode);
    const HttpHeaders cabecalhos{{"Authorization", "Bearer " + token.toUtf8()}};
    const HttpResponse resposta = RESTClient.send("GET", destino, cabecalhos);
    if (resposta.status == 200) {
        FMSGRetorno = QString::fromUtf8(resposta.body);
        return true;
    }
    if (resposta.status >= 500)
        throw db::Error(textoHttp(resposta));
    const QString texto = QString::fromUtf8(resposta.body);
    QString mensagem = QStringLiteral(" Mensagem: Erro desconhecido");
    if (!texto.isEmpty()) {
        const std::optional<Json> doc = json::analisa(texto);
        const std::optional<QString> membro = doc ? json::membro(*doc, "message") : std::nullopt;
        mensagem = QStringLiteral(" Mensagem: ") + (membro ? *membro : texto);
    }
    throw db::Error(semSenha(QStringLiteral("O Serviço (") + FServico + QStringLiteral(") falhou. Código: ") +
                             QString::number(resposta.status) + mensagem));
}

// Gives a local failure the shape of a service answer: GravaLogEcotrace finds its message under
// "msg" and, through "success", records it as failed.
QString TFMXEcoTrace::MontaRetornoErro(const QString &texto)
{
    return QStringLiteral("{\"msg\":\"") + texto + QStringLiteral("\",") +
           QStringLiteral("\"success\":false}");
}

// Turns one exchange into a row of the integration log. A blank answer or a client without a
// database writes nothing, and the caller is not told of it.
void TFMXEcoTrace::GravaLogEcotrace(const QString &envio, const QString &retorno) noexcept
{
    try {
        if (retorno.trimmed().isEmpty())
            return;
        db::Connection *conexao = conexaoDoLog();
        if (!conexao)
            return;
        const QString resposta = semSenha(retorno);

        QString jsonRetorno;
        // These defaults stand when the answer is not JSON: the raw text is the message, the JSON
        // column stays empty and the call counts as failed.
        QString mensagem = resposta;
        QString sucesso = QStringLiteral("false");
        if (const std::optional<Json> doc = json::analisa(resposta)) {
            jsonRetorno = resposta;
            // "msg" comes first. Without it, a client bound by name tries "error", and one bound
            // to a connection logs the whole answer.
            if (const std::optional<QString> msg = json::membro(*doc, "msg"))
                mensagem = *msg;
            else if (!FDataBaseNameLog.isEmpty())
                mensagem = json::membro(*doc, "error").value_or(resposta);
            // An answer without "success" (or with an empty or null one) did not succeed.
            const bool sucessoNulo =
                doc->is_object() && doc->contains("success") && doc->at("success").is_null();
            sucesso = sucessoNulo ? QString() : json::membro(*doc, "success").value_or(QString());
            if (sucesso.isEmpty())
                sucesso = QStringLiteral("false");
        }
        // Just the exact text "false" means failure, which is why the missing, empty and null
        // cases were turned into it above.
        const QString situacao = sucesso == QLatin1String("false") ? QStringLiteral("Falha na Execução")
                                                                   : QStringLiteral("Executada");

        QString identificador = FIdentificador;
        if (FIntegracao == TIntegracao::tiCodigoDeBarra) {
            // Joined without separators: sequence "12", side "1" and lot "77" give "12177". On
            // success a fixed sentence replaces the service's message.
            identificador = FSeqCodBarras + FBandaCodBarras + FLoteCodBarras;
            if (situacao == QLatin1String("Executada"))
                mensagem = QStringLiteral("Código Solicitado com Sucesso");
        }
        // With no resource object the id is 0, and the row is still written; the same id also
        // fills the key parameter.
        const qint32 id = FRecursoAPI ? FRecursoAPI->ULTIMOIDINTEGRACAO() : 0;

        db::Query q(
            *conexao,
            QStringLiteral("BEGIN zampo_mat.pkg_integracao_log.inserir_log_ecotrace(:id_integracao_recurso, "
                           ":datahora, :identificador, :chave, :situacao, :json_envio, :json_retorno, "
                           ":mensagem_retorno); END;"));
        q.bind(QStringLiteral("id_integracao_recurso"), db::Value(id));
        q.bind(QStringLiteral("datahora"),
               db::Value(agora().toString(QStringLiteral("dd/MM/yyyy  HH:mm:ss"))));
        q.bind(QStringLiteral("identificador"), db::Value(identificador));
        q.bind(QStringLiteral("chave"), db::Value(id));
        q.bind(QStringLiteral("situacao"), db::Value(situacao));
        q.bind(QStringLiteral("json_envio"), db::Value(envio));
        q.bind(QStringLiteral("json_retorno"), db::Value(jsonRetorno));
        q.bind(QStringLiteral("mensagem_retorno"), db::Value(mensagem));
        // Inside the caller's transaction a failed log is undone alone, and the
        // transaction goes on as if the log had not been tried.
        db::Savepoint logIsolado(*conexao);
        q.exec();
        // Reached only when the insert succeeded. An exception skips it, and the savepoint's
        // destructor undoes the log.
        logIsolado.release();
    } catch (...) {
        // The log never fails the exchange it records.
    }
}

} // namespace ecotrace
