// The operations of TFMXEcoTrace. They share one path: look the operation's
// resource up, build the body, then up to three attempts of authenticate, send
// and log, each failed attempt logged with a failure document. What sets one
// operation apart is written down in its Operacao.

#include "JsonTexto.h"
#include "MapasEcoTrace.h"
#include "TFMXEcoTrace.h"
#include "base/Error.h"

namespace ecotrace {

using json::Json;

struct TFMXEcoTrace::Operacao
{
    TIntegracao integracao;
    QString (TFMXRecursosAPI::*recurso)();
    // Names the operation in the log of a body that could not be built.
    QString nome{};
    // The body from the data set; may raise, which is logged as a body that
    // could not be built.
    std::function<QString(db::ResultSet *)> montaCorpo{};
    // Each row from the current one on gives a body of its own, sent as built; a
    // row whose body fails is logged and skipped, and the operation is accepted
    // when any row is. Otherwise the data set gives one body, and an empty one is
    // logged instead of being sent.
    bool corpoPorLinha = false;
    // A failed resource lookup is logged as a body that could not be built and
    // the operation returns false; otherwise the lookup's error reaches the caller.
    bool registraFalhaDoRecurso = false;
    // The log of a body that could not be built carries "success" as the text
    // "false" rather than the JSON false.
    bool sucessoComoTexto = false;
    // The third failed attempt raises its error instead of returning false.
    bool levantaNaTerceiraFalha = false;
    // The request is a GET (set after each authentication, which posts).
    bool metodoGet = false;
};

bool TFMXEcoTrace::enviaComTentativas(const Operacao &operacao, const QString &corpo,
                                      const std::function<void()> &aposAceite)
{
    for (int tentativa = 1;; ++tentativa) {
        // The attempt's authentication and request share one deadline.
        FPrazoTentativa = std::chrono::steady_clock::now() + kPrazoTentativa;
        try {
            const QString token = AutenticacaoExceptionEcoTraceMETODO();
            if (operacao.metodoGet)
                FMetodo = Metodo::Get;
            FIntegracao = operacao.integracao;
            FServico = (recursos().*operacao.recurso)();
            EnviaRequisicao(token, corpo);
            FPrazoTentativa.reset();
            // Runs before the log of an accepted answer.
            if (aposAceite)
                aposAceite();
            GravaLogEcotrace(corpo, FMSGRetorno);
            return true;
        } catch (const std::exception &e) {
            FPrazoTentativa.reset();
            const QString mensagem = mensagemDe(e);
            GravaLogEcotrace(corpo, MontaRetornoErro(mensagem));
            if (tentativa >= 3) {
                if (operacao.levantaNaTerceiraFalha)
                    throw db::Error(mensagem);
                return false;
            }
        }
    }
}

// A body that could not be built is logged instead of being sent.
void TFMXEcoTrace::registraProblema(const Operacao &operacao, const QString &mensagem)
{
    const QString texto = mensagem.isEmpty() ? QStringLiteral("Não foi possível gerar o JSON em ") +
                                                   operacao.nome + QLatin1Char('.')
                                             : mensagem;
    GravaLogEcotrace(QStringLiteral("Problema com a geração do JSON em ") + operacao.nome,
                     QStringLiteral("{\"msg\":\"") + texto + QStringLiteral("\",\"success\":") +
                         (operacao.sucessoComoTexto ? QStringLiteral("\"false\"") : QStringLiteral("false")) +
                         QLatin1Char('}'));
}

bool TFMXEcoTrace::enviaOperacao(const Operacao &operacao, db::ResultSet *ADataSet)
{
    if (operacao.corpoPorLinha && !ADataSet)
        return false;
    if (operacao.registraFalhaDoRecurso)
        FIntegracao = operacao.integracao;
    try {
        (recursos().*operacao.recurso)();
    } catch (const std::exception &e) {
        if (!operacao.registraFalhaDoRecurso)
            throw;
        registraProblema(operacao, mensagemDe(e));
        return false;
    }
    FMetodo = Metodo::Post;
    FIntegracao = operacao.integracao;

    const auto montaCorpo = [&](QString &corpo) {
        try {
            corpo = operacao.montaCorpo(ADataSet);
            return true;
        } catch (const std::exception &e) {
            registraProblema(operacao, mensagemDe(e));
            return false;
        }
    };
    if (operacao.corpoPorLinha) {
        bool aceito = false;
        for (; !ADataSet->eof(); ADataSet->next()) {
            QString corpo;
            if (montaCorpo(corpo) && enviaComTentativas(operacao, corpo))
                aceito = true;
        }
        return aceito;
    }
    QString corpo;
    if (!montaCorpo(corpo))
        return false;
    if (corpo.isEmpty()) {
        registraProblema(operacao);
        return false;
    }
    return enviaComTentativas(operacao, corpo);
}

bool TFMXEcoTrace::EnviaCorrelacionamentoAbateEcotraceMETODO(db::ResultSet *ADataSet)
{
    return enviaOperacao(
        {.integracao = TIntegracao::tiCorrelacionamento,
         .recurso = &TFMXRecursosAPI::EnviaCorrelacionamentoAbate,
         .nome = QStringLiteral("EnviaCorrelacionamentoAbateMETODO"),
         .montaCorpo = [](db::ResultSet *linhas) { return MontaJSONObjeto(linhas, MapaCorrelacionamento()); },
         .registraFalhaDoRecurso = true,
         .sucessoComoTexto = true,
         .levantaNaTerceiraFalha = true},
        ADataSet);
}

bool TFMXEcoTrace::EnviaClassificaoAbateEcotraceMETODO(db::ResultSet *ADataSet)
{
    return enviaOperacao(
        {.integracao = TIntegracao::tiClassificacaoAbate,
         .recurso = &TFMXRecursosAPI::EnviaClassificacaoAbate,
         .nome = QStringLiteral("EnviaClassificaoAbateEcotraceMETODO"),
         .montaCorpo = [](db::ResultSet *linha) { return MontaJSONObjeto(linha, MapaClassificacaoAbate()); },
         .corpoPorLinha = true},
        ADataSet);
}

bool TFMXEcoTrace::SolicitaCodigoBarrasEcotraceMETODO(db::ResultSet *ADataSet)
{
    if (!ADataSet)
        return false;
    // Each row from the first on is a query of its own, sent by GET; an accepted
    // answer is stored before it is logged. Anything else that fails is logged
    // once and ends the rows.
    const Operacao operacao{.integracao = TIntegracao::tiCodigoDeBarra,
                            .recurso = &TFMXRecursosAPI::SolicitaCodigoBarras,
                            .metodoGet = true};
    bool aceito = false;
    FIntegracao = operacao.integracao;
    try {
        (recursos().*operacao.recurso)();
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
            if (enviaComTentativas(operacao, query,
                                   [this, idCarcaca] { GravaCodigoBarras(FMSGRetorno, idCarcaca); })) {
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

// The rescue weight, the weight update, the cancelled weight and the slaughter
// schedule: one body from the data set, three attempts, false after the third
// failure.
bool TFMXEcoTrace::AtualizaPesoResgateEcotraceMETODO(db::ResultSet *ADataSet)
{
    return enviaOperacao(
        {.integracao = TIntegracao::tiPesoResgate,
         .recurso = &TFMXRecursosAPI::AtualizaPesoResgate,
         .nome = QStringLiteral("AtualizaPesoResgateMETODO"),
         .montaCorpo = [](db::ResultSet *linhas) { return MontaJSONObjeto(linhas, MapaPesoResgate()); }},
        ADataSet);
}

bool TFMXEcoTrace::AtualizaPesoEcotraceMETODO(db::ResultSet *ADataSet)
{
    return enviaOperacao(
        {.integracao = TIntegracao::tiAtualizaPeso,
         .recurso = &TFMXRecursosAPI::AtualizaPeso,
         .nome = QStringLiteral("AtualizaPesoMETODO"),
         .montaCorpo = [](db::ResultSet *linhas) { return MontaJSONObjeto(linhas, MapaAtualizaPeso()); }},
        ADataSet);
}

bool TFMXEcoTrace::CancelaPesoEcotraceMETODO(db::ResultSet *ADataSet)
{
    // The body comes from the last row.
    const auto montaCorpo = [](db::ResultSet *linhas) {
        if (linhas) {
            linhas->first();
            while (linhas->cursor() < linhas->rowCount() - 1)
                linhas->next();
        }
        return MontaJSONObjeto(linhas, MapaCancelaPeso());
    };
    return enviaOperacao({.integracao = TIntegracao::tiCancelaPeso,
                          .recurso = &TFMXRecursosAPI::CancelaPeso,
                          .nome = QStringLiteral("CancelaPesoEcotraceMETODO"),
                          .montaCorpo = montaCorpo},
                         ADataSet);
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
    return enviaOperacao(
        {.integracao = TIntegracao::tiEscalaAbate,
         .recurso = &TFMXRecursosAPI::EscalaAbate,
         .nome = QStringLiteral("EscalaAbateEcotraceMETODO"),
         .montaCorpo =
             [ANotaFiscalDS](db::ResultSet *linhas) { return MontaCorpoEscalaAbate(linhas, ANotaFiscalDS); }},
        ADataSet);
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
