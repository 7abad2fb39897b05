// Statements on a real embedded database: named parameters matched without
// regard to case, the type mapping from declared column types, transactions
// across schema files, and the Oracle-style functions of stored SQL.

#include "TestDatabase.h"
#include "base/Error.h"
#include "db/Query.h"

#include <QTest>

using db::Value;

// Builds a fresh database and connection before each test, runs SQL text through db::Query, and
// compares the values that come back with literal expectations. Every SQL test shares the
// connection and the table made in init(), and since that set-up repeats for each data row, a row
// finds the table empty. The _data slots supply rows to the slot of the same name; there an
// invalid date stands for "must throw". The two date text tests convert values directly and send
// no statement of their own.
class TstQuery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void parametersMatchWithoutCase();
    void unboundParameterFailsLoudly();
    void typeMapping_data();
    void typeMapping();
    void datesRoundTrip();
    void datesFromText_data();
    void datesFromText();
    void datesToStoredText_data();
    void datesToStoredText();
    void transactionRollsBackAcrossSchemas();
    void transactionCommits();
    void oracleFunctions_data();
    void oracleFunctions();

private:
    // Declared before m_c, so implicit destruction also drops the connection before the database
    // it came from.
    std::unique_ptr<testsupport::TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_c;
};

// Gives each kind of declaration its own column: whole numbers of several widths, a scaled
// decimal, a number without precision, a date and a text. typeMapping() picks one column per data
// row.
void TstQuery::init()
{
    m_db = std::make_unique<testsupport::TestDatabase>();
    m_c = m_db->connect();
    db::Query(*m_c,
              "CREATE TABLE ZAMPO.TIPOS_TESTE (N2 NUMBER(2), N4 NUMBER(4), N8 NUMBER(8), N15 NUMBER(15), "
              "D15 NUMBER(15,2), NL NUMBER, DT DATE, TX VARCHAR2(20))")
        .exec();
}

void TstQuery::cleanup()
{
    // The connection is released first, while the database that produced it still exists.
    m_c.reset();
    m_db.reset();
}

void TstQuery::parametersMatchWithoutCase()
{
    // Both placeholders are bound below in a different case from the one written here: :empresa as
    // EMPRESA and :Texto as texto. exec() returns the number of rows written, here 1.
    db::Query insert(*m_c, "INSERT INTO ZAMPO.TIPOS_TESTE (N8, TX) VALUES (:empresa, :Texto)");
    insert.bind("EMPRESA", Value(7));
    insert.bind("texto", Value("sete"));
    QCOMPARE(insert.exec(), 1);

    // One parameter appears twice in different case, and the single bind has to fill both places.
    // With 7 the condition is N8 = 7 OR N8 = 107, so exactly the one stored row matches.
    db::Query q(*m_c, "SELECT TX FROM ZAMPO.TIPOS_TESTE WHERE N8 = :Empresa OR N8 = :EMPRESA + 100");
    q.bind("empresa", Value(7));
    db::ResultSet r = q.open();
    QCOMPARE(r.rowCount(), 1);
    // Result fields are also looked up without regard to case: the statement selects TX.
    QCOMPARE(r.field("tx").toText(), QString("sete"));
}

void TstQuery::unboundParameterFailsLoudly()
{
    db::Query q(*m_c, "SELECT TX FROM ZAMPO.TIPOS_TESTE WHERE N8 = :EMPRESA");
    // The bound name lacks the final A, so :EMPRESA has no value. Running it as null would match
    // no row and look like an ordinary empty result, which is why open() has to throw. The bind
    // itself stands outside the check and must not throw.
    q.bind("EMPRES", Value(1));
    QVERIFY_THROWS_EXCEPTION(db::Error, q.open());
}

// The "stored" column holds an SQL literal that is pasted into the INSERT, so dates and texts
// carry their own quotes and NULL stands bare.
void TstQuery::typeMapping_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");

    using K = Value::Kind;
    QTest::newRow("NUMBER(2) is a small integer") << "N2"
                                                  << "12" << int(K::Int32) << "12";
    QTest::newRow("NUMBER(4)") << "N4"
                               << "1234" << int(K::Int32) << "1234";
    QTest::newRow("NUMBER(8)") << "N8"
                               << "12345678" << int(K::Int32) << "12345678";
    // 105000000000001 is far above 2147483647, the largest 32-bit integer, so this column needs
    // the wide kind.
    QTest::newRow("NUMBER(15) is wide") << "N15"
                                        << "105000000000001" << int(K::Int64) << "105000000000001";
    QTest::newRow("decimal with fraction") << "D15"
                                           << "12.5" << int(K::Double) << "12.5";
    // The declared scale decides the kind, not the value: 12 in a NUMBER(15,2) column is a Double,
    // yet its text shows no decimals.
    QTest::newRow("decimal stored whole is still a double") << "D15"
                                                            << "12" << int(K::Double) << "12";
    // Without a declared precision a whole 3 comes back as Int32, unlike the whole 12 in the
    // scaled column above.
    QTest::newRow("undeclared precision, whole") << "NL"
                                                 << "3" << int(K::Int32) << "3";
    QTest::newRow("date") << "DT"
                          << "'2024-03-07 14:05:09'" << int(K::DateTime) << "07/03/2024 14:05:09";
    // A time of exactly midnight is left out of the text, so only the day, month and year remain.
    QTest::newRow("date without time") << "DT"
                                       << "'2024-03-07 00:00:00'" << int(K::DateTime) << "07/03/2024";
    QTest::newRow("text") << "TX"
                          << "'abc'" << int(K::Text) << "abc";
    // A null reports Kind::Null whatever the column's declared type, and its text is empty.
    QTest::newRow("null number") << "N8"
                                 << "NULL" << int(K::Null) << "";
    QTest::newRow("null text") << "TX"
                               << "NULL" << int(K::Null) << "";
}

void TstQuery::typeMapping()
{
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(int, kind);
    QFETCH(QString, text);
    // Column names cannot be bound as parameters, so name and literal go into the statement text.
    // The table was empty before, so the SELECT needs no WHERE.
    db::Query(*m_c, QString("INSERT INTO ZAMPO.TIPOS_TESTE (%1) VALUES (%2)").arg(column, stored)).exec();
    // The Query is a temporary that ends with this statement; the result set has to remain
    // readable without it.
    db::ResultSet r = db::Query(*m_c, QString("SELECT %1 FROM ZAMPO.TIPOS_TESTE").arg(column)).open();
    QCOMPARE(int(r.field(column).kind()), kind);
    QCOMPARE(r.field(column).toText(), text);
}

void TstQuery::datesRoundTrip()
{
    const QDateTime moment(QDate(2026, 12, 15), QTime(6, 30, 1));
    db::Query insert(*m_c, "INSERT INTO ZAMPO.TIPOS_TESTE (DT) VALUES (:DT)");
    insert.bind("DT", Value(moment));
    insert.exec();
    db::Query q(*m_c, "SELECT DT FROM ZAMPO.TIPOS_TESTE WHERE DT >= :DESDE");
    // A bare date serves as the lower bound. The row of 06:30:01 on that same day must still
    // qualify, so the date may not compare as later than any time within it.
    q.bind("DESDE", Value(QDate(2026, 12, 15)));
    db::ResultSet r = q.open();
    QCOMPARE(r.rowCount(), 1);
    QCOMPARE(r.field("DT").toDateTime(), moment);
}

// Texts read as dates (the server clock, untyped columns): the stored form and
// the others the plant types; an impossible date is an error, never a guess.
void TstQuery::datesFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");
    // Default-constructed and therefore invalid: datesFromText() takes it as the sign that the
    // conversion must throw.
    const QDateTime none;
    QTest::newRow("stored") << "2026-12-15 06:30:01" << QDateTime(QDate(2026, 12, 15), QTime(6, 30, 1));
    QTest::newRow("stored, padded") << " 2026-12-15 23:59:59 " << QDateTime(QDate(2026, 12, 15), QTime(23, 59, 59));
    QTest::newRow("leap day") << "2028-02-29 00:00:00" << QDateTime(QDate(2028, 2, 29), QTime(0, 0));
    // Must not roll over into 3 March.
    QTest::newRow("31 February") << "2026-02-31 00:00:00" << none;
    // Must not be taken as midnight of the following day.
    QTest::newRow("hour 24") << "2026-12-15 24:00:00" << none;
    // The sign fills one of the four year places, so the text has the same length and separators
    // as the stored form and only a check of each digit can reject it.
    QTest::newRow("sign in the year") << "-026-12-15 06:30:01" << none;
    QTest::newRow("letters") << "2026-1a-15 06:30:01" << none;
    // Reading keeps the fraction, 250 ms here, whereas writing through storedDateTimeText() drops
    // it.
    QTest::newRow("milliseconds") << "2026-12-15 06:30:01.250" << QDateTime(QDate(2026, 12, 15), QTime(6, 30, 1, 250));
    QTest::newRow("date only") << "2026-12-15" << QDateTime(QDate(2026, 12, 15), QTime(0, 0));
    // With slashes the day comes first.
    QTest::newRow("typed") << "15/12/2026 06:30:01" << QDateTime(QDate(2026, 12, 15), QTime(6, 30, 1));
}

void TstQuery::datesFromText()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    if (expected.isValid())
        QCOMPARE(Value(text).toDateTime(), expected);
    else
        QVERIFY_THROWS_EXCEPTION(db::Error, Value(text).toDateTime());
}

// Dates bound to a statement: the stored form, in local time or UTC alike
// (the slaughter date is a UTC midnight), milliseconds dropped, short years padded.
void TstQuery::datesToStoredText_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("expected");
    QTest::newRow("local") << QDateTime(QDate(2026, 12, 15), QTime(6, 30, 1)) << "2026-12-15 06:30:01";
    // The clock reading is written as it stands. Converting to local time three hours behind UTC
    // would give 21:00 on 14 December, the wrong day.
    QTest::newRow("UTC midnight") << QDateTime(QDate(2026, 12, 15), QTime(0, 0), Qt::UTC) << "2026-12-15 00:00:00";
    // Cut, not rounded: rounding 999 ms up would move the text to 2026-01-03 00:00:00.
    QTest::newRow("milliseconds") << QDateTime(QDate(2026, 1, 2), QTime(23, 59, 59, 999)) << "2026-01-02 23:59:59";
    QTest::newRow("short year") << QDateTime(QDate(999, 3, 4), QTime(5, 6, 7), Qt::UTC) << "0999-03-04 05:06:07";
    QTest::newRow("invalid") << QDateTime() << QString();
}

void TstQuery::datesToStoredText()
{
    QFETCH(QDateTime, moment);
    QFETCH(QString, expected);
    QCOMPARE(db::storedDateTimeText(moment), expected);
    // Qt's own formatting serves as a second reference, so the function must agree with this
    // pattern for every valid row.
    if (moment.isValid())
        QCOMPARE(db::storedDateTimeText(moment), moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void TstQuery::transactionRollsBackAcrossSchemas()
{
    // Created before the transaction starts, so the rollback leaves the table in place for the
    // SELECT at the end. It has the same name as the table in ZAMPO, and only the schema tells
    // them apart.
    db::Query(*m_c, "CREATE TABLE ZAMPO_PEC.TIPOS_TESTE (N8 NUMBER(8))").exec();
    {
        // Leaves its scope without commit(), which must undo both inserts.
        db::Transaction t(*m_c);
        db::Query(*m_c, "INSERT INTO ZAMPO.TIPOS_TESTE (N8) VALUES (1)").exec();
        db::Query(*m_c, "INSERT INTO ZAMPO_PEC.TIPOS_TESTE (N8) VALUES (1)").exec();
        QVERIFY(m_c->inTransaction());
    }
    QVERIFY(!m_c->inTransaction());
    QVERIFY(db::Query(*m_c, "SELECT N8 FROM ZAMPO.TIPOS_TESTE").open().isEmpty());
    QVERIFY(db::Query(*m_c, "SELECT N8 FROM ZAMPO_PEC.TIPOS_TESTE").open().isEmpty());
}

void TstQuery::transactionCommits()
{
    {
        db::Transaction t(*m_c);
        db::Query(*m_c, "INSERT INTO ZAMPO.TIPOS_TESTE (N8) VALUES (1)").exec();
        // After this the end of the scope has nothing left to undo.
        t.commit();
    }
    // Seen from a second connection: the rows are really written.
    auto other = m_db->connect();
    QCOMPARE(db::Query(*other, "SELECT N8 FROM ZAMPO.TIPOS_TESTE").open().rowCount(), 1);
}

void TstQuery::oracleFunctions_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");

    QTest::newRow("NVL null") << "NVL(NULL, 'x')"
                              << "x";
    QTest::newRow("NVL value") << "NVL('a', 'x')"
                               << "a";
    QTest::newRow("RPAD pads") << "RPAD('ab', 5, '.')"
                               << "ab...";
    // Asking for fewer characters than the text has cuts it, and the pad argument may be left out.
    QTest::newRow("RPAD cuts") << "RPAD('abcdef', 3)"
                               << "abc";
    QTest::newRow("LPAD zeros") << "LPAD('7', 4, '0')"
                                << "0007";
    QTest::newRow("TRIM") << "TRIM('  a b  ')"
                          << "a b";
    QTest::newRow("TO_CHAR date") << "TO_CHAR('2024-03-07 14:05:09', 'DD/MM/YYYY HH24:MI:SS')"
                                  << "07/03/2024 14:05:09";
    QTest::newRow("TO_CHAR date short year") << "TO_CHAR('2024-03-07 00:00:00', 'DD/MM/YY')"
                                             << "07/03/24";
    // The month name is English and in capitals, although the number formats below use Brazilian
    // separators.
    QTest::newRow("TO_CHAR month name") << "TO_CHAR('2024-03-07 00:00:00', 'DD-MON-YYYY')"
                                        << "07-MAR-2024";
    QTest::newRow("TO_CHAR zeros") << "TO_CHAR(42, 'FM00000')"
                                   << "00042";
    // G gives the point between thousands and D the decimal comma. FM removes the leading blanks,
    // while the zeros after D keep two decimals: 1234.5 becomes 1.234,50.
    QTest::newRow("TO_CHAR decimal comma") << "TO_CHAR(1234.5, 'FM999G990D00')"
                                           << "1.234,50";
    // The 0 just before D keeps the digit in front of the comma; the two 9s print nothing.
    QTest::newRow("TO_CHAR small decimal") << "TO_CHAR(0.5, 'FM990D00')"
                                           << "0,50";
    // Without FM the width is four digit places plus one for the sign, so 42 gets three blanks
    // before it.
    QTest::newRow("TO_CHAR padded") << "TO_CHAR(42, '9999')"
                                    << "   42";
    // Five digits do not fit three places, so the whole width is filled with #: three places and
    // the sign make four.
    QTest::newRow("TO_CHAR overflow") << "TO_CHAR(12345, '999')"
                                      << "####";
    QTest::newRow("TO_CHAR plain") << "TO_CHAR(15)"
                                   << "15";
    QTest::newRow("TRUNC date") << "TRUNC('2024-03-07 14:05:09')"
                                << "2024-03-07 00:00:00";
    QTest::newRow("TRUNC number") << "TRUNC(12.79)"
                                  << "12";
    // Cuts toward zero at the second decimal; rounding would give 12.79.
    QTest::newRow("TRUNC places") << "TRUNC(12.789, 2)"
                                  << "12.78";
    QTest::newRow("MONTHS_BETWEEN whole") << "MONTHS_BETWEEN('2024-03-15', '2023-01-15')"
                                          << "14";
    // Both dates are the last day of their month, which counts as a whole month although the days
    // are 29 and 31.
    QTest::newRow("MONTHS_BETWEEN month ends") << "MONTHS_BETWEEN('2024-02-29', '2024-01-31')"
                                               << "1";
    // The days left over are divided by 31: 15 / 31 = 0.48387, rounded to 0.4839.
    QTest::newRow("MONTHS_BETWEEN fraction") << "ROUND(MONTHS_BETWEEN('2024-03-20', '2024-03-05'), 4)"
                                             << "0.4839";
    // Arguments after the first go in pairs of search and result, and a last one without a partner
    // is the default. 2 fails against 1, then matches 2 and yields 'dois'.
    QTest::newRow("DECODE match") << "DECODE(2, 1, 'um', 2, 'dois', 'outro')"
                                  << "dois";
    QTest::newRow("DECODE default") << "DECODE(9, 1, 'um', 'outro')"
                                    << "outro";
    // DECODE counts two nulls as equal, which the SQL = operator does not.
    QTest::newRow("DECODE null matches null") << "DECODE(NULL, NULL, 'nulo', 'outro')"
                                              << "nulo";
}

void TstQuery::oracleFunctions()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    db::ResultSet r = db::Query(*m_c, "SELECT " + expression + " AS R FROM DUAL").open();
    const Value v = r.field("R");
    // Doubles go through QString::number, which writes a decimal point whatever the locale and at
    // most six significant digits, so 12.78 compares as plain text. Other kinds use their own
    // text.
    const QString text = v.kind() == Value::Kind::Double ? QString::number(v.toDouble()) : v.toText();
    QCOMPARE(text, expected);
}

QTEST_GUILESS_MAIN(TstQuery)
#include "tst_query.moc"
