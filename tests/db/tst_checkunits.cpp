// The server's stored units and Oracle-style functions against the values the
// embedded database gives: runs the psql script pg/check_units.sql on a fresh
// server database built by the schema tool. The script stops at the first
// failed group (ON_ERROR_STOP), and so does this program, with psql's output.
//
//   tst_checkunits_pg SCRIPT   (ZAMPO_TEST_PG: the server; exit 77, skipped,
//                               without it or without psql)

#include "TestDatabase.h"
#include "db/postgres/PostgresServer.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <cstdio>

namespace {

constexpr int kSkipped = 77;

void say(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

// psql on `serverText` running `script`; psql's exit code, or -1 when it could not run.
int runPsql(const QString &psql, const QString &serverText, const QString &script)
{
    // The password, if any, goes through the environment, never on the command line.
    db::postgres::ServerAddress address = db::postgres::parseServerText(serverText);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!address.password.isEmpty())
        environment.insert(QStringLiteral("PGPASSWORD"), address.password);
    address.password.clear();

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(psql, {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                         QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-f"), script,
                         QStringLiteral("-d"), address.toText()});
    if (!process.waitForStarted() || !process.waitForFinished(240 * 1000)) {
        say(QStringLiteral("psql did not run to the end: ") + process.errorString());
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        say(QStringLiteral("usage: tst_checkunits SCRIPT"));
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("ZAMPO_TEST_PG")) {
        say(QStringLiteral("skipped: ZAMPO_TEST_PG does not name a server"));
        return kSkipped;
    }
    const QString psql = QStandardPaths::findExecutable(QStringLiteral("psql"));
    if (psql.isEmpty()) {
        say(QStringLiteral("skipped: psql is not installed"));
        return kSkipped;
    }
    qputenv("ZAMPO_TEST_BACKEND", "postgres");
    int result;
    {
        const testsupport::TestDatabase database;
        result = runPsql(psql, database.folder(), arguments.at(1));
    }
    if (result != 0) {
        say(QStringLiteral("FAIL: %1 (psql exit code %2)").arg(arguments.at(1)).arg(result));
        return 1;
    }
    say(QStringLiteral("PASS: %1").arg(arguments.at(1)));
    return 0;
}
