#pragma once
// The statement behind the search dialogs and the pieces of its one-condition
// search. The caller's SQL is wrapped in an outer SELECT and kept as lines, with
// two comment lines marking where the search condition and the sort clause go,
// so that a new search or a new sort replaces only its own part:
//
//     SELECT * FROM (
//     <the caller's SQL, one or several lines>
//     )
//     /* Clausula WHERE */
//     WHERE Upper("NOME") LIKE :param
//     /* Clausula ORDER BY */
//     ORDER BY "NOME"
//
// The operator's value never enters the text: the condition compares with the
// parameter :param, which the dialog binds as text. Column names are pasted only
// as double-quoted identifiers taken from the result's own field names.
// Plain data and text; any thread.

#include <QString>
#include <QStringList>

namespace dialogs {

// Search style of a search dialog: the grid alone, or the grid with the search bar.
enum class pgStyle
{
    pgSingle,
    pgWordSearch
};

// How the search treats letter case: the column and the value upper-cased,
// lower-cased, or both as they are.
enum class SearchCase
{
    Upper,
    Lower,
    Identical
};

// The operators of the search bar, in the order the operator sees them:
// "Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>".
const QStringList &searchOperators();

// The name of the search value's parameter in the condition (":param").
QString searchParameterName();

// `name` as a double-quoted identifier, embedded double quotes doubled.
QString quotedIdentifier(const QString &name);

// Case conversions that touch the letters a to z (A to Z) only, as the
// database's Upper() and Lower() do.
QString asciiUpper(const QString &text);
QString asciiLower(const QString &text);

// The column as the condition compares it: Upper("X"), Lower("X") or "X".
QString searchColumnExpression(const QString &column, SearchCase searchCase);
// The value converted like its column.
QString searchCaseValue(const QString &value, SearchCase searchCase);

// Whether the operator compares with LIKE ("Iniciado", "Finalizado", "Contendo").
bool isLikeOperator(const QString &operador);

// The comparison part of a condition for one of the search operators:
// "LIKE :param" or "<op> :param". An unknown operator raises db::Error.
QString Predicado(const QString &operador, const QString &valor);
// The text bound to :param for that operator: the value trimmed, with % before
// ("Finalizado"), after ("Iniciado") or around it ("Contendo").
QString ValorPredicado(const QString &operador, const QString &valor);

class SearchStatement
{
public:
    static const QString whereMarker; // "/* Clausula WHERE */"
    static const QString orderMarker; // "/* Clausula ORDER BY */"

    // Starts over: `head`, the caller's SQL (split into its lines), `tail`, the
    // two markers.
    void build(const QString &head, const QString &sql, const QString &tail);

    // Replaces the search condition: everything from the last WHERE marker up to
    // the last ORDER BY marker goes, the marker comes back followed by `line`
    // (nothing when `line` is empty).
    void setCondition(const QString &line);
    // Replaces the sort: the last ORDER BY marker and everything after it go, the
    // marker comes back followed by `line`.
    void setOrder(const QString &line);
    void appendLine(const QString &line) { m_lines << line; }

    const QStringList &lines() const { return m_lines; }
    QString text() const { return m_lines.join(QLatin1Char('\n')); }

private:
    int lastLineContaining(const QString &marker) const;

    QStringList m_lines;
};

} // namespace dialogs
