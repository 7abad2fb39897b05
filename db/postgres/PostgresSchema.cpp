/*
 * Builds and checks the suite's schema on a PostgreSQL server. For creation, splitScript cuts a
 * script into statements, translateSchemaScript rewrites them, and createDatabase runs them in one
 * transaction, followed by the stored units, the views, the version catalogue and the role's
 * rights. For checking, readObjects turns the server's catalogue back into the scripts' names and
 * types, so that checkDatabase can compare it with the expected objects, and compareUnits reruns
 * the unit scripts and rolls them back. checkSessionDatabase is the shorter test at connection. A
 * change to the type rules in translateColumnTypes needs its counterpart in oracleType.
 */
#include "PostgresSchema.h"

#include "../Schema.h"
#include "../SchemaObjects.h"
#include "../sqlite/SqliteFiles.h"
#include "PostgresServer.h"
#include "ServerHandle.h"
#include "base/Error.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace db::postgres {

namespace {

using schema::detail::Column;
using schema::detail::SchemaObjects;

// PostgreSQL folds unquoted identifiers to lower case, so its catalogues hold these names that
// way. A name bound as a parameter is compared as plain text and has to be lowered first.
QString lower(const QString &schemaName)
{
    return schemaName.toLower();
}

// ZAMPO_PEC.SEQUENCIAS rows of the scripts: the last number given and the step.
QString sequenceStatement(const QString &statement)
{
    // The whole statement has to fit this shape, with the columns in this order and plain integers
    // as numbers, because they are carried over into the sequence. A row written in another way
    // raises an Error instead of leaving the schema without its sequence.
    static const QRegularExpression row(
        QStringLiteral(
            "^INSERT\\s+INTO\\s+([A-Za-z_][A-Za-z0-9_]*)\\.SEQUENCIAS\\s*\\(\\s*NOME\\s*,\\s*VALOR\\s*,"
            "\\s*INCREMENTO\\s*\\)\\s*VALUES\\s*\\(\\s*'([A-Za-z_][A-Za-z0-9_]*)'\\s*,\\s*(-?\\d+)\\s*,"
            "\\s*(\\d+)\\s*\\)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = row.match(statement);
    // The pattern lets INCREMENTO be 0, which CREATE SEQUENCE refuses. A step too big for 64 bits
    // also converts to 0 and ends here.
    if (!m.hasMatch() || m.captured(4).toLongLong() <= 0)
        throw Error(QStringLiteral("Linha de SEQUENCIAS não reconhecida: %1").arg(statement.left(120)));
    const qint64 last = m.captured(3).toLongLong();
    const qint64 step = m.captured(4).toLongLong();
    // VALOR is the last number already given, so the sequence begins one step later: VALOR 41 with
    // INCREMENTO 1 gives START WITH 42.
    const qint64 start = last + step;
    // START WITH may not lie below MINVALUE. For VALOR -5 and INCREMENTO 1 the start is -4, and
    // qMin lowers the minimum to -4 too; for a start of 1 or more the minimum stays 1.
    return QStringLiteral("CREATE SEQUENCE %1.%2 INCREMENT BY %3 MINVALUE %4 START WITH %5")
        .arg(lower(m.captured(1)), lower(m.captured(2)))
        .arg(step)
        .arg(qMin<qint64>(1, start))
        .arg(start);
}

} // namespace

// Applies each rule to the whole statement text in turn, ignoring case: VARCHAR2(30) becomes
// varchar(30). The word boundaries keep longer names whole; an underscore counts as a word
// character, so the DATE rule does not touch DT_DATE. A type without a rule, such as INTEGER,
// passes through unchanged.
QString translateColumnTypes(const QString &createTable)
{
    QString statement = createTable;
    // Oracle's DATE holds a time of day to the second, which PostgreSQL's date would lose;
    // timestamp(0) keeps it without fractions. No replacement text holds a word that a later rule
    // looks for, so nothing is translated twice.
    static const struct
    {
        QRegularExpression from;
        QString to;
    } rules[] = {
        {QRegularExpression(QStringLiteral("\\bNUMBER\\s*\\(\\s*(\\d+)\\s*,\\s*(-?\\d+)\\s*\\)"),
                            QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("numeric(\\1,\\2)")},
        {QRegularExpression(QStringLiteral("\\bNUMBER\\s*\\(\\s*(\\d+)\\s*\\)"),
                            QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("numeric(\\1)")},
        {QRegularExpression(QStringLiteral("\\bNUMBER\\b"), QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("numeric")},
        {QRegularExpression(QStringLiteral("\\bVARCHAR2\\s*\\("), QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("varchar(")},
        {QRegularExpression(QStringLiteral("\\bDATE\\b"), QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("timestamp(0)")},
        {QRegularExpression(QStringLiteral("\\bCLOB\\b"), QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("text")},
        {QRegularExpression(QStringLiteral("\\bBLOB\\b"), QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("bytea")},
    };
    for (const auto &rule : rules)
        statement.replace(rule.from, rule.to);
    return statement;
}

namespace {

// A column type as information_schema gives it, in the scripts' notation.
QString oracleType(const QString &dataType, const QString &length, const QString &precision,
                   const QString &scale)
{
    // The reverse of translateColumnTypes. The server reports numeric(10) with scale 0, so an
    // empty or zero scale is written NUMBER(10), while numeric(10,2) becomes NUMBER(10,2). A
    // numeric without precision was a bare NUMBER.
    if (dataType == QLatin1String("numeric")) {
        if (precision.isEmpty())
            return QStringLiteral("NUMBER");
        if (scale.isEmpty() || scale == QLatin1String("0"))
            return QStringLiteral("NUMBER(%1)").arg(precision);
        return QStringLiteral("NUMBER(%1,%2)").arg(precision, scale);
    }
    if (dataType == QLatin1String("character varying"))
        return QStringLiteral("VARCHAR2(%1)").arg(length);
    if (dataType == QLatin1String("character"))
        return QStringLiteral("CHAR(%1)").arg(length);
    if (dataType == QLatin1String("timestamp without time zone"))
        return QStringLiteral("DATE");
    if (dataType == QLatin1String("text"))
        return QStringLiteral("CLOB");
    if (dataType == QLatin1String("bytea"))
        return QStringLiteral("BLOB");
    return schema::detail::normalizedType(dataType);
}

// Names come back in upper case, the form in which the expected objects hold them, while the bound
// schema name is lowered to match the catalogue. Tables and views have to be read before the
// columns, because the column loop uses both lists to decide where a row belongs.
SchemaObjects readObjects(const ServerHandle &h, const QString &schemaName)
{
    const QString what = QStringLiteral("Não foi possível ler o esquema %1").arg(schemaName);
    const QVariantList name{lower(schemaName)};
    SchemaObjects objects;
    for (const QStringList &row : h.rows(
             QStringLiteral("SELECT upper(table_name) FROM information_schema.tables WHERE table_schema = ? "
                            "AND table_type = 'BASE TABLE' ORDER BY table_name"),
             what, name))
        objects.tables << row.at(0);
    for (const QStringList &row : h.rows(
             QStringLiteral("SELECT upper(table_name) FROM information_schema.views WHERE table_schema = ?"),
             what, name))
        objects.views << row.at(0);
    for (const QStringList &row :
         h.rows(QStringLiteral("SELECT upper(table_name), upper(column_name), data_type, "
                               "character_maximum_length, numeric_precision, numeric_scale, is_nullable "
                               "FROM information_schema.columns WHERE table_schema = ? "
                               "ORDER BY table_name, ordinal_position"),
                what, name)) {
        // information_schema.columns covers tables and views alike. For a view only the column
        // names are kept; for a base table also the type and whether it is NOT NULL (is_nullable
        // is then NO). The query's order keeps the columns in their declared position.
        if (objects.views.contains(row.at(0)))
            objects.viewColumns[row.at(0)] << row.at(1);
        if (!objects.tables.contains(row.at(0)))
            continue;
        objects.columns[row.at(0)].append({row.at(1), oracleType(row.at(2), row.at(3), row.at(4), row.at(5)),
                                           row.at(6) == QLatin1String("NO")});
    }
    // Indexes made by the scripts' CREATE INDEX: those behind a primary key or
    // a unique constraint belong to their table. Each key as the server writes
    // it alone ("numero_dia", "substr(numero_dia::text, 10, 6)").
    for (const QStringList &row :
         h.rows(QStringLiteral(
                    "SELECT upper(ic.relname), upper(tc.relname), ix.indisunique, "
                    "(SELECT string_agg(pg_get_indexdef(ix.indexrelid, k, true), ',' ORDER BY k) "
                    "FROM generate_series(1, ix.indnkeyatts) AS k) "
                    "FROM pg_index ix JOIN pg_class ic ON ic.oid = ix.indexrelid "
                    "JOIN pg_class tc ON tc.oid = ix.indrelid JOIN pg_namespace n ON n.oid = tc.relnamespace "
                    "WHERE n.nspname = ? AND NOT EXISTS (SELECT 1 FROM pg_constraint c WHERE c.conindid = "
                    "ix.indexrelid)"),
                what, name))
        objects.indexes.insert(row.at(0), {row.at(1), schema::detail::normalizedKeys(row.at(3)),
                                           row.at(2) == QLatin1String("true")});
    for (const QStringList &row :
         h.rows(QStringLiteral("SELECT upper(sequence_name) FROM information_schema.sequences "
                               "WHERE sequence_schema = ?"),
                what, name))
        objects.sequences << row.at(0);
    return objects;
}

// The objects the server should hold for one schema: the tables of the script
// without SEQUENCIAS (real sequences instead) and the views across schemas.
SchemaObjects expectedOnServer(SchemaObjects objects, const QString &schemaName)
{
    // The argument is a copy, so these edits leave the shared expected objects alone.
    // translateSchemaScript drops the SEQUENCIAS table, and expecting it here would report a table
    // that createDatabase does not make.
    objects.tables.removeAll(QStringLiteral("SEQUENCIAS"));
    objects.columns.remove(QStringLiteral("SEQUENCIAS"));
    if (schemaName == QLatin1String("ZAMPO")) {
        // The version catalogue and DUAL, which the schema tool adds itself.
        objects.tables << QStringLiteral("ZAMPO_CATALOGO");
        objects.columns.insert(QStringLiteral("ZAMPO_CATALOGO"),
                               {{QStringLiteral("VERSAO"), QStringLiteral("INTEGER"), true}});
        objects.views << QStringLiteral("DUAL");
        objects.viewColumns.insert(QStringLiteral("DUAL"), {QStringLiteral("DUMMY")});
    }
    // createDatabase makes the session views as ordinary views in the schema given by the first
    // part of the qualified name. Each schema therefore expects only its own: ZAMPO.V_X counts for
    // ZAMPO, under the name V_X.
    for (const schema::SessionView &view : schema::parseSessionViews(
             schema::detail::readResource(QStringLiteral(":/schema/sqlite/session_views.sql"))))
        if (view.qualifiedName.section(QLatin1Char('.'), 0, 0) == schemaName.toUpper())
            objects.views << view.qualifiedName.section(QLatin1Char('.'), 1);
    return objects;
}

QString viewStatement(const schema::SessionView &view)
{
    // Only the head, up to the view's name, is swapped for CREATE VIEW and the lower-case
    // qualified name, which turns a temporary view into a lasting one in its schema. The pattern
    // is anchored, so the query behind it stays as written.
    static const QRegularExpression head(
        QStringLiteral(
            "^CREATE\\s+TEMP(?:ORARY)?\\s+VIEW\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?\"?[A-Za-z_][A-Za-z_0-9]*\"?"),
        QRegularExpression::CaseInsensitiveOption);
    QString statement = view.statement;
    if (statement.endsWith(QLatin1Char(';')))
        statement.chop(1);
    return statement.replace(head, QStringLiteral("CREATE VIEW ") + view.qualifiedName.toLower());
}

} // namespace

QString sessionRole()
{
    return QStringLiteral("zampo_user");
}

// A single pass over the text. Each branch takes a whole comment, literal, quoted name or dollar
// body and moves i past it, so the ';' test further down sees only separators. Statements come out
// trimmed and start with their first word, which the anchored patterns of translateSchemaScript
// rely on. A construct left open runs to the end of the script.
QStringList splitScript(const QString &script)
{
    QStringList statements;
    QString current;
    bool meaningful = false;
    const int n = script.size();
    int i = 0;
    // meaningful turns true at the first character that is neither blank nor comment, so an empty
    // piece, as between the two marks of ';;', adds no statement.
    auto finish = [&] {
        if (meaningful)
            statements << current.trimmed();
        current.clear();
        meaningful = false;
    };
    while (i < n) {
        const QChar c = script.at(i);
        if (c == QLatin1Char('-') && i + 1 < n && script.at(i + 1) == QLatin1Char('-')) {
            const int end = script.indexOf(QLatin1Char('\n'), i);
            // i stops on the line break, not after it, so the break is still copied and keeps the
            // words on both sides apart.
            i = end < 0 ? n : end;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script.at(i + 1) == QLatin1Char('*')) {
            const int end = script.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            current += QLatin1Char(' ');
            continue;
        }
        // Takes a literal or quoted name as one piece, quotes included. The E of E'...' must stand
        // alone: in DATE'...' the letter before the quote is also an E, but the T before it shows
        // that it ends a longer word, and a backslash is then plain text.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // E'...' reads a backslash as an escape.
            const bool escapes =
                c == QLatin1Char('\'') && i > 0 &&
                (script.at(i - 1) == QLatin1Char('E') || script.at(i - 1) == QLatin1Char('e')) &&
                (i < 2 || !(script.at(i - 2).isLetterOrNumber() || script.at(i - 2) == QLatin1Char('_')));
            int j = i + 1;
            while (j < n) {
                if (escapes && script.at(j) == QLatin1Char('\\')) {
                    j += 2;
                    continue;
                }
                if (script.at(j) == c) {
                    // A doubled quote stands for one quote inside the text and does not close it:
                    // 'it''s; ok' stays one literal, with its ';' inside.
                    if (j + 1 < n && script.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // Without a closing quote, j ends at n, or one beyond it after a final backslash; qMin
            // keeps the copy within the script.
            current += QStringView(script).mid(i, qMin(j + 1, n) - i);
            meaningful = true;
            i = j + 1;
            continue;
        }
        // A '$' straight after a letter, digit or underscore belongs to an identifier and opens no
        // body.
        if (c == QLatin1Char('$') &&
            (i == 0 || !(script.at(i - 1).isLetterOrNumber() || script.at(i - 1) == QLatin1Char('_')))) {
            // \G binds the match to position i, so a tag further on is not picked up. A tag cannot
            // begin with a digit, so a parameter such as $1 does not match and is copied as
            // ordinary text.
            static const QRegularExpression tag(QStringLiteral("\\G\\$([A-Za-z_][A-Za-z_0-9]*)?\\$"));
            const QRegularExpressionMatch m = tag.match(script, i);
            if (m.hasMatch()) {
                const QString delimiter = m.captured(0);
                // The body ends only at the same tag: $b$ ... $$ ... $b$ keeps the inner $$ and
                // any ';' around it.
                const int end = script.indexOf(delimiter, i + delimiter.size());
                const int stop = end < 0 ? n : end + delimiter.size();
                current += QStringView(script).mid(i, stop - i);
                meaningful = true;
                i = stop;
                continue;
            }
        }
        if (c == QLatin1Char(';')) {
            finish();
            ++i;
            continue;
        }
        if (!c.isSpace())
            meaningful = true;
        current += c;
        ++i;
    }
    // The last statement may lack its ';' and is still in current here.
    finish();
    return statements;
}

// Sorts the statements by how they begin. The test for the SEQUENCIAS table has to come before the
// general table test, which would match it as well. A statement of no listed kind, such as an
// INSERT into another table, passes unchanged, so type words within its data are not translated.
QStringList translateSchemaScript(const QString &sqliteScript)
{
    static const QRegularExpression sequencesTable(
        QStringLiteral("^CREATE\\s+TABLE\\s+[A-Za-z_][A-Za-z0-9_]*\\.SEQUENCIAS\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression sequenceRow(
        QStringLiteral("^INSERT\\s+INTO\\s+[A-Za-z_][A-Za-z0-9_]*\\.SEQUENCIAS\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression index(
        QStringLiteral(
            "^CREATE\\s+(UNIQUE\\s+)?INDEX\\s+[A-Za-z_][A-Za-z0-9_]*\\.([A-Za-z_][A-Za-z0-9_]*)\\s+ON\\s+"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression table(QStringLiteral("^(CREATE|ALTER)\\s+TABLE\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (const QString &statement : splitScript(sqliteScript)) {
        if (sequencesTable.match(statement).hasMatch())
            continue;
        // Each row becomes a sequence in the schema it names, so the counters survive although
        // their table is dropped.
        if (sequenceRow.match(statement).hasMatch()) {
            out << sequenceStatement(statement);
            continue;
        }
        // PostgreSQL does not accept a schema before the name in CREATE INDEX. CREATE UNIQUE INDEX
        // ZAMPO.IX_A ON T (X) becomes CREATE UNIQUE INDEX ix_a ON T (X); what follows ON is kept
        // as written.
        const QRegularExpressionMatch m = index.match(statement);
        if (m.hasMatch()) {
            // The index goes in the schema of its table, which is first on the search path.
            out << QStringLiteral("CREATE ") +
                       (m.captured(1).isEmpty() ? QString() : QStringLiteral("UNIQUE ")) +
                       QStringLiteral("INDEX ") + m.captured(2).toLower() + QStringLiteral(" ON ") +
                       statement.mid(m.capturedEnd());
            continue;
        }
        // ALTER TABLE is included because a column it adds carries a type too.
        if (table.match(statement).hasMatch()) {
            out << translateColumnTypes(statement);
            continue;
        }
        out << statement;
    }
    return out;
}

bool databaseExists(const QString &serverText)
{
    // to_regclass gives NULL for a missing table where a direct SELECT would raise an error, so a
    // database without the schema simply yields no row. createDatabase makes this table in the
    // same transaction as the rest, so finding it means that the whole creation was committed.
    const ServerHandle h(parseServerText(serverText));
    return h.exists(QStringLiteral("SELECT 1 WHERE to_regclass('zampo.zampo_catalogo') IS NOT NULL"), {});
}

// Refuses a database that holds the version catalogue or a schema with one of the suite's names,
// before anything is written. The work then runs between BEGIN and COMMIT on one connection;
// PostgreSQL undoes CREATE SCHEMA and CREATE TABLE on rollback as well, so a failing script takes
// the earlier ones back with it.
void createDatabase(const QString &serverText, const schema::Layout &layout)
{
    const ServerAddress address = parseServerText(serverText);
    const ServerHandle h(address);
    if (h.exists(QStringLiteral("SELECT 1 WHERE to_regclass('zampo.zampo_catalogo') IS NOT NULL"), {}))
        throw Error(QStringLiteral("Já existe um banco de dados em %1.").arg(address.display()));
    for (const QString &schemaName : sqlite::schemaNames()) {
        if (h.exists(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = ?"), {lower(schemaName)}))
            throw Error(QStringLiteral("O banco %1 já contém o esquema %2; o banco de dados não foi criado.")
                            .arg(address.display(), lower(schemaName)));
    }

    const QString what = QStringLiteral("Erro ao criar o banco de dados");
    h.exec(QStringLiteral("BEGIN"), what);
    try {
        for (const QString &schemaName : sqlite::schemaNames())
            h.exec(QStringLiteral("CREATE SCHEMA ") + lower(schemaName), what);
        for (const QString &schemaName : sqlite::schemaNames()) {
            const QString scriptError = QStringLiteral("Erro no script do esquema %1").arg(schemaName);
            // Unqualified names in the script resolve to its own schema first. Naming pg_catalog
            // second matters: when it is absent from the path, PostgreSQL searches it before the
            // others. SET LOCAL ends with the transaction, and each round replaces the path of the
            // one before.
            h.exec(QStringLiteral("SET LOCAL search_path TO %1, pg_catalog").arg(lower(schemaName)),
                   scriptError);
            for (const QString &statement : translateSchemaScript(layout.script(schemaName)))
                h.exec(statement, scriptError);
        }
        // The order from here on counts. CREATE VIEW resolves the tables and functions it names at
        // once, so the tables, dual and the units have to be there before the session views.
        h.exec(QStringLiteral("SET LOCAL search_path TO zampo, pg_catalog, public"), what);
        h.exec(QStringLiteral("CREATE VIEW zampo.dual AS SELECT CAST('X' AS varchar(1)) AS dummy"), what);
        runUnitScripts(h);
        for (const schema::SessionView &view : schema::parseSessionViews(
                 schema::detail::readResource(QStringLiteral(":/schema/sqlite/session_views.sql"))))
            h.exec(viewStatement(view), QStringLiteral("Erro na visão %1").arg(view.qualifiedName));
        h.exec(QStringLiteral("CREATE TABLE zampo.zampo_catalogo (versao integer NOT NULL)"), what);
        h.exec(QStringLiteral("INSERT INTO zampo.zampo_catalogo (versao) VALUES (?)"), what,
               {layout.version});
        // Stands after the last object, because a PostgreSQL grant on existing objects does not
        // reach those created later.
        grantSessionRole(h, what);
        h.exec(QStringLiteral("COMMIT"), what);
    } catch (...) {
        try {
            h.exec(QStringLiteral("ROLLBACK"), what);
        } catch (const Error &) {
            // The server discards the transaction with the connection.
        }
        // The inner handler has ended by now, so this raises the first failure again and not an
        // error from ROLLBACK.
        throw;
    }
}

namespace {

// The stored units of the suite's schemas: "ZAMPO.NVL(p_valor text, p_padrao text)"
// -> a digest of its definition, and whether this transaction replaced it.
struct Unit
{
    // Empty for aggregates, since pg_get_functiondef raises an error on them.
    QString digest;
    // Set only by a read after the scripts; the read before them leaves it false.
    bool replaced = false;
};

// `afterWriting`: read inside the transaction that ran the scripts, which has
// its own transaction id by then (age() would not do: it keeps the value it
// first saw in the transaction).
QHash<QString, Unit> readUnits(const ServerHandle &h, bool afterWriting)
{
    // The schemas go to the server as one array literal such as {a,b}, so a single placeholder
    // serves however many there are.
    QStringList schemas;
    for (const QString &schemaName : sqlite::schemaNames())
        schemas << lower(schemaName);
    QHash<QString, Unit> units;
    // The arguments are part of the key, so overloads are separate entries. xmin is the
    // transaction that wrote the row and holds 32 bits, while txid_current() also counts the
    // wraparounds; the remainder by 4294967296 (2 to the power 32) makes them comparable:
    // 4294967396 becomes 100.
    const auto rows =
        h.rows(QStringLiteral("SELECT upper(n.nspname) || '.' || upper(p.proname) || '(' || "
                              "pg_get_function_identity_arguments(p.oid) || ')', "
                              "CASE WHEN p.prokind = 'a' THEN '' ELSE md5(pg_get_functiondef(p.oid)) END, "
                              "%1 "
                              "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                              "WHERE n.nspname = ANY (CAST(? AS text[]))")
                   .arg(afterWriting ? QStringLiteral("p.xmin::text::bigint = txid_current() % 4294967296")
                                     : QStringLiteral("false")),
               QStringLiteral("Não foi possível ler as unidades armazenadas"),
               {QString(QStringLiteral("{") + schemas.join(QLatin1Char(',')) + QLatin1Char('}'))});
    for (const QStringList &row : rows)
        units.insert(row.at(0), {row.at(1), row.at(2) == QLatin1String("true")});
    return units;
}

// The stored units against the ones this build's scripts make: the scripts run
// in a transaction that is always rolled back, and what they created, changed
// or left alone tells what is missing, different or surplus.
void compareUnits(const ServerHandle &h, QStringList &problems)
{
    // Both sides are definitions printed by the server, so the layout of the script text plays no
    // part in the comparison. The connection needs the right to create and replace the units,
    // although nothing is kept.
    QHash<QString, Unit> before;
    QHash<QString, Unit> after;
    const QString what = QStringLiteral("As unidades armazenadas não puderam ser conferidas");
    h.exec(QStringLiteral("BEGIN"), what);
    try {
        before = readUnits(h, false);
        runUnitScripts(h);
        after = readUnits(h, true);
    } catch (const Error &e) {
        // A script that fails becomes one entry in the list, and what the caller found before it
        // is kept.
        h.rollbackQuietly();
        problems << QStringLiteral("%1: %2").arg(what, e.message());
        return;
    }
    h.rollbackQuietly();
    // QHash has no fixed order; sorting lists the problems the same way on each run.
    QStringList names = after.keys();
    names.sort();
    for (const QString &name : std::as_const(names)) {
        // Absent before means that the scripts had to create the unit. Present but not rewritten
        // means that no script makes it. Rewritten with another digest means that the server held
        // a different definition; an equal digest is the expected state and adds nothing.
        const Unit &unit = after[name];
        const auto had = before.constFind(name);
        if (had == before.cend())
            problems << QStringLiteral("A unidade armazenada %1 não existe.").arg(name);
        else if (!unit.replaced)
            problems << QStringLiteral("A unidade armazenada %1 não faz parte do esquema.").arg(name);
        else if (had->digest != unit.digest)
            problems
                << QStringLiteral("A unidade armazenada %1 difere da desta versão do sistema.").arg(name);
    }
}

} // namespace

// Gathers findings instead of stopping at the first; an empty list means that nothing differed. An
// Error, for example from an unreadable address, ends the check and its message joins those
// already found.
QStringList checkDatabase(const QString &serverText)
{
    QStringList problems;
    try {
        const ServerAddress address = parseServerText(serverText);
        const ServerHandle h(address);
        schema::detail::checkVersion(
            [&h] {
                return h.rows(QStringLiteral("SELECT versao FROM zampo.zampo_catalogo"),
                              QStringLiteral("O banco não identifica um banco de dados do sistema"));
            },
            address.display(), QStringLiteral("A tabela zampo.zampo_catalogo está vazia."), problems);
        const QHash<QString, SchemaObjects> &expected = schema::detail::expectedObjects();
        for (const QString &schemaName : sqlite::schemaNames()) {
            if (!h.exists(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = ?"),
                          {lower(schemaName)})) {
                problems << QStringLiteral("O esquema %1 não existe.").arg(lower(schemaName));
                // One message covers the schema; going on would compare its objects against
                // nothing.
                continue;
            }
            // The expected side is adapted to the server and the server side is written in the
            // scripts' notation, so both meet in one form.
            schema::detail::compareSchema(schemaName,
                                          expectedOnServer(expected.value(schemaName), schemaName),
                                          readObjects(h, schemaName), true, problems);
        }
        compareUnits(h, problems);
    } catch (const Error &e) {
        problems << e.message();
    }
    return problems;
}

// Throws at the first step that fails: catalogue unreadable, catalogue empty, wrong version, then
// missing tables. Only the tables' names are compared; columns, indexes, views and units are left
// to checkDatabase.
void checkSessionDatabase(QSqlDatabase db, const QString &databaseName)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT versao FROM zampo.zampo_catalogo")))
        throw DatabaseError(QStringLiteral("O banco \"%1\" não contém um banco de dados do sistema: %2")
                                .arg(databaseName, q.lastError().text()));
    if (!q.next())
        throw DatabaseError(
            QStringLiteral("O catálogo de versão do banco \"%1\" (zampo.zampo_catalogo) está vazio.")
                .arg(databaseName));
    const QString problem = schema::versionProblem(databaseName, q.value(0).toString());
    if (!problem.isEmpty())
        throw DatabaseError(problem);

    QStringList schemas;
    for (const QString &schemaName : sqlite::schemaNames())
        schemas << lower(schemaName);
    // pg_class lists tables whatever rights the session's role has on them, where
    // information_schema would leave some out. The kinds r and p are ordinary and partitioned
    // tables.
    q.prepare(QStringLiteral("SELECT upper(n.nspname) || '.' || upper(c.relname) FROM pg_class c "
                             "JOIN pg_namespace n ON n.oid = c.relnamespace "
                             "WHERE c.relkind IN ('r', 'p') AND n.nspname = ANY (CAST(? AS text[]))"));
    q.addBindValue(QString(QStringLiteral("{") + schemas.join(QLatin1Char(',')) + QLatin1Char('}')));
    if (!q.exec())
        throw DatabaseError(q.lastError().text());
    QSet<QString> present;
    while (q.next())
        present.insert(q.value(0).toString());
    // Gathered over all the schemas, so that one message names every missing table.
    QStringList missing;
    const QHash<QString, SchemaObjects> &expected = schema::detail::expectedObjects();
    for (const QString &schemaName : sqlite::schemaNames()) {
        for (const QString &table : expected.value(schemaName).tables) {
            const QString name = schemaName.toUpper() + QLatin1Char('.') + table;
            // The scripts still declare SEQUENCIAS, but on the server its rows are sequences, so
            // its absence is normal.
            if (table != QLatin1String("SEQUENCIAS") && !present.contains(name))
                missing << name;
        }
    }
    if (!missing.isEmpty())
        throw DatabaseError(
            QStringLiteral("O banco \"%1\" está incompleto: faltam as tabelas %2. Confira-o com "
                           "zampo-host --check-db.")
                .arg(databaseName, missing.join(QStringLiteral(", "))));
}

} // namespace db::postgres
