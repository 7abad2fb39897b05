#include "PostgresDialect.h"

#include "../Connection.h"
#include "../DriverValue.h"
#include "../SessionStatement.h"
#include "../StoredUnitCatalogue.h"
#include "PostgresSchema.h"
#include "PostgresServer.h"
#include "base/Error.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <limits>

namespace db {

namespace {

// Server type identifiers (pg_type.oid) the mapping tells apart.
enum Oid
{
    BoolOid = 16,
    ByteaOid = 17,
    CharOid = 18,
    NameOid = 19,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    TextOid = 25,
    OidOid = 26,
    Float4Oid = 700,
    Float8Oid = 701,
    UnknownOid = 705,
    BpcharOid = 1042,
    VarcharOid = 1043,
    DateOid = 1082,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
    NumericOid = 1700
};

// A number the driver gave as text (numeric without a declared scale): whole
// numbers as integers, anything else as a double.
Value numberFromText(const QString &text)
{
    bool ok = false;
    const qint64 whole = text.toLongLong(&ok);
    if (ok)
        return wholeNumber(whole);
    const double d = text.toDouble(&ok);
    return ok ? Value(d) : Value(text);
}

bool isIntegral(const QVariant &raw)
{
    switch (raw.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Whole numbers arrive as qlonglong, or qulonglong when not negative.
qint64 integralOf(const QVariant &raw)
{
    if (raw.typeId() == QMetaType::ULongLong) {
        const qulonglong u = raw.toULongLong();
        return u > static_cast<qulonglong>(std::numeric_limits<qint64>::max())
                   ? std::numeric_limits<qint64>::max()
                   : static_cast<qint64>(u);
    }
    if (raw.typeId() == QMetaType::QString) {
        const QString text = raw.toString();
        bool ok = false;
        const qint64 v = text.toLongLong(&ok);
        if (ok)
            return v;
        return static_cast<qint64>(text.toDouble());
    }
    return raw.toLongLong();
}

} // namespace

PostgresDialect::PostgresDialect()
{
    // The catalogue's stored units; on the server each is a function of its
    // schema.
    for (const StoredUnitEntry &u : storedUnitCatalogue())
        m_units.insert(QString::fromLatin1(u.qualifiedName));
}

void PostgresDialect::openSession(Connection &c)
{
    if (c.databaseText().trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("Banco de dados não informado (SERVER NAME vazio)."));
    const postgres::ServerAddress address = postgres::parseServerText(c.databaseText());
    QSqlDatabase db = postgres::openServer(c.qtConnectionName(), address, c.userName(), c.password());

    // The suite's Oracle-style functions live in zampo and win over the
    // server's own functions of the same signature.
    runSessionStatement(c, db, QStringLiteral("SET search_path TO zampo, pg_catalog, public"));
    postgres::checkSessionDatabase(db, address.display());
    // The scratch value lists, private to the session. The session may change
    // role later: the table is open to whichever role the session takes.
    runSessionStatement(
        c, db,
        QStringLiteral("CREATE TEMP TABLE clausula_in (chave numeric(8) NOT NULL, numero numeric, "
                       "data timestamp(0), caracter varchar(4000))"));
    runSessionStatement(c, db, QStringLiteral("CREATE INDEX ix_clausula_in ON pg_temp.clausula_in (chave)"));
    runSessionStatement(c, db, QStringLiteral("GRANT ALL ON pg_temp.clausula_in TO PUBLIC"));
    serverClockChanged(c);
    lockWaitChanged(c);
}

void PostgresDialect::lockWaitChanged(Connection &c)
{
    // SET takes no parameter; the value is a number the code made.
    runSessionStatement(c, c.database(),
                        QStringLiteral("SET lock_timeout = %1").arg(qMax<qint64>(1, c.lockWait().count())));
}

Dialect::Failure PostgresDialect::failureOf(const QSqlError &error) const
{
    // The driver reports the server's SQLSTATE.
    const QString state = error.nativeErrorCode();
    if (state == QLatin1String("55P03")) // lock_not_available
        return Failure::Lock;
    if (state == QLatin1String("53100")) // disk_full
        return Failure::DiskFull;
    if (state == QLatin1String("XX001") || state == QLatin1String("XX002")) // data or index corrupted
        return Failure::Damaged;
    if (state == QLatin1String("58030")) // io_error
        return Failure::Storage;
    // Connection exceptions, and the server shutting the session down.
    if (state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") ||
        state == QLatin1String("57P02") || state == QLatin1String("57P03") ||
        error.type() == QSqlError::ConnectionError)
        return Failure::ConnectionLost;
    return Failure::Other;
}

void PostgresDialect::serverClockChanged(Connection &c)
{
    // zampo.zampo_now() reads the setting; empty means the server's own clock.
    const QString now = c.fixedServerNow() && c.fixedServerNow()->isValid()
                            ? c.fixedServerNow()->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                            : QString();
    runSessionStatement(c, c.database(), QStringLiteral("SELECT set_config('zampo.agora', ?, false)"), {now});
}

void PostgresDialect::setRole(Connection &c, const QString &role, const QString &)
{
    // SET ROLE takes no parameter: the name is pasted, so only a plain name passes.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plainName.match(role).hasMatch())
        throw Error(QStringLiteral("Nome de papel inválido: %1").arg(role));
    runSessionStatement(c, c.database(), QStringLiteral("SET ROLE ") + role.toLower());
}

QString PostgresDialect::sessionUser(Connection &c) const
{
    QSqlQuery q(c.database());
    const QString statement = QStringLiteral("SELECT session_user");
    c.notifyStatement(statement);
    if (!q.exec(statement) || !q.next())
        throw DatabaseError(q.lastError().text());
    return q.value(0).toString().trimmed();
}

void PostgresDialect::lockUntilCommit(Connection &c, const QString &key) const
{
    // FNV-1a over the key's UTF-8 bytes: the same number in every process.
    quint64 hash = 14695981039346656037ULL;
    for (const char byte : key.toUtf8()) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ULL;
    }
    runSessionStatement(c, c.database(), QStringLiteral("SELECT pg_advisory_xact_lock(?)"),
                        {QVariant::fromValue(static_cast<qint64>(hash))});
}

QString PostgresDialect::functionName(const QString &upperQualified)
{
    const int dot = upperQualified.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return upperQualified.toLower();
    QString unit = upperQualified.mid(dot + 1).toLower();
    unit.replace(QLatin1Char('.'), QLatin1Char('_'));
    return upperQualified.left(dot).toLower() + QLatin1Char('.') + unit;
}

QString PostgresDialect::tableName(const QString &upperQualified) const
{
    if (upperQualified == QLatin1String("ZAMPO.CLAUSULA_IN"))
        return QStringLiteral("pg_temp.clausula_in");
    return {};
}

QString PostgresDialect::unitFunction(const QString &upperQualified) const
{
    if (!m_units.contains(upperQualified))
        return {};
    return functionName(upperQualified);
}

QString PostgresDialect::nextValue(const QString &upperSequence) const
{
    QString name = upperSequence.toLower();
    name.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("nextval('") + name + QStringLiteral("')");
}

QString PostgresDialect::bareName(const QString &upperWord) const
{
    if (upperWord == QLatin1String("SYSDATE"))
        return QStringLiteral("zampo.zampo_now()");
    if (upperWord == QLatin1String("DUAL"))
        return QStringLiteral("zampo.dual");
    return {};
}

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The word that ends just before `end` (blanks skipped), upper-cased.
QString wordBefore(const QString &text, int end)
{
    int j = end;
    while (j > 0 && text.at(j - 1).isSpace())
        --j;
    int k = j;
    while (k > 0 && isWordChar(text.at(k - 1)))
        --k;
    return text.mid(k, j - k).toUpper();
}

// The word that starts at `start` (blanks skipped), upper-cased.
QString wordAfter(const QString &text, int start)
{
    int j = start;
    while (j < text.size() && text.at(j).isSpace())
        ++j;
    int k = j;
    while (k < text.size() && isWordChar(text.at(k)))
        ++k;
    return text.mid(j, k - j).toUpper();
}

// The suite's SQL, written for a database that allows it, reads from
// subqueries without naming them ("FROM (SELECT ...) WHERE"); the server wants
// a name, so each one gets its own.
QString nameSubqueries(const QString &text)
{
    static const QSet<QString> notAnAlias{
        QStringLiteral("WHERE"),   QStringLiteral("GROUP"),     QStringLiteral("ORDER"),
        QStringLiteral("JOIN"),    QStringLiteral("LEFT"),      QStringLiteral("RIGHT"),
        QStringLiteral("INNER"),   QStringLiteral("FULL"),      QStringLiteral("CROSS"),
        QStringLiteral("NATURAL"), QStringLiteral("ON"),        QStringLiteral("UNION"),
        QStringLiteral("EXCEPT"),  QStringLiteral("INTERSECT"), QStringLiteral("HAVING"),
        QStringLiteral("LIMIT"),   QStringLiteral("OFFSET"),    QStringLiteral("FETCH"),
        QStringLiteral("WINDOW"),  QStringLiteral("FOR"),       QStringLiteral("USING"),
        QStringLiteral("MINUS")};
    QString out;
    out.reserve(text.size() + 32);
    std::vector<bool> fromSubquery; // one per open parenthesis
    int named = 0;
    const int n = text.size();
    int i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n && text.at(j) != c)
                ++j;
            out += QStringView(text).mid(i, qMin(j + 1, n) - i);
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && text.at(i + 1) == QLatin1Char('-')) {
            int j = text.indexOf(QLatin1Char('\n'), i);
            j = j < 0 ? n : j;
            out += QStringView(text).mid(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('*')) {
            int j = text.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out += QStringView(text).mid(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char('(')) {
            const QString before = wordBefore(text, i);
            const QString first = wordAfter(text, i + 1);
            fromSubquery.push_back((before == QLatin1String("FROM") || before == QLatin1String("JOIN")) &&
                                   (first == QLatin1String("SELECT") || first == QLatin1String("WITH")));
        } else if (c == QLatin1Char(')') && !fromSubquery.empty()) {
            const bool subquery = fromSubquery.back();
            fromSubquery.pop_back();
            out += c;
            ++i;
            if (subquery) {
                const QString next = wordAfter(text, i);
                if (next.isEmpty() || notAnAlias.contains(next))
                    out += QStringLiteral(" zampo_sub_") + QString::number(++named);
            }
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// A quoted name in capitals ("NUMERO_BRINCO") is, for the suite's database,
// the same name as the unquoted one; the server folds unquoted names to lower
// case, so it is written in lower case. Names with small letters keep theirs.
QString foldQuotedCapitals(const QString &text)
{
    QString out = text;
    const int n = out.size();
    int i = 0;
    while (i < n) {
        const QChar c = out.at(i);
        if (c == QLatin1Char('\'')) {
            int j = i + 1;
            while (j < n && out.at(j) != c)
                ++j;
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && out.at(i + 1) == QLatin1Char('-')) {
            const int j = out.indexOf(QLatin1Char('\n'), i);
            i = j < 0 ? n : j;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && out.at(i + 1) == QLatin1Char('*')) {
            const int j = out.indexOf(QStringLiteral("*/"), i + 2);
            i = j < 0 ? n : j + 2;
            continue;
        }
        if (c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n && out.at(j) != c)
                ++j;
            bool capitals = false;
            bool small = false;
            for (int k = i + 1; k < j; ++k) {
                capitals = capitals || out.at(k).isUpper();
                small = small || out.at(k).isLower();
            }
            if (capitals && !small)
                for (int k = i + 1; k < j; ++k)
                    out[k] = out.at(k).toLower();
            i = j + 1;
            continue;
        }
        ++i;
    }
    return out;
}

} // namespace

QString PostgresDialect::finishStatement(const QString &input) const
{
    const QString text = input.contains(QLatin1Char('"')) ? foldQuotedCapitals(input) : input;
    static const QRegularExpression fromSubquery(QStringLiteral("\\b(FROM|JOIN)\\s*\\(\\s*(SELECT|WITH)\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
    if (fromSubquery.match(text).hasMatch())
        return nameSubqueries(text);
    static const QRegularExpression createTable(
        QStringLiteral("^\\s*CREATE\\s+(GLOBAL\\s+|LOCAL\\s+)?(TEMP\\s+|TEMPORARY\\s+)?TABLE\\b"),
        QRegularExpression::CaseInsensitiveOption);
    if (!createTable.match(text).hasMatch())
        return text;
    return postgres::translateColumnTypes(text);
}

bool PostgresDialect::canPrepare(const QString &text) const
{
    // Comments may come first ("/*RotinasBalanca*/ SELECT ...").
    static const QRegularExpression preparable(
        QStringLiteral(
            "^(?:\\s+|--[^\\n]*\\n|/\\*.*?\\*/)*\\(*\\s*(SELECT|INSERT|UPDATE|DELETE|VALUES|WITH)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return preparable.match(text).hasMatch();
}

QString PostgresDialect::columnName(const QString &driverName) const
{
    for (QChar ch : driverName)
        if (ch.isUpper())
            return driverName;
    return driverName.toUpper();
}

ColumnType PostgresDialect::typeOf(int typeOid, int length, int precision)
{
    switch (typeOid) {
    case BoolOid:
        return {ColumnType::Family::Number, 1, 0};
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
    case OidOid:
        return {ColumnType::Family::Number, -1, 0};
    case NumericOid:
        // numeric(p,s): the driver gives p as the length and s as the precision.
        if (length > 0)
            return {ColumnType::Family::Number, length, precision < 0 ? 0 : precision};
        return {ColumnType::Family::Number, -1, -1};
    case Float4Oid:
    case Float8Oid:
        return {ColumnType::Family::Number, -1, 38};
    case DateOid:
    case TimestampOid:
    case TimestampTzOid:
        return {ColumnType::Family::DateTime, -1, -1};
    case CharOid:
    case NameOid:
    case TextOid:
    case UnknownOid:
    case BpcharOid:
    case VarcharOid:
        return {ColumnType::Family::Text, length > 0 ? length : -1, -1};
    case ByteaOid:
        return {ColumnType::Family::Binary, -1, -1};
    default:
        return {};
    }
}

std::vector<ColumnType> PostgresDialect::columnTypes(QSqlQuery &query) const
{
    const QSqlRecord record = query.record();
    std::vector<ColumnType> types;
    types.reserve(record.count());
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        types.push_back(typeOf(field.typeID(), field.length(), field.precision()));
    }
    return types;
}

Value PostgresDialect::fromDriver(const QVariant &raw, const ColumnType &type) const
{
    // The server's driver hands numeric over as text, and a declared whole
    // number reads as one whatever form it arrives in.
    static constexpr DriverNumbers numbers{isIntegral, integralOf, numberFromText, true};
    return valueFromDriver(raw, type, numbers);
}

} // namespace db
