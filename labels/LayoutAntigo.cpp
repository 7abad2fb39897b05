/*
 * Prints a field-list layout by wrapping its SQL in a generated outer select. The layout's
 * statement is opened once for its column types, each field row then adds one padded expression,
 * and the wrapped statement is opened with the same parameters. The column alias, made from the
 * record's order number, links the two halves: the builder writes it and the line splitter breaks
 * lines where it changes. The finished text goes to the printer in one piece, followed by the
 * usage stamp.
 */
#include "LayoutAntigo.h"

#include "EtiquetaZPL.h"
#include "PortaImpressora.h"

#include "base/Error.h"
#include "db/CommonRoutines.h"
#include "db/Numero.h"

#include <cmath>
#include <limits>

namespace labels {

namespace {

QString literal(const QString &texto)
{
    // Doubling each quote keeps the text inside one SQL literal: D'OURO becomes 'D''OURO'.
    return QLatin1Char('\'') + QString(texto).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

QString identificador(const QString &nome)
{
    return QLatin1Char('"') + QString(nome).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// The width as stored: a whole number, never a piece of SQL.
QString largura(const db::Value &tamanho)
{
    return QString::number(std::max<qint64>(0, static_cast<qint64>(db::numeroOuZero(tamanho))));
}

// A layout id bound as the column's whole number.
db::Value idLayoutInteiro(double idLayout)
{
    const auto n = static_cast<qint64>(idLayout);
    // Ids up to 2147483647 are bound as int; a larger one such as 3000000000 keeps 64 bits.
    if (n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max())
        return db::Value(static_cast<int>(n));
    return db::Value(n);
}

} // namespace

db::ResultSet camposLayout(db::Connection &c, double idLayout)
{
    // The order by record is needed later: linhasLayoutAntigo starts a line whenever the alias
    // changes between neighbouring columns, so the fields of a record must stand together.
    db::Query q(
        c,
        QStringLiteral(
            "SELECT R.ORDEM AS ORDEM_REGISTRO, L.ID_LAYOUT_EXP_CAMPO, L.ID_LAYOUT_EXP_REGISTRO, L.ORDEM, "
            "       L.TIPO, L.FORMATO, L.TAMANHO, L.CONTEUDO, L.NOME "
            "  FROM ZAMPO_VEN.LAYOUT_EXP_CAMPO L "
            "  JOIN ZAMPO_VEN.LAYOUT_EXP_REGISTRO R ON R.ID_LAYOUT_EXP_REGISTRO = L.ID_LAYOUT_EXP_REGISTRO "
            " WHERE R.ID_LAYOUT_EXP = :ID_LAYOUT_EXP "
            " ORDER BY R.ORDEM, L.ORDEM"));
    q.bind(QStringLiteral("ID_LAYOUT_EXP"), idLayoutInteiro(idLayout));
    return q.open();
}

void MontaColunaEtiqueta(QString &selecao, const db::ResultSet &campos, int linha,
                         const db::ResultSet &colunas)
{
    const auto campo = [&](const char *nome) {
        return campos.at(linha, campos.indexOf(QLatin1String(nome)));
    };
    // Fields of the record with order 2 all get the alias X2, which puts them on the same printed
    // line.
    const QString alias = QStringLiteral("X") + QString::number(campo("ORDEM_REGISTRO").toInt64());
    const QString tamanho = largura(campo("TAMANHO"));
    const bool valor = campo("TIPO").toText() == QLatin1String("V");
    QString expressao;
    if (!valor) {
        // RPAD cuts as well as pads: 'ABC' with width 5 gains two blanks, and with width 2 becomes
        // 'AB'.
        expressao =
            QStringLiteral("RPAD(%1, %2) %3").arg(literal(campo("CONTEUDO").toText()), tamanho, alias);
    } else {
        const QString nome = campo("CONTEUDO").toText();
        const int coluna = colunas.columnNames().indexOf(nome);
        if (coluna < 0)
            throw db::Error(QStringLiteral("Campo '%1' não encontrado").arg(nome));
        const QString formato = literal(campo("FORMATO").toText());
        switch (colunas.columnType(coluna).family) {
        case db::ColumnType::Family::Number:
            // The NLS argument fixes comma as decimal mark and point as group mark, whatever the
            // session uses: 1234.5 with format 9G990D00 gives 1.234,50. TRIM drops the blank
            // TO_CHAR keeps for the sign before the width is applied.
            expressao = QStringLiteral("RPAD(TRIM(TO_CHAR(%1, %2, 'NLS_NUMERIC_CHARACTERS='',.''')), %3) %4")
                            .arg(identificador(nome), formato, tamanho, alias);
            break;
        case db::ColumnType::Family::DateTime:
            expressao = QStringLiteral("RPAD(TO_CHAR(%1, %2), %3) %4")
                            .arg(identificador(nome), formato, tamanho, alias);
            break;
        case db::ColumnType::Family::Text:
        case db::ColumnType::Family::Unknown:
            // A column computed in the layout's SQL ('ABC' AS A, 12 AS B) may
            // come without a declared type: it prints as text.
            expressao = QStringLiteral("RPAD(%1, %2) %3").arg(identificador(nome), tamanho, alias);
            break;
        case db::ColumnType::Family::Binary:
            // Returns before selecao is touched, so a skipped field leaves no stray comma.
            return;
        }
    }
    if (selecao.isEmpty())
        selecao = QStringLiteral("SELECT ") + expressao;
    else
        selecao += (valor ? QStringLiteral(",") : QStringLiteral("\r,")) + expressao;
}

QString sqlLayoutAntigo(const QString &selecao, const QString &sqlLayout)
{
    // Reached when the layout has no fields or only binary ones: the single null column makes
    // linhasLayoutAntigo write one blank line per row.
    if (selecao.isEmpty())
        return QStringLiteral("SELECT NULL LINHA FROM (") + sqlLayout + QLatin1Char(')');
    return selecao + QStringLiteral("   FROM (") + sqlLayout + QLatin1Char(')');
}

QString linhasLayoutAntigo(const db::ResultSet &r)
{
    const auto alias = [&](int coluna) { return r.columnName(coluna).section(QLatin1Char('_'), 0, 0); };
    QString saida;
    for (int linha = 0; linha < r.rowCount(); ++linha) {
        QString texto;
        QString atual = r.columnCount() > 0 ? alias(0) : QString();
        for (int coluna = 0; coluna < r.columnCount(); ++coluna) {
            // With columns X1, X1_1 and X2 holding "A ", "B " and "C ", the alias changes at the
            // third: "A B" is written there, and "C" after the loop. Trimming cuts leading blanks
            // too, not just the padding at the end.
            if (alias(coluna) != atual) {
                saida += texto.trimmed() + QStringLiteral("\r\n");
                texto.clear();
            }
            texto += r.at(linha, coluna).toText();
            atual = alias(coluna);
        }
        saida += texto.trimmed() + QStringLiteral("\r\n");
    }
    return saida;
}

QString textoLayoutAntigo(db::Connection &c, const QString &sqlLayout,
                          const TParametrosEtiquetaList &parametros, double idLayout)
{
    const auto abre = [&](const QString &sql) {
        db::Query q(c, sql);
        for (const QString &nome : q.paramNames()) {
            const TParametrosEtiqueta *p = parametros.GetParam(nome);
            // Unlike atribuiParametros, a name absent from the list is bound as null instead of
            // raising.
            q.bind(nome, p ? converteParaTipo(p->valor, p->tipoDados) : db::Value());
        }
        return q.open();
    };
    // Must come before the expressions are built, since each value field is checked against these
    // columns and formatted by their types.
    const db::ResultSet colunas = abre(sqlLayout);
    const db::ResultSet campos = camposLayout(c, idLayout);
    QString selecao;
    for (int i = 0; i < campos.rowCount(); ++i)
        MontaColunaEtiqueta(selecao, campos, i, colunas);
    return linhasLayoutAntigo(abre(sqlLayoutAntigo(selecao, sqlLayout)));
}

void ImprimeEtiquetaLayoutAntigo(db::Connection &c, const QString &sqlLayout,
                                 const TParametrosEtiquetaList &parametros, const QString &porta,
                                 const QString &titulo, double idLayout)
{
    // Built outside the try: when a query or a field fails here, nothing is sent and no usage
    // stamp is written.
    const QString texto = textoLayoutAntigo(c, sqlLayout, parametros, idLayout);
    try {
        EnviaDadosImpressora(textoCodePage8Bits(texto), porta, titulo);
    } catch (...) {
        try {
            db::MarcaUsoLayout(c, idLayout);
        } catch (const std::exception &) {
            // The failure that stopped the label is the one the caller must see.
        }
        throw;
    }
    MarcaUsoAposImpressao(c, idLayout);
}

} // namespace labels
