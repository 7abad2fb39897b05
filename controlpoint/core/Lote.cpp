/*
 * Copies a lot's database row into the registration, where the later steps read it. A lot has to
 * be loaded before a sequence is proposed, because per-block numbering depends on r.idLoteAbate.
 * The head counts are a snapshot, so loteEsgotado judges by the last load and recarregaLote
 * refreshes it.
 */
#include "Lote.h"

namespace controlpoint {

void aplicaLote(TRegistroAbate &r, const DadosLote &d)
{
    r.idOrdemCompraGado = d.ID_ORDEM_COMPRA_GADO;
    r.idLoteAbate = d.ID_LOTE_ABATE;
    r.numeroLoteAbate = d.NUMERO_LOTE;
    r.sequenciaLote = d.SEQUENCIA_LOTE;
    r.quantidadeCbLote = d.QUANTIDADE_CABECAS;
    r.quantidadeCbAbatidaLote = d.QUANTIDADE_CABECAS_ABATIDAS;
    r.destino.siglaDestinoAbate = d.SIGLA_DESTINO_REBAIXADA;
    r.destino.siglaDestinoRebaixada = d.SIGLA_DESTINO_REBAIXADA.toText();
    r.destino.exigenciaCronologia = d.EXIGENCIA_CRONOLOGIA;
    r.destino.mesMinimoCronologia = d.MES_MININO_CRONOLOGIA;
    r.destino.mesMaximoCronologia = d.MES_MAXIMO_CRONOLOGIA;
    r.destino.motivoDesclassCronologia = d.MOTIVO_DESCLASS_CRONOLOGIA;
    r.qtdeMachoRecebimento = d.QTDE_MACHO;
    r.qtdeFemeaRecebimento = d.QTDE_FEMEA;
}

void carregaSiglasRastreabilidade(db::Connection &c, const db::Value &idLote, TSiglaRastreabilidade &s)
{
    db::ResultSet linhas = siglasRastreabilidade(c, idLote);
    // Resetting the whole structure keeps the codes of a previously loaded lot from carrying over.
    if (linhas.isEmpty()) {
        s = TSiglaRastreabilidade{};
        return;
    }
    for (; !linhas.eof(); linhas.next()) {
        const QString sigla = linhas.field("SIGLA").toText();
        const QString identificacao = linhas.field("IDENTIFICACAO_SIGLA").toText();
        if (sigla == QLatin1String("NR"))
            s.NR = identificacao;
        else if (sigla == QLatin1String("SB"))
            s.SB = identificacao;
        else if (sigla == QLatin1String("SB-EX"))
            s.SB_EX = identificacao;
    }
}

bool selecionaLoteAutomatico(db::Connection &c, const TParametros &p, const QDate &dataAbate,
                             TRegistroAbate &r, TSiglaRastreabilidade &s)
{
    const double empresa = p.defaultCompany.toDouble();
    // With lots of 30 and 20 heads the blocks are 1 to 30 and 31 to 50: if the highest sequence is
    // 30, the next is 31 and the second lot is chosen; after 50 none is.
    const std::optional<DadosLote> lote =
        loteAutomaticoEscala(c, empresa, dataAbate, p.numeraPorEmpresa() ? empresa : 0);
    if (!lote) {
        // Only the lot data is cleared; the codes in s stay as they were.
        aplicaLote(r, DadosLote{});
        return false;
    }
    aplicaLote(r, *lote);
    carregaSiglasRastreabilidade(c, r.idLoteAbate, s);
    return true;
}

bool loteEsgotado(const TRegistroAbate &r)
{
    const db::Value &abatidos = r.quantidadeCbAbatidaLote;
    const db::Value &cabecas = r.quantidadeCbLote;
    if (abatidos.isNull() || cabecas.isNull())
        return false;
    return abatidos.toDouble() >= cabecas.toDouble();
}

void recarregaLote(db::Connection &c, TRegistroAbate &r)
{
    // If the id finds no lot, the registration keeps its earlier data.
    if (const std::optional<DadosLote> lote = loteAbate(c, r.idLoteAbate))
        aplicaLote(r, *lote);
}

void calculaSequenciaAbate(db::Connection &c, const TParametros &p, const QDate &dataAbate, TRegistroAbate &r)
{
    r.sequenciaAbate = proximaSequenciaAbate(c, p.buscaSequenciaRastreabilidade, p.tipo_sequencia_abate,
                                             p.defaultCompany.toDouble(), dataAbate, r.idLoteAbate);
    // Must follow the calculation above, and replaces any ear-tag number already in the
    // registration.
    if (p.paisEmpresa == PaisEmpresa::Paraguai)
        r.numeroBrinco = db::Value(r.sequenciaAbate.toText());
}

} // namespace controlpoint
