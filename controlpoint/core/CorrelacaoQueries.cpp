/*
 * Reads the data of one registration for the EcoTrace correlation, and carries integration log
 * rows across a rollback. For the log, the caller notes the highest id before the attempt, copies
 * the later rows while the failed transaction is still open, and inserts them again after the
 * rollback. Reading and rewriting share one column list, so values travel by position.
 */
#include "CorrelacaoQueries.h"

#include "db/CommonRoutines.h"

namespace controlpoint {

namespace {

// The filter on the registration stays in the outer query because MIN() OVER () must see all the
// lot's registrations; moved inside, it would return the animal's own sequence. With a first
// sequence of 101 and 40 heads, nr_sequencial_final is 101 + 40 - 1 = 140. The pens are summed to
// one row per lot before the join, so a lot with several pens does not repeat its registrations.
const QString Q_Correlacionamento = QStringLiteral(
    "SELECT x.* FROM ( "
    "SELECT r.data_abate, "
    "       COALESCE(pr.cnpj_propriedade, fornecedor.cpf_cnpj) AS st_forn_cpf_cnpj, "
    "       COALESCE(pr.inscricao_produtor, fornecedor.rg_inscricao) AS st_forn_ie, "
    "       zampo_pec.pkg_nota_fiscal_produtor.CONCATENA_NOTA_PRODUTOR(oc.id_ordem_compra_gado) AS forn_nfs, "
    "       lote.id_ordem_compra_gado || '-' || lote.sequencia AS nr_lote_abate, "
    "       r.sequencia_abate AS nr_sequencial, "
    "       MIN(r.sequencia_abate) OVER () + lote.quantidade_cabecas - 1 AS nr_sequencial_final, "
    "       lote.sequencia AS id_escala_abate, "
    "       r.id_registro_abate "
    "  FROM zampo_pec.registro_abate r "
    "  JOIN zampo_pec.especie_gado e ON e.id_especie_gado = r.id_especie "
    "  JOIN (SELECT ll.id_lote_abate, ll.id_ordem_compra_gado, ll.numero_lote, ll.sequencia, "
    "               SUM(lc.quantidade) AS quantidade_cabecas "
    "          FROM zampo_pec.lote_abate ll "
    "          JOIN zampo_pec.lote_abate_curral lc ON lc.id_lote_abate = ll.id_lote_abate "
    "         WHERE ll.id_lote_abate = :id_lote_abate_1 "
    "         GROUP BY ll.id_lote_abate, ll.id_ordem_compra_gado, ll.numero_lote, ll.sequencia) lote "
    "    ON lote.id_lote_abate = r.id_lote_abate "
    "  JOIN zampo_pec.ordem_compra_gado oc ON lote.id_ordem_compra_gado = oc.id_ordem_compra_gado "
    "  JOIN zampo_pec.propriedade_rural pr ON pr.id_propriedade_rural = oc.id_propriedade_rural "
    "  JOIN zampo_ven.entidade fornecedor ON oc.id_entidade_proprietario = fornecedor.id_entidade "
    " WHERE r.id_lote_abate = :id_lote_abate_2) x "
    " WHERE x.id_registro_abate = :id_registro_abate");

// The order is a contract with regravaLogsIntegracao: the id must stay first, and the eleven
// columns match C0 to C10.
const char *const kColunasLog =
    "ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, DATA_HORA, DATA_HORA_TEXTO, IDENTIFICADOR, CHAVE, SITUACAO, "
    "JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO, DATA_REGISTRO";

} // namespace

// Runs on the connection that inserted the registration, so it finds the row before the commit.
db::ResultSet correlacionamento(db::Connection &c, const db::Value &idLoteAbate, const db::Value &idRegistroAbate)
{
    db::Query q(c, Q_Correlacionamento);
    q.bind(QStringLiteral("id_lote_abate_1"), db::Value(idLoteAbate.toDouble()));
    q.bind(QStringLiteral("id_lote_abate_2"), db::Value(idLoteAbate.toDouble()));
    q.bind(QStringLiteral("id_registro_abate"), db::Value(idRegistroAbate.toDouble()));
    return q.open();
}

// An aggregate without GROUP BY returns one row even from an empty table; COALESCE then gives 0, a
// mark below which no positive id falls.
qint64 ultimoLogIntegracao(db::Connection &c)
{
    return db::Query(c, QStringLiteral("SELECT COALESCE(MAX(ID_INTEGRACAO_LOG), 0) FROM ZAMPO_MAT.INTEGRACAO_LOG"))
        .open()
        .field(0)
        .toInt64();
}

// The comparison is strict, so the marked row itself is left out: after a mark of 500, rows 501 to
// 503 are returned. Call it before the rollback, which removes the rows the attempt wrote in its
// transaction.
std::vector<std::vector<db::Value>> logsIntegracaoDesde(db::Connection &c, qint64 idLog)
{
    db::Query q(c, QStringLiteral("SELECT ") + QLatin1String(kColunasLog) +
                       QStringLiteral(" FROM ZAMPO_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_LOG > :ID "
                                      "ORDER BY ID_INTEGRACAO_LOG"));
    q.bind(QStringLiteral("ID"), db::Value(idLog));
    const db::ResultSet r = q.open();
    std::vector<std::vector<db::Value>> linhas;
    for (int i = 0; i < r.rowCount(); ++i)
        linhas.push_back(r.row(i));
    return linhas;
}

// Opens no transaction of its own: the caller commits, and an error midway leaves the rows already
// inserted for the caller to undo. An empty list does nothing.
void regravaLogsIntegracao(db::Connection &c, const std::vector<std::vector<db::Value>> &linhas)
{
    for (const auto &linha : linhas) {
        db::Query q(c, QStringLiteral("INSERT INTO ZAMPO_MAT.INTEGRACAO_LOG (") + QLatin1String(kColunasLog) +
                           QStringLiteral(") VALUES (:C0, :C1, :C2, :C3, :C4, :C5, :C6, :C7, :C8, :C9, :C10)"));
        // The rows get fresh ids: the undone transaction took its ids back.
        q.bind(QStringLiteral("C0"), db::Value(static_cast<qint64>(
                                         db::ProximaSequencia(c, QStringLiteral("ZAMPO_MAT.SQ_INTEGRACAO_LOG")))));
        // Starts at 1 because position 0 holds the old id, replaced above. The other values go
        // back as they were read, so the rewritten row keeps its original times and messages.
        for (size_t i = 1; i < linha.size(); ++i)
            q.bind(QStringLiteral("C%1").arg(i), linha[i]);
        q.exec();
    }
}

} // namespace controlpoint
