#include "Confirmacao.h"

#include "Classificacao.h"
#include "ClassificacaoQueries.h"
#include "CorrelacaoQueries.h"
#include "IdentificacaoQueries.h"
#include "Lote.h"
#include "RegistroQueries.h"
#include "SequenciaAbate.h"
#include "Valores.h"

#include "db/Batch.h"
#include "db/CommonRoutines.h"
#include "base/Error.h"
#include "ecotrace/EcoTrace.h"

#include <cmath>
#include <functional>
#include <map>

namespace controlpoint {

namespace {

// The badge column under label identification: the sequence, whole, with at
// least four digits.
db::Value crachaDaSequencia(const db::Value &sequencia)
{
    if (sequencia.isNull())
        return {};
    const qint64 n = std::llround(sequencia.toDouble());
    return db::Value(QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')));
}

Recusa recusa(const char *texto, bool vermelho, int atalho)
{
    return Recusa{QString::fromUtf8(texto), vermelho, atalho};
}

QString resultadoClassificacao(const TRegistroAbate &r, const TSiglaRastreabilidade &s)
{
    const TAnomalia &a = r.anomalias;
    const QString brinco = r.numeroBrinco.toText();
    const bool preAbateConta = a.validarPreAbate && a.desclassificadoPreAbate;
    if (brinco == s.SB || brinco == s.NR)
        return QStringLiteral("NR");
    if (brinco == s.SB_EX)
        return QStringLiteral("EX");
    if (preAbateConta || conta(a.DIA) || conta(a.sexo) || conta(a.idade) || conta(a.raca) ||
        conta(a.cronologia))
        return QStringLiteral("NE");
    return QStringLiteral("EX");
}

LinhaRegistroAbate linhaRegistro(const Contexto &ctx)
{
    const TRegistroAbate &r = ctx.r;
    const TParametros &p = ctx.p;
    LinhaRegistroAbate l;
    l.ID_REGISTRO_ABATE = r.idRegistroAbate;
    l.DATA_ABATE = diaAbate(ctx.dataAbate);
    l.MANUAL = db::Value(ctx.op.brincoManual);
    l.CODIGO_EMPRESA = codigoEmpresa(p.defaultCompany.toDouble());
    l.NUMERO_BRINCO = r.numeroBrinco;
    l.CRACHA = p.porEtiqueta() && p.crachaAqui() ? crachaDaSequencia(r.sequenciaAbate) : r.numeroCracha;
    l.ID_LOTE_ABATE = r.idLoteAbate;
    l.SEQUENCIA_ABATE = r.sequenciaAbate;
    l.ID_DIA = r.DIA.idDIA;
    l.SEXO = r.sexo.value;
    l.ID_IDADE = r.idade.idFaixa;
    l.IDADE_MESES = r.idade.meses;
    l.ID_RACA = r.raca.idRaca;
    l.RESULTADO_CLASSIFICACAO = r.resultadoClassificacao;
    l.ID_LINHA_ABATE = r.idLinhaAbate;
    l.ID_ESPECIE = r.especie.idEspecieGado;
    l.ID_RECEBIMENTO_GADO = r.id_recebimento_gado;
    l.TAG_RFID = r.tagRFID;
    l.ID_TIPIFICACAO = r.Tipificacao.idTipificacao;
    l.ID_QUALIDADE = r.Qualidade.idQualidade;
    return l;
}

// The destination's rule for a reason (DESCLASSIFICA; none when the destination
// does not rule on it), and a row of the anomaly history to write.
using Regra = std::function<std::optional<db::Value>(const QString &motivo)>;
using Grava = std::function<void(const QString &resultado, const QString &motivo, const QString &ponto)>;

// The anomaly history of the registration: which reasons are written, with
// which result, at which control point.
void historicoAnomalia(const Contexto &ctx, const QStringList &motivosMarcados, const Regra &regra,
                       const Grava &grava)
{
    const TRegistroAbate &r = ctx.r;
    const TSiglaRastreabilidade &s = ctx.s;
    const TAnomalia &a = r.anomalias;
    const QString resultado = r.resultadoClassificacao.toText();
    const bool rastreado = !ehSiglaEspecial(s, r.numeroBrinco.toText());
    const QString cal = QStringLiteral("CAL");

    if (conta(a.DIA) && rastreado)
        grava(resultado, a.DIA.siglaMotivo, cal);
    const QString brinco = r.numeroBrinco.toText();
    if (a.DIA.desclassificado && (brinco == s.SB || brinco == s.SB_EX) && r.Gta.qtdDIAGTA > 0) {
        const std::optional<db::Value> sb = regra(s.SB);
        if (sb && *sb == 1)
            grava(QStringLiteral("NE"), s.SB, cal);
    }
    if (conta(a.sexo) && rastreado)
        grava(resultado, a.sexo.siglaMotivo, cal);
    if (conta(a.sexoRecebimento))
        grava(resultado, a.sexoRecebimento.siglaMotivo, cal);
    if (conta(a.idade) && rastreado)
        grava(resultado, a.idade.siglaMotivo, cal);
    if (conta(a.cronologia))
        grava(a.cronologia.resultadoClassificacao, a.cronologia.siglaMotivo, cal);
    if (conta(a.raca) && rastreado)
        grava(resultado, a.raca.siglaMotivo, cal);
    if (a.desclassificadoCanaleta) {
        for (const QString &motivo : motivosMarcados) {
            if (const std::optional<db::Value> d = regra(motivo))
                grava(*d == 1 ? QStringLiteral("NE") : QStringLiteral("EX"), motivo, cal);
        }
    }
    if (a.validarPreAbate && a.desclassificadoPreAbate && rastreado) {
        for (const TAnomaliaItem &item : a.preAbate) {
            const std::optional<db::Value> d = regra(item.siglaMotivo);
            if (d && *d == 1)
                grava(item.resultadoClassificacao, item.siglaMotivo, QStringLiteral("CUR"));
        }
    }
}

using LogsIntegracao = std::vector<std::vector<db::Value>>;

// The EcoTrace correlation inside the transaction. When it fails, the attempts'
// log rows would go with the registration: a copy is kept in `logs`. When the
// failure was the database's own, the server may refuse any further read in this
// transaction: the copy is then lost, never the failure the operator must see.
void correlaciona(const Contexto &ctx, LogsIntegracao &logs, bool &falhaIntegracao)
{
    db::Connection &c = ctx.c;
    const qint64 logAnterior = ultimoLogIntegracao(c);
    bool ok = false;
    const QString lote = ctx.r.sequenciaLote.toText();
    ctx.op.LoteCorrelacionamentoEcoTrace = lote.trimmed().toInt(&ok);
    if (!ok)
        throw db::Error(QStringLiteral("O lote \"%1\" da tela não é um número inteiro").arg(lote));
    try {
        enviaCorrelacionamentoEcoTrace(c, ctx.p, ctx.r);
    } catch (...) {
        try {
            logs = logsIntegracaoDesde(c, logAnterior);
        } catch (const db::Error &) {
            logs.clear();
        }
        falhaIntegracao = true;
        throw;
    }
}

// Inside the transaction: the sequence, the result, the id, the row, the history
// and the EcoTrace correlation. What the rows need of the database goes in one
// exchange, and the rows in another.
void registraAnimal(const Contexto &ctx, const QStringList &motivosMarcados, LogsIntegracao &logs,
                    bool &falhaIntegracao)
{
    db::Connection &c = ctx.c;
    TRegistroAbate &r = ctx.r;
    // The day's numbering is read and written in this transaction: no other
    // workstation reads it until this one commits.
    travaSequenciaAbate(c, ctx.dataAbate,
                        ctx.p.numeraPorEmpresa() ? std::optional<double>(ctx.p.defaultCompany.toDouble())
                                                 : std::nullopt);
    calculaSequenciaAbate(c, ctx.p, ctx.dataAbate, r);
    r.resultadoClassificacao = db::Value(resultadoClassificacao(r, ctx.s));
    if (numeroOuZero(r.sequenciaAbate) == 0)
        calculaSequenciaAbate(c, ctx.p, ctx.dataAbate, r);

    // The registration's id, the destination's rule for each reason the history
    // asks about, and whether the plant reports to EcoTrace.
    QStringList comRegra;
    historicoAnomalia(
        ctx, motivosMarcados,
        [&](const QString &motivo) {
            if (!comRegra.contains(motivo))
                comRegra << motivo;
            return std::optional<db::Value>();
        },
        [](const QString &, const QString &, const QString &) {});
    const QString sequenciaRegistro = QStringLiteral("ZAMPO_PEC.SQ_REGISTRO_ABATE");
    db::Batch leituras(c);
    const int id = leituras.query(db::ConsultaProximaSequencia(c, sequenciaRegistro));
    std::map<QString, int> regras;
    for (const QString &motivo : std::as_const(comRegra))
        regras[motivo] = leituras.query(consultaMotivoDesclassifica(c, r.destino.siglaDestinoAbate, motivo));
    const int ecotrace = leituras.query(consultaIntegracaoEcoTrace(c));
    leituras.run();
    r.idRegistroAbate = numeroInteiro(static_cast<qint64>(db::SequenciaLida(leituras.rows(id), sequenciaRegistro)));

    db::Batch linhas(c);
    linhas.exec(insercaoRegistroAbate(c, linhaRegistro(ctx)));
    historicoAnomalia(
        ctx, motivosMarcados,
        [&](const QString &motivo) { return regraDoMotivo(leituras.rows(regras.at(motivo))); },
        [&](const QString &resultado, const QString &motivo, const QString &ponto) {
            linhas.exec(insercaoHistoricoAnomalia(c, r.idRegistroAbate, resultado, motivo, ponto));
        });
    linhas.run();
    if (!leituras.rows(ecotrace).isEmpty())
        correlaciona(ctx, logs, falhaIntegracao);
}

// A plant wants to see failed attempts: the log rows of an undone registration
// are written again in a transaction of their own. The log never fails the
// confirmation.
void guardaLogsDaTentativa(db::Connection &c, const LogsIntegracao &logs)
{
    if (logs.empty())
        return;
    try {
        db::Transaction t(c);
        regravaLogsIntegracao(c, logs);
        t.commit();
    } catch (const db::Error &) {
    }
}

QString textoDaFalha(const std::exception &falha)
{
    const auto *erro = dynamic_cast<const db::Error *>(&falha);
    return erro ? erro->message() : QString::fromUtf8(falha.what());
}

} // namespace

std::optional<Recusa> verificaConfirmacao(const Contexto &ctx, const QString &idadeDigitada)
{
    const TRegistroAbate &r = ctx.r;
    const TParametros &p = ctx.p;
    if (!ctx.op.selecionouLoteAbate)
        return recusa("Selecione o LOTE para poder CONFIRMAR!", false, atalho::F3);
    if (!ctx.op.leuBrinco || r.numeroBrinco.toText().trimmed().size() < 2)
        return recusa("Informe o BRINCO para poder CONFIRMAR!", false, atalho::F2);
    if (p.crachaAqui() && p.porCracha()) {
        const QString cracha = r.numeroCracha.toText();
        if (!ctx.op.leuCracha || cracha == QStringLiteral("?") || cracha.isEmpty())
            return recusa("Informe o CRACHÁ para poder CONFIRMAR!", false, atalho::F4);
    }
    if (p.crachaAqui() && r.sexo.value.isNull())
        return recusa("Informe o SEXO para poder CONFIRMAR!", false, atalho::F5);
    if (p.crachaAqui() && r.idade.idFaixa.isNull()) {
        const QString idade = idadeDigitada.trimmed();
        if (idade.isEmpty())
            return recusa("Informe a IDADE para poder CONFIRMAR!", false, atalho::F6);
        if (!existeIdade(ctx.c, idade))
            return recusa("IDADE informada não cadastrada!!", false, atalho::F6);
        // A registered code not yet resolved: the age step is highlighted without a word.
        return Recusa{QString(), false, atalho::F6};
    }
    if (p.obriga_raca_primeiro_ponto && r.raca.idRaca.isNull())
        return recusa("Informe a RAÇA para poder CONFIRMAR!", false, atalho::F7);
    if (p.informaGenero()) {
        if (r.especie.idEspecieGado.isNull())
            return recusa("Informe o GÊNERO para poder CONFIRMAR!", false, atalho::F9);
        const qint64 especie = r.especie.idEspecieGado.toInt64();
        if (!existeClassificacaoPesagem(ctx.c, p.defaultCompany.toInt64(), especie))
            return recusa("Não existe Classificação Pesagem para o Gênero Selecionado!", true, atalho::F9);
        if (!sexoGeneroConfere(ctx.c, especie, r.sexo.value.toText()))
            return recusa("Sexo informado difere do Sexo do Gênero Selecionado!", true, atalho::F5);
    }
    if (p.informaCarimbo() && r.id_recebimento_gado.isNull())
        return recusa("Informe o CARIMBO para poder CONFIRMAR!", true, atalho::F10);
    return std::nullopt;
}

ResultadoRegistro registraConfirmacao(const Contexto &ctx, const QStringList &motivosMarcados)
{
    db::Connection &c = ctx.c;
    if (c.inTransaction())
        c.rollback();
    ResultadoRegistro resultado;
    LogsIntegracao logs;
    try {
        // Another workstation's lock that outlasts the wait fails this
        // confirmation like any other error inside it.
        c.startTransaction();
        registraAnimal(ctx, motivosMarcados, logs, resultado.falhaIntegracao);
        c.commit();
    } catch (const std::exception &falha) {
        // Undone, its EcoTrace log rows kept. A rollback that fails is logged
        // and never takes the place of the failure the operator must see.
        try {
            if (c.inTransaction())
                c.rollback();
        } catch (const std::exception &e) {
            qWarning("Ponto de controle: a transação da confirmação não pôde ser desfeita: %s", e.what());
        }
        guardaLogsDaTentativa(c, logs);
        if (const auto *trava = dynamic_cast<const db::LockTimeout *>(&falha)) {
            resultado.recusaTrava = trava->message();
            resultado.mensagemTecnica = trava->driverText();
        } else {
            resultado.mensagemTecnica = textoDaFalha(falha);
        }
        return resultado;
    }
    // Committed: the animal is registered, whatever happens next. Its read is
    // spent, so that no second confirmation registers it again.
    ctx.op.leuBrinco = false;
    ctx.op.leuCracha = false;
    resultado.registrado = true;
    return resultado;
}

void enviaCorrelacionamentoEcoTrace(db::Connection &c, const TParametros &p, const TRegistroAbate &r)
{
    const qint32 empresa = static_cast<qint32>(p.defaultCompany.toInt64());
    ecotrace::TFMXAutenticacao autenticacao(c, empresa, QStringLiteral("ECOTRACE"), 0);
    bool ok = false;
    const qint32 porta = autenticacao.PORTA().trimmed().toInt(&ok);
    if (!ok)
        throw db::Error(
            QStringLiteral("A URL do serviço EcoTrace não traz uma porta numérica depois do servidor "
                           "(\"%1\")")
                .arg(autenticacao.PORTA()));
    ecotrace::TFMXEcoTrace cliente(autenticacao.HOST(), porta);
    cliente.setCodigoEmpresaAutenticacao(empresa);
    cliente.setSQLConexao(&c);
    db::ResultSet dados = correlacionamento(c, r.idLoteAbate, r.idRegistroAbate);
    cliente.setIdentificador(QStringLiteral("Lote %1 - Sequêncial %2")
                                 .arg(dados.field(QStringLiteral("nr_lote_abate")).toText())
                                 .arg(dados.field(QStringLiteral("nr_sequencial")).toInt64()));
    cliente.EnviaCorrelacionamentoAbateEcotraceMETODO(&dados);
}

} // namespace controlpoint
