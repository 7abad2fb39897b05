/*
 * Brings a server database up to this build's schema version. The version found decides which
 * steps are due; then a pg_dump copy is made, waived by option, or the run stops with instructions
 * and the database untouched. Each step runs in its own transaction over one shared ServerHandle,
 * checks the version again under a row lock and writes the new one last. A failed step is thus
 * undone whole, while the steps before it stay committed.
 */
#include "PostgresUpgrade.h"

#include "../Schema.h"
#include "PostgresSchema.h"
#include "PostgresServer.h"
#include "ServerHandle.h"
#include "base/Error.h"

#include <QDate>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace db::postgres {

namespace {

// With `lock` the row stays locked until the surrounding transaction ends, so that form belongs
// inside inTransaction. An empty catalogue yields an empty text, which fails toInt and raises just
// as a version below 1 does.
int readVersion(const ServerHandle &h, const QString &name, bool lock)
{
    const QList<QStringList> rows =
        h.rows(QStringLiteral("SELECT versao FROM zampo.zampo_catalogo") +
                   (lock ? QStringLiteral(" FOR UPDATE") : QString()),
               QStringLiteral("O banco \"%1\" não contém um banco de dados do sistema").arg(name));
    bool ok = false;
    const int version = rows.value(0).value(0).toInt(&ok);
    if (rows.isEmpty() || !ok || version < 1)
        throw Error(schema::versionProblem(name, rows.value(0).value(0)));
    return version;
}

void runDump(const QString &serverText, const QString &file, const schema::UpgradeReport &report)
{
    const QStringList command = dumpCommand(serverText, file);
    QProcess dump;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const ServerAddress address = parseServerText(serverText);
    // The password goes through the child's environment because dumpCommand leaves it out of the
    // arguments, which are also shown through `report`.
    if (!address.password.isEmpty())
        environment.insert(QStringLiteral("PGPASSWORD"), address.password);
    dump.setProcessEnvironment(environment);
    dump.setProcessChannelMode(QProcess::MergedChannels);
    report(QStringLiteral("Cópia de segurança: %1").arg(command.join(QLatin1Char(' '))));
    dump.start(command.first(), command.mid(1));
    if (!dump.waitForStarted())
        throw Error(QStringLiteral("Não foi possível executar o pg_dump: %1").arg(dump.errorString()));
    // -1 waits without limit; the default of 30 seconds would give up on the dump of a large
    // database.
    dump.waitForFinished(-1);
    const QString output = QString::fromLocal8Bit(dump.readAll()).trimmed();
    if (dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0)
        throw Error(QStringLiteral("O pg_dump falhou (código %1); nada foi alterado no banco. %2")
                        .arg(QString::number(dump.exitCode()), output));
    report(QStringLiteral("Cópia de segurança gravada em %1").arg(file));
}

// A statement of a step in the scripts' notation, on the server: in the
// schema it names first, translated as the schema scripts are.
void runShared(const ServerHandle &h, const QString &statement, const QString &what)
{
    // The first dotted name picks the schema: "ALTER TABLE ZAMPO_MAT.X ..." puts zampo_mat ahead
    // of zampo in the path, and a statement without one uses zampo. SET LOCAL lasts only until the
    // transaction ends, so this runs inside runStep's.
    static const QRegularExpression qualified(QStringLiteral("\\b([A-Za-z_][A-Za-z0-9_]*)\\.[A-Za-z_]"));
    const QRegularExpressionMatch m = qualified.match(statement);
    const QString schemaName = m.hasMatch() ? m.captured(1).toLower() : QStringLiteral("zampo");
    h.exec(QStringLiteral("SET LOCAL search_path TO %1, zampo, pg_catalog, public").arg(schemaName), what);
    for (const QString &translated : translateSchemaScript(statement))
        h.exec(translated, what);
}

void runStep(const ServerHandle &h, const QString &name, const schema::UpgradeStep &step)
{
    const QString what =
        QStringLiteral("A atualização para a versão %1 falhou; o banco continua na versão %2")
            .arg(QString::number(step.version), QString::number(step.version - 1));
    h.inTransaction(what, [&] {
        // The row lock keeps a second run out until this step is decided.
        if (readVersion(h, name, true) != step.version - 1)
            throw Error(QStringLiteral("%1: outro processo mudou a versão do banco durante a atualização.")
                            .arg(what));
        for (const QString &statement : step.shared)
            runShared(h, statement, what);
        // The shared statements leave the path at the last one's schema, so it is set back for the
        // step's own statements, which run untranslated.
        h.exec(QStringLiteral("SET LOCAL search_path TO zampo, pg_catalog, public"), what);
        for (const QString &statement : step.own)
            h.exec(statement, what);
        if (step.version == schema::currentVersion())
            runUnitScripts(h);
        // Comes after the statements and unit scripts because GRANT ... ON ALL reaches only
        // objects that already exist.
        grantSessionRole(h, what);
        h.exec(QStringLiteral("UPDATE zampo.zampo_catalogo SET versao = ?"), what, {step.version});
    });
}

} // namespace

QStringList dumpCommand(const QString &serverText, const QString &file)
{
    ServerAddress address = parseServerText(serverText);
    address.password.clear();
    return {QStringLiteral("pg_dump"), QStringLiteral("--format=custom"), QStringLiteral("--file=") + file,
            QStringLiteral("--dbname=") + address.toText()};
}

void upgradeDatabase(const QString &serverText, const schema::UpgradeOptions &options,
                     const schema::UpgradeReport &report)
{
    const ServerAddress address = parseServerText(serverText);
    const QString name = address.display();
    const ServerHandle h(address);
    // Read without a lock, so none is held during a long dump; runStep checks the version again
    // before it changes anything.
    const int from = readVersion(h, name, false);
    if (!schema::detail::needsUpgrade(name, from, report))
        return;
    const std::vector<schema::UpgradeStep> steps = schema::upgradeSteps(from, schema::Backend::Postgres);

    if (!options.dumpFile.isEmpty()) {
        runDump(serverText, options.dumpFile, report);
    } else if (options.withoutBackup) {
        report(QStringLiteral("Sem cópia de segurança (--no-backup)."));
    } else {
        QStringList command;
        const QString file =
            QStringLiteral("zampo-versao%1-%2.dump")
                .arg(QString::number(from), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        for (const QString &part : dumpCommand(serverText, file))
            command << schema::detail::shellQuoted(part);
        throw Error(
            QStringLiteral("O banco de dados %1 está na versão %2 e não foi alterado. Antes de atualizá-lo, "
                           "faça uma cópia de segurança com:\n  %3\ne repita a atualização com --no-backup, "
                           "ou peça ao zampo-host que a faça: --pg-dump %4")
                .arg(name, QString::number(from), command.join(QLatin1Char(' ')), file));
    }
    // Each step expects the version just below its own: going from 5 to 8, a failure in step 7
    // leaves the database at 6, and a new run begins with step 7.
    schema::detail::runSteps(steps, report, [&](const schema::UpgradeStep &step) { runStep(h, name, step); });
}

} // namespace db::postgres
