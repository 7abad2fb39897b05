#pragma once
// The SQL of the slaughter registration: the registration row, its anomaly
// history and the EcoTrace gate. Run inside the registration's transaction.
// The insercao*/consulta* functions give the statements bound and ready, to
// run together (see db::Batch).

#include "db/Connection.h"
#include "db/Query.h"
#include "db/Value.h"

#include <QString>

namespace controlpoint {

// The twenty columns of a ZAMPO_PEC.REGISTRO_ABATE row, by name.
struct LinhaRegistroAbate
{
    db::Value ID_REGISTRO_ABATE, DATA_ABATE, CODIGO_EMPRESA, CRACHA, NUMERO_BRINCO, ID_DIA, ID_LOTE_ABATE,
        SEQUENCIA_ABATE, SEXO, ID_IDADE, IDADE_MESES, ID_RACA, RESULTADO_CLASSIFICACAO, MANUAL, ID_LINHA_ABATE,
        ID_ESPECIE, ID_RECEBIMENTO_GADO, TAG_RFID, ID_TIPIFICACAO, ID_QUALIDADE;
};
db::Query insercaoRegistroAbate(db::Connection &c, const LinhaRegistroAbate &linha);
void insereRegistroAbate(db::Connection &c, const LinhaRegistroAbate &linha);

// One reason of the anomaly history: written once per registration, motive and
// control point (an empty control point is "CAL"), numbered from its sequence
// by the statement itself.
db::Query insercaoHistoricoAnomalia(db::Connection &c, const db::Value &idRegistroAbate,
                                   const QString &resultadoClassificacao, const QString &motivo,
                                   const QString &pontoControle);
void insereHistoricoAnomalia(db::Connection &c, const db::Value &idRegistroAbate,
                             const QString &resultadoClassificacao, const QString &motivo,
                             const QString &pontoControle);

// The ECOTRACE row of ZAMPO_MAT.INTEGRACAO_API exists (the query: a row when it does).
db::Query consultaIntegracaoEcoTrace(db::Connection &c);
bool integracaoEcoTrace(db::Connection &c);

} // namespace controlpoint
