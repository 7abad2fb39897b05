/*
 * Holds the SQL for identifying an animal: resolving a six-digit short form, reading the DIA and
 * its pen registration in the lot, and checking earlier reads and disqualifications. Functions
 * that return a db::Query only bind it, so that leBrinco can put several into one batch; the
 * others open theirs at once and give the rows or a yes or no. Where both forms exist they share
 * one statement, so a change to the SQL reaches both. Several callers use just the first row,
 * which makes the ORDER BY clauses part of the result.
 */
#include "IdentificacaoQueries.h"

#include "Valores.h"


#include <algorithm>

namespace controlpoint {

namespace {

// A DIA counts as unregistered while no registration points at it.
#define NAO_REGISTRADO " NOT EXISTS (SELECT 1 FROM ZAMPO_PEC.REGISTRO_ABATE RA WHERE RA.ID_DIA = D.ID_DIA) "

// The six digits sit at position 8 of a 14-character number and at position 10 of a 16-character
// one: 12345678901234 gives 890123 and 1234567890123456 gives 012345. The two lengths exclude each
// other, so UNION ALL brings no DIA twice. QTDE_DATA is counted in the inner query, before ORDEM =
// 1 keeps a single row: that of the latest slaughter date and, within it, of the lowest ID_DIA.
const QString Q_14Digitos = QStringLiteral(
    "SELECT X.NUMERO_DIA, X.DATA_ABATE, X.QTDE_DATA "
    "  FROM (SELECT D.NUMERO_DIA, OC.DATA_ABATE, "
    "               COUNT(*) OVER (PARTITION BY OC.DATA_ABATE) AS QTDE_DATA, "
    "               ROW_NUMBER() OVER (ORDER BY OC.DATA_ABATE DESC, D.ID_DIA) AS ORDEM "
    "          FROM (SELECT D14.ID_DIA, D14.NUMERO_DIA, D14.ID_GTA FROM ZAMPO_PEC.DIA D14 "
    "                 WHERE SUBSTR(D14.NUMERO_DIA, 8, 6) = :SISBOV AND LENGTH(D14.NUMERO_DIA) = 14 "
    "                UNION ALL "
    "                SELECT D16.ID_DIA, D16.NUMERO_DIA, D16.ID_GTA FROM ZAMPO_PEC.DIA D16 "
    "                 WHERE SUBSTR(D16.NUMERO_DIA, 10, 6) = :SISBOV AND LENGTH(D16.NUMERO_DIA) = 16) D "
    "          JOIN ZAMPO_PEC.GTA G ON G.ID_GTA = D.ID_GTA "
    "          JOIN ZAMPO_PEC.RECEBIMENTO_GADO RG ON RG.ID_RECEBIMENTO_GADO = G.ID_RECEBIMENTO_GADO "
    "          JOIN ZAMPO_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = RG.ID_ORDEM_COMPRA_GADO "
    "         WHERE" NAO_REGISTRADO ") X "
    " WHERE X.ORDEM = 1");

// QUANTIDADE repeats the total on each row, so numeroCurto learns from the first one whether the
// digits are ambiguous on the day.
const QString Q_SISBOV = QStringLiteral(
    "SELECT D.NUMERO_DIA, COUNT(*) OVER () AS QUANTIDADE "
    "  FROM ZAMPO_PEC.DIA D "
    "  JOIN ZAMPO_PEC.GTA G ON G.ID_GTA = D.ID_GTA "
    "  JOIN ZAMPO_PEC.RECEBIMENTO_GADO RG ON RG.ID_RECEBIMENTO_GADO = G.ID_RECEBIMENTO_GADO "
    "  JOIN ZAMPO_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = RG.ID_ORDEM_COMPRA_GADO "
    " WHERE SUBSTR(D.NUMERO_DIA, 10, 6) = :SISBOV "
    "   AND OC.CODIGO_EMPRESA = :EMPRESA AND OC.DATA_ABATE = :DATA_ABATE "
    "   AND" NAO_REGISTRADO
    " ORDER BY D.ID_DIA");

// A lot may hold several receipt items of the same receipt, and the joins would then repeat a DIA
// once per item; DISTINCT brings it back to one row. The order makes the lowest ID_DIA the one
// numeroCurto takes.
const QString Q_SISBOVLote = QStringLiteral(
    "SELECT DISTINCT D.ID_DIA, D.NUMERO_DIA "
    "  FROM ZAMPO_PEC.DIA D "
    "  JOIN ZAMPO_PEC.GTA G ON G.ID_GTA = D.ID_GTA "
    "  JOIN ZAMPO_PEC.ITEM_RECEBIMENTO_GADO IR ON IR.ID_RECEBIMENTO_GADO = G.ID_RECEBIMENTO_GADO "
    "  JOIN ZAMPO_PEC.LOTE_ABATE_CURRAL LC ON LC.ID_ITEM_RECEBIMENTO_GADO = IR.ID_ITEM_RECEBIMENTO_GADO "
    " WHERE SUBSTR(D.NUMERO_DIA, 10, 6) = :SISBOV AND LC.ID_LOTE_ABATE = :LOTE "
    "   AND" NAO_REGISTRADO
    " ORDER BY D.ID_DIA");

// The DIA's months, or whole months from its birth date to the database's
// date; the age band those months fall in (the band of the lowest start), and
// whether the DIA was registered on the slaughter date: one statement for what
// the read of an ear tag needs of its DIA.
const QString Q_VerificaDia = QStringLiteral(
    "SELECT X.ID_DIA, X.SEXO, X.IDADE_MESES, X.ID_RACA, X.DESCRICAO_RACA, "
    "       (SELECT I.ID_IDADE FROM ZAMPO_PEC.IDADE I "
    "         WHERE X.IDADE_MESES BETWEEN I.MESES_INICIO AND I.MESES_FIM "
    "         ORDER BY I.MESES_INICIO LIMIT 1) AS ID_IDADE, "
    "       (SELECT I.CODIGO_IDADE FROM ZAMPO_PEC.IDADE I "
    "         WHERE X.IDADE_MESES BETWEEN I.MESES_INICIO AND I.MESES_FIM "
    "         ORDER BY I.MESES_INICIO LIMIT 1) AS CODIGO_IDADE, "
    "       CASE WHEN EXISTS (SELECT 1 FROM ZAMPO_PEC.REGISTRO_ABATE RA "
    "                          WHERE RA.ID_DIA = X.ID_DIA AND RA.DATA_ABATE = :DATA_ABATE) "
    "            THEN 1 ELSE 0 END AS JA_REGISTRADO "
    "  FROM ( "
    "SELECT D.ID_DIA, D.SEXO, "
    "       COALESCE(D.IDADE_MESES, "
    "                TRUNC(MONTHS_BETWEEN((SELECT SYSDATE FROM DUAL), D.DATA_NASCIMENTO))) AS IDADE_MESES, "
    "       D.ID_RACA, R.DESCRICAO AS DESCRICAO_RACA "
    "  FROM ZAMPO_PEC.DIA D "
    "  JOIN ZAMPO_PEC.GTA G ON G.ID_GTA = D.ID_GTA "
    "  LEFT JOIN ZAMPO_PEC.RACA R ON R.ID_RACA = D.ID_RACA "
    " WHERE (D.NUMERO_DIA = :DIA OR SUBSTR(D.NUMERO_DIA, 10, 6) = :DIA) "
    "   AND CASE WHEN (SELECT COALESCE(P.CADASTRAR_GTA_LOTE_ABATE, 0) "
    "                    FROM ZAMPO_PEC.LOTE_ABATE LA "
    "                    JOIN ZAMPO_PEC.ORDEM_COMPRA_GADO OC "
    "                      ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO "
    "                    JOIN ZAMPO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = OC.CODIGO_EMPRESA "
    "                   WHERE LA.ID_LOTE_ABATE = :LOTE) = 1 "
    "            THEN CASE WHEN G.ID_LOTE_ABATE = :LOTE THEN 1 ELSE 0 END "
    "            ELSE CASE WHEN EXISTS (SELECT 1 FROM ZAMPO_PEC.ITEM_RECEBIMENTO_GADO IR "
    "                                     JOIN ZAMPO_PEC.LOTE_ABATE_CURRAL LC "
    "                                       ON LC.ID_ITEM_RECEBIMENTO_GADO = IR.ID_ITEM_RECEBIMENTO_GADO "
    "                                    WHERE IR.ID_RECEBIMENTO_GADO = G.ID_RECEBIMENTO_GADO "
    "                                      AND LC.ID_LOTE_ABATE = :LOTE) THEN 1 ELSE 0 END "
    "       END = 1 "
    ") X "
    " ORDER BY X.ID_DIA");

// The DIAs of the number first (a few, through their indexes), then their pen
// registrations in the lot: as a join the planner would read every pen
// registration of the lot instead.
const QString Q_VerificaDiaCurral = QStringLiteral(
    "SELECT RC.SEXO, RC.ID_IDADE, I.CODIGO_IDADE, RC.IDADE_MESES, RC.ID_RACA, R.DESCRICAO AS DESCRICAO_RACA "
    "  FROM ZAMPO_PEC.REGISTRO_CURRAL RC "
    "  JOIN ZAMPO_PEC.IDADE I ON I.ID_IDADE = RC.ID_IDADE "
    "  LEFT JOIN ZAMPO_PEC.RACA R ON R.ID_RACA = RC.ID_RACA "
    " WHERE RC.ID_LOTE_ABATE = :LOTE "
    "   AND RC.ID_DIA IN (SELECT D.ID_DIA FROM ZAMPO_PEC.DIA D "
    "                      WHERE D.NUMERO_DIA = :DIA OR SUBSTR(D.NUMERO_DIA, 10, 6) = :DIA) "
    " ORDER BY RC.ID_REGISTRO_CURRAL");

// Looks a band up by its code, where Q_VerificaDia finds it by the animal's months.
const QString Q_IdadeCodigo = QStringLiteral(
    "SELECT ID_IDADE, CODIGO_IDADE, MESES_INICIO, MESES_FIM FROM ZAMPO_PEC.IDADE "
    " WHERE CODIGO_IDADE = :CODIGO_IDADE");

// The special codes in force for the lot (its destination's, or the defaults
// when it has none) are never ear-tag numbers: they may be read any number of times.
const QString Q_RegistroAbateBrinco =
    QStringLiteral("SELECT R.ID_REGISTRO_ABATE FROM ZAMPO_PEC.REGISTRO_ABATE R "
                   " WHERE R.NUMERO_BRINCO = :NUMERO_BRINCO AND R.DATA_ABATE = :DATA_ABATE "
                   "   AND R.ID_LOTE_ABATE = :ID_LOTE_ABATE "
                   "   AND R.NUMERO_BRINCO NOT IN (:NR, :SB, :SB_EX)");

// Neither lot nor company takes part, so a badge can be used once per slaughter date across all of
// them. The parameter named BRINCO carries the badge.
const QString Q_VerificaCracha = QStringLiteral(
    "SELECT R.ID_REGISTRO_ABATE FROM ZAMPO_PEC.REGISTRO_ABATE R "
    " WHERE R.CRACHA = :BRINCO AND R.DATA_ABATE = :DATA");

// Limited to the lot and not to a date: a tag read in the lot on an earlier day still counts.
const QString Q_VerificaIdentificadorRFIDLote = QStringLiteral(
    "SELECT R.ID_REGISTRO_ABATE FROM ZAMPO_PEC.REGISTRO_ABATE R "
    " WHERE R.ID_LOTE_ABATE = :LOTE AND R.TAG_RFID = :TAG_RFID");

// Joins two histories, the GTA's (ORIGEM 1) and the DIA's own (ORIGEM 2), and lists the GTA's
// reasons first. The GTA's count only if its receipt has an item in the lot. A reason survives
// only where DESTINO_ABATE_MOTIVO makes it disqualify for the given destination, so the same
// animal may have reasons for one destination and none for another. motivosPreAbate reads the
// columns by position: keep MOTIVO, DESCRICAO and RESULTADO_CLASSIFICACAO in this order.
const QString Q_Desclassificacao = QStringLiteral(
    "SELECT M.SIGLA AS MOTIVO, M.DESCRICAO, H.RESULTADO_CLASSIFICACAO "
    "  FROM (SELECT 1 AS ORIGEM, HG.ID_HISTORICO_ANOMALIA_GTA AS ID, HG.ID_MOTIVO_DESCLASSIFICACAO, "
    "               HG.RESULTADO_CLASSIFICACAO "
    "          FROM ZAMPO_PEC.DIA D "
    "          JOIN ZAMPO_PEC.GTA G ON G.ID_GTA = D.ID_GTA "
    "          JOIN ZAMPO_PEC.HISTORICO_ANOMALIA_GTA HG ON HG.ID_GTA = G.ID_GTA "
    "         WHERE D.ID_DIA = :DIA AND G.DESCLASSIFICADO = 1 "
    "           AND EXISTS (SELECT 1 FROM ZAMPO_PEC.ITEM_RECEBIMENTO_GADO IR "
    "                         JOIN ZAMPO_PEC.LOTE_ABATE_CURRAL LC "
    "                           ON LC.ID_ITEM_RECEBIMENTO_GADO = IR.ID_ITEM_RECEBIMENTO_GADO "
    "                        WHERE IR.ID_RECEBIMENTO_GADO = G.ID_RECEBIMENTO_GADO "
    "                          AND LC.ID_LOTE_ABATE = :ID_LOTE_ABATE) "
    "        UNION ALL "
    "        SELECT 2, HD.ID_HISTORICO_ANOMALIA_DIA, HD.ID_MOTIVO_DESCLASSIFICACAO, HD.RESULTADO_CLASSIFICACAO "
    "          FROM ZAMPO_PEC.DIA D "
    "          JOIN ZAMPO_PEC.HISTORICO_ANOMALIA_DIA HD ON HD.ID_DIA = D.ID_DIA "
    "         WHERE D.ID_DIA = :DIA AND D.DESCLASSIFICADO = 1) H "
    "  JOIN ZAMPO_PEC.MOTIVO_DESCLASSIFICACAO M "
    "    ON M.ID_MOTIVO_DESCLASSIFICACAO = H.ID_MOTIVO_DESCLASSIFICACAO "
    "  JOIN ZAMPO_PEC.DESTINO_ABATE_MOTIVO DM "
    "    ON DM.ID_MOTIVO_DESCLASSIFICACAO = M.ID_MOTIVO_DESCLASSIFICACAO AND DM.DESCLASSIFICA = 1 "
    "  JOIN ZAMPO_PEC.DESTINO_ABATE DA "
    "    ON DA.ID_DESTINO_ABATE = DM.ID_DESTINO_ABATE AND DA.SIGLA = :SIGLA_DESTINO "
    " ORDER BY H.ORIGEM, H.ID");

// Opens the query on the spot; the statements used with it select just an identification, because
// only the presence of a row matters.
bool existe(db::Query &q)
{
    return !q.open().isEmpty();
}

} // namespace

db::ResultSet brinco14Digitos(db::Connection &c, const QString &sisbov)
{
    db::Query q(c, Q_14Digitos);
    // Bound once by name, although the statement uses :SISBOV in both halves of its union.
    q.bind(QStringLiteral("SISBOV"), db::Value(sisbov));
    return q.open();
}

// The day and company filters matter because six digits alone may repeat between companies and
// dates; leBrinco's own lookup later filters by the lot instead.
db::ResultSet sisbovDoDia(db::Connection &c, const QString &sisbov, const QDate &dataAbate, double empresa)
{
    db::Query q(c, Q_SISBOV);
    q.bind(QStringLiteral("SISBOV"), db::Value(sisbov));
    q.bind(QStringLiteral("DATA_ABATE"), diaAbate(dataAbate));
    q.bind(QStringLiteral("EMPRESA"), codigoEmpresa(empresa));
    return q.open();
}

db::ResultSet sisbovDoLote(db::Connection &c, const QString &sisbov, const db::Value &idLoteAbate)
{
    db::Query q(c, Q_SISBOVLote);
    q.bind(QStringLiteral("SISBOV"), db::Value(sisbov));
    q.bind(QStringLiteral("LOTE"), idLoteAbate);
    return q.open();
}

// The number matches whole or as the six digits at position 10, registered or not. A short form
// that numeroCurto returned unchanged, since its searches skip registered DIAs, can therefore
// still find its DIA here and be answered as already read. Where CADASTRAR_GTA_LOTE_ABATE is 1 the
// GTA itself must name the lot; with 0, null or no parameters row, the lot must hold an item of
// the GTA's receipt.
db::Query consultaDia(db::Connection &c, const QString &dia, const db::Value &idLoteAbate,
                      const QDate &dataAbate)
{
    db::Query q(c, Q_VerificaDia);
    q.bind(QStringLiteral("DIA"), db::Value(dia));
    q.bind(QStringLiteral("LOTE"), idLoteAbate);
    // Feeds JA_REGISTRADO alone: a DIA registered on another date still comes back, with 0. The
    // age does not use this date but the database's current one, cut to whole months, so 24.9
    // becomes 24. Band limits are inclusive: with bands 0 to 12 and 12 to 24, an animal of 12
    // months falls in the first.
    q.bind(QStringLiteral("DATA_ABATE"), diaAbate(dataAbate));
    return q;
}

db::ResultSet verificaDia(db::Connection &c, const QString &dia, const db::Value &idLoteAbate,
                          const QDate &dataAbate)
{
    return consultaDia(c, dia, idLoteAbate, dataAbate).open();
}

// The age band is an inner join and the breed an outer one: a pen registration without a known
// band gives no row, hence no correction of sex or breed either, while one without a breed still
// comes back. Of several, the lowest ID_REGISTRO_CURRAL comes first, and that is the one
// correcaoCurral uses.
db::Query consultaDiaCurral(db::Connection &c, const QString &dia, const db::Value &idLoteAbate)
{
    db::Query q(c, Q_VerificaDiaCurral);
    q.bind(QStringLiteral("DIA"), db::Value(dia));
    q.bind(QStringLiteral("LOTE"), idLoteAbate);
    return q;
}

db::ResultSet verificaDiaCurral(db::Connection &c, const QString &dia, const db::Value &idLoteAbate)
{
    // The same query as in the batch of leBrinco, opened alone.
    return consultaDiaCurral(c, dia, idLoteAbate).open();
}

db::ResultSet idadePorCodigo(db::Connection &c, const db::Value &codigoIdade)
{
    db::Query q(c, Q_IdadeCodigo);
    q.bind(QStringLiteral("CODIGO_IDADE"), codigoIdade);
    return q.open();
}

// Looks for the text among the lot's registrations of the date, which also works for numbers that
// have no DIA.
db::Query consultaBrincoRegistrado(db::Connection &c, const QString &numeroBrinco, const QDate &dataAbate,
                                   const db::Value &idLoteAbate, const TSiglaRastreabilidade &siglas)
{
    db::Query q(c, Q_RegistroAbateBrinco);
    q.bind(QStringLiteral("NUMERO_BRINCO"), db::Value(numeroBrinco));
    q.bind(QStringLiteral("DATA_ABATE"), diaAbate(dataAbate));
    q.bind(QStringLiteral("ID_LOTE_ABATE"), idLoteAbate);
    // The three codes need a value each: in SQL, NOT IN against a list that holds a null is never
    // true, and no number would then be found as already read.
    q.bind(QStringLiteral("NR"), db::Value(siglas.NR));
    q.bind(QStringLiteral("SB"), db::Value(siglas.SB));
    q.bind(QStringLiteral("SB_EX"), db::Value(siglas.SB_EX));
    return q;
}

bool brincoJaRegistrado(db::Connection &c, const QString &numeroBrinco, const QDate &dataAbate,
                        const db::Value &idLoteAbate, const TSiglaRastreabilidade &siglas)
{
    // Any row is enough for a yes; how many there are makes no difference.
    return !consultaBrincoRegistrado(c, numeroBrinco, dataAbate, idLoteAbate, siglas).open().isEmpty();
}

bool crachaJaLido(db::Connection &c, const QString &cracha, const QDate &dataAbate)
{
    db::Query q(c, Q_VerificaCracha);
    q.bind(QStringLiteral("BRINCO"), db::Value(cracha));
    q.bind(QStringLiteral("DATA"), diaAbate(dataAbate));
    return existe(q);
}

bool rfidJaLidoNoLote(db::Connection &c, const db::Value &idLoteAbate, const db::Value &tagRfid)
{
    db::Query q(c, Q_VerificaIdentificadorRFIDLote);
    q.bind(QStringLiteral("LOTE"), idLoteAbate);
    // A null tag equals nothing in SQL, so a registration without a tag finds no earlier read.
    q.bind(QStringLiteral("TAG_RFID"), tagRfid);
    return existe(q);
}

// The lot narrows only the GTA's part of the union; the DIA's own history counts whatever the lot.
db::Query consultaDesclassificacao(db::Connection &c, const db::Value &idLoteAbate, const db::Value &idDia,
                                   const db::Value &siglaDestino)
{
    db::Query q(c, Q_Desclassificacao);
    q.bind(QStringLiteral("ID_LOTE_ABATE"), idLoteAbate);
    q.bind(QStringLiteral("DIA"), idDia);
    q.bind(QStringLiteral("SIGLA_DESTINO"), siglaDestino);
    return q;
}

// Keeps two views of the rows: the joined texts and qtdeLinhas take in repeats, distintos does
// not. Rows A, B and A, alike in all their columns, give qtdeLinhas 3, motivosAb "A,B,A" and two
// entries in distintos. No rows give 0 and empty texts, which diaEncontrado takes as an ear tag
// without objections.
MotivosPreAbate motivosPreAbate(const db::ResultSet &r)
{
    MotivosPreAbate m;
    m.qtdeLinhas = r.rowCount();
    QStringList motivos, descricoes;
    for (int i = 0; i < r.rowCount(); ++i) {
        MotivosPreAbate::Motivo linha{r.at(i, 0).toText(), r.at(i, 1).toText(), r.at(i, 2).toText()};
        motivos << linha.motivo;
        descricoes << linha.descricao;
        // Repeated means equal in all three texts; the same reason with another classification
        // result stays as an entry of its own. The first occurrence is kept, so distintos follows
        // the order of the query.
        const bool repetido = std::any_of(m.distintos.begin(), m.distintos.end(), [&](const auto &d) {
            return d.motivo == linha.motivo && d.descricao == linha.descricao &&
                   d.resultadoClassificacao == linha.resultadoClassificacao;
        });
        // The move comes last because it may empty linha, whose texts the two lists and the
        // comparison above still needed.
        if (!repetido)
            m.distintos.push_back(std::move(linha));
    }
    // Cut by characters after joining, 40 for the codes and 100 for the descriptions, so the last
    // item may end in the middle.
    m.motivosAb = motivos.join(QLatin1Char(',')).left(40);
    m.descricao = descricoes.join(QLatin1Char(',')).left(100);
    return m;
}

MotivosPreAbate desclassificacaoPreAbate(db::Connection &c, const db::Value &idLoteAbate, const db::Value &idDia,
                                         const db::Value &siglaDestino)
{
    // Does in one call what leBrinco splits in two, queueing the query in its batch and reading
    // the rows after the run.
    return motivosPreAbate(consultaDesclassificacao(c, idLoteAbate, idDia, siglaDestino).open());
}

} // namespace controlpoint
