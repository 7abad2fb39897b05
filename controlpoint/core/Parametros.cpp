/*
 * Turns raw database codes into the typed parameters that the control point's rules read. Loading
 * goes in layers: the company and workstation come first because they are the keys of the later
 * queries, then defaults and configuration keys, then the company's row over those defaults, and
 * last the reader kind. The two queries sit in separate try blocks, so a database error in one
 * still lets the other run. Small converters map each code to an enum and send unknown codes to a
 * neutral value.
 */
#include "Parametros.h"

#include "ParametrosQueries.h"
#include "Valores.h"

#include "db/CommonRoutines.h"
#include "base/Error.h"

namespace controlpoint {

Indicador indicador(const db::Value &v)
{
    if (v == 1)
        return Indicador::Sim;
    if (v == 0)
        return Indicador::Nao;
    // Reached by an empty column and by stray numbers alike: 2 gives Vazio, not Sim, so a caller
    // testing for Sim treats it as not enabled.
    return Indicador::Vazio;
}

bool sequenciaPorBloco(const db::Value &buscarSeqRastreabilidade)
{
    return numeroOuZero(buscarSeqRastreabilidade) != 0;
}

NumeracaoSequencia numeracaoSequencia(const db::Value &tipoSequenciaAbate)
{
    return tipoSequenciaAbate == "E" ? NumeracaoSequencia::PorEmpresa : NumeracaoSequencia::Unica;
}

namespace {

// Codes other than 1 and 2 end as Outro, the same value the loader sets as default, so an unknown
// code acts like a missing row.
PontoCracha pontoCracha(const db::Value &v)
{
    if (v == 1)
        return PontoCracha::Aqui;
    if (v == 2)
        return PontoCracha::PontoControle2;
    return PontoCracha::Outro;
}

MetodoIdentificacao metodoIdentificacao(const db::Value &v)
{
    if (v == "C")
        return MetodoIdentificacao::Cracha;
    if (v == "E")
        return MetodoIdentificacao::Etiqueta;
    return MetodoIdentificacao::Nenhum;
}

// The company's parameter row, when it has one.
void aplicaLinhaEmpresa(const db::ResultSet &r, TParametros &p)
{
    // The plain flags hold only for exactly 1; a 0 or a 2 reads as false.
    p.utilizaSeqLoteAutomatica = r.field("UTILIZA_SEQ_ESCALA_ABATE") == 1;
    p.permiteAlterarSeq = r.field("PERMITE_ALTERAR_SEQ_ABATE") == 1;
    p.pontoLeituraCracha = pontoCracha(r.field("PONTO_LEITURA_CRACHA_RASTREAB"));
    p.metodoIdentificaAnimalAbate = metodoIdentificacao(r.field("METODO_IDENTIFICA_ANIMAL_ABATE"));
    p.idLayoutEtqIdentificaAbate = r.field("ID_LAYOUT_ETQ_IDENTIFICA_ABATE");
    p.modoDesclassificacaoRastreab = r.field("MODO_DESCLASSIFICACAO_RASTREAB") == 2
                                         ? ModoDesclassificacao::ComparaDia
                                         : ModoDesclassificacao::Inverte;
    p.motivoDesclassificacaoCanaleta = r.field("MOTIVO_DESCLASSIFICA_CANALETA").toText();
    p.limpa_brinco_primeiro_ponto = r.field("LIMPA_BRINCO_PRIMEIRO_PONTO") == 1;
    p.obriga_raca_primeiro_ponto = r.field("OBRIGA_RACA_PRIMEIRO_PONTO") == 1;
    p.informa_genero_primeiro_ponto = indicador(r.field("INFORMA_GENERO_PRIMEIRO_PONTO"));
    p.tolerancia_mes = numeroOuZero(r.field("TOLERANCIA_MES"));
    // Looser than the == 1 flags around it: a 2 turns this one on, while the same 2 in
    // LIMPA_BRINCO_PRIMEIRO_PONTO leaves that one off.
    p.utiliza_tolerancia_descl_idade = numeroOuZero(r.field("UTILIZA_TOLERANCIA_DESCL_IDADE")) != 0;
    // LAYOUT_ATIVO comes from a left join, so a company without a matching layout gets an empty
    // column and Vazio, distinct from Nao for a layout marked 0.
    p.layout_etiqueta_ativo = indicador(r.field("LAYOUT_ATIVO"));
    p.novo_layout = r.field("NOVO_LAYOUT") == 1;
    p.informar_veiculo_ponto1 = indicador(r.field("INFORMAR_VEICULO_PONTO1"));
    p.exibi_quadro_sequencia_gerada = r.field("EXIBIR_QUADRO_PONTO1") == 1;
    p.ponto_desclass_cronologia = r.field("PONTO_DESCLASS_CRONOLOGIA") == "CAL";
    p.NaoAlteraClassifPontoAnt = r.field("NAO_ALTERA_CLASSIF_PONTO_ANT") == 1;
}

} // namespace

bool carregaParametros(db::Connection &c, TParametros &p)
{
    p.defaultCompany = db::EmpresaAtual(c);
    p.estacao = db::NomeEstacao(db::VarianteNomeEstacao::A);

    // These defaults must be set before the company's row is applied; placed after it, they would
    // wipe out what was loaded.
    p.pontoLeituraCracha = PontoCracha::Outro;
    p.metodoIdentificaAnimalAbate = MetodoIdentificacao::Nenhum;
    p.idLayoutEtqIdentificaAbate = {};
    p.portaImpressora = QStringLiteral("TSPRN");
    p.modoDesclassificacaoRastreab = ModoDesclassificacao::Inverte;
    p.motivoDesclassificacaoCanaleta.clear();
    p.utilizaSeqLoteAutomatica = false;
    p.permiteAlterarSeq = false;
    // The configuration reads stand outside the try blocks below, so an error raised here goes to
    // the caller instead of being absorbed.
    p.buscaSequenciaRastreabilidade =
        sequenciaPorBloco(db::BuscaConfig(c, QStringLiteral("BUSCAR_SEQ_RASTREABILIDADE")));
    p.limpa_brinco_primeiro_ponto = false;
    p.tipo_sequencia_abate = numeracaoSequencia(db::BuscaConfig(c, QStringLiteral("TIPO_SEQUENCIA_ABATE")));
    p.paisEmpresa = db::BuscaConfig(c, QStringLiteral("codigo_pais_empresa")) == "5860"
                        ? PaisEmpresa::Paraguai
                        : PaisEmpresa::Outro;
    p.tolerancia_mes = 0;
    p.utiliza_tolerancia_descl_idade = false;
    p.layout_etiqueta_ativo = Indicador::Vazio;
    p.ponto_desclass_cronologia = false;
    p.novo_layout = false;
    p.NaoAlteraClassifPontoAnt = false;

    const double empresa = p.defaultCompany.toDouble();
    bool linhaEmpresa = false;
    try {
        const db::ResultSet r = parametrosPontoControle(c, empresa);
        // The result depends on this row alone: a workstation without a reader row does not turn
        // it false.
        linhaEmpresa = !r.isEmpty();
        if (linhaEmpresa)
            aplicaLinhaEmpresa(r, p);
    } catch (const db::Error &) {
        // A parameter query that fails leaves the parameters as they were.
    }
    try {
        const db::ResultSet r = tipoLeitorEstacao(c, p.estacao.toText(), empresa);
        if (!r.isEmpty())
            p.tipo_leitor =
                r.field("TIPO_LEITOR") == "L" ? TipoLeitor::BrincoLogoAposLote : TipoLeitor::Outro;
    } catch (const db::Error &) {
    }
    return linhaEmpresa;
}

} // namespace controlpoint
