// The statement parser: parameters found outside literals, quoted names and
// comments, matched without regard to case, in order of first appearance; and
// the suite's Oracle-style names written for the embedded database.

#include "base/Error.h"
#include "db/SqlText.h"
#include "db/sqlite/SqliteDialect.h"

#include <QTest>

// The row tables fix two layers of db::parseSql. With no dialect it only finds the parameters, and
// with SqliteDialect it also rewrites the Oracle-style names. Each row goes through the whole
// parser, so a change in how literals or comments are skipped can break rows in both tables.
class TstSqlText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parameters_data();
    void parameters();
    void translation_data();
    void translation();
    void blockWithSeveralStatementsIsRefused();
};

void TstSqlText::parameters_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("occurrences");
    QTest::addColumn<QStringList>("names");

    // Two lists come out of one statement. occurrences has one upper-cased entry per ? in the
    // text, so a value can be matched to its position. names has each parameter once, in the
    // spelling seen first: :Empresa and :EMPRESA give two occurrences but the single name Empresa.
    QTest::newRow("case differs, same parameter")
        << "select * from t where a = :Empresa and b = :EMPRESA"
        << "select * from t where a = ? and b = ?" << QStringList{"EMPRESA", "EMPRESA"}
        << QStringList{"Empresa"};
    QTest::newRow("order of first appearance")
        << "x = :b or y = :a or z = :B"
        << "x = ? or y = ? or z = ?" << QStringList{"B", "A", "B"} << QStringList{"b", "a"};
    QTest::newRow("numeric name") << "where k = :1"
                                  << "where k = ?" << QStringList{"1"} << QStringList{"1"};
    QTest::newRow("inside literal") << "where a = ':x' and b = :y"
                                    << "where a = ':x' and b = ?" << QStringList{"Y"} << QStringList{"y"};
    // The pair of quotes in it''s belongs to the literal, so :x is still text and :y is the only
    // parameter.
    QTest::newRow("doubled quote in literal")
        << "where a = 'it''s :x' and b = :y"
        << "where a = 'it''s :x' and b = ?" << QStringList{"Y"} << QStringList{"y"};
    // The line comment ends at the line break and the block comment at its closing mark. Both stay
    // in the text as written, and :c after them is still found.
    QTest::newRow("inside comments") << "select 1 -- :a\n/* :b */ from t where c = :c"
                                     << "select 1 -- :a\n/* :b */ from t where c = ?" << QStringList{"C"}
                                     << QStringList{"c"};
    QTest::newRow("inside quoted name") << "select \"a:b\" from t"
                                        << "select \"a:b\" from t" << QStringList{} << QStringList{};
    // The two colons of a cast are taken together, otherwise :text would be read as a parameter.
    // The :v that follows still counts.
    QTest::newRow("cast and assignment are not parameters")
        << "select x::text, :v from t"
        << "select x::text, ? from t" << QStringList{"V"} << QStringList{"v"};
    QTest::newRow("time literal") << "select '10:30' from t"
                                  << "select '10:30' from t" << QStringList{} << QStringList{};
}

void TstSqlText::parameters()
{
    QFETCH(QString, sql);
    QFETCH(QString, text);
    QFETCH(QStringList, occurrences);
    QFETCH(QStringList, names);
    // A null dialect leaves names alone, so the text differs from the input only where a parameter
    // became ?.
    const db::ParsedSql parsed = db::parseSql(sql, nullptr);
    QCOMPARE(parsed.text, text);
    QCOMPARE(parsed.occurrences, occurrences);
    QCOMPARE(parsed.names, names);
}

void TstSqlText::translation_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("text");

    // The dots of the qualified name become underscores, the result is upper-cased and () is
    // added. The alias EMPRESA after it is not touched.
    QTest::newRow("function without parentheses") << "select ZAMPO.PKG_ZAMPO.Get_Empresa EMPRESA from dual"
                                                  << "select ZAMPO_PKG_ZAMPO_GET_EMPRESA() EMPRESA from dual";
    // The parentheses go straight after the name, before the line break that follows it.
    QTest::newRow("function in a condition")
        << "where b.codigo_empresa = ZAMPO.PKG_ZAMPO.Get_Empresa\n and x = 1"
        << "where b.codigo_empresa = ZAMPO_PKG_ZAMPO_GET_EMPRESA()\n and x = 1";
    // A block holding one call becomes a SELECT of that function; BEGIN, END and the semicolons
    // go. Parameters are replaced in the same pass.
    QTest::newRow("anonymous block") << "BEGIN ZAMPO.PKG_ZAMPO.SET_EMPRESA(:empresa); END;"
                                     << "SELECT ZAMPO_PKG_ZAMPO_SET_EMPRESA(?)";
    QTest::newRow("block without arguments") << "BEGIN ZAMPO.SET_NLS_PARAMETERS; END;"
                                             << "SELECT ZAMPO_SET_NLS_PARAMETERS()";
    QTest::newRow("block over lines") << " begin \n   ZAMPO.PKG_ZAMPO.SET_EMPRESA(:e); \n end; "
                                      << "SELECT ZAMPO_PKG_ZAMPO_SET_EMPRESA(?)";
    // The sequence's qualified name travels as a string argument, so here it keeps its dot and its
    // schema.
    QTest::newRow("sequence") << "SELECT ZAMPO_PEC.SQ_REGISTRO_ABATE.NEXTVAL SEQUENCIAL FROM DUAL"
                              << "SELECT ZAMPO_NEXTVAL('ZAMPO_PEC.SQ_REGISTRO_ABATE') SEQUENCIAL FROM DUAL";
    // The table moves to the temp schema and the missing FROM is added. The next row shows that a
    // FROM already there is not doubled.
    QTest::newRow("private value list and DELETE without FROM")
        << "DELETE ZAMPO.CLAUSULA_IN WHERE CHAVE = :Chave"
        << "DELETE FROM temp.CLAUSULA_IN WHERE CHAVE = ?";
    QTest::newRow("DELETE FROM kept") << "delete from ZAMPO.CLAUSULA_IN where CHAVE = 1"
                                      << "delete from temp.CLAUSULA_IN where CHAVE = 1";
    // ZAMPO_PEC begins with the same letters as ZAMPO but is another schema, so a match on the
    // prefix alone would be wrong.
    QTest::newRow("other tables untouched") << "select x from ZAMPO_PEC.REGISTRO_ABATE r"
                                            << "select x from ZAMPO_PEC.REGISTRO_ABATE r";
    QTest::newRow("names inside literals untouched") << "select 'ZAMPO.PKG_ZAMPO.Get_Empresa' from dual"
                                                     << "select 'ZAMPO.PKG_ZAMPO.Get_Empresa' from dual";
    // A dot between digits does not make a qualified name.
    QTest::newRow("decimal number") << "select 1.5 from dual"
                                    << "select 1.5 from dual";
}

void TstSqlText::translation()
{
    QFETCH(QString, sql);
    QFETCH(QString, text);
    db::SqliteDialect dialect;
    QCOMPARE(db::parseSql(sql, &dialect).text, text);
}

void TstSqlText::blockWithSeveralStatementsIsRefused()
{
    db::SqliteDialect dialect;
    // The translation of a block is one SELECT of one function, which has no room for a second
    // call. The parser must throw instead of dropping Y(2).
    QVERIFY_THROWS_EXCEPTION(db::Error, db::parseSql("BEGIN X(1); Y(2); END;", &dialect));
}

QTEST_GUILESS_MAIN(TstSqlText)
#include "tst_sqltext.moc"
