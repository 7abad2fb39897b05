#include "DemoPlant.h"

#include "DemoParts.h"

#include "base/Error.h"
#include "db/Schema.h"
#include "db/sqlite/SqliteFiles.h"

#include <QFile>

namespace demo {

int codigoIdade(int meses)
{
    if (meses <= 12)
        return 1;
    if (meses <= 24)
        return 2;
    if (meses <= 36)
        return 3;
    if (meses <= 48)
        return 4;
    return 5;
}

int linhaAbate(int idRaca)
{
    // Taurine and crossed breeds go to line 2; zebu breeds and the breeds
    // without a line of their own to line 1, the default.
    switch (idRaca - kRacaBase) {
    case 2:
    case 3:
    case 4:
    case 10:
        return 2;
    default:
        return 1;
    }
}

std::string dateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toStdString();
}

std::string dateTimeText(const QDate &date, int hour, int minute)
{
    return QStringLiteral("%1 %2:%3:00")
        .arg(date.toString(QStringLiteral("yyyy-MM-dd")))
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'))
        .toStdString();
}

namespace {

void fill(const QString &folder, const Options &options)
{
    Writer w(folder);
    if (w.count("SELECT COUNT(*) FROM ZAMPO_FIS.EMPRESA") > 0)
        throw db::Error(QStringLiteral("O banco de dados em %1 já contém uma planta.").arg(folder));
    // Room for the indexes of the big tables while millions of rows go in.
    w.exec("PRAGMA ZAMPO_PEC.cache_size = -262144");
    w.begin();
    writeReferenceData(w, options);
    writeSlaughterDay(w, options.dataAbate);
    // Past days in bulk: the big tables' indexes are built once at the end,
    // which is quicker than keeping them up to date row by row.
    const bool bulk = options.diasExtras > 0 || options.registrosExtras > 0;
    std::vector<Writer::Index> indexes;
    if (bulk) {
        indexes = w.indexesOf("ZAMPO_PEC", {"DIA", "REGISTRO_ABATE"});
        for (const Writer::Index &index : indexes)
            w.exec(QByteArray("DROP INDEX ZAMPO_PEC." + index.name).constData());
    }
    writeHistory(w, options);
    for (const Writer::Index &index : indexes)
        w.exec(index.definition.constData());
    // The sequences go on from the rows written.
    w.exec("UPDATE ZAMPO_PEC.SEQUENCIAS SET VALOR = (SELECT COALESCE(MAX(ID_REGISTRO_ABATE), 0) "
           "FROM ZAMPO_PEC.REGISTRO_ABATE) WHERE NOME = 'SQ_REGISTRO_ABATE'");
    w.exec("UPDATE ZAMPO_PEC.SEQUENCIAS SET VALOR = (SELECT COALESCE(MAX(ID_HISTORICO_ANOMALIA), 0) "
           "FROM ZAMPO_PEC.HISTORICO_ANOMALIA) WHERE NOME = 'SQ_HISTORICO_ANOMALIA'");
    w.commit();
}

} // namespace

void createDemoPlant(const QString &folder, const Options &options)
{
    if (!options.dataAbate.isValid())
        throw db::Error(QStringLiteral("Data de abate inválida para a planta de demonstração."));
    const bool created = !db::schema::databaseExists(folder);
    if (created)
        db::schema::createDatabase(folder);
    try {
        fill(folder, options);
    } catch (...) {
        // A database made here for the plant goes away with it.
        if (created) {
            QFile::remove(db::sqlite::mainFile(folder));
            for (const QString &schemaName : db::sqlite::schemaNames())
                QFile::remove(db::sqlite::schemaFile(folder, schemaName));
        }
        throw;
    }
}

} // namespace demo
