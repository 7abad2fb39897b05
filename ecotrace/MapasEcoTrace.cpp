/*
 * Each function here hands out one constant list that tells the JSON writer how a query row
 * becomes a request object. An item reads column, member, type: MontaJSONObjeto and MontaJSONArray
 * walk the list in order, look the column up in the row and write its value under the member name
 * in the form the type asks. The lists hold no row data, so the functions can be called in any
 * order. A column name missing from the row raises no error: the member goes out with its type's
 * empty value, so a column renamed in a query must be renamed here too.
 */
#include "MapasEcoTrace.h"

namespace ecotrace {

using T = TJSONTipoCampo;

// Member names are not derived from the column names by a rule (forn_nfs feeds v_forn_nfes,
// id_escala_abate feeds v_nr_escala_abate), so both must be spelled out. If the row lacks
// nr_sequencial, its member is written as 0; a missing text column gives "".
const TListaDeDadosParaJSON &MapaCorrelacionamento()
{
    // A function-local static: C++ guarantees one initialisation even when threads make the first
    // call together, and the returned reference stays valid until the program's static objects are
    // destroyed.
    static const TListaDeDadosParaJSON mapa{
        {QStringLiteral("data_abate"), QStringLiteral("v_dt_abate"), T::tpDate},
        {QStringLiteral("st_forn_cpf_cnpj"), QStringLiteral("v_forn_cpf_cnpj"), T::tpString},
        {QStringLiteral("st_forn_ie"), QStringLiteral("v_forn_ie"), T::tpString},
        {QStringLiteral("forn_nfs"), QStringLiteral("v_forn_nfes"), T::tpString},
        {QStringLiteral("nr_lote_abate"), QStringLiteral("v_nr_lote_abate"), T::tpString},
        {QStringLiteral("nr_sequencial"), QStringLiteral("v_nr_sequencial"), T::tpInteger},
        {QStringLiteral("nr_sequencial_final"), QStringLiteral("v_nr_sequencial_final"), T::tpInteger},
        {QStringLiteral("id_escala_abate"), QStringLiteral("v_nr_escala_abate"), T::tpInteger},
    };
    return mapa;
}

// The types do not follow the name prefixes. id_empresa_abate goes out as text although the other
// id_ columns are numbers, and id_contusao feeds a flag member as a whole number, not as true or
// false. Changing a type here changes the JSON form the service receives.
const TListaDeDadosParaJSON &MapaClassificacaoAbate()
{
    // The tpNumeric items depend on the declared column: a peso of 250.5 in a column with decimals
    // is written as the string "250.50", while id_destino_mercado is a plain number if its column
    // is a whole number of up to 8 digits, and otherwise a string such as "3.00".
    static const TListaDeDadosParaJSON mapa{
        {QStringLiteral("id_acabamento"), QStringLiteral("in_id_acabamento"), T::tpInteger},
        {QStringLiteral("id_conformacao"), QStringLiteral("in_id_conformacao"), T::tpInteger},
        {QStringLiteral("id_contusao"), QStringLiteral("in_flag_contusao"), T::tpInteger},
        {QStringLiteral("data_abate"), QStringLiteral("in_dt_abate"), T::tpDate},
        {QStringLiteral("id_destino_abate"), QStringLiteral("in_id_destino_abate"), T::tpInteger},
        {QStringLiteral("id_destino_mercado"), QStringLiteral("in_id_destino_mercado"), T::tpNumeric},
        {QStringLiteral("st_genero_animal"), QStringLiteral("in_st_genero_animal"), T::tpString},
        {QStringLiteral("st_forn_cpf_cnpj"), QStringLiteral("in_st_forn_cpf_cnpj"), T::tpString},
        {QStringLiteral("id_escala_abate"), QStringLiteral("in_nr_escala_abate"), T::tpInteger},
        {QStringLiteral("id_empresa_abate"), QStringLiteral("in_id_empresa_abate"), T::tpString},
        {QStringLiteral("st_forn_ie"), QStringLiteral("in_st_forn_ie"), T::tpString},
        {QStringLiteral("id_status_integracao"), QStringLiteral("in_id_status_integracao"), T::tpInteger},
        {QStringLiteral("nr_banda"), QStringLiteral("in_nr_banda"), T::tpInteger},
        {QStringLiteral("id_maturidade"), QStringLiteral("in_id_maturidade"), T::tpInteger},
        {QStringLiteral("nr_lote_abate"), QStringLiteral("in_nr_lote_abate"), T::tpString},
        {QStringLiteral("id_raca"), QStringLiteral("in_id_raca"), T::tpInteger},
        {QStringLiteral("nr_sequencial"), QStringLiteral("in_nr_sequencial"), T::tpInteger},
        {QStringLiteral("nr_sequencial_final"), QStringLiteral("in_nr_sequencial_final"), T::tpInteger},
        {QStringLiteral("st_sisbov"), QStringLiteral("in_st_sisbov"), T::tpString},
        {QStringLiteral("st_chip"), QStringLiteral("in_st_chip"), T::tpString},
        {QStringLiteral("peso"), QStringLiteral("in_peso"), T::tpNumeric},
        {QStringLiteral("in_dif"), QStringLiteral("in_dif"), T::tpString},
        {QStringLiteral("cod_barra_ind"), QStringLiteral("in_cod_barra_ind"), T::tpString},
    };
    return mapa;
}

// The date column is dt_abate here, not data_abate as in the two lists above, although it feeds
// the same in_dt_abate member as the classification. The name has to match the row this list is
// used with.
const TListaDeDadosParaJSON &MapaCodigoBarras()
{
    // An empty or absent date gives null, and an absent nr_lado gives 0, so neither is refused
    // while the object is written.
    static const TListaDeDadosParaJSON mapa{
        {QStringLiteral("dt_abate"), QStringLiteral("in_dt_abate"), T::tpDate},
        {QStringLiteral("nr_sequencial"), QStringLiteral("in_nr_sequencial"), T::tpInteger},
        {QStringLiteral("nr_lote_abate"), QStringLiteral("in_nr_lote_abate"), T::tpString},
        {QStringLiteral("nr_lado"), QStringLiteral("in_nr_lado"), T::tpInteger},
    };
    return mapa;
}

// Column names are in capitals from here on, and CARCACA feeds in_nr_banda. The lot is part of
// this request, unlike in MapaAtualizaPeso.
const TListaDeDadosParaJSON &MapaPesoResgate()
{
    // SEQUENCIA and CARCACA are written as whole numbers; PESO with decimals becomes a string, so
    // 18.4 is sent as "18.40".
    static const TListaDeDadosParaJSON mapa{
        {QStringLiteral("DATA_ABATE"), QStringLiteral("in_dt_abate"), T::tpDate},
        {QStringLiteral("SEQUENCIA"), QStringLiteral("in_nr_sequencial"), T::tpInteger},
        {QStringLiteral("CARCACA"), QStringLiteral("in_nr_banda"), T::tpInteger},
        {QStringLiteral("PESO"), QStringLiteral("in_peso"), T::tpNumeric},
        {QStringLiteral("ID_LOTE_ECOTRACE"), QStringLiteral("in_nr_lote_abate"), T::tpString},
    };
    return mapa;
}

// The items of MapaPesoResgate without the lot. Since no item names in_nr_lote_abate, that member
// is left out of the object altogether instead of being sent as "".
const TListaDeDadosParaJSON &MapaAtualizaPeso()
{
    static const TListaDeDadosParaJSON mapa{
        {QStringLiteral("DATA_ABATE"), QStringLiteral("in_dt_abate"), T::tpDate},
        {QStringLiteral("SEQUENCIA"), QStringLiteral("in_nr_sequencial"), T::tpInteger},
        {QStringLiteral("CARCACA"), QStringLiteral("in_nr_banda"), T::tpInteger},
        {QStringLiteral("PESO"), QStringLiteral("in_peso"), T::tpNumeric},
    };
    return mapa;
}

// A cancellation carries no weight: date, sequence, carcass and lot are what it sends. Adding PESO
// here would add an in_peso member to the request.
const TListaDeDadosParaJSON &MapaCancelaPeso()
{
    static const TListaDeDadosParaJSON mapa{
        {QStringLiteral("DATA_ABATE"), QStringLiteral("in_dt_abate"), T::tpDate},
        {QStringLiteral("SEQUENCIA"), QStringLiteral("in_nr_sequencial"), T::tpInteger},
        {QStringLiteral("CARCACA"), QStringLiteral("in_nr_banda"), T::tpInteger},
        {QStringLiteral("ID_LOTE_ECOTRACE"), QStringLiteral("in_nr_lote_abate"), T::tpString},
    };
    return mapa;
}

// Members have no in_ prefix here, and sequence numbers are text: a SEQUENCIA of 12 is written as
// "12", while the weight lists write 12. The member "notas_fiscais" is not an item, because
// MontaJSONObjeto appends it after these when asked to.
const TListaDeDadosParaJSON &MapaEscalaAbate()
{
    // The blank column name must be exactly one space, since objetoDaLinha compares it literally
    // and then skips the lookup. Such text members come out as "", and dt_alteracao_escala, being
    // a date, as null. To start feeding one of them, replace the blank with the column's name.
    static const TListaDeDadosParaJSON mapa{
        {QStringLiteral("NUMERO_ORDEM_PRODUCAO"), QStringLiteral("nr_op"), T::tpString},
        {QStringLiteral("DATA_ABATE"), QStringLiteral("dt_abate"), T::tpDate},
        {QStringLiteral("CNPJ_FRIGORIFICO"), QStringLiteral("cnpj_emp_destino"), T::tpString},
        {QStringLiteral("PROPRIEDADE_RURAL"), QStringLiteral("faz_nome"), T::tpString},
        {QStringLiteral("NUMERO_CAR"), QStringLiteral("faz_num_car"), T::tpString},
        {QStringLiteral("INCRA"), QStringLiteral("faz_num_incra"), T::tpString},
        {QStringLiteral(" "), QStringLiteral("faz_num_lar_lau"), T::tpString},
        {QStringLiteral(" "), QStringLiteral("faz_num_licenca_ambiental"), T::tpString},
        {QStringLiteral(" "), QStringLiteral("faz_num_licenca_operacao"), T::tpString},
        {QStringLiteral("NIRF"), QStringLiteral("faz_num_nirf"), T::tpString},
        {QStringLiteral(" "), QStringLiteral("faz_num_sisbov"), T::tpString},
        {QStringLiteral("PROPRIEDADE_ENDERECO"), QStringLiteral("faz_endereco"), T::tpString},
        {QStringLiteral("PROPRIEDADE_CIDADE"), QStringLiteral("faz_cidade"), T::tpString},
        {QStringLiteral("PROPRIEDADE_ESTADO"), QStringLiteral("faz_estado"), T::tpString},
        {QStringLiteral("PROPRIEDADE_CEP"), QStringLiteral("faz_cep"), T::tpString},
        {QStringLiteral("ID_LOTE_ECOTRACE"), QStringLiteral("nr_lote_abate"), T::tpString},
        {QStringLiteral("SEQUENCIA"), QStringLiteral("nr_escala_abate"), T::tpString},
        {QStringLiteral("SEQUENCIA_INICIAL_LOTE"), QStringLiteral("nr_seq_abate"), T::tpString},
        {QStringLiteral("CURRAIS"), QStringLiteral("nr_currais"), T::tpString},
        {QStringLiteral("SIGLA"), QStringLiteral("mercado"), T::tpString},
        {QStringLiteral("QUANTIDADE"), QStringLiteral("qtde"), T::tpInteger},
        {QStringLiteral("ESPECIE"), QStringLiteral("tipo_animal"), T::tpString},
        {QStringLiteral("GTAS"), QStringLiteral("gtas"), T::tpString},
        {QStringLiteral("NOME_PRODUTOR"), QStringLiteral("prod_nome_razaosocial"), T::tpString},
        {QStringLiteral("CNPJ_PROPRIEDADE"), QStringLiteral("prod_cpf_cnpj"), T::tpString},
        {QStringLiteral("INSCRICAO_PRODUTOR"), QStringLiteral("prod_num_ie"), T::tpString},
        {QStringLiteral("NUMERO_RG"), QStringLiteral("prod_rg"), T::tpString},
        {QStringLiteral("RG_ORGAO_EMISSOR"), QStringLiteral("prod_rg_orgaoemissor"), T::tpString},
        {QStringLiteral("DATA_NASCIMENTO_FORNECEDOR"), QStringLiteral("prod_dt_nascimento"), T::tpDate},
        {QStringLiteral("ENDERECO"), QStringLiteral("prod_endereco"), T::tpString},
        {QStringLiteral("CIDADE"), QStringLiteral("prod_cidade"), T::tpString},
        {QStringLiteral("UF"), QStringLiteral("prod_estado"), T::tpString},
        {QStringLiteral("CEP"), QStringLiteral("prod_cep"), T::tpString},
        {QStringLiteral("E_MAIL"), QStringLiteral("prod_email"), T::tpString},
        {QStringLiteral(" "), QStringLiteral("dt_alteracao_escala"), T::tpDate},
        {QStringLiteral("NUMERO_MONITORAMENTO_TAC"), QStringLiteral("id_monitoramento"), T::tpString},
    };
    return mapa;
}

// All three values are text, so the digits of a textual column, leading zeros included, reach the
// JSON unchanged.
const TListaDeDadosParaJSON &MapaNotasFiscais()
{
    // MontaJSONArray with this list yields the array form that MontaJSONObjeto demands for its
    // invoices; a lot without invoices gives "[]", which passes that check.
    static const TListaDeDadosParaJSON mapa{
        {QStringLiteral("CHAVE_ACESSO"), QStringLiteral("chave"), T::tpString},
        {QStringLiteral("NUMERO_NOTA_FISCAL_PRODUTOR"), QStringLiteral("numero"), T::tpString},
        {QStringLiteral("SERIE"), QStringLiteral("serie"), T::tpString},
    };
    return mapa;
}

} // namespace ecotrace
