/*
 * Judges the animal being registered against the rules on sex, age, chronology and breed, and
 * leaves the verdicts in r.anomalias. Each rule has two separate flags: validar, read from the
 * database by validaDestinoMotivos, and desclassificado, set by the verifica functions; conta
 * needs both before camposAnomalia marks a field. Order matters: defineMotivosAnomalia supplies
 * the codes that validaDestinoMotivos looks up, and that call sets the formaClassificacao on which
 * verificaSexo branches. The guide counts and the age band must likewise be loaded before the
 * rules that read them.
 */
#include "Classificacao.h"

#include "ClassificacaoQueries.h"
#include "IdentificacaoQueries.h"
#include "Valores.h"

#include "db/CommonRoutines.h"

#include <cmath>

namespace controlpoint {

void defineMotivosAnomalia(TAnomalia &a)
{
    a.DIA.siglaMotivo = QStringLiteral("B#D.I.A.");
    a.sexo.siglaMotivo = QStringLiteral("S#D.I.A.");
    a.idade.siglaMotivo = QStringLiteral("I#D.I.A.");
    a.raca.siglaMotivo = QStringLiteral("R#D.I.A.");
    a.sexoRecebimento.siglaMotivo = QStringLiteral("S#RECEB");
}

void validaDestinoMotivos(db::Connection &c, TRegistroAbate &r)
{
    TAnomalia &a = r.anomalias;
    a.validarPreAbate = true;
    for (TAnomaliaItem *item : {&a.DIA, &a.sexo, &a.idade, &a.raca, &a.cronologia, &a.sexoRecebimento})
        item->validar = false;
    // Without a lot or a destination the reset above stands, so no rule counts, and
    // formaClassificacao keeps its earlier value.
    const db::Value &destino = r.destino.siglaDestinoAbate;
    if (semLote(r.idLoteAbate) || semValor(destino))
        return;
    // The destination's rule for each reason, read together.
    const db::Value &motivoCronologia = r.destino.motivoDesclassCronologia;
    std::vector<std::pair<TAnomaliaItem *, int>> regras;
    db::Batch leitura(c);
    for (TAnomaliaItem *item : {&a.DIA, &a.sexo, &a.sexoRecebimento, &a.idade, &a.raca})
        regras.emplace_back(item, leitura.query(consultaMotivoDesclassifica(c, destino, item->siglaMotivo)));
    // Chronology has no fixed code: its motive comes from the destination, so it is looked up only
    // when the destination names one.
    if (!semValor(motivoCronologia))
        regras.emplace_back(&a.cronologia,
                            leitura.query(consultaMotivoDesclassifica(c, destino, motivoCronologia.toText())));
    leitura.run();
    for (const auto &[item, regra] : regras) {
        // A rule with no row and a rule whose value is not 1 both stay switched off.
        const std::optional<db::Value> v = regraDoMotivo(leitura.rows(regra));
        item->validar = v && *v == 1;
    }
    a.formaClassificacao = a.DIA.validar ? QStringLiteral("DIA") : QStringLiteral("GTA");
}

// The query sums without grouping, so it gives one row even for a lot with no guide, and the head
// counts then load as zero.
void carregaQuantidadesGta(db::Connection &c, TRegistroAbate &r)
{
    const db::ResultSet linha = quantidadesGta(c, r.idLoteAbate);
    TGta &g = r.Gta;
    g.qtdMacho = static_cast<qint32>(linha.field(QStringLiteral("QTD_MACHO")).toInt64());
    g.qtdFemea = static_cast<qint32>(linha.field(QStringLiteral("QTD_FEMEA")).toInt64());
    const std::pair<db::Value *, const char *> faixas[] = {
        {&g.faixa1_m, "FAIXA1_M"}, {&g.faixa1_f, "FAIXA1_F"}, {&g.faixa2_m, "FAIXA2_M"},
        {&g.faixa2_f, "FAIXA2_F"}, {&g.faixa3_m, "FAIXA3_M"}, {&g.faixa3_f, "FAIXA3_F"},
        {&g.faixa4_m, "FAIXA4_M"}, {&g.faixa4_f, "FAIXA4_F"}, {&g.faixa5_m, "FAIXA5_M"},
        {&g.faixa5_f, "FAIXA5_F"}};
    for (const auto &[campo, coluna] : faixas)
        *campo = linha.field(QLatin1String(coluna));
    g.qtdDIAGTA = linha.field(QStringLiteral("QUANTIDADE_DIA")).toDouble();
}

bool excedeQuantidadeGta(db::Connection &c, const TRegistroAbate &r, const QString &regra)
{
    if (regra != QStringLiteral("SEXO"))
        return false;
    // The animal in hand is not yet among those counted, hence the + 1 below. With 10 males on the
    // guide and 9 slaughtered, 10 < 10 is false and it fits; with 10 slaughtered, 10 < 11 is true
    // and it exceeds.
    const AbatidosPorSexo abatidos = faixaAnimaisAbatidos(c, r.idLoteAbate);
    if (r.sexo.value == "M")
        return r.Gta.qtdMacho < abatidos.machos + 1;
    if (r.sexo.value == "F")
        return r.Gta.qtdFemea < abatidos.femeas + 1;
    return false;
}

void verificaSexo(db::Connection &c, const TParametros &p, TRegistroAbate &r)
{
    TAnomalia &a = r.anomalias;
    const bool porDia = a.formaClassificacao == QStringLiteral("DIA");
    if (p.comparaComDia()) {
        // A DIA that records no sex cannot contradict the one entered.
        if (porDia)
            a.sexo.desclassificado = !semValor(r.DIA.sexo.value) && !(r.sexo.value == r.DIA.sexo.value);
        else
            a.sexo.desclassificado = excedeQuantidadeGta(c, r, QStringLiteral("SEXO"));
    } else if (porDia) {
        // Nothing is compared here: each call flips the flag, so a second call undoes the first.
        a.sexo.desclassificado = !a.sexo.desclassificado;
    } else {
        a.sexo.desclassificado = excedeQuantidadeGta(c, r, QStringLiteral("SEXO"));
    }
    // The receipt's head count is tested only for an animal without a DIA. With a DIA, or with a
    // sex other than M or F, sexoRecebimento keeps its previous state.
    if (semValor(r.DIA.idDIA)) {
        const AbatidosPorSexo abatidos = faixaAnimaisAbatidos(c, r.idLoteAbate);
        if (r.sexo.value == "M")
            a.sexoRecebimento.desclassificado = numeroOuZero(r.qtdeMachoRecebimento) < abatidos.machos + 1;
        else if (r.sexo.value == "F")
            a.sexoRecebimento.desclassificado = numeroOuZero(r.qtdeFemeaRecebimento) < abatidos.femeas + 1;
    }
}

void carregaFaixaIdade(db::Connection &c, TRegistroAbate &r)
{
    TIdade &idade = r.idade;
    // An empty code skips the query and is treated like an unknown one: the band fields are
    // cleared and the gender list is emptied without being refilled.
    const db::ResultSet faixa =
        semValor(idade.codigoFaixa) ? db::ResultSet() : idadePorCodigo(c, idade.codigoFaixa);
    const bool achou = !faixa.isEmpty();
    idade.idFaixa = achou ? faixa.field(QStringLiteral("ID_IDADE")) : db::Value();
    idade.faixaInicial = achou ? faixa.field(QStringLiteral("MESES_INICIO")) : db::Value();
    idade.faixaFinal = achou ? faixa.field(QStringLiteral("MESES_FIM")) : db::Value();
    db::Batch lista(c);
    recarregaGenerosIdade(lista, achou ? idade.idFaixa : db::Value());
    lista.run();
}

void verificaIdade(const TParametros &p, TRegistroAbate &r)
{
    TAnomalia &a = r.anomalias;
    const bool diaSemFaixa = semValor(r.DIA.idade.idFaixa);
    if (!p.comparaComDia()) {
        a.idade.desclassificado = !a.idade.desclassificado;
    } else if (!p.utiliza_tolerancia_descl_idade) {
        a.idade.desclassificado = !diaSemFaixa && !(r.idade.idFaixa == r.DIA.idade.idFaixa);
    } else if (semValor(r.idade.meses) || r.idade.faixaInicial.isNull() || r.idade.faixaFinal.isNull()) {
        // Without months or a known band there is nothing to measure: never out of order.
        a.idade.desclassificado = false;
    } else {
        // The months are measured against the band loaded in r.idade, widened at both ends. With a
        // band of 13 to 24 and a tolerance of 2, 11 and 26 are still accepted while 27 is out.
        const double meses = r.idade.meses.toDouble();
        const bool fora = meses < r.idade.faixaInicial.toDouble() - p.tolerancia_mes ||
                          meses > r.idade.faixaFinal.toDouble() + p.tolerancia_mes;
        a.idade.desclassificado = fora && !diaSemFaixa;
    }
    const TDestino &d = r.destino;
    // The band's start is compared with the destination's limit, which is itself excluded: with a
    // limit of 30, a band starting at 24 passes and one starting at 30 is disqualified. When this
    // condition fails, the chronology item is left untouched.
    if (p.ponto_desclass_cronologia && d.exigenciaCronologia == 1 && !semValor(d.motivoDesclassCronologia)) {
        // An unknown band start cannot be held against the animal.
        if (r.idade.faixaInicial.isNull() ||
            r.idade.faixaInicial.toDouble() < numeroOuZero(d.mesMaximoCronologia)) {
            a.cronologia.desclassificado = false;
            a.cronologia.siglaMotivo.clear();
        } else {
            a.cronologia.siglaMotivo = d.motivoDesclassCronologia.toText();
            a.cronologia.desclassificado = true;
        }
    }
}

void verificaRaca(const TParametros &p, TRegistroAbate &r)
{
    TAnomaliaItem &raca = r.anomalias.raca;
    const db::Value &daDia = r.DIA.Raca.idRaca;
    if (p.comparaComDia())
        raca.desclassificado = !(r.raca.idRaca == daDia) && !daDia.isNull();
    else
        raca.desclassificado = !raca.desclassificado;
}

void recarregaGenerosIdade(db::Batch &lote, const db::Value &idFaixa)
{
    // The clearing is queued before the insert; the other way round it would delete the new rows.
    // The species is passed as 0 so that the list covers all of them.
    db::Connection &c = lote.connection();
    lote.exec(db::LimpezaClausulaIn(c, kListaGenerosDaIdade));
    if (!idFaixa.isNull())
        lote.exec(insereGenerosDaIdade(c, db::Value(0), idFaixa));
}

db::Query consultaGenerosPermitidos(db::Connection &c, const TRegistroAbate &r, const QString &sexo)
{
    return consultaGenerosDoLote(c, sexo.isEmpty() ? QStringLiteral("X") : sexo, r.idLoteAbate);
}

db::ResultSet generosPermitidos(db::Connection &c, TRegistroAbate &r, const QString &sexo)
{
    return generosPermitidos(r, consultaGenerosPermitidos(c, r, sexo).open());
}

db::ResultSet generosPermitidos(TRegistroAbate &r, db::ResultSet linhas)
{
    // This is a reference into the registration, so the reset at the end changes r itself. The
    // rows are returned unfiltered; they only decide whether the earlier choice survives.
    db::Value &especie = r.especie.idEspecieGado;
    const bool inteiroPositivo =
        especie.isNumber() && especie.toDouble() > 0 && especie.toDouble() == std::trunc(especie.toDouble());
    if (!inteiroPositivo)
        return linhas;
    for (int i = 0; i < linhas.rowCount(); ++i)
        if (linhas.at(i, 0) == especie)
            return linhas;
    especie = {};
    return linhas;
}

bool sexoGeneroConfere(db::Connection &c, qint64 idEspecieGado, const QString &sexo)
{
    const std::optional<db::Value> s = sexoDaEspecie(c, idEspecieGado);
    // A species that is not found raises no objection.
    return !s || s->toText() == sexo;
}

void carregaLinhaAbate(db::Connection &c, TRegistroAbate &r)
{
    aplicaLinhaAbate(r, linhaAbate(c, r.raca.idRaca));
}

void aplicaLinhaAbate(TRegistroAbate &r, const db::ResultSet &linhas)
{
    // With no rows the registration keeps the line it already had.
    if (!linhas.isEmpty())
        r.idLinhaAbate = linhas.at(0, 0);
}

CamposAnomalia camposAnomalia(const TAnomalia &a)
{
    CamposAnomalia campos;
    campos.brinco = conta(a.DIA);
    // Two rules share the sex field and two share the age field, so either one is enough to mark
    // it. The channel flag further down is copied as it is, without a destination rule.
    campos.sexo = conta(a.sexo) || conta(a.sexoRecebimento);
    campos.idade = conta(a.idade) || conta(a.cronologia);
    campos.raca = conta(a.raca);
    campos.desclassificacao = a.desclassificadoCanaleta;
    return campos;
}

} // namespace controlpoint
