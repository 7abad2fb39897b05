// An upgrade killed at any point: zampo-host --upgrade-db is killed with
// SIGKILL at moments spread over a whole run (from the start of the process to
// its end) and inside its step, each time on a fresh copy of a version-1 plant
// with enough registrations for the step to take a while. Afterwards the database is at a
// whole version, with the layout of that version and every registration, and
// the next run finishes the upgrade.

#include "TestDatabase.h"
#include "TestSupport.h"
#include "UpgradeFixture.h"
#include "db/Schema.h"
#include "db/postgres/PostgresServer.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <csignal>

using testsupport::RawDatabase;
using testsupport::TestDatabase;
using testsupport::upgradeArguments;

namespace {

constexpr int kKills = 20;

// The database as messages name it.
QString nameOf(const QString &database)
{
    return db::postgres::isServerText(database) ? db::postgres::parseServerText(database).display()
                                                : database;
}

// Where a killed run was: what it had reported when the kill came.
enum class Phase
{
    Started,  // before the copy was made (or waived)
    Copied,   // copy made, no step begun
    InStep,   // inside the steps (the first begun, the last not written)
    StepDone, // after the last step was written
    Finished  // not killed: the run ended first
};

// Starts the upgrade and kills it `delayUs` microseconds after `from` (the
// process start, or once it reports the start of its step), unless it ends first.
Phase killAfter(const QString &database, qint64 delayUs, bool fromStep)
{
    QProcess process;
    process.start(testsupport::programPath(ZAMPO_HOST_PATH), upgradeArguments(database));
    if (!process.waitForStarted())
        qFatal("zampo-host did not start");
    QByteArray out;
    if (fromStep) {
        while (!out.contains("Versão 1 -> 2") && process.state() == QProcess::Running) {
            process.waitForReadyRead(5);
            out += process.readAllStandardOutput();
        }
    }
    QElapsedTimer clock;
    clock.start();
    while (clock.nsecsElapsed() / 1000 < delayUs && process.state() == QProcess::Running)
        QThread::usleep(100);
    const bool running = process.state() == QProcess::Running;
    if (running)
        ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
    process.waitForFinished(-1);
    out += process.readAllStandardOutput();
    if (!running || process.exitStatus() != QProcess::CrashExit)
        return Phase::Finished;
    if (out.contains(QStringLiteral("Versão %1 gravada").arg(db::schema::currentVersion()).toUtf8()))
        return Phase::StepDone;
    if (out.contains("Versão 1 -> 2"))
        return Phase::InStep;
    if (out.contains("Cópia de segurança") || out.contains("Sem cópia"))
        return Phase::Copied;
    return Phase::Started;
}

// The steps' own duration as a whole run reports them ("Versão N gravada (M ms)."
// for each).
qint64 stepMs(const QString &out)
{
    static const QRegularExpression gravada(QStringLiteral("Versão \\d+ gravada \\((\\d+) ms\\)"));
    qint64 ms = 0;
    for (auto it = gravada.globalMatch(out); it.hasNext();)
        ms += it.next().captured(1).toLongLong();
    return ms;
}

} // namespace

class TstUpgradeCrash : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void killedAnywhereLeavesAWholeVersion();
};

void TstUpgradeCrash::killedAnywhereLeavesAWholeVersion()
{
    const testsupport::VersionOnePlant plant('A', 10000);
    QString registrations;
    QStringList versionOneProblems;
    {
        RawDatabase raw(plant.database());
        registrations = raw.registrations();
    }
    versionOneProblems = db::schema::checkDatabase(plant.database());
    QVERIFY(!versionOneProblems.isEmpty());

    // How long one whole run takes, process start to end.
    const QString timed = plant.copy(QStringLiteral("medida"));
    QElapsedTimer clock;
    clock.start();
    const testsupport::HostRun full = testsupport::runHost(upgradeArguments(timed));
    const qint64 wholeUs = clock.nsecsElapsed() / 1000;
    QVERIFY2(full.exitCode == 0, qPrintable(full.out + full.err));
    plant.discard(timed);

    const qint64 stepUs = std::max<qint64>(1000, stepMs(full.out) * 1000);

    // Every other kill lands at a moment of the whole run (start, copy, step,
    // check); the others inside the step's transaction. A run that ended before
    // its moment shows the estimate was long (the timed run came on a busy
    // machine), and the next ones aim earlier.
    QMap<Phase, int> phases;
    int atOne = 0;
    int atLater = 0;
    int killed = 0;
    int runs = 0;
    double wholeEstimateUs = double(wholeUs);
    double stepEstimateUs = double(stepUs);
    while (killed < kKills && runs < 4 * kKills) {
        const QString copy = plant.copy(QStringLiteral("corrida-%1").arg(runs));
        const QString where = QStringLiteral("run %1").arg(runs++);
        const bool inStep = killed % 2 == 1;
        const double span = inStep ? stepEstimateUs : wholeEstimateUs;
        const int slice = killed / 2;
        const qint64 delayUs =
            qint64((slice + QRandomGenerator::global()->generateDouble()) * span / (kKills / 2));
        const Phase phase = killAfter(copy, delayUs, inStep);
        ++phases[phase];
        if (phase != Phase::Finished)
            ++killed;
        else if (inStep)
            stepEstimateUs *= 0.8;
        else
            wholeEstimateUs *= 0.8;

        int version = 0;
        {
            RawDatabase raw(copy);
            raw.touch();
            version = raw.version();
            QVERIFY2(raw.registrations() == registrations, qPrintable(where));
        }
        QVERIFY2(version >= 1 && version <= db::schema::currentVersion(),
                 qPrintable(QStringLiteral("%1: version %2").arg(where).arg(version)));
        // A whole version: exactly the layout it had, or exactly this version's
        // (which the next run's own check below shows). Before the step began
        // nothing but the copy was written, so the layout is compared from the
        // step on.
        if (version == 1) {
            ++atOne;
            if (phase != Phase::Started && phase != Phase::Copied) {
                QStringList expected = versionOneProblems;
                expected.replaceInStrings(nameOf(plant.database()), nameOf(copy));
                QCOMPARE(db::schema::checkDatabase(copy), expected);
            }
        } else {
            ++atLater;
        }
        // The next run finishes the job, or finds nothing to do, and its own
        // check says the layout is this version's.
        const testsupport::HostRun next = testsupport::runHost(upgradeArguments(copy));
        QVERIFY2(next.exitCode == 0 && next.out.contains(QStringLiteral("conferido: sem problemas")),
                 qPrintable(QStringLiteral("%1: %2%3").arg(where, next.out, next.err)));
        {
            RawDatabase raw(copy);
            QCOMPARE(raw.version(), db::schema::currentVersion());
            QCOMPARE(raw.registrations(), registrations);
        }
        plant.discard(copy);
    }
    qInfo("%d runs of %d killed (a whole run: %lld ms, its step: %lld ms): %d before or during the copy, %d "
          "after it, "
          "%d inside the steps, %d after the last step; left at version 1: %d, at a later version: %d",
          killed, runs, wholeUs / 1000, stepUs / 1000, phases.value(Phase::Started),
          phases.value(Phase::Copied), phases.value(Phase::InStep), phases.value(Phase::StepDone), atOne,
          atLater);
    QCOMPARE(killed, kKills);
    QVERIFY(phases.value(Phase::InStep) >= kKills / 4);
}

QTEST_GUILESS_MAIN(TstUpgradeCrash)
#include "tst_upgradecrash.moc"
