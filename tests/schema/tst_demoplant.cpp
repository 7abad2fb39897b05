// The demo plant: a sound database, valid ear tags, the lots of the date in
// schedule order, the control-point parameters, the special cases the screens
// need, label layouts whose SQL runs, and the extra rows for benchmarks.

#include "TestDatabase.h"
#include "base/Error.h"
#include "db/CommonRoutines.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/demo/DemoPlant.h"

#include <QTemporaryDir>
#include <QTest>

using db::Value;

namespace {

// Several expected values below spell this date out, as '2024-03-07 00:00:00' or 07/03/2024, so
// they have to change with it.
const QDate kDataAbate(2024, 3, 7);
constexpr int kDiasDoDia = 116;     // documents of the date's lots
constexpr int kRegistrosDoDia = 32; // animals already registered on the date (30 + 2 at the second plant)

// SISBOV check digit, written here from the rule and not taken from the generator:
// weights 2 to 9 cycling from the right; 11 - (sum mod 11); 10 and 11 give 0.
bool checkDigitValid(const QString &number)
{
    // For "1236" the digits before the last give 3*2 + 2*3 + 1*4 = 16. 16 mod 11 is 5 and 11 - 5
    // is 6, which matches the last digit.
    int sum = 0;
    int weight = 2;
    // Starts left of the check digit itself. The text must not be empty because back() is read at
    // the end; the caller tests the length first.
    for (qsizetype i = number.size() - 2; i >= 0; --i) {
        if (!number.at(i).isDigit())
            return false;
        sum += number.at(i).digitValue() * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    // The remainder runs from 0 to 10, so check runs from 1 to 11, and only remainders 1 and 0
    // give the 10 and 11 that turn into 0. A last character that is no digit has the value -1 and
    // matches nothing.
    const int check = 11 - sum % 11;
    return number.back().digitValue() == (check >= 10 ? 0 : check);
}

// Opens a plant that a test built in a folder of its own, whichever backend the shared plant uses.
std::unique_ptr<db::Connection> openFolder(const QString &folder)
{
    auto c = std::make_unique<db::Connection>(QStringLiteral("demo"));
    c->setDatabase(folder);
    c->open();
    return c;
}

// Reads the first column of the first row, so the query should be one that always gives a row,
// such as an aggregate.
qint64 number(db::Connection &c, const QString &sql)
{
    db::Query q(c, sql);
    return q.open().field(0).toInt64();
}

// The ear-tag numbers that fail the check digit, and how many there are of each length.
QStringList invalidEarTags(db::Connection &c, QMap<int, int> &lengths)
{
    // Reads every document in the database, so extra rows made through the options are checked
    // along with those of the date.
    db::Query q(c, QStringLiteral("SELECT NUMERO_DIA FROM ZAMPO_PEC.DIA"));
    const db::ResultSet r = q.open();
    QStringList invalid;
    for (int i = 0; i < r.rowCount(); ++i) {
        const QString n = r.at(i, 0).toText();
        // Counted before the check, so invalid numbers are included. The counts add to what the
        // map already holds, so callers pass an empty one.
        ++lengths[n.size()];
        // A 16-character number must begin with 0105, and its check digit is computed without the
        // leading 0. A 14-character number is checked whole, and any other length is invalid.
        const bool valid = n.size() == 16 ? n.startsWith(QLatin1String("0105")) && checkDigitValid(n.mid(1))
                                          : n.size() == 14 && checkDigitValid(n);
        if (!valid)
            invalid << n;
    }
    return invalid;
}

// Puts the documents into one text so that two plants can be compared at once. The order by id is
// needed because rows otherwise come back in no promised order.
QString dump(db::Connection &c)
{
    db::Query q(
        c, QStringLiteral("SELECT NUMERO_DIA, SEXO, IDADE_MESES, ID_RACA, DATA_NASCIMENTO FROM ZAMPO_PEC.DIA "
                          "ORDER BY ID_DIA"));
    const db::ResultSet r = q.open();
    QStringList lines;
    for (int i = 0; i < r.rowCount(); ++i) {
        QStringList fields;
        for (int j = 0; j < r.columnCount(); ++j)
            fields << r.at(i, j).toText();
        lines << fields.join(QLatin1Char(';'));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// The tests that only read share the one plant made in initTestCase, so none of them may change
// it. Those that vary the options, or try to create a plant twice, build their own in a temporary
// folder. reproducibleForADate does both, comparing fresh plants with the shared one.
class TstDemoPlant : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void plantIsSound();
    void earTagsCarryValidCheckDigits();
    void lotsInScheduleOrder();
    void parameters_data();
    void parameters();
    void specialCases_data();
    void specialCases();
    void labelLayoutSqlRuns();
    void scalesWithOptions_data();
    void scalesWithOptions();
    void reproducibleForADate();
    void refusesSecondPlant();
    void ecotraceIntegration_data();
    void ecotraceIntegration();

private:
    // Declared before the connection so that it is destroyed after it, the same order as in
    // cleanupTestCase.
    std::unique_ptr<testsupport::TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_c;
};

void TstDemoPlant::initTestCase()
{
    m_db = testsupport::TestDatabase::withDemoPlant(kDataAbate);
    m_c = m_db->connect();
}

void TstDemoPlant::cleanupTestCase()
{
    // The connection goes first, as it still uses the database that the next line gives up.
    m_c.reset();
    m_db.reset();
}

void TstDemoPlant::plantIsSound()
{
    // checkDatabase returns a list of findings, and an empty list means a sound database.
    QCOMPARE(db::schema::checkDatabase(m_db->folder()), QStringList());
}

void TstDemoPlant::earTagsCarryValidCheckDigits()
{
    QMap<int, int> lengths;
    // This call fills lengths, so it has to come before the counts below.
    QCOMPARE(invalidEarTags(*m_c, lengths), QStringList());
    QCOMPARE(lengths.value(14), 8);
    // 116 documents less the 8 short ones leaves 108 with 16 characters.
    QCOMPARE(lengths.value(16), kDiasDoDia - 8);
    // Shows that no third length occurs. The calls to value() above add no keys, and QMap lists
    // its keys in ascending order.
    QCOMPARE(lengths.keys(), (QList<int>{14, 16}));
}

void TstDemoPlant::lotsInScheduleOrder()
{
    // Heads are summed over the lot's pens and registrations are counted on the lot's own date.
    // The destination is the one the package function returns for the lot, or the lot's own where
    // that gives no match. Left joins keep a lot in the list even when a destination is missing.
    db::Query q(
        *m_c,
        QStringLiteral(
            "SELECT L.SEQUENCIA, L.NUMERO_LOTE, "
            "       (SELECT SUM(C.QUANTIDADE) FROM ZAMPO_PEC.LOTE_ABATE_CURRAL C "
            "         WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE) AS CABECAS, "
            "       (SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE R "
            "         WHERE R.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND R.DATA_ABATE = L.DATA) AS ABATIDAS, "
            "       COALESCE(RB.SIGLA, D.SIGLA) AS DESTINO "
            "  FROM ZAMPO_PEC.LOTE_ABATE L "
            "  JOIN ZAMPO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO "
            "  LEFT JOIN ZAMPO_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE "
            "  LEFT JOIN ZAMPO_PEC.DESTINO_ABATE RB "
            "    ON RB.ID_DESTINO_ABATE = "
            "ZAMPO_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA(0, 0, L.ID_LOTE_ABATE) "
            " WHERE L.DATA = :DATA_ABATE AND O.CODIGO_EMPRESA = :EMPRESA AND O.DATA_ABATE = :DATA_ABATE "
            " ORDER BY L.SEQUENCIA, L.NUMERO_LOTE"));
    // The name appears twice in the statement, for the lot's date and the order's date, and is
    // bound once.
    q.bind(QStringLiteral("DATA_ABATE"), Value(kDataAbate));
    q.bind(QStringLiteral("EMPRESA"), Value(1));
    const db::ResultSet r = q.open();
    // The six lots hold 150 heads, of which 20 + 10 are registered: the 30 that specialCases
    // expects for company 1. Lot 98 follows lot 101 because the schedule position sorts before the
    // lot number. scalesWithOptions counts 7 lots because it filters neither by company nor by the
    // order's date.
    QStringList got;
    for (int i = 0; i < r.rowCount(); ++i)
        got << QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(r.at(i, 0).toText(), r.at(i, 1).toText(), r.at(i, 2).toText(), r.at(i, 3).toText(),
                        r.at(i, 4).toText());
    // Schedule position, lot number, heads, registered, destination after downgrade.
    QCOMPARE(got, (QStringList{"1 101 20 20 UE", "2 98 30 10 UE", "3 105 25 0 CHINA", "4 102 15 0 MI",
                               "5 110 40 0 MI", "6 111 20 0 UE"}));
}

void TstDemoPlant::parameters_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("expected");
    // The column name serves as the row name too, so a failure names the parameter. Values are
    // compared as text whatever the column's type, which lets numbers and letters share one table
    // of expectations.
    const auto parametro = [](const char *column, const char *expected) {
        QTest::newRow(column) << QStringLiteral(
                                     "SELECT %1 FROM ZAMPO_PEC.PARAMETROS WHERE CODIGO_EMPRESA = 1")
                                     .arg(QLatin1String(column))
                              << QString::fromUtf8(expected);
    };
    parametro("PONTO_LEITURA_CRACHA_RASTREAB", "1");
    parametro("METODO_IDENTIFICA_ANIMAL_ABATE", "C");
    // Layout 12 is the label layout whose row is checked further down and whose SQL
    // labelLayoutSqlRuns executes, so the three places go together.
    parametro("ID_LAYOUT_ETQ_IDENTIFICA_ABATE", "12");
    parametro("MODO_DESCLASSIFICACAO_RASTREAB", "2");
    parametro("OBRIGA_RACA_PRIMEIRO_PONTO", "1");
    parametro("INFORMA_GENERO_PRIMEIRO_PONTO", "1");
    parametro("INFORMAR_VEICULO_PONTO1", "1");
    parametro("NAO_ALTERA_CLASSIF_PONTO_ANT", "1");
    parametro("UTILIZA_SEQ_ESCALA_ABATE", "0");
    parametro("EXIBIR_QUADRO_PONTO1", "1");
    parametro("PONTO_DESCLASS_CRONOLOGIA", "CAL");
    // Joining columns lets one row check several settings: 1, then E, a slash and 1058. A null in
    // one of them would make the whole text null and fail the row.
    QTest::newRow("numeração por bloco de lote")
        << "SELECT BUSCAR_SEQ_RASTREABILIDADE || TIPO_SEQUENCIA_ABATE || '/' || codigo_pais_empresa "
           "FROM ZAMPO.CONFIG_ZAMPO"
        << "1E/1058";
    QTest::newRow("estação: leitor RFID desligado, 203 dpi")
        << "SELECT ATIVA_LEITOR_2 || '/' || RESOLUCAO_IMPRESSORA_ZEBRA || '/' || TIPO_LEITOR "
           "FROM ZAMPO_PCP.PARAMETRO_BALANCA WHERE ESTACAO = 'ESTACAO-TESTE' AND CODIGO_EMPRESA = 1"
        << "0/1/U";
    QTest::newRow("layout da etiqueta, novo e ativo")
        << "SELECT NOVO_LAYOUT || '/' || ATIVO FROM ZAMPO_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = 12"
        << "1/1";
    // MIN and MAX compare text, so this checks the first and last captions of the legend. The
    // order matches the codes while they have a single digit; "10" would sort before "2".
    QTest::newRow("legenda das idades") << "SELECT MIN(CODIGO_IDADE || ' - ' || DESCRICAO) || ' … ' || "
                                           "MAX(CODIGO_IDADE || ' - ' || DESCRICAO) "
                                           "FROM ZAMPO_PEC.IDADE"
                                        << "1 - Até 12 meses … 5 - Maior de 48 meses";
    // The integration is written only on request, and ecotraceIntegration covers a plant that has
    // it.
    QTest::newRow("sem integração ECOTRACE") << "SELECT COUNT(*) FROM ZAMPO_MAT.INTEGRACAO_API"
                                             << "0";
}

void TstDemoPlant::parameters()
{
    QFETCH(QString, query);
    QFETCH(QString, expected);
    db::Query q(*m_c, query);
    const db::ResultSet r = q.open();
    // One row exactly: a missing parameter row fails here, and so does a second one for the same
    // company or station.
    QCOMPARE(r.rowCount(), 1);
    QCOMPARE(r.at(0, 0).toText(), expected);
}

void TstDemoPlant::specialCases_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<qint64>("expected");
    // SUBSTR counts from 1, so characters 10 to 15 of a 16-character number are the six digits
    // just before the check digit. Two animals not yet slaughtered share these six, which makes a
    // search by them ambiguous.
    QTest::newRow("seis dígitos de dois DIAs não abatidos")
        << "SELECT COUNT(*) FROM ZAMPO_PEC.DIA D WHERE SUBSTR(D.NUMERO_DIA, 10, 6) = '002021' "
           "AND NOT EXISTS (SELECT 1 FROM ZAMPO_PEC.REGISTRO_ABATE R WHERE R.ID_DIA = D.ID_DIA)"
        << qint64(2);
    // The length needs no test here: a 14-character number has only five characters from position
    // 10 on and cannot equal six.
    QTest::newRow("seis dígitos de um DIA só")
        << "SELECT COUNT(*) FROM ZAMPO_PEC.DIA D WHERE SUBSTR(D.NUMERO_DIA, 10, 6) = '006001'" << qint64(1);
    // In a 14-character number the six digits before the check digit sit at positions 8 to 13.
    QTest::newRow("seis dígitos de um DIA de 14 caracteres")
        << "SELECT COUNT(*) FROM ZAMPO_PEC.DIA D WHERE LENGTH(D.NUMERO_DIA) = 14 "
           "AND SUBSTR(D.NUMERO_DIA, 8, 6) = '004001'"
        << qint64(1);
    // These 30 and the 2 of the second plant make up kRegistrosDoDia. The equality needs the time
    // part, because in SQLite the stored date is compared as text.
    QTest::newRow("abatidos na data pela empresa 1")
        << "SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 1 "
           "AND DATA_ABATE = '2024-03-07 00:00:00'"
        << qint64(30);
    // The highest number equals the count in the row above, so with no number used twice the
    // sequence runs from 1 to 30 without gaps.
    QTest::newRow("maior sequência da empresa 1 na data")
        << "SELECT MAX(SEQUENCIA_ABATE) FROM ZAMPO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 1" << qint64(30);
    // An animal without an ear tag has no document either, so joins through ID_DIA leave it out.
    QTest::newRow("animal sem brinco registrado") << "SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE "
                                                     "WHERE NUMERO_BRINCO = 'SB' AND ID_DIA IS NULL"
                                                  << qint64(1);
    QTest::newRow("histórico dos registrados")
        << "SELECT COUNT(*) FROM ZAMPO_PEC.HISTORICO_ANOMALIA" << qint64(3);
    // The join gives one row per history entry, so a second entry for the same document would
    // raise the count.
    QTest::newRow("DIAs desclassificados antes do abate")
        << "SELECT COUNT(*) FROM ZAMPO_PEC.DIA D JOIN ZAMPO_PEC.HISTORICO_ANOMALIA_DIA H ON H.ID_DIA = "
           "D.ID_DIA "
           "WHERE D.DESCLASSIFICADO = 1"
        << qint64(3);
    // The count is documents times history entries of the GTA, so a second entry would give 10
    // instead of 5.
    QTest::newRow("GTA desclassificada com 5 DIAs")
        << "SELECT COUNT(*) FROM ZAMPO_PEC.DIA D JOIN ZAMPO_PEC.GTA G ON G.ID_GTA = D.ID_GTA "
           "JOIN ZAMPO_PEC.HISTORICO_ANOMALIA_GTA H ON H.ID_GTA = G.ID_GTA WHERE G.DESCLASSIFICADO = 1"
        << qint64(5);
    // A comparison with null is not true in SQL, so a value missing on either side does not count
    // as a difference.
    QTest::newRow("registros de curral que diferem do DIA")
        << "SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_CURRAL C JOIN ZAMPO_PEC.DIA D ON D.ID_DIA = C.ID_DIA "
           "WHERE C.SEXO <> D.SEXO OR C.ID_RACA <> D.ID_RACA OR C.IDADE_MESES <> D.IDADE_MESES"
        << qint64(3);
    // A null in ATIVO counts as active here; only an explicit other value takes a reason out.
    QTest::newRow("motivos da calha") << "SELECT COUNT(*) FROM ZAMPO_PEC.MOTIVO_DESCLASSIFICACAO "
                                         "WHERE VISIB_CALHA = 1 AND NVL(ATIVO, 1) = 1"
                                      << qint64(6);
    QTest::newRow("siglas próprias da China")
        << "SELECT COUNT(*) FROM ZAMPO_PEC.V_SIGLA_IDENT_RASTREABILIDADE WHERE ID_DESTINO_PROCEDENCIA = 2 "
           "AND IDENTIFICACAO_SIGLA IN ('NC', 'SC', 'SC-EX')"
        << qint64(3);
    // Follows the lot through its pens, receipt items and receipts to the equipment of each
    // receipt. DISTINCT is needed because several pens can lead to the same stamp.
    QTest::newRow("carimbos do lote 2")
        << "SELECT COUNT(DISTINCT E.CARIMBO_RECEPCAO) FROM ZAMPO_PEC.LOTE_ABATE_CURRAL LC "
           "JOIN ZAMPO_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = "
           "LC.ID_ITEM_RECEBIMENTO_GADO "
           "JOIN ZAMPO_PEC.RECEBIMENTO_GADO R ON R.ID_RECEBIMENTO_GADO = I.ID_RECEBIMENTO_GADO "
           "JOIN zampo_fro.equipamento E ON E.codigo_equipamento = R.equipamento_codigo WHERE "
           "LC.ID_LOTE_ABATE = 40002"
        << qint64(2);
    // Adds the male and female heads of all five age bands. A null in one band would make that
    // GTA's whole sum null and drop it from the total, so every band must hold a number.
    QTest::newRow("GTA do lote conta os DIAs")
        << "SELECT SUM(FAIXA1_M + FAIXA1_F + FAIXA2_M + FAIXA2_F + FAIXA3_M + FAIXA3_F + FAIXA4_M + FAIXA4_F "
           "+ FAIXA5_M + FAIXA5_F) FROM ZAMPO_PEC.GTA WHERE ID_RECEBIMENTO_GADO IN (50002, 50003)"
        << qint64(30);
    // On the server the sequence is a real one, set from the plant's last number.
    QTest::newRow("sequências seguem as linhas")
        << (testsupport::TestDatabase::onServer()
                ? QStringLiteral("SELECT last_value FROM ZAMPO_PEC.SQ_REGISTRO_ABATE")
                : QStringLiteral("SELECT VALOR FROM ZAMPO_PEC.SEQUENCIAS WHERE NOME = 'SQ_REGISTRO_ABATE'"))
        << qint64(kRegistrosDoDia);
}

void TstDemoPlant::specialCases()
{
    QFETCH(QString, query);
    QFETCH(qint64, expected);
    // The column is declared as qint64 because QCOMPARE wants the same type on both sides, and
    // number() returns that.
    QCOMPARE(number(*m_c, query), expected);
}

void TstDemoPlant::labelLayoutSqlRuns()
{
    // The statement is data stored in the plant, so running it is what shows that it parses and
    // fits the tables on this backend.
    const Value sql = db::BuscaCampo(*m_c, QStringLiteral("ZAMPO_VEN.LAYOUT_EXP"), QStringLiteral("SQL"),
                                     QStringLiteral("ID_LAYOUT_EXP"), Value(12), QStringLiteral("ATIVO = 1"));
    db::Query q(*m_c, sql.toText());
    // Registration 5 falls in the first lot of the schedule, number 101. Its sequence is expected
    // as text padded to four digits.
    q.bind(QStringLiteral("ID_REGISTRO_ABATE"), Value(5.0));
    q.bind(QStringLiteral("EMPRESA"), Value(1.0));
    const db::ResultSet r = q.open();
    QCOMPARE(r.rowCount(), 1);
    QCOMPARE(r.field(QStringLiteral("SEQUENCIA")).toText(), QStringLiteral("0005"));
    QCOMPARE(r.field(QStringLiteral("DATA_ABATE")).toText(), QStringLiteral("07/03/2024"));
    QCOMPARE(r.field(QStringLiteral("LOTE")).toText(), QStringLiteral("101"));
    QCOMPARE(r.field(QStringLiteral("CRACHA")).toText(), QStringLiteral("0505"));
    QCOMPARE(r.field(QStringLiteral("CLASSIFICACAO")).toText(), QStringLiteral("NE"));
    // The product name travels as hexadecimal text. A name with ç shows that decoding keeps
    // letters beyond ASCII.
    QCOMPARE(db::HexParaTexto(r.field(QStringLiteral("PRODUTO_HEX")).toText().toLatin1()),
             QStringLiteral("Carcaça"));

    db::Query templates(
        *m_c, QStringLiteral("SELECT LAYOUT_ETIQUETA, LAYOUT_ETIQUETA_300dpi, LAYOUT_ETIQUETA_600dpi "
                             "FROM ZAMPO_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = 12"));
    const db::ResultSet t = templates.open();
    // One template for each of the three print resolutions. Each must start a ZPL label and have a
    // place for every column the layout's SQL returns, so a column added to the SQL needs a
    // placeholder in all three.
    for (int i = 0; i < 3; ++i) {
        const QString zpl = t.at(0, i).toText();
        QVERIFY(zpl.startsWith(QLatin1String("^XA")));
        for (const QString &column : r.columnNames()) {
            // The hexadecimal column has a placeholder form of its own, marked UNICODE; the others
            // use the plain name between double angle brackets.
            const QString placeholder = column == QLatin1String("PRODUTO_HEX")
                                            ? QStringLiteral("<<UNICODE %1>>")
                                            : QStringLiteral("<<%1>>");
            QVERIFY2(zpl.contains(placeholder.arg(column)), qPrintable(column));
        }
    }

    // Layout 13 describes its label through field rows and not through a template, and its SQL
    // takes only the registration id.
    const Value old = db::BuscaCampo(*m_c, QStringLiteral("ZAMPO_VEN.LAYOUT_EXP"), QStringLiteral("SQL"),
                                     QStringLiteral("ID_LAYOUT_EXP"), Value(13), QStringLiteral("ATIVO = 1"));
    db::Query o(*m_c, old.toText());
    o.bind(QStringLiteral("ID_REGISTRO_ABATE"), Value(31.0));
    const db::ResultSet ro = o.open();
    QCOMPARE(ro.rowCount(), 1);
    db::Query campos(*m_c, QStringLiteral("SELECT L.CONTEUDO FROM ZAMPO_VEN.LAYOUT_EXP_CAMPO L "
                                          "JOIN ZAMPO_VEN.LAYOUT_EXP_REGISTRO R "
                                          "  ON R.ID_LAYOUT_EXP_REGISTRO = L.ID_LAYOUT_EXP_REGISTRO "
                                          "WHERE R.ID_LAYOUT_EXP = 13 AND L.TIPO = 'V'"));
    const db::ResultSet rc = campos.open();
    // Checked before the loop, which would pass without testing anything if no field came back.
    QCOMPARE(rc.rowCount(), 4);
    // The content of a 'V' field is the name of a result column, so each one must exist in the
    // layout's own SQL.
    for (int i = 0; i < rc.rowCount(); ++i)
        QVERIFY2(ro.columnNames().contains(rc.at(i, 0).toText()), qPrintable(rc.at(i, 0).toText()));
}

void TstDemoPlant::scalesWithOptions_data()
{
    QTest::addColumn<qint64>("dias");
    QTest::addColumn<qint64>("registros");
    QTest::newRow("sem extras") << qint64(0) << qint64(0);
    QTest::newRow("só DIAs") << qint64(120) << qint64(0);
    QTest::newRow("só registros") << qint64(0) << qint64(75);
    // With the rows of the date this makes 2632 registrations against 1116 documents, so there
    // cannot be a separate document for each registration.
    QTest::newRow("mais registros que DIAs") << qint64(1000) << qint64(2600);
}

void TstDemoPlant::scalesWithOptions()
{
    QFETCH(qint64, dias);
    QFETCH(qint64, registros);
    // Declared before the connection, which is therefore closed before the folder is deleted.
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("db"));
    demo::Options options;
    options.dataAbate = kDataAbate;
    options.estacao = QStringLiteral("ESTACAO-TESTE");
    options.diasExtras = dias;
    options.registrosExtras = registros;
    demo::createDemoPlant(folder, options);

    // The soundness check covers the extra rows too, before the counts are looked at.
    QCOMPARE(db::schema::checkDatabase(folder), QStringList());
    auto c = openFolder(folder);
    // The rows of the date are always there and the options add to them: 120 extra documents give
    // 236.
    QCOMPARE(number(*c, QStringLiteral("SELECT COUNT(*) FROM ZAMPO_PEC.DIA")), kDiasDoDia + dias);
    QCOMPARE(number(*c, QStringLiteral("SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE")),
             kRegistrosDoDia + registros);
    // The stored number must be the highest id in use, otherwise the next registration would be
    // given an id that is taken. A plant in a folder keeps it in the SEQUENCIAS table, so the
    // server form is not needed here.
    QCOMPARE(
        number(*c, QStringLiteral("SELECT VALOR FROM ZAMPO_PEC.SEQUENCIAS WHERE NOME = 'SQ_REGISTRO_ABATE'")),
        number(*c, QStringLiteral("SELECT MAX(ID_REGISTRO_ABATE) FROM ZAMPO_PEC.REGISTRO_ABATE")));
    // The extra rows belong to earlier days; the date's lots are untouched.
    QCOMPARE(
        number(*c, QStringLiteral("SELECT COUNT(*) FROM ZAMPO_PEC.LOTE_ABATE WHERE DATA >= '2024-03-07'")),
        qint64(7));
    // A registration has to carry its lot's date, for the generated earlier days as well.
    QCOMPARE(number(*c, QStringLiteral("SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE R "
                                       "JOIN ZAMPO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE "
                                       "WHERE R.DATA_ABATE <> L.DATA")),
             qint64(0));
    // A day's sequences stay unique per company.
    QCOMPARE(
        number(*c, QStringLiteral("SELECT COUNT(*) FROM (SELECT DATA_ABATE, CODIGO_EMPRESA, SEQUENCIA_ABATE "
                                  "FROM ZAMPO_PEC.REGISTRO_ABATE GROUP BY 1, 2, 3 HAVING COUNT(*) > 1)")),
        qint64(0));
    // Only validity matters here; the counts per length are left unread because the extra
    // documents change them.
    QMap<int, int> lengths;
    QCOMPARE(invalidEarTags(*c, lengths), QStringList());
}

void TstDemoPlant::reproducibleForADate()
{
    QTemporaryDir root;
    // Each plant needs a folder name of its own, since createDemoPlant refuses a folder that
    // already has one. The connection closes on return, and only the text is kept.
    const auto plant = [&](const QString &name, const QDate &date) {
        demo::Options options;
        options.dataAbate = date;
        options.estacao = QStringLiteral("ESTACAO-TESTE");
        demo::createDemoPlant(root.filePath(name), options);
        auto c = openFolder(root.filePath(name));
        return dump(*c);
    };
    // The shared plant comes from TestDatabase and may be on the server, so this also shows that
    // both ways give the same documents.
    QCOMPARE(plant(QStringLiteral("a"), kDataAbate), dump(*m_c));
    // Moving the date by one day must change the documents. Without this line, a generator that
    // ignored the date would pass as reproducible.
    QVERIFY(plant(QStringLiteral("b"), kDataAbate.addDays(1)) != dump(*m_c));
}

void TstDemoPlant::refusesSecondPlant()
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("db"));
    demo::Options options;
    options.dataAbate = kDataAbate;
    options.estacao = QStringLiteral("ESTACAO-TESTE");
    demo::createDemoPlant(folder, options);
    // Different options make a second plant visible: if its rows were written after all, the count
    // below would be 166 and not 116.
    options.diasExtras = 50;
    QVERIFY_THROWS_EXCEPTION(db::Error, demo::createDemoPlant(folder, options));
    auto c = openFolder(folder);
    // The refusal must also leave the first plant as it was, so documents and companies are
    // counted again after the exception.
    QCOMPARE(number(*c, QStringLiteral("SELECT COUNT(*) FROM ZAMPO_PEC.DIA")), qint64(kDiasDoDia));
    QCOMPARE(number(*c, QStringLiteral("SELECT COUNT(*) FROM ZAMPO_FIS.EMPRESA")), qint64(2));
}

void TstDemoPlant::ecotraceIntegration_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("stored");
    // The stored address loses its final slash. Resource paths such as the one checked below begin
    // with a slash, so joining the two gives exactly one.
    QTest::newRow("com barra no fim") << "http://127.0.0.1:8089/"
                                      << "http://127.0.0.1:8089";
    QTest::newRow("sem barra") << "http://10.0.0.5:3000"
                               << "http://10.0.0.5:3000";
}

void TstDemoPlant::ecotraceIntegration()
{
    QFETCH(QString, url);
    QFETCH(QString, stored);
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("db"));
    demo::Options options;
    options.dataAbate = kDataAbate;
    options.estacao = QStringLiteral("ESTACAO-TESTE");
    // The flag is what adds the integration; the address alone is not tried without it.
    options.ecotrace = true;
    options.ecotraceUrl = url;
    demo::createDemoPlant(folder, options);
    auto c = openFolder(folder);
    db::Query q(*c,
                QStringLiteral(
                    "select id_integracao_api, url from zampo_mat.integracao_api where nome = 'ECOTRACE'"));
    const db::ResultSet r = q.open();
    QCOMPARE(r.rowCount(), 1);
    QCOMPARE(r.at(0, 1).toText(), stored);
    db::Query recurso(
        *c, QStringLiteral("SELECT STORED_PROCEDURE FROM ZAMPO_MAT.INTEGRACAO_RECURSO "
                           "WHERE ID_INTEGRACAO_API = :ID AND NOME_RECURSO = 'EnviaCorrelacionamentoAbate'"));
    // The id just read links the resource to this integration, so a resource stored under another
    // id would not be found.
    recurso.bind(QStringLiteral("ID"), r.at(0, 0));
    QCOMPARE(recurso.open().field(0).toText(), QStringLiteral("/Ecotrace/EnviaCorrelacionamentoAbate"));
    // Counts the whole table without a filter, so the number must change when a resource is added
    // to the generator.
    QCOMPARE(number(*c, QStringLiteral("SELECT COUNT(*) FROM ZAMPO_MAT.INTEGRACAO_RECURSO")), qint64(9));
}

// Runs with a core application only, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TstDemoPlant)
#include "tst_demoplant.moc"
