// Statements sent to the server together through libpq's pipeline mode, on the
// session's own connection (the handle QtSql's driver holds): one exchange for
// the lot, where the driver would wait for each. The values go as parameters of
// the extended protocol, never pasted into the text; the results are read as
// the driver reads them, so that they become the same Values.

#include "PostgresDialect.h"

#include "../Connection.h"
#include "base/Error.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>

#include <libpq-fe.h>

namespace db {

namespace {

// Server type identifiers (pg_type.oid) of the values sent and read here.
constexpr Oid kBool = 16;
constexpr Oid kBytea = 17;
constexpr Oid kInt8 = 20;
constexpr Oid kInt2 = 21;
constexpr Oid kInt4 = 23;
constexpr Oid kOid = 26;
constexpr Oid kFloat4 = 700;
constexpr Oid kFloat8 = 701;
constexpr Oid kDate = 1082;
constexpr Oid kTimestamp = 1114;
constexpr Oid kTimestampTz = 1184;
constexpr Oid kNumeric = 1700;
constexpr Oid kVarchar = 1043;
constexpr int kHeader = 4; // the length word a type modifier counts

PGconn *sessionHandle(Connection &c)
{
    const QVariant handle = c.database().driver()->handle();
    // The driver declares the handle under the structure's own name.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

// The text with $1, $2, ... where the parser wrote its markers.
QByteArray numbered(const PipelineStatement &s)
{
    QString text;
    text.reserve(s.text.size() + 2 * s.markers.size());
    int from = 0;
    for (int i = 0; i < s.markers.size(); ++i) {
        text += QStringView(s.text).mid(from, s.markers[i] - from);
        text += QLatin1Char('$') + QString::number(i + 1);
        from = s.markers[i] + 1;
    }
    text += QStringView(s.text).mid(from);
    return text.toUtf8();
}

// A bound value as the server reads a parameter: numbers with their type (a
// whole number never reads as text, a fraction never as a whole number), text
// and dates untyped (the server takes the type the statement gives them).
struct Parameter
{
    QByteArray text;
    bool null = true;
    Oid type = 0;
};

Parameter parameterOf(const QVariant &v)
{
    Parameter p;
    if (!v.isValid() || v.isNull())
        return p;
    p.null = false;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        p.type = kInt8;
        p.text = QByteArray::number(v.toLongLong());
        break;
    case QMetaType::Bool:
        p.type = kInt8;
        p.text = v.toBool() ? "1" : "0";
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        p.type = kNumeric;
        p.text = QByteArray::number(v.toDouble(), 'g', 17);
        break;
    case QMetaType::QByteArray:
        p.text = v.toByteArray();
        break;
    default:
        p.text = v.toString().toUtf8();
        break;
    }
    return p;
}

// A column's value as the driver hands it over (see PostgresDialect::fromDriver).
QVariant driverValue(const PGresult *r, int row, int column, Oid type)
{
    if (PQgetisnull(r, row, column))
        return {};
    const char *text = PQgetvalue(r, row, column);
    const int length = PQgetlength(r, row, column);
    switch (type) {
    case kBool:
        return QVariant(text[0] == 't');
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return QVariant(QByteArray(text, length).toLongLong());
    case kFloat4:
    case kFloat8:
        return QVariant(QByteArray(text, length).toDouble());
    case kDate:
        return QVariant(QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate));
    case kTimestamp:
    case kTimestampTz: {
        QString t = QString::fromLatin1(text, length);
        // The server writes "+01" for a whole-hour offset.
        if (type == kTimestampTz && t.size() > 3 && (t.at(t.size() - 3) == u'+' || t.at(t.size() - 3) == u'-'))
            t += QStringLiteral(":00");
        t.replace(10, 1, QLatin1Char('T'));
        const QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
        return QVariant(type == kTimestampTz ? dt.toLocalTime() : dt);
    }
    case kBytea: {
        size_t size = 0;
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &size);
        const QByteArray b(reinterpret_cast<const char *>(bytes), static_cast<qsizetype>(size));
        PQfreemem(bytes);
        return QVariant(b);
    }
    default: // numeric among them: the driver hands it over as text
        return QVariant(QString::fromUtf8(text, length));
    }
}

// Adds the result's rows to the statement's (a statement's rows may come one
// result at a time).
void readRows(const Dialect &dialect, const PGresult *r, PipelineStatement &s)
{
    const int columns = PQnfields(r);
    std::vector<Oid> oids(columns);
    for (int i = 0; i < columns; ++i)
        oids[i] = PQftype(r, i);
    for (int i = static_cast<int>(s.types.size()); i < columns; ++i) {
        s.columns << dialect.columnName(QString::fromUtf8(PQfname(r, i)));
        // The declared length and scale, as the driver reads them from the modifier.
        const int modifier = PQfmod(r, i);
        int length = -1;
        int precision = -1;
        if (oids[i] == kNumeric && modifier >= kHeader) {
            length = ((modifier - kHeader) >> 16) & 0xffff;
            precision = (modifier - kHeader) & 0xffff;
        } else if (modifier >= kHeader && oids[i] != kTimestamp && oids[i] != kTimestampTz) {
            length = modifier - kHeader;
        }
        s.types.push_back(PostgresDialect::typeOf(static_cast<int>(oids[i]), length, precision));
    }
    const int rows = PQntuples(r);
    s.rows.reserve(s.rows.size() + static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        std::vector<Value> values;
        values.reserve(columns);
        for (int i = 0; i < columns; ++i)
            values.push_back(dialect.fromDriver(driverValue(r, row, i, oids[i]), s.types[i]));
        s.rows.push_back(std::move(values));
    }
}

// The failure as the driver would report it.
QSqlError driverError(PGconn *conn, const PGresult *r)
{
    const bool lost = PQstatus(conn) == CONNECTION_BAD;
    QString message = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(conn));
    QString code;
    if (r && PQresultErrorField(r, PG_DIAG_SQLSTATE))
        code = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
    if (!code.isEmpty())
        message += QStringLiteral("(%1)").arg(code);
    return QSqlError(QStringLiteral("QPSQL: Unable to create query"), message,
                     lost ? QSqlError::ConnectionError : QSqlError::StatementError, code);
}

} // namespace

bool PostgresDialect::pipelines(Connection &c) const
{
    PGconn *conn = sessionHandle(c);
    return conn && PQstatus(conn) == CONNECTION_OK && PQpipelineStatus(conn) == PQ_PIPELINE_OFF;
}

void PostgresDialect::runPipeline(Connection &c, std::vector<PipelineStatement> &statements) const
{
    PGconn *conn = sessionHandle(c);
    if (!conn)
        raiseDatabaseError(c, driverError(conn, nullptr));
    // The driver reads a query's rows one at a time and leaves the end of the
    // last one it ran unread (every Query copies all of its rows before it
    // ends); it discards that end before it sends anything else, and so does this.
    while (PGresult *r = PQgetResult(conn))
        PQclear(r);
    if (!PQenterPipelineMode(conn))
        raiseDatabaseError(c, driverError(conn, nullptr));
    // Each text is prepared once in the session, in the pipeline that first
    // sends it, and then planned as the driver's own prepared statements are.
    if (m_pipelineSession != PQbackendPID(conn)) {
        m_prepared.clear();
        m_pipelineSession = PQbackendPID(conn);
    }
    struct Sent
    {
        size_t statement;
        QByteArray key; // of the statement this command prepares; empty: it runs the statement
        QByteArray name;
    };
    std::vector<Sent> sent;
    QHash<QByteArray, QByteArray> preparing; // in this pipeline
    QSqlError failure;
    for (size_t i = 0; i < statements.size(); ++i) {
        PipelineStatement &s = statements[i];
        c.notifyStatement(s.text);
        std::vector<Parameter> parameters;
        parameters.reserve(s.values.size());
        for (const QVariant &v : std::as_const(s.values))
            parameters.push_back(parameterOf(v));
        std::vector<const char *> texts;
        std::vector<Oid> types;
        const QByteArray text = numbered(s);
        QByteArray key = text;
        for (const Parameter &p : parameters) {
            texts.push_back(p.null ? nullptr : p.text.constData());
            types.push_back(p.type);
            key += ' ' + QByteArray::number(p.type);
        }
        const int count = static_cast<int>(parameters.size());
        QByteArray name = m_prepared.value(key, preparing.value(key));
        if (name.isEmpty()) {
            name = "zampo_pipeline_" + QByteArray::number(++m_pipelineNames);
            if (!PQsendPrepare(conn, name.constData(), text.constData(), count, types.data())) {
                failure = driverError(conn, nullptr);
                break;
            }
            preparing.insert(key, name);
            sent.push_back({i, key, name});
        }
        if (!PQsendQueryPrepared(conn, name.constData(), count, texts.data(), nullptr, nullptr, 0)) {
            failure = driverError(conn, nullptr);
            break;
        }
        sent.push_back({i, {}, {}});
    }
    // The server runs what was sent up to the synchronisation point; every
    // result is read, so that the session is idle again whatever failed.
    if (!PQpipelineSync(conn) && !failure.isValid())
        failure = driverError(conn, nullptr);
    for (const Sent &command : sent) {
        if (PQstatus(conn) != CONNECTION_OK)
            break;
        PipelineStatement &s = statements[command.statement];
        while (PGresult *r = PQgetResult(conn)) {
            switch (PQresultStatus(r)) {
            case PGRES_SINGLE_TUPLE: // the driver's row-at-a-time mode may still be set
            case PGRES_TUPLES_OK:
                readRows(*this, r, s);
                break;
            case PGRES_COMMAND_OK:
                if (command.key.isEmpty())
                    s.rowsChanged = QByteArray(PQcmdTuples(r)).toInt();
                else
                    m_prepared.insert(command.key, command.name);
                break;
            case PGRES_PIPELINE_ABORTED:
                break;
            default:
                if (!failure.isValid())
                    failure = driverError(conn, r);
                break;
            }
            PQclear(r);
        }
    }
    // The synchronisation point's own result, then out of pipeline mode.
    for (int empty = 0; empty < 3 && PQstatus(conn) == CONNECTION_OK;) {
        PGresult *r = PQgetResult(conn);
        if (!r) {
            ++empty;
            continue;
        }
        const ExecStatusType status = PQresultStatus(r);
        PQclear(r);
        if (status == PGRES_PIPELINE_SYNC)
            break;
    }
    if (!PQexitPipelineMode(conn) && !failure.isValid())
        failure = driverError(conn, nullptr);
    if (PQstatus(conn) != CONNECTION_OK && !failure.isValid())
        failure = driverError(conn, nullptr);
    // A session the server ended while the pipeline ran is a lost connection,
    // whatever the first failure said.
    if (failure.isValid() && PQstatus(conn) == CONNECTION_BAD && failure.type() != QSqlError::ConnectionError)
        failure = QSqlError(failure.driverText(), failure.databaseText(), QSqlError::ConnectionError,
                            failure.nativeErrorCode());
    if (failure.isValid())
        raiseDatabaseError(c, failure);
}

} // namespace db
