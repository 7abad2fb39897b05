// The suite's stored units as the embedded database runs them, called the way
// the screens call them, on the demo plant.

#include "TestDatabase.h"
#include "db/Query.h"

#include <QTest>

using db::Value;

namespace {

// Runs stored functions and procedures through db::Query and compares what comes back with values
// known from the demo plant. Functions are wrapped in a select from dual, one data row per call;
// procedures run in an anonymous block, and their effect is then read from the table they write.
// init() builds a new plant and connection before each test function and each data row, so nothing
// one case writes reaches the next. Where a procedure stamps the time, the connection's server
// clock is fixed before the block runs. kDataAbate is both the plant's date and the day of that
// clock.
const QDate kDataAbate(2024, 3, 7);

} // namespace

class TstStoredUnits : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void functions_data();
    void functions();
    void layoutUsageStamp();
    void ecotraceLog();

private:
    std::unique_ptr<testsupport::TestDatabase> m_db;
    // Declared after m_db so that it is also destroyed first: the connection must not outlive the
    // database it is open on.
    std::unique_ptr<db::Connection> m_c;
};

void TstStoredUnits::init()
{
    m_db = testsupport::TestDatabase::withDemoPlant(kDataAbate);
    m_c = m_db->connect();
}

void TstStoredUnits::cleanup()
{
    // Connection first, then the database under it, the same order as the members' destruction.
    m_c.reset();
    m_db.reset();
}

void TstStoredUnits::functions_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QList<Value>>("arguments");
    QTest::addColumn<Value>("expected");
    // Texts go through UTF-8 because the expected names carry accents. A default Value() as
    // expected stands for null.
    const auto row = [](const char *name, const char *call, QList<Value> args, Value expected) {
        QTest::newRow(name) << QString::fromUtf8(call) << args << expected;
    };
    row("currais de um lote", "ZAMPO_PEC.PKG_LOTE_ABATE.CURRAIS(:A)", {Value(40001)}, Value("01, 02"));
    row("currais de outro lote", "ZAMPO_PEC.PKG_LOTE_ABATE.CURRAIS(:A)", {Value(40003)}, Value("05, 06"));
    // An unknown lot gives null, not an error or an empty text.
    row("currais de lote inexistente", "ZAMPO_PEC.PKG_LOTE_ABATE.CURRAIS(:A)", {Value(99)}, Value());
    row("pecuarista do lote", "ZAMPO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(:A)", {Value(40003)},
        Value("LUIZ FERNANDO OLIVEIRA"));
    // The pens of lot 40001 are found above, so the null here is not that of an unknown lot.
    row("lote sem pecuarista próprio", "ZAMPO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(:A)", {Value(40001)},
        Value());
    row("pecuarista da ordem", "ZAMPO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA(:A)", {Value(30001)},
        Value("JOÃO BATISTA FERREIRA"));
    row("ordem sem proprietário", "ZAMPO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA(:A)", {Value(30004)}, Value());
    row("propriedade do lote", "ZAMPO_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE(:A)", {Value(40003)},
        Value("NAVIRAÍ/MS"));
    row("propriedade da ordem", "ZAMPO_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL(:A)", {Value(30002)},
        Value("COXIM/MS"));
    // B decides: null lists what the lot has, in alphabetical order and parted by " / ". The next
    // row passes the same order and lot with B = 34 and gets that one name alone; with B and C
    // both null the order's own list comes back.
    row("gêneros do lote", "ZAMPO_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO(:A, :B, :C)",
        {Value(30003), Value(), Value(40003)}, Value("BOI CASTRADO / BOI GORDO / TOURO"));
    row("gênero informado", "ZAMPO_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO(:A, :B, :C)",
        {Value(30003), Value(34), Value(40003)}, Value("NOVILHO PRECOCE"));
    row("gêneros negociados na ordem", "ZAMPO_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO(:A, :B, :C)",
        {Value(30002), Value(), Value()}, Value("BOI GORDO / NOVILHA PRECOCE / NOVILHO PRECOCE"));
    row("lote rebaixado", "ZAMPO_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA(:A, :B, :C)",
        {Value(0), Value(0), Value(40004)}, Value(3));
    // Null rather than 0, so callers can tell "no downgrade" from a value.
    row("lote sem rebaixa", "ZAMPO_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA(:A, :B, :C)",
        {Value(0), Value(0), Value(40001)}, Value());
    // The package is written in lower case here, so the lookup of units must not depend on case.
    row("notas do produtor", "zampo_pec.pkg_nota_fiscal_produtor.CONCATENA_NOTA_PRODUTOR(:A)", {Value(30002)},
        Value("1520, 1521"));
    row("ordem sem notas", "zampo_pec.pkg_nota_fiscal_produtor.CONCATENA_NOTA_PRODUTOR(:A)", {Value(1)},
        Value());
}

void TstStoredUnits::functions()
{
    QFETCH(QString, call);
    QFETCH(QList<Value>, arguments);
    QFETCH(Value, expected);
    db::Query q(*m_c, QStringLiteral("select ") + call + QStringLiteral(" C from dual"));
    const QStringList names = q.paramNames();
    // Checked before the loop, which pairs names and arguments by position: :A takes the first
    // argument, :B the second.
    QCOMPARE(names.size(), arguments.size());
    for (int i = 0; i < names.size(); ++i)
        q.bind(names.at(i), arguments.at(i));
    const db::ResultSet r = q.open();
    QCOMPARE(r.rowCount(), 1);
    const Value got = r.field(QStringLiteral("C"));
    // Nullness is compared on its own, so a null cannot pass for an empty text. The values are
    // then compared as text, which lets Value(3) match a 3 of another numeric type.
    QVERIFY2(got.isNull() == expected.isNull(), qPrintable(got.debugText()));
    if (!expected.isNull())
        QCOMPARE(got.toText(), expected.toText());
}

void TstStoredUnits::layoutUsageStamp()
{
    const QDateTime now(kDataAbate, QTime(14, 5, 9));
    // Must come before the block runs, as the stamp is taken from this clock. The odd seconds,
    // 14:05:09, would show a time cut to the day or minute.
    m_c->setFixedServerNow(now);
    db::Query block(*m_c, QStringLiteral(" begin "));
    block.addLine(QStringLiteral("   zampo_ven.pkg_layout_exp.setar_data_utilizacao(:id_layout_exp); "));
    block.addLine(QStringLiteral(" end; "));
    // Bound in upper case while the block has it in lower case: parameter names match regardless
    // of case. The id goes in as a floating 12.0 and must still find layout 12.
    block.bind(QStringLiteral("ID_LAYOUT_EXP"), Value(12.0));
    block.exec();

    db::Query q(*m_c, QStringLiteral("SELECT ID_LAYOUT_EXP, DATA_UTILIZACAO FROM ZAMPO_VEN.LAYOUT_EXP "
                                     "ORDER BY ID_LAYOUT_EXP"));
    const db::ResultSet r = q.open();
    QCOMPARE(r.rowCount(), 3);
    for (int i = 0; i < r.rowCount(); ++i) {
        // Only layout 12 may carry the stamp; the other two must stay null, which catches an
        // update that touches every row.
        const bool used = r.at(i, 0).toInt() == 12;
        QCOMPARE(r.at(i, 1).isNull(), !used);
        if (used)
            QCOMPARE(r.at(i, 1).toDateTime(), now);
    }
}

void TstStoredUnits::ecotraceLog()
{
    // Two seconds after the datahora bound below, so the event's time and the time of registration
    // cannot be mistaken for each other.
    m_c->setFixedServerNow(QDateTime(kDataAbate, QTime(10, 0, 0)));
    db::Query block(
        *m_c,
        QStringLiteral("BEGIN zampo_mat.pkg_integracao_log.inserir_log_ecotrace(:id_integracao_recurso, "
                       ":datahora, :identificador, :chave, :situacao, :json_envio, :json_retorno, "
                       ":mensagem_retorno); END;"));
    block.bind(QStringLiteral("id_integracao_recurso"), Value(1));
    // The two spaces between date and time are deliberate input: the date must still be read, and
    // the text column must keep them as sent.
    block.bind(QStringLiteral("datahora"), Value("07/03/2024  09:59:58"));
    block.bind(QStringLiteral("identificador"), Value("Lote 30002-2 - Sequêncial 31"));
    block.bind(QStringLiteral("chave"), Value(1));
    block.bind(QStringLiteral("situacao"), Value("Executada"));
    block.bind(QStringLiteral("json_envio"), Value("{\"v_nr_sequencial\":31}"));
    block.bind(QStringLiteral("json_retorno"), Value("{\"msg\":\"ok\",\"success\":true}"));
    block.bind(QStringLiteral("mensagem_retorno"), Value("ok"));
    {
        db::Transaction t(*m_c);
        block.exec();
        // Only the situation and the date are bound anew; the other six parameters keep their
        // values for the second run.
        block.bind(QStringLiteral("situacao"), Value("Falha na Execução"));
        // Not a date: the log row must be written all the same, with DATA_HORA null.
        block.bind(QStringLiteral("datahora"), Value("sem data"));
        block.exec();
        t.commit();
    }

    db::Query q(
        *m_c, QStringLiteral("SELECT ID_INTEGRACAO_LOG, DATA_HORA, DATA_HORA_TEXTO, IDENTIFICADOR, SITUACAO, "
                             "JSON_ENVIO, MENSAGEM_RETORNO, DATA_REGISTRO "
                             "FROM ZAMPO_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG"));
    const db::ResultSet r = q.open();
    QCOMPARE(r.rowCount(), 2);
    QCOMPARE(r.at(0, 0).toInt(), 1);
    QCOMPARE(r.at(0, 1).toDateTime(), QDateTime(kDataAbate, QTime(9, 59, 58)));
    QCOMPARE(r.at(0, 2).toText(), QStringLiteral("07/03/2024  09:59:58"));
    QCOMPARE(r.at(0, 3).toText(), QStringLiteral("Lote 30002-2 - Sequêncial 31"));
    QCOMPARE(r.at(0, 4).toText(), QStringLiteral("Executada"));
    QCOMPARE(r.at(0, 5).toText(), QStringLiteral("{\"v_nr_sequencial\":31}"));
    QCOMPARE(r.at(0, 6).toText(), QStringLiteral("ok"));
    // The registration time comes from the fixed clock, not from the datahora parameter.
    QCOMPARE(r.at(0, 7).toDateTime(), QDateTime(kDataAbate, QTime(10, 0, 0)));
    QCOMPARE(r.at(1, 0).toInt(), 2);
    QVERIFY(r.at(1, 1).isNull());
    QCOMPARE(r.at(1, 4).toText(), QStringLiteral("Falha na Execução"));
}

QTEST_GUILESS_MAIN(TstStoredUnits)
#include "tst_storedunits.moc"
