// The schema on the PostgreSQL server: the translation of the table scripts,
// the script splitter, and (when the tests run on a server) creating, refusing
// to overwrite, and checking a server database.

#include "TestDatabase.h"
#include "base/Error.h"
#include "db/CommonRoutines.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/postgres/PostgresSchema.h"
#include "db/postgres/PostgresServer.h"
#include "db/sqlite/SqliteFiles.h"

#include <QTest>

using testsupport::TestDatabase;

namespace {

// Drops every schema of the suite, leaving an empty database.
void emptyDatabase(const TestDatabase &database)
{
    QStringList schemas;
    for (const QString &s : db::sqlite::schemaNames())
        schemas << s.toLower();
    database.execOnServer(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schemas.join(QStringLiteral(", "))));
}

} // namespace

class TstSchemaServer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void translation_data();
    void translation();
    void unknownSequenceRowIsRefused();
    void splitScript_data();
    void splitScript();
    void createOnEmptyDatabase();
    void createOverExistingFails_data();
    void createOverExistingFails();
    void checkReportsDamage_data();
    void checkReportsDamage();
};

void TstSchemaServer::translation_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");
    QTest::newRow("column types")
        << "CREATE TABLE ZAMPO_PEC.T (A NUMBER(8) NOT NULL PRIMARY KEY, B NUMBER(15,2), C NUMBER, "
           "D VARCHAR2(60), E CHAR(2), F DATE, G CLOB, H BLOB, NUMBER_DATE NUMBER(1) DEFAULT 0);"
        << QStringList{
               "CREATE TABLE ZAMPO_PEC.T (A numeric(8) NOT NULL PRIMARY KEY, B numeric(15,2), C numeric, "
               "D varchar(60), E CHAR(2), F timestamp(0), G text, H bytea, NUMBER_DATE numeric(1) DEFAULT "
               "0)"};
    QTest::newRow("a column added by an upgrade")
        << "ALTER TABLE ZAMPO_PEC.T ADD COLUMN X NUMBER(15,2) DEFAULT 0;"
        << QStringList{"ALTER TABLE ZAMPO_PEC.T ADD COLUMN X numeric(15,2) DEFAULT 0"};
    QTest::newRow("index goes beside its table")
        << "CREATE UNIQUE INDEX ZAMPO_PEC.UK_X ON T (A, B);\nCREATE INDEX ZAMPO_PEC.IX_Y ON T (SUBSTR(D, 10, "
           "6));"
        << QStringList{"CREATE UNIQUE INDEX uk_x ON T (A, B)", "CREATE INDEX ix_y ON T (SUBSTR(D, 10, 6))"};
    QTest::newRow("sequences become real sequences")
        << "CREATE TABLE ZAMPO_PEC.SEQUENCIAS (\n  NOME VARCHAR2(60) NOT NULL PRIMARY KEY,\n  VALOR "
           "NUMBER(18)\n);\n"
           "INSERT INTO ZAMPO_PEC.SEQUENCIAS (NOME, VALOR, INCREMENTO) VALUES ('SQ_A', 0, 1);\n"
           "INSERT INTO ZAMPO_PEC.SEQUENCIAS (NOME, VALOR, INCREMENTO) VALUES ('SQ_B', 99, 10);"
        << QStringList{"CREATE SEQUENCE zampo_pec.sq_a INCREMENT BY 1 MINVALUE 1 START WITH 1",
                       "CREATE SEQUENCE zampo_pec.sq_b INCREMENT BY 10 MINVALUE 1 START WITH 109"};
    QTest::newRow("comments and views pass")
        << "-- a note; with a semicolon\nCREATE VIEW ZAMPO_PEC.V AS\nSELECT A -- the key\n  FROM T;"
        << QStringList{"CREATE VIEW ZAMPO_PEC.V AS\nSELECT A \n  FROM T"};
}

void TstSchemaServer::translation()
{
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    QCOMPARE(db::postgres::translateSchemaScript(script), statements);
}

void TstSchemaServer::unknownSequenceRowIsRefused()
{
    QVERIFY_THROWS_EXCEPTION(db::Error,
                             db::postgres::translateSchemaScript(
                                 "INSERT INTO ZAMPO.SEQUENCIAS (NOME, VALOR) VALUES ('SQ_A', 0);"));
}

void TstSchemaServer::splitScript_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");
    QTest::newRow("function body keeps its semicolons")
        << "CREATE FUNCTION f() RETURNS int LANGUAGE plpgsql AS $$\nBEGIN\n  RETURN 1;\nEND\n$$;\nSELECT f();"
        << QStringList{"CREATE FUNCTION f() RETURNS int LANGUAGE plpgsql AS $$\nBEGIN\n  RETURN 1;\nEND\n$$",
                       "SELECT f()"};
    QTest::newRow("tagged body") << "DO $x$ BEGIN PERFORM ';'; END $x$;"
                                 << QStringList{"DO $x$ BEGIN PERFORM ';'; END $x$"};
    QTest::newRow("literals") << "SELECT 'a;b', E'c\\';d', \"e;f\";"
                              << QStringList{"SELECT 'a;b', E'c\\';d', \"e;f\""};
    QTest::newRow("comments only") << "-- nothing; here\n/* nor; here */\n" << QStringList();
    QTest::newRow("last statement without a semicolon") << "SELECT 1;\nSELECT 2\n"
                                                        << QStringList{"SELECT 1", "SELECT 2"};
}

void TstSchemaServer::splitScript()
{
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    QCOMPARE(db::postgres::splitScript(script), statements);
}

void TstSchemaServer::createOnEmptyDatabase()
{
    if (!TestDatabase::onServer())
        QSKIP("server only");
    TestDatabase database;
    emptyDatabase(database);
    QVERIFY(!db::schema::databaseExists(database.folder()));
    QVERIFY(!db::schema::checkDatabase(database.folder()).isEmpty());

    db::schema::createDatabase(database.folder());

    QVERIFY(db::schema::databaseExists(database.folder()));
    QCOMPARE(db::schema::checkDatabase(database.folder()), QStringList());
    // A session works on it: units, sequences from their first number, the clock.
    auto c = database.connect(QStringLiteral("3"));
    QCOMPARE(db::EmpresaAtual(*c).toInt(), 3);
    QCOMPARE(db::ProximaSequencia(*c, QStringLiteral("ZAMPO_PEC.SQ_REGISTRO_ABATE")), 1.0);
    QCOMPARE(db::ProximaSequencia(*c, QStringLiteral("ZAMPO_PEC.SQ_REGISTRO_ABATE")), 2.0);
    c->setFixedServerNow(QDateTime(QDate(2026, 12, 15), QTime(6, 30, 0)));
    QCOMPARE(db::DataHoraServidor(*c), QDateTime(QDate(2026, 12, 15), QTime(6, 30, 0)));
}

void TstSchemaServer::createOverExistingFails_data()
{
    QTest::addColumn<bool>("complete");
    QTest::newRow("banco completo") << true;
    QTest::newRow("esquema solto") << false;
}

void TstSchemaServer::createOverExistingFails()
{
    if (!TestDatabase::onServer())
        QSKIP("server only");
    QFETCH(bool, complete);
    TestDatabase database;
    if (!complete) {
        emptyDatabase(database);
        database.execOnServer("CREATE SCHEMA zampo_pec; CREATE TABLE zampo_pec.marca (x varchar(1))");
    } else {
        database.execOnServer(
            "INSERT INTO zampo.config_zampo (id_config_zampo, tipo_sequencia_abate) VALUES (7, 'X')");
    }

    QVERIFY_THROWS_EXCEPTION(db::Error, db::schema::createDatabase(database.folder()));

    if (complete) {
        QCOMPARE(db::schema::checkDatabase(database.folder()), QStringList());
        auto c = database.connect();
        db::Query q(*c, "SELECT TIPO_SEQUENCIA_ABATE FROM ZAMPO.CONFIG_ZAMPO WHERE ID_CONFIG_ZAMPO = 7");
        QCOMPARE(q.open().field(0).toText(), QStringLiteral("X"));
    } else {
        // Nothing was built beside the stray schema.
        QVERIFY(!db::schema::databaseExists(database.folder()));
        const QStringList problems = db::schema::checkDatabase(database.folder());
        QVERIFY(problems.contains(QStringLiteral("O esquema zampo não existe.")));
    }
}

void TstSchemaServer::checkReportsDamage_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("problem");
    QTest::newRow("tabela removida") << "DROP TABLE zampo_pec.registro_curral"
                                     << "A tabela ZAMPO_PEC.REGISTRO_CURRAL não existe.";
    QTest::newRow("coluna removida") << "ALTER TABLE zampo_pec.registro_abate DROP COLUMN tag_rfid"
                                     << "A coluna ZAMPO_PEC.REGISTRO_ABATE.TAG_RFID não existe.";
    QTest::newRow("coluna de outro tipo")
        << "ALTER TABLE zampo_pcp.pacote_grf ALTER COLUMN descricao TYPE varchar(30)"
        << "A coluna ZAMPO_PCP.PACOTE_GRF.DESCRICAO é do tipo VARCHAR2(30); o tipo esperado é VARCHAR2(100).";
    QTest::newRow("coluna sem NOT NULL")
        << "ALTER TABLE zampo_pcp.pacote_grf ALTER COLUMN descricao DROP NOT NULL"
        << "A coluna ZAMPO_PCP.PACOTE_GRF.DESCRICAO deveria ser obrigatória (NOT NULL).";
    QTest::newRow("índice removido") << "DROP INDEX zampo_pec.ix_dia_numero"
                                     << "O índice ZAMPO_PEC.IX_DIA_NUMERO não existe.";
    QTest::newRow("visão removida") << "DROP VIEW zampo_pec.v_sigla_ident_rastreabilidade"
                                    << "A visão ZAMPO_PEC.V_SIGLA_IDENT_RASTREABILIDADE não existe.";
    QTest::newRow("sequência removida") << "DROP SEQUENCE zampo_pcp.sq_arquivos_grf_impressao"
                                        << "A sequência ZAMPO_PCP.SQ_ARQUIVOS_GRF_IMPRESSAO não existe.";
    QTest::newRow("coluna obrigatória que aceitava nulos")
        << "ALTER TABLE zampo_pec.dia ALTER COLUMN id_gta SET NOT NULL"
        << "A coluna ZAMPO_PEC.DIA.ID_GTA é obrigatória (NOT NULL); deveria aceitar nulos.";
    QTest::newRow("coluna a mais") << "ALTER TABLE zampo_pec.dia ADD COLUMN observacao varchar(10)"
                                   << "A coluna ZAMPO_PEC.DIA.OBSERVACAO não faz parte do esquema.";
    QTest::newRow("tabela a mais") << "CREATE TABLE zampo_ven.sobra (x numeric(1))"
                                   << "A tabela ZAMPO_VEN.SOBRA não faz parte do esquema.";
    QTest::newRow("índice com outras colunas")
        << "DROP INDEX zampo_pec.ix_registro_abate_dia; "
           "CREATE INDEX ix_registro_abate_dia ON zampo_pec.registro_abate (id_dia)"
        << "O índice ZAMPO_PEC.IX_REGISTRO_ABATE_DIA é sobre REGISTRO_ABATE (ID_DIA); o esperado é sobre "
           "REGISTRO_ABATE (ID_DIA, DATA_ABATE).";
    QTest::newRow("índice de expressão com outra expressão")
        << "DROP INDEX zampo_pec.ix_dia_numero_curto; "
           "CREATE INDEX ix_dia_numero_curto ON zampo_pec.dia (substr(numero_dia, 9, 6))"
        << "O índice ZAMPO_PEC.IX_DIA_NUMERO_CURTO é sobre DIA (SUBSTR(NUMERO_DIA, 9, 6)); o esperado é "
           "sobre DIA "
           "(SUBSTR(NUMERO_DIA, 10, 6)).";
    QTest::newRow("índice a mais") << "CREATE INDEX ix_sobra ON zampo_pec.dia (id_gta, numero_dia)"
                                   << "O índice ZAMPO_PEC.IX_SOBRA não faz parte do esquema.";
    QTest::newRow("unidade removida") << "DROP FUNCTION zampo.pkg_zampo_get_empresa()"
                                      << "A unidade armazenada ZAMPO.PKG_ZAMPO_GET_EMPRESA() não existe.";
    QTest::newRow("unidade alterada")
        << "CREATE OR REPLACE FUNCTION zampo.pkg_zampo_get_empresa() RETURNS numeric LANGUAGE sql AS $$ "
           "SELECT 7 $$"
        << "A unidade armazenada ZAMPO.PKG_ZAMPO_GET_EMPRESA() difere da desta versão do sistema.";
    QTest::newRow("unidade a mais")
        << "CREATE FUNCTION zampo_pec.sobra(p_x integer) RETURNS integer LANGUAGE sql AS $$ SELECT p_x $$"
        << "A unidade armazenada ZAMPO_PEC.SOBRA(p_x integer) não faz parte do esquema.";
    QTest::newRow("versão mais nova")
        << "UPDATE zampo.zampo_catalogo SET versao = 99"
        << "O banco de dados <banco> está na versão 99 do esquema, mais nova que a versão 3 desta versão do "
           "sistema; use a versão do sistema que o atualizou.";
    QTest::newRow("catálogo vazio") << "DELETE FROM zampo.zampo_catalogo"
                                    << "A tabela zampo.zampo_catalogo está vazia.";
    QTest::newRow("esquema removido") << "DROP SCHEMA zampo_fro CASCADE"
                                      << "O esquema zampo_fro não existe.";
}

void TstSchemaServer::checkReportsDamage()
{
    if (!TestDatabase::onServer())
        QSKIP("server only");
    QFETCH(QString, damage);
    QFETCH(QString, problem);
    TestDatabase database;
    QCOMPARE(db::schema::checkDatabase(database.folder()), QStringList());
    database.execOnServer(damage);
    problem.replace(QStringLiteral("<banco>"), db::postgres::parseServerText(database.folder()).display());
    QCOMPARE(db::schema::checkDatabase(database.folder()), QStringList{problem});
}

QTEST_GUILESS_MAIN(TstSchemaServer)
#include "tst_schemaserver.moc"
