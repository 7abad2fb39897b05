// The operations of TFMXEcoTrace. They share one template: look the operation's
// resource up, build the body, then up to three attempts of authenticate, send
// and log, each failed attempt logged with a failure document.

#include "JsonTexto.h"
#include "MapasEcoTrace.h"
#include "TFMXEcoTrace.h"
#include "base/Error.h"

#include <functional>

namespace ecotrace {

using json::Json;

struct TFMXEcoTrace::Envio
{
    TIntegracao integracao;
    QString (TFMXRecursosAPI::*recurso)();
    QString corpo;
    bool levantaNaTerceiraFalha = false; // else the third failure returns false
    bool metodoGet = false;              // GET, set after each authentication
    std::function<void()> aposAceite;    // runs before the log of an accepted answer
};

bool TFMXEcoTrace::enviaComTentativas(const Envio &envio)
{
    for (int tentativa = 1;; ++tentativa) {
        // The attempt's authentication and request share one deadline.
        FPrazoTentativa = std::chrono::steady_clock::now() + kPrazoTentativa;
        try {
            const QString token = AutenticacaoExceptionEcoTraceMETODO();
            if (envio.metodoGet)
                FMetodo = Metodo::Get;
            FIntegracao = envio.integracao;
            FServico = (recursos().*envio.recurso)();
            EnviaRequisicao(token, envio.corpo);
            FPrazoTentativa.reset();
            if (envio.aposAceite)
                envio.aposAceite();
            GravaLogEcotrace(envio.corpo, FMSGRetorno);
            return true;
        } catch (const std::exception &e) {
            FPrazoTentativa.reset();
            const QString mensagem = mensagemDe(e);
            GravaLogEcotrace(envio.corpo, MontaRetornoErro(mensagem));
            if (tentativa >= 3) {
                if (envio.levantaNaTerceiraFalha)
                    throw db::Error(mensagem);
                return false;
            }
        }
    }
}

// A body that could not be built is logged instead of being sent.
void TFMXEcoTrace::registraProblema(const QString &operacao, bool sucessoComoTexto, const QString &mensagem)
{
    const QString texto =
        mensagem.isEmpty() ? QStringLiteral("Não foi possível gerar o JSON em ") + operacao + QLatin1Char('.')
                           : mensagem;
    GravaLogEcotrace(QStringLiteral("Problema com a geração do JSON em ") + operacao,
                     QStringLiteral("{\"msg\":\"") + texto + QStringLiteral("\",\"success\":") +
                         (sucessoComoTexto ? QStringLiteral("\"false\"") : QStringLiteral("false")) +
                         QLatin1Char('}'));
}

bool TFMXEcoTrace::EnviaCorrelacionamentoAbateEcotraceMETODO(db::ResultSet *ADataSet)
{
    const QString operacao = QStringLiteral("EnviaCorrelacionamentoAbateMETODO");
    FIntegracao = TIntegracao::tiCorrelacionamento;
    QString corpo;
    try {
        recursos().EnviaCorrelacionamentoAbate();
        FMetodo = Metodo::Post;
        corpo = MontaJSONObjeto(ADataSet, MapaCorrelacionamento());
    } catch (const std::exception &e) {
        registraProblema(operacao, true, mensagemDe(e));
        return false;
    }
    if (corpo.isEmpty()) {
        registraProblema(operacao, true);
        return false;
    }
    return enviaComTentativas({TIntegracao::tiCorrelacionamento,
                               &TFMXRecursosAPI::EnviaCorrelacionamentoAbate,
                               corpo,
                               true,
                               false,
                               {}});
}

bool TFMXEcoTrace::EnviaClassificaoAbateEcotraceMETODO(db::ResultSet *ADataSet)
{
    if (!ADataSet)
        return false;
    recursos().EnviaClassificacaoAbate();
    FMetodo = Metodo::Post;
    FIntegracao = TIntegracao::tiClassificacaoAbate;
    bool aceito = false;
    for (; !ADataSet->eof(); ADataSet->next()) {
        QString corpo;
        try {
            corpo = MontaJSONObjeto(ADataSet, MapaClassificacaoAbate());
        } catch (const std::exception &e) {
            registraProblema(QStringLiteral("EnviaClassificaoAbateEcotraceMETODO"), false, mensagemDe(e));
            continue;
        }
        if (enviaComTentativas({TIntegracao::tiClassificacaoAbate,
                                &TFMXRecursosAPI::EnviaClassificacaoAbate,
                                corpo,
                                false,
                                false,
                                {}}))
            aceito = true;
    }
    return aceito;
}

bool TFMXEcoTrace::SolicitaCodigoBarrasEcotraceMETODO(db::ResultSet *ADataSet)
{
    if (!ADataSet)
        return false;
    bool aceito = false;
    FIntegracao = TIntegracao::tiCodigoDeBarra;
    try {
        recursos().SolicitaCodigoBarras();
        for (ADataSet->first(); !ADataSet->eof(); ADataSet->next()) {
            const Json objeto = Json::parse(json::utf8(MontaJSONObjeto(ADataSet, MapaCodigoBarras())));
            const QString data = json::textoSimples(objeto.at("in_dt_abate"));
            const QString sequencia = json::textoSimples(objeto.at("in_nr_sequencial"));
            const QString lote = json::textoSimples(objeto.at("in_nr_lote_abate"));
            const QString lado = json::textoSimples(objeto.at("in_nr_lado"));
            // The values are encoded so that none of them can add to the query.
            const auto valor = [](const QString &v) {
                return QString::fromLatin1(QUrl::toPercentEncoding(v));
            };
            const QString query = QStringLiteral("in_dt_abate=") + valor(data) +
                                  QStringLiteral("&in_nr_sequencial=") + valor(sequencia) +
                                  QStringLiteral("&in_nr_lote_abate=") + valor(lote) +
                                  QStringLiteral("&in_nr_lado=") + valor(lado);
            FSeqCodBarras = QStringLiteral("Sequência: ") + sequencia;
            FLoteCodBarras = QStringLiteral(" Lote: ") + lote;
            FBandaCodBarras = QStringLiteral(" Banda: ") + lado;
            const int colunaId = ADataSet->indexOf(QStringLiteral("ID_CARCACA_PESAGEM"));
            const db::Value idCarcaca = colunaId >= 0 ? ADataSet->field(colunaId) : db::Value();
            const Envio envio{TIntegracao::tiCodigoDeBarra,
                              &TFMXRecursosAPI::SolicitaCodigoBarras,
                              query,
                              false,
                              true,
                              [this, idCarcaca] { GravaCodigoBarras(FMSGRetorno, idCarcaca); }};
            if (enviaComTentativas(envio)) {
                aceito = true;
                FisMSGCodigoBarras = true;
            }
        }
    } catch (const std::exception &e) {
        GravaLogEcotrace(
            QStringLiteral("Ocorreu uma exceção na rotina de \"SolicitaCodigoBarrasEcotraceMETODO\". "),
            MontaRetornoErro(mensagemDe(e)));
    }
    return aceito;
}

// The rescue weight, the weight update and the cancelled weight: one body from
// one row, three attempts, false after the third failure.
bool TFMXEcoTrace::AtualizaPesoResgateEcotraceMETODO(db::ResultSet *ADataSet)
{
    recursos().AtualizaPesoResgate();
    FMetodo = Metodo::Post;
    FIntegracao = TIntegracao::tiPesoResgate;
    const QString operacao = QStringLiteral("AtualizaPesoResgateMETODO");
    QString corpo;
    try {
        corpo = MontaJSONObjeto(ADataSet, MapaPesoResgate());
    } catch (const std::exception &e) {
        registraProblema(operacao, false, mensagemDe(e));
        return false;
    }
    if (corpo.isEmpty()) {
        registraProblema(operacao, false);
        return false;
    }
    return enviaComTentativas(
        {TIntegracao::tiPesoResgate, &TFMXRecursosAPI::AtualizaPesoResgate, corpo, false, false, {}});
}

bool TFMXEcoTrace::AtualizaPesoEcotraceMETODO(db::ResultSet *ADataSet)
{
    recursos().AtualizaPeso();
    FMetodo = Metodo::Post;
    FIntegracao = TIntegracao::tiAtualizaPeso;
    const QString operacao = QStringLiteral("AtualizaPesoMETODO");
    QString corpo;
    try {
        corpo = MontaJSONObjeto(ADataSet, MapaAtualizaPeso());
    } catch (const std::exception &e) {
        registraProblema(operacao, false, mensagemDe(e));
        return false;
    }
    if (corpo.isEmpty()) {
        registraProblema(operacao, false);
        return false;
    }
    return enviaComTentativas(
        {TIntegracao::tiAtualizaPeso, &TFMXRecursosAPI::AtualizaPeso, corpo, false, false, {}});
}

bool TFMXEcoTrace::CancelaPesoEcotraceMETODO(db::ResultSet *ADataSet)
{
    recursos().CancelaPeso();
    FMetodo = Metodo::Post;
    FIntegracao = TIntegracao::tiCancelaPeso;
    const QString operacao = QStringLiteral("CancelaPesoEcotraceMETODO");
    QString corpo;
    try {
        if (ADataSet) {
            ADataSet->first();
            while (ADataSet->cursor() < ADataSet->rowCount() - 1)
                ADataSet->next();
        }
        corpo = MontaJSONObjeto(ADataSet, MapaCancelaPeso());
    } catch (const std::exception &e) {
        registraProblema(operacao, false, mensagemDe(e));
        return false;
    }
    if (corpo.isEmpty()) {
        registraProblema(operacao, false);
        return false;
    }
    return enviaComTentativas(
        {TIntegracao::tiCancelaPeso, &TFMXRecursosAPI::CancelaPeso, corpo, false, false, {}});
}

// Every character travels as itself in the body: the writer escapes only what
// JSON requires (quotes, backslashes, control characters), so accented names
// reach the service unescaped and the text stays valid JSON.
QString TFMXEcoTrace::MontaCorpoEscalaAbate(db::ResultSet *ADataSet, db::ResultSet *ANotaFiscalDS)
{
    if (!ADataSet)
        return {};
    const QString notas =
        ANotaFiscalDS ? MontaJSONArray(ANotaFiscalDS, MapaNotasFiscais()) : QStringLiteral("[]");
    QStringList objetos;
    for (ADataSet->first(); !ADataSet->eof(); ADataSet->next())
        objetos << MontaJSONObjeto(ADataSet, MapaEscalaAbate(), notas, true);
    if (objetos.isEmpty())
        return {};
    return QLatin1Char('[') + objetos.join(QLatin1Char(',')) + QLatin1Char(']');
}

bool TFMXEcoTrace::EscalaAbateEcotraceMETODO(db::ResultSet *ADataSet, db::ResultSet *ANotaFiscalDS)
{
    recursos().EscalaAbate();
    FMetodo = Metodo::Post;
    FIntegracao = TIntegracao::tiEscalaAbate;
    const QString operacao = QStringLiteral("EscalaAbateEcotraceMETODO");
    QString corpo;
    try {
        corpo = MontaCorpoEscalaAbate(ADataSet, ANotaFiscalDS);
    } catch (const std::exception &e) {
        registraProblema(operacao, false, mensagemDe(e));
        return false;
    }
    if (corpo.isEmpty()) {
        registraProblema(operacao, false);
        return false;
    }
    return enviaComTentativas(
        {TIntegracao::tiEscalaAbate, &TFMXRecursosAPI::EscalaAbate, corpo, false, false, {}});
}

bool TFMXEcoTrace::CancelaPesoMortoEcotraceMETODO()
{
    FIntegracao = TIntegracao::tiCancelaPesoMorto;
    FServico = recursos().CancelaPesoMorto();
    const QString token = AutenticacaoEcoTraceMETODO();
    if (token.isEmpty()) {
        GravaLogEcotrace(QStringLiteral("Problema com a geração do Token"), FMSGRetorno);
        return false;
    }
    FIntegracao = TIntegracao::tiCancelaPesoMorto;
    FMetodo = Metodo::Post;
    FServico = recursos().CancelaPesoMorto();
    EnviaRequisicao(token, QString());
    GravaLogEcotrace(QString(), FMSGRetorno);
    return true;
}

bool TFMXEcoTrace::ConsultaSequencialMETODO_IA(const QDate &ADataAbate, const QString &ASequencia,
                                               qint32 ABanda, QString &ARetorno)
{
    FIntegracao = TIntegracao::tiConsultaSequencialIA;
    recursos().ConsultaSequencialIA();
    const QString query = QStringLiteral("sequenceNr=") +
                          QString::fromLatin1(QUrl::toPercentEncoding(ASequencia)) +
                          QStringLiteral("&sideNr=") + QString::number(ABanda) +
                          QStringLiteral("&slaughterDt=") + ADataAbate.toString(QStringLiteral("yyyy-MM-dd"));
    for (int tentativa = 1; tentativa <= 3; ++tentativa) {
        try {
            const QString token = AutenticacaoExceptionEcoTraceMETODO_IA();
            FServico = recursos().ConsultaSequencialIA();
            EnviaRequisicaoREST(token, query);
            GravaLogEcotrace(query, FMSGRetorno);
            ARetorno = FMSGRetorno;
            return true;
        } catch (const std::exception &e) {
            GravaLogEcotrace(query, MontaRetornoErro(mensagemDe(e)));
        }
    }
    return false;
}

namespace {

// A member of the barcode answer as text for the insert; a missing or null
// member is stored as null.
db::Value textoDoMembro(const Json &objeto, const char *nome)
{
    const auto it = objeto.find(nome);
    if (it == objeto.end() || it->is_null())
        return {};
    return db::Value(json::textoSimples(*it));
}

} // namespace

void TFMXEcoTrace::GravaCodigoBarras(const QString &resposta, const db::Value &idCarcacaPesagem)
{
    if (FDataBaseNameLog.isEmpty())
        return;
    Json msg;
    try {
        const Json doc = Json::parse(json::utf8(resposta));
        msg = doc.at("msg");
        if (msg.is_string())
            msg = Json::parse(msg.get<std::string>());
    } catch (const Json::exception &e) {
        throw db::Error(json::respostaInvalida(e));
    }
    if (!msg.is_object())
        throw db::Error(QStringLiteral("Resposta do código de barras sem o objeto \"msg\""));

    // "dt_abate" comes as yyyy-mm-dd, possibly followed by "T" and a time.
    db::Value dataAbate;
    const db::Value dataTexto = textoDoMembro(msg, "dt_abate");
    if (!dataTexto.isNull()) {
        const QString dia = dataTexto.toText().section(QLatin1Char('T'), 0, 0).trimmed();
        const QDate data = QDate::fromString(dia, QStringLiteral("yyyy-MM-dd"));
        if (!data.isValid())
            throw db::Error(QStringLiteral("'%1' não é uma data válida").arg(dia));
        dataAbate = db::Value(data);
    }
    const db::Value pesoCarcaca =
        msg.contains("pesoCarcaca") ? textoDoMembro(msg, "pesoCarcaca") : db::Value(0);

    db::Query q(
        *conexaoDoLog(),
        QStringLiteral("INSERT INTO ZAMPO_PEC.CARCACA_PESAGEM_ECOTRACE (ID_CARCACA_PESAGEM, CODIGO_BARRA, "
                       "DATA_ABATE, SEQUENCIAL, NUMERO_LOTE_ABATE, TIPO_SELO, PESO_VIVO, PESO_CARCACA, "
                       "PESO_PAGADORIA, NUMERO_LADO) VALUES (:ID_CARCACA_PESAGEM, :CODIGO_BARRA, "
                       ":DATA_ABATE, :SEQUENCIAL, :NUMERO_LOTE_ABATE, :TIPO_SELO, :PESO_VIVO, "
                       ":PESO_CARCACA, :PESO_PAGADORIA, :NUMERO_LADO)"));
    q.bind(QStringLiteral("ID_CARCACA_PESAGEM"),
           idCarcacaPesagem.isNull() ? db::Value() : db::Value(idCarcacaPesagem.toInt64()));
    q.bind(QStringLiteral("CODIGO_BARRA"), textoDoMembro(msg, "cod_barra"));
    q.bind(QStringLiteral("DATA_ABATE"), dataAbate);
    q.bind(QStringLiteral("SEQUENCIAL"), textoDoMembro(msg, "nr_sequencial"));
    q.bind(QStringLiteral("NUMERO_LOTE_ABATE"), textoDoMembro(msg, "nr_lote_abate"));
    q.bind(QStringLiteral("TIPO_SELO"), textoDoMembro(msg, "tipo_selo"));
    q.bind(QStringLiteral("PESO_VIVO"), textoDoMembro(msg, "pesoVivo"));
    q.bind(QStringLiteral("PESO_CARCACA"), pesoCarcaca);
    q.bind(QStringLiteral("PESO_PAGADORIA"), textoDoMembro(msg, "pesoPagadoria"));
    q.bind(QStringLiteral("NUMERO_LADO"), textoDoMembro(msg, "nr_lado"));
    q.exec();
}

} // namespace ecotrace
