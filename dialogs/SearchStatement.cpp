/*
 * Builds the two halves of a search condition separately and keeps the statement as lines that can
 * be rewritten in place. Predicado gives the text compared in SQL and ValorPredicado the value to
 * bind, and both must be given the same operator so that the % signs meet a LIKE. build has to run
 * first, because setCondition and setOrder find their places through the two markers it leaves at
 * the end.
 */
#include "SearchStatement.h"

#include "base/Error.h"

#include <QRegularExpression>

namespace dialogs {

const QString SearchStatement::whereMarker = QStringLiteral("/* Clausula WHERE */");
const QString SearchStatement::orderMarker = QStringLiteral("/* Clausula ORDER BY */");

const QStringList &searchOperators()
{
    static const QStringList operators{
        QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
        QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
        QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
    return operators;
}

QString searchParameterName()
{
    return QStringLiteral("param");
}

// Doubling the inner quotes keeps the name one identifier: A"B becomes "A""B", so a quote inside
// it cannot end it early.
QString quotedIdentifier(const QString &name)
{
    QString doubled = name;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

// Works on code units and leaves accented letters alone: "ação" becomes "AçãO". A full Unicode
// conversion would change the ç and ã as well, and the value would no longer match what the
// database makes of the column.
QString asciiUpper(const QString &text)
{
    QString result = text;
    for (QChar &c : result)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return result;
}

QString asciiLower(const QString &text)
{
    QString result = text;
    for (QChar &c : result)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() - 'A' + 'a');
    return result;
}

QString searchColumnExpression(const QString &column, SearchCase searchCase)
{
    const QString quoted = quotedIdentifier(column);
    switch (searchCase) {
    case SearchCase::Upper:
        return QStringLiteral("Upper(%1)").arg(quoted);
    case SearchCase::Lower:
        return QStringLiteral("Lower(%1)").arg(quoted);
    case SearchCase::Identical:
        break;
    }
    return quoted;
}

// Must be called with the same SearchCase as searchColumnExpression; an upper-cased column
// compared with an unconverted "ana" would find nothing.
QString searchCaseValue(const QString &value, SearchCase searchCase)
{
    switch (searchCase) {
    case SearchCase::Upper:
        return asciiUpper(value);
    case SearchCase::Lower:
        return asciiLower(value);
    case SearchCase::Identical:
        break;
    }
    return value;
}

bool isLikeOperator(const QString &operador)
{
    return operador == QLatin1String("Contendo") || operador == QLatin1String("Iniciado") ||
           operador == QLatin1String("Finalizado");
}

namespace {

// The non-LIKE operators are pasted into the statement as they come, so a text outside
// searchOperators() has to stop here with an error. The match is exact, including case.
void checkOperator(const QString &operador)
{
    if (!searchOperators().contains(operador))
        throw db::Error(QStringLiteral("Operador de pesquisa desconhecido: '%1'").arg(operador));
}

} // namespace

QString Predicado(const QString &operador, const QString &valor)
{
    Q_UNUSED(valor); // the value goes to the parameter, never into the text
    checkOperator(operador);
    const QString parameter = QLatin1Char(':') + searchParameterName();
    if (isLikeOperator(operador))
        return QStringLiteral("LIKE ") + parameter;
    return operador + QLatin1Char(' ') + parameter;
}

// Trims before adding the wildcards, so " Ana " gives "%Ana%" for "Contendo", "Ana%" for
// "Iniciado" and "Ana" for "=". Spaces left inside the pattern would have to match too.
QString ValorPredicado(const QString &operador, const QString &valor)
{
    checkOperator(operador);
    const QString trimmed = valor.trimmed();
    if (operador == QLatin1String("Contendo"))
        return QLatin1Char('%') + trimmed + QLatin1Char('%');
    if (operador == QLatin1String("Iniciado"))
        return trimmed + QLatin1Char('%');
    if (operador == QLatin1String("Finalizado"))
        return QLatin1Char('%') + trimmed;
    return trimmed;
}

void SearchStatement::build(const QString &head, const QString &sql, const QString &tail)
{
    // The two-character break comes first in the alternation; otherwise "\r\n" would count as two
    // breaks and leave an empty line between.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    m_lines.clear();
    m_lines << head;
    m_lines << sql.split(lineBreak);
    m_lines << tail << whereMarker << orderMarker;
}

// Searches from the end because the caller's SQL comes earlier and might hold the same marker
// text; the statement's own markers follow it. Returns -1 when no line has the marker.
int SearchStatement::lastLineContaining(const QString &marker) const
{
    for (int i = static_cast<int>(m_lines.size()) - 1; i >= 0; --i)
        if (m_lines.at(i).contains(marker))
            return i;
    return -1;
}

void SearchStatement::setCondition(const QString &line)
{
    int where = lastLineContaining(whereMarker);
    int order = lastLineContaining(orderMarker);
    // A missing ORDER BY marker is caught here too, since its -1 is below any valid position.
    if (where < 0 || order < where) {
        // Only ever after a broken build: put both markers back at the end.
        m_lines << whereMarker << orderMarker;
        where = static_cast<int>(m_lines.size()) - 2;
        order = where + 1;
    }
    m_lines.remove(where, order - where);
    QStringList inserted{whereMarker};
    if (!line.isEmpty())
        inserted << line;
    for (int i = 0; i < inserted.size(); ++i)
        m_lines.insert(where + i, inserted.at(i));
}

void SearchStatement::setOrder(const QString &line)
{
    const int order = lastLineContaining(orderMarker);
    // Cuts through to the end, so lines added after the sort with appendLine go as well.
    if (order >= 0)
        m_lines.remove(order, m_lines.size() - order);
    m_lines << orderMarker;
    if (!line.isEmpty())
        m_lines << line;
}

} // namespace dialogs
