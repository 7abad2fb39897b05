/*
 * Writes query rows as JSON text under the control of a mapping list. Both public functions go
 * through objetoDaLinha, which finds each item's column and takes the value from valorPresente, or
 * from valorAusente when the row has no such column. An empty optional from either means that no
 * member is written, whereas a JSON null is a value and is written.
 */
#include "TDeDadosParaJSON.h"

#include "JsonTexto.h"
#include "base/Error.h"

#include <cmath>

namespace ecotrace {

using json::Json;

// A linear scan, so with a column listed twice the earlier item is returned.
int TListaDeDadosParaJSON::indexOf(const QString &nomeColunaDataSet) const
{
    for (int i = 0; i < count(); ++i)
        if (at(i).NomeColunaDataSet().compare(nomeColunaDataSet, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

namespace {

// A 32-bit integer column, as the session's type mapping reads it: a declared
// whole number of up to 8 digits. A column without a declared type (an
// expression) goes by the value it holds.
bool colunaInteira32(const db::ColumnType &tipo, const db::Value &valor)
{
    // NUMBER(8) counts as an integer, NUMBER(9) and NUMBER(8,2) do not. A number declared without
    // precision fails this test and the next one, so tpNumeric writes it as a string with two
    // decimals.
    if (tipo.family == db::ColumnType::Family::Number && tipo.precision >= 1)
        return tipo.scale <= 0 && tipo.precision <= 8;
    if (tipo.family == db::ColumnType::Family::Unknown)
        return valor.kind() == db::Value::Kind::Int32;
    return false;
}

// A blank value and an invalid date both become null; the blank test comes first so that an empty
// text is not put through the date conversion.
Json valorData(const db::Value &valor, const char *formato)
{
    if (valor.toText().trimmed().isEmpty())
        return nullptr;
    const QDateTime data = valor.toDateTime();
    if (!data.isValid())
        return nullptr;
    return json::utf8(data.toString(QLatin1String(formato)));
}

// The value of a column found in the row; nothing for tpMoney.
std::optional<Json> valorPresente(const db::ResultSet &rs, int coluna, TJSONTipoCampo tipo)
{
    const db::Value valor = rs.field(coluna);
    switch (tipo) {
    case TJSONTipoCampo::tpString:
        return Json(json::utf8(valor.toText()));
    case TJSONTipoCampo::tpNumeric: {
        if (colunaInteira32(rs.columnType(coluna), valor))
            return Json(valor.toInt());
        const double numero = valor.toDouble();
        // JSON has no infinity or NaN, so such a value stops the whole object with an error naming
        // the column.
        if (!std::isfinite(numero))
            throw db::Error(
                QStringLiteral("Valor numérico inválido na coluna %1").arg(rs.columnName(coluna)));
        // QString::number ignores the locale, so the separator is "." everywhere: 250.5 gives
        // "250.50" and 3 gives "3.00".
        return Json(json::utf8(QString::number(numero, 'f', 2)));
    }
    case TJSONTipoCampo::tpInteger:
        return Json(valor.toInt64());
    case TJSONTipoCampo::tpBoolean:
        return Json(valor.toBool());
    case TJSONTipoCampo::tpDate:
        return valorData(valor, "yyyy-MM-dd");
    case TJSONTipoCampo::tpDateTime:
        return valorData(valor, "yyyy-MM-ddTHH:mm:ss.zzz");
    case TJSONTipoCampo::tpMoney:
        break;
    }
    return std::nullopt;
}

// Keeps the member in the object even though the row lacks its column, so the service sees the
// same set of members for every row.
std::optional<Json> valorAusente(TJSONTipoCampo tipo)
{
    switch (tipo) {
    case TJSONTipoCampo::tpString:
        return Json("");
    case TJSONTipoCampo::tpNumeric:
    case TJSONTipoCampo::tpInteger:
        return Json(0);
    case TJSONTipoCampo::tpBoolean:
        return Json(false);
    case TJSONTipoCampo::tpDate:
    case TJSONTipoCampo::tpDateTime:
        return Json(nullptr);
    case TJSONTipoCampo::tpMoney:
        break;
    }
    return std::nullopt;
}

Json objetoDaLinha(const db::ResultSet &rs, const TListaDeDadosParaJSON &mapa)
{
    Json objeto = Json::object();
    for (const TDeDadosParaJSON &item : mapa) {
        // A single-blank column name marks a member the row never feeds.
        const int coluna =
            item.NomeColunaDataSet() == QLatin1String(" ") ? -1 : rs.indexOf(item.NomeColunaDataSet());
        const std::optional<Json> valor = coluna >= 0 ? valorPresente(rs, coluna, item.TipoDoCampoJSON())
                                                      : valorAusente(item.TipoDoCampoJSON());
        // Assignment by name, so a later item with the same member overwrites the value written
        // before.
        if (valor)
            objeto[json::utf8(item.NomeColunaAPI())] = *valor;
    }
    return objeto;
}

} // namespace

QString MontaJSONObjeto(const db::ResultSet *dataSet, const TListaDeDadosParaJSON &mapa,
                        const QString &notasFiscais, bool comNotasFiscais)
{
    if (!dataSet)
        return {};
    Json objeto = objetoDaLinha(*dataSet, mapa);
    if (comNotasFiscais) {
        // Parsed, not pasted in as text, so malformed invoices are refused here instead of
        // spoiling the request. The error quotes at most 200 characters of them.
        std::optional<Json> notas = json::analisa(notasFiscais);
        if (!notas || !notas->is_array())
            throw db::Error(
                QStringLiteral("As notas fiscais não formam um array JSON: %1").arg(notasFiscais.left(200)));
        objeto["notas_fiscais"] = std::move(*notas);
    }
    return json::texto(objeto);
}

QString MontaJSONArray(db::ResultSet *dataSet, const TListaDeDadosParaJSON &mapa)
{
    if (!dataSet)
        return {};
    QStringList objetos;
    // Rewinds first, so rows already passed by the caller are included. A forward move past the
    // last row ends the loop, and the caller's position is lost.
    for (dataSet->first(); !dataSet->eof(); dataSet->next())
        objetos << json::texto(objetoDaLinha(*dataSet, mapa));
    return QLatin1Char('[') + objetos.join(QLatin1Char(',')) + QLatin1Char(']');
}

} // namespace ecotrace
