// Savepoints inside a write transaction: a statement that fails inside one is
// undone alone and the transaction goes on to commit everything else (the
// server aborts a whole transaction at its first failed statement otherwise),
// release keeps the work, an unreleased savepoint undoes only what followed it,
// and without a transaction nothing is set. A commit never reports as saved the
// work of a transaction the server aborted.

#include "TestDatabase.h"
#include "base/Error.h"
#include "db/Query.h"

#include <QTest>

using db::Value;

class TstSavepoint : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void failedStatementLeavesTheTransactionUsable_data();
    void failedStatementLeavesTheTransactionUsable();
    void releaseKeepsTheWork();
    void unreleasedUndoesOnlyWhatFollowed();
    void nestedSavepoints();
    void withoutTransactionNothingIsSet();
    void transactionEndedUnderTheSavepoint();
    void commitNeverHidesALostTransaction();

private:
    void insere(int id);
    // The ids committed, as another session sees them.
    QList<int> idsGravados();

    std::unique_ptr<testsupport::TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_c;
};

void TstSavepoint::init()
{
    m_db = std::make_unique<testsupport::TestDatabase>();
    m_c = m_db->connect();
    db::Query(*m_c, "CREATE TABLE ZAMPO.SP_TESTE (ID NUMBER(8) PRIMARY KEY, TX VARCHAR2(20))").exec();
}

void TstSavepoint::cleanup()
{
    m_c.reset();
    m_db.reset();
}

void TstSavepoint::insere(int id)
{
    db::Query q(*m_c, "INSERT INTO ZAMPO.SP_TESTE (ID, TX) VALUES (:ID, 'x')");
    q.bind("ID", Value(id));
    q.exec();
}

QList<int> TstSavepoint::idsGravados()
{
    const auto outra = m_db->connect();
    QList<int> ids;
    for (db::ResultSet r = db::Query(*outra, "SELECT ID FROM ZAMPO.SP_TESTE ORDER BY ID").open(); !r.eof();
         r.next())
        ids << r.field(0).toInt();
    return ids;
}

void TstSavepoint::failedStatementLeavesTheTransactionUsable_data()
{
    QTest::addColumn<QString>("falha");
    QTest::newRow("duplicate key") << "INSERT INTO ZAMPO.SP_TESTE (ID, TX) VALUES (1, 'de novo')";
    QTest::newRow("missing table") << "INSERT INTO ZAMPO.SP_NAO_EXISTE (ID) VALUES (1)";
    QTest::newRow("missing column") << "UPDATE ZAMPO.SP_TESTE SET NAO_EXISTE = 1";
}

void TstSavepoint::failedStatementLeavesTheTransactionUsable()
{
    QFETCH(QString, falha);
    m_c->startTransaction();
    insere(1);
    bool falhou = false;
    {
        db::Savepoint savepoint(*m_c);
        try {
            db::Query(*m_c, falha).exec();
            savepoint.release();
        } catch (const db::DatabaseError &) {
            falhou = true;
        }
    }
    QVERIFY(falhou);
    QVERIFY(m_c->inTransaction());
    // The transaction goes on: a read, a write, and the commit of both writes.
    QCOMPARE(db::Query(*m_c, "SELECT COUNT(*) FROM ZAMPO.SP_TESTE").open().field(0).toInt(), 1);
    insere(2);
    m_c->commit();
    QCOMPARE(idsGravados(), (QList<int>{1, 2}));
}

void TstSavepoint::releaseKeepsTheWork()
{
    m_c->startTransaction();
    {
        db::Savepoint savepoint(*m_c);
        insere(5);
        savepoint.release();
        savepoint.release(); // a second release does nothing
    }
    m_c->commit();
    QCOMPARE(idsGravados(), QList<int>{5});
}

void TstSavepoint::unreleasedUndoesOnlyWhatFollowed()
{
    m_c->startTransaction();
    insere(1);
    {
        db::Savepoint savepoint(*m_c);
        insere(2);
    }
    insere(3);
    m_c->commit();
    QCOMPARE(idsGravados(), (QList<int>{1, 3}));
}

void TstSavepoint::nestedSavepoints()
{
    m_c->startTransaction();
    insere(1);
    {
        db::Savepoint externo(*m_c);
        insere(2);
        {
            db::Savepoint interno(*m_c);
            insere(3);
        }
        {
            db::Savepoint interno(*m_c);
            insere(4);
            interno.release();
        }
        externo.release();
    }
    {
        db::Savepoint externo(*m_c);
        insere(5);
        {
            db::Savepoint interno(*m_c);
            insere(6);
            interno.release();
        }
        // Undoing the outer one takes the released inner one with it.
    }
    m_c->commit();
    QCOMPARE(idsGravados(), (QList<int>{1, 2, 4}));
}

void TstSavepoint::withoutTransactionNothingIsSet()
{
    QStringList enviados;
    m_c->setObserver([&](const QString &sql) { enviados << sql; });
    QVERIFY(m_c->savepoint().isEmpty());
    {
        db::Savepoint savepoint(*m_c);
        insere(7);
    }
    m_c->setObserver({});
    QVERIFY2(enviados.filter(QStringLiteral("SAVEPOINT"), Qt::CaseInsensitive).isEmpty(),
             qPrintable(enviados.join(QLatin1Char('\n'))));
    QVERIFY(!m_c->inTransaction());
    // The row stays, and a transaction opens as usual afterwards.
    QCOMPARE(idsGravados(), QList<int>{7});
    m_c->startTransaction();
    insere(8);
    m_c->commit();
    QCOMPARE(idsGravados(), (QList<int>{7, 8}));
}

void TstSavepoint::transactionEndedUnderTheSavepoint()
{
    m_c->startTransaction();
    {
        db::Savepoint savepoint(*m_c);
        insere(1);
        m_c->rollback();
        // A new transaction is none of the old savepoint's business.
        m_c->startTransaction();
        insere(2);
    }
    QVERIFY(m_c->inTransaction());
    m_c->commit();
    {
        m_c->startTransaction();
        db::Savepoint savepoint(*m_c);
        insere(3);
        m_c->commit();
        savepoint.release();
    }
    QVERIFY(!m_c->inTransaction());
    QCOMPARE(idsGravados(), (QList<int>{2, 3}));
}

void TstSavepoint::commitNeverHidesALostTransaction()
{
    m_c->startTransaction();
    insere(1);
    QVERIFY_THROWS_EXCEPTION(db::DatabaseError,
                             db::Query(*m_c, "INSERT INTO ZAMPO.SP_NAO_EXISTE (ID) VALUES (1)").exec());
    bool gravou = true;
    try {
        m_c->commit();
    } catch (const db::DatabaseError &) {
        gravou = false;
        m_c->rollback();
    }
    // The embedded database undoes the failed statement alone; the server
    // aborts the whole transaction, and its commit must say so.
    QCOMPARE(gravou, !testsupport::TestDatabase::onServer());
    QCOMPARE(idsGravados(), gravou ? QList<int>{1} : QList<int>{});
    QVERIFY(!m_c->inTransaction());
}

QTEST_GUILESS_MAIN(TstSavepoint)
#include "tst_savepoint.moc"
