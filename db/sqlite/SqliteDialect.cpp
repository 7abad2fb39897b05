#include "SqliteDialect.h"

#include "../Connection.h"
#include "../DriverValue.h"
#include "../Schema.h"
#include "../SessionStatement.h"
#include "../StoredUnitCatalogue.h"
#include "SqliteFiles.h"
#include "SqliteFunctions.h"
#include "base/Error.h"
#include "base/Platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <algorithm>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace db {

namespace {

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.data());
}

// The newest modification time of the files, in nanoseconds: a commit of any
// workstation writes its pages into them. stat() opens no descriptor, so the
// locks SQLite holds on the files are never disturbed.
qint64 ultimaGravacao(const QStringList &files)
{
    qint64 newest = 0;
    for (const QString &file : files) {
        struct stat info;
        if (::stat(QFile::encodeName(file).constData(), &info) == 0)
            newest =
                std::max<qint64>(newest, qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec);
    }
    return newest;
}

sqlite3_stmt *statementOf(QSqlQuery &q)
{
    const QVariant v = q.result() ? q.result()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt *const *>(v.data());
}

} // namespace

SqliteDialect::SqliteDialect()
{
    for (const StoredUnitEntry &u : storedUnitCatalogue())
        m_units.insert(QString::fromLatin1(u.qualifiedName));
    // The scratch value lists are private to each connection.
    m_tables.insert(QStringLiteral("ZAMPO.CLAUSULA_IN"), QStringLiteral("temp.CLAUSULA_IN"));
    for (const QString &view : schema::sessionViewNames())
        m_tables.insert(view.toUpper(), QStringLiteral("temp.") + view.section(QLatin1Char('.'), -1));
}

namespace {

// Statements with a window, a sort or a union run over temporary tables whose
// page caches SQLite allocates and frees at every run. With glibc's default
// trim threshold that memory sits at the top of the heap and goes back to the
// system each time, and the next statement asks for it again: an ear-tag read
// by its short form spent two thirds of its time growing and shrinking the
// heap. A higher threshold keeps a few megabytes in the process instead.
void keepTransientMemory()
{
#ifdef __GLIBC__
    static const bool done = [] { return mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024) == 1; }();
    Q_UNUSED(done);
#endif
}

} // namespace

namespace {

// The main file names the version the folder was built for; a session works
// only on this build's. Reading it changes nothing in the files.
void checkCatalogue(QSqlDatabase &db, const QString &folder)
{
    const QString main = sqlite::mainFile(folder);
    QSqlQuery check(db);
    if (!check.exec(QStringLiteral("SELECT VERSAO FROM ZAMPO_CATALOGO"))) {
        const QSqlError error = check.lastError();
        const int code = error.nativeErrorCode().toInt();
        if (code == SQLITE_ERROR) // no catalogue: a database of something else
            throw DatabaseError(
                QStringLiteral(
                    "A pasta \"%1\" não contém um banco de dados do sistema: o arquivo %2 não tem o "
                    "catálogo de versão (%3).")
                    .arg(folder, main, error.databaseText()));
        throw DatabaseError(sqlite::fileFailure(main, code, error.databaseText()));
    }
    if (!check.next())
        throw DatabaseError(
            QStringLiteral("O catálogo de versão do banco de dados \"%1\" está vazio (arquivo %2).")
                .arg(folder, main));
    const QString problem = schema::versionProblem(folder, check.value(0).toString());
    if (!problem.isEmpty())
        throw DatabaseError(problem);
}

} // namespace

void SqliteDialect::openSession(Connection &c)
{
    keepTransientMemory();
    const QString folder = c.databaseText();
    // Nothing is opened (and so nothing created) until every file is there.
    sqlite::checkFilesUsable(folder);

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c.qtConnectionName());
    const QString main = sqlite::mainFile(folder);
    db.setDatabaseName(main);
    m_lockWait.ms = c.lockWait().count();
    m_lockWait.files = QStringList{main};
    for (const QString &schemaName : sqlite::schemaNames())
        m_lockWait.files << sqlite::schemaFile(folder, schemaName);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_lockWait.ms));
    if (!db.open())
        throw DatabaseError(db.lastError().text());

    sqlite3 *handle = handleOf(db);
    if (!handle)
        throw DatabaseError(QStringLiteral("O driver SQLite não expõe a conexão nativa."));
    sqlite::registerFunctions(handle, &c);
    // Waiting for another workstation's write lock: look again every few
    // milliseconds, more often the longer the wait (SQLite's own wait backs off
    // to naps of 100 ms, and a workstation napping that long rarely finds the
    // lock free while others commit back to back), until no workstation
    // committed for the whole lock wait (see LockWait).
    sqlite3_busy_handler(
        handle,
        [](void *state, int vezes) -> int {
            auto *espera = static_cast<LockWait *>(state);
            if (vezes == 0) {
                espera->since.start();
                espera->total.start();
                espera->lastChange = ultimaGravacao(espera->files);
            } else if (vezes % 8 == 0) {
                const qint64 gravacao = ultimaGravacao(espera->files);
                if (gravacao != espera->lastChange) {
                    espera->lastChange = gravacao;
                    espera->since.restart();
                }
            }
            const qint64 total = espera->total.elapsed();
            if (espera->since.elapsed() >= espera->ms || total >= LockWait::kMaxLockWaits * espera->ms)
                return 0;
            // Whoever has waited longer looks more often, and so mostly takes the
            // lock first when it comes free.
            ::usleep(total < 1000 ? 2000 : total < 2000 ? 500 : 125);
            return 1;
        },
        &m_lockWait);

    checkCatalogue(db, folder);
    runSessionStatement(c, db, QStringLiteral("PRAGMA journal_mode = DELETE"));
    for (const QString &schemaName : sqlite::schemaNames()) {
        const QString file = sqlite::schemaFile(folder, schemaName);
        try {
            runSessionStatement(c, db, QStringLiteral("ATTACH DATABASE ? AS \"%1\"").arg(schemaName), {file});
        } catch (const DatabaseError &e) {
            throw DatabaseError(sqlite::fileFailure(file, sqlite3_extended_errcode(handle), e.message()));
        }
        runSessionStatement(c, db, QStringLiteral("PRAGMA \"%1\".journal_mode = DELETE").arg(schemaName));
    }
    sqlite::checkAttachedSchemas(handle, folder);
    runSessionStatement(
        c, db,
        QStringLiteral("CREATE TEMP TABLE CLAUSULA_IN (CHAVE NUMBER(8) NOT NULL, NUMERO NUMBER, DATA DATE, "
                       "CARACTER VARCHAR2(4000))"));
    runSessionStatement(c, db, QStringLiteral("CREATE INDEX temp.IX_CLAUSULA_IN ON CLAUSULA_IN (CHAVE)"));
    runSessionStatement(
        c, db, QStringLiteral("CREATE TEMP VIEW DUAL AS SELECT 'X' AS DUMMY, ZAMPO_NOW() AS SYSDATE"));
    for (const QString &statement : schema::sessionViewStatements())
        runSessionStatement(c, db, statement);
}

void SqliteDialect::lockWaitChanged(Connection &c)
{
    // The busy handler reads it at its next wait.
    m_lockWait.ms = c.lockWait().count();
}

Dialect::Failure SqliteDialect::failureOf(const QSqlError &error) const
{
    // The driver reports SQLite's result code; the primary code is its low byte.
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    if (!ok)
        return Failure::Other;
    switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Failure::Lock;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Failure::Damaged;
    case SQLITE_FULL:
        return Failure::DiskFull;
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
        return Failure::Storage;
    default:
        return Failure::Other;
    }
}

bool SqliteDialect::transactionOpen(Connection &c) const
{
    sqlite3 *handle = handleOf(c.database());
    return !handle || sqlite3_get_autocommit(handle) == 0;
}

void SqliteDialect::setRole(Connection &c, const QString &role, const QString &)
{
    // The embedded database has no roles: the files' permissions are the access
    // rights. The step is kept so the session set-up reads the same everywhere.
    c.notifyStatement(QStringLiteral("SET ROLE ") + role);
}

QString SqliteDialect::sessionUser(Connection &c) const
{
    const QString given = c.userName().trimmed();
    return (given.isEmpty() ? platform::accountName() : given).toUpper();
}

QString SqliteDialect::exactLikePattern(const QString &likePattern) const
{
    QString glob;
    glob.reserve(likePattern.size() + 8);
    for (const QChar c : likePattern) {
        if (c == QLatin1Char('%'))
            glob += QLatin1Char('*');
        else if (c == QLatin1Char('_'))
            glob += QLatin1Char('?');
        else if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('['))
            glob += QLatin1Char('[') + c + QLatin1Char(']');
        else
            glob += c;
    }
    return glob;
}

QString SqliteDialect::tableName(const QString &upperQualified) const
{
    return m_tables.value(upperQualified);
}

QString SqliteDialect::unitFunction(const QString &upperQualified) const
{
    if (!m_units.contains(upperQualified))
        return {};
    QString name = upperQualified;
    return name.replace(QLatin1Char('.'), QLatin1Char('_'));
}

QString SqliteDialect::nextValue(const QString &upperSequence) const
{
    QString quoted = upperSequence;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("ZAMPO_NEXTVAL('") + quoted + QStringLiteral("')");
}

ColumnType SqliteDialect::parseDeclaredType(const QString &declared)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*([A-Z_0-9 ]+?)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(-?\\d+)\\s*)?\\))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    ColumnType t;
    const QRegularExpressionMatch m = re.match(declared);
    if (!m.hasMatch())
        return t;
    const QString base = m.captured(1).toUpper();
    const int precision = m.captured(2).isEmpty() ? -1 : m.captured(2).toInt();
    const int scale = m.captured(3).isEmpty() ? (precision >= 0 ? 0 : -1) : m.captured(3).toInt();
    if (base == QLatin1String("NUMBER") || base == QLatin1String("NUMERIC") ||
        base == QLatin1String("DECIMAL")) {
        t = {ColumnType::Family::Number, precision, scale};
    } else if (base.contains(QLatin1String("INT"))) {
        t = {ColumnType::Family::Number, 18, 0};
    } else if (base == QLatin1String("FLOAT") || base == QLatin1String("REAL") ||
               base.startsWith(QLatin1String("DOUBLE"))) {
        t = {ColumnType::Family::Number, -1, 38};
    } else if (base == QLatin1String("DATE") || base.startsWith(QLatin1String("TIMESTAMP")) ||
               base == QLatin1String("DATETIME")) {
        t.family = ColumnType::Family::DateTime;
    } else if (base.contains(QLatin1String("CHAR")) || base.contains(QLatin1String("CLOB")) ||
               base == QLatin1String("TEXT")) {
        t = {ColumnType::Family::Text, precision, -1};
    } else if (base == QLatin1String("BLOB") || base == QLatin1String("RAW")) {
        t.family = ColumnType::Family::Binary;
    }
    return t;
}

std::vector<ColumnType> SqliteDialect::columnTypes(QSqlQuery &query) const
{
    std::vector<ColumnType> types;
    sqlite3_stmt *stmt = statementOf(query);
    if (!stmt)
        return types;
    const int count = sqlite3_column_count(stmt);
    types.reserve(count);
    // The schema declares a few dozen distinct types; each is parsed once.
    static QHash<QByteArray, ColumnType> parsed;
    for (int i = 0; i < count; ++i) {
        const char *declared = sqlite3_column_decltype(stmt, i);
        if (!declared) {
            types.push_back(ColumnType{});
            continue;
        }
        const QByteArray key(declared);
        auto it = parsed.constFind(key);
        if (it == parsed.constEnd())
            it = parsed.insert(key, parseDeclaredType(QString::fromUtf8(key)));
        types.push_back(*it);
    }
    return types;
}

namespace {

// The embedded database's driver hands whole numbers over as integers, and a
// value stored as text as that text.
bool isWhole(const QVariant &raw)
{
    return raw.typeId() == QMetaType::LongLong || raw.typeId() == QMetaType::Int;
}

qint64 wholeOf(const QVariant &raw)
{
    return raw.toLongLong();
}

// A number stored as text: a double when it reads as one, else the text.
Value numberFromText(const QString &text)
{
    bool ok = false;
    const double d = text.toDouble(&ok);
    return ok ? Value(d) : Value(text);
}

} // namespace

Value SqliteDialect::fromDriver(const QVariant &raw, const ColumnType &type) const
{
    static constexpr DriverNumbers numbers{isWhole, wholeOf, numberFromText, false};
    return valueFromDriver(raw, type, numbers);
}

} // namespace db
