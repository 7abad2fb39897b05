/*
 * Plans schema upgrades as a chain of single-version steps and holds what both backends share in
 * running them. upgradeSteps turns the script resources into steps, needsUpgrade decides whether
 * there is work, and runSteps reports and times each step while a callback does the database work.
 * upgradeDatabase is the entry point and hands over to the SQLite or PostgreSQL routine by the
 * kind of name.
 */
#include "SchemaUpgrade.h"

#include "Schema.h"
#include "SchemaObjects.h"
#include "ServerName.h"
#include "base/Error.h"
#include "postgres/PostgresSchema.h"
#include "postgres/PostgresUpgrade.h"
#include "sqlite/SqliteUpgrade.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace db::schema {

namespace {

// An absent script gives an empty string, not an error, because a version may have a shared
// script, a backend's own, or both; upgradeSteps decides when none is too few.
QString stepScript(const QString &subfolder, int version)
{
    const QString path =
        QStringLiteral(":/schema/upgrades/") + subfolder + QString::number(version) + QStringLiteral(".sql");
    return QFile::exists(path) ? detail::readResource(path) : QString();
}

// The first comment line of a script, without its dashes.
QString firstComment(const QString &script)
{
    static const QRegularExpression comment(QStringLiteral("^\\s*--\\s*(\\S.*?)\\s*$"),
                                            QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = comment.match(script);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

// From version 3 with a current version of 5 this yields steps 4 and 5; from 5 it yields none. A
// gap throws while the list is being built, before the caller has a step to run.
std::vector<UpgradeStep> upgradeSteps(int fromVersion, Backend backend)
{
    std::vector<UpgradeStep> steps;
    const QString ownFolder =
        backend == Backend::Sqlite ? QStringLiteral("sqlite/") : QStringLiteral("postgres/");
    for (int version = fromVersion + 1; version <= currentVersion(); ++version) {
        const QString shared = stepScript(QString(), version);
        const QString own = stepScript(ownFolder, version);
        if (shared.isEmpty() && own.isEmpty())
            throw Error(QStringLiteral("Esta versão do sistema não sabe atualizar um banco de dados para a "
                                       "versão %1 (falta o script upgrades/%1.sql).")
                            .arg(version));
        UpgradeStep step;
        step.version = version;
        step.description = firstComment(shared.isEmpty() ? own : shared);
        step.shared = postgres::splitScript(shared);
        step.own = postgres::splitScript(own);
        steps.push_back(step);
    }
    return steps;
}

// Names a sibling of the database folder, such as abate-copia-versao3- plus the time for abate.
// absolutePath() drops a trailing separator, which would leave fileName() empty.
QString detail::backupFolderName(const QString &folder, int version, const QDateTime &now)
{
    const QFileInfo info(QDir(folder).absolutePath());
    return QDir(info.absolutePath())
        .filePath(QStringLiteral("%1-copia-versao%2-%3")
                      .arg(info.fileName())
                      .arg(version)
                      .arg(now.toString(QStringLiteral("yyyyMMdd-HHmmss"))));
}

// Inside single quotes a shell takes everything literally, so a quote has to close, be escaped and
// reopen: it's becomes 'it'\''s'. An empty argument fails the pattern and becomes ''.
QString detail::shellQuoted(const QString &argument)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:@%+=,-]+$"));
    if (plain.match(argument).hasMatch())
        return argument;
    QString quoted = argument;
    return QLatin1Char('\'') + quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

QString upgradeCommand(const QString &databaseName)
{
    return QStringLiteral("zampo-host --upgrade-db --db ") + detail::shellQuoted(databaseName);
}

bool detail::needsUpgrade(const QString &databaseName, int from, const UpgradeReport &report)
{
    if (from > currentVersion())
        throw Error(versionProblem(databaseName, QString::number(from)));
    if (from < currentVersion())
        return true;
    report(QStringLiteral("O banco de dados %1 já está na versão %2; nada a fazer.")
               .arg(databaseName, QString::number(from)));
    return false;
}

// An exception from `runStep` ends the loop: later steps do not run and the failed one is not
// reported as written.
void detail::runSteps(const std::vector<UpgradeStep> &steps, const UpgradeReport &report,
                      const std::function<void(const UpgradeStep &)> &runStep)
{
    for (const UpgradeStep &step : steps) {
        QElapsedTimer clock;
        clock.start();
        report(QStringLiteral("Versão %1 -> %2: %3")
                   .arg(QString::number(step.version - 1), QString::number(step.version), step.description));
        runStep(step);
        report(QStringLiteral("Versão %1 gravada (%2 ms).")
                   .arg(QString::number(step.version), QString::number(clock.elapsed())));
    }
}

void upgradeDatabase(const QString &database, const UpgradeOptions &options, const UpgradeReport &report)
{
    // Calling an empty std::function throws, so a missing report becomes one that does nothing and
    // the backends can call it untested.
    const UpgradeReport say = report ? report : [](const QString &) {};
    if (serverNameKind(database) == ServerNameKind::Server)
        postgres::upgradeDatabase(database, options, say);
    else
        sqlite::upgradeDatabase(database, options, say);
}

} // namespace db::schema
