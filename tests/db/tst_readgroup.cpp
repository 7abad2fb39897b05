// Read groups: the reads of one operator action share one read transaction,
// which must never keep another workstation from writing while this one waits
// for its operator.

#include "TestDatabase.h"
#include "base/Error.h"
#include "db/Query.h"
#include "db/ReadGroup.h"

#include <QDialog>
#include <QTest>
#include <QTimer>

namespace {

int contaPacotes(db::Connection &c)
{
    return db::Query(c, QStringLiteral("SELECT COUNT(*) N FROM ZAMPO_PCP.PACOTE_GRF")).open().field(0).toInt();
}

// A write of another workstation; true when it went through.
bool outraEstacaoGrava(db::Connection &c, int id)
{
    db::Query q(c, QStringLiteral("INSERT INTO ZAMPO_PCP.PACOTE_GRF (ID_PACOTE_GRF, DESCRICAO) VALUES (:ID, 'X')"));
    q.bind(QStringLiteral("ID"), db::Value(id));
    try {
        q.exec();
        return true;
    } catch (const db::DatabaseError &) {
        return false;
    }
}

} // namespace

class TstReadGroup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void groupEndsWithItsScope();
    void nestedGroupsAndTransactionsLeaveTheOuterOne();
    void transactionInsideAGroupEndsTheGroup();
    void modalWindowEndsTheGroupBeforeWaiting();
};

void TstReadGroup::groupEndsWithItsScope()
{
    testsupport::TestDatabase database;
    auto estacao = database.connect();
    auto outra = database.connect();
    {
        const db::ReadGroup leitura(*estacao);
        QVERIFY(estacao->inReadGroup());
        QCOMPARE(contaPacotes(*estacao), 0);
        QVERIFY(!estacao->inTransaction());
    }
    QVERIFY(!estacao->inReadGroup());
    QVERIFY(outraEstacaoGrava(*outra, 1));
    QCOMPARE(contaPacotes(*estacao), 1);
}

void TstReadGroup::nestedGroupsAndTransactionsLeaveTheOuterOne()
{
    testsupport::TestDatabase database;
    auto estacao = database.connect();
    {
        const db::ReadGroup fora(*estacao);
        {
            const db::ReadGroup dentro(*estacao);
            QCOMPARE(contaPacotes(*estacao), 0);
        }
        QVERIFY(estacao->inReadGroup());
    }
    QVERIFY(!estacao->inReadGroup());

    // Inside a write transaction a group does nothing: the transaction stays.
    estacao->startTransaction();
    {
        const db::ReadGroup leitura(*estacao);
        QVERIFY(!estacao->inReadGroup());
    }
    QVERIFY(estacao->inTransaction());
    estacao->rollback();
}

void TstReadGroup::transactionInsideAGroupEndsTheGroup()
{
    testsupport::TestDatabase database;
    auto estacao = database.connect();
    auto outra = database.connect();
    {
        const db::ReadGroup leitura(*estacao);
        QCOMPARE(contaPacotes(*estacao), 0);
        db::Transaction t(*estacao);
        QVERIFY(!estacao->inReadGroup());
        QVERIFY(outraEstacaoGrava(*estacao, 7));
        t.commit();
    }
    QVERIFY(!estacao->inTransaction());
    QVERIFY(outraEstacaoGrava(*outra, 8));
    QCOMPARE(contaPacotes(*estacao), 2);
}

// While a box waits for the operator, the other workstation writes at once and
// this one's reads after the box see the write.
void TstReadGroup::modalWindowEndsTheGroupBeforeWaiting()
{
    testsupport::TestDatabase database;
    auto estacao = database.connect();
    auto outra = database.connect();
    QWidget tela;
    tela.show();

    const db::ReadGroup leitura(*estacao);
    QCOMPARE(contaPacotes(*estacao), 0);
    bool emGrupo = true, gravou = false;
    QDialog caixa(&tela);
    QTimer::singleShot(50, &caixa, [&] {
        emGrupo = estacao->inReadGroup();
        gravou = outraEstacaoGrava(*outra, 3);
        caixa.accept();
    });
    caixa.exec();
    QVERIFY(!emGrupo);
    QVERIFY(gravou);
    QCOMPARE(contaPacotes(*estacao), 1);
}

QTEST_MAIN(TstReadGroup)
#include "tst_readgroup.moc"
