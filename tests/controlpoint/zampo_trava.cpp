// Another workstation holding the database, for the tests that need one while
// the screen under test blocks its own thread: zampo_trava DATABASE MODE MS [FIFO].
//
// MODE is what it holds, inside one transaction that it rolls back after MS ms:
//   gravacao  the registration's write lock (the embedded database's write lock;
//             on a server the day's numbering of 15/12/2026)
//   leitura   also the reads of the registrations (an exclusive lock of the
//             embedded database; on a server ZAMPO_PEC.REGISTRO_ABATE exclusively)
//   layout    the writes of the label layouts (the embedded database's write
//             lock; on a server ZAMPO_VEN.LAYOUT_EXP against writes)
//   revezamento  registrations one after another: 'gravacao' taken, a row
//             written and committed every 150 ms, taken again 50 ms later (a
//             workstation reads its next animal between two registrations; one
//             that took the lock back within microseconds would leave a waiting
//             workstation no turn on a loaded machine)
// It prints "pronto" once connected and "travado" once it holds the lock.
// With FIFO it takes the lock only after a new registration appears, then reads
// the label the screen writes into the FIFO (a named pipe) and prints it.

#include "base/Error.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "controlpoint/core/SequenciaAbate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QThread>

namespace {

qint64 registros(db::Connection &c)
{
    return db::Query(c, QStringLiteral("SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE"))
        .open()
        .field(0)
        .toInt64();
}

void trava(db::Connection &c, const QString &modo)
{
    const bool servidor = c.dialect().name() == QLatin1String("postgres");
    if (!servidor) {
        QSqlQuery begin(c.database());
        if (!begin.exec(modo == QLatin1String("leitura") ? QStringLiteral("BEGIN EXCLUSIVE")
                                                         : QStringLiteral("BEGIN IMMEDIATE")))
            throw db::Error(begin.lastError().text());
        return;
    }
    c.startTransaction();
    if (modo == QLatin1String("layout")) {
        db::Query(c, QStringLiteral("LOCK TABLE zampo_ven.layout_exp IN EXCLUSIVE MODE")).exec();
        return;
    }
    controlpoint::travaSequenciaAbate(c, QDate(2026, 12, 15), std::nullopt);
    controlpoint::travaSequenciaAbate(c, QDate(2026, 12, 15), 1.0);
    if (modo == QLatin1String("leitura"))
        db::Query(c, QStringLiteral("LOCK TABLE zampo_pec.registro_abate IN ACCESS EXCLUSIVE MODE")).exec();
}

// Ends the transaction `trava` opened, keeping what it wrote or not.
void encerra(db::Connection &c, bool grava)
{
    if (c.inTransaction()) {
        if (grava)
            c.commit();
        else
            c.rollback();
        return;
    }
    QSqlQuery(c.database()).exec(grava ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() != 4 && args.size() != 5) {
        out << "usage: zampo_trava DATABASE gravacao|leitura|layout MS [FIFO]\n";
        return 2;
    }
    try {
        db::Connection c(QStringLiteral("trava"));
        c.setDatabase(args.at(1));
        c.open();
        const qint64 antes = registros(c);
        out << "pronto" << Qt::endl;
        if (args.size() == 5) {
            while (registros(c) == antes)
                QThread::msleep(2);
        }
        trava(c, args.at(2));
        out << "travado" << Qt::endl;
        if (args.size() == 5) {
            QFile fifo(args.at(4));
            if (!fifo.open(QIODevice::ReadOnly))
                throw db::Error(QStringLiteral("FIFO: ") + fifo.errorString());
            out << "etiqueta: " << QString::fromLatin1(fifo.readAll()) << Qt::endl;
        }
        if (args.at(2) == QLatin1String("revezamento")) {
            QElapsedTimer relogio;
            relogio.start();
            while (relogio.elapsed() < args.at(3).toLongLong()) {
                db::Query(c,
                          QStringLiteral("UPDATE ZAMPO_PEC.PARAMETROS SET CODIGO_EMPRESA = CODIGO_EMPRESA"))
                    .exec();
                QThread::msleep(150);
                encerra(c, true);
                QThread::msleep(50);
                trava(c, QStringLiteral("gravacao"));
            }
        } else {
            QThread::msleep(args.at(3).toULong());
        }
        encerra(c, false);
    } catch (const db::Error &e) {
        out << "falha: " << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
