/*
 * Builds the embedded database from SQL scripts and checks existing ones against them. Creation
 * runs the scripts in one transaction in a work folder, then renames the result into place, with
 * the main file marking a finished database. Checking runs the same scripts in memory, reads both
 * that reference and the real files into SchemaObjects, and compares the two. Server names branch
 * off to the PostgreSQL routines. Session views come from a script of their own, parsed once per
 * process.
 */
#include "Schema.h"

#include "SchemaObjects.h"
#include "ServerName.h"
#include "base/Error.h"
#include "postgres/PostgresSchema.h"
#include "sqlite/SqliteFiles.h"
#include "sqlite/SqliteHandle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <sqlite3.h>

namespace db::schema {

using detail::Column;
using detail::normalizedType;
using detail::readResource;
using detail::SchemaObjects;

using sqlite::Handle;

// A resource that cannot be opened raises Error; an empty script returned instead would build a
// schema with nothing in it.
QString detail::readResource(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("O script %1 não faz parte da biblioteca.").arg(path));
    return QString::fromUtf8(f.readAll());
}

namespace {

// Doubles inner quotes, so a"b becomes "a""b". Schema and table names cannot be bound as SQL
// parameters and have to go into the text.
QString quoted(const QString &identifier)
{
    QString q = identifier;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// A read-only URI for ATTACH, so that checking never writes or creates a file.
QString readOnlyUri(const QString &file)
{
    QString path = QFileInfo(file).absoluteFilePath();
    // The percent sign goes first: escaped later, it would turn the %3f made for a question mark
    // into %253f. Left as they are, ? would start the URI's parameters and # its fragment, cutting
    // the file name short.
    path.replace(QLatin1Char('%'), QStringLiteral("%25"));
    path.replace(QLatin1Char('?'), QStringLiteral("%3f"));
    path.replace(QLatin1Char('#'), QStringLiteral("%23"));
    return QStringLiteral("file:") + path + QStringLiteral("?mode=ro");
}

// Builds every schema from its script on `handle`, whose schemas are attached.
void runScripts(const Handle &handle, const Layout &layout)
{
    for (const QString &schemaName : sqlite::schemaNames())
        handle.exec(layout.script(schemaName),
                    QStringLiteral("Erro no script do esquema %1").arg(schemaName));
}

void buildFiles(const QString &folder, const Layout &layout)
{
    Handle handle(sqlite::mainFile(folder), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    for (const QString &schemaName : sqlite::schemaNames())
        handle.attach(sqlite::schemaFile(folder, schemaName), schemaName);
    const QString what = QStringLiteral("Erro ao criar o banco de dados");
    // Comes before BEGIN because SQLite does not switch into or out of WAL inside a transaction.
    // Without a schema name it covers the attached files too; with rollback journals SQLite can
    // commit a transaction spanning several files as one unit.
    handle.exec(QStringLiteral("PRAGMA journal_mode = DELETE"), what);
    handle.exec(QStringLiteral("BEGIN"), what);
    runScripts(handle, layout);
    // Unqualified, so the table lands in the main file. It shares the scripts' transaction: a
    // script that fails leaves no version behind.
    handle.exec(QStringLiteral("CREATE TABLE ZAMPO_CATALOGO (VERSAO INTEGER NOT NULL)"), what);
    handle.exec(QStringLiteral("INSERT INTO ZAMPO_CATALOGO (VERSAO) VALUES (%1)").arg(layout.version), what);
    handle.exec(QStringLiteral("COMMIT"), what);
}

// The order is fixed, so the lists for two folders match index by index, as moveFilesInto relies
// on.
QStringList databaseFiles(const QString &folder)
{
    QStringList files;
    for (const QString &schemaName : sqlite::schemaNames())
        files << sqlite::schemaFile(folder, schemaName);
    files << sqlite::mainFile(folder); // last: its presence marks a finished database
    return files;
}

// Moves the built files into an existing folder one by one, the main file last;
// on failure takes back what was moved.
void moveFilesInto(const QString &built, const QString &folder)
{
    const QStringList from = databaseFiles(built);
    const QStringList to = databaseFiles(folder);
    for (int i = 0; i < from.size(); ++i) {
        // QFile::rename refuses to replace an existing file, so one that turned up after
        // createDatabase's test makes this fail instead of being lost. If the third rename fails
        // (i = 2), files 0 and 1 are removed and whatever stands at position 2 is left alone.
        if (!QFile::rename(from.at(i), to.at(i))) {
            for (int j = 0; j < i; ++j)
                QFile::remove(to.at(j));
            throw Error(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(to.at(i)));
        }
    }
}

// Both the reference built by expectedObjects and the files under check are read here, so names,
// types and keys are normalized alike on both sides.
SchemaObjects readObjects(const Handle &handle, const QString &schemaName)
{
    const QString what = QStringLiteral("Não foi possível ler o esquema %1").arg(schemaName);
    SchemaObjects objects;
    // The underscore is a LIKE wildcard, hence the escape. Names starting with sqlite_ are
    // SQLite's own, such as the automatic indexes behind UNIQUE constraints.
    const auto master =
        handle.rows(QStringLiteral("SELECT type, name, tbl_name, sql FROM %1.sqlite_master "
                                   "WHERE name NOT LIKE 'sqlite^_%' ESCAPE '^' ORDER BY rowid")
                        .arg(quoted(schemaName)),
                    what);
    // An index without CREATE text is passed over, because its keys and uniqueness are taken from
    // that text. simplified() collapses line breaks and runs of blanks for the prefix test.
    // Triggers match no branch and are not compared.
    for (const QStringList &row : master) {
        const QString type = row.at(0);
        const QString name = row.at(1).toUpper();
        if (type == QLatin1String("table"))
            objects.tables << name;
        else if (type == QLatin1String("view"))
            objects.views << name;
        else if (type == QLatin1String("index") && !row.at(3).isEmpty())
            objects.indexes.insert(name, {row.at(2).toUpper(), detail::indexKeys(row.at(3)),
                                          row.at(3).simplified().startsWith(QLatin1String("CREATE UNIQUE"),
                                                                            Qt::CaseInsensitive)});
    }
    // table_info answers for views as well as tables, with name, type and not-null flag at
    // positions 1, 2 and 3. The upper-cased name works because SQLite matches identifiers without
    // regard to case.
    const auto columnsOf = [&](const QString &relation) {
        return handle.rows(
            QStringLiteral("PRAGMA %1.table_info(%2)").arg(quoted(schemaName), quoted(relation)), what);
    };
    for (const QString &table : std::as_const(objects.tables)) {
        QList<Column> columns;
        for (const QStringList &row : columnsOf(table))
            columns.append({row.at(1).toUpper(), normalizedType(row.at(2)), row.at(3) == QLatin1String("1")});
        objects.columns.insert(table, columns);
    }
    for (const QString &view : std::as_const(objects.views)) {
        QStringList names;
        for (const QStringList &row : columnsOf(view))
            names << row.at(1).toUpper();
        objects.viewColumns.insert(view, names);
    }
    // Sequences are rows of an ordinary table here. Selecting from a schema without that table
    // would raise an error and lose the objects already read.
    if (objects.tables.contains(QStringLiteral("SEQUENCIAS"))) {
        const auto names = handle.rows(
            QStringLiteral("SELECT NOME FROM %1.SEQUENCIAS ORDER BY NOME").arg(quoted(schemaName)), what);
        for (const QStringList &row : names)
            objects.sequences << row.at(0).toUpper();
    }
    return objects;
}

} // namespace

// Case and blanks go first so that the pattern meets one spelling: "number(8, 0)" becomes
// NUMBER(8,0), then NUMBER(8). NUMBER(15,2) stays as it is.
QString detail::normalizedType(const QString &type)
{
    QString t = type.toUpper();
    t.remove(QLatin1Char(' '));
    // NUMBER(p,0) is NUMBER(p).
    static const QRegularExpression zeroScale(QStringLiteral("^NUMBER\\((\\d+),0\\)$"));
    t.replace(zeroScale, QStringLiteral("NUMBER(\\1)"));
    return t;
}

// For example, substr("NUMERO_DIA"::text, 10, 6) becomes SUBSTR(NUMERO_DIA::TEXT,10,6), then
// SUBSTR(NUMERO_DIA,10,6). Blanks must go before casts: a type of two words, such as character
// varying, matches the pattern only once joined.
QString detail::normalizedKeys(const QString &keys)
{
    QString k = keys.toUpper();
    static const QRegularExpression blanks(QStringLiteral("[\\s\"]"));
    k.remove(blanks);
    // The server writes the casts it applied to an expression's arguments.
    static const QRegularExpression cast(QStringLiteral("::[A-Z_]+(\\([0-9,]+\\))?"));
    k.remove(cast);
    return k;
}

// Cuts from the parenthesis after the table name to the last one in the statement, since keys may
// hold parentheses themselves: ON T (SUBSTR(A, 1, 3), B) gives SUBSTR(A,1,3),B.
QString detail::indexKeys(const QString &createIndex)
{
    static const QRegularExpression on(QStringLiteral("\\sON\\s+\\S+?\\s*\\("),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = on.match(createIndex);
    const int close = createIndex.lastIndexOf(QLatin1Char(')'));
    // A statement that does not fit the pattern is normalized whole, so that equal statements
    // still compare equal.
    if (!m.hasMatch() || close < m.capturedEnd())
        return normalizedKeys(createIndex);
    return normalizedKeys(createIndex.mid(m.capturedEnd(), close - m.capturedEnd()));
}

// The reference comes from running the current scripts, so it cannot drift from what
// createDatabase builds by default. The static is filled on first use while concurrent callers
// wait; if a script throws, nothing is stored and the next call tries again.
const QHash<QString, SchemaObjects> &detail::expectedObjects()
{
    static const QHash<QString, SchemaObjects> objects = [] {
        Handle expected(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE);
        for (const QString &schemaName : sqlite::schemaNames())
            expected.attach(QStringLiteral(":memory:"), schemaName);
        runScripts(expected, Layout::current());
        QHash<QString, SchemaObjects> all;
        for (const QString &schemaName : sqlite::schemaNames())
            all.insert(schemaName, readObjects(expected, schemaName));
        return all;
    }();
    return objects;
}

namespace {

// "único sobre RACA (CODIGO_RACA)", "sobre REGISTRO_ABATE (ID_DIA, DATA_ABATE)".
QString indexText(const detail::Index &index)
{
    QString keys = index.keys;
    return (index.unique ? QStringLiteral("único sobre ") : QStringLiteral("sobre ")) + index.table +
           QStringLiteral(" (") + keys.replace(QLatin1Char(','), QStringLiteral(", ")) + QLatin1Char(')');
}

// Columns are paired by name, so a different column order is not reported. Type and nullability
// are tested separately, and one column can add two lines.
void compareColumns(const QString &schemaName, const QString &table, const QList<Column> &expected,
                    const QList<Column> &have, QStringList &problems)
{
    for (const Column &column : expected) {
        auto it =
            std::find_if(have.begin(), have.end(), [&](const Column &c) { return c.name == column.name; });
        if (it == have.end()) {
            problems << QStringLiteral("A coluna %1.%2.%3 não existe.").arg(schemaName, table, column.name);
            continue;
        }
        if (it->type != column.type)
            problems << QStringLiteral("A coluna %1.%2.%3 é do tipo %4; o tipo esperado é %5.")
                            .arg(schemaName, table, column.name, it->type, column.type);
        if (column.notNull && !it->notNull)
            problems << QStringLiteral("A coluna %1.%2.%3 deveria ser obrigatória (NOT NULL).")
                            .arg(schemaName, table, column.name);
        else if (!column.notNull && it->notNull)
            problems << QStringLiteral("A coluna %1.%2.%3 é obrigatória (NOT NULL); deveria aceitar nulos.")
                            .arg(schemaName, table, column.name);
    }
    for (const Column &column : have) {
        if (std::none_of(expected.begin(), expected.end(),
                         [&](const Column &c) { return c.name == column.name; }))
            problems << QStringLiteral("A coluna %1.%2.%3 não faz parte do esquema.")
                            .arg(schemaName, table, column.name);
    }
}

} // namespace

void detail::compareSchema(const QString &schemaName, const SchemaObjects &expected,
                           const SchemaObjects &found, bool checkSequences, QStringList &problems)
{
    // A missing table gives one line and its columns none. The lookup uses `columns`, so each
    // table listed in `tables` needs an entry there, as readObjects makes sure.
    for (const QString &table : expected.tables) {
        if (!found.columns.contains(table))
            problems << QStringLiteral("A tabela %1.%2 não existe.").arg(schemaName, table);
        else
            compareColumns(schemaName, table, expected.columns[table], found.columns[table], problems);
    }
    for (const QString &table : found.tables) {
        if (!expected.columns.contains(table))
            problems << QStringLiteral("A tabela %1.%2 não faz parte do esquema.").arg(schemaName, table);
    }
    // Unlike table columns, a view's column list is compared as a whole, so order counts: (A, B)
    // differs from (B, A). A view without an expected list is tested for existence alone.
    for (const QString &view : expected.views) {
        if (!found.views.contains(view))
            problems << QStringLiteral("A visão %1.%2 não existe.").arg(schemaName, view);
        else if (expected.viewColumns.contains(view) &&
                 found.viewColumns.value(view) != expected.viewColumns.value(view))
            problems << QStringLiteral("A visão %1.%2 tem as colunas (%3); as esperadas são (%4).")
                            .arg(schemaName, view, found.viewColumns.value(view).join(QStringLiteral(", ")),
                                 expected.viewColumns.value(view).join(QStringLiteral(", ")));
    }
    for (const QString &view : found.views) {
        if (!expected.views.contains(view))
            problems << QStringLiteral("A visão %1.%2 não faz parte do esquema.").arg(schemaName, view);
    }
    // The indexes of a missing table are not reported again.
    for (auto it = expected.indexes.cbegin(); it != expected.indexes.cend(); ++it) {
        const auto have = found.indexes.constFind(it.key());
        if (have == found.indexes.cend()) {
            if (found.columns.contains(it->table))
                problems << QStringLiteral("O índice %1.%2 não existe.").arg(schemaName, it.key());
        } else if (have->table != it->table || have->keys != it->keys || have->unique != it->unique) {
            problems << QStringLiteral("O índice %1.%2 é %3; o esperado é %4.")
                            .arg(schemaName, it.key(), indexText(*have), indexText(*it));
        }
    }
    for (auto it = found.indexes.cbegin(); it != found.indexes.cend(); ++it) {
        if (!expected.indexes.contains(it.key()))
            problems << QStringLiteral("O índice %1.%2 não faz parte do esquema.").arg(schemaName, it.key());
    }
    if (checkSequences) {
        for (const QString &sequence : expected.sequences) {
            if (!found.sequences.contains(sequence))
                problems << QStringLiteral("A sequência %1.%2 não existe.").arg(schemaName, sequence);
        }
        for (const QString &sequence : found.sequences) {
            if (!expected.sequences.contains(sequence))
                problems << QStringLiteral("A sequência %1.%2 não faz parte do esquema.")
                                .arg(schemaName, sequence);
        }
    }
}

Layout Layout::current()
{
    return {currentVersion(), &schemaScript};
}

int currentVersion()
{
    return sqlite::schemaVersion();
}

// With a current version of 5, "4" names the upgrade command, "6" asks for the newer program, "5"
// gives an empty string, and "0" or "abc" is invalid. The invalid case comes first because a
// failed toInt yields 0, which would otherwise pass for an old version.
QString versionProblem(const QString &databaseName, const QString &found)
{
    bool ok = false;
    const int version = found.trimmed().toInt(&ok);
    if (!ok || version < 1)
        return QStringLiteral("O banco de dados %1 tem no catálogo a versão inválida \"%2\".")
            .arg(databaseName, found);
    if (version < currentVersion())
        return QStringLiteral(
                   "O banco de dados %1 está na versão %2 do esquema; esta versão do sistema usa a "
                   "versão %3. Atualize-o com: %4")
            .arg(databaseName, QString::number(version), QString::number(currentVersion()),
                 upgradeCommand(databaseName));
    if (version > currentVersion())
        return QStringLiteral("O banco de dados %1 está na versão %2 do esquema, mais nova que a versão %3 "
                              "desta versão do sistema; use a versão do sistema que o atualizou.")
            .arg(databaseName, QString::number(version), QString::number(currentVersion()));
    return {};
}

namespace detail {

// The read is passed in as a callable so that it runs inside the try: a catalogue that cannot be
// opened or queried becomes a line in `problems` and the caller goes on. Just the first value of
// the first row counts.
void checkVersion(const std::function<QList<QStringList>()> &readCatalogue, const QString &databaseName,
                  const QString &emptyMessage, QStringList &problems)
{
    try {
        const QList<QStringList> rows = readCatalogue();
        if (rows.isEmpty() || rows.first().isEmpty()) {
            problems << emptyMessage;
            return;
        }
        const QString problem = versionProblem(databaseName, rows.first().first());
        if (!problem.isEmpty())
            problems << problem;
    } catch (const Error &e) {
        problems << e.message();
    }
}

} // namespace detail

namespace {

void checkVersion(const QString &folder, QStringList &problems)
{
    detail::checkVersion(
        [&folder] {
            Handle handle(readOnlyUri(sqlite::mainFile(folder)), SQLITE_OPEN_READONLY);
            return handle.rows(QStringLiteral("SELECT VERSAO FROM ZAMPO_CATALOGO"),
                               QStringLiteral("O arquivo principal não identifica o banco de dados"));
        },
        folder, QStringLiteral("A tabela ZAMPO_CATALOGO do arquivo principal está vazia."), problems);
}

} // namespace

QString schemaScript(const QString &schema)
{
    return readResource(QStringLiteral(":/schema/sqlite/") + schema + QStringLiteral(".sql"));
}

// For a folder the main file alone decides. moveFilesInto puts it in place last, so schema files
// without it do not count as a database.
bool databaseExists(const QString &folder)
{
    if (serverNameKind(folder) == ServerNameKind::Server)
        return postgres::databaseExists(folder);
    return QFileInfo(sqlite::mainFile(folder)).isFile();
}

void createDatabase(const QString &folder, const Layout &layout)
{
    if (serverNameKind(folder) == ServerNameKind::Server)
        return postgres::createDatabase(folder, layout);
    const QString absolute = QDir(folder).absolutePath(); // also drops a trailing separator
    const QFileInfo target(absolute);
    if (databaseExists(absolute))
        throw Error(QStringLiteral("Já existe um banco de dados em %1.").arg(absolute));
    // Catches schema files in a folder without a main file, which databaseExists does not see,
    // before anything is written.
    for (const QString &file : databaseFiles(absolute)) {
        if (QFileInfo::exists(file))
            throw Error(QStringLiteral("A pasta %1 já contém o arquivo %2; o banco de dados não foi criado.")
                            .arg(absolute, QFileInfo(file).fileName()));
    }
    if (target.exists() && !target.isDir())
        throw Error(QStringLiteral("%1 não é uma pasta.").arg(absolute));

    // Built beside its final place, so that the move is a rename on one file system
    // and an interrupted creation never leaves a half-built database in the folder.
    const QString parent = target.absolutePath();
    if (!QDir().mkpath(parent))
        throw Error(QStringLiteral("Não foi possível criar a pasta %1.").arg(parent));
    // For a target named abate the work folder is .abate.criando- plus six random characters.
    // QTemporaryDir deletes it with whatever is left inside when the function exits, by exception
    // as well.
    QTemporaryDir building(parent + QStringLiteral("/.") + target.fileName() +
                           QStringLiteral(".criando-XXXXXX"));
    if (!building.isValid())
        throw Error(QStringLiteral("Não foi possível criar uma pasta de trabalho em %1: %2")
                        .arg(parent, building.errorString()));
    buildFiles(building.path(), layout);

    // A missing folder appears complete in a single rename. An existing one keeps its other
    // contents and receives the files one at a time, which is why moveFilesInto has to undo a
    // partial move.
    if (!target.exists()) {
        if (!QDir().rename(building.path(), absolute))
            throw Error(QStringLiteral("Não foi possível criar a pasta %1.").arg(absolute));
    } else {
        moveFilesInto(building.path(), absolute);
    }
}

// A missing folder returns at once, since the later tests would fail for the same reason. From
// there on findings accumulate: without a main file the version check is skipped, but the schema
// files are still compared.
QStringList checkDatabase(const QString &folder)
{
    if (serverNameKind(folder) == ServerNameKind::Server)
        return postgres::checkDatabase(folder);
    QStringList problems;
    if (!QFileInfo(folder).isDir())
        return {QStringLiteral("A pasta do banco de dados %1 não existe.").arg(folder)};
    if (!databaseExists(folder))
        problems << QStringLiteral("O arquivo principal %1 não existe.").arg(sqlite::mainFile(folder));
    else
        checkVersion(folder, problems);

    try {
        const QHash<QString, SchemaObjects> &expected = detail::expectedObjects();
        Handle found(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE);
        for (const QString &schemaName : sqlite::schemaNames()) {
            const QString file = sqlite::schemaFile(folder, schemaName);
            if (!QFileInfo(file).isFile()) {
                problems << QStringLiteral("O arquivo do esquema %1 não existe: %2.").arg(schemaName, file);
                continue;
            }
            // With a try per schema, an unreadable file adds one line and the loop goes on. The
            // outer try is for failures of the whole check, such as building the reference.
            try {
                found.attach(readOnlyUri(file), schemaName);
                const SchemaObjects have = readObjects(found, schemaName);
                // Without a SEQUENCIAS table no sequences were read, and comparing them would add
                // a line per expected sequence on top of the one for the missing table.
                detail::compareSchema(schemaName, expected.value(schemaName), have,
                                      have.columns.contains(QStringLiteral("SEQUENCIAS")), problems);
            } catch (const Error &e) {
                problems << QStringLiteral("O arquivo do esquema %1 não pôde ser lido (%2): %3")
                                .arg(schemaName, file, e.message());
            }
        }
    } catch (const Error &e) {
        problems << e.message();
    }
    return problems;
}

// Works in two states. While `statement` is empty it looks for name lines and skips blanks and
// comments; once a statement has begun, lines are collected until it is complete. The name waits
// in `pendingName` for the statement after it.
std::vector<SessionView> parseSessionViews(const QString &script)
{
    static const QRegularExpression nameLine(
        QStringLiteral("^--\\s*view\\s+([A-Za-z_][A-Za-z_0-9]*)\\.([A-Za-z_][A-Za-z_0-9]*)\\s*$"));
    static const QRegularExpression createView(
        QStringLiteral("^CREATE\\s+TEMP(?:ORARY)?\\s+VIEW\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?\"?([A-Za-z_][A-Za-"
                       "z_0-9]*)\"?\\s"),
        QRegularExpression::CaseInsensitiveOption);

    std::vector<SessionView> views;
    QString pendingName;
    QString statement;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (statement.isEmpty()) {
            const QRegularExpressionMatch m = nameLine.match(trimmed);
            if (m.hasMatch()) {
                pendingName = m.captured(1).toUpper() + QLatin1Char('.') + m.captured(2).toUpper();
                continue;
            }
            if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--")))
                continue;
        }
        // split() removed the newline; without it a -- comment would swallow the next line.
        // sqlite3_complete recognises literals and comments, so a semicolon inside a string does
        // not end the statement.
        statement += line + QLatin1Char('\n');
        if (!sqlite3_complete(statement.toUtf8().constData()))
            continue;
        statement = statement.trimmed();
        const QRegularExpressionMatch m = createView.match(statement);
        if (pendingName.isEmpty() || !m.hasMatch())
            throw Error(QStringLiteral("Visão de sessão sem o nome \"-- view ESQUEMA.NOME\": %1")
                            .arg(statement.left(80)));
        // For ZAMPO_PEC.V_NAME, section() yields V_NAME. A mismatch would put a name into
        // sessionViewNames that no created view answers to.
        if (m.captured(1).compare(pendingName.section(QLatin1Char('.'), -1), Qt::CaseInsensitive) != 0)
            throw Error(
                QStringLiteral("A visão de sessão %1 cria a visão %2.").arg(pendingName, m.captured(1)));
        views.push_back({pendingName, statement});
        // Each name serves one statement: a second CREATE without its own name line is an error.
        pendingName.clear();
        statement.clear();
    }
    if (!statement.trimmed().isEmpty())
        throw Error(QStringLiteral("Comando incompleto no fim do script das visões de sessão: %1")
                        .arg(statement.left(80)));
    return views;
}

namespace {

// A malformed script throws out of the initializer; the static then stays unset and the next call
// parses again.
const std::vector<SessionView> &sessionViews()
{
    static const std::vector<SessionView> views =
        parseSessionViews(readResource(QStringLiteral(":/schema/sqlite/session_views.sql")));
    return views;
}

} // namespace

const QStringList &sessionViewNames()
{
    static const QStringList names = [] {
        QStringList all;
        for (const SessionView &v : sessionViews())
            all << v.qualifiedName;
        return all;
    }();
    return names;
}

// Keeps the script's order, so a view that reads another must stand after it there.
QStringList sessionViewStatements()
{
    QStringList statements;
    for (const SessionView &v : sessionViews())
        statements << v.statement;
    return statements;
}

} // namespace db::schema
