/*
 * Holds the SQL behind the classification rules and the lists the operator picks from, with
 * functions that bind the parameters and read the results. Several reads come in two forms: a
 * consulta function returns the bound query so that a caller can run it in a batch, and its
 * partner opens it at once. The gender query depends on stored state: it reads the CLAUSULA_IN
 * rows under kListaGenerosDaIdade, so insereGenerosDaIdade must have run for the current age band
 * first. Missing ids are bound as 0, which the SQL treats as no filter or no match.
 */
#include "ClassificacaoQueries.h"

#include "Valores.h"

namespace controlpoint {

namespace {

// Gives no row when the destination has no entry for the motive or the motive is inactive. A
// motive whose ATIVO is null counts as active.
const QString Q_MotivoDesclassifica = QStringLiteral(
    "SELECT DM.DESCLASSIFICA "
    "  FROM ZAMPO_PEC.DESTINO_ABATE_MOTIVO DM "
    "  JOIN ZAMPO_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = DM.ID_DESTINO_ABATE "
    "  JOIN ZAMPO_PEC.MOTIVO_DESCLASSIFICACAO M "
    "    ON M.ID_MOTIVO_DESCLASSIFICACAO = DM.ID_MOTIVO_DESCLASSIFICACAO "
    " WHERE D.SIGLA = :sigla_destino AND M.SIGLA = :sigla_motivo AND COALESCE(M.ATIVO, 1) = 1");

// An aggregate without GROUP BY returns one row even for a lot with no animals, where SUM is null;
// COALESCE turns that into 0. Animals whose sex is neither M nor F enter neither count.
const QString Q_FaixaAnimaisAbatidos = QStringLiteral(
    "SELECT COALESCE(SUM(CASE WHEN R.SEXO = 'M' THEN 1 ELSE 0 END), 0) AS QTD_MACHO, "
    "       COALESCE(SUM(CASE WHEN R.SEXO = 'F' THEN 1 ELSE 0 END), 0) AS QTD_FEMEA "
    "  FROM ZAMPO_PEC.REGISTRO_ABATE R WHERE R.ID_LOTE_ABATE = :ID_LOTE_ABATE");

// FAIXA(1) expands to the two columns FAIXA1_M and FAIXA1_F. The text ends in a comma, so another
// column must follow it in the SELECT.
#define FAIXA(n) "COALESCE(SUM(COALESCE(G.FAIXA" #n "_M, 0)), 0) AS FAIXA" #n "_M, " \
                 "COALESCE(SUM(COALESCE(G.FAIXA" #n "_F, 0)), 0) AS FAIXA" #n "_F, "
// Adds the five bands of one sex over all the guides: a single guide with 2, 0, 3, 0 and 1 males
// gives 6. The inner COALESCE matters because one null band would otherwise make that guide's
// whole sum null.
#define SOMA(s) "COALESCE(SUM(COALESCE(G.FAIXA1_" s ", 0) + COALESCE(G.FAIXA2_" s ", 0) + " \
                "COALESCE(G.FAIXA3_" s ", 0) + COALESCE(G.FAIXA4_" s ", 0) + COALESCE(G.FAIXA5_" s ", 0)), 0)"

// Guides are chosen with IN rather than joined, because a guide can be reached through several
// receipt items. A guide of 10 males with two items in the lot thus counts 10, not 20.
const QString Q_Gta = QStringLiteral(
    "SELECT " FAIXA(1) FAIXA(2) FAIXA(3) FAIXA(4) FAIXA(5)
    SOMA("M") " AS QTD_MACHO, " SOMA("F") " AS QTD_FEMEA, "
    "       COALESCE(SUM((SELECT COUNT(*) FROM ZAMPO_PEC.DIA D WHERE D.ID_GTA = G.ID_GTA)), 0) "
    "         AS QUANTIDADE_DIA "
    "  FROM ZAMPO_PEC.GTA G "
    " WHERE G.ID_GTA IN (SELECT G2.ID_GTA FROM ZAMPO_PEC.GTA G2 "
    "                      JOIN ZAMPO_PEC.ITEM_RECEBIMENTO_GADO IR "
    "                        ON IR.ID_RECEBIMENTO_GADO = G2.ID_RECEBIMENTO_GADO "
    "                      JOIN ZAMPO_PEC.LOTE_ABATE_CURRAL LC "
    "                        ON LC.ID_ITEM_RECEBIMENTO_GADO = IR.ID_ITEM_RECEBIMENTO_GADO "
    "                     WHERE LC.ID_LOTE_ABATE = :ID_LOTE_ABATE)");

// The genders valid for a species and age band; Q_ValidaIdadeGenero orders them.
#define GENEROS_DA_IDADE \
    "SELECT GI.ID_GENERO " \
    "  FROM ZAMPO_PEC.GENERO_IDADE GI " \
    " WHERE (:ID_IDADE = 0 OR GI.ID_IDADE = :ID_IDADE) " \
    "   AND EXISTS (SELECT 1 FROM ZAMPO_PEC.ESPECIE_GADO E WHERE E.ID_GENERO = GI.ID_GENERO " \
    "                  AND (:ID_ESPECIE_GADO = 0 OR E.ID_ESPECIE_GADO = :ID_ESPECIE_GADO)) " \
    "UNION " \
    "SELECT E.ID_GENERO " \
    "  FROM ZAMPO_PEC.ESPECIE_GADO E " \
    " WHERE E.ID_GENERO IS NOT NULL " \
    "   AND NOT EXISTS (SELECT 1 FROM ZAMPO_PEC.GENERO_IDADE GI WHERE GI.ID_GENERO = E.ID_GENERO) " \
    "   AND (:ID_ESPECIE_GADO = 0 OR E.ID_ESPECIE_GADO = :ID_ESPECIE_GADO) "

// The shared text joins two groups: genders tied to the requested age band, and genders with no
// GENERO_IDADE row at all, which are valid for every band. Giving a gender its first age row
// therefore removes it from the other bands.
const QString Q_ValidaIdadeGenero = QStringLiteral(GENEROS_DA_IDADE "ORDER BY 1");

// The genders valid for the band go into the list the gender query reads, in one statement.
const QString Q_InsereGenerosIdade = QStringLiteral(
    "INSERT INTO ZAMPO.CLAUSULA_IN (CHAVE, NUMERO) "
    "SELECT :CHAVE, G.ID_GENERO FROM (" GENEROS_DA_IDADE ") G");

// A species must belong to a gender in the stored list and match the sex, where X accepts any. It
// must also be an item of the lot's purchase order, unless the company's
// ABATE_GENERO_NAO_NEGOCIADO is 1. A lot without an order or parameters yields 0 there, so the
// restriction holds.
const QString Q_Genero = QStringLiteral(
    "SELECT E.ID_ESPECIE_GADO, E.DESCRICAO "
    "  FROM ZAMPO_PEC.ESPECIE_GADO E "
    " WHERE E.ATIVO = 1 "
    "   AND E.ID_GENERO IN (SELECT C.NUMERO FROM ZAMPO.CLAUSULA_IN C WHERE C.CHAVE = %1) "
    "   AND (:sexo = 'X' OR E.SEXO = :sexo) "
    "   AND (COALESCE((SELECT P.ABATE_GENERO_NAO_NEGOCIADO "
    "                    FROM ZAMPO_PEC.LOTE_ABATE LA "
    "                    JOIN ZAMPO_PEC.ORDEM_COMPRA_GADO OC "
    "                      ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO "
    "                    JOIN ZAMPO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = OC.CODIGO_EMPRESA "
    "                   WHERE LA.ID_LOTE_ABATE = :id_lote_abate), 0) = 1 "
    "        OR EXISTS (SELECT 1 FROM ZAMPO_PEC.LOTE_ABATE LA "
    "                     JOIN ZAMPO_PEC.ITEM_ORDEM_COMPRA_GADO IO "
    "                       ON IO.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO "
    "                    WHERE LA.ID_LOTE_ABATE = :id_lote_abate "
    "                      AND IO.ID_ESPECIE_GADO = E.ID_ESPECIE_GADO)) "
    " ORDER BY E.DESCRICAO");

// The second half returns the default lines only when the breed has no line of its own, so the two
// halves cannot both give rows. An unknown breed also ends at the default.
const QString Q_LinhaAbate = QStringLiteral(
    "SELECT L.ID_LINHA_ABATE FROM ZAMPO_PEC.RACA R "
    "  JOIN ZAMPO_PEC.LINHA_ABATE L ON L.ID_LINHA_ABATE = R.ID_LINHA_ABATE "
    " WHERE R.ID_RACA = :id_raca "
    "UNION ALL "
    "SELECT L.ID_LINHA_ABATE FROM ZAMPO_PEC.LINHA_ABATE L "
    " WHERE L.PADRAO = 1 "
    "   AND NOT EXISTS (SELECT 1 FROM ZAMPO_PEC.RACA R "
    "                     JOIN ZAMPO_PEC.LINHA_ABATE L2 ON L2.ID_LINHA_ABATE = R.ID_LINHA_ABATE "
    "                    WHERE R.ID_RACA = :id_raca)");

// Grouping leaves one row per stamp within the lot, with the lowest receipt id standing for the
// others: receipts 41 and 45 under the same stamp give one row with 41. Receipts without matching
// equipment drop out through the inner join.
const QString Q_Carimbo = QStringLiteral(
    "SELECT E.CARIMBO_RECEPCAO, LC.ID_LOTE_ABATE, MIN(RG.ID_RECEBIMENTO_GADO) AS ID_RECEBIMENTO_GADO "
    "  FROM ZAMPO_PEC.LOTE_ABATE_CURRAL LC "
    "  JOIN ZAMPO_PEC.ITEM_RECEBIMENTO_GADO IR ON IR.ID_ITEM_RECEBIMENTO_GADO = LC.ID_ITEM_RECEBIMENTO_GADO "
    "  JOIN ZAMPO_PEC.RECEBIMENTO_GADO RG ON RG.ID_RECEBIMENTO_GADO = IR.ID_RECEBIMENTO_GADO "
    "  JOIN zampo_fro.EQUIPAMENTO E ON E.CODIGO_EQUIPAMENTO = RG.EQUIPAMENTO_CODIGO "
    " WHERE LC.ID_LOTE_ABATE = :id_lote_abate "
    " GROUP BY E.CARIMBO_RECEPCAO, LC.ID_LOTE_ABATE "
    " ORDER BY E.CARIMBO_RECEPCAO");

// A null bound to these queries would make both :ID = 0 and the column comparison unknown, and
// rows would be lost. Zero keeps the first test true, which lifts the filter.
db::Value idOuZero(const db::Value &v)
{
    return semValor(v) ? db::Value(0) : v;
}

} // namespace

db::Query consultaMotivoDesclassifica(db::Connection &c, const db::Value &siglaDestino, const QString &siglaMotivo)
{
    db::Query q(c, Q_MotivoDesclassifica);
    q.bind(QStringLiteral("sigla_destino"), siglaDestino);
    q.bind(QStringLiteral("sigla_motivo"), db::Value(siglaMotivo));
    return q;
}

std::optional<db::Value> regraDoMotivo(const db::ResultSet &linhas)
{
    // No row and a row holding null are different results: the first gives nullopt, the second a
    // null value. Only the first row is read.
    if (linhas.isEmpty())
        return std::nullopt;
    return linhas.at(0, 0);
}

std::optional<db::Value> motivoDesclassifica(db::Connection &c, const db::Value &siglaDestino,
                                             const QString &siglaMotivo)
{
    return regraDoMotivo(consultaMotivoDesclassifica(c, siglaDestino, siglaMotivo).open());
}

AbatidosPorSexo faixaAnimaisAbatidos(db::Connection &c, const db::Value &idLoteAbate)
{
    db::Query q(c, Q_FaixaAnimaisAbatidos);
    q.bind(QStringLiteral("ID_LOTE_ABATE"), idLoteAbate);
    const db::ResultSet r = q.open();
    return {r.field(QStringLiteral("QTD_MACHO")).toInt64(), r.field(QStringLiteral("QTD_FEMEA")).toInt64()};
}

db::ResultSet quantidadesGta(db::Connection &c, const db::Value &idLoteAbate)
{
    db::Query q(c, Q_Gta);
    q.bind(QStringLiteral("ID_LOTE_ABATE"), idLoteAbate);
    return q.open();
}

db::ResultSet generosDaIdade(db::Connection &c, const db::Value &idEspecieGado, const db::Value &idIdade)
{
    db::Query q(c, Q_ValidaIdadeGenero);
    q.bind(QStringLiteral("ID_ESPECIE_GADO"), idOuZero(idEspecieGado));
    q.bind(QStringLiteral("ID_IDADE"), idOuZero(idIdade));
    return q.open();
}

db::Query insereGenerosDaIdade(db::Connection &c, const db::Value &idEspecieGado, const db::Value &idIdade)
{
    db::Query q(c, Q_InsereGenerosIdade);
    q.bind(QStringLiteral("CHAVE"), db::Value(kListaGenerosDaIdade));
    // Zero here means any species, and for the band below it means any age. A caller that wants an
    // empty list must therefore skip this insert, as recarregaGenerosIdade does.
    q.bind(QStringLiteral("ID_ESPECIE_GADO"), idOuZero(idEspecieGado));
    q.bind(QStringLiteral("ID_IDADE"), idOuZero(idIdade));
    return q;
}

db::Query consultaGenerosDoLote(db::Connection &c, const QString &sexo, const db::Value &idLoteAbate)
{
    // The list key is written into the text through %1, while the sex and the lot stay bound
    // parameters. Each is bound once by name although the SQL uses it twice.
    db::Query q(c, Q_Genero.arg(kListaGenerosDaIdade));
    q.bind(QStringLiteral("sexo"), db::Value(sexo));
    q.bind(QStringLiteral("id_lote_abate"), idLoteAbate);
    return q;
}

db::ResultSet generosDoLote(db::Connection &c, const QString &sexo, const db::Value &idLoteAbate)
{
    return consultaGenerosDoLote(c, sexo, idLoteAbate).open();
}

db::Query consultaLinhaAbate(db::Connection &c, const db::Value &idRaca)
{
    db::Query q(c, Q_LinhaAbate);
    // Without a breed the id becomes 0; if no breed has that id, the query falls through to the
    // default line.
    q.bind(QStringLiteral("id_raca"), idOuZero(idRaca));
    return q;
}

db::ResultSet linhaAbate(db::Connection &c, const db::Value &idRaca)
{
    return consultaLinhaAbate(c, idRaca).open();
}

db::ResultSet carimbos(db::Connection &c, const db::Value &idLoteAbate)
{
    db::Query q(c, Q_Carimbo);
    q.bind(QStringLiteral("id_lote_abate"), idLoteAbate);
    return q.open();
}

db::ResultSet tipificacoes(db::Connection &c)
{
    return db::Query(c, QStringLiteral("SELECT ID_TIPIFICACAO_CARCACA, DESCRICAO "
                                       "FROM ZAMPO_PEC.TIPIFICACAO_CARCACA WHERE ATIVO = 1 "
                                       "ORDER BY DESCRICAO"))
        .open();
}

db::ResultSet qualidades(db::Connection &c)
{
    return db::Query(c, QStringLiteral("SELECT ID_QUALIDADE_CARCACA, DESCRICAO "
                                       "FROM ZAMPO_PEC.QUALIDADE_CARCACA ORDER BY DESCRICAO"))
        .open();
}

bool existeIdade(db::Connection &c, const QString &codigoIdade)
{
    db::Query q(c, QStringLiteral("SELECT 1 FROM ZAMPO_PEC.IDADE WHERE CODIGO_IDADE = :CODIGO_IDADE"));
    q.bind(QStringLiteral("CODIGO_IDADE"), db::Value(codigoIdade));
    return !q.open().isEmpty();
}

bool existeClassificacaoPesagem(db::Connection &c, qint64 empresa, qint64 idEspecieGado)
{
    db::Query q(c, QStringLiteral("SELECT 1 FROM ZAMPO_PEC.CLASSIFICACAO_PESAGEM "
                                  "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND ID_ESPECIE_GADO = :ID_ESPECIE_GADO"));
    q.bind(QStringLiteral("CODIGO_EMPRESA"), numeroInteiro(empresa));
    q.bind(QStringLiteral("ID_ESPECIE_GADO"), numeroInteiro(idEspecieGado));
    return !q.open().isEmpty();
}

std::optional<db::Value> sexoDaEspecie(db::Connection &c, qint64 idEspecieGado)
{
    db::Query q(c, QStringLiteral("SELECT SEXO FROM ZAMPO_PEC.ESPECIE_GADO WHERE ID_ESPECIE_GADO = :ID_ESPECIE_GADO"));
    q.bind(QStringLiteral("ID_ESPECIE_GADO"), numeroInteiro(idEspecieGado));
    const db::ResultSet r = q.open();
    // Only a species that does not exist gives nullopt; one whose SEXO is null comes back as a
    // null value, so callers must tell the two apart.
    if (r.isEmpty())
        return std::nullopt;
    return r.at(0, 0);
}

} // namespace controlpoint
