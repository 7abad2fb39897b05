// Statements sent together: the same rows and values as each run alone, in
// order (a later statement sees an earlier one's rows), the first failure
// raised as a lone statement's would be, and the session usable after it.

#include "TestDatabase.h"
#include "base/Error.h"
#include "db/Batch.h"
#include "db/Query.h"

#include <QTest>

using db::Value;

namespace {

// One row of every kind of value the screens bind and read.
const char *const kLeitura =
    "SELECT T.ID, T.NOME, T.VALOR, T.DATA, :TEXTO AS TEXTO, :GRANDE AS GRANDE, :FRACAO AS FRACAO, "
    "       '?' AS INTERROGACAO, '$1' AS DOLAR "
    "  FROM ZAMPO.BATCH_TESTE T WHERE T.ID = :ID";

db::Query leitura(db::Connection &c, int id)
{
    db::Query q(c, QString::fromLatin1(kLeitura));
    q.bind(QStringLiteral("ID"), Value(id));
    q.bind(QStringLiteral("TEXTO"), Value(QStringLiteral("d'Ávila ?")));
    q.bind(QStringLiteral("GRANDE"), Value(qint64(9007199254740993)));
    q.bind(QStringLiteral("FRACAO"), Value(2.5));
    return q;
}

db::Query insercao(db::Connection &c, int id, const Value &nome)
{
    db::Query q(c, QStringLiteral("INSERT INTO ZAMPO.BATCH_TESTE (ID, NOME) VALUES (:ID, :NOME)"));
    q.bind(QStringLiteral("ID"), Value(id));
    q.bind(QStringLiteral("NOME"), nome);
    return q;
}

qint64 linhas(db::Connection &c)
{
    return db::Query(c, QStringLiteral("SELECT COUNT(*) FROM ZAMPO.BATCH_TESTE")).open().field(0).toInt64();
}

} // namespace

class TstBatch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void sameValuesAsAlone();
    void laterStatementsSeeEarlierRows();
    void failureRaisedAndSessionUsable();
    void failureOutsideTransactionUndoesTheBatch();
    void lockWaitEndsAsLockTimeout();

private:
    std::unique_ptr<testsupport::TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_c;
};

void TstBatch::init()
{
    m_db = std::make_unique<testsupport::TestDatabase>();
    m_c = m_db->connect();
    db::Query(*m_c, "CREATE TABLE ZAMPO.BATCH_TESTE (ID NUMBER(8) PRIMARY KEY, NOME VARCHAR2(20), "
                    "VALOR NUMBER(12,2), DATA DATE)")
        .exec();
    db::Query q(*m_c, "INSERT INTO ZAMPO.BATCH_TESTE VALUES (1, 'um', 10.25, NULL), (2, NULL, NULL, :DATA)");
    q.bind(QStringLiteral("DATA"), Value(QDateTime(QDate(2026, 12, 15), QTime(8, 30))));
    q.exec();
}

void TstBatch::cleanup()
{
    m_c.reset();
    m_db.reset();
}

void TstBatch::sameValuesAsAlone()
{
    db::Batch b(*m_c);
    const int um = b.query(leitura(*m_c, 1));
    const int dois = b.query(leitura(*m_c, 2));
    const int nenhum = b.query(leitura(*m_c, 3));
    b.run();
    QVERIFY(b.rows(nenhum).isEmpty());
    for (const auto &[indice, id] : {std::pair{um, 1}, std::pair{dois, 2}}) {
        const db::ResultSet sozinho = leitura(*m_c, id).open();
        const db::ResultSet junto = b.rows(indice);
        QCOMPARE(junto.columnNames(), sozinho.columnNames());
        QCOMPARE(junto.rowCount(), 1);
        // The table's columns read as the same Values; a bound value comes back
        // whole (its type, where the statement gives it none, is the backend's guess).
        for (int i = 0; i < sozinho.columnCount(); ++i) {
            const Value a = junto.at(0, i), e = sozinho.at(0, i);
            const bool daTabela = i < 4;
            QVERIFY2((!daTabela || a.kind() == e.kind()) && (a.isNull() ? e.isNull() : a.toText() == e.toText()),
                     qPrintable(QStringLiteral("%1: %2 / %3").arg(sozinho.columnName(i), a.toText(), e.toText())));
        }
    }
    QCOMPARE(b.rows(um).field(QStringLiteral("TEXTO")).toText(), QStringLiteral("d'Ávila ?"));
    QCOMPARE(b.rows(um).field(QStringLiteral("INTERROGACAO")).toText(), QStringLiteral("?"));
    QCOMPARE(b.rows(dois).field(QStringLiteral("DATA")).toDateTime(), QDateTime(QDate(2026, 12, 15), QTime(8, 30)));
}

void TstBatch::laterStatementsSeeEarlierRows()
{
    db::Batch b(*m_c);
    const int insere = b.exec(insercao(*m_c, 3, Value(QStringLiteral("três"))));
    const int apaga = b.exec(db::Query(*m_c, QStringLiteral("DELETE FROM ZAMPO.BATCH_TESTE WHERE ID < 3")));
    const int le = b.query(db::Query(*m_c, QStringLiteral("SELECT ID, NOME FROM ZAMPO.BATCH_TESTE ORDER BY ID")));
    b.run();
    QCOMPARE(b.rowsChanged(insere), 1);
    QCOMPARE(b.rowsChanged(apaga), 2);
    QCOMPARE(b.rows(le).rowCount(), 1);
    QCOMPARE(b.rows(le).field(QStringLiteral("NOME")).toText(), QStringLiteral("três"));
}

void TstBatch::failureRaisedAndSessionUsable()
{
    m_c->startTransaction();
    db::Batch b(*m_c);
    b.exec(insercao(*m_c, 4, Value(QStringLiteral("quatro"))));
    b.exec(insercao(*m_c, 1, Value(QStringLiteral("repetido")))); // the key is taken
    b.query(leitura(*m_c, 1));
    QVERIFY_THROWS_EXCEPTION(db::Error, b.run());
    m_c->rollback();
    QCOMPARE(linhas(*m_c), 2);
    // The session takes statements again, alone and together.
    db::Batch depois(*m_c);
    const int le = depois.query(leitura(*m_c, 1));
    depois.query(leitura(*m_c, 2));
    depois.run();
    QCOMPARE(depois.rows(le).field(QStringLiteral("NOME")).toText(), QStringLiteral("um"));
}

void TstBatch::failureOutsideTransactionUndoesTheBatch()
{
    if (!testsupport::TestDatabase::onServer())
        QSKIP("the embedded database runs the statements one by one");
    db::Batch b(*m_c);
    b.exec(insercao(*m_c, 5, Value(QStringLiteral("cinco"))));
    b.exec(insercao(*m_c, 2, Value(QStringLiteral("repetido"))));
    QVERIFY_THROWS_EXCEPTION(db::Error, b.run());
    QCOMPARE(linhas(*m_c), 2);
}

void TstBatch::lockWaitEndsAsLockTimeout()
{
    // Another workstation holds the row; this one's batch waits no longer than its lock wait.
    auto outra = m_db->connect();
    outra->startTransaction();
    db::Query(*outra, QStringLiteral("UPDATE ZAMPO.BATCH_TESTE SET NOME = 'outra' WHERE ID = 1")).exec();
    m_c->setLockWait(std::chrono::milliseconds(200));
    // (The embedded database waits already at the beginning of the transaction.)
    QVERIFY_THROWS_EXCEPTION(db::LockTimeout, {
        m_c->startTransaction();
        db::Batch b(*m_c);
        b.query(leitura(*m_c, 2));
        b.exec(db::Query(*m_c, QStringLiteral("UPDATE ZAMPO.BATCH_TESTE SET NOME = 'esta' WHERE ID = 1")));
        b.run();
    });
    if (m_c->inTransaction())
        m_c->rollback();
    outra->rollback();
}

QTEST_GUILESS_MAIN(TstBatch)
#include "tst_batch.moc"
