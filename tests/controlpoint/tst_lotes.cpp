// The lot and its slaughter sequence: numbering per lot block and per day, the
// lot the schedule picks by itself, the lot by id, the lot's special codes and
// the list of sequences generated on the date.

#include "TestDatabase.h"
#include "controlpoint/core/LoteQueries.h"
#include "db/Query.h"

#include <QTest>

#include <optional>

using controlpoint::DadosLote;
using db::Value;

namespace {

const QDate kDataAbate(2024, 3, 7);
constexpr int kEmpresa = 1;
constexpr int kOutraEmpresa = 2;
constexpr int kDestinoUE = 1;
constexpr int kDestinoMI = 3;
constexpr int kBoi = 31;
constexpr int kVaca = 33;

void exec(db::Connection &c, const QString &sql, const QList<std::pair<QString, Value>> &values = {})
{
    db::Query q(c, sql);
    for (const auto &[name, value] : values)
        q.bind(name, value);
    q.exec();
}

// One step of a fixture in one commit (or in the caller's), so that fixtures are
// written quickly even on a busy disk.
class Passo
{
public:
    explicit Passo(db::Connection &c)
    {
        if (!c.inTransaction())
            m_t.emplace(c);
    }
    void commit()
    {
        if (m_t)
            m_t->commit();
    }

private:
    std::optional<db::Transaction> m_t;
};

// A slaughter schedule written row by row into an empty database: each lot is
// bought by its own purchase order (or more) and arrives in one truck per order
// whose items (males, then females) are placed in one pen.
class Escala
{
public:
    explicit Escala(db::Connection &c) : m_c(c)
    {
        Passo t(c);
        exec(c,
             "INSERT INTO ZAMPO_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, SIGLA, DESCRICAO, EXIGENCIA_CRONOLOGIA, "
             "MES_MININO_CRONOLOGIA, MES_MAXIMO_CRONOLOGIA, MOTIVO_DESCLASS_CRONOLOGIA) VALUES "
             "(1, 'UE', 'UNIÃO EUROPEIA', 1, 0, 30, 'C#30M'), "
             "(3, 'MI', 'MERCADO INTERNO', 0, NULL, NULL, NULL)");
        exec(c, "INSERT INTO ZAMPO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO) VALUES "
                "(31, 'BOI GORDO', 'M'), (33, 'VACA GORDA', 'F')");
        exec(
            c,
            "INSERT INTO ZAMPO_PEC.IDADE (ID_IDADE, CODIGO_IDADE, DESCRICAO, MESES_INICIO, MESES_FIM) VALUES "
            "(23, 3, 'De 25 a 36 meses', 25, 36)");
        t.commit();
    }

    struct Lote
    {
        int sequencia;
        int machos;
        int femeas = 0;
        int empresa = kEmpresa;
        QDate dataOrdem = kDataAbate; // the slaughter date the order was bought for
        int destino = kDestinoUE;
    };

    // Returns the lot's id.
    qint64 lote(const Lote &l)
    {
        Passo t(m_c);
        const qint64 id = 40000 + ++m_lotes;
        const Value ordem = compra(l.empresa, l.dataOrdem);
        exec(m_c,
             "INSERT INTO ZAMPO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, "
             "NUMERO_LOTE, DATA, SEQUENCIA, ID_DESTINO_ABATE) VALUES (:L, :O, :E, :N, :D, :S, :DEST)",
             {{"L", Value(id)},
              {"O", ordem},
              {"E", Value(l.empresa)},
              {"N", Value(200 - l.sequencia)},
              {"D", Value(kDataAbate)},
              {"S", Value(l.sequencia)},
              {"DEST", Value(l.destino)}});
        curral(id, ordem, kBoi, l.machos);
        curral(id, ordem, kVaca, l.femeas);
        t.commit();
        return id;
    }

    // More head for a lot, bought by another purchase order.
    void reforco(qint64 lote, int machos, const QDate &dataOrdem)
    {
        Passo t(m_c);
        curral(lote, compra(kEmpresa, dataOrdem), kBoi, machos);
        t.commit();
    }

    // `quantos` animals of the lot registered with the following sequences from `primeira`.
    void registra(qint64 lote, int primeira, int quantos, int empresa = kEmpresa,
                  const QDate &data = kDataAbate)
    {
        Passo t(m_c);
        for (int i = 0; i < quantos; ++i)
            exec(m_c,
                 "INSERT INTO ZAMPO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, DATA_ABATE, CODIGO_EMPRESA, "
                 "ID_LOTE_ABATE, SEQUENCIA_ABATE, ID_IDADE, SEXO) VALUES (:ID, :D, :E, :L, :S, 23, 'M')",
                 {{"ID", Value(++m_registros)},
                  {"D", Value(data)},
                  {"E", Value(empresa)},
                  {"L", Value(lote)},
                  {"S", Value(primeira + i)}});
        t.commit();
    }

private:
    // A purchase order with its one truck; returns the order's id (also the truck's).
    Value compra(int empresa, const QDate &dataOrdem)
    {
        const Value ordem(30000 + ++m_ordens);
        exec(m_c,
             "INSERT INTO ZAMPO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA_ABATE) "
             "VALUES (:O, :E, :D)",
             {{"O", ordem}, {"E", Value(empresa)}, {"D", Value(dataOrdem)}});
        exec(m_c,
             "INSERT INTO ZAMPO_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, "
             "CODIGO_EMPRESA) VALUES (:O, :O, :E)",
             {{"O", ordem}, {"E", Value(empresa)}});
        return ordem;
    }

    // The truck's item of one gender class, placed in pen 1 for the lot.
    void curral(qint64 lote, const Value &ordem, int especie, int quantidade)
    {
        if (quantidade == 0)
            return;
        const Value item(++m_itens);
        exec(m_c,
             "INSERT INTO ZAMPO_PEC.ITEM_RECEBIMENTO_GADO (ID_ITEM_RECEBIMENTO_GADO, ID_RECEBIMENTO_GADO, "
             "ID_ESPECIE_GADO, QUANTIDADE) VALUES (:I, :O, :ESP, :Q)",
             {{"I", item}, {"O", ordem}, {"ESP", Value(especie)}, {"Q", Value(quantidade)}});
        exec(m_c,
             "INSERT INTO ZAMPO_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, ID_CURRAL, "
             "ID_ITEM_RECEBIMENTO_GADO, QUANTIDADE) VALUES (:I, :L, 1, :I, :Q)",
             {{"I", item}, {"L", Value(lote)}, {"Q", Value(quantidade)}});
    }

    db::Connection &m_c;
    qint64 m_lotes = 0;
    qint64 m_ordens = 0;
    qint64 m_itens = 0;
    qint64 m_registros = 0;
};

// Lot blocks 1..30, 31..50 and 51..75; a fourth lot of the date whose order was
// bought for the next day.
struct TresLotes
{
    TresLotes() { montagem.commit(); }

    testsupport::TestDatabase db;
    std::unique_ptr<db::Connection> c = db.connect();
    Passo montagem{*c};
    Escala escala{*c};
    qint64 lote1 = escala.lote({1, 30});
    qint64 lote2 = escala.lote({2, 12, 8});
    qint64 lote3 = escala.lote({3, 25});
    qint64 loteOutraData = escala.lote({4, 10, 0, kEmpresa, kDataAbate.addDays(1)});
};

Value porBloco(db::Connection &c, const Value &idLote)
{
    return controlpoint::proximaSequenciaAbate(c, true, controlpoint::NumeracaoSequencia::PorEmpresa,
                                               kEmpresa, kDataAbate, idLote);
}

} // namespace

class TstLotes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void sequenciaPorBlocoDeLote_data();
    void sequenciaPorBlocoDeLote();
    void sequenciaPorBlocoSemLote();
    void loteDeDuasOrdens_data();
    void loteDeDuasOrdens();
    void modoDeNumeracao_data();
    void modoDeNumeracao();
    void sequenciaDoDia_data();
    void sequenciaDoDia();
    void loteAutomatico_data();
    void loteAutomatico();
    void loteAutomaticoCopiaOLote();
    void loteAbatePorId();
    void leituraDeLinhaIncompleta();
    void siglasDoDestino_data();
    void siglasDoDestino();
    void sequenciasGeradas();

private:
    std::unique_ptr<testsupport::TestDatabase> m_demo;
    std::unique_ptr<db::Connection> m_c;
};

void TstLotes::initTestCase()
{
    m_demo = testsupport::TestDatabase::withDemoPlant(kDataAbate);
    m_c = m_demo->connect();
}

void TstLotes::sequenciaPorBlocoDeLote_data()
{
    QTest::addColumn<int>("lote");        // 1..3 the blocks, 4 the lot of another date, 9 no such lot
    QTest::addColumn<int>("registrados"); // animals of that lot already registered
    QTest::addColumn<int>("primeira");    // their first sequence
    QTest::addColumn<int>("esperada");

    QTest::newRow("first animal of lot 1") << 1 << 0 << 0 << 1;
    QTest::newRow("first animal of lot 2") << 2 << 0 << 0 << 31;
    QTest::newRow("first animal of lot 3") << 3 << 0 << 0 << 51;
    QTest::newRow("lot 3 after 5 animals") << 3 << 5 << 51 << 56;
    QTest::newRow("lot 1 after 30 animals") << 1 << 30 << 1 << 31;
    QTest::newRow("order bought for another date") << 4 << 0 << 0 << 0;
    QTest::newRow("another date, animals registered anyway") << 4 << 3 << 76 << 0;
    QTest::newRow("lot not in the schedule") << 9 << 0 << 0 << 0;
}

void TstLotes::sequenciaPorBlocoDeLote()
{
    QFETCH(int, lote);
    QFETCH(int, registrados);
    QFETCH(int, primeira);
    QFETCH(int, esperada);
    TresLotes f;
    const qint64 ids[] = {f.lote1, f.lote2, f.lote3, f.loteOutraData};
    const qint64 id = lote <= 4 ? ids[lote - 1] : 49999;
    // Registrations of the other lots never move a lot's block.
    f.escala.registra(lote == 2 ? f.lote1 : f.lote2, 31, 4);
    f.escala.registra(id, primeira, registrados);
    QCOMPARE(porBloco(*f.c, Value(id)), Value(esperada));
}

void TstLotes::sequenciaPorBlocoSemLote()
{
    TresLotes f;
    QVERIFY(porBloco(*f.c, Value()).isNull());
    QVERIFY(porBloco(*f.c, Value("")).isNull());
    // The lot 0 of an empty choice is a lot, just not one of the schedule.
    QCOMPARE(porBloco(*f.c, Value(0)), Value(0));
}

void TstLotes::loteDeDuasOrdens_data()
{
    QTest::addColumn<int>("diasSegundaOrdem"); // slaughter date of the second order, from the date
    QTest::addColumn<int>("esperada");         // first animal of the second lot

    // The first lot holds 20 + 10 head whatever the date of its second order:
    // counted once, by the lot.
    QTest::newRow("second order of the date") << 0 << 31;
    QTest::newRow("second order of another date") << 1 << 31;
}

void TstLotes::loteDeDuasOrdens()
{
    QFETCH(int, diasSegundaOrdem);
    QFETCH(int, esperada);
    testsupport::TestDatabase db;
    auto c = db.connect();
    Escala escala(*c);
    const qint64 lote1 = escala.lote({1, 20});
    escala.reforco(lote1, 10, kDataAbate.addDays(diasSegundaOrdem));
    const qint64 lote2 = escala.lote({2, 20});
    QCOMPARE(porBloco(*c, Value(lote2)), Value(esperada));

    // The schedule's pick agrees: with the first lot's 30 registered, the next
    // sequence lies in the second lot's block, which starts where its numbering does.
    escala.registra(lote1, 1, 30);
    std::optional<DadosLote> escolhido =
        controlpoint::loteAutomaticoEscala(*c, kEmpresa, kDataAbate, kEmpresa);
    QVERIFY(escolhido);
    QCOMPARE(escolhido->ID_LOTE_ABATE, Value(lote2));
    QCOMPARE(escolhido->QUANTIDADE_CABECAS, Value(20));
    QCOMPARE(porBloco(*c, Value(lote2)), Value(esperada));

    // A lot under way goes on from its own highest sequence, and the pick follows it.
    escala.registra(lote2, esperada, 3);
    QCOMPARE(porBloco(*c, Value(lote2)), Value(esperada + 3));
    escolhido = controlpoint::loteAutomaticoEscala(*c, kEmpresa, kDataAbate, kEmpresa);
    QVERIFY(escolhido);
    QCOMPARE(escolhido->ID_LOTE_ABATE, Value(lote2));
}

void TstLotes::modoDeNumeracao_data()
{
    QTest::addColumn<Value>("busca");
    QTest::addColumn<Value>("tipo");
    QTest::addColumn<int>("esperada"); // lot 2 of the three blocks, 4 animals registered in lot 1

    QTest::newRow("lot blocks") << Value(1) << Value("E") << 31;
    QTest::newRow("lot blocks, text 1") << Value(" 1 ") << Value("E") << 31;
    QTest::newRow("lot blocks, any number") << Value(2.0) << Value("E") << 31;
    QTest::newRow("zero: day") << Value(0) << Value("E") << 5;
    QTest::newRow("null reads as 0") << Value() << Value("E") << 5;
    QTest::newRow("empty reads as 0") << Value("") << Value("E") << 5;
    QTest::newRow("not a number reads as 0") << Value("SIM") << Value("E") << 5;
    QTest::newRow("not per company: day") << Value(1) << Value("G") << 5;
    QTest::newRow("type compared exactly") << Value(1) << Value("e") << 5;
    QTest::newRow("type null") << Value(1) << Value() << 5;
}

void TstLotes::modoDeNumeracao()
{
    QFETCH(Value, busca);
    QFETCH(Value, tipo);
    QFETCH(int, esperada);
    TresLotes f;
    f.escala.registra(f.lote1, 1, 4);
    QCOMPARE(controlpoint::proximaSequenciaAbate(*f.c, controlpoint::sequenciaPorBloco(busca),
                                                 controlpoint::numeracaoSequencia(tipo), kEmpresa, kDataAbate,
                                                 Value(f.lote2)),
             Value(esperada));
}

void TstLotes::sequenciaDoDia_data()
{
    QTest::addColumn<Value>("tipo");
    QTest::addColumn<int>("empresa");
    QTest::addColumn<int>("daEmpresa");      // registrations of the company on the date (1, 2, ...)
    QTest::addColumn<int>("daOutraEmpresa"); // of the other company, numbered after them
    QTest::addColumn<int>("esperada");

    QTest::newRow("no registration") << Value("") << kEmpresa << 0 << 0 << 1;
    QTest::newRow("no registration, per company") << Value("E") << kEmpresa << 0 << 0 << 1;
    QTest::newRow("shared by the companies") << Value("") << kEmpresa << 3 << 2 << 6;
    QTest::newRow("shared, seen from the other company") << Value("") << kOutraEmpresa << 3 << 2 << 6;
    QTest::newRow("per company") << Value("E") << kEmpresa << 3 << 2 << 4;
    QTest::newRow("per company, the other one") << Value("E") << kOutraEmpresa << 3 << 2 << 6;
    QTest::newRow("per company, only the other registered") << Value("E") << kEmpresa << 0 << 2 << 1;
}

void TstLotes::sequenciaDoDia()
{
    QFETCH(Value, tipo);
    QFETCH(int, empresa);
    QFETCH(int, daEmpresa);
    QFETCH(int, daOutraEmpresa);
    QFETCH(int, esperada);
    testsupport::TestDatabase db;
    auto c = db.connect();
    Escala escala(*c);
    const qint64 lote = escala.lote({1, 30});
    const qint64 loteOutra = escala.lote({1, 30, 0, kOutraEmpresa});
    escala.registra(lote, 1, daEmpresa);
    escala.registra(loteOutra, daEmpresa + 1, daOutraEmpresa, kOutraEmpresa);
    // Yesterday's numbers never count.
    escala.registra(lote, 500, 1, kEmpresa, kDataAbate.addDays(-1));
    escala.registra(loteOutra, 600, 1, kOutraEmpresa, kDataAbate.addDays(-1));
    QCOMPARE(controlpoint::proximaSequenciaAbate(*c, false, controlpoint::numeracaoSequencia(tipo), empresa,
                                                 kDataAbate, Value(lote)),
             Value(esperada));
}

void TstLotes::loteAutomatico_data()
{
    QTest::addColumn<int>("registrados");      // animals of the company registered on the date
    QTest::addColumn<int>("daOutraEmpresa");   // then the other company's, numbered after them
    QTest::addColumn<int>("empresaSequencia"); // kEmpresa: numbering per company; 0: shared
    QTest::addColumn<int>("loteEsperado");     // schedule position; 0: none

    QTest::newRow("nothing registered: first lot") << 0 << 0 << kEmpresa << 1;
    QTest::newRow("last of the first block") << 29 << 0 << kEmpresa << 1;
    QTest::newRow("first lot full: second lot") << 30 << 0 << kEmpresa << 2;
    QTest::newRow("last of the second block") << 49 << 0 << kEmpresa << 2;
    QTest::newRow("schedule used up") << 50 << 0 << kEmpresa << 0;
    QTest::newRow("other company ignored per company") << 25 << 10 << kEmpresa << 1;
    QTest::newRow("shared numbering counts the other company") << 25 << 10 << 0 << 2;
}

void TstLotes::loteAutomatico()
{
    QFETCH(int, registrados);
    QFETCH(int, daOutraEmpresa);
    QFETCH(int, empresaSequencia);
    QFETCH(int, loteEsperado);
    testsupport::TestDatabase db;
    auto c = db.connect();
    Escala escala(*c);
    const qint64 lote1 = escala.lote({1, 30});
    escala.lote({2, 20});
    const qint64 loteOutra = escala.lote({1, 40, 0, kOutraEmpresa});
    escala.registra(lote1, 1, registrados);
    escala.registra(loteOutra, registrados + 1, daOutraEmpresa, kOutraEmpresa);

    const std::optional<DadosLote> lote =
        controlpoint::loteAutomaticoEscala(*c, kEmpresa, kDataAbate, empresaSequencia);
    QCOMPARE(lote.has_value(), loteEsperado != 0);
    if (lote)
        QCOMPARE(lote->SEQUENCIA_LOTE, Value(loteEsperado));
}

void TstLotes::loteAutomaticoCopiaOLote()
{
    // The demo date: lot 1 (20 head) is full, lot 2 holds sequences 21 to 50 and
    // has 10 registered, the highest sequence being 30.
    const std::optional<DadosLote> lote =
        controlpoint::loteAutomaticoEscala(*m_c, kEmpresa, kDataAbate, kEmpresa);
    QVERIFY(lote);
    QCOMPARE(lote->ID_LOTE_ABATE, Value(40002));
    QCOMPARE(lote->ID_ORDEM_COMPRA_GADO, Value(30002));
    QCOMPARE(lote->NUMERO_LOTE, Value(98));
    QCOMPARE(lote->SEQUENCIA_LOTE, Value(2));
    QCOMPARE(lote->QUANTIDADE_CABECAS, Value(30));
    QCOMPARE(lote->QUANTIDADE_CABECAS_ABATIDAS, Value(10));
    QCOMPARE(lote->QTDE_MACHO, Value(24));
    QCOMPARE(lote->QTDE_FEMEA, Value(6));
    QCOMPARE(lote->SIGLA_DESTINO_REBAIXADA, Value("UE"));
    QCOMPARE(lote->EXIGENCIA_CRONOLOGIA, Value(0));
}

void TstLotes::loteAbatePorId()
{
    // Lot 4 of the demo was downgraded from the European Union to the home market.
    std::optional<DadosLote> lote = controlpoint::loteAbate(*m_c, Value(40004));
    QVERIFY(lote);
    QCOMPARE(lote->SEQUENCIA_LOTE, Value(4));
    QCOMPARE(lote->SIGLA_DESTINO_REBAIXADA, Value("MI"));
    QCOMPARE(lote->QUANTIDADE_CABECAS, Value(15));
    QCOMPARE(lote->QTDE_MACHO, Value(0));
    QCOMPARE(lote->QTDE_FEMEA, Value(15));
    QCOMPARE(lote->QUANTIDADE_CABECAS_ABATIDAS, Value(0));

    // China demands the chronology up to 30 months.
    lote = controlpoint::loteAbate(*m_c, Value(40003));
    QVERIFY(lote);
    QCOMPARE(lote->SIGLA_DESTINO_REBAIXADA, Value("CHINA"));
    QCOMPARE(lote->EXIGENCIA_CRONOLOGIA, Value(1));
    QCOMPARE(lote->MES_MININO_CRONOLOGIA, Value(0));
    QCOMPARE(lote->MES_MAXIMO_CRONOLOGIA, Value(30));
    QCOMPARE(lote->MOTIVO_DESCLASS_CRONOLOGIA, Value("C#30M"));

    // The registered count covers every date.
    testsupport::TestDatabase db;
    auto c = db.connect();
    Escala escala(*c);
    const qint64 id = escala.lote({1, 30});
    escala.registra(id, 1, 3);
    escala.registra(id, 4, 2, kEmpresa, kDataAbate.addDays(1));
    lote = controlpoint::loteAbate(*c, Value(id));
    QVERIFY(lote);
    QCOMPARE(lote->QUANTIDADE_CABECAS_ABATIDAS, Value(5));

    QVERIFY(!controlpoint::loteAbate(*c, Value(49999)));
    QVERIFY(!controlpoint::loteAbate(*c, Value()));
}

void TstLotes::leituraDeLinhaIncompleta()
{
    db::Query q(*m_c, "SELECT 40001 AS ID_LOTE_ABATE, NULL AS QTDE_MACHO, 'UE' AS SIGLA_DESTINO_REBAIXADA");
    const DadosLote d = controlpoint::lerDadosLote(q.open());
    QCOMPARE(d.ID_LOTE_ABATE, Value(40001));
    QCOMPARE(d.SIGLA_DESTINO_REBAIXADA, Value("UE"));
    QVERIFY(d.NUMERO_LOTE.isNull());
    QVERIFY(d.QUANTIDADE_CABECAS_ABATIDAS.isNull());
    QCOMPARE(d.QTDE_MACHO, Value(0));
    QCOMPARE(d.QTDE_FEMEA, Value(0));

    // Past the last row every column reads as null.
    db::Query vazia(*m_c,
                    "SELECT ID_LOTE_ABATE, QTDE_MACHO FROM (SELECT 1 AS ID_LOTE_ABATE, 2 AS QTDE_MACHO) "
                    "WHERE ID_LOTE_ABATE = 0");
    const DadosLote nenhum = controlpoint::lerDadosLote(vazia.open());
    QVERIFY(nenhum.ID_LOTE_ABATE.isNull());
    QCOMPARE(nenhum.QTDE_MACHO, Value(0));
}

void TstLotes::siglasDoDestino_data()
{
    QTest::addColumn<int>("lote");
    QTest::addColumn<QStringList>("siglas"); // SIGLA=IDENTIFICACAO_SIGLA

    QTest::newRow("European Union") << 40001 << QStringList{"NR=NR", "SB=SB", "SB-EX=SB-EX"};
    QTest::newRow("China, codes of its own") << 40003 << QStringList{"NR=NC", "SB=SC", "SB-EX=SC-EX"};
    QTest::newRow("downgraded lot: its own destination's")
        << 40004 << QStringList{"NR=NR", "SB=SB", "SB-EX=SB-EX"};
    QTest::newRow("home market defines none") << 40005 << QStringList{};
    QTest::newRow("no such lot") << 49999 << QStringList{};
}

void TstLotes::siglasDoDestino()
{
    QFETCH(int, lote);
    QFETCH(QStringList, siglas);
    db::ResultSet r = controlpoint::siglasRastreabilidade(*m_c, Value(lote));
    QStringList lidas;
    for (; !r.eof(); r.next())
        lidas << r.field("SIGLA").toText() + QLatin1Char('=') + r.field("IDENTIFICACAO_SIGLA").toText();
    QCOMPARE(lidas, siglas);
}

void TstLotes::sequenciasGeradas()
{
    testsupport::TestDatabase db;
    auto c = db.connect();
    Escala escala(*c);
    const qint64 lote1 = escala.lote({3, 30});
    const qint64 lote2 = escala.lote({5, 20, 0, kEmpresa, kDataAbate, kDestinoMI});
    escala.registra(lote1, 1, 2);
    escala.registra(lote2, 3, 1);
    escala.registra(lote1, 4, 1, kOutraEmpresa);                    // another company
    escala.registra(lote1, 9, 1, kEmpresa, kDataAbate.addDays(-1)); // another date
    // Decided on the line for the home market; and one without an age band.
    exec(*c, "UPDATE ZAMPO_PEC.REGISTRO_ABATE SET PROCEDENCIA_CALHA = 3, NUMERO_BRINCO = 'SB' "
             "WHERE ID_REGISTRO_ABATE = 2");
    exec(
        *c,
        "INSERT INTO ZAMPO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, DATA_ABATE, CODIGO_EMPRESA, ID_LOTE_ABATE, "
        "SEQUENCIA_ABATE) VALUES (99, :D, 1, :L, 5)",
        {{"D", Value(kDataAbate)}, {"L", Value(lote1)}});

    db::ResultSet r = controlpoint::sequenciasGeradas(*c, kEmpresa, kDataAbate);
    QCOMPARE(r.columnNames(),
             (QStringList{"SEQUENCIA_ABATE", "NUMERO_LOTE", "NUMERO_BRINCO", "SIGLA", "ID_REGISTRO_ABATE",
                          "ID_LOTE_ABATE", "IDADE_MESES", "IDADE_DESCRICAO", "SEXO"}));
    QStringList linhas;
    for (; !r.eof(); r.next()) {
        QStringList campos;
        for (int i = 0; i < r.columnCount(); ++i)
            campos << r.field(i).toText();
        linhas << campos.join(QLatin1Char(';'));
    }
    QCOMPARE(linhas, (QStringList{
                         "3;5;;MI;3;40002;;De 25 a 36 meses;M",
                         "2;3;SB;MI;2;40001;;De 25 a 36 meses;M",
                         "1;3;;UE;1;40001;;De 25 a 36 meses;M",
                     }));
}

QTEST_GUILESS_MAIN(TstLotes)
#include "tst_lotes.moc"
