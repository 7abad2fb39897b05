// Creating and checking the embedded database: the files of every schema, the
// check's report of damage, the refusal to overwrite, and the session views.

#include "base/Error.h"
#include "db/Schema.h"
#include "db/sqlite/SqliteFiles.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs statements straight on one file of the database, as a damaged or
// hand-edited installation would look.
void runOnFile(const QString &file, const QString &sql)
{
    const QString name = QStringLiteral("raw-%1").arg(reinterpret_cast<quintptr>(&sql));
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        d.setDatabaseName(file);
        QVERIFY2(d.open(), qPrintable(d.lastError().text()));
        QSqlQuery q(d);
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(name);
}

QString fileOf(const QString &folder, const QString &schema)
{
    return schema == QLatin1String("main") ? db::sqlite::mainFile(folder)
                                           : db::sqlite::schemaFile(folder, schema);
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TstSchema : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void createAndCheck_data();
    void createAndCheck();
    void checkReportsDamage_data();
    void checkReportsDamage();
    void checkReportsMissingFolder();
    void createOverExistingFails_data();
    void createOverExistingFails();
    void sessionViews_data();
    void sessionViews();
    void sessionViewScriptErrors_data();
    void sessionViewScriptErrors();
};

void TstSchema::createAndCheck_data()
{
    QTest::addColumn<QString>("subfolder");
    QTest::addColumn<QStringList>("existingFiles");
    QTest::newRow("pasta nova") << QStringLiteral("novo") << QStringList();
    QTest::newRow("pastas intermediárias") << QStringLiteral("a/b/novo/") << QStringList();
    QTest::newRow("pasta vazia existente") << QStringLiteral("vazia") << QStringList{QString()};
    QTest::newRow("pasta com outros arquivos")
        << QStringLiteral("outra") << QStringList{QStringLiteral("leia-me.txt")};
}

void TstSchema::createAndCheck()
{
    QFETCH(QString, subfolder);
    QFETCH(QStringList, existingFiles);
    QTemporaryDir root;
    const QString folder = root.filePath(subfolder);
    for (const QString &file : existingFiles) {
        QVERIFY(QDir().mkpath(folder));
        if (!file.isEmpty()) {
            QFile f(QDir(folder).filePath(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }
    QVERIFY(!db::schema::databaseExists(folder));

    db::schema::createDatabase(folder);

    QVERIFY(db::schema::databaseExists(folder));
    QCOMPARE(db::schema::checkDatabase(folder), QStringList());
    QStringList expected;
    for (const QString &schema : db::sqlite::schemaNames())
        expected << QFileInfo(db::sqlite::schemaFile(folder, schema)).fileName();
    expected << QFileInfo(db::sqlite::mainFile(folder)).fileName();
    for (const QString &file : existingFiles)
        if (!file.isEmpty())
            expected << file;
    expected.sort();
    QCOMPARE(filesIn(folder), expected);
    // Nothing of the work folder is left beside the database.
    const QString parent = QFileInfo(QDir::cleanPath(folder)).absolutePath();
    for (const QString &entry : filesIn(parent))
        QVERIFY2(!entry.contains(QLatin1String("criando")), qPrintable(entry));
}

void TstSchema::checkReportsDamage_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("damage"); // empty: the file is removed
    QTest::addColumn<QString>("problem");
    QTest::newRow("tabela removida") << "ZAMPO_PEC"
                                     << "DROP TABLE REGISTRO_CURRAL"
                                     << "A tabela ZAMPO_PEC.REGISTRO_CURRAL não existe.";
    QTest::newRow("coluna removida") << "ZAMPO_PEC"
                                     << "ALTER TABLE REGISTRO_ABATE DROP COLUMN TAG_RFID"
                                     << "A coluna ZAMPO_PEC.REGISTRO_ABATE.TAG_RFID não existe.";
    QTest::newRow("coluna de outro tipo")
        << "ZAMPO_PCP"
        << "DROP TABLE PACOTE_GRF; CREATE TABLE PACOTE_GRF (ID_PACOTE_GRF NUMBER(8) NOT NULL PRIMARY KEY, "
           "DESCRICAO VARCHAR2(30) NOT NULL, DATA_CADASTRO DATE, ATIVO NUMBER(1))"
        << "A coluna ZAMPO_PCP.PACOTE_GRF.DESCRICAO é do tipo VARCHAR2(30); o tipo esperado é VARCHAR2(100).";
    QTest::newRow("índice removido") << "ZAMPO_PEC"
                                     << "DROP INDEX IX_DIA_NUMERO"
                                     << "O índice ZAMPO_PEC.IX_DIA_NUMERO não existe.";
    QTest::newRow("visão removida") << "ZAMPO_PEC"
                                    << "DROP VIEW V_SIGLA_IDENT_RASTREABILIDADE"
                                    << "A visão ZAMPO_PEC.V_SIGLA_IDENT_RASTREABILIDADE não existe.";
    QTest::newRow("sequência removida") << "ZAMPO_PCP"
                                        << "DELETE FROM SEQUENCIAS WHERE NOME = 'SQ_ARQUIVOS_GRF_IMPRESSAO'"
                                        << "A sequência ZAMPO_PCP.SQ_ARQUIVOS_GRF_IMPRESSAO não existe.";
    QTest::newRow("índice com outras colunas")
        << "ZAMPO_PEC"
        << "DROP INDEX IX_REGISTRO_ABATE_DIA; CREATE INDEX IX_REGISTRO_ABATE_DIA ON REGISTRO_ABATE (ID_DIA)"
        << "O índice ZAMPO_PEC.IX_REGISTRO_ABATE_DIA é sobre REGISTRO_ABATE (ID_DIA); o esperado é sobre "
           "REGISTRO_ABATE (ID_DIA, DATA_ABATE).";
    QTest::newRow("índice que deixou de ser único")
        << "ZAMPO_PEC"
        << "DROP INDEX UK_RACA_CODIGO; CREATE INDEX UK_RACA_CODIGO ON RACA (CODIGO_RACA)"
        << "O índice ZAMPO_PEC.UK_RACA_CODIGO é sobre RACA (CODIGO_RACA); o esperado é único sobre RACA "
           "(CODIGO_RACA).";
    QTest::newRow("índice de expressão com outra expressão")
        << "ZAMPO_PEC"
        << "DROP INDEX IX_DIA_NUMERO_CURTO; CREATE INDEX IX_DIA_NUMERO_CURTO ON DIA (substr(NUMERO_DIA, 9, "
           "6))"
        << "O índice ZAMPO_PEC.IX_DIA_NUMERO_CURTO é sobre DIA (SUBSTR(NUMERO_DIA, 9, 6)); o esperado é "
           "sobre DIA "
           "(SUBSTR(NUMERO_DIA, 10, 6)).";
    QTest::newRow("índice a mais") << "ZAMPO_PEC"
                                   << "CREATE INDEX IX_SOBRA ON DIA (ID_GTA, NUMERO_DIA)"
                                   << "O índice ZAMPO_PEC.IX_SOBRA não faz parte do esquema.";
    QTest::newRow("coluna a mais") << "ZAMPO_PEC"
                                   << "ALTER TABLE DIA ADD COLUMN OBSERVACAO VARCHAR2(10)"
                                   << "A coluna ZAMPO_PEC.DIA.OBSERVACAO não faz parte do esquema.";
    QTest::newRow("tabela a mais") << "ZAMPO_VEN"
                                   << "CREATE TABLE SOBRA (X NUMBER(1))"
                                   << "A tabela ZAMPO_VEN.SOBRA não faz parte do esquema.";
    QTest::newRow("coluna obrigatória que aceitava nulos")
        << "ZAMPO_PCP"
        << "DROP TABLE PACOTE_GRF; CREATE TABLE PACOTE_GRF (ID_PACOTE_GRF NUMBER(8) NOT NULL PRIMARY KEY, "
           "DESCRICAO VARCHAR2(100) NOT NULL, DATA_CADASTRO DATE NOT NULL, ATIVO NUMBER(1))"
        << "A coluna ZAMPO_PCP.PACOTE_GRF.DATA_CADASTRO é obrigatória (NOT NULL); deveria aceitar nulos.";
    QTest::newRow("versão mais nova")
        << "main"
        << "UPDATE ZAMPO_CATALOGO SET VERSAO = 99"
        << "O banco de dados <pasta> está na versão 99 do esquema, mais nova que a versão 3 desta versão do "
           "sistema; use a versão do sistema que o atualizou.";
    QTest::newRow("versão anterior")
        << "main"
        << "UPDATE ZAMPO_CATALOGO SET VERSAO = 1"
        << "O banco de dados <pasta> está na versão 1 do esquema; esta versão do sistema usa a versão 3. "
           "Atualize-o com: zampo-host --upgrade-db --db <pasta>";
    QTest::newRow("arquivo principal vazio") << "main"
                                             << "DELETE FROM ZAMPO_CATALOGO"
                                             << "A tabela ZAMPO_CATALOGO do arquivo principal está vazia.";
    QTest::newRow("arquivo de esquema removido") << "zampo_fro"
                                                 << ""
                                                 << "O arquivo do esquema zampo_fro não existe: %1.";
}

void TstSchema::checkReportsDamage()
{
    QFETCH(QString, file);
    QFETCH(QString, damage);
    QFETCH(QString, problem);
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("db"));
    db::schema::createDatabase(folder);
    const QString path = fileOf(folder, file);
    problem.replace(QStringLiteral("<pasta>"), folder);
    if (damage.isEmpty()) {
        QVERIFY(QFile::remove(path));
        problem = problem.arg(path);
    } else {
        for (const QString &statement : damage.split(QStringLiteral("; ")))
            runOnFile(path, statement);
    }

    QCOMPARE(db::schema::checkDatabase(folder), QStringList{problem});
}

void TstSchema::checkReportsMissingFolder()
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("nenhum"));
    QCOMPARE(db::schema::checkDatabase(folder),
             QStringList{QStringLiteral("A pasta do banco de dados %1 não existe.").arg(folder)});
}

void TstSchema::createOverExistingFails_data()
{
    QTest::addColumn<bool>("complete");
    QTest::newRow("banco completo") << true;
    QTest::newRow("arquivo de esquema solto") << false;
}

void TstSchema::createOverExistingFails()
{
    QFETCH(bool, complete);
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("db"));
    const QString marked = db::sqlite::schemaFile(folder, QStringLiteral("ZAMPO"));
    if (complete) {
        db::schema::createDatabase(folder);
        runOnFile(marked, QStringLiteral("INSERT INTO CONFIG_ZAMPO (ID_CONFIG_ZAMPO, TIPO_SEQUENCIA_ABATE) "
                                         "VALUES (7, 'X')"));
    } else {
        QVERIFY(QDir().mkpath(folder));
        runOnFile(marked, QStringLiteral("CREATE TABLE CONFIG_ZAMPO (ID_CONFIG_ZAMPO NUMBER(4), "
                                         "TIPO_SEQUENCIA_ABATE VARCHAR2(1))"));
        runOnFile(marked, QStringLiteral("INSERT INTO CONFIG_ZAMPO VALUES (7, 'X')"));
    }
    const QStringList before = filesIn(folder);

    QVERIFY_THROWS_EXCEPTION(db::Error, db::schema::createDatabase(folder));

    QCOMPARE(filesIn(folder), before);
    QCOMPARE(filesIn(root.path()), QStringList{QStringLiteral("db")});
    if (complete)
        QCOMPARE(db::schema::checkDatabase(folder), QStringList());
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("marked"));
        d.setDatabaseName(marked);
        QVERIFY(d.open());
        QSqlQuery q(d);
        QVERIFY(q.exec(
            QStringLiteral("SELECT TIPO_SEQUENCIA_ABATE FROM CONFIG_ZAMPO WHERE ID_CONFIG_ZAMPO = 7")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("X"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("marked"));
}

void TstSchema::sessionViews_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("statements");
    QTest::newRow("nenhuma") << QStringLiteral("-- only comments\n\n-- here\n") << QStringList()
                             << QStringList();
    QTest::newRow("duas visões")
        << QStringLiteral("-- views\n"
                          "-- view ZAMPO_PEC.V_UM\n"
                          "CREATE TEMP VIEW V_UM AS\n"
                          "SELECT ';' AS X FROM ZAMPO_PEC.DIA;\n"
                          "\n"
                          "-- view zampo_ven.v_dois\n"
                          "CREATE TEMPORARY VIEW IF NOT EXISTS v_dois AS SELECT 1 AS Y;\n")
        << QStringList{QStringLiteral("ZAMPO_PEC.V_UM"), QStringLiteral("ZAMPO_VEN.V_DOIS")}
        << QStringList{QStringLiteral("CREATE TEMP VIEW V_UM AS\nSELECT ';' AS X FROM ZAMPO_PEC.DIA;"),
                       QStringLiteral("CREATE TEMPORARY VIEW IF NOT EXISTS v_dois AS SELECT 1 AS Y;")};
}

void TstSchema::sessionViews()
{
    QFETCH(QString, script);
    QFETCH(QStringList, names);
    QFETCH(QStringList, statements);
    QStringList gotNames, gotStatements;
    for (const db::schema::SessionView &v : db::schema::parseSessionViews(script)) {
        gotNames << v.qualifiedName;
        gotStatements << v.statement;
    }
    QCOMPARE(gotNames, names);
    QCOMPARE(gotStatements, statements);
    // The library's own script parses and agrees with what the session is given.
    QCOMPARE(db::schema::sessionViewStatements().size(), db::schema::sessionViewNames().size());
}

void TstSchema::sessionViewScriptErrors_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("sem nome") << QStringLiteral("CREATE TEMP VIEW V_UM AS SELECT 1 AS X;\n");
    QTest::newRow("nome de outra visão")
        << QStringLiteral("-- view ZAMPO.V_DOIS\nCREATE TEMP VIEW V_UM AS SELECT 1;\n");
    QTest::newRow("não é visão") << QStringLiteral("-- view ZAMPO.V_UM\nCREATE TABLE V_UM (X NUMBER);\n");
    QTest::newRow("comando incompleto")
        << QStringLiteral("-- view ZAMPO.V_UM\nCREATE TEMP VIEW V_UM AS SELECT 1\n");
}

void TstSchema::sessionViewScriptErrors()
{
    QFETCH(QString, script);
    QVERIFY_THROWS_EXCEPTION(db::Error, db::schema::parseSessionViews(script));
}

QTEST_GUILESS_MAIN(TstSchema)
#include "tst_schema.moc"
