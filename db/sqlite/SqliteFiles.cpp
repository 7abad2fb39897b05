#include "SqliteFiles.h"

#include <QDir>

namespace db::sqlite {

const QStringList &schemaNames()
{
    static const QStringList names{QStringLiteral("ZAMPO"),     QStringLiteral("ZAMPO_PEC"),
                                   QStringLiteral("ZAMPO_PCP"), QStringLiteral("ZAMPO_VEN"),
                                   QStringLiteral("ZAMPO_MAT"), QStringLiteral("ZAMPO_FIS"),
                                   QStringLiteral("zampo_fro")};
    return names;
}

QString mainFile(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("zampo.sqlite"));
}

QString schemaFile(const QString &folder, const QString &schema)
{
    return QDir(folder).filePath(schema + QStringLiteral(".sqlite"));
}

int schemaVersion()
{
    return 1;
}

} // namespace db::sqlite
