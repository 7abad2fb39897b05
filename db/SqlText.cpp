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

// The text at `at`, after blanks, opens a parenthesis.
bool opensParenthesis(const QString &sql, int at)
{
    const int n = sql.size();
    while (at < n && sql.at(at).isSpace())
        ++at;
    return at < n && sql.at(at) == QLatin1Char('(');
}

// How the dialect writes one of the suite's names (parts as written, `upper`
// their joined upper-case form); empty when the name stays as written. A stored
// unit called without parentheses gets them: `after` is where the text goes on.
QString dialectName(const Dialect &dialect, const QStringList &parts, const QString &upper,
                    const QString &sql, int after)
{
    if (parts.size() == 1)
        return dialect.bareName(upper);
    if (upper.endsWith(QLatin1String(".NEXTVAL")))
        return dialect.nextValue(upper.left(upper.size() - 8));
    if (const QString unit = dialect.unitFunction(upper); !unit.isEmpty())
        return opensParenthesis(sql, after) ? unit : unit + QStringLiteral("()");
    return dialect.tableName(upper);
}

// One pass over a statement: copies it to the parsed text, each parameter as
// "?" and, with a dialect, each of the suite's names as the backend writes it.
class Scanner
{
public:
    Scanner(const QString &sql, const Dialect *dialect) : m_sql(sql), m_dialect(dialect), m_n(sql.size())
    {
        m_out.text.reserve(m_n + 16);
    }

    ParsedSql run()
    {
        while (m_i < m_n)
            step();
        if (m_dialect)
            m_out.text = m_dialect->finishStatement(m_out.text);
        return std::move(m_out);
    }

private:
    QChar at(int i) const { return m_sql.at(i); }
    bool nextIs(char c) const { return m_i + 1 < m_n && at(m_i + 1) == QLatin1Char(c); }

    // Copies the text up to `end` as it stands.
    void copyTo(int end)
    {
        m_out.text += QStringView(m_sql).mid(m_i, end - m_i);
        m_i = end;
    }

    void step()
    {
        const QChar c = at(m_i);
        if (c == QLatin1Char('\''))
            literal();
        else if (c == QLatin1Char('-') && nextIs('-'))
            lineComment();
        else if (c == QLatin1Char('/') && nextIs('*'))
            blockComment();
        else if (c == QLatin1Char(':') && m_i + 1 < m_n && isIdentPart(at(m_i + 1)) &&
                 (m_i == 0 || at(m_i - 1) != QLatin1Char(':')))
            parameter(); // not "::" casts, not ":="
        else if (c.isDigit())
            number();
        else if (isIdentStart(c) || c == QLatin1Char('"'))
            name();
        else {
            if (!c.isSpace())
                m_previousWord.clear();
            m_out.text += c;
            ++m_i;
        }
    }

    // A string literal, with '' as an embedded quote.
    void literal()
    {
        int j = m_i + 1;
        while (j < m_n) {
            if (at(j) == QLatin1Char('\'')) {
                if (j + 1 < m_n && at(j + 1) == QLatin1Char('\'')) {
                    j += 2;
                    continue;
                }
                break;
            }
            ++j;
        }
        copyTo(qMin(j + 1, m_n));
        m_i = j + 1;
        m_previousWord.clear();
    }

    void lineComment()
    {
        const int j = m_sql.indexOf(QLatin1Char('\n'), m_i);
        copyTo(j < 0 ? m_n : j);
    }

    void blockComment()
    {
        const int j = m_sql.indexOf(QStringLiteral("*/"), m_i + 2);
        copyTo(j < 0 ? m_n : j + 2);
    }

    // :NAME, recorded once by name (any case) and at each occurrence.
    void parameter()
    {
        int j = m_i + 1;
        while (j < m_n && isIdentPart(at(j)))
            ++j;
        const QString name = m_sql.mid(m_i + 1, j - m_i - 1);
        const QString upper = name.toUpper();
        bool known = false;
        for (const QString &seen : std::as_const(m_out.names))
            if (seen.toUpper() == upper)
                known = true;
        if (!known)
            m_out.names << name;
        m_out.occurrences << upper;
        const QString marker = m_dialect && testsForNull(m_sql, j) ? m_dialect->nullTestedParameter()
                                                                   : QStringLiteral("?");
        m_out.markers << m_out.text.size() + marker.indexOf(QLatin1Char('?'));
        m_out.text += marker;
        m_i = j;
        m_previousWord.clear();
    }

    // Numbers pass whole, so "1.5" is not taken for a name.
    void number()
    {
        int j = m_i;
        while (j < m_n && (at(j).isLetterOrNumber() || at(j) == QLatin1Char('.')))
            ++j;
        copyTo(j);
        m_previousWord.clear();
    }

    // A name, possibly qualified: schema.table, schema.package.unit, sequence.NEXTVAL.
    void name()
    {
        QStringList parts;
        bool quoted = false;
        const int start = m_i;
        const int end = readName(parts, quoted);
        const QString written = m_sql.mid(start, end - start);
        m_i = end;
        if (!m_dialect || quoted || parts.isEmpty()) {
            m_out.text += written;
            m_previousWord.clear();
            return;
        }
        const QString upper = parts.join(QLatin1Char('.')).toUpper();
        if (m_previousWord == QLatin1String("DELETE") && upper != QLatin1String("FROM"))
            m_out.text += QStringLiteral("FROM ");
        m_previousWord = parts.size() == 1 ? upper : QString();
        const QString translated = dialectName(*m_dialect, parts, upper, m_sql, m_i);
        m_out.text += translated.isEmpty() ? written : translated;
    }

    // The parts of the name at the current position (a quoted part without its
    // quotes); where the name ends.
    int readName(QStringList &parts, bool &quoted) const
    {
        int j = m_i;
        while (j < m_n) {
            if (at(j) == QLatin1Char('"')) {
                const int end = m_sql.indexOf(QLatin1Char('"'), j + 1);
                quoted = true;
                if (end < 0)
                    return m_n;
                parts << m_sql.mid(j + 1, end - j - 1);
                j = end + 1;
            } else if (isIdentStart(at(j))) {
                int k = j;
                while (k < m_n && isIdentPart(at(k)))
                    ++k;
                parts << m_sql.mid(j, k - j);
                j = k;
            } else {
                break;
            }
            if (j + 1 < m_n && at(j) == QLatin1Char('.') &&
                (isIdentStart(at(j + 1)) || at(j + 1) == QLatin1Char('"')))
                ++j;
            else
                break;
        }
        return j;
    }

    const QString &m_sql;
    const Dialect *m_dialect;
    const int m_n;
    int m_i = 0;
    ParsedSql m_out;
    QString m_previousWord; // last bare word, upper case, for "DELETE table"
};

} // namespace

ParsedSql parseSql(const QString &input, const Dialect *dialect)
{
    const QString sql = dialect ? unwrapAnonymousBlock(input) : input;
    return Scanner(sql, dialect).run();
}

} // namespace db
