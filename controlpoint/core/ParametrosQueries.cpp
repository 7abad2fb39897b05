/*
 * Holds the set-up queries, each built and opened on the caller's connection. Two are keyed by the
 * company, one of them also by the workstation, and hand back the result set for the parameter
 * loader to interpret; the others take no key and supply lists. Errors are not caught here, so the
 * caller decides what a failed query means.
 */
#include "ParametrosQueries.h"

namespace controlpoint {

db::ResultSet parametrosPontoControle(db::Connection &c, double empresa)
{
    db::Query q(c);
    // The statement grows line by line: setSql starts it and each addLine continues it, so the
    // trailing commas are needed where the column list goes on. The column names and aliases are
    // the ones the loader asks for through field().
    q.setSql(QStringLiteral("SELECT P.UTILIZA_SEQ_ESCALA_ABATE, P.PERMITE_ALTERAR_SEQ_ABATE, "
                            "P.PONTO_LEITURA_CRACHA_RASTREAB, P.METODO_IDENTIFICA_ANIMAL_ABATE, "
                            "P.ID_LAYOUT_ETQ_IDENTIFICA_ABATE, P.MODO_DESCLASSIFICACAO_RASTREAB, "
                            "P.MOTIVO_DESCLASSIFICA_CANALETA, P.LIMPA_BRINCO_PRIMEIRO_PONTO, "
                            "P.OBRIGA_RACA_PRIMEIRO_PONTO, P.INFORMA_GENERO_PRIMEIRO_PONTO,"));
    q.addLine(QStringLiteral(
        "       COALESCE(P.TOLERANCIA_MES, 0) TOLERANCIA_MES, P.UTILIZA_TOLERANCIA_DESCL_IDADE, "
        "L.ATIVO LAYOUT_ATIVO, L.NOVO_LAYOUT, P.INFORMAR_VEICULO_PONTO1, "
        "P.EXIBIR_QUADRO_PONTO1, P.PONTO_DESCLASS_CRONOLOGIA,"));
    q.addLine(
        QStringLiteral("       COALESCE(P.NAO_ALTERA_CLASSIF_PONTO_ANT, 0) NAO_ALTERA_CLASSIF_PONTO_ANT"));
    q.addLine(QStringLiteral("  FROM ZAMPO_PEC.PARAMETROS P"));
    // A left join keeps the parameter row when no layout matches; an inner join would drop it, and
    // the company would seem to have no parameters.
    q.addLine(QStringLiteral(
        "  LEFT JOIN ZAMPO_VEN.LAYOUT_EXP L ON L.ID_LAYOUT_EXP = P.ID_LAYOUT_ETQ_IDENTIFICA_ABATE"));
    q.addLine(QStringLiteral(" WHERE P.CODIGO_EMPRESA = :EMPRESA"));
    q.bind(QStringLiteral("EMPRESA"), db::Value(empresa));
    return q.open();
}

db::ResultSet tipoLeitorEstacao(db::Connection &c, const QString &estacao, double empresa)
{
    db::Query q(
        c, QStringLiteral(" SELECT tipo_leitor    FROM zampo_pcp.parametro_balanca   WHERE estacao        "
                          "= :estacao     AND codigo_empresa = :codigo_empresa "));
    q.bind(QStringLiteral("CODIGO_EMPRESA"), db::Value(empresa));
    q.bind(QStringLiteral("ESTACAO"), db::Value(estacao));
    return q.open();
}

db::ResultSet racas(db::Connection &c)
{
    return db::Query(c, QStringLiteral(
                            "SELECT ID_RACA, CODIGO_RACA, DESCRICAO FROM ZAMPO_PEC.RACA ORDER BY DESCRICAO"))
        .open();
}

db::ResultSet motivosCanaleta(db::Connection &c)
{
    // An empty ATIVO counts as active through COALESCE, whereas an empty VISIB_CALHA fails the
    // comparison and leaves the motive out.
    return db::Query(c, QStringLiteral("SELECT SIGLA, SUBSTR(DESCRICAO, 1, 20) DESCRICAO "
                                       "FROM ZAMPO_PEC.MOTIVO_DESCLASSIFICACAO "
                                       "WHERE VISIB_CALHA = 1 AND COALESCE(ATIVO, 1) = 1 ORDER BY SIGLA"))
        .open();
}

QStringList legendaIdade(db::Connection &c)
{
    // Sorted by the starting month rather than by the composed text, which would put a code \"10\"
    // ahead of a code \"2\".
    db::ResultSet r = db::Query(c, QStringLiteral("SELECT CODIGO_IDADE || ' - ' || DESCRICAO LINHA "
                                                  "FROM ZAMPO_PEC.IDADE ORDER BY MESES_INICIO"))
                          .open();
    QStringList linhas;
    for (; !r.eof(); r.next())
        linhas << r.field(0).toText();
    return linhas;
}

} // namespace controlpoint
