// The query plans of identifying an animal: each statement is caught as the
// identification functions send it to the database, and EXPLAIN QUERY PLAN of
// the same text with the same bound values must show the DIA and the slaughter
// registrations searched through their indexes, never scanned. The short form
// only reaches the expression indexes when the statement repeats the indexed
// SUBSTR(NUMERO_DIA, ...) word for word, so a reworded statement fails here.

#include "TestDatabase.h"
#include "controlpoint/core/IdentificacaoQueries.h"
#include "db/Query.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>

using namespace controlpoint;

namespace {

const QDate kDataAbate(2026, 12, 15);
const db::Value kLote(40002);                                  // the demo's second lot
const QString kNumeroDia = QStringLiteral("0105502000020108"); // that animal's ear tag
const QString kCurto = QStringLiteral("002010");               // characters 10 to 15 of it

using Chamada = std::function<void(db::Connection &)>;

// The identification functions by name, called as the screen calls them.
const std::map<QString, Chamada> &chamadas()
{
    static const std::map<QString, Chamada> m{
        {QStringLiteral("brinco14Digitos"), [](db::Connection &c) { brinco14Digitos(c, kCurto); }},
        {QStringLiteral("sisbovDoDia"), [](db::Connection &c) { sisbovDoDia(c, kCurto, kDataAbate, 1); }},
        {QStringLiteral("sisbovDoLote"), [](db::Connection &c) { sisbovDoLote(c, kCurto, kLote); }},
        {QStringLiteral("verificaDia"),
         [](db::Connection &c) { verificaDia(c, kNumeroDia, kLote, kDataAbate); }},
        {QStringLiteral("verificaDiaCurral"),
         [](db::Connection &c) { verificaDiaCurral(c, kNumeroDia, kLote); }},
        {QStringLiteral("brincoJaRegistrado"),
         [](db::Connection &c) { brincoJaRegistrado(c, kNumeroDia, kDataAbate, kLote, {}); }},
        {QStringLiteral("crachaJaLido"),
         [](db::Connection &c) { crachaJaLido(c, QStringLiteral("0521"), kDataAbate); }},
        {QStringLiteral("rfidJaLidoNoLote"),
         [](db::Connection &c) {
             rfidJaLidoNoLote(c, kLote, db::Value(QStringLiteral("E2000017221101441890")));
         }},
    };
    return m;
}

// The plan's lines ("SEARCH D USING INDEX IX_DIA_NUMERO (NUMERO_DIA=?)", ...).
QStringList plano(db::Connection &c, const QString &texto, const QVariantList &valores)
{
    QSqlQuery q(c.database());
    if (!q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + texto))
        throw std::runtime_error(q.lastError().text().toStdString());
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores.at(i));
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
    QStringList linhas;
    while (q.next())
        linhas << q.value(3).toString();
    return linhas;
}

} // namespace

class TstPlanos : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void buscaPorIndice_data();
    void buscaPorIndice();
    void dadosDoCurral_data();
    void dadosDoCurral();

private:
    std::unique_ptr<testsupport::TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_c;
};

void TstPlanos::initTestCase()
{
    m_db = testsupport::TestDatabase::withDemoPlant(kDataAbate);
    m_c = m_db->connect();
}

void TstPlanos::cleanupTestCase()
{
    m_c.reset();
    m_db.reset();
}

void TstPlanos::buscaPorIndice_data()
{
    // "ALIAS INDEX" (or "ALIAS INDEX|INDEX"): the table of that alias is searched
    // through that index (or one of them). Every line about an alias listed here
    // must be such a search: no scan, no other index.
    QTest::addColumn<QString>("funcao");
    QTest::addColumn<QStringList>("buscas");

    QTest::newRow("short form, any date")
        << "brinco14Digitos"
        << QStringList{"D14 IX_DIA_NUMERO_CURTO_14", "D16 IX_DIA_NUMERO_CURTO", "RA IX_REGISTRO_ABATE_DIA"};
    QTest::newRow("short form, the date")
        << "sisbovDoDia" << QStringList{"D IX_DIA_NUMERO_CURTO", "RA IX_REGISTRO_ABATE_DIA"};
    QTest::newRow("short form, the lot")
        << "sisbovDoLote" << QStringList{"D IX_DIA_NUMERO_CURTO", "RA IX_REGISTRO_ABATE_DIA"};
    // The DIA, and whether it was already read on the date.
    QTest::newRow("DIA of the lot") << "verificaDia"
                                    << QStringList{"D IX_DIA_NUMERO", "D IX_DIA_NUMERO_CURTO",
                                                   "RA IX_REGISTRO_ABATE_DIA"};
    QTest::newRow("pen data") << "verificaDiaCurral"
                              << QStringList{"D IX_DIA_NUMERO", "D IX_DIA_NUMERO_CURTO",
                                             "RC IX_REGISTRO_CURRAL_LOTE"};
    QTest::newRow("number already read in the lot")
        << "brincoJaRegistrado" << QStringList{"R IX_REGISTRO_ABATE_BRINCO"};
    QTest::newRow("badge already read") << "crachaJaLido" << QStringList{"R IX_REGISTRO_ABATE_CRACHA"};
    // No index holds the tag: the lot's own registrations are read.
    QTest::newRow("RFID tag already read in the lot")
        << "rfidJaLidoNoLote" << QStringList{"R IX_REGISTRO_ABATE_LOTE|IX_REGISTRO_ABATE_LOTE_SEQ"};
}

void TstPlanos::buscaPorIndice()
{
    QFETCH(QString, funcao);
    QFETCH(QStringList, buscas);

    QStringList enviados;
    m_c->setObserver([&](const QString &texto) { enviados << texto; });
    chamadas().at(funcao)(*m_c);
    m_c->setObserver({});
    QCOMPARE(enviados.size(), 1);
    const QString texto = enviados.first();

    // The values the function bound, from the statement the connection keeps for the text.
    std::shared_ptr<QSqlQuery> enviado = m_c->takeStatement(texto);
    QVERIFY(enviado);
    const QVariantList valores = enviado->boundValues();
    m_c->giveBackStatement(texto, std::move(enviado));
    QCOMPARE(valores.size(), texto.count(QLatin1Char('?')));

    const QStringList linhas = plano(*m_c, texto, valores);
    const QString relato =
        QStringLiteral("\n%1\nplan:\n  %2").arg(texto, linhas.join(QStringLiteral("\n  ")));

    std::map<QString, QStringList> indicesDe; // alias -> the indexes it may be searched through
    for (const QString &busca : buscas)
        indicesDe[busca.section(QLatin1Char(' '), 0, 0)]
            << busca.section(QLatin1Char(' '), 1, 1).split(QLatin1Char('|'));
    const QRegularExpression linha(
        QStringLiteral("^(SCAN|SEARCH) (\\w+)(?: USING (?:COVERING )?INDEX (\\w+))?"));
    QStringList encontradas; // "ALIAS INDEX" of each search seen
    for (const QString &l : linhas) {
        const QRegularExpressionMatch m = linha.match(l);
        if (!m.hasMatch())
            continue;
        const auto it = indicesDe.find(m.captured(2));
        if (it == indicesDe.end())
            continue;
        QVERIFY2(m.captured(1) == QLatin1String("SEARCH") && it->second.contains(m.captured(3)),
                 qPrintable(QStringLiteral("'%1' is not a search through %2%3")
                                .arg(l, it->second.join(QStringLiteral(" or ")), relato)));
        encontradas << m.captured(2) + QLatin1Char(' ') + m.captured(3);
    }
    for (const QString &busca : buscas) {
        const QString alias = busca.section(QLatin1Char(' '), 0, 0);
        const QStringList indices = busca.section(QLatin1Char(' '), 1, 1).split(QLatin1Char('|'));
        const bool achou = std::any_of(indices.begin(), indices.end(), [&](const QString &indice) {
            return encontradas.contains(alias + QLatin1Char(' ') + indice);
        });
        QVERIFY2(achou, qPrintable(QStringLiteral("no search %1%2").arg(busca, relato)));
    }
}

// The pen data reads the number's DIAs first; what it finds stays what the lot's
// pen registrations of those DIAs hold.
void TstPlanos::dadosDoCurral_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<qint64>("lote");
    QTest::addColumn<QString>("esperado"); // SEXO ID_IDADE CODIGO_IDADE IDADE_MESES ID_RACA; empty: no row

    QTest::newRow("full number, the pens saw a male")
        << "0105502000020132" << qint64(40002) << "M 22 2 20 101";
    QTest::newRow("its short form") << "002013" << qint64(40002) << "M 22 2 20 101";
    QTest::newRow("short form another lot's DIA shares") << "002021" << qint64(40002) << "M 23 3 34 101";
    QTest::newRow("the other lot has no pen data") << "002021" << qint64(40003) << "";
    QTest::newRow("registered before the pens saw it") << "0105502000020019" << qint64(40002) << "";
    QTest::newRow("unknown number") << "0105509999999999" << qint64(40002) << "";
}

void TstPlanos::dadosDoCurral()
{
    QFETCH(QString, texto);
    QFETCH(qint64, lote);
    QFETCH(QString, esperado);
    const db::ResultSet r = verificaDiaCurral(*m_c, texto, db::Value(lote));
    QStringList linhas;
    for (int i = 0; i < r.rowCount(); ++i) {
        QStringList campos;
        for (const char *coluna : {"SEXO", "ID_IDADE", "CODIGO_IDADE", "IDADE_MESES", "ID_RACA"})
            campos << r.at(i, r.indexOf(QLatin1String(coluna))).toText();
        linhas << campos.join(QLatin1Char(' '));
    }
    QCOMPARE(linhas, esperado.isEmpty() ? QStringList() : QStringList{esperado});
}

QTEST_GUILESS_MAIN(TstPlanos)
#include "tst_planos.moc"
