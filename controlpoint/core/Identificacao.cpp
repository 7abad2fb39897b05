/*
 * Takes an animal from the text of its ear tag to an accepted badge, writing what it finds into
 * the registration in the records. The text is first normalised, then leBrinco looks up the DIA
 * and the pen registration and sets leuBrinco, without which leCracha refuses a badge. The
 * operation's leuBrinco, leuCracha and brincoDoCracha carry the state between these calls, so
 * their order matters. Messages, the next step and the pen's corrections go back to the caller as
 * values.
 */
#include "Identificacao.h"

#include "Classificacao.h"
#include "ClassificacaoQueries.h"
#include "IdentificacaoQueries.h"
#include "Lote.h"
#include "Valores.h"

#include "db/CommonRoutines.h"
#include "base/Error.h"
#include "db/ReadGroup.h"

namespace controlpoint {

namespace {

// The second test makes two nulls count as equal whatever == answers for them, so a field empty on
// both sides asks for no correction.
bool difere(const db::Value &a, const db::Value &b)
{
    return !(a == b) && !(a.isNull() && b.isNull());
}

// The six-digit short form: the full number of the one unregistered DIA it
// names, the six digits when none; two DIAs of the same latest date stop the read.
QString numeroCurto(const Contexto &ctx, const QString &seisDigitos, Interlocutor &interlocutor)
{
    // Stays alive until the function returns, so it spans the up to three reads below.
    const db::ReadGroup leitura(ctx.c);
    const db::ResultSet r = brinco14Digitos(ctx.c, seisDigitos);
    if (!r.isEmpty()) {
        // QTDE_DATA counts only the DIAs that share the latest date. Matches on the 10th and the
        // 12th give 1 and the one of the 12th is taken; two on the 12th give 2, and the operator
        // has to enter the whole number.
        if (r.field(QStringLiteral("QTDE_DATA")).toInt64() > 1) {
            interlocutor.avisa(QStringLiteral("Operação não permitida! ") + QLatin1Char('\r') +
                                   QStringLiteral("Identificado mais de um brinco com o número informado.") +
                                   QLatin1Char('\r') + QStringLiteral("Informe o brinco inteiro."),
                               15);
            throw db::Abort();
        }
        return r.field(QStringLiteral("NUMERO_DIA")).toText();
    }
    // The first search accepts only numbers of 14 or 16 characters. This one compares positions 10
    // to 15 whatever the length, but only for the company's animals of this slaughter date.
    const db::ResultSet doDia =
        sisbovDoDia(ctx.c, seisDigitos, ctx.dataAbate, ctx.p.defaultCompany.toDouble());
    if (doDia.isEmpty())
        return seisDigitos;
    QString numero = doDia.field(QStringLiteral("NUMERO_DIA")).toText();
    // With several candidates on the day, the lot being slaughtered decides. If the lot has none
    // of them, the day's first, by lowest ID_DIA, stays.
    if (doDia.field(QStringLiteral("QUANTIDADE")).toInt64() > 1) {
        const db::ResultSet doLote = sisbovDoLote(ctx.c, seisDigitos, ctx.r.idLoteAbate);
        if (!doLote.isEmpty())
            numero = doLote.field(QStringLiteral("NUMERO_DIA")).toText();
    }
    return numero;
}

// The DIA of the lot for the number (the first of `dias`): its sex, months,
// breed and, by the months, its age band. False when it has no months (nor a
// band, nor a list of gender classes to reload).
bool carregaDia(const Contexto &ctx, const db::ResultSet &dias)
{
    TDia &dia = ctx.r.DIA;
    // Runs before anything has checked that a row came back; leBrinco judges afterwards, by
    // whether idDIA has a value, if a DIA was found.
    dia.idDIA = dias.field(QStringLiteral("ID_DIA"));
    dia.sexo.value = dias.field(QStringLiteral("SEXO"));
    dia.idade.meses = dias.field(QStringLiteral("IDADE_MESES"));
    dia.Raca.idRaca = dias.field(QStringLiteral("ID_RACA"));
    dia.Raca.descricao = dias.field(QStringLiteral("DESCRICAO_RACA"));
    // Months in no band leave the band empty.
    if (semValor(dia.idade.meses))
        return false;
    // Skipped when there are no months, which leaves the band as it was: one reason why the
    // registration must come in cleared.
    dia.idade.idFaixa = dias.field(QStringLiteral("ID_IDADE"));
    dia.idade.codigoFaixa = dias.field(QStringLiteral("CODIGO_IDADE"));
    return true;
}

// A DIA of the lot: already registered on the date, or read with its
// pre-slaughter disqualifications.
Aviso diaEncontrado(const Contexto &ctx, bool jaRegistrado, const MotivosPreAbate &preAbate)
{
    TRegistroAbate &r = ctx.r;
    if (jaRegistrado) {
        // With leuBrinco off, leCracha sends the operator back to the ear-tag step, so an animal
        // already read cannot go on to a badge.
        ctx.op.leuBrinco = false;
        return {QStringLiteral("Brinco já foi lido"), true};
    }
    ctx.op.leuBrinco = true;
    if (preAbate.qtdeLinhas == 0)
        return {QStringLiteral("Brinco OK"), false};
    r.anomalias.desclassificadoPreAbate = true;
    // Sized by the rows read, while only the distinct reasons are filled in, from the front. Three
    // rows of which two are identical give three items, the last left at its defaults. There are
    // never more distinct reasons than rows, so the index stays in range.
    r.anomalias.preAbate.assign(preAbate.qtdeLinhas, TAnomaliaItem{});
    for (size_t i = 0; i < preAbate.distintos.size(); ++i) {
        r.anomalias.preAbate[i].siglaMotivo = preAbate.distintos[i].motivo;
        r.anomalias.preAbate[i].resultadoClassificacao = preAbate.distintos[i].resultadoClassificacao;
    }
    return {preAbate.descricao, true};
}

// No DIA of the lot: every DIA rule disqualifies; a special code or an unknown
// number, unless it was already read.
Aviso semDia(const Contexto &ctx, const QString &texto, bool jaRegistrado)
{
    TAnomalia &a = ctx.r.anomalias;
    // Marked before the already-read test, so the disqualifications stand in both outcomes.
    for (TAnomaliaItem *item : {&a.DIA, &a.sexo, &a.idade, &a.raca})
        item->desclassificado = true;
    // The query behind jaRegistrado leaves out the special codes, so a second animal without an
    // ear tag passes this test and gets its own message below.
    if (jaRegistrado) {
        ctx.op.leuBrinco = false;
        return {QStringLiteral("Brinco já foi lido"), true};
    }
    // Even a number that was not located counts as read, and the badge may follow.
    ctx.op.leuBrinco = true;
    if (texto == ctx.s.SB_EX)
        return {QStringLiteral("Animal sem Brinco - Exportável!"), false};
    if (texto == ctx.s.SB)
        return {QStringLiteral("Animal Sem Brinco!"), false};
    if (texto == ctx.s.NR)
        return {QStringLiteral("Animal Não Rastreado!"), false};
    return {QStringLiteral("D.I.A. Não Localizado!"), std::nullopt};
}

// The pen registration (the first of `curral`) corrects what the DIA says.
CorrecaoCurral correcaoCurral(const Contexto &ctx, const db::ResultSet &curral)
{
    CorrecaoCurral correcao;
    const TDia &dia = ctx.r.DIA;
    if (curral.isEmpty())
        return correcao;
    const db::Value sexo = curral.field(QStringLiteral("SEXO"));
    if (difere(sexo, dia.sexo.value))
        correcao.sexo = sexo.toText();
    // Compared by the band's identification but returned as its code, which is what the screen
    // puts in its field.
    if (difere(curral.field(QStringLiteral("ID_IDADE")), dia.idade.idFaixa))
        correcao.codigoIdade = curral.field(QStringLiteral("CODIGO_IDADE")).toText();
    const db::Value idRaca = curral.field(QStringLiteral("ID_RACA"));
    if (difere(idRaca, dia.Raca.idRaca))
        correcao.idRaca = idRaca;
    return correcao;
}

} // namespace

QString normalizaBrinco(const Contexto &ctx, const QString &texto, Interlocutor &interlocutor)
{
    const QString t = texto.trimmed();
    if (ctx.op.atalhoAcionado != atalho::F2)
        return t;
    // Tested before the length, so a text that opens with a special code is not taken for a
    // six-digit short form.
    if (const std::optional<QString> sigla = siglaPeloInicio(ctx.s, t))
        return *sigla;
    QString resultado = t;
    if (t.size() == 6)
        resultado = numeroCurto(ctx, t, interlocutor);
    // The zero moves each digit one place to the right: 123456789012345 becomes 0123456789012345,
    // and positions 10 to 15, the ones the queries compare with a short form, then hold 901234.
    if (resultado.size() == 15)
        resultado.prepend(QLatin1Char('0'));
    return resultado;
}

LeituraBrinco leBrinco(const Contexto &ctx, const QString &texto, const std::optional<QString> &sexoDaListaDeGeneros)
{
    LeituraBrinco leitura;
    // The refusals from here to the storable-text check return with identificou false and before
    // either batch is built. The lot is judged before the text, so a wrong text in an exhausted
    // lot is answered with the lot's message.
    if (!ctx.op.selecionouLoteAbate) {
        leitura.aviso = Aviso{QStringLiteral("Selecione o Lote para informar o Brinco!"), true};
        return leitura;
    }
    if (loteEsgotado(ctx.r)) {
        leitura.aviso = Aviso{QStringLiteral("Lote Esgotado !"), true};
        return leitura;
    }
    if (texto.trimmed() == QStringLiteral("?") || texto.trimmed().isEmpty()) {
        leitura.atalho = atalho::F2;
        leitura.aviso = Aviso{QStringLiteral("Informe o Número do BRINCO antes!"), false};
        return leitura;
    }
    if (!leituraArmazenavel(texto)) {
        leitura.atalho = atalho::F2;
        leitura.aviso = Aviso{QStringLiteral("NÚMERO DO BRINCO INVÁLIDO!"), false};
        return leitura;
    }
    TRegistroAbate &r = ctx.r;
    leitura.identificou = true;
    // Two exchanges with the database: what the number gives of the DIA and
    // the pen; then, by the DIA found, the gender classes of its band (and the
    // list the screen shows of them), its breed's slaughter line, and its
    // pre-slaughter disqualifications or, without a DIA, whether the number
    // was read before.
    db::Batch primeira(ctx.c);
    // The number query() returns is the key to that query's rows once run() has been called.
    const int dias = primeira.query(consultaDia(ctx.c, texto, r.idLoteAbate, ctx.dataAbate));
    const int curral = primeira.query(consultaDiaCurral(ctx.c, texto, r.idLoteAbate));
    primeira.run();
    leitura.generosRecarregados = carregaDia(ctx, primeira.rows(dias));
    const bool achou = !semValor(r.DIA.idDIA);
    // Asked only when a DIA was found, because JA_REGISTRADO is a column of the DIA's own row.
    const bool diaLido = achou && primeira.rows(dias).field(QStringLiteral("JA_REGISTRADO")) == 1;
    db::Batch segunda(ctx.c);
    // In this batch -1 marks a query that was not added; rows() must not be called with it, hence
    // the tests further down.
    int generos = -1;
    if (leitura.generosRecarregados) {
        // Added ahead of the list query, so that the classes are reloaded by the time the list is
        // read.
        recarregaGenerosIdade(segunda, r.DIA.idade.idFaixa);
        if (sexoDaListaDeGeneros)
            generos = segunda.query(consultaGenerosPermitidos(ctx.c, r, *sexoDaListaDeGeneros));
    }
    // A special code is left out because the DIA's breed does not go to the registration for it
    // either.
    const bool comRaca = achou && !ehSiglaEspecial(ctx.s, texto) && !r.DIA.Raca.idRaca.isNull();
    const int linha = comRaca ? segunda.query(consultaLinhaAbate(ctx.c, r.DIA.Raca.idRaca)) : -1;
    // Not needed for a DIA already registered: diaEncontrado returns before it looks at the
    // reasons, so an empty set is passed instead.
    const int motivos = achou && !diaLido
                            ? segunda.query(consultaDesclassificacao(ctx.c, r.idLoteAbate, r.DIA.idDIA,
                                                                     r.destino.siglaDestinoAbate))
                            : -1;
    // Only for a number without a DIA. With one, JA_REGISTRADO has answered already, and by the
    // date alone, while this query also asks for the same lot.
    const int brincoLido =
        achou ? -1 : segunda.query(consultaBrincoRegistrado(ctx.c, texto, ctx.dataAbate, r.idLoteAbate, ctx.s));
    // Nothing may have been added by now: a DIA already registered, without months or breed, needs
    // none of the four queries.
    segunda.run();
    r.numeroBrinco = db::Value(texto);
    if (!ehSiglaEspecial(ctx.s, texto)) {
        leitura.mostraDia = true;
        // Copies, so that the DIA keeps its own values: correcaoCurral compares the pen
        // registration with r.DIA and not with these fields.
        r.sexo = r.DIA.sexo;
        r.idade.idFaixa = r.DIA.idade.idFaixa;
        r.idade.codigoFaixa = r.DIA.idade.codigoFaixa;
        r.idade.meses = r.DIA.idade.meses;
        r.raca = r.DIA.Raca;
    }
    // These two calls also set leuBrinco and the anomalies, besides giving the message.
    leitura.aviso = achou ? diaEncontrado(ctx, diaLido,
                                          motivos < 0 ? MotivosPreAbate{} : motivosPreAbate(segunda.rows(motivos)))
                          : semDia(ctx, texto, !segunda.rows(brincoLido).isEmpty());
    // Only handed to the caller; the registration keeps the DIA's values here.
    leitura.curral = correcaoCurral(ctx, primeira.rows(curral));
    if (generos >= 0)
        leitura.generos = segunda.rows(generos);
    if (linha >= 0)
        leitura.linhaAbate = LeituraBrinco::LinhaDaRaca{r.DIA.Raca.idRaca, segunda.rows(linha)};
    return leitura;
}

bool mantemCrachaDoBrinco(const Contexto &ctx, const db::Value &cracha, const QString &brincoDoCracha,
                          const QString &texto)
{
    // leuBrinco must already be the result of the new read, so this is called after leBrinco. The
    // badge comes as a parameter because the registration is cleared for each new read and no
    // longer holds it.
    if (ctx.op.leuBrinco && texto == brincoDoCracha && !ehSiglaEspecial(ctx.s, texto)) {
        ctx.r.numeroCracha = cracha;
        ctx.op.leuCracha = true;
        ctx.op.brincoDoCracha = brincoDoCracha;
        return true;
    }
    esqueceCracha(ctx);
    return false;
}

void esqueceCracha(const Contexto &ctx)
{
    // The three change together: a badge left in the registration while leuCracha is off would not
    // count as accepted.
    ctx.op.leuCracha = false;
    ctx.op.brincoDoCracha.clear();
    ctx.r.numeroCracha = {};
}

LeituraCracha leCracha(const Contexto &ctx, const QString &texto)
{
    LeituraCracha leitura;
    // Switched off first, so that whichever branch refuses the text, no earlier badge still counts
    // as accepted.
    ctx.op.leuCracha = false;
    if (!ctx.op.leuBrinco) {
        leitura.reiniciaPaineis = true;
        leitura.atalho = atalho::F2;
        leitura.aviso = Aviso{QStringLiteral("Informe o BRINCO para poder continuar!"), false};
    } else if (ctx.p.porEtiqueta()) {
        leitura.reiniciaPaineis = true;
        leitura.atalho = atalho::F5;
    } else if (!leituraArmazenavel(texto)) {
        // The refused text is not kept, and any badge already in the registration goes with it.
        ctx.r.numeroCracha = {};
        leitura.atalho = atalho::F4;
        leitura.aviso = Aviso{QStringLiteral("NÚMERO DO CRACHÁ INVÁLIDO!"), false};
    } else if (crachaJaLido(ctx.c, texto, ctx.dataAbate)) {
        ctx.r.numeroCracha = {};
        // No step is set, so the screen stays where it is, and the message keeps the colour the
        // line already has.
        leitura.aviso = Aviso{QStringLiteral("Crachá já lido nesta data de abate (") +
                                  ctx.dataAbate.toString("dd/MM/yyyy") + QStringLiteral(") !"),
                              std::nullopt};
    } else {
        ctx.op.leuCracha = true;
        // Remembers which ear tag the badge was accepted for; mantemCrachaDoBrinco compares it
        // when an ear tag is read again. It relies on leBrinco having stored numeroBrinco.
        ctx.op.brincoDoCracha = ctx.r.numeroBrinco.toText();
        ctx.r.numeroCracha = db::Value(texto);
        leitura.reiniciaPaineis = true;
        leitura.atalho = atalho::F5;
    }
    return leitura;
}

bool rfidJaLido(const Contexto &ctx)
{
    return rfidJaLidoNoLote(ctx.c, ctx.r.idLoteAbate, ctx.r.tagRFID);
}

std::optional<QString> recusaDigitacao(int passo, const QString &texto, const TSiglaRastreabilidade &s)
{
    const QString t = texto.trimmed();
    const bool vazio = t.isEmpty() || t == QStringLiteral("?");
    // A special code may contain letters, so the digit test alone would refuse it: 12A is refused,
    // while the lot's own code passes.
    if (passo == atalho::F2 && (vazio || (db::ContemNaoDigito(t) && !ehSiglaEspecial(s, t))))
        return QStringLiteral("NÚMERO DO BRINCO INVÁLIDO!");
    // A badge is refused here only when empty or "?"; letters are let through to leCracha, which
    // makes its own checks.
    if (passo == atalho::F4 && vazio)
        return QStringLiteral("NÚMERO DO CRACHÁ INVÁLIDO!");
    return std::nullopt;
}

std::optional<int> passoAposBrinco(const TOperacao &op, const TParametros &p)
{
    if (!op.leuBrinco || !p.crachaAqui())
        return std::nullopt;
    // Groups as (porCracha() && !leuCracha) ? F4 : F5, so a badge kept by mantemCrachaDoBrinco
    // takes the operator straight to F5.
    return p.porCracha() && !op.leuCracha ? atalho::F4 : atalho::F5;
}

} // namespace controlpoint
