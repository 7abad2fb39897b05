/*
 * Decides what happens when the operator enters a step, when an animal may be confirmed, and what
 * is wiped before the next one. The step rules change no state: they read the context and describe
 * the outcome in an EntradaPasso, which the caller carries out. Most of them hinge on leuBrinco,
 * so a step tried too early leads back to the ear tag. Clearing the registration sets that flag to
 * false again, which closes those steps until another ear tag is read.
 */
#include "Passos.h"

#include "ClassificacaoQueries.h"

namespace controlpoint {

namespace {

const QString kLerBrinco = QStringLiteral("É necessário LER O BRINCO antes !");
// The badge step words it without the blank.
const QString kLerBrincoCracha = QStringLiteral("É necessário LER O BRINCO antes!");

EntradaPasso ativa()
{
    EntradaPasso e;
    e.ativa = true;
    return e;
}

// A nullopt message leaves the line on screen untouched, which differs from an empty text that
// would replace it.
EntradaPasso vaiPara(int atalho, std::optional<QString> mensagem, std::optional<QString> tecnica = {})
{
    EntradaPasso e;
    e.atalho = atalho;
    e.mensagem = std::move(mensagem);
    e.mensagemTecnica = std::move(tecnica);
    return e;
}

// A field step before the ear tag is read: back to the ear tag.
EntradaPasso exigeBrinco(const TOperacao &op)
{
    return op.leuBrinco ? ativa() : vaiPara(atalho::F2, kLerBrinco);
}

// Crosses where the badge is handled with how the carcass is identified. Only a badge read at this
// point opens the field; the other combinations inform or redirect. With handling here but no
// identification method, no branch applies and the entry comes back empty.
EntradaPasso entraCracha(const Contexto &ctx)
{
    const bool aqui = ctx.p.crachaAqui();
    const bool porCracha = ctx.p.porCracha();
    EntradaPasso e;
    if (aqui && porCracha) {
        if (ctx.op.leuBrinco)
            e.ativa = true;
        else
            e = vaiPara(atalho::F2, kLerBrincoCracha);
    } else if (aqui && ctx.p.porEtiqueta()) {
        e.mensagem = QStringLiteral("A Etiqueta será impressa ao CONFIRMAR com F12!");
    } else if (!aqui && porCracha) {
        e = ctx.op.leuBrinco ? vaiPara(atalho::F5, std::nullopt) : vaiPara(atalho::F2, kLerBrincoCracha);
        // Set after the assignment above, because vaiPara returns a whole new entry that would
        // overwrite them. The warning is therefore given whether the ear tag was read or not.
        e.mensagemPrimeiro = true;
        e.aviso = QStringLiteral("O Crachá será lido no 2º Ponto de Controle!");
    } else if (!aqui) {
        e.mensagem = QStringLiteral("A Etiqueta será impressa no 2º PONTO!");
    }
    return e;
}

EntradaPasso entraGenero(const Contexto &ctx, const QString &idadeDigitada)
{
    const QString idade = idadeDigitada.trimmed();
    // The age is checked before the ear tag, so with both missing the operator is sent to F6, not
    // F2. Testing for blank text first also spares a database lookup.
    if (idade.isEmpty())
        return vaiPara(atalho::F6, std::nullopt, QStringLiteral("É necessário informar a Idade antes !"));
    if (!existeIdade(ctx.c, idade))
        return vaiPara(atalho::F6, std::nullopt, QStringLiteral("IDADE informada não cadastrada!!"));
    return exigeBrinco(ctx.op);
}

} // namespace

EntradaPasso entraPasso(const Contexto &ctx, int atalho, const PaineisVisiveis &paineis,
                        const QString &idadeDigitada)
{
    EntradaPasso parado;
    parado.para = true;
    switch (atalho) {
    case atalho::F1:
    case atalho::F11:
        // Visibility comes before the ear-tag check, so a hidden panel stops silently instead of
        // sending the operator to F2.
        if (!paineis.tipificacaoQualidade)
            return parado;
        return exigeBrinco(ctx.op);
    case atalho::F2:
        if (!ctx.op.selecionouLoteAbate)
            return vaiPara(atalho::F3, QStringLiteral("Selecione o Lote para informar o Brinco!"));
        return ativa();
    case atalho::F4:
        return entraCracha(ctx);
    case atalho::F5:
        // Unlike the other field steps, this one names no step to move to, so exigeBrinco does not
        // serve here.
        if (!ctx.op.leuBrinco) {
            EntradaPasso e;
            e.mensagem = kLerBrinco; // the step stays on the sex
            return e;
        }
        return ativa();
    case atalho::F6:
    case atalho::F7:
    case atalho::F8:
        return exigeBrinco(ctx.op);
    case atalho::F9:
        if (!paineis.genero)
            return parado;
        return entraGenero(ctx, idadeDigitada);
    case atalho::F10:
        if (!paineis.carimbo)
            return parado;
        return exigeBrinco(ctx.op);
    default:
        return {};
    }
}

bool animalPronto(const TOperacao &op, const TRegistroAbate &r, const TParametros &p)
{
    if (!op.selecionouLoteAbate || !op.leuBrinco)
        return false;
    const Value &abatidos = r.quantidadeCbAbatidaLote;
    const Value &cabecas = r.quantidadeCbLote;
    // A lot without a head count is refused, as there is no limit to compare with. For a lot of
    // 40, 39 slaughtered still passes and 40 does not.
    if (cabecas.isNull() || abatidos.toDouble() >= cabecas.toDouble())
        return false;
    if (p.crachaAqui() && p.porCracha() && !op.leuCracha)
        return false;
    return !op.erroLeituraRFID;
}

bool limpaRegistroAnimal(TRegistroAbate &r, TOperacao &op, const TParametros &p, bool especial)
{
    r.idRegistroAbate = {};
    r.resultadoClassificacao = {};
    r.idLinhaAbate = {};
    // Only an untraced animal at a plant with the flag off keeps its data: especial true and flag
    // false gives false, the other three combinations give true.
    const bool limpa = !especial || p.limpa_brinco_primeiro_ponto;
    if (limpa) {
        r.numeroBrinco = {};
        r.sexo.value = {};
        r.idade = TIdade{};
        r.raca = TRaca{};
        r.DIA.sexo.value = {};
        r.DIA.idade.idFaixa = {};
        r.DIA.idade.codigoFaixa = {};
        r.DIA.idade.meses = {};
        r.DIA.Raca = TRaca{};
    }
    r.DIA.idDIA = {};
    TAnomalia &a = r.anomalias;
    a.desclassificadoPreAbate = false;
    a.desclassificadoCanaleta = false;
    // Only the verdict is reset. siglaMotivo and validar stay, since they describe the rule for
    // the lot's destination and not the animal.
    for (TAnomaliaItem *item : {&a.DIA, &a.sexo, &a.idade, &a.raca, &a.cronologia, &a.sexoRecebimento})
        item->desclassificado = false;
    // Done even when the ear-tag number was kept, so animalPronto refuses the next animal until
    // its own reading is accepted.
    op.leuBrinco = false;
    return limpa;
}

} // namespace controlpoint
