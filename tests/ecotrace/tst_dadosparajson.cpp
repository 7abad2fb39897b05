// Query rows to JSON: every value form on real columns of the database
// (so the declared types decide as they do for the screens' queries), member
// order, the fixed mapping lists and the bodies built from them.

#include "TestDatabase.h"
#include "base/Error.h"
#include "db/Query.h"
#include "ecotrace/MapasEcoTrace.h"
#include "ecotrace/TDeDadosParaJSON.h"
#include "ecotrace/TFMXEcoTrace.h"

#include <QTest>

using ecotrace::TDeDadosParaJSON;
using ecotrace::TJSONTipoCampo;
using ecotrace::TListaDeDadosParaJSON;

// Lets QVariant hold the enum, which addColumn and QFETCH need for the "tipo" column. It has to
// stand at global scope and before the first use of the type in a data table.
Q_DECLARE_METATYPE(ecotrace::TJSONTipoCampo)

class TstDadosParaJson : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init and cleanup around each test and, for tests with a data table, around
    // each row. That is why formasDeValor can create ZAMPO.T_JSON again for every row without a
    // name clash.
    void init();
    void cleanup();

    // A slot ending in _data runs first and fills the table; the slot of the same name without the
    // suffix is then called once for each row.
    void formasDeValor_data();
    void formasDeValor();
    void colunaAusente_data();
    void colunaAusente();
    void erroDeConversao_data();
    void erroDeConversao();
    void ordemEMembroRepetido();
    void notasFiscais_data();
    void notasFiscais();
    void montaJSONArray();
    void semDataSet();

    void mapas_data();
    void mapas();
    void correlacionamento();
    void escalaAbate();

private:
    db::ResultSet consulta(const QString &sql);

    // Declared before the connection because members are destroyed in reverse order: the
    // connection goes first, then the database it belongs to.
    std::unique_ptr<testsupport::TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_c;
};

void TstDadosParaJson::init()
{
    m_db = std::make_unique<testsupport::TestDatabase>();
    m_c = m_db->connect();
}

void TstDadosParaJson::cleanup()
{
    // The connection is released before the database it was opened from; the opposite order would
    // leave it open on a database that is already gone.
    m_c.reset();
    m_db.reset();
}

// The Query is a temporary that ends with this statement. Callers keep the returned ResultSet and
// go on reading it after that.
db::ResultSet TstDadosParaJson::consulta(const QString &sql)
{
    return db::Query(*m_c, sql).open();
}

// Each row gives a declared column type, a value and the whole expected object. The requested kind
// and the declared type decide the form together, so the same 7 appears as a number or as a quoted
// text.
void TstDadosParaJson::formasDeValor_data()
{
    QTest::addColumn<TJSONTipoCampo>("tipo");
    QTest::addColumn<QString>("declaracao"); // the column's declared type
    QTest::addColumn<QString>("valor");      // SQL literal
    QTest::addColumn<QString>("json");       // the whole object

    using T = TJSONTipoCampo;
    QTest::newRow("string texto") << T::tpString << "VARCHAR2(40)"
                                  << "'abc'"
                                  << R"({"v":"abc"})";
    QTest::newRow("string nula") << T::tpString << "VARCHAR2(40)"
                                 << "NULL"
                                 << R"({"v":""})";
    // The requested kind wins over the column type here: a numeric column asked for as a string is
    // written in quotes.
    QTest::newRow("string de número") << T::tpString << "NUMBER(8)"
                                      << "42"
                                      << R"({"v":"42"})";
    QTest::newRow("string com aspas e acentos") << T::tpString << "VARCHAR2(40)"
                                                << "'Sequência \"7\" \\ ok'"
                                                << R"({"v":"Sequência \"7\" \\ ok"})";
    // A real tab inside the literal: both databases keep it as written.
    QTest::newRow("string com controle") << T::tpString << "VARCHAR2(40)"
                                         << "'a\tb'"
                                         << R"({"v":"a\tb"})";
    // An integer column that fits 32 bits is the case where tpNumeric writes a bare JSON number.
    // NUMBER(8) holds at most 99999999, well inside that range.
    QTest::newRow("numeric inteiro de 32 bits") << T::tpNumeric << "NUMBER(8)"
                                                << "7"
                                                << R"({"v":7})";
    QTest::newRow("numeric inteiro de 32 bits nulo") << T::tpNumeric << "NUMBER(8)"
                                                     << "NULL"
                                                     << R"({"v":0})";
    // A scale in the declaration is enough to switch tpNumeric to a quoted text with two decimals,
    // even for a whole value: 7 becomes "7.00".
    QTest::newRow("numeric decimal inteiro") << T::tpNumeric << "NUMBER(10,2)"
                                             << "7"
                                             << R"({"v":"7.00"})";
    // The number of decimals is two whatever the scale says. This column has scale 3, yet 250.5
    // becomes "250.50" and not "250.500".
    QTest::newRow("numeric decimal") << T::tpNumeric << "NUMBER(10,3)"
                                     << "250.5"
                                     << R"({"v":"250.50"})";
    // The third decimal is dropped by rounding, 1234567.891 to 1234567.89, and no thousands
    // separator is written.
    QTest::newRow("numeric decimal arredondado") << T::tpNumeric << "NUMBER(12,3)"
                                                 << "1234567.891"
                                                 << R"({"v":"1234567.89"})";
    QTest::newRow("numeric negativo") << T::tpNumeric << "NUMBER(10,3)"
                                      << "-3.5"
                                      << R"({"v":"-3.50"})";
    // NUMBER(15) has no decimals but exceeds 32 bits, so tpNumeric treats it like a decimal
    // column. Widening a column from 8 to 15 digits therefore changes the JSON from 7 to "7.00".
    QTest::newRow("numeric inteiro de 64 bits") << T::tpNumeric << "NUMBER(15)"
                                                << "7"
                                                << R"({"v":"7.00"})";
    // A null takes the form of its column: "0.00" in quotes here, against the bare 0 of the null
    // NUMBER(8) above.
    QTest::newRow("numeric decimal nulo") << T::tpNumeric << "NUMBER(10,2)"
                                          << "NULL"
                                          << R"({"v":"0.00"})";
    // tpInteger writes a bare number at any width, and thirteen digits have to come through
    // without loss or an exponent. Compare the 64-bit tpNumeric row, which is quoted.
    QTest::newRow("integer largo") << T::tpInteger << "NUMBER(15)"
                                   << "1234567890123"
                                   << R"({"v":1234567890123})";
    QTest::newRow("integer nulo") << T::tpInteger << "NUMBER(8)"
                                  << "NULL"
                                  << R"({"v":0})";
    // Blanks around the digits are ignored, so ' 12 ' gives 12. Text that is not a number raises
    // an error instead, as erroDeConversao checks.
    QTest::newRow("integer de texto") << T::tpInteger << "VARCHAR2(10)"
                                      << "' 12 '"
                                      << R"({"v":12})";
    QTest::newRow("boolean 1") << T::tpBoolean << "NUMBER(1)"
                               << "1"
                               << R"({"v":true})";
    QTest::newRow("boolean 0") << T::tpBoolean << "NUMBER(1)"
                               << "0"
                               << R"({"v":false})";
    QTest::newRow("boolean nulo") << T::tpBoolean << "NUMBER(1)"
                                  << "NULL"
                                  << R"({"v":false})";
    QTest::newRow("date") << T::tpDate << "DATE"
                          << "'2026-12-15 00:00:00'"
                          << R"({"v":"2026-12-15"})";
    // tpDate cuts the time off: 13:45:10 leaves no trace in the result.
    QTest::newRow("date com hora") << T::tpDate << "DATE"
                                   << "'2026-12-15 13:45:10'"
                                   << R"({"v":"2026-12-15"})";
    QTest::newRow("date nula") << T::tpDate << "DATE"
                               << "NULL"
                               << R"({"v":null})";
    // A text of blanks counts as no date and gives null, the same as SQL NULL. Other text that
    // cannot be read as a date is an error.
    QTest::newRow("date texto vazio") << T::tpDate << "VARCHAR2(20)"
                                      << "'   '"
                                      << R"({"v":null})";
    // Text dates are read day first. With 15 in first place a month-first reading would have no
    // valid month.
    QTest::newRow("date texto") << T::tpDate << "VARCHAR2(20)"
                                << "'15/12/2026'"
                                << R"({"v":"2026-12-15"})";
    // The time part always shows three digits of milliseconds, .000 here although the stored value
    // has none, and no time zone follows.
    QTest::newRow("datetime") << T::tpDateTime << "DATE"
                              << "'2026-12-15 13:45:10'"
                              << R"({"v":"2026-12-15T13:45:10.000"})";
    QTest::newRow("datetime nula") << T::tpDateTime << "DATE"
                                   << "NULL"
                                   << R"({"v":null})";
    // This kind adds no member at all, not even a null, so an object mapped from it alone is
    // empty.
    QTest::newRow("money não escreve") << T::tpMoney << "NUMBER(10,2)"
                                       << "10.5"
                                       << R"({})";
}

void TstDadosParaJson::formasDeValor()
{
    QFETCH(TJSONTipoCampo, tipo);
    QFETCH(QString, declaracao);
    QFETCH(QString, valor);
    QFETCH(QString, json);
    // A column type cannot be a bound parameter, and the value is an SQL literal such as NULL or
    // '2026-12-15 00:00:00', so both are put into the statement text.
    db::Query(*m_c, QStringLiteral("CREATE TABLE ZAMPO.T_JSON (C %1)").arg(declaracao)).exec();
    db::Query(*m_c, QStringLiteral("INSERT INTO ZAMPO.T_JSON (C) VALUES (%1)").arg(valor)).exec();
    // Reading through a real table gives the result column a declared type; a bare literal would
    // have none. The expected results need that type to survive the alias.
    db::ResultSet rs = consulta(QStringLiteral("SELECT C AS VALOR FROM ZAMPO.T_JSON"));
    // The column is matched without regard to case.
    const TListaDeDadosParaJSON mapa{{QStringLiteral("valor"), QStringLiteral("v"), tipo}};
    QCOMPARE(ecotrace::MontaJSONObjeto(&rs, mapa), json);
}

void TstDadosParaJson::colunaAusente_data()
{
    QTest::addColumn<TJSONTipoCampo>("tipo");
    QTest::addColumn<QString>("json");
    using T = TJSONTipoCampo;
    QTest::newRow("string") << T::tpString << R"({"v":""})";
    // Without a column there is no declared type to ask for decimals, so tpNumeric falls back to
    // the bare 0 and not to "0.00".
    QTest::newRow("numeric") << T::tpNumeric << R"({"v":0})";
    QTest::newRow("integer") << T::tpInteger << R"({"v":0})";
    QTest::newRow("boolean") << T::tpBoolean << R"({"v":false})";
    QTest::newRow("date") << T::tpDate << R"({"v":null})";
    QTest::newRow("datetime") << T::tpDateTime << R"({"v":null})";
    QTest::newRow("money") << T::tpMoney << R"({})";
}

void TstDadosParaJson::colunaAusente()
{
    QFETCH(TJSONTipoCampo, tipo);
    QFETCH(QString, json);
    // The second column is really named with one blank and holds 'x'. If the lookup matched it,
    // the string row would give "x" instead of the expected empty text.
    db::ResultSet rs = consulta(QStringLiteral("SELECT 1 AS OUTRA, 'x' AS \" \" FROM DUAL"));
    // A column the row does not have, and the single-blank column that never
    // finds one (even when the row has a column of that name).
    QCOMPARE(ecotrace::MontaJSONObjeto(&rs, {{QStringLiteral("AUSENTE"), QStringLiteral("v"), tipo}}), json);
    QCOMPARE(ecotrace::MontaJSONObjeto(&rs, {{QStringLiteral(" "), QStringLiteral("v"), tipo}}), json);
}

// Values that cannot be converted must raise db::Error; they may not slip into the JSON as null or
// 0, which are reserved for missing values.
void TstDadosParaJson::erroDeConversao_data()
{
    QTest::addColumn<TJSONTipoCampo>("tipo");
    QTest::addColumn<QString>("valor");
    QTest::newRow("date de texto") << TJSONTipoCampo::tpDate << "'amanhã'";
    // A plain number is not accepted as a date and time either, so this is about the value's type
    // and not just about unreadable text.
    QTest::newRow("datetime de número") << TJSONTipoCampo::tpDateTime << "12";
    QTest::newRow("integer de texto") << TJSONTipoCampo::tpInteger << "'doze'";
    QTest::newRow("numeric de texto") << TJSONTipoCampo::tpNumeric << "'doze'";
}

void TstDadosParaJson::erroDeConversao()
{
    QFETCH(TJSONTipoCampo, tipo);
    QFETCH(QString, valor);
    // Qt's arg puts the literal with its own quotes into the query, so 12 arrives as a number and
    // 'doze' as a text.
    db::ResultSet rs = consulta(QStringLiteral("SELECT %1 AS C FROM DUAL").arg(valor));
    QVERIFY_THROWS_EXCEPTION(
        db::Error, ecotrace::MontaJSONObjeto(&rs, {{QStringLiteral("C"), QStringLiteral("v"), tipo}}));
}

void TstDadosParaJson::ordemEMembroRepetido()
{
    db::ResultSet rs = consulta(QStringLiteral("SELECT 1 AS A, 2 AS B, 3 AS C FROM DUAL"));
    using T = TJSONTipoCampo;
    // Built in two steps to cover both ways of filling a list, the initializer and add(). The
    // positions become C at 0, A at 1, B as "y" at 2 and B as "z" at 3.
    TListaDeDadosParaJSON mapa{{QStringLiteral("C"), QStringLiteral("z"), T::tpInteger},
                               {QStringLiteral("A"), QStringLiteral("x"), T::tpInteger}};
    mapa.add(TDeDadosParaJSON(QStringLiteral("B"), QStringLiteral("y"), T::tpString));
    mapa.add(TDeDadosParaJSON(QStringLiteral("B"), QStringLiteral("z"), T::tpInteger));
    // Members in list order; "z" named twice keeps its first place, takes the later value.
    QCOMPARE(ecotrace::MontaJSONObjeto(&rs, mapa), QStringLiteral(R"({"z":2,"x":1,"y":"2"})"));
    // indexOf searches the column names, not the member names, ignores case and returns the first
    // match: "b" finds position 2 although position 3 names B as well. An unknown column gives -1.
    QCOMPARE(mapa.indexOf(QStringLiteral("b")), 2);
    QCOMPARE(mapa.indexOf(QStringLiteral("D")), -1);
}

// The invoices arrive as ready JSON text and become the last member of the object. The text must
// be an array: a lone object is valid JSON but is refused, and so is an empty text.
void TstDadosParaJson::notasFiscais_data()
{
    QTest::addColumn<QString>("notas");
    QTest::addColumn<QString>("json"); // empty: refused
    QTest::newRow("array") << R"([{"chave":"1","numero":"2"}])"
                           << R"({"v":1,"notas_fiscais":[{"chave":"1","numero":"2"}]})";
    QTest::newRow("array vazio") << "[]"
                                 << R"({"v":1,"notas_fiscais":[]})";
    QTest::newRow("objeto") << R"({"chave":"1"})"
                            << "";
    QTest::newRow("não JSON") << "[{"
                              << "";
    QTest::newRow("vazio") << ""
                           << "";
}

void TstDadosParaJson::notasFiscais()
{
    QFETCH(QString, notas);
    QFETCH(QString, json);
    db::ResultSet rs = consulta(QStringLiteral("SELECT 1 AS V FROM DUAL"));
    const TListaDeDadosParaJSON mapa{{QStringLiteral("V"), QStringLiteral("v"), TJSONTipoCampo::tpInteger}};
    // An empty expectation marks a row that must raise. It cannot be mistaken for a result, since
    // even an object without members is written as {}.
    if (json.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(db::Error, ecotrace::MontaJSONObjeto(&rs, mapa, notas, true));
        return;
    }
    QCOMPARE(ecotrace::MontaJSONObjeto(&rs, mapa, notas, true), json);
    // Without the flag the text is not read at all.
    QCOMPARE(ecotrace::MontaJSONObjeto(&rs, mapa, QStringLiteral("[{"), false), QStringLiteral(R"({"v":1})"));
}

void TstDadosParaJson::montaJSONArray()
{
    db::Query(*m_c, QStringLiteral("CREATE TABLE ZAMPO.T_NOTAS (CHAVE_ACESSO VARCHAR2(44), "
                                   "NUMERO_NOTA_FISCAL_PRODUTOR VARCHAR2(10), SERIE VARCHAR2(3))"))
        .exec();
    // A result set without rows gives "[]", while a null pointer gives an empty text, as
    // semDataSet checks. Callers can tell "no invoices" from "no query".
    db::ResultSet vazio = consulta(QStringLiteral("SELECT * FROM ZAMPO.T_NOTAS"));
    QCOMPARE(ecotrace::MontaJSONArray(&vazio, ecotrace::MapaNotasFiscais()), QStringLiteral("[]"));

    // The second invoice has no series, to show that a null inside an array element becomes ""
    // just as it does in a single object.
    db::Query(*m_c,
              QStringLiteral("INSERT INTO ZAMPO.T_NOTAS VALUES ('3526', '101', '1'), ('3527', '102', NULL)"))
        .exec();
    db::ResultSet rs = consulta(QStringLiteral("SELECT * FROM ZAMPO.T_NOTAS ORDER BY CHAVE_ACESSO"));
    rs.next(); // the array starts from the first row wherever the cursor is
    QCOMPARE(ecotrace::MontaJSONArray(&rs, ecotrace::MapaNotasFiscais()),
             QStringLiteral(R"([{"chave":"3526","numero":"101","serie":"1"},)"
                            R"({"chave":"3527","numero":"102","serie":""}])"));
    // Building the array moves the caller's cursor and leaves it past the last row. Code that
    // needs the rows afterwards has to position the cursor again.
    QVERIFY(rs.eof());
}

// A missing data set gives an empty text and no exception. QCOMPARE treats a null QString and an
// empty one as equal, so either would pass here.
void TstDadosParaJson::semDataSet()
{
    QCOMPARE(ecotrace::MontaJSONObjeto(nullptr, ecotrace::MapaCorrelacionamento()), QString());
    QCOMPARE(ecotrace::MontaJSONArray(nullptr, ecotrace::MapaCorrelacionamento()), QString());
    QCOMPARE(ecotrace::TFMXEcoTrace::MontaCorpoEscalaAbate(nullptr, nullptr), QString());
}

void TstDadosParaJson::mapas_data()
{
    // An index into the array built in mapas(), so the numbers 0 to 7 and the order of that array
    // have to change together.
    QTest::addColumn<int>("mapa");
    QTest::addColumn<int>("itens");
    QTest::addColumn<QString>("primeiro"); // column > member
    QTest::addColumn<QString>("ultimo");
    QTest::addColumn<int>("brancos"); // items with a single-blank column
    QTest::newRow("correlacionamento") << 0 << 8 << "data_abate>v_dt_abate"
                                       << "id_escala_abate>v_nr_escala_abate" << 0;
    QTest::newRow("classificação") << 1 << 23 << "id_acabamento>in_id_acabamento"
                                   << "cod_barra_ind>in_cod_barra_ind" << 0;
    QTest::newRow("código de barras") << 2 << 4 << "dt_abate>in_dt_abate"
                                      << "nr_lado>in_nr_lado" << 0;
    QTest::newRow("peso de resgate") << 3 << 5 << "DATA_ABATE>in_dt_abate"
                                     << "ID_LOTE_ECOTRACE>in_nr_lote_abate" << 0;
    QTest::newRow("atualiza peso") << 4 << 4 << "DATA_ABATE>in_dt_abate"
                                   << "PESO>in_peso" << 0;
    QTest::newRow("cancela peso") << 5 << 4 << "DATA_ABATE>in_dt_abate"
                                  << "ID_LOTE_ECOTRACE>in_nr_lote_abate" << 0;
    // The five single-blank columns keep their members in the body with empty values, because a
    // blank name never finds a column. Counting them catches a mapping that gains or loses its
    // source column.
    QTest::newRow("escala de abate") << 6 << 36 << "NUMERO_ORDEM_PRODUCAO>nr_op"
                                     << "NUMERO_MONITORAMENTO_TAC>id_monitoramento" << 5;
    QTest::newRow("notas fiscais") << 7 << 3 << "CHAVE_ACESSO>chave"
                                   << "SERIE>serie" << 0;
}

void TstDadosParaJson::mapas()
{
    QFETCH(int, mapa);
    QFETCH(int, itens);
    QFETCH(QString, primeiro);
    QFETCH(QString, ultimo);
    QFETCH(int, brancos);
    // The functions return references, so the array can hold pointers to the lists themselves. The
    // last check of this test depends on that: it compares addresses, not contents.
    const TListaDeDadosParaJSON *const mapas[] = {
        &ecotrace::MapaCorrelacionamento(), &ecotrace::MapaClassificacaoAbate(),
        &ecotrace::MapaCodigoBarras(),      &ecotrace::MapaPesoResgate(),
        &ecotrace::MapaAtualizaPeso(),      &ecotrace::MapaCancelaPeso(),
        &ecotrace::MapaEscalaAbate(),       &ecotrace::MapaNotasFiscais()};
    const TListaDeDadosParaJSON &lista = *mapas[mapa];
    // The return type is spelled out so that the lambda yields a finished QString, even in a build
    // where Qt's + gives a string builder expression that refers to its operands.
    const auto texto = [](const TDeDadosParaJSON &i) -> QString {
        return i.NomeColunaDataSet() + QLatin1Char('>') + i.NomeColunaAPI();
    };
    // Checked first because QCOMPARE leaves the test when it fails; the index itens - 1 below is
    // then known to be inside the list.
    QCOMPARE(lista.count(), itens);
    QCOMPARE(texto(lista.at(0)), primeiro);
    QCOMPARE(texto(lista.at(itens - 1)), ultimo);
    int emBranco = 0;
    for (const TDeDadosParaJSON &item : lista)
        emBranco += item.NomeColunaDataSet() == QLatin1String(" ") ? 1 : 0;
    QCOMPARE(emBranco, brancos);
    // Built once: the same list every time.
    QCOMPARE(&ecotrace::MapaCorrelacionamento(), mapas[0]);
}

void TstDadosParaJson::correlacionamento()
{
    db::Query(*m_c,
              QStringLiteral("CREATE TABLE ZAMPO.T_CORREL (data_abate DATE, st_forn_cpf_cnpj VARCHAR2(18), "
                             "st_forn_ie VARCHAR2(20), forn_nfs VARCHAR2(200), nr_lote_abate VARCHAR2(30), "
                             "nr_sequencial NUMBER(8), nr_sequencial_final NUMBER(8), "
                             "id_escala_abate NUMBER(8), id_registro_abate NUMBER(15))"))
        .exec();
    // The first row is complete; the second has nothing but its id. id_registro_abate is not
    // mapped, so it appears in neither object and serves here to sort 99 before 100.
    db::Query(*m_c, QStringLiteral("INSERT INTO ZAMPO.T_CORREL VALUES "
                                   "('2026-12-15 00:00:00', '12345678000195', '283419972', '1001, 1002', "
                                   "'1234-5', 110, 130, 5, 99), "
                                   "(NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 100)"))
        .exec();
    db::ResultSet rs = consulta(QStringLiteral("SELECT * FROM ZAMPO.T_CORREL ORDER BY id_registro_abate"));
    QCOMPARE(
        ecotrace::MontaJSONObjeto(&rs, ecotrace::MapaCorrelacionamento()),
        QStringLiteral(R"({"v_dt_abate":"2026-12-15","v_forn_cpf_cnpj":"12345678000195",)"
                       R"("v_forn_ie":"283419972","v_forn_nfes":"1001, 1002","v_nr_lote_abate":"1234-5",)"
                       R"("v_nr_sequencial":110,"v_nr_sequencial_final":130,"v_nr_escala_abate":5})"));
    // The current row only; an empty one gives empty values.
    rs.next();
    QCOMPARE(ecotrace::MontaJSONObjeto(&rs, ecotrace::MapaCorrelacionamento()),
             QStringLiteral(R"({"v_dt_abate":null,"v_forn_cpf_cnpj":"","v_forn_ie":"","v_forn_nfes":"",)"
                            R"("v_nr_lote_abate":"","v_nr_sequencial":0,"v_nr_sequencial_final":0,)"
                            R"("v_nr_escala_abate":0})"));
}

void TstDadosParaJson::escalaAbate()
{
    // Just six columns of the schedule exist in this table. The other members of the body must
    // still appear, filled with the values of an absent column.
    db::Query(*m_c, QStringLiteral(
                        "CREATE TABLE ZAMPO.T_ESCALA (NUMERO_ORDEM_PRODUCAO VARCHAR2(10), DATA_ABATE DATE, "
                        "PROPRIEDADE_RURAL VARCHAR2(60), QUANTIDADE NUMBER(8), SEQUENCIA NUMBER(8), "
                        "DATA_NASCIMENTO_FORNECEDOR DATE)"))
        .exec();
    db::Query(*m_c, QStringLiteral("CREATE TABLE ZAMPO.T_NOTAS (CHAVE_ACESSO VARCHAR2(44), "
                                   "NUMERO_NOTA_FISCAL_PRODUTOR VARCHAR2(10), SERIE VARCHAR2(3))"))
        .exec();
    db::ResultSet semLinhas = consulta(QStringLiteral("SELECT * FROM ZAMPO.T_ESCALA"));
    db::ResultSet notasVazias = consulta(QStringLiteral("SELECT * FROM ZAMPO.T_NOTAS"));
    // A schedule without rows gives an empty text and not "[]", which sets MontaCorpoEscalaAbate
    // apart from MontaJSONArray on the same kind of input.
    QCOMPARE(ecotrace::TFMXEcoTrace::MontaCorpoEscalaAbate(&semLinhas, &notasVazias), QString());

    db::Query(*m_c, QStringLiteral(
                        "INSERT INTO ZAMPO.T_ESCALA VALUES ('OP-1', '2026-12-15 00:00:00', "
                        "'Fazenda São João \"Velha\"', 30, 4, NULL), ('OP-2', NULL, NULL, NULL, 5, NULL)"))
        .exec();
    db::Query(*m_c, QStringLiteral("INSERT INTO ZAMPO.T_NOTAS VALUES ('3526', '101', '1')")).exec();
    // The order is fixed by the query because the body follows the rows: OP-1 has to be the first
    // element for the prefix check below.
    db::ResultSet escala =
        consulta(QStringLiteral("SELECT * FROM ZAMPO.T_ESCALA ORDER BY NUMERO_ORDEM_PRODUCAO"));
    db::ResultSet notas = consulta(QStringLiteral("SELECT * FROM ZAMPO.T_NOTAS"));

    const QString notasJson =
        QStringLiteral(R"("notas_fiscais":[{"chave":"3526","numero":"101","serie":"1"}])");
    // All 36 mapped members in list order, with the invoices after them. The 4 stored in SEQUENCIA
    // comes out quoted as nr_escala_abate, while the 30 of QUANTIDADE stays a bare number in qtde;
    // the quotes in the farm name are escaped.
    const QString primeiro =
        QStringLiteral(
            R"({"nr_op":"OP-1","dt_abate":"2026-12-15","cnpj_emp_destino":"",)"
            R"("faz_nome":"Fazenda São João \"Velha\"","faz_num_car":"","faz_num_incra":"",)"
            R"("faz_num_lar_lau":"","faz_num_licenca_ambiental":"","faz_num_licenca_operacao":"",)"
            R"("faz_num_nirf":"","faz_num_sisbov":"","faz_endereco":"","faz_cidade":"","faz_estado":"",)"
            R"("faz_cep":"","nr_lote_abate":"","nr_escala_abate":"4","nr_seq_abate":"","nr_currais":"",)"
            R"("mercado":"","qtde":30,"tipo_animal":"","gtas":"","prod_nome_razaosocial":"",)"
            R"("prod_cpf_cnpj":"","prod_num_ie":"","prod_rg":"","prod_rg_orgaoemissor":"",)"
            R"("prod_dt_nascimento":null,"prod_endereco":"","prod_cidade":"","prod_estado":"",)"
            R"("prod_cep":"","prod_email":"","dt_alteracao_escala":null,"id_monitoramento":"",)") +
        notasJson + QLatin1Char('}');
    const QString corpo = ecotrace::TFMXEcoTrace::MontaCorpoEscalaAbate(&escala, &notas);
    // The first object is compared in full. The two checks after it look at the beginning of the
    // second object and the end of the array, since its empty members repeat what the first
    // already covers.
    QVERIFY2(corpo.startsWith(QLatin1Char('[') + primeiro + QLatin1Char(',')), qPrintable(corpo));
    QVERIFY(corpo.endsWith(notasJson + QStringLiteral("}]")));
    QVERIFY(corpo.contains(QStringLiteral(R"({"nr_op":"OP-2","dt_abate":null,)")));
    // Each lot carries every invoice.
    QCOMPARE(corpo.count(QStringLiteral("\"notas_fiscais\"")), 2);
}

// Provides main() with a QCoreApplication, so the test runs without a display. The moc file is
// included below because the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TstDadosParaJson)
#include "tst_dadosparajson.moc"
