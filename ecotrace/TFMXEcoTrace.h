#pragma once
// TFMXEcoTrace: the client of the EcoTrace traceability service. Each operation
// turns query rows into the JSON body the service expects (MapasEcoTrace.h),
// authenticates with the company's tax number and the API's credentials
// (TFMXAutenticacao), sends the body to the service path configured for the
// operation (TFMXRecursosAPI), tries up to three times, and logs every exchange
// through zampo_mat.pkg_integracao_log.inserir_log_ecotrace.
//
// Use: create, set CodigoEmpresaAutenticacao (and IdApiIntegracao), bind with
// setSQLConexao (or setDataBaseNameLog), set Identificador, call one operation,
// destroy. With the connection binding the log rows are written on that
// connection, inside whatever transaction it has open.
//
// No token is kept: every attempt authenticates again. The password travels only
// in the authentication body; texts that come back from the service are cleared
// of it before they reach an error message or the log.
//
// Blocking calls on the caller's thread (the user-interface thread); the first
// HTTP client waits at most 1000 ms to connect and 1000 ms for each read, and
// an attempt (its authentication and its request together) ends within
// kPrazoTentativa whatever the service does, so three attempts stay within the
// lock wait the other workstations give a registration in progress.

#include "HttpClient.h"
#include "TFMXRecursosAPI.h"
#include "db/Connection.h"
#include "db/Query.h"

#include <QDate>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace ecotrace {

enum class TIntegracao : quint8
{
    tiCorrelacionamento = 0,
    tiClassificacaoAbate = 1,
    tiCodigoDeBarra = 2,
    tiPesoResgate = 3,
    tiEscalaAbate = 4,
    tiCancelaPeso = 5,
    tiCancelaPesoMorto = 6,
    tiAtualizaPeso = 7,
    tiConsultaSequencialIA = 8,
};

class TFMXEcoTrace
{
public:
    // The deadline of one attempt: connecting, sending and receiving both the
    // authentication and the request.
    static constexpr std::chrono::milliseconds kPrazoTentativa{1000};

    // The arguments are not used: the service's address comes from the API row.
    TFMXEcoTrace(const QString &ABaseURL = {}, qint32 APorta = 0);
    ~TFMXEcoTrace();
    TFMXEcoTrace(const TFMXEcoTrace &) = delete;
    TFMXEcoTrace &operator=(const TFMXEcoTrace &) = delete;

    // --- binding ---
    db::Connection *SQLConexao() const { return FSQLConnection; }
    // Another connection: the named database is forgotten and the resource
    // lookup is rebuilt on the connection for the API "ECOTRACE".
    void setSQLConexao(db::Connection *value);
    const QString &DataBaseNameLog() const { return FDataBaseNameLog; }
    // Another name: the resource lookup is rebuilt on that database and the
    // connection is forgotten.
    void setDataBaseNameLog(const QString &value);
    bool IsDBX() const { return FIsDBX; }
    TFMXRecursosAPI *RecursoAPI() const { return FRecursoAPI.get(); }

    // --- plain fields ---
    qint32 CodigoEmpresaAutenticacao() const { return FCodigoEmpresaAutenticacao; }
    void setCodigoEmpresaAutenticacao(qint32 value) { FCodigoEmpresaAutenticacao = value; }
    // Set before binding to take effect on the resource lookup.
    qint32 IdApiIntegracao() const { return FIdApiIntegracao; }
    void setIdApiIntegracao(qint32 value) { FIdApiIntegracao = value; }
    const QString &Identificador() const { return FIdentificador; }
    void setIdentificador(const QString &value) { FIdentificador = value; }
    const QString &SeqCodBarras() const { return FSeqCodBarras; }
    void setSeqCodBarras(const QString &value) { FSeqCodBarras = value; }
    const QString &LoteCodBarras() const { return FLoteCodBarras; }
    void setLoteCodBarras(const QString &value) { FLoteCodBarras = value; }
    const QString &BandaCodBarras() const { return FBandaCodBarras; }
    void setBandaCodBarras(const QString &value) { FBandaCodBarras = value; }
    const QString &JSONEnvio() const { return FJSONEnvio; }
    void setJSONEnvio(const QString &value) { FJSONEnvio = value; }
    const QString &MSGRetorno() const { return FMSGRetorno; }
    void setMSGRetorno(const QString &value) { FMSGRetorno = value; }
    bool verificaAPIECOTRace() const { return FverificaAPIECOTRace; }
    void setverificaAPIECOTRace(bool value) { FverificaAPIECOTRace = value; }
    TIntegracao Integracao() const { return FIntegracao; }

    // --- authentication: each returns the token ---
    // One attempt; raises db::Error on failure.
    QString AutenticacaoExceptionEcoTraceMETODO();
    // Up to three attempts, each failure logged; an empty token after the third.
    QString AutenticacaoEcoTraceMETODO();
    // The sequence query's service entry ("/auth/get-token"); raises on failure.
    QString AutenticacaoExceptionEcoTraceMETODO_IA();

    // --- sending, after the operation has set its service path ---
    // Through the first HTTP client with the "x-access-token" header; true, or
    // raises db::Error with the service's message.
    bool EnviaRequisicao(const QString &token, const QString &texto);
    // Through the second stack with a bearer token, GET only; true, or raises.
    bool EnviaRequisicaoREST(const QString &token, const QString &query);
    // {"msg":"<texto>","success":false}, the text unchanged.
    static QString MontaRetornoErro(const QString &texto);
    // One log row for an exchange; never fails the caller.
    void GravaLogEcotrace(const QString &envio, const QString &retorno) noexcept;
    // Stores a barcode answer in ZAMPO_PEC.CARCACA_PESAGEM_ECOTRACE (named
    // binding only); raises on a bad answer or a database error.
    void GravaCodigoBarras(const QString &resposta, const db::Value &idCarcacaPesagem);

    // --- operations: true when a request was accepted ---
    bool EnviaCorrelacionamentoAbateEcotraceMETODO(db::ResultSet *ADataSet);
    bool EnviaClassificaoAbateEcotraceMETODO(db::ResultSet *ADataSet);
    bool SolicitaCodigoBarrasEcotraceMETODO(db::ResultSet *ADataSet);
    bool AtualizaPesoResgateEcotraceMETODO(db::ResultSet *ADataSet);
    bool AtualizaPesoEcotraceMETODO(db::ResultSet *ADataSet);
    bool EscalaAbateEcotraceMETODO(db::ResultSet *ADataSet, db::ResultSet *ANotaFiscalDS);
    bool CancelaPesoEcotraceMETODO(db::ResultSet *ADataSet);
    bool CancelaPesoMortoEcotraceMETODO();
    bool ConsultaSequencialMETODO_IA(const QDate &ADataAbate, const QString &ASequencia, qint32 ABanda,
                                     QString &ARetorno);

    // The body of the scale operation (empty without rows); public for its tests.
    static QString MontaCorpoEscalaAbate(db::ResultSet *ADataSet, db::ResultSet *ANotaFiscalDS);

private:
    enum class Metodo
    {
        Get,
        Post,
        Put
    };
    struct Credenciais;

    TFMXRecursosAPI &recursos();
    Credenciais carregaCredenciais(qint32 idApi);
    HttpResponse postaAutenticacao(const Credenciais &credenciais);
    // The deadline of an exchange of the first client: the attempt's under way,
    // or kPrazoTentativa from now for an exchange outside the attempts.
    HttpDeadline prazoDaTroca() const;
    QString tokenDaResposta(const HttpResponse &resposta);
    // One authentication request: the token, or db::Error with the message of the
    // exception form and `falha` set to the failure's own text (for the log).
    QString autenticaUmaVez(QString &falha);
    static QString mensagemDe(const std::exception &e);
    QString semSenha(const QString &texto) const;
    db::Connection *conexaoDoLog();

    // What sets one operation apart (its resource, how its body is built, what a
    // failure does), and the one path every operation runs through; see the .cpp.
    struct Operacao;
    bool enviaOperacao(const Operacao &operacao, db::ResultSet *ADataSet);
    bool enviaComTentativas(const Operacao &operacao, const QString &corpo,
                            const std::function<void()> &aposAceite = {});
    void registraProblema(const Operacao &operacao, const QString &mensagem = {});

    bool FisMSGCodigoBarras = false;
    QString FSeqCodBarras;
    QString FLoteCodBarras;
    QString FBandaCodBarras;
    QString FIdentificador;
    bool FverificaAPIECOTRace = false;
    HttpClient FRestClient;
    Metodo FMetodo = Metodo::Post;
    QUrl FUrlRequisicao;                         // the URL of the last request of the first client
    std::optional<HttpDeadline> FPrazoTentativa; // of the attempt under way
    QString FJSONEnvio;
    QString FMSGRetorno;
    QString FServico;
    QString FDataBaseNameLog;
    std::unique_ptr<TFMXRecursosAPI> FRecursoAPI;
    qint32 FCodigoEmpresaAutenticacao = 0;
    qint32 FIdApiIntegracao = 0;
    db::Connection *FSQLConnection = nullptr;
    bool FIsDBX = false;
    TIntegracao FIntegracao = TIntegracao::tiCorrelacionamento;
    HttpClient RESTClient;
    QString FSenhaEmUso; // the password of the last authentication, to clear it from texts
    std::unique_ptr<db::Connection> FConexaoNomeada; // session of the named database
};

// Three attempts and the work around them end before another workstation,
// waiting for this registration's lock, gives up.
static_assert(3 * TFMXEcoTrace::kPrazoTentativa < db::Connection::kDefaultLockWait);

} // namespace ecotrace
