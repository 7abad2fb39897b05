#include "SqliteDialect.h"

#include "../Connection.h"
#include "../Error.h"
#include "../Platform.h"
#include "../Schema.h"
#include "SqliteFiles.h"
#include "SqliteFunctions.h"
#include "SqliteStoredUnits.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <limits>
#include <sqlite3.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace db {

namespace {

void run(Connection &c, QSqlDatabase &db, const QString &statement, const QVariantList &values = {})
{
    QSqlQuery q(db);
    c.notifyStatement(statement);
    bool ok = values.isEmpty() ? q.exec(statement) : false;
    if (!values.isEmpty()) {
        ok = q.prepare(statement);
        for (const QVariant &v : values)
            q.addBindValue(v);
        ok = ok && q.exec();
    }
    if (!ok)
        throw DatabaseError(q.lastError().text());
}

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.data());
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
    for (const sqlite::StoredUnit &u : sqlite::storedUnits())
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

void SqliteDialect::openSession(Connection &c)
{
    keepTransientMemory();
    const QString folder = c.databaseText();
    if (folder.trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("Banco de dados não informado (SERVER NAME vazio)."));
    if (!QFileInfo(folder).isDir())
        throw DatabaseError(
            QStringLiteral("Banco de dados não encontrado: a pasta \"%1\" não existe.").arg(folder));
    const QString main = sqlite::mainFile(folder);
    if (!QFileInfo(main).isFile())
        throw DatabaseError(
            QStringLiteral("A pasta \"%1\" não contém um banco de dados do sistema (falta %2).")
                .arg(folder, QFileInfo(main).fileName()));
    for (const QString &schemaName : sqlite::schemaNames()) {
        if (!QFileInfo(sqlite::schemaFile(folder, schemaName)).isFile())
            throw DatabaseError(QStringLiteral("Banco de dados incompleto em \"%1\": falta o esquema %2.")
                                    .arg(folder, schemaName));
    }

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c.qtConnectionName());
    db.setDatabaseName(main);
    // Another workstation's registration holds the write lock for milliseconds; a
    // wait of two seconds is far longer than that and far shorter than the time
    // an operator has for an animal.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    if (!db.open())
        throw DatabaseError(db.lastError().text());

    sqlite3 *handle = handleOf(db);
    if (!handle)
        throw DatabaseError(QStringLiteral("O driver SQLite não expõe a conexão nativa."));
    sqlite::registerFunctions(handle, &c);
    // Waiting for another workstation's write lock: look again every millisecond,
    // for at most two seconds. SQLite's own wait backs off to naps of 100 ms, and
    // a workstation napping that long rarely finds the lock free while others
    // commit back to back.
    sqlite3_busy_handler(
        handle,
        [](void *, int vezes) -> int {
            if (vezes >= 2000)
                return 0;
            sqlite3_sleep(1);
            return 1;
        },
        nullptr);

    {
        QSqlQuery check(db);
        if (!check.exec(QStringLiteral("SELECT VERSAO FROM ZAMPO_CATALOGO")) || !check.next())
            throw DatabaseError(QStringLiteral("A pasta \"%1\" não contém um banco de dados do sistema: %2")
                                    .arg(folder, check.lastError().text()));
    }
    run(c, db, QStringLiteral("PRAGMA journal_mode = DELETE"));
    for (const QString &schemaName : sqlite::schemaNames()) {
        run(c, db, QStringLiteral("ATTACH DATABASE ? AS \"%1\"").arg(schemaName),
            {sqlite::schemaFile(folder, schemaName)});
        run(c, db, QStringLiteral("PRAGMA \"%1\".journal_mode = DELETE").arg(schemaName));
    }
    run(c, db,
        QStringLiteral("CREATE TEMP TABLE CLAUSULA_IN (CHAVE NUMBER(8) NOT NULL, NUMERO NUMBER, DATA DATE, "
                       "CARACTER VARCHAR2(4000))"));
    run(c, db, QStringLiteral("CREATE INDEX temp.IX_CLAUSULA_IN ON CLAUSULA_IN (CHAVE)"));
    run(c, db, QStringLiteral("CREATE TEMP VIEW DUAL AS SELECT 'X' AS DUMMY, ZAMPO_NOW() AS SYSDATE"));
    for (const QString &statement : schema::sessionViewStatements())
        run(c, db, statement);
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

Value wholeNumber(qint64 v)
{
    if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max())
        return Value(static_cast<int>(v));
    return Value(v);
}

} // namespace

Value SqliteDialect::fromDriver(const QVariant &raw, const ColumnType &type) const
{
    if (!raw.isValid() || raw.isNull())
        return {};
    const bool integral = raw.typeId() == QMetaType::LongLong || raw.typeId() == QMetaType::Int;
    switch (type.family) {
    case ColumnType::Family::Number: {
        // Whole numbers of up to 8 digits read as 32-bit integers, wider ones as
        // 64-bit; a declared fraction reads as a double.
        if (type.scale > 0)
            return Value(raw.toDouble());
        if (type.scale == 0 && type.precision >= 1 && type.precision <= 8)
            return Value(static_cast<int>(raw.toLongLong()));
        if (type.scale == 0 && type.precision > 8)
            return Value(static_cast<qint64>(raw.toLongLong()));
        if (integral)
            return wholeNumber(raw.toLongLong());
        if (raw.typeId() == QMetaType::Double)
            return Value(raw.toDouble());
        bool ok = false;
        const double d = raw.toString().toDouble(&ok);
        return ok ? Value(d) : Value(raw.toString());
    }
    case ColumnType::Family::DateTime: {
        const Value text(raw.toString());
        try {
            return Value(text.toDateTime());
        } catch (const Error &) {
            return text;
        }
    }
    case ColumnType::Family::Text:
        return Value(raw.toString());
    case ColumnType::Family::Binary:
        return Value(QString::fromUtf8(raw.toByteArray()));
    case ColumnType::Family::Unknown:
        break;
    }
    if (integral)
        return wholeNumber(raw.toLongLong());
    if (raw.typeId() == QMetaType::Double)
        return Value(raw.toDouble());
    if (raw.typeId() == QMetaType::QByteArray)
        return Value(QString::fromUtf8(raw.toByteArray()));
    return Value(raw.toString());
}

} // namespace db
