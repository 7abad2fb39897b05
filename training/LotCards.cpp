/*
 * Builds the two lists of codes that a trainer can send to the virtual readers. lotDias() queries
 * the guides of one lot, has whatItBrings() turn the flag columns of each row into a description,
 * and appends a number from numberNoDiaHas(). lotCards() starts from a fixed list and adds the
 * ages, breeds and motives found in the database. Database errors leave lotDias() as exceptions,
 * while lotCards() absorbs them and returns a shorter list.
 */
#include "LotCards.h"

#include "controlpoint/core/ParametrosQueries.h"
#include "controlpoint/core/Registros.h"
#include "controlpoint/core/Valores.h"
#include "base/Error.h"
#include "db/Query.h"

#include <QStringList>

namespace training {

namespace {

// The DIAs of the lot's guides, whether the guides belong to the lot or to a
// reception placed in its pens, with what the screen's checks look at.
const QString Q_DiasLote = QStringLiteral(
    "SELECT D.NUMERO_DIA, "
    "       CASE WHEN EXISTS (SELECT 1 FROM ZAMPO_PEC.REGISTRO_ABATE R "
    "                          WHERE R.ID_DIA = D.ID_DIA AND R.DATA_ABATE = :DATA_ABATE) THEN 1 ELSE 0 END "
    "LIDO, "
    "       CASE WHEN COALESCE(D.DESCLASSIFICADO, 0) = 1 OR COALESCE(G.DESCLASSIFICADO, 0) = 1 "
    "            THEN 1 ELSE 0 END PRE_ABATE, "
    "       CASE WHEN EXISTS (SELECT 1 FROM ZAMPO_PEC.REGISTRO_CURRAL RC WHERE RC.ID_LOTE_ABATE = :LOTE "
    "                            AND RC.ID_DIA = D.ID_DIA AND RC.SEXO <> D.SEXO) THEN 1 ELSE 0 END SEXO, "
    "       CASE WHEN EXISTS (SELECT 1 FROM ZAMPO_PEC.REGISTRO_CURRAL RC WHERE RC.ID_LOTE_ABATE = :LOTE "
    "                            AND RC.ID_DIA = D.ID_DIA AND RC.IDADE_MESES <> D.IDADE_MESES) "
    "            THEN 1 ELSE 0 END IDADE, "
    "       CASE WHEN EXISTS (SELECT 1 FROM ZAMPO_PEC.REGISTRO_CURRAL RC WHERE RC.ID_LOTE_ABATE = :LOTE "
    "                            AND RC.ID_DIA = D.ID_DIA AND RC.ID_RACA <> D.ID_RACA) THEN 1 ELSE 0 END "
    "RACA "
    "  FROM ZAMPO_PEC.DIA D "
    "  JOIN ZAMPO_PEC.GTA G ON G.ID_GTA = D.ID_GTA "
    " WHERE G.ID_LOTE_ABATE = :LOTE "
    "    OR EXISTS (SELECT 1 FROM ZAMPO_PEC.ITEM_RECEBIMENTO_GADO IR "
    "                 JOIN ZAMPO_PEC.LOTE_ABATE_CURRAL LC "
    "                   ON LC.ID_ITEM_RECEBIMENTO_GADO = IR.ID_ITEM_RECEBIMENTO_GADO "
    "                WHERE IR.ID_RECEBIMENTO_GADO = G.ID_RECEBIMENTO_GADO AND LC.ID_LOTE_ABATE = :LOTE) "
    " ORDER BY D.NUMERO_DIA");

// A number of the DIA form that no DIA of the copy has.
const QString Q_NumeroLivre = QStringLiteral("SELECT COUNT(*) FROM ZAMPO_PEC.DIA WHERE NUMERO_DIA = :NUMERO");

// Reads the columns by position, so it depends on the column order of Q_DiasLote: 0 is the number,
// and 1 to 5 are the flags in the order tested here.
QString whatItBrings(const db::ResultSet &r, int row)
{
    // Several findings can apply to one DIA. Flags 1, 0, 1, 0, 0 give "já lido hoje, sexo do
    // curral difere do DIA".
    QStringList what;
    // "Hoje" is the slaughter date bound to the query, not the date of the station's clock.
    if (r.at(row, 1).toInt64() == 1)
        what << QStringLiteral("já lido hoje");
    if (r.at(row, 2).toInt64() == 1)
        what << QStringLiteral("desclassificado antes do abate");
    // This flag and the next two come from <> comparisons in SQL. A missing value on either side
    // makes the comparison unknown, so it does not count as a difference.
    if (r.at(row, 3).toInt64() == 1)
        what << QStringLiteral("sexo do curral difere do DIA");
    if (r.at(row, 4).toInt64() == 1)
        what << QStringLiteral("idade do curral difere do DIA");
    if (r.at(row, 5).toInt64() == 1)
        what << QStringLiteral("raça do curral difere do DIA");
    return what.isEmpty() ? QStringLiteral("sem ocorrência") : what.join(QStringLiteral(", "));
}

// Tries up to 100 candidates in ascending order and returns the first that the DIA table does not
// hold, normally after a single query.
QString numberNoDiaHas(db::Connection &c)
{
    for (int n = 0; n < 100; ++n) {
        // The counter is padded with zeros to five digits: n = 7 gives "01059999999" + "00007", a
        // number of 16 digits like the fallback below.
        const QString numero = QStringLiteral("01059999999%1").arg(n, 5, 10, QLatin1Char('0'));
        db::Query q(c, Q_NumeroLivre);
        q.bind(QStringLiteral("NUMERO"), db::Value(numero));
        if (q.open().field(0).toInt64() == 0)
            return numero;
    }
    return QStringLiteral("0105999999999999");
}

} // namespace

QList<Card> lotDias(db::Connection &c, const db::Value &idLoteAbate, const QDate &dataAbate)
{
    QList<Card> cards;
    // Without a lot the list is entirely empty: even the card for a number not found is left out,
    // and no query runs.
    if (controlpoint::semLote(idLoteAbate))
        return cards;
    db::Query q(c, Q_DiasLote);
    // The statement names :LOTE in several places; this one bind by name serves them all.
    q.bind(QStringLiteral("LOTE"), idLoteAbate);
    q.bind(QStringLiteral("DATA_ABATE"), controlpoint::diaAbate(dataAbate));
    const db::ResultSet r = q.open();
    for (int row = 0; row < r.rowCount(); ++row)
        cards << Card{r.at(row, 0).toText(), whatItBrings(r, row)};
    // Added after the loop, so a lot without any DIA still offers this one card.
    cards << Card{numberNoDiaHas(c), QStringLiteral("não encontrado (nenhum DIA tem este número)")};
    return cards;
}

QList<Card> lotCards(db::Connection &c, const controlpoint::TSiglaRastreabilidade &siglas)
{
    // Only the first three codes come from the caller's settings; the others are literals that
    // have to match what the screen accepts from a reader.
    QList<Card> cards{
        {siglas.NR, QStringLiteral("animal não rastreado")},
        {siglas.SB, QStringLiteral("animal sem brinco")},
        {siglas.SB_EX, QStringLiteral("sem brinco, pode ser exportado")},
        {QStringLiteral("900000"), QStringLiteral("confirma o animal (F12)")},
        {QStringLiteral("F1"), QStringLiteral("tipificação")},
        {QStringLiteral("F2"), QStringLiteral("brinco")},
        {QStringLiteral("F3"), QStringLiteral("lote")},
        {QStringLiteral("F4"), QStringLiteral("crachá")},
        {QStringLiteral("F5"), QStringLiteral("sexo")},
        {QStringLiteral("F6"), QStringLiteral("idade")},
        {QStringLiteral("F7"), QStringLiteral("raça")},
        {QStringLiteral("F8"), QStringLiteral("desclassificação")},
        {QStringLiteral("F9"), QStringLiteral("gênero")},
        {QStringLiteral("F11"), QStringLiteral("qualidade")},
        {QStringLiteral("S1"), QStringLiteral("sexo: macho")},
        {QStringLiteral("S2"), QStringLiteral("sexo: fêmea")},
    };
    // Cards are appended while the rows are read, so an error keeps those already added: if the
    // breeds fail, the fixed cards and the ages remain, and the motives are not tried.
    try {
        db::ResultSet idades =
            db::Query(c, QStringLiteral(
                             "SELECT CODIGO_IDADE, DESCRICAO FROM ZAMPO_PEC.IDADE ORDER BY MESES_INICIO"))
                .open();
        // The prefix tells the kind of value: an age with code 3 becomes the card "I3". Breeds get
        // "R" and motives "DM" in the same way.
        for (; !idades.eof(); idades.next())
            cards << Card{QStringLiteral("I") + idades.field(0).toText(),
                          QStringLiteral("idade: ") + idades.field(1).toText()};
        // The breeds are read by column name, whereas the ages and motives rely on the column
        // order of their queries.
        for (db::ResultSet racas = controlpoint::racas(c); !racas.eof(); racas.next())
            cards << Card{QStringLiteral("R") + racas.field(QStringLiteral("CODIGO_RACA")).toText(),
                          QStringLiteral("raça: ") + racas.field(QStringLiteral("DESCRICAO")).toText()};
        for (db::ResultSet motivos = controlpoint::motivosCanaleta(c); !motivos.eof(); motivos.next())
            cards << Card{QStringLiteral("DM") + motivos.field(0).toText(),
                          QStringLiteral("desclassifica: ") + motivos.field(1).toText()};
    } catch (const db::Error &) {
        // The cards that need the database are left out.
    }
    return cards;
}

} // namespace training
