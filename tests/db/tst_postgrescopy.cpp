// Copying an embedded database folder into a server database: every row and
// value arrives as it was (NULLs, empty texts, quotes, line breaks, accents,
// long texts, dates, 15-digit numbers), whether the table holds no row, fewer
// rows than one batch of the copy carries, exactly one batch, or several with
// a shorter last one; the sequences go on from the folder's last number, and
// the database passes the schema check afterwards (indexes included).

#include "TestDatabase.h"
#include "db/GlobalLibrary.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/postgres/PostgresCopy.h"

#include <QTemporaryDir>
#include <QTest>

using testsupport::TestDatabase;

namespace {

const QString kSelect = QStringLiteral("SELECT * FROM ZAMPO_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG");

// Row i of the folder: every column kind, some of them NULL or empty now and then.
void insertRow(db::Connection &c, int i)
{
    db::Query q(c,
                QStringLiteral(
                    "INSERT INTO ZAMPO_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, "
                    "DATA_HORA, DATA_HORA_TEXTO, IDENTIFICADOR, CHAVE, SITUACAO, JSON_ENVIO, JSON_RETORNO, "
                    "MENSAGEM_RETORNO, DATA_REGISTRO) VALUES (:ID, :RECURSO, :DATA_HORA, :TEXTO, "
                    ":IDENTIFICADOR, :CHAVE, :SITUACAO, :ENVIO, :RETORNO, :MENSAGEM, :REGISTRO)"));
    const QDateTime when(QDate(2026, 12, 15), QTime(0, 0).addSecs(i * 7 % 86400));
    q.bind(QStringLiteral("ID"), db::Value(qint64(i + 1)));
    q.bind(QStringLiteral("RECURSO"), i % 3 == 0 ? db::Value() : db::Value(i % 1000));
    q.bind(QStringLiteral("DATA_HORA"), i % 5 == 0 ? db::Value() : db::Value(when));
    q.bind(QStringLiteral("TEXTO"), db::Value(QStringLiteral("O'Brien \"%1\" ação").arg(i)));
    q.bind(QStringLiteral("IDENTIFICADOR"), db::Value(QString(i % 50 + 1, QLatin1Char('x'))));
    q.bind(QStringLiteral("CHAVE"), db::Value(qint64(999999999999999) - i));
    q.bind(QStringLiteral("SITUACAO"), i % 4 == 0 ? db::Value(QString()) : db::Value("ENVIADO"));
    q.bind(QStringLiteral("ENVIO"),
           db::Value(QStringLiteral("{\"brinco\": \"%1\",\n \"obs\": \"a\\\\b $1 ? :X\"}").arg(i)));
    q.bind(QStringLiteral("RETORNO"),
           i % 500 != 1 ? db::Value() : db::Value(QString(5000, QLatin1Char('r'))));
    q.bind(QStringLiteral("MENSAGEM"), db::Value(QStringLiteral("linha 1\r\nlinha 2\tç")));
    q.bind(QStringLiteral("REGISTRO"), db::Value(when.addDays(1)));
    q.exec();
}

db::ResultSet readAll(const QString &database)
{
    db::Connection c(QStringLiteral("copy-check"));
    c.setDatabase(database);
    c.open();
    db::Query q(c, kSelect);
    return q.open();
}

} // namespace

class tst_PostgresCopy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!TestDatabase::onServer())
            QSKIP("the copy goes into a server database");
    }

    void copiesEveryRow_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("no row") << 0;
        QTest::newRow("one row") << 1;
        QTest::newRow("one short batch") << 4999;
        QTest::newRow("one full batch") << 5000;
        QTest::newRow("a full batch and one row") << 5001;
        QTest::newRow("several batches") << 10007;
    }

    void copiesEveryRow()
    {
        QFETCH(int, rows);
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/db");
        db::schema::createDatabase(folder);
        {
            db::Connection source(QStringLiteral("copy-source"));
            source.setDatabase(folder);
            source.open();
            db::Transaction t(source);
            for (int i = 0; i < rows; ++i)
                insertRow(source, i);
            db::Query q(source, QStringLiteral("UPDATE ZAMPO_MAT.SEQUENCIAS SET VALOR = :VALOR "
                                               "WHERE NOME = 'SQ_INTEGRACAO_LOG'"));
            q.bind(QStringLiteral("VALOR"), db::Value(rows));
            q.exec();
            t.commit();
        }

        TestDatabase target;
        db::postgres::copyFolderToServer(folder, target.folder());

        const db::ResultSet expected = readAll(folder);
        const db::ResultSet copied = readAll(target.folder());
        QCOMPARE(expected.rowCount(), rows);
        QCOMPARE(copied.rowCount(), rows);
        QCOMPARE(copied.columnNames(), expected.columnNames());
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < expected.columnCount(); ++c) {
                const db::Value &want = expected.at(r, c);
                const db::Value &got = copied.at(r, c);
                if (want.isNull() != got.isNull() || want.toText() != got.toText())
                    QFAIL(qPrintable(QStringLiteral("row %1, %2: %3 became %4")
                                         .arg(r)
                                         .arg(expected.columnName(c), want.debugText(), got.debugText())));
            }
        }

        // The table's index, set aside while many rows go in, is back.
        QCOMPARE(db::schema::checkDatabase(target.folder()), QStringList());

        auto conn = target.connect();
        db::Query next(*conn, QStringLiteral("SELECT ZAMPO_MAT.SQ_INTEGRACAO_LOG.NEXTVAL FROM DUAL"));
        QCOMPARE(next.open().field(0).toInt64(), qint64(rows + 1));
    }
};

QTEST_GUILESS_MAIN(tst_PostgresCopy)
#include "tst_postgrescopy.moc"
