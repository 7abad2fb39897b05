// The lock of a day's slaughter numbering: taken only inside the registration
// transaction, held until it ends, and per company only where the plant
// numbers per company. On the server a second workstation waiting for the lock
// is seen through a short lock time-out, which turns the wait into a refusal.

#include "TestDatabase.h"
#include "controlpoint/core/SequenciaAbate.h"
#include "base/Error.h"
#include "db/Query.h"

#include <QTest>
#include <optional>

using testsupport::TestDatabase;

// QTest passes the values of a data column through Qt's meta-type system, so std::optional<double>
// is declared here for the `empresa` column to hold it and QFETCH to read it back.
Q_DECLARE_METATYPE(std::optional<double>)

class TstSequenciaAbate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void refusedOutsideATransaction();
    void secondWorkstation_data();
    void secondWorkstation();
    void takenInsideATransaction();
    void releasedAtCommitAndRollback();
};

// No transaction is opened on the connection, so the call itself has to throw; a lock taken here
// would have no transaction end to release it.
void TstSequenciaAbate::refusedOutsideATransaction()
{
    TestDatabase database;
    auto c = database.connect();
    QVERIFY_THROWS_EXCEPTION(db::Error, controlpoint::travaSequenciaAbate(*c, QDate(2026, 12, 15), std::nullopt));
}

void TstSequenciaAbate::secondWorkstation_data()
{
    QTest::addColumn<QDate>("dia");
    QTest::addColumn<std::optional<double>>("empresa");
    QTest::addColumn<bool>("waits");
    // The first workstation holds 15/12/2026, company 1.
    QTest::newRow("same day, same company") << QDate(2026, 12, 15) << std::optional<double>(1) << true;
    QTest::newRow("same day, other company") << QDate(2026, 12, 15) << std::optional<double>(2) << false;
    QTest::newRow("other day") << QDate(2026, 12, 16) << std::optional<double>(1) << false;
    // An empty company is a lock of its own: it does not wait for company 1 on the same day, so
    // the two kinds of numbering do not exclude each other.
    QTest::newRow("whole-plant numbering of the day")
        << QDate(2026, 12, 15) << std::optional<double>() << false;
}

void TstSequenciaAbate::secondWorkstation()
{
    if (!TestDatabase::onServer())
        QSKIP("the embedded database serialises whole write transactions at BEGIN IMMEDIATE");
    QFETCH(QDate, dia);
    QFETCH(std::optional<double>, empresa);
    QFETCH(bool, waits);
    TestDatabase database;
    // Two connections play the two workstations, since a lock never blocks the session that
    // already holds it.
    auto first = database.connect();
    auto second = database.connect();
    db::Transaction held(*first);
    controlpoint::travaSequenciaAbate(*first, QDate(2026, 12, 15), 1.0);

    // Both connections run in this one thread, so without the time-out the waiting call would
    // never return: `held` is released only when the function ends. It is set before the
    // transaction starts, because PostgreSQL undoes a SET when its transaction rolls back.
    db::Query(*second, "SET lock_timeout = '200ms'").exec();
    db::Transaction other(*second);
    if (waits) {
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, controlpoint::travaSequenciaAbate(*second, dia, empresa));
    } else {
        controlpoint::travaSequenciaAbate(*second, dia, empresa);
        other.commit();
    }
}

void TstSequenciaAbate::takenInsideATransaction()
{
    TestDatabase database;
    auto c = database.connect();
    db::Transaction t(*c);
    controlpoint::travaSequenciaAbate(*c, QDate(2026, 12, 15), 1.0);
    controlpoint::travaSequenciaAbate(*c, QDate(2026, 12, 15), 1.0); // the holder may ask again
    t.commit();
    QVERIFY(!c->inTransaction());
}

void TstSequenciaAbate::releasedAtCommitAndRollback()
{
    if (!TestDatabase::onServer())
        QSKIP("the embedded database serialises whole write transactions");
    TestDatabase database;
    auto first = database.connect();
    auto second = database.connect();
    db::Query(*second, "SET lock_timeout = '200ms'").exec();
    const QDate dia(2026, 12, 15);
    // The first pass ends in a commit; the second leaves the inner block with `t` uncommitted, so
    // the release then rests on the destructor of db::Transaction.
    for (const bool commit : {true, false}) {
        {
            db::Transaction t(*first);
            controlpoint::travaSequenciaAbate(*first, dia, 1.0);
            if (commit)
                t.commit();
        }
        db::Transaction t(*second);
        // A lock still held by the first connection would make this call throw after 200 ms and
        // fail the test. The commit below frees the day again for the next pass.
        controlpoint::travaSequenciaAbate(*second, dia, 1.0);
        t.commit();
    }
}

QTEST_GUILESS_MAIN(TstSequenciaAbate)
#include "tst_sequenciaabate.moc"
