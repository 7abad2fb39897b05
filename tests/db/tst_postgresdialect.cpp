// The PostgreSQL side of the data-access layer that needs no server: reading
// "SERVER NAME" texts, the names the suite's SQL becomes, and the normalisation
// of the driver's values to the kinds the embedded database gives.

#include "base/Error.h"
#include "db/SqlText.h"
#include "db/postgres/PostgresDialect.h"
#include "db/postgres/PostgresServer.h"

#include <QTest>

using db::ColumnType;
using db::Value;

Q_DECLARE_METATYPE(db::Value::Kind)

class TstPostgresDialect : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void serverText_data();
    void serverText();
    void badServerText_data();
    void badServerText();
    void displayNeverShowsThePassword();
    void statements_data();
    void statements();
    void driverValues_data();
    void driverValues();
    void columnNames_data();
    void columnNames();
    void preparedStatements_data();
    void preparedStatements();
};

void TstPostgresDialect::preparedStatements_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("prepared");
    QTest::newRow("query") << "SELECT 1" << true;
    QTest::newRow("after a block comment") << "/*RotinasBalanca*/ SELECT * FROM T WHERE A = ?" << true;
    QTest::newRow("after line comments") << "-- one\n-- two\n  update T set A = 1" << true;
    QTest::newRow("parenthesised query") << "(SELECT 1) UNION (SELECT 2)" << true;
    QTest::newRow("common table expression") << "WITH X AS (SELECT 1) SELECT * FROM X" << true;
    QTest::newRow("table definition") << "CREATE TABLE ZAMPO.T (A numeric)" << false;
    QTest::newRow("session setting") << "SET lock_timeout = '1s'" << false;
    QTest::newRow("comment hiding a definition") << "/* SELECT */ DROP TABLE T" << false;
}

void TstPostgresDialect::preparedStatements()
{
    QFETCH(QString, sql);
    QFETCH(bool, prepared);
    QCOMPARE(db::PostgresDialect().canPrepare(sql), prepared);
}

void TstPostgresDialect::serverText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("options");
    QTest::newRow("folder") << "/srv/zampo/banco" << false << "" << -1 << ""
                            << ""
                            << ""
                            << "";
    QTest::newRow("windows folder") << "C:\\Zampo\\Banco" << false << "" << -1 << ""
                                    << ""
                                    << ""
                                    << "";
    QTest::newRow("uri")
        << "postgresql://operador:s%40nha@db.planta:5433/zampo?sslmode=require&connect_timeout=5" << true
        << "db.planta" << 5433 << "zampo"
        << "operador"
        << "s@nha"
        << "connect_timeout=5 sslmode=require";
    QTest::newRow("short scheme, socket folder")
        << "postgres://%2Frun%2Fzampo/zampo" << true << "/run/zampo" << -1 << "zampo"
        << ""
        << ""
        << "";
    QTest::newRow("ipv6 with port") << "postgresql://[::1]:5432/z" << true << "::1" << 5432 << "z"
                                    << ""
                                    << ""
                                    << "";
    QTest::newRow("key/value") << "host=/tmp/pg port=5432 dbname=zampo user=root" << true << "/tmp/pg" << 5432
                               << "zampo"
                               << "root"
                               << ""
                               << "";
    QTest::newRow("quoted values") << "dbname = 'banco da planta' password='it\\'s' application_name=zampo"
                                   << true << "" << -1 << "banco da planta"
                                   << ""
                                   << "it's"
                                   << "application_name=zampo";
}

void TstPostgresDialect::serverText()
{
    QFETCH(QString, text);
    QFETCH(bool, server);
    QCOMPARE(db::postgres::isServerText(text), server);
    if (!server)
        return;
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, database);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, options);
    const db::postgres::ServerAddress a = db::postgres::parseServerText(text);
    QCOMPARE(a.host, host);
    QCOMPARE(a.port, port);
    QCOMPARE(a.database, database);
    QCOMPARE(a.user, user);
    QCOMPARE(a.password, password);
    QStringList pairs;
    for (auto it = a.options.cbegin(); it != a.options.cend(); ++it)
        pairs << it.key() + "=" + it.value();
    QCOMPARE(pairs.join(' '), options);
    // The text written back reads as the same address.
    const db::postgres::ServerAddress again = db::postgres::parseServerText(a.toText());
    QCOMPARE(again.host, a.host);
    QCOMPARE(again.database, a.database);
    QCOMPARE(again.password, a.password);
    QCOMPARE(again.options, a.options);
}

void TstPostgresDialect::badServerText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("unclosed quote") << "host=/tmp dbname='zampo";
    QTest::newRow("key without value") << "host=/tmp dbname";
    QTest::newRow("port not a number") << "host=/tmp port=abc";
    QTest::newRow("option smuggling another keyword") << "host=/tmp sslmode='disable;password=x'";
    QTest::newRow("uri port out of range") << "postgresql://h:70000/z";
}

void TstPostgresDialect::badServerText()
{
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(db::Error, db::postgres::parseServerText(text));
}

void TstPostgresDialect::displayNeverShowsThePassword()
{
    const auto a = db::postgres::parseServerText("postgresql://op:segredo123@h/z");
    QVERIFY(!a.display().contains("segredo123"));
    QVERIFY(a.display().contains("dbname=z"));
}

void TstPostgresDialect::statements_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    QTest::newRow("stored unit") << "select ZAMPO.PKG_ZAMPO.Get_Empresa EMPRESA from dual"
                                 << "select zampo.pkg_zampo_get_empresa() EMPRESA from zampo.dual";
    QTest::newRow("unit without package") << "BEGIN ZAMPO.SET_NLS_PARAMETERS; END;"
                                          << "SELECT zampo.set_nls_parameters()";
    QTest::newRow("anonymous block with arguments")
        << " begin zampo_ven.pkg_layout_exp.setar_data_utilizacao(:id); end; "
        << "SELECT zampo_ven.pkg_layout_exp_setar_data_utilizacao(?)";
    QTest::newRow("sequence") << "SELECT ZAMPO_PEC.SQ_REGISTRO_ABATE.NEXTVAL SEQUENCIAL FROM DUAL"
                              << "SELECT nextval('zampo_pec.sq_registro_abate') SEQUENCIAL FROM zampo.dual";
    QTest::newRow("clock") << "SELECT SYSDATE \"Data\" FROM DUAL"
                           << "SELECT zampo.zampo_now() \"Data\" FROM zampo.dual";
    QTest::newRow("private value list") << "DELETE ZAMPO.CLAUSULA_IN WHERE CHAVE = :Chave"
                                        << "DELETE FROM pg_temp.clausula_in WHERE CHAVE = ?";
    QTest::newRow("tables as written") << "SELECT R.SEXO FROM ZAMPO_PEC.REGISTRO_ABATE R"
                                       << "SELECT R.SEXO FROM ZAMPO_PEC.REGISTRO_ABATE R";
    QTest::newRow("unnamed subquery gets a name")
        << "SELECT COUNT(*) FROM (SELECT A FROM T GROUP BY A HAVING COUNT(*) > 1)"
        << "SELECT COUNT(*) FROM (SELECT A FROM T GROUP BY A HAVING COUNT(*) > 1) zampo_sub_1";
    QTest::newRow("nested, before WHERE and after a join")
        << "SELECT * FROM (SELECT X FROM (SELECT 1 X) WHERE X = 1) WHERE 1 = 1 AND EXISTS (SELECT 1) "
           "JOIN (SELECT 2 Y) ON 1 = 1"
        << "SELECT * FROM (SELECT X FROM (SELECT 1 X) zampo_sub_1 WHERE X = 1) zampo_sub_2 WHERE 1 = 1 AND "
           "EXISTS (SELECT 1) JOIN (SELECT 2 Y) zampo_sub_3 ON 1 = 1";
    QTest::newRow("named subqueries and literals untouched")
        << "SELECT ')' FROM (SELECT '(' A) S, (SELECT 1) AS T WHERE A IN (SELECT 1)"
        << "SELECT ')' FROM (SELECT '(' A) S, (SELECT 1) AS T WHERE A IN (SELECT 1)";
    QTest::newRow("quoted names in capitals are the plain names")
        << "SELECT RPAD(\"NUMERO_BRINCO\", 10) X1, 'A \"B\"' \"Data\" FROM ZAMPO_PEC.REGISTRO_ABATE"
        << "SELECT RPAD(\"numero_brinco\", 10) X1, 'A \"B\"' \"Data\" FROM ZAMPO_PEC.REGISTRO_ABATE";
    QTest::newRow("a parameter tested only for null is sent as text")
        << "SELECT 1 FROM T WHERE (:CRACHA IS NULL OR CRACHA = :CRACHA) AND :B\n is NOT null AND :C ISNULL"
        << "SELECT 1 FROM T WHERE (CAST(? AS TEXT) IS NULL OR CRACHA = ?) AND CAST(? AS TEXT)\n is NOT null "
           "AND ? ISNULL";
    QTest::newRow("oracle column types")
        << "CREATE TABLE ZAMPO.T (A NUMBER(8), B VARCHAR2(3), C DATE)"
        << "CREATE TABLE ZAMPO.T (A numeric(8), B varchar(3), C timestamp(0))";
}

void TstPostgresDialect::statements()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    const db::PostgresDialect dialect;
    QCOMPARE(db::parseSql(sql, &dialect).text, expected);
}

void TstPostgresDialect::driverValues_data()
{
    QTest::addColumn<QVariant>("raw");
    QTest::addColumn<int>("oid");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("precision");
    QTest::addColumn<db::Value::Kind>("kind");
    QTest::addColumn<QString>("text");
    using K = db::Value::Kind;
    QTest::newRow("numeric(8) as text")
        << QVariant(QStringLiteral("42")) << 1700 << 8 << 0 << K::Int32 << "42";
    QTest::newRow("numeric(15) as text")
        << QVariant(QStringLiteral("123456789012345")) << 1700 << 15 << 0 << K::Int64 << "123456789012345";
    QTest::newRow("numeric(15,2)") << QVariant(QStringLiteral("10.50")) << 1700 << 15 << 2 << K::Double
                                   << "10,5";
    QTest::newRow("numeric without scale, whole")
        << QVariant(QStringLiteral("7")) << 1700 << -1 << -1 << K::Int32 << "7";
    QTest::newRow("numeric without scale, fraction")
        << QVariant(QStringLiteral("7.25")) << 1700 << -1 << -1 << K::Double << "7,25";
    QTest::newRow("bigint arrives unsigned") << QVariant(qulonglong(5)) << 20 << 8 << -1 << K::Int32 << "5";
    QTest::newRow("wide bigint") << QVariant(qulonglong(5000000000ULL)) << 20 << 8 << -1 << K::Int64
                                 << "5000000000";
    QTest::newRow("negative bigint") << QVariant(qlonglong(-3)) << 20 << 8 << -1 << K::Int32 << "-3";
    QTest::newRow("integer") << QVariant(int(12)) << 23 << 4 << -1 << K::Int32 << "12";
    QTest::newRow("double") << QVariant(2.5) << 701 << 8 << -1 << K::Double << "2,5";
    QTest::newRow("timestamp") << QVariant(QDateTime(QDate(2026, 12, 15), QTime(6, 30))) << 1114 << 8 << 3
                               << K::DateTime << "15/12/2026 06:30:00";
    QTest::newRow("date") << QVariant(QDate(2026, 12, 15)) << 1082 << 4 << -1 << K::DateTime << "15/12/2026";
    QTest::newRow("varchar") << QVariant(QStringLiteral("Carcaça")) << 1043 << 60 << -1 << K::Text
                             << "Carcaça";
    QTest::newRow("bytea") << QVariant(QByteArray("ZPL")) << 17 << -1 << -1 << K::Text << "ZPL";
    QTest::newRow("null") << QVariant(QMetaType::fromType<QString>()) << 1043 << 60 << -1 << K::Null << "";
}

void TstPostgresDialect::driverValues()
{
    QFETCH(QVariant, raw);
    QFETCH(int, oid);
    QFETCH(int, length);
    QFETCH(int, precision);
    QFETCH(db::Value::Kind, kind);
    QFETCH(QString, text);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const db::PostgresDialect dialect;
    const Value v = dialect.fromDriver(raw, db::PostgresDialect::typeOf(oid, length, precision));
    QLocale::setDefault(QLocale::c());
    QCOMPARE(v.kind(), kind);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QString shown = v.toText();
    QLocale::setDefault(QLocale::c());
    QCOMPARE(shown, text);
}

void TstPostgresDialect::columnNames_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("expected");
    QTest::newRow("unquoted") << "empresa"
                              << "EMPRESA";
    QTest::newRow("quoted with capitals") << "Data"
                                          << "Data";
    QTest::newRow("digits and underscore") << "layout_etiqueta_300dpi"
                                           << "LAYOUT_ETIQUETA_300DPI";
}

void TstPostgresDialect::columnNames()
{
    QFETCH(QString, driver);
    QFETCH(QString, expected);
    QCOMPARE(db::PostgresDialect().columnName(driver), expected);
}

QTEST_GUILESS_MAIN(TstPostgresDialect)
#include "tst_postgresdialect.moc"
