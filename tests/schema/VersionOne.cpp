/*
 * Turns the version-1 dump into a layout and builds demo plants with it. The dump is filtered by
 * index variant and split into one script per schema, and createDatabase asks for these scripts
 * through a callback. A server plant is first built in the folder and then copied.
 */
#include "VersionOne.h"

#include "TestSupport.h"
#include "base/Error.h"
#include "db/postgres/PostgresCopy.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace testsupport {

namespace {

// The dump's statements of each schema, for one index layout.
QHash<QString, QString> readDump(char variant)
{
    QFile file(sourceDir() + QStringLiteral("/tests/schema/versao1/layout.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw db::Error(QStringLiteral("cannot read %1").arg(file.fileName()));
    static const QRegularExpression schemaLine(QStringLiteral("^-- schema (\\S+)$"));
    // A line ending in "-- layouts A C" is kept for A and C without that marker, and dropped for
    // B. Unmarked lines go to every variant.
    static const QRegularExpression layouts(QStringLiteral("\\s*-- layouts ([A-C ]+)$"));
    QHash<QString, QString> scripts;
    QString current;
    for (QString line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch schema = schemaLine.match(line);
        if (schema.hasMatch()) {
            current = schema.captured(1);
            continue;
        }
        const QRegularExpressionMatch only = layouts.match(line);
        if (only.hasMatch()) {
            if (!only.captured(1).contains(QLatin1Char(variant)))
                continue;
            line.truncate(only.capturedStart());
        }
        // Text before the first schema line belongs to no script.
        if (!current.isEmpty())
            scripts[current] += line + QLatin1Char('\n');
    }
    return scripts;
}

} // namespace

db::schema::Layout versionOneLayout(char variant)
{
    const QHash<QString, QString> scripts = readDump(variant);
    // The lambda holds its own copy of the scripts, so the layout outlives this call. An unknown
    // schema gets an empty script.
    return {1, [scripts](const QString &schema) { return scripts.value(schema); }};
}

void createVersionOnePlant(const QString &folder, char variant, const demo::Options &options,
                           const QString &serverText)
{
    db::schema::createDatabase(folder, versionOneLayout(variant));
    demo::createDemoPlant(folder, options);
    if (serverText.isEmpty())
        return;
    // The same variant on both sides gives the copy matching tables.
    db::schema::createDatabase(serverText, versionOneLayout(variant));
    db::postgres::copyFolderToServer(folder, serverText);
}

} // namespace testsupport
