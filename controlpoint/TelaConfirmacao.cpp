// The confirmation: the checks of the fields the control point requires, then
// one transaction that numbers the animal, stores its registration and the
// history of every disqualification reason, reports it to EcoTrace when the
// plant uses it, and commits; then the label and the next animal.
//
// The slaughter sequence is computed after the transaction has taken the
// database's write lock, so two workstations confirming at the same moment
// never store the same sequence; the number proposed on screen may go stale.

#include "ClassificacaoQueries.h"
#include "CorrelacaoQueries.h"
#include "RegistroQueries.h"
#include "TF_PontoControleRastreabilidade1.h"
#include "Valores.h"

#include "base/Error.h"
#include "db/CommonRoutines.h"
#include "db/SequenciaAbate.h"
#include "labels/EtiquetaZPL.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <cmath>

namespace controlpoint {

namespace {

bool conta(const TAnomaliaItem &item)
{
    return item.validar && item.desclassificado;
}

// The badge column under label identification: the sequence, whole, with at
// least four digits.
db::Value crachaDaSequencia(const Value &sequencia)
{
    if (sequencia.isNull())
        return {};
    const qint64 n = std::llround(sequencia.toDouble());
    return Value(QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')));
}

} // namespace

bool TF_PontoControleRastreabilidade1::recusaConfirmacao(const QString &texto, bool vermelho, int atalho)
{
    mensagem(texto, vermelho);
    defineAtalho(atalho);
    DestacaAtalhos();
    return false;
}

bool TF_PontoControleRastreabilidade1::confirmacaoPermitida()
{
    TRegistroAbate &r = RegistroAbate;
    const TParametros &p = Parametros;
    if (r.numeroBrinco.toText().isEmpty())
        r.numeroBrinco = Value(edtBrinco->text());
    vDIAOld = r.numeroBrinco.toText();
    if (!VerificaRFIDLote()) {
        DestacaAtalhos();
        return false;
    }
    if (!operacaoTela.selecionouLoteAbate)
        return recusaConfirmacao(QStringLiteral("Selecione o LOTE para poder CONFIRMAR!"), false, atalho::F3);
    if (!operacaoTela.leuBrinco || r.numeroBrinco.toText().trimmed().size() < 2)
        return recusaConfirmacao(QStringLiteral("Informe o BRINCO para poder CONFIRMAR!"), false, atalho::F2);
    const bool crachaAqui = p.pontoLeituraCracha == 1;
    if (crachaAqui && p.metodoIdentificaAnimalAbate == "C") {
        const QString cracha = r.numeroCracha.toText();
        if (!operacaoTela.leuCracha || cracha == QStringLiteral("?") || cracha.isEmpty())
            return recusaConfirmacao(QStringLiteral("Informe o CRACHÁ para poder CONFIRMAR!"), false, atalho::F4);
    }
    if (crachaAqui && r.sexo.value.isNull())
        return recusaConfirmacao(QStringLiteral("Informe o SEXO para poder CONFIRMAR!"), false, atalho::F5);
    if (crachaAqui && r.idade.idFaixa.isNull()) {
        const QString idade = edtIdade->text().trimmed();
        if (idade.isEmpty())
            return recusaConfirmacao(QStringLiteral("Informe a IDADE para poder CONFIRMAR!"), false, atalho::F6);
        if (!ExisteIdade(idade))
            return recusaConfirmacao(QStringLiteral("IDADE informada não cadastrada!!"), false, atalho::F6);
        // A registered code not yet resolved: the age step is highlighted without a word.
        defineAtalho(atalho::F6);
        DestacaAtalhos();
        return false;
    }
    if (p.obriga_raca_primeiro_ponto == 1 && r.raca.idRaca.isNull())
        return recusaConfirmacao(QStringLiteral("Informe a RAÇA para poder CONFIRMAR!"), false, atalho::F7);
    if (p.informa_genero_primeiro_ponto == 1) {
        if (r.especie.idEspecieGado.isNull())
            return recusaConfirmacao(QStringLiteral("Informe o GÊNERO para poder CONFIRMAR!"), false, atalho::F9);
        const qint64 especie = r.especie.idEspecieGado.toInt64();
        if (!ExisteClassificacaoPesagem(p.defaultCompany.toInt64(), especie))
            return recusaConfirmacao(QStringLiteral("Não existe Classificação Pesagem para o Gênero Selecionado!"),
                                     true, atalho::F9);
        if (!SexoGeneroConfere(especie, r.sexo.value.toText()))
            return recusaConfirmacao(QStringLiteral("Sexo informado difere do Sexo do Gênero Selecionado!"), true,
                                     atalho::F5);
    }
    if (p.informar_veiculo_ponto1 == 1 && r.id_recebimento_gado.isNull())
        return recusaConfirmacao(QStringLiteral("Informe o CARIMBO para poder CONFIRMAR!"), true, atalho::F10);
    return true;
}

void TF_PontoControleRastreabilidade1::btnConfirmaClick()
{
    QString recusa;
    if (confirmacaoPermitida()) {
        // Errors before the transaction (the age re-evaluation, ending a
        // transaction left open) reach the host's report, after the grid.
        std::exception_ptr falha;
        try {
            confirmaAnimal(recusa);
        } catch (...) {
            falha = std::current_exception();
        }
        atualizaGradeAposConfirmacao();
        if (falha)
            std::rethrow_exception(falha);
    }
    if (Parametros.tipo_leitor == "L")
        executaPasso(atalho::F2);
    // The ear-tag step repaints the message line white; a refusal stays red.
    if (!recusa.isEmpty())
        mensagem(recusa, true);
}

void TF_PontoControleRastreabilidade1::confirmaAnimal(QString &recusa)
{
    if (Parametros.modoDesclassificacaoRastreab == 2)
        VerificaIdade();
    else
        CarregaFaixaIdade();
    db::Connection &c = conexao();
    if (c.inTransaction())
        c.rollback();
    logsDaTentativa.clear();
    try {
        // Another workstation's lock that outlasts the wait fails this
        // confirmation like any other error inside it.
        c.startTransaction();
        registraAnimal();
        c.commit();
    } catch (const std::exception &e) {
        desfazTentativa(e, recusa);
        return;
    }
    // Committed: the animal is registered, whatever happens next. Its read is
    // spent, so that neither "Confirma" nor F12 registers it again.
    operacaoTela.leuBrinco = false;
    operacaoTela.leuCracha = false;
    aposRegistro(recusa);
}

// A registration that failed inside its transaction: undone, its EcoTrace log
// rows kept, and the cause on the technical line. A rollback that fails is
// logged and never takes the place of the failure the operator must see.
void TF_PontoControleRastreabilidade1::desfazTentativa(const std::exception &falha, QString &recusa)
{
    db::Connection &c = conexao();
    try {
        if (c.inTransaction())
            c.rollback();
    } catch (const std::exception &e) {
        qWarning("Ponto de controle: a transação da confirmação não pôde ser desfeita: %s", e.what());
    }
    guardaLogsDaTentativa();
    if (const auto *trava = dynamic_cast<const db::LockTimeout *>(&falha)) {
        // Another workstation is registering: the operator presses F12 again.
        recusa = trava->message();
        mensagem(recusa, true);
        defineAtalho(atalho::F12);
        DestacaAtalhos();
        mostraMensagemTecnica(trava->driverText());
        return;
    }
    const auto *erro = dynamic_cast<const db::Error *>(&falha);
    mostraMensagemTecnica(erro ? erro->message() : QString::fromUtf8(falha.what()));
}

// After the commit: the label, then the next animal. A label that could not be
// printed is said in red with what to do; the registration stays as it is.
void TF_PontoControleRastreabilidade1::aposRegistro(QString &recusa)
{
    const QString sequencia = RegistroAbate.sequenciaAbate.toText();
    std::exception_ptr falhaEtiqueta;
    QString avisoEtiqueta;
    if (Parametros.metodoIdentificaAnimalAbate == "E") {
        try {
            ImprimeEtiqueta();
        } catch (const labels::UsoLayoutNaoMarcado &e) {
            avisoEtiqueta = e.message(); // the label is out; only its bookkeeping failed
        } catch (...) {
            falhaEtiqueta = std::current_exception();
        }
    }
    try {
        executaPasso(atalho::ProximoAnimal);
        LimpaIdentificadorRFID();
        if (!falhaEtiqueta)
            mensagem(QStringLiteral("CONFIRMADO!"), lblMensagem->property("vermelho").toBool());
    } catch (const std::exception &e) {
        const auto *erro = dynamic_cast<const db::Error *>(&e);
        mostraMensagemTecnica(erro ? erro->message() : QString::fromUtf8(e.what()));
    }
    if (falhaEtiqueta) {
        recusa =
            QStringLiteral("Animal registrado com a sequência %1; etiqueta não impressa: use Última Etiqueta")
                .arg(sequencia);
        mensagem(recusa, true);
        try {
            std::rethrow_exception(falhaEtiqueta);
        } catch (const db::Error &e) {
            mostraMensagemTecnica(e.message());
        } catch (const std::exception &e) {
            mostraMensagemTecnica(QString::fromUtf8(e.what()));
        }
    } else if (!avisoEtiqueta.isEmpty()) {
        mostraMensagemTecnica(avisoEtiqueta);
    }
    HabilitaConfirma();
}

// However the registration ended, the generated-sequences grid is refreshed. The
// grid only shows what is stored: when it cannot be read, that is said on the
// technical line unless the confirmation already put something there.
void TF_PontoControleRastreabilidade1::atualizaGradeAposConfirmacao()
{
    try {
        AtualizaSequenciasGeradas();
    } catch (const std::exception &e) {
        if (!lblMensagemTecnica->text().isEmpty())
            return;
        const auto *erro = dynamic_cast<const db::Error *>(&e);
        mostraMensagemTecnica(erro ? erro->message() : QString::fromUtf8(e.what()));
    }
}

void TF_PontoControleRastreabilidade1::mostraMensagemTecnica(const QString &texto)
{
    QFont fonte = lblMensagemTecnica->font();
    fonte.setPointSize(11);
    lblMensagemTecnica->setFont(fonte);
    lblMensagemTecnica->setStyleSheet(QStringLiteral("color: white;"));
    mensagemTecnica(QStringLiteral("Mensagem Técnica: ") + texto);
}

// Inside the transaction: the id, the sequence, the result, the row, the history
// and the EcoTrace correlation.
void TF_PontoControleRastreabilidade1::registraAnimal()
{
    db::Connection &c = conexao();
    TRegistroAbate &r = RegistroAbate;
    r.idRegistroAbate =
        numeroInteiro(static_cast<qint64>(db::ProximaSequencia(c, QStringLiteral("ZAMPO_PEC.SQ_REGISTRO_ABATE"))));
    // The day's numbering is read and written in this transaction: no other
    // workstation reads it until this one commits.
    db::travaSequenciaAbate(c, dataAbate(),
                            Parametros.tipo_sequencia_abate == "E"
                                ? std::optional<double>(Parametros.defaultCompany.toDouble())
                                : std::nullopt);
    CalculaSequenciaAbate();

    const TAnomalia &a = r.anomalias;
    const QString brinco = r.numeroBrinco.toText();
    const TSiglaRastreabilidade &s = SiglaRastreabilidade;
    const bool preAbateConta = a.validarPreAbate && a.desclassificadoPreAbate;
    if (brinco == s.SB || brinco == s.NR)
        r.resultadoClassificacao = Value(QStringLiteral("NR"));
    else if (brinco == s.SB_EX)
        r.resultadoClassificacao = Value(QStringLiteral("EX"));
    else if (preAbateConta || conta(a.DIA) || conta(a.sexo) || conta(a.idade) || conta(a.raca) ||
             conta(a.cronologia))
        r.resultadoClassificacao = Value(QStringLiteral("NE"));
    else
        r.resultadoClassificacao = Value(QStringLiteral("EX"));

    LinhaRegistroAbate l;
    l.ID_REGISTRO_ABATE = r.idRegistroAbate;
    l.DATA_ABATE = diaAbate(dataAbate());
    l.MANUAL = Value(operacaoTela.brincoManual);
    l.CODIGO_EMPRESA = codigoEmpresa(Parametros.defaultCompany.toDouble());
    l.NUMERO_BRINCO = r.numeroBrinco;
    if (numeroOuZero(r.sequenciaAbate) == 0)
        CalculaSequenciaAbate();
    l.CRACHA = Parametros.metodoIdentificaAnimalAbate == "E" && Parametros.pontoLeituraCracha == 1
                   ? crachaDaSequencia(r.sequenciaAbate)
                   : r.numeroCracha;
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
    insereRegistroAbate(c, l);

    gravaHistoricoAnomalia();

    if (integracaoEcoTrace(c)) {
        const qint64 logAnterior = ultimoLogIntegracao(c);
        bool ok = false;
        LoteCorrelacionamentoEcoTrace = lblDescricaoLote->text().trimmed().toInt(&ok);
        if (!ok)
            throw db::Error(QStringLiteral("O lote \"%1\" da tela não é um número inteiro")
                                .arg(lblDescricaoLote->text()));
        try {
            EnviaCorrelacionamentoEcoTrace();
        } catch (...) {
            // The attempts' log rows would go with the registration: keep a copy.
            // When the failure was the database's own, the server may refuse
            // any further read in this transaction: the copy is then lost, never
            // the failure the operator has to see.
            try {
                logsDaTentativa = logsIntegracaoDesde(c, logAnterior);
            } catch (const db::Error &) {
                logsDaTentativa.clear();
            }
            mensagem(QStringLiteral("Falha na Integração Ecotrace - Correlacionamento"), true);
            defineAtalho(atalho::F12);
            DestacaAtalhos();
            throw;
        }
    }
}

// A plant wants to see failed attempts: the log rows of an undone registration
// are written again in a transaction of their own.
void TF_PontoControleRastreabilidade1::guardaLogsDaTentativa()
{
    if (logsDaTentativa.empty())
        return;
    db::Connection &c = conexao();
    try {
        db::Transaction t(c);
        regravaLogsIntegracao(c, logsDaTentativa);
        t.commit();
    } catch (const db::Error &) {
        // The log never fails the confirmation.
    }
    logsDaTentativa.clear();
}

void TF_PontoControleRastreabilidade1::gravaHistoricoAnomalia()
{
    db::Connection &c = conexao();
    const TRegistroAbate &r = RegistroAbate;
    const TAnomalia &a = r.anomalias;
    const QString resultado = r.resultadoClassificacao.toText();
    const bool rastreado = !ehSiglaEspecial(SiglaRastreabilidade, r.numeroBrinco.toText());
    const auto grava = [&](const QString &res, const QString &motivo, const QString &ponto) {
        insereHistoricoAnomalia(c, r.idRegistroAbate, res, motivo, ponto);
    };
    const auto regra = [&](const QString &motivo) {
        return motivoDesclassifica(c, r.destino.siglaDestinoAbate, motivo);
    };
    const QString cal = QStringLiteral("CAL");

    if (conta(a.DIA) && rastreado)
        grava(resultado, a.DIA.siglaMotivo, cal);
    const QString brinco = r.numeroBrinco.toText();
    if (a.DIA.desclassificado && (brinco == SiglaRastreabilidade.SB || brinco == SiglaRastreabilidade.SB_EX) &&
        r.Gta.qtdDIAGTA > 0) {
        const std::optional<Value> sb = regra(SiglaRastreabilidade.SB);
        if (sb && *sb == 1)
            grava(QStringLiteral("NE"), SiglaRastreabilidade.SB, cal);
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
        for (int i = 0; i < dblkDesclassificacao->count(); ++i) {
            const QListWidgetItem *item = dblkDesclassificacao->item(i);
            if (item->checkState() != Qt::Checked)
                continue;
            if (const std::optional<Value> d = regra(item->text()))
                grava(*d == 1 ? QStringLiteral("NE") : QStringLiteral("EX"), item->text(), cal);
        }
    }
    if (a.validarPreAbate && a.desclassificadoPreAbate && rastreado) {
        for (const TAnomaliaItem &item : a.preAbate) {
            const std::optional<Value> d = regra(item.siglaMotivo);
            if (d && *d == 1)
                grava(item.resultadoClassificacao, item.siglaMotivo, QStringLiteral("CUR"));
        }
    }
}

} // namespace controlpoint
