// The label layout engine on a real database: the template chosen by the
// workstation's printer resolution, the layout checks and their messages, the
// parameters of the layout's SQL, one label per row, the placeholders, and the
// layout's usage stamp. Labels are captured where they would go to the printer.

#include "TestDatabase.h"
#include "base/Error.h"
#include "db/Query.h"
#include "labels/Labels.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using db::Value;
using labels::TipoDados;
using labels::TParametrosEtiquetaList;

namespace {

// One call of the output function: the finished label and the port it was meant for.
struct Envio
{
    QString texto;
    QString porta;
};

// opcoes() hands this name to the engine; a PARAMETRO_BALANCA row counts for a test just when it
// carries the same name.
const QString kEstacao = QStringLiteral("CAIXA01");
const QString kPorta = QStringLiteral("LPT1");

} // namespace

// Each test fills a fresh database through the helpers layout, estacao and etiqueta, prints, and
// then looks at two results: the labels collected in m_enviados and the layout's DATA_UTILIZACAO.
// Qt Test runs init and cleanup around every test function and every data row, so rows cannot
// influence each other.
class TstEtiquetaZPL : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void parametrosList();
    void tipoDados_data();
    void tipoDados();
    void resolucao_data();
    void resolucao();
    void verificacoesDoLayout_data();
    void verificacoesDoLayout();
    void parametroNaoPrevisto();
    void semLinhasMarcaUsoENaoEnvia();
    void tresLinhasTresEtiquetasEmOrdem();
    void marcadores_data();
    void marcadores();
    void erroDoComandoPassaEMarcaUso();
    void erroDaPortaGuardaEtiquetasAnteriores();
    void resolucaoDesconhecidaNaoAbrePorta();
    void imprimeEtiquetaLayoutCompletaParametros_data();
    void imprimeEtiquetaLayoutCompletaParametros();
    void etiquetaDaPlantaDemo_data();
    void etiquetaDaPlantaDemo();

private:
    // The 300 and 600 dpi templates default to null, which is enough for tests that stay on the
    // 203 dpi one.
    void layout(int id, int novoLayout, const Value &sql, const Value &zpl203, const Value &zpl300 = {},
                const Value &zpl600 = {});
    void estacao(const QString &nome, const Value &resolucao, int empresa = 1);
    void etiqueta(int id, const Value &brinco, int seq);
    Value usoDoLayout(int id);
    labels::OpcoesEtiqueta opcoes();
    QStringList textosEnviados() const;

    // Declared before the connection, so that on destruction too the connection goes first.
    std::unique_ptr<testsupport::TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_c;
    std::vector<Envio> m_enviados;
    // Not reset between tests; the ids just have to differ within one database.
    int m_proximaEstacao = 1;
};

void TstEtiquetaZPL::init()
{
    m_db = std::make_unique<testsupport::TestDatabase>();
    m_c = m_db->connect();
    // The test object outlives each test, so labels of the previous one must be dropped here.
    m_enviados.clear();
    // A table of the tests' own, whose rows drive how many labels a layout prints and in what
    // order.
    db::Query(*m_c, "CREATE TABLE ZAMPO.ETIQUETA_TESTE (ID NUMBER(8), BRINCO VARCHAR2(30), SEQ NUMBER(8))")
        .exec();
}

void TstEtiquetaZPL::cleanup()
{
    // The connection is closed before the database it belongs to goes away.
    m_c.reset();
    m_db.reset();
}

// Stores an active layout. `novoLayout` is a parameter because the engine reports a layout with 0
// there as not found.
void TstEtiquetaZPL::layout(int id, int novoLayout, const Value &sql, const Value &zpl203,
                            const Value &zpl300, const Value &zpl600)
{
    db::Query q(*m_c, "INSERT INTO ZAMPO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, NOVO_LAYOUT, ATIVO, SQL, "
                      "LAYOUT_ETIQUETA, LAYOUT_ETIQUETA_300DPI, LAYOUT_ETIQUETA_600DPI) "
                      "VALUES (:ID, 'TESTE', :NOVO, 1, :SQL, :Z1, :Z2, :Z3)");
    q.bind("ID", Value(id));
    q.bind("NOVO", Value(novoLayout));
    q.bind("SQL", sql);
    q.bind("Z1", zpl203);
    q.bind("Z2", zpl300);
    q.bind("Z3", zpl600);
    q.exec();
}

void TstEtiquetaZPL::estacao(const QString &nome, const Value &resolucao, int empresa)
{
    db::Query q(*m_c,
                "INSERT INTO ZAMPO_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO, "
                "RESOLUCAO_IMPRESSORA_ZEBRA) VALUES (:ID, :EMPRESA, :ESTACAO, :RESOLUCAO)");
    q.bind("ID", Value(m_proximaEstacao++));
    q.bind("EMPRESA", Value(empresa));
    q.bind("ESTACAO", Value(nome));
    q.bind("RESOLUCAO", resolucao);
    q.exec();
}

void TstEtiquetaZPL::etiqueta(int id, const Value &brinco, int seq)
{
    db::Query q(*m_c, "INSERT INTO ZAMPO.ETIQUETA_TESTE (ID, BRINCO, SEQ) VALUES (:ID, :BRINCO, :SEQ)");
    q.bind("ID", Value(id));
    q.bind("BRINCO", brinco);
    q.bind("SEQ", Value(seq));
    q.exec();
}

// Null until the engine has stamped the layout. It reads the first row unconditionally, so the
// layout must exist.
Value TstEtiquetaZPL::usoDoLayout(int id)
{
    db::Query q(*m_c, "SELECT DATA_UTILIZACAO FROM ZAMPO_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = :ID");
    q.bind("ID", Value(id));
    const db::ResultSet r = q.open();
    return r.field(0);
}

labels::OpcoesEtiqueta TstEtiquetaZPL::opcoes()
{
    labels::OpcoesEtiqueta o;
    o.estacao = kEstacao;
    // Replaces the printer port: labels are collected in order and no port is opened. The function
    // holds `this`, so the options must not outlive the test object.
    o.saida = [this](const QString &texto, const QString &porta) { m_enviados.push_back({texto, porta}); };
    return o;
}

QStringList TstEtiquetaZPL::textosEnviados() const
{
    QStringList textos;
    for (const Envio &e : m_enviados)
        textos << e.texto;
    return textos;
}

void TstEtiquetaZPL::parametrosList()
{
    TParametrosEtiquetaList lista;
    QCOMPARE(lista.Count(), 0);
    QCOMPARE(lista.GetParam("ID"), nullptr);
    // Add returns the index of the new entry.
    QCOMPARE(lista.Add("Id_Registro", Value(5), TipoDados::Float), 0);
    QCOMPARE(lista.Add("CRACHA", Value("0505"), TipoDados::Texto), 1);
    // The same name in another case becomes a third entry; it neither replaces the first nor is
    // refused.
    QCOMPARE(lista.Add("ID_REGISTRO", Value(6)), 2);
    QCOMPARE(lista.Count(), 3);
    QCOMPARE(lista.Get(1).nome, QStringLiteral("CRACHA"));
    // Found by upper-case name; the first entry of a name wins.
    const labels::TParametrosEtiqueta *p = lista.GetParam("id_registro");
    QVERIFY(p);
    // Compares addresses: the entry found is the first one itself, not a copy nor the later
    // ID_REGISTRO with value 6.
    QCOMPARE(p, &lista.Get(0));
    QCOMPARE(p->valor.toInt(), 5);
    QCOMPARE(p->tipoDados, TipoDados::Float);
    // Entries keep their place while the list grows.
    for (int i = 0; i < 100; ++i)
        lista.Add(QStringLiteral("P%1").arg(i), Value(i));
    // `p` was taken before the 100 additions, so this holds just if the list never moves its
    // entries. Storage that relocates on growth, such as a plain vector of values, would break it.
    QCOMPARE(p, lista.GetParam("ID_REGISTRO"));
    // The list now has 3 + 100 = 103 entries, the last at index 102, so index 103 is the first one
    // out of range.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, lista.Get(lista.Count()));
}

void TstEtiquetaZPL::tipoDados_data()
{
    QTest::addColumn<Value>("valor");
    QTest::addColumn<TipoDados>("tipo");
    QTest::addColumn<QString>("tipoSql");
    QTest::addColumn<QString>("texto");
    // The text is bound as a real number, yet the label shows "12" and not "12.0".
    QTest::newRow("texto como número") << Value("12") << TipoDados::Float << "real"
                                       << "12";
    QTest::newRow("número como inteiro") << Value(12.0) << TipoDados::Inteiro << "integer"
                                         << "12";
    QTest::newRow("número como texto") << Value(12) << TipoDados::Texto << "text"
                                       << "12";
    // A date is bound as text, with midnight as its time.
    QTest::newRow("data") << Value(QDate(2026, 12, 15)) << TipoDados::DataHora << "text"
                          << "2026-12-15 00:00:00";
    // The declared type must not turn a null into 0 or an empty text: the database still sees
    // null, and the label gets nothing.
    QTest::newRow("nulo tipado continua nulo") << Value() << TipoDados::Float << "null"
                                               << "";
    QTest::newRow("sem tipo") << Value("abc") << TipoDados::Desconhecido << "text"
                              << "abc";
}

void TstEtiquetaZPL::tipoDados()
{
    QFETCH(Value, valor);
    QFETCH(TipoDados, tipo);
    QFETCH(QString, tipoSql);
    QFETCH(QString, texto);
    // The embedded database tells the type a value was bound with. The server
    // gives each parameter the type the statement implies (the driver sends the
    // values as literals to a prepared statement): there the value alone shows.
    const bool tipoVisivel = !testsupport::TestDatabase::onServer();
    // The statement asks the database for the type and the template puts it before the value, as
    // in "real|12". Both uses of :V are filled from the one entry in the list.
    if (tipoVisivel)
        layout(1, 1, "SELECT typeof(:V) AS TIPO, :V AS V FROM DUAL", "<<TIPO>>|<<V>>");
    else
        layout(1, 1, "SELECT :V AS V FROM DUAL", "<<V>>");
    TParametrosEtiquetaList lista;
    lista.Add("V", valor, tipo);
    // No workstation row was inserted, so the 203 dpi template applies, the one this test fills
    // in.
    QVERIFY(labels::ImprimeEtiquetaZPL(*m_c, lista, kPorta, 1, opcoes()));
    QCOMPARE(textosEnviados(), QStringList{tipoVisivel ? tipoSql + QLatin1Char('|') + texto : texto});
}

void TstEtiquetaZPL::resolucao_data()
{
    QTest::addColumn<QString>("estacaoDaLinha");
    QTest::addColumn<int>("empresaDaLinha");
    QTest::addColumn<Value>("resolucao");
    QTest::addColumn<QString>("enviado");
    // Without a row for the workstation the engine falls back to 203 dpi, even though another
    // station has 3.
    QTest::newRow("estação sem linha") << "OUTRA" << 1 << Value(3) << "T203 7";
    // The station's name matches but the company does not, so the row is passed over and 203 dpi
    // is used again.
    QTest::newRow("linha de outra empresa") << kEstacao << 2 << Value(3) << "T203 7";
    QTest::newRow("1: 203 dpi") << kEstacao << 1 << Value(1) << "T203 7";
    QTest::newRow("2: 300 dpi") << kEstacao << 1 << Value(2) << "T300 7";
    QTest::newRow("3: 600 dpi") << kEstacao << 1 << Value(3) << "T600 7";
    // An unknown code is not treated like a missing row: it selects an empty template, and an
    // empty label still reaches the output.
    QTest::newRow("4: modelo vazio") << kEstacao << 1 << Value(4) << "";
    // A row with a null resolution behaves like the unknown code, not like the missing row.
    QTest::newRow("nula: modelo vazio") << kEstacao << 1 << Value() << "";
}

void TstEtiquetaZPL::resolucao()
{
    QFETCH(QString, estacaoDaLinha);
    QFETCH(int, empresaDaLinha);
    QFETCH(Value, resolucao);
    QFETCH(QString, enviado);
    estacao(estacaoDaLinha, resolucao, empresaDaLinha);
    // The three templates differ in their prefix, so the text sent tells which one was chosen.
    layout(1, 1, "SELECT 7 AS BRINCO FROM DUAL", "T203 <<BRINCO>>", "T300 <<BRINCO>>", "T600 <<BRINCO>>");
    QVERIFY(labels::ImprimeEtiquetaZPL(*m_c, {}, kPorta, 1, opcoes()));
    // Holds for the empty templates too: one row of data means one call of the output.
    QCOMPARE(m_enviados.size(), size_t(1));
    QCOMPARE(m_enviados.front().texto, enviado);
    QCOMPARE(m_enviados.front().porta, kPorta);
    QVERIFY(!usoDoLayout(1).isNull());
}

void TstEtiquetaZPL::verificacoesDoLayout_data()
{
    QTest::addColumn<int>("novoLayout");
    QTest::addColumn<Value>("sql");
    QTest::addColumn<Value>("resolucao");
    // The layout id is passed as a double, yet the messages must show it as "12", without
    // decimals.
    QTest::addColumn<double>("idPedido");
    QTest::addColumn<QString>("mensagem");
    const Value sql("SELECT 1 AS A FROM DUAL");
    // A layout with NOVO_LAYOUT 0 gets the same message as one that does not exist.
    QTest::newRow("layout antigo") << 0 << sql << Value(1) << 12.0
                                   << "Layout Etiqueta (12) não localizado. Por favor verifique.";
    // The test always stores layout 12, so asking for 13 finds nothing.
    QTest::newRow("id inexistente") << 1 << sql << Value(1) << 13.0
                                    << "Layout Etiqueta (13) não localizado. Por favor verifique.";
    // Blanks and line breaks alone count as empty, just like the null in the next row.
    QTest::newRow("SQL em branco")
        << 1 << Value("  \n ") << Value(1) << 12.0
        << "O campo Comando SQL do Layout Etiqueta (12) está vazio. Por favor verifique.";
    QTest::newRow("SQL nulo")
        << 1 << Value() << Value(1) << 12.0
        << "O campo Comando SQL do Layout Etiqueta (12) está vazio. Por favor verifique.";
    // From here on the message names the field of the resolution in use, so each row pairs a
    // resolution code with its own text.
    QTest::newRow("ZPL 203 vazio")
        << 1 << sql << Value(1) << 12.0
        << "O campo Código ZPL 203 dpi do Layout Etiqueta (12) está vazio. Por favor verifique.";
    QTest::newRow("ZPL 300 vazio")
        << 1 << sql << Value(2) << 12.0
        << "O campo Código ZPL 300 dpi do Layout Etiqueta (12) está vazio. Por favor verifique.";
    QTest::newRow("ZPL 600 vazio")
        << 1 << sql << Value(3) << 12.0
        << "O campo Código ZPL 600 dpi do Layout Etiqueta (12) está vazio. Por favor verifique.";
}

void TstEtiquetaZPL::verificacoesDoLayout()
{
    QFETCH(int, novoLayout);
    QFETCH(Value, sql);
    QFETCH(Value, resolucao);
    QFETCH(double, idPedido);
    QFETCH(QString, mensagem);
    estacao(kEstacao, resolucao);
    // Only the template of the workstation's resolution is blank.
    const int codigo = resolucao.toInt();
    // Each resolution gets another kind of blank: white space for 203, null for 300, an empty text
    // for 600. With code 2, for instance, the templates are "Z", null and "Z", so the error can
    // come just from the 300 dpi one.
    layout(12, novoLayout, sql, codigo == 1 ? Value(" \r\n ") : Value("Z"),
           codigo == 2 ? Value() : Value("Z"), codigo == 3 ? Value("") : Value("Z"));
    try {
        labels::ImprimeEtiquetaZPL(*m_c, {}, kPorta, idPedido, opcoes());
        // Reached just when the call returns normally, which would mean the check did not fire.
        QFAIL("no error raised");
    } catch (const db::Error &e) {
        QCOMPARE(e.message(), mensagem);
    }
    QVERIFY(m_enviados.empty());
    // These checks come before the usage stamp, unlike the errors raised later, which leave the
    // layout stamped.
    QVERIFY(usoDoLayout(12).isNull());
}

void TstEtiquetaZPL::parametroNaoPrevisto()
{
    // The statement writes :Id_Registro and the list ID_REGISTRO; they must match regardless of
    // case, or the error would name that parameter instead of SEQ_MIN.
    layout(12, 1, "SELECT BRINCO FROM ZAMPO.ETIQUETA_TESTE WHERE ID = :Id_Registro AND SEQ > :SEQ_MIN",
           "<<BRINCO>>");
    etiqueta(1, "123", 1);
    TParametrosEtiquetaList lista;
    lista.Add("ID_REGISTRO", Value(1), TipoDados::Float);
    // Appears nowhere in the statement and must not cause an error.
    lista.Add("NAO_USADO", Value("x"), TipoDados::Texto);
    try {
        labels::ImprimeEtiquetaZPL(*m_c, lista, kPorta, 12, opcoes());
        QFAIL("no error raised");
    } catch (const db::Error &e) {
        QCOMPARE(e.message(),
                 QStringLiteral("Parâmetro (SEQ_MIN) informado no SQL do Layout de Etiqueta (12) não "
                                "previsto na Rotina de Impressão"));
    }
    QVERIFY(m_enviados.empty());
    // The statement was prepared: the layout counts as used.
    QVERIFY(!usoDoLayout(12).isNull());

    // With the missing one given, the entry that matches nothing is ignored.
    lista.Add("seq_min", Value(0), TipoDados::Inteiro);
    // The row's SEQ of 1 is above the 0 given for SEQ_MIN, so one label is expected.
    QVERIFY(labels::ImprimeEtiquetaZPL(*m_c, lista, kPorta, 12, opcoes()));
    // A single entry also confirms that the first, failed call sent nothing.
    QCOMPARE(textosEnviados(), QStringList{"123"});
}

void TstEtiquetaZPL::semLinhasMarcaUsoENaoEnvia()
{
    layout(12, 1, "SELECT BRINCO FROM ZAMPO.ETIQUETA_TESTE WHERE ID = :ID", "^XA<<BRINCO>>^XZ");
    TParametrosEtiquetaList lista;
    // No row has this id, in fact the table is empty, so the query runs and returns nothing.
    lista.Add("ID", Value(99), TipoDados::Float);
    QVERIFY(usoDoLayout(12).isNull());
    // No rows is a success, not an error.
    QVERIFY(labels::ImprimeEtiquetaZPL(*m_c, lista, kPorta, 12, opcoes()));
    QVERIFY(m_enviados.empty());
    QVERIFY(!usoDoLayout(12).isNull());
}

void TstEtiquetaZPL::tresLinhasTresEtiquetasEmOrdem()
{
    // The rows are inserted as 1, 2, 3 and read in descending order, so the expected 3, 2, 1 can
    // come just from the statement's ORDER BY.
    layout(12, 1, "SELECT BRINCO, SEQ FROM ZAMPO.ETIQUETA_TESTE ORDER BY SEQ DESC",
           "^XA^FD<<BRINCO>>^FS^FD<<SEQ>>^FS^XZ");
    etiqueta(1, "105350000000001", 1);
    // The null must leave its field empty, "^FD^FS", and neither skip the label nor keep the
    // previous row's value.
    etiqueta(2, Value(), 2);
    etiqueta(3, "105350000000003", 3);
    QVERIFY(labels::ImprimeEtiquetaZPL(*m_c, {}, kPorta, 12, opcoes()));
    QCOMPARE(textosEnviados(), (QStringList{"^XA^FD105350000000003^FS^FD3^FS^XZ", "^XA^FD^FS^FD2^FS^XZ",
                                            "^XA^FD105350000000001^FS^FD1^FS^XZ"}));
    for (const Envio &e : m_enviados)
        QCOMPARE(e.porta, kPorta);
}

void TstEtiquetaZPL::marcadores_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<QString>("enviado");
    QTest::newRow("valor") << "SELECT 123 AS BRINCO FROM DUAL"
                           << "^FD<<BRINCO>>^FS"
                           << "^FD123^FS";
    QTest::newRow("nulo") << "SELECT NULL AS BRINCO FROM DUAL"
                          << "^FD<<BRINCO>>^FS"
                          << "^FD^FS";
    // The first search for a marker is case sensitive, so a template with just the lower-case
    // spelling is left as it is.
    QTest::newRow("minúsculas não são achadas") << "SELECT 123 AS BRINCO FROM DUAL"
                                                << "^FD<<brinco>>^FS"
                                                << "^FD<<brinco>>^FS";
    // Once the upper-case marker is found, the replacement ignores case and takes the other
    // spellings too. Together with the row above this fixes both halves of the rule.
    QTest::newRow("achado, troca todas as grafias") << "SELECT 123 AS BRINCO FROM DUAL"
                                                    << "<<Brinco>>|<<BRINCO>>|<<brinco>>|<<BRINCO>>"
                                                    << "123|123|123|123";
    QTest::newRow("nome como a coluna é informada") << "SELECT 123 AS Brinco FROM DUAL"
                                                    << "<<Brinco>>/<<BRINCO>>"
                                                    << "123/123";
    // A marker naming no column is printed literally instead of being removed.
    QTest::newRow("marcador sem coluna fica") << "SELECT 1 AS A FROM DUAL"
                                              << "<<A>><<B>>"
                                              << "1<<B>>";
    // The column holds UTF-16 code units in hexadecimal, low byte first: 4100 is U+0041, "A", and
    // E700 is U+00E7, "ç".
    QTest::newRow("unicode") << "SELECT '4100E700' AS NOME FROM DUAL"
                             << "^FD<<UNICODE NOME>>^FS"
                             << "^FDAç^FS";
    // The plain marker gives the hexadecimal text as stored, while the UNICODE one, in either
    // case, gives the decoded text.
    QTest::newRow("unicode e simples da mesma coluna") << "SELECT '4100E700' AS NOME FROM DUAL"
                                                       << "<<NOME>> <<unicode NOME>> <<UNICODE NOME>>"
                                                       << "4100E700 Aç Aç";
    QTest::newRow("unicode nulo") << "SELECT NULL AS NOME FROM DUAL"
                                  << "[<<UNICODE NOME>>]"
                                  << "[]";
    // Values enter the template untouched, so ZPL commands inside a value reach the printer as
    // commands.
    QTest::newRow("sem escape") << "SELECT 'A^FS~JA' AS BRINCO FROM DUAL"
                                << "^FD<<BRINCO>>^FS"
                                << "^FDA^FS~JA^FS";
    // Columns are replaced one after the other over the whole text. A's value brings in "<<B>>!",
    // and B's turn then makes it "x!".
    QTest::newRow("coluna seguinte dentro do valor anterior") << "SELECT '<<B>>!' AS A, 'x' AS B FROM DUAL"
                                                              << "<<A>>"
                                                              << "x!";
    // The reverse case: A's turn is over when B's value brings in "<<A>>", so that marker stays.
    // Replacing in a single pass, or in another column order, would change these two rows.
    QTest::newRow("coluna anterior dentro do valor seguinte fica")
        << "SELECT 'x' AS A, '<<A>>' AS B FROM DUAL"
        << "<<B>>"
        << "<<A>>";
    QTest::newRow("acentos") << "SELECT 'UNIÃO EUROPEIA' AS DESTINO FROM DUAL"
                             << "^CI28^FD<<DESTINO>>^FS"
                             << "^CI28^FDUNIÃO EUROPEIA^FS";
    // Both "\r\n" and a lone "\n" must survive as written in the template.
    QTest::newRow("quebras de linha intactas") << "SELECT 1 AS A FROM DUAL"
                                               << "^XA\r\n<<A>>\n^XZ"
                                               << "^XA\r\n1\n^XZ";
}

void TstEtiquetaZPL::marcadores()
{
    QFETCH(QString, sql);
    QFETCH(QString, modelo);
    QFETCH(QString, enviado);
    layout(12, 1, sql, modelo);
    QVERIFY(labels::ImprimeEtiquetaZPL(*m_c, {}, kPorta, 12, opcoes()));
    QCOMPARE(textosEnviados(), QStringList{enviado});
}

void TstEtiquetaZPL::erroDoComandoPassaEMarcaUso()
{
    layout(12, 1, "SELECT X FROM ZAMPO.TABELA_QUE_NAO_EXISTE", "<<X>>");
    // The database's own error type must come through, not one wrapped by the engine.
    QVERIFY_THROWS_EXCEPTION(db::DatabaseError, labels::ImprimeEtiquetaZPL(*m_c, {}, kPorta, 12, opcoes()));
    QVERIFY(m_enviados.empty());
    // The stamp survives the failure of the statement, so it must not be undone with it.
    QVERIFY(!usoDoLayout(12).isNull());
}

void TstEtiquetaZPL::erroDaPortaGuardaEtiquetasAnteriores()
{
    layout(12, 1, "SELECT BRINCO FROM ZAMPO.ETIQUETA_TESTE ORDER BY SEQ", "<<BRINCO>>");
    etiqueta(1, "A", 1);
    etiqueta(2, "B", 2);
    etiqueta(3, "C", 3);
    labels::OpcoesEtiqueta o = opcoes();
    // Takes the place of the collecting function of opcoes() and fails on the second label, as a
    // port that stops opening halfway would.
    o.saida = [this](const QString &texto, const QString &porta) {
        if (texto == QLatin1String("B"))
            throw db::Error(QStringLiteral("Problemas ao abrir conexão com a porta ") + porta +
                            QStringLiteral(" da impressora !"));
        m_enviados.push_back({texto, porta});
    };
    try {
        labels::ImprimeEtiquetaZPL(*m_c, {}, kPorta, 12, o);
        QFAIL("no error raised");
    } catch (const db::Error &e) {
        // The port's message reaches the caller unchanged, without anything added by the engine.
        QCOMPARE(e.message(), QStringLiteral("Problemas ao abrir conexão com a porta LPT1 da impressora !"));
    }
    // "A" had already gone out and is not taken back, and "C" is not tried after the failure.
    QCOMPARE(textosEnviados(), QStringList{"A"});
    QVERIFY(!usoDoLayout(12).isNull());
}

void TstEtiquetaZPL::resolucaoDesconhecidaNaoAbrePorta()
{
    // Through the real port output: the empty labels of an unknown resolution open nothing.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString arquivo = dir.filePath("etiqueta.prn");
    // A code outside 1 to 3, so the template is empty although the layout's 203 dpi one is filled
    // in.
    estacao(kEstacao, Value(9));
    layout(12, 1, "SELECT BRINCO FROM ZAMPO.ETIQUETA_TESTE", "^XA<<BRINCO>>^XZ");
    etiqueta(1, "A", 1);
    etiqueta(2, "B", 2);
    // Built by hand instead of through opcoes(), because `saida` must stay unset for the labels to
    // go to the real port output; the file path plays the port.
    labels::OpcoesEtiqueta o;
    o.estacao = kEstacao;
    QVERIFY(labels::ImprimeEtiquetaZPL(*m_c, {}, arquivo, 12, o));
    // Two rows make two empty labels, and neither may create the file.
    QVERIFY(!QFile::exists(arquivo));
    QVERIFY(!usoDoLayout(12).isNull());
}

void TstEtiquetaZPL::imprimeEtiquetaLayoutCompletaParametros_data()
{
    // Plants write their layouts the usual way, a parameter tested only for null
    // (the server cannot infer its type from that test alone).
    QTest::addColumn<QString>("teste");
    // Each text goes in place of "%1" in the statement below. CRACHA goes as null there, so every
    // condition is written to be true for a null CRACHA, and ID alone selects the row.
    QTest::newRow(":CRACHA IS NULL, as plants write it") << ":CRACHA IS NULL OR BRINCO = :CRACHA";
    QTest::newRow("over lines, in small letters") << ":CRACHA\n   is  null OR BRINCO = :CRACHA";
    // With a null CRACHA the inner test is false and NOT makes it true.
    QTest::newRow("IS NOT NULL") << "NOT (:CRACHA IS NOT NULL) OR BRINCO = :CRACHA";
    QTest::newRow("only tested for null") << ":CRACHA IS NULL";
    // ID_REGISTRO_ABATE is given as 2 and CRACHA is null, so both sides are true; here the
    // parameter that has a value is tested for null as well.
    QTest::newRow("a number tested for null too") << ":ID_REGISTRO_ABATE IS NOT NULL AND :CRACHA IS NULL";
    QTest::newRow("with the type given") << "CAST(:CRACHA AS VARCHAR(30)) IS NULL OR BRINCO = :CRACHA";
}

void TstEtiquetaZPL::imprimeEtiquetaLayoutCompletaParametros()
{
    // The caller's statement has a parameter it gave no value: it goes as null.
    QFETCH(QString, teste);
    const QString sql =
        QStringLiteral("SELECT BRINCO FROM ZAMPO.ETIQUETA_TESTE WHERE ID = :ID_REGISTRO_ABATE AND "
                       "(%1)")
            .arg(teste);
    layout(12, 1, sql, "<<BRINCO>>");
    etiqueta(1, "A", 1);
    etiqueta(2, "B", 2);
    TParametrosEtiquetaList atribuidos;
    // A lower-case name and a number given as text: it still has to match :ID_REGISTRO_ABATE and
    // compare equal to the numeric ID 2.
    atribuidos.Add("id_registro_abate", Value("2"), TipoDados::Float);
    // Unlike ImprimeEtiquetaZPL, this call receives the statement and adds the parameters the list
    // lacks as nulls before printing.
    QVERIFY(labels::ImprimeEtiquetaLayout(*m_c, sql, atribuidos, kPorta, 12, opcoes()));
    QCOMPARE(textosEnviados(), QStringList{"B"});

    // Straight to the expansion, the same list lacks CRACHA.
    QVERIFY_THROWS_EXCEPTION(db::Error, labels::ImprimeEtiquetaZPL(*m_c, atribuidos, kPorta, 12, opcoes()));
}

void TstEtiquetaZPL::etiquetaDaPlantaDemo_data()
{
    QTest::addColumn<int>("resolucao");
    // Dots per millimetre at each resolution, used below to work out the size of the label in
    // dots.
    QTest::addColumn<int>("pontosPorMm");
    QTest::newRow("203 dpi") << 1 << 8;
    QTest::newRow("300 dpi") << 2 << 12;
    QTest::newRow("600 dpi") << 3 << 24;
}

void TstEtiquetaZPL::etiquetaDaPlantaDemo()
{
    // The demo plant's label layout, for a registration whose destination has an
    // accented name, through the real port output into a file.
    QFETCH(int, resolucao);
    QFETCH(int, pontosPorMm);
    // A second database with the demo data, apart from the one init prepared; the connection `c`
    // is declared after it and so closes first.
    auto planta = testsupport::TestDatabase::withDemoPlant(QDate(2026, 12, 15));
    auto c = planta->connect();
    const QString estacaoDemo = QStringLiteral("ESTACAO-TESTE");
    db::Query ajuste(*c, "UPDATE ZAMPO_PCP.PARAMETRO_BALANCA SET RESOLUCAO_IMPRESSORA_ZEBRA = :R "
                         "WHERE ESTACAO = :E AND CODIGO_EMPRESA = 1");
    ajuste.bind("R", Value(resolucao));
    ajuste.bind("E", Value(estacaoDemo));
    // Exactly one row must change. If the station were missing, the engine would fall back to 203
    // dpi and the other two rows would test the wrong template.
    QCOMPARE(ajuste.exec(), 1);

    // DESTINO takes the second destination, joined as DR, when there is one and the first
    // otherwise, and the test expects the same choice on the label. The LIKE keeps just names with
    // "Ã", so the encoding is put to the test.
    db::Query escolha(
        *c, "SELECT R.ID_REGISTRO_ABATE, R.NUMERO_BRINCO, R.SEQUENCIA_ABATE, R.CRACHA, "
            "L.NUMERO_LOTE, R.DATA_ABATE, COALESCE(DR.DESCRICAO, D.DESCRICAO) AS DESTINO "
            "FROM ZAMPO_PEC.REGISTRO_ABATE R "
            "JOIN ZAMPO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE "
            "LEFT JOIN ZAMPO_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE "
            "LEFT JOIN ZAMPO_PEC.DESTINO_ABATE DR ON DR.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE_REBAIXADO "
            "WHERE R.CODIGO_EMPRESA = 1 AND R.NUMERO_BRINCO IS NOT NULL "
            "AND COALESCE(DR.DESCRICAO, D.DESCRICAO) LIKE '%Ã%' "
            "ORDER BY R.ID_REGISTRO_ABATE");
    const db::ResultSet registro = escolha.open();
    QVERIFY2(!registro.isEmpty(), "the demo plant has no registration with an accented destination");

    QTemporaryDir dir;
    const QString arquivo = dir.filePath("zebra.prn");
    TParametrosEtiquetaList lista;
    // Layout 12 of the demo plant gets its values through these parameters; field(0) is the
    // ID_REGISTRO_ABATE of the first registration found.
    lista.Add("ID_REGISTRO_ABATE", registro.field(0), TipoDados::Float);
    lista.Add("EMPRESA", Value(1), TipoDados::Float);
    labels::OpcoesEtiqueta o;
    o.estacao = estacaoDemo;
    QVERIFY(labels::ImprimeEtiquetaZPL(*c, lista, arquivo, 12, o));

    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The port output ends the label with a line break after the closing ^XZ.
    QVERIFY(bytes.endsWith("^XZ\r\n"));
    const QString zpl = QString::fromUtf8(bytes);
    QVERIFY(zpl.startsWith(QLatin1String("^XA\n^CI28\n")));
    // Any "<<" left over would be a marker whose column the layout's statement does not return.
    QVERIFY2(!zpl.contains(QLatin1String("<<")), qPrintable(zpl));
    const QString destino = registro.field("DESTINO").toText();
    // The label shows the sequence with at least four digits, so 7 is expected as "0007".
    const QString sequencia = registro.field("SEQUENCIA_ABATE").toText().rightJustified(4, QLatin1Char('0'));
    for (const QString &valor : QStringList{
             registro.field("NUMERO_BRINCO").toText(), sequencia, registro.field("NUMERO_LOTE").toText(),
             registro.field("DATA_ABATE").toDateTime().toString(QStringLiteral("dd/MM/yyyy")),
             QStringLiteral("Destino: ") + destino, QStringLiteral("Carcaça"),
             QStringLiteral("^FD") + sequencia + registro.field("CRACHA").toText() + QStringLiteral("^FS")})
        QVERIFY2(zpl.contains(valor), qPrintable(valor));
    // Checks the raw bytes, since ^CI28 tells the printer to read the fields as UTF-8 and the file
    // must hold exactly that.
    QVERIFY(bytes.contains(destino.toUtf8()));

    // Every field starts on the label, whose size follows the resolution.
    const int largura = 800 * pontosPorMm / 8, altura = 480 * pontosPorMm / 8;
    // The base size is 800 by 480 dots at 8 dots per mm. At 12 it becomes 800 * 12 / 8 = 1200 by
    // 720, and at 24 it becomes 2400 by 1440.
    QVERIFY(zpl.contains(QStringLiteral("^PW%1^LL%2").arg(largura).arg(altura)));
    static const QRegularExpression origem(QStringLiteral("\\^FO(\\d+),(\\d+)"));
    int campos = 0;
    // Checks where each field starts, not where it ends: ^FO gives just the origin.
    for (const QRegularExpressionMatch &m : origem.globalMatch(zpl)) {
        QVERIFY2(m.captured(1).toInt() < largura && m.captured(2).toInt() < altura,
                 qPrintable(m.captured(0)));
        ++campos;
    }
    // Without a minimum count the loop above would also pass on a label with no fields at all.
    QVERIFY(campos >= 10);
    // The encoding command acts on the fields after it, so it must come before the first ^FD.
    QVERIFY(zpl.indexOf(QLatin1String("^CI28")) < zpl.indexOf(QLatin1String("^FD")));
    // ^BC is ZPL's Code 128 barcode and N its unrotated orientation.
    QVERIFY(zpl.contains(QLatin1String("^BCN,")));
}

// These tests use no widgets, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TstEtiquetaZPL)
#include "tst_etiquetazpl.moc"
