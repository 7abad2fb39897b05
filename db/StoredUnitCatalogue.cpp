/*
 * Holds the fixed table of stored unit names and argument counts, built on the first call and
 * shared by reference afterwards.
 */
#include "StoredUnitCatalogue.h"

namespace db {

const std::vector<StoredUnitEntry> &storedUnitCatalogue()
{
    // Initialisation of a local static is thread-safe, and the reference stays valid until program
    // exit. Names stay in upper case because parseSql() upper-cases a name before asking the
    // dialect about it.
    static const std::vector<StoredUnitEntry> units{
        // The session's own.
        {"ZAMPO.SET_NLS_PARAMETERS", 0},
        {"ZAMPO.PKG_ZAMPO.SET_EMPRESA", 1},
        {"ZAMPO.PKG_ZAMPO.GET_EMPRESA", 0},
        // The suite's packages.
        {"ZAMPO_VEN.PKG_LAYOUT_EXP.SETAR_DATA_UTILIZACAO", 1},
        {"ZAMPO_MAT.PKG_INTEGRACAO_LOG.INSERIR_LOG_ECOTRACE", 8},
        {"ZAMPO_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA", 3},
        {"ZAMPO_PEC.PKG_LOTE_ABATE.CURRAIS", 1},
        {"ZAMPO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE", 1},
        {"ZAMPO_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE", 1},
        {"ZAMPO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA", 1},
        {"ZAMPO_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL", 1},
        {"ZAMPO_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO", 3},
        {"ZAMPO_PEC.PKG_NOTA_FISCAL_PRODUTOR.CONCATENA_NOTA_PRODUTOR", 1},
    };
    return units;
}

} // namespace db
