/*
 * Builds and runs the inserts for a slaughter registration and its anomaly history, plus the check
 * for the EcoTrace integration. Each operation comes in two layers: one function returns the
 * prepared query without running it, and a thin partner runs that same query at once. Both ways of
 * working therefore share one statement and one set of binds. No function here commits or catches
 * errors, which leaves both to the caller.
 */
#include "RegistroQueries.h"

#include "db/Query.h"

namespace controlpoint {

namespace {

// Columns and placeholders are paired by position, so both lists must keep the same order. A new
// column has to be added in both, in LinhaRegistroAbate and in the bind table of
// insercaoRegistroAbate.
const QString Q_InsereRegistroAbate = QStringLiteral(
    "INSERT INTO ZAMPO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, DATA_ABATE, CODIGO_EMPRESA, CRACHA, "
    "  NUMERO_BRINCO, ID_DIA, ID_LOTE_ABATE, SEQUENCIA_ABATE, SEXO, ID_IDADE, IDADE_MESES, ID_RACA, "
    "  RESULTADO_CLASSIFICACAO, MANUAL, ID_LINHA_ABATE, ID_ESPECIE, ID_RECEBIMENTO_GADO, TAG_RFID, "
    "  ID_TIPIFICACAO, ID_QUALIDADE) "
    "VALUES (:ID_REGISTRO_ABATE, :DATA_ABATE, :CODIGO_EMPRESA, :CRACHA, :NUMERO_BRINCO, :ID_DIA, "
    "  :ID_LOTE_ABATE, :SEQUENCIA_ABATE, :SEXO, :ID_IDADE, :IDADE_MESES, :ID_RACA, :RESULTADO_CLASSIFICACAO, "
    "  :MANUAL, :ID_LINHA_ABATE, :ID_ESPECIE, :ID_RECEBIMENTO_GADO, :TAG_RFID, :ID_TIPIFICACAO, :ID_QUALIDADE)");

// The reason's row with the next number of its sequence, unless the
// registration has it already at that control point (no number is drawn then).
const QString Q_InsereHistorico = QStringLiteral(
    "INSERT INTO ZAMPO_PEC.HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, "
    "  RESULTADO_CLASSIFICACAO, MOTIVO_DESCLASSIFICACAO, PONTO_CONTROLE) "
    "SELECT ZAMPO_PEC.SQ_HISTORICO_ANOMALIA.NEXTVAL, :ID_REGISTRO_ABATE, :RESULTADO_CLASSIFICACAO, "
    "       :MOTIVO_DESCLASSIFICACAO, :PONTO_CONTROLE "
    "  FROM DUAL "
    " WHERE NOT EXISTS (SELECT 1 FROM ZAMPO_PEC.HISTORICO_ANOMALIA H "
    "                    WHERE H.ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE "
    "                      AND H.MOTIVO_DESCLASSIFICACAO = :MOTIVO_DESCLASSIFICACAO "
    "                      AND COALESCE(H.PONTO_CONTROLE, 'CAL') = :PONTO_CONTROLE)");

// Tests isNull, not isEmpty: a default-constructed QString becomes a database null, while an empty
// but non-null one is passed on as text.
db::Value textoOuNulo(const QString &t)
{
    return t.isNull() ? db::Value() : db::Value(t);
}

} // namespace

db::Query insercaoRegistroAbate(db::Connection &c, const LinhaRegistroAbate &l)
{
    db::Query q(c, Q_InsereRegistroAbate);
    // Pairs each placeholder name with the address of its field, so the loop can bind them all
    // without copying values into the table. The pointers refer to the caller's row and are used
    // only within this call.
    const std::pair<const char *, const db::Value *> colunas[] = {
        {"ID_REGISTRO_ABATE", &l.ID_REGISTRO_ABATE},
        {"DATA_ABATE", &l.DATA_ABATE},
        {"CODIGO_EMPRESA", &l.CODIGO_EMPRESA},
        {"CRACHA", &l.CRACHA},
        {"NUMERO_BRINCO", &l.NUMERO_BRINCO},
        {"ID_DIA", &l.ID_DIA},
        {"ID_LOTE_ABATE", &l.ID_LOTE_ABATE},
        {"SEQUENCIA_ABATE", &l.SEQUENCIA_ABATE},
        {"SEXO", &l.SEXO},
        {"ID_IDADE", &l.ID_IDADE},
        {"IDADE_MESES", &l.IDADE_MESES},
        {"ID_RACA", &l.ID_RACA},
        {"RESULTADO_CLASSIFICACAO", &l.RESULTADO_CLASSIFICACAO},
        {"MANUAL", &l.MANUAL},
        {"ID_LINHA_ABATE", &l.ID_LINHA_ABATE},
        {"ID_ESPECIE", &l.ID_ESPECIE},
        {"ID_RECEBIMENTO_GADO", &l.ID_RECEBIMENTO_GADO},
        {"TAG_RFID", &l.TAG_RFID},
        {"ID_TIPIFICACAO", &l.ID_TIPIFICACAO},
        {"ID_QUALIDADE", &l.ID_QUALIDADE},
    };
    for (const auto &[nome, valor] : colunas)
        q.bind(QLatin1String(nome), *valor);
    return q;
}

void insereRegistroAbate(db::Connection &c, const LinhaRegistroAbate &linha)
{
    insercaoRegistroAbate(c, linha).exec();
}

// The duplicate check is part of the INSERT itself, so a repeated reason inserts zero rows rather
// than raising an error, and callers need no query beforehand.
db::Query insercaoHistoricoAnomalia(db::Connection &c, const db::Value &idRegistroAbate,
                                   const QString &resultadoClassificacao, const QString &motivo,
                                   const QString &pontoControle)
{
    db::Query q(c, Q_InsereHistorico);
    // The registration, motive and control point each occur twice in the statement, in the new row
    // and in the duplicate check, but are bound once by name.
    q.bind(QStringLiteral("ID_REGISTRO_ABATE"), idRegistroAbate);
    q.bind(QStringLiteral("RESULTADO_CLASSIFICACAO"), textoOuNulo(resultadoClassificacao));
    q.bind(QStringLiteral("MOTIVO_DESCLASSIFICACAO"), textoOuNulo(motivo));
    // The default must match the 'CAL' inside the statement's COALESCE. With an empty point given
    // and an older row whose PONTO_CONTROLE is null, both sides become 'CAL', the row counts as
    // already present and nothing is inserted.
    q.bind(QStringLiteral("PONTO_CONTROLE"), db::Value(pontoControle.isEmpty() ? QStringLiteral("CAL") : pontoControle));
    return q;
}

void insereHistoricoAnomalia(db::Connection &c, const db::Value &idRegistroAbate,
                             const QString &resultadoClassificacao, const QString &motivo,
                             const QString &pontoControle)
{
    insercaoHistoricoAnomalia(c, idRegistroAbate, resultadoClassificacao, motivo, pontoControle).exec();
}

db::Query consultaIntegracaoEcoTrace(db::Connection &c)
{
    // Selects a constant because only the presence of a row matters; no column of the integration
    // table is read.
    return db::Query(c, QStringLiteral("SELECT 1 FROM ZAMPO_MAT.INTEGRACAO_API WHERE NOME = 'ECOTRACE'"));
}

bool integracaoEcoTrace(db::Connection &c)
{
    // No matching row means false, but a query that fails is not turned into false: its error
    // reaches the caller.
    return !consultaIntegracaoEcoTrace(c).open().isEmpty();
}

} // namespace controlpoint
