#include "LoteQueries.h"
#include "Valores.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace controlpoint {

namespace {

// Both lot loaders give as SIGLA_DESTINO_REBAIXADA the destination code the lot
// is slaughtered under: the destination it was downgraded to, else its own (D).

// The lots of the date's schedule held by the company's purchase orders, each with
// the head count of its pens split by sex and its block of slaughter sequences
// (MINIMA_SEQ..MAXIMA_SEQ_LOTE, a running sum in schedule order); only the lot
// whose block holds the date's next sequence SEQUENCIA_LIDA comes back.
const QString Q_LoteAbateAutomaticoEscala = QStringLiteral(
    "SELECT E.ID_ORDEM_COMPRA_GADO, E.ID_LOTE_ABATE, E.NUMERO_LOTE, E.SEQUENCIA_LOTE, "
    "       E.QUANTIDADE_CABECAS, E.QTDE_MACHO, E.QTDE_FEMEA, "
    "       E.MAXIMA_SEQ_LOTE - E.QUANTIDADE_CABECAS + 1 AS MINIMA_SEQ, E.MAXIMA_SEQ_LOTE, "
    "       (SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE R "
    "         WHERE R.ID_LOTE_ABATE = E.ID_LOTE_ABATE AND R.DATA_ABATE = :DATA_ABATE) "
    "         AS QUANTIDADE_CABECAS_ABATIDAS, "
    "       D.SIGLA AS SIGLA_DESTINO, "
    "       COALESCE((SELECT DR.SIGLA FROM ZAMPO_PEC.DESTINO_ABATE DR WHERE DR.ID_DESTINO_ABATE = "
    "        ZAMPO_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA(0, 0, E.ID_LOTE_ABATE)), "
    "                D.SIGLA) AS SIGLA_DESTINO_REBAIXADA, "
    "       D.EXIGENCIA_CRONOLOGIA, D.MES_MININO_CRONOLOGIA, D.MES_MAXIMO_CRONOLOGIA, "
    "       D.MOTIVO_DESCLASS_CRONOLOGIA "
    "  FROM (SELECT L.ID_ORDEM_COMPRA_GADO, L.ID_LOTE_ABATE, L.NUMERO_LOTE, L.SEQUENCIA_LOTE, "
    "               L.ID_DESTINO_ABATE, L.QUANTIDADE_CABECAS, L.QTDE_MACHO, L.QTDE_FEMEA, "
    "               SUM(L.QUANTIDADE_CABECAS) OVER (ORDER BY L.SEQUENCIA_LOTE, L.ID_LOTE_ABATE "
    "                                               ROWS UNBOUNDED PRECEDING) AS MAXIMA_SEQ_LOTE "
    "          FROM (SELECT LA.ID_ORDEM_COMPRA_GADO, LA.ID_LOTE_ABATE, LA.NUMERO_LOTE, "
    "                       LA.SEQUENCIA AS SEQUENCIA_LOTE, LA.ID_DESTINO_ABATE, "
    "                       SUM(LC.QUANTIDADE) AS QUANTIDADE_CABECAS, "
    "                       SUM(CASE WHEN EG.SEXO = 'M' THEN LC.QUANTIDADE ELSE 0 END) AS QTDE_MACHO, "
    "                       SUM(CASE WHEN EG.SEXO = 'F' THEN LC.QUANTIDADE ELSE 0 END) AS QTDE_FEMEA "
    "                  FROM ZAMPO_PEC.LOTE_ABATE LA "
    "                  JOIN ZAMPO_PEC.LOTE_ABATE_CURRAL LC ON LC.ID_LOTE_ABATE = LA.ID_LOTE_ABATE "
    "                  JOIN ZAMPO_PEC.ITEM_RECEBIMENTO_GADO IR "
    "                    ON IR.ID_ITEM_RECEBIMENTO_GADO = LC.ID_ITEM_RECEBIMENTO_GADO "
    "                  JOIN ZAMPO_PEC.RECEBIMENTO_GADO RG ON RG.ID_RECEBIMENTO_GADO = IR.ID_RECEBIMENTO_GADO "
    "                  JOIN ZAMPO_PEC.ORDEM_COMPRA_GADO OC "
    "                    ON OC.ID_ORDEM_COMPRA_GADO = RG.ID_ORDEM_COMPRA_GADO "
    "                  LEFT JOIN ZAMPO_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = IR.ID_ESPECIE_GADO "
    "                 WHERE LA.DATA = :DATA_ABATE AND OC.CODIGO_EMPRESA = :EMPRESA "
    "                 GROUP BY LA.ID_ORDEM_COMPRA_GADO, LA.ID_LOTE_ABATE, LA.NUMERO_LOTE, LA.SEQUENCIA, "
    "                          LA.ID_DESTINO_ABATE) L) E "
    "  LEFT JOIN ZAMPO_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = E.ID_DESTINO_ABATE "
    " WHERE %1 BETWEEN E.MAXIMA_SEQ_LOTE - E.QUANTIDADE_CABECAS + 1 AND E.MAXIMA_SEQ_LOTE "
    " ORDER BY E.SEQUENCIA_LOTE, E.ID_LOTE_ABATE");

// The sequence the next animal of the date will take, counted over every company
// or over one, for the lot the schedule picks by itself; read in the same
// statement, as a plain MAX over an index of REGISTRO_ABATE.
const QString Q_LoteAutomaticoGlobal = Q_LoteAbateAutomaticoEscala.arg(QStringLiteral(
    "(SELECT COALESCE(MAX(R.SEQUENCIA_ABATE), 0) + 1 FROM ZAMPO_PEC.REGISTRO_ABATE R "
    "  WHERE R.DATA_ABATE = :DATA_ABATE)"));
const QString Q_LoteAutomaticoEmpresa = Q_LoteAbateAutomaticoEscala.arg(QStringLiteral(
    "(SELECT COALESCE(MAX(R.SEQUENCIA_ABATE), 0) + 1 FROM ZAMPO_PEC.REGISTRO_ABATE R "
    "  WHERE R.DATA_ABATE = :DATA_ABATE AND R.CODIGO_EMPRESA = :EMPRESA_SEQUENCIA)"));

// The lot by id, with the head count of its pens split by sex and every
// registration of the lot whatever its date.
const QString Q_LoteAbate = QStringLiteral(
    "SELECT LA.ID_ORDEM_COMPRA_GADO, LA.ID_LOTE_ABATE, LA.NUMERO_LOTE, LA.SEQUENCIA AS SEQUENCIA_LOTE, "
    "       Q.QUANTIDADE_CABECAS, Q.QTDE_MACHO, Q.QTDE_FEMEA, "
    "       (SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE R WHERE R.ID_LOTE_ABATE = LA.ID_LOTE_ABATE) "
    "         AS QUANTIDADE_CABECAS_ABATIDAS, "
    "       D.SIGLA AS SIGLA_DESTINO, "
    "       COALESCE((SELECT DR.SIGLA FROM ZAMPO_PEC.DESTINO_ABATE DR WHERE DR.ID_DESTINO_ABATE = "
    "        ZAMPO_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA(0, 0, LA.ID_LOTE_ABATE)), "
    "                D.SIGLA) AS SIGLA_DESTINO_REBAIXADA, "
    "       D.EXIGENCIA_CRONOLOGIA, D.MES_MININO_CRONOLOGIA, D.MES_MAXIMO_CRONOLOGIA, "
    "       D.MOTIVO_DESCLASS_CRONOLOGIA "
    "  FROM ZAMPO_PEC.LOTE_ABATE LA "
    "  LEFT JOIN (SELECT LC.ID_LOTE_ABATE, SUM(LC.QUANTIDADE) AS QUANTIDADE_CABECAS, "
    "                    SUM(CASE WHEN EG.SEXO = 'M' THEN LC.QUANTIDADE ELSE 0 END) AS QTDE_MACHO, "
    "                    SUM(CASE WHEN EG.SEXO = 'F' THEN LC.QUANTIDADE ELSE 0 END) AS QTDE_FEMEA "
    "               FROM ZAMPO_PEC.LOTE_ABATE_CURRAL LC "
    "               LEFT JOIN ZAMPO_PEC.ITEM_RECEBIMENTO_GADO IR "
    "                 ON IR.ID_ITEM_RECEBIMENTO_GADO = LC.ID_ITEM_RECEBIMENTO_GADO "
    "               LEFT JOIN ZAMPO_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = IR.ID_ESPECIE_GADO "
    "              WHERE LC.ID_LOTE_ABATE = :ID_LOTE_ABATE "
    "              GROUP BY LC.ID_LOTE_ABATE) Q ON Q.ID_LOTE_ABATE = LA.ID_LOTE_ABATE "
    "  LEFT JOIN ZAMPO_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = LA.ID_DESTINO_ABATE "
    " WHERE LA.ID_LOTE_ABATE = :ID_LOTE_ABATE");

const QString Q_SiglaRastreabilidade = QStringLiteral(
    "SELECT V.SIGLA, V.IDENTIFICACAO_SIGLA "
    "  FROM ZAMPO_PEC.LOTE_ABATE LA "
    "  JOIN ZAMPO_PEC.V_SIGLA_IDENT_RASTREABILIDADE V ON V.ID_DESTINO_PROCEDENCIA = LA.ID_DESTINO_ABATE "
    " WHERE LA.ID_LOTE_ABATE = :ID_LOTE_ABATE "
    " ORDER BY V.ID_SIGLA_RASTREABILIDADE");

// Lot-block numbering in one statement. The lot's own rows settle every animal
// but the first of a lot: the highest sequence registered in the lot, and whether
// the lot holds reception items of the company's purchase orders for the date
// (NO_DIA, 0 when it does not: then it has no block). Only for a lot's first
// animal is the date's schedule read: the lots holding items of those orders, one
// row per lot carrying its whole head count, in schedule order; the lot's block
// starts after the head counts of the lots before it. A lot fed by two orders of
// the date is still one lot: its heads are counted once.
const QString Q_SeqLote = QStringLiteral(
    "SELECT S.SEQ_LIDA_LOTE, S.NO_DIA, "
    "       CASE WHEN S.SEQ_LIDA_LOTE = 0 AND S.NO_DIA > 0 THEN "
    "        (SELECT COALESCE(SUM(B.QUANTIDADE_CABECAS), 0) "
    "           FROM (SELECT LA.ID_LOTE_ABATE, LA.SEQUENCIA, "
    "                        (SELECT SUM(T.QUANTIDADE) FROM ZAMPO_PEC.LOTE_ABATE_CURRAL T "
    "                          WHERE T.ID_LOTE_ABATE = LA.ID_LOTE_ABATE) AS QUANTIDADE_CABECAS "
    "                   FROM ZAMPO_PEC.ORDEM_COMPRA_GADO OC "
    "                   JOIN ZAMPO_PEC.RECEBIMENTO_GADO RG ON RG.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO "
    "                   JOIN ZAMPO_PEC.ITEM_RECEBIMENTO_GADO IR ON IR.ID_RECEBIMENTO_GADO = RG.ID_RECEBIMENTO_GADO "
    "                   JOIN ZAMPO_PEC.LOTE_ABATE_CURRAL LC "
    "                     ON LC.ID_ITEM_RECEBIMENTO_GADO = IR.ID_ITEM_RECEBIMENTO_GADO "
    "                   JOIN ZAMPO_PEC.LOTE_ABATE LA ON LA.ID_LOTE_ABATE = LC.ID_LOTE_ABATE "
    "                  WHERE OC.CODIGO_EMPRESA = :CODIGO_EMPRESA AND OC.DATA_ABATE = :DATA "
    "                  GROUP BY LA.ID_LOTE_ABATE, LA.SEQUENCIA) B "
    "          WHERE COALESCE(B.SEQUENCIA, -1) < COALESCE(S.SEQUENCIA_LOTE, -1) "
    "             OR (COALESCE(B.SEQUENCIA, -1) = COALESCE(S.SEQUENCIA_LOTE, -1) "
    "                 AND B.ID_LOTE_ABATE < :ID_LOTE_ABATE)) "
    "       END AS ANTERIORES "
    "  FROM (SELECT COALESCE((SELECT MAX(R.SEQUENCIA_ABATE) FROM ZAMPO_PEC.REGISTRO_ABATE R "
    "                          WHERE R.ID_LOTE_ABATE = :ID_LOTE_ABATE), 0) AS SEQ_LIDA_LOTE, "
    "               (SELECT L.SEQUENCIA FROM ZAMPO_PEC.LOTE_ABATE L "
    "                 WHERE L.ID_LOTE_ABATE = :ID_LOTE_ABATE) AS SEQUENCIA_LOTE, "
    "               COUNT(*) AS NO_DIA "
    "          FROM ZAMPO_PEC.LOTE_ABATE_CURRAL LC "
    "          JOIN ZAMPO_PEC.ITEM_RECEBIMENTO_GADO IR "
    "            ON IR.ID_ITEM_RECEBIMENTO_GADO = LC.ID_ITEM_RECEBIMENTO_GADO "
    "          JOIN ZAMPO_PEC.RECEBIMENTO_GADO RG ON RG.ID_RECEBIMENTO_GADO = IR.ID_RECEBIMENTO_GADO "
    "          JOIN ZAMPO_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = RG.ID_ORDEM_COMPRA_GADO "
    "         WHERE LC.ID_LOTE_ABATE = :ID_LOTE_ABATE AND OC.CODIGO_EMPRESA = :CODIGO_EMPRESA "
    "           AND OC.DATA_ABATE = :DATA) S");

// Day numbering: the date's highest sequence of the company, or of every company.
// Two texts rather than one condition that matches every company, so that each is
// a plain MAX over an index of REGISTRO_ABATE.
const QString Q_SeqGlobalEmpresa =
    QStringLiteral("SELECT MAX(R.SEQUENCIA_ABATE) AS SEQUENCIAL_ABATE FROM ZAMPO_PEC.REGISTRO_ABATE R "
                   " WHERE R.DATA_ABATE = :DATA_ABATE AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA");

const QString Q_SeqGlobal =
    QStringLiteral("SELECT MAX(R.SEQUENCIA_ABATE) AS SEQUENCIAL_ABATE FROM ZAMPO_PEC.REGISTRO_ABATE R "
                   " WHERE R.DATA_ABATE = :DATA_ABATE");

const QString Q_SequenciaGerada = QStringLiteral(
    "SELECT RA.SEQUENCIA_ABATE, LA.SEQUENCIA AS NUMERO_LOTE, RA.NUMERO_BRINCO, "
    "       COALESCE(DC.SIGLA, DL.SIGLA, '') AS SIGLA, RA.ID_REGISTRO_ABATE, RA.ID_LOTE_ABATE, "
    "       RA.IDADE_MESES, I.DESCRICAO AS IDADE_DESCRICAO, RA.SEXO "
    "  FROM ZAMPO_PEC.REGISTRO_ABATE RA "
    "  JOIN ZAMPO_PEC.IDADE I ON I.ID_IDADE = RA.ID_IDADE "
    "  LEFT JOIN ZAMPO_PEC.LOTE_ABATE LA ON LA.ID_LOTE_ABATE = RA.ID_LOTE_ABATE "
    "  LEFT JOIN ZAMPO_PEC.DESTINO_ABATE DC ON DC.ID_DESTINO_ABATE = RA.PROCEDENCIA_CALHA "
    "  LEFT JOIN ZAMPO_PEC.DESTINO_ABATE DL ON DL.ID_DESTINO_ABATE = LA.ID_DESTINO_ABATE "
    " WHERE RA.DATA_ABATE = :DATA_ABATE AND RA.CODIGO_EMPRESA = :CODIGO_EMPRESA "
    " ORDER BY RA.ID_REGISTRO_ABATE DESC");

db::Value coluna(const db::ResultSet &r, const char *nome)
{
    const int i = r.indexOf(QLatin1String(nome));
    return i < 0 ? db::Value() : r.field(i);
}

db::Value contagem(const db::ResultSet &r, const char *nome)
{
    const db::Value v = coluna(r, nome);
    return v.isNull() || (v.isText() && v.toText().trimmed().isEmpty()) ? db::Value(0) : v;
}

std::optional<DadosLote> primeiraLinha(const db::ResultSet &r)
{
    if (r.eof())
        return std::nullopt;
    return lerDadosLote(r);
}

// The date's highest slaughter sequence (0 when none) of the company, or of every
// company when `empresa` is null.
qint64 maiorSequenciaDoDia(db::Connection &c, const db::Value &empresa, const QDate &dataAbate)
{
    db::Query q(c, empresa.isNull() ? Q_SeqGlobal : Q_SeqGlobalEmpresa);
    q.bind(QStringLiteral("DATA_ABATE"), diaAbate(dataAbate));
    q.bind(QStringLiteral("CODIGO_EMPRESA"), empresa);
    return q.open().field(QStringLiteral("SEQUENCIAL_ABATE")).toInt64();
}

// Lot-block numbering: the lot's highest sequence plus 1, or the first number of
// its block for its first animal; 0 for a lot outside the company's lots of the
// date.
db::Value proximaNoBloco(db::Connection &c, double empresa, const QDate &dataAbate,
                         const db::Value &idLoteAbate)
{
    db::Query q(c, Q_SeqLote);
    q.bind(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa(empresa));
    q.bind(QStringLiteral("DATA"), diaAbate(dataAbate));
    q.bind(QStringLiteral("ID_LOTE_ABATE"), idLoteAbate);
    const db::ResultSet lote = q.open();
    if (lote.field(QStringLiteral("NO_DIA")).toInt64() == 0)
        return db::Value(0);
    if (const qint64 lida = lote.field(QStringLiteral("SEQ_LIDA_LOTE")).toInt64(); lida != 0)
        return numeroInteiro(lida + 1);
    return numeroInteiro(lote.field(QStringLiteral("ANTERIORES")).toInt64() + 1);
}

} // namespace

DadosLote lerDadosLote(const db::ResultSet &r)
{
    DadosLote d;
    d.ID_ORDEM_COMPRA_GADO = coluna(r, "ID_ORDEM_COMPRA_GADO");
    d.ID_LOTE_ABATE = coluna(r, "ID_LOTE_ABATE");
    d.NUMERO_LOTE = coluna(r, "NUMERO_LOTE");
    d.SEQUENCIA_LOTE = coluna(r, "SEQUENCIA_LOTE");
    d.QUANTIDADE_CABECAS = coluna(r, "QUANTIDADE_CABECAS");
    d.QUANTIDADE_CABECAS_ABATIDAS = coluna(r, "QUANTIDADE_CABECAS_ABATIDAS");
    d.SIGLA_DESTINO_REBAIXADA = coluna(r, "SIGLA_DESTINO_REBAIXADA");
    d.EXIGENCIA_CRONOLOGIA = coluna(r, "EXIGENCIA_CRONOLOGIA");
    d.MES_MININO_CRONOLOGIA = coluna(r, "MES_MININO_CRONOLOGIA");
    d.MES_MAXIMO_CRONOLOGIA = coluna(r, "MES_MAXIMO_CRONOLOGIA");
    d.MOTIVO_DESCLASS_CRONOLOGIA = coluna(r, "MOTIVO_DESCLASS_CRONOLOGIA");
    d.QTDE_MACHO = contagem(r, "QTDE_MACHO");
    d.QTDE_FEMEA = contagem(r, "QTDE_FEMEA");
    return d;
}

std::optional<DadosLote> loteAutomaticoEscala(db::Connection &c, double empresa, const QDate &dataAbate,
                                              double empresaSequencia)
{
    // The date's next sequence, counted over every company when empresaSequencia is 0.
    db::Query q(c, empresaSequencia == 0 ? Q_LoteAutomaticoGlobal : Q_LoteAutomaticoEmpresa);
    q.bind(QStringLiteral("EMPRESA"), codigoEmpresa(empresa));
    q.bind(QStringLiteral("DATA_ABATE"), diaAbate(dataAbate));
    if (empresaSequencia != 0)
        q.bind(QStringLiteral("EMPRESA_SEQUENCIA"), codigoEmpresa(empresaSequencia));
    return primeiraLinha(q.open());
}

std::optional<DadosLote> loteAbate(db::Connection &c, const db::Value &idLoteAbate)
{
    db::Query q(c, Q_LoteAbate);
    q.bind(QStringLiteral("ID_LOTE_ABATE"), idLoteAbate);
    return primeiraLinha(q.open());
}

db::ResultSet siglasRastreabilidade(db::Connection &c, const db::Value &idLoteAbate)
{
    db::Query q(c, Q_SiglaRastreabilidade);
    q.bind(QStringLiteral("ID_LOTE_ABATE"), idLoteAbate);
    return q.open();
}

db::Value proximaSequenciaAbate(db::Connection &c, bool porBloco, NumeracaoSequencia numeracao, double empresa,
                                const QDate &dataAbate, const db::Value &idLoteAbate)
{
    const bool porEmpresa = numeracao == NumeracaoSequencia::PorEmpresa;
    if (porBloco && porEmpresa)
        return semLote(idLoteAbate) ? db::Value() : proximaNoBloco(c, empresa, dataAbate, idLoteAbate);
    return numeroInteiro(
        maiorSequenciaDoDia(c, porEmpresa ? codigoEmpresa(empresa) : db::Value(), dataAbate) + 1);
}

db::ResultSet sequenciasGeradas(db::Connection &c, double empresa, const QDate &dataAbate)
{
    db::Query q(c, Q_SequenciaGerada);
    q.bind(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa(empresa));
    q.bind(QStringLiteral("DATA_ABATE"), diaAbate(dataAbate));
    return q.open();
}

} // namespace controlpoint
