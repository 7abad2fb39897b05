#include "SqlText.h"

#include "Dialect.h"
#include "base/Error.h"

#include <QRegularExpression>

namespace db {

namespace {

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

// "BEGIN unit(...); END;" runs one stored unit: the backends call it as a
// function in a SELECT. Blocks of more than one statement are not ours to run.
QString unwrapAnonymousBlock(const QString &sql)
{
    static const QRegularExpression block(QStringLiteral("^\\s*BEGIN\\s+(.*?)\\s*;\\s*END\\s*;?\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = block.match(sql);
    if (!m.hasMatch())
        return sql;
    const QString body = m.captured(1);
    bool inLiteral = false;
    for (QChar c : body) {
        if (c == QLatin1Char('\''))
            inLiteral = !inLiteral;
        else if (c == QLatin1Char(';') && !inLiteral)
            throw Error(QStringLiteral("Bloco anônimo com mais de uma instrução não é suportado: ") +
                        sql.trimmed());
    }
    return QStringLiteral("SELECT ") + body;
}

// The word `word` (letters, any case) at `at` after blanks, as a whole word;
// the position after it, or -1.
int wordAt(const QString &sql, int at, QLatin1StringView word)
{
    const int n = sql.size();
    while (at < n && sql.at(at).isSpace())
        ++at;
    if (at + word.size() > n || QStringView(sql).mid(at, word.size()).compare(word, Qt::CaseInsensitive) != 0)
        return -1;
    at += word.size();
    return at < n && isIdentPart(sql.at(at)) ? -1 : at;
}

// Whether the text at `at` tests what comes before it for null: IS NULL or IS NOT NULL.
bool testsForNull(const QString &sql, int at)
{
    at = wordAt(sql, at, QLatin1StringView("IS"));
    if (at < 0)
        return false;
    if (const int afterNot = wordAt(sql, at, QLatin1StringView("NOT")); afterNot >= 0)
        at = afterNot;
    return wordAt(sql, at, QLatin1StringView("NULL")) >= 0;
}

} // namespace

ParsedSql parseSql(const QString &input, const Dialect *dialect)
{
    const QString sql = dialect ? unwrapAnonymousBlock(input) : input;
    ParsedSql out;
    out.text.reserve(sql.size() + 16);
    QString previousWord; // last bare word, upper case, for "DELETE table"

    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        // String literal, with '' as an embedded quote.
        if (c == QLatin1Char('\'')) {
            int j = i + 1;
            while (j < n) {
                if (sql.at(j) == QLatin1Char('\'')) {
                    if (j + 1 < n && sql.at(j + 1) == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out.text += QStringView(sql).mid(i, qMin(j + 1, n) - i);
            i = j + 1;
            previousWord.clear();
            continue;
        }
        // Line comment.
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            int j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            out.text += QStringView(sql).mid(i, j - i);
            i = j;
            continue;
        }
        // Block comment.
        if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            int j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out.text += QStringView(sql).mid(i, j - i);
            i = j;
            continue;
        }
        // Parameter :NAME (not "::" casts, not ":=").
        if (c == QLatin1Char(':') && i + 1 < n && isIdentPart(sql.at(i + 1)) &&
            (i == 0 || sql.at(i - 1) != QLatin1Char(':'))) {
            int j = i + 1;
            while (j < n && isIdentPart(sql.at(j)))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            const QString upper = name.toUpper();
            bool known = false;
            for (const QString &seen : std::as_const(out.names))
                if (seen.toUpper() == upper)
                    known = true;
            if (!known)
                out.names << name;
            out.occurrences << upper;
            if (dialect && testsForNull(sql, j))
                out.text += dialect->nullTestedParameter();
            else
                out.text += QLatin1Char('?');
            i = j;
            previousWord.clear();
            continue;
        }
        // Numbers pass whole, so "1.5" is not taken for a name.
        if (c.isDigit()) {
            int j = i;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('.')))
                ++j;
            out.text += QStringView(sql).mid(i, j - i);
            i = j;
            previousWord.clear();
            continue;
        }
        // A name, possibly qualified: schema.table, schema.package.unit, sequence.NEXTVAL.
        if (isIdentStart(c) || c == QLatin1Char('"')) {
            int j = i;
            QStringList parts;
            bool quoted = false;
            while (j < n) {
                if (sql.at(j) == QLatin1Char('"')) {
                    const int end = sql.indexOf(QLatin1Char('"'), j + 1);
                    if (end < 0) {
                        j = n;
                        quoted = true;
                        break;
                    }
                    parts << sql.mid(j + 1, end - j - 1);
                    quoted = true;
                    j = end + 1;
                } else if (isIdentStart(sql.at(j))) {
                    int k = j;
                    while (k < n && isIdentPart(sql.at(k)))
                        ++k;
                    parts << sql.mid(j, k - j);
                    j = k;
                } else {
                    break;
                }
                if (j + 1 < n && sql.at(j) == QLatin1Char('.') &&
                    (isIdentStart(sql.at(j + 1)) || sql.at(j + 1) == QLatin1Char('"')))
                    ++j;
                else
                    break;
            }
            const QString written = sql.mid(i, j - i);
            i = j;
            if (!dialect || quoted || parts.isEmpty()) {
                out.text += written;
                previousWord.clear();
                continue;
            }
            const QString upper = parts.join(QLatin1Char('.')).toUpper();
            if (previousWord == QLatin1String("DELETE") && upper != QLatin1String("FROM"))
                out.text += QStringLiteral("FROM ");
            previousWord = parts.size() == 1 ? upper : QString();

            if (parts.size() == 1) {
                const QString word = dialect->bareName(upper);
                if (!word.isEmpty()) {
                    out.text += word;
                    continue;
                }
            }
            if (parts.size() >= 2 && upper.endsWith(QLatin1String(".NEXTVAL"))) {
                out.text += dialect->nextValue(upper.left(upper.size() - 8));
                continue;
            }
            if (parts.size() >= 2) {
                const QString unit = dialect->unitFunction(upper);
                if (!unit.isEmpty()) {
                    out.text += unit;
                    int k = i;
                    while (k < n && sql.at(k).isSpace())
                        ++k;
                    if (k >= n || sql.at(k) != QLatin1Char('('))
                        out.text += QStringLiteral("()");
                    continue;
                }
                const QString table = dialect->tableName(upper);
                if (!table.isEmpty()) {
                    out.text += table;
                    continue;
                }
            }
            out.text += written;
            continue;
        }
        if (!c.isSpace())
            previousWord.clear();
        out.text += c;
        ++i;
    }
    if (dialect)
        out.text = dialect->finishStatement(out.text);
    return out;
}

} // namespace db
