#pragma once
// Query rows to JSON: a mapping is an ordered list of items, each naming a
// column of the row, the JSON member it feeds and how its value is written.
// MontaJSONObjeto writes the current row as one object, MontaJSONArray every row
// as an array of objects. Members come out in list order, with no blanks; a
// member named twice keeps its first place and takes the later value.
//
// Value forms (column present / absent from the row):
//   tpString    the column's text                            ""
//   tpNumeric   a 32-bit integer column: a number;           0
//               any other column: a string with two decimals
//               and "." ("250.50")
//   tpInteger   a whole number                               0
//   tpBoolean   true or false                                false
//   tpDate      "yyyy-mm-dd", null when empty                null
//   tpDateTime  "yyyy-mm-ddThh:nn:ss.zzz", null when empty   null
//   tpMoney     no member                                    no member
// An item whose column is a single blank never finds its column.
//
// A value that cannot be read as the type asks (a text as a date) raises
// db::Error; so does invoices text that is not a JSON array.
// The eight mapping lists of the EcoTrace client are in MapasEcoTrace.h.

#include "db/Query.h"

#include <QString>
#include <QtGlobal>
#include <vector>

namespace ecotrace {

enum class TJSONTipoCampo : quint8
{
    tpString = 0,
    tpNumeric = 1,
    tpInteger = 2,
    tpBoolean = 3,
    tpDate = 4,
    tpDateTime = 5,
    tpMoney = 6,
};

class TDeDadosParaJSON
{
public:
    TDeDadosParaJSON(const QString &ANomeColunaDataSet, const QString &ANomeColunaAPI,
                     TJSONTipoCampo ATipoDoCampoJSon)
        : FNomeColunaDataSet(ANomeColunaDataSet), FNomeColunaAPI(ANomeColunaAPI),
          FTipoDoCampoJSON(ATipoDoCampoJSon)
    {
    }

    const QString &NomeColunaDataSet() const { return FNomeColunaDataSet; }
    void setNomeColunaDataSet(const QString &value) { FNomeColunaDataSet = value; }
    const QString &NomeColunaAPI() const { return FNomeColunaAPI; }
    void setNomeColunaAPI(const QString &value) { FNomeColunaAPI = value; }
    TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }
    void setTipoDoCampoJSON(TJSONTipoCampo value) { FTipoDoCampoJSON = value; }

private:
    QString FNomeColunaDataSet;
    QString FNomeColunaAPI;
    TJSONTipoCampo FTipoDoCampoJSON;
};

// An ordered mapping; items are written in the order they were added.
class TListaDeDadosParaJSON
{
public:
    TListaDeDadosParaJSON() = default;
    TListaDeDadosParaJSON(std::initializer_list<TDeDadosParaJSON> itens) : m_itens(itens) {}

    void add(const TDeDadosParaJSON &item) { m_itens.push_back(item); }
    int count() const { return static_cast<int>(m_itens.size()); }
    const TDeDadosParaJSON &at(int i) const { return m_itens.at(static_cast<size_t>(i)); }
    // The first item of a column (case ignored), or -1.
    int indexOf(const QString &nomeColunaDataSet) const;

    auto begin() const { return m_itens.begin(); }
    auto end() const { return m_itens.end(); }

private:
    std::vector<TDeDadosParaJSON> m_itens;
};

// The current row of `dataSet` as a JSON object; with `comNotasFiscais` the
// object ends with "notas_fiscais", the array given as `notasFiscais`.
// No dataset gives an empty text. At end of rows every column reads as null.
QString MontaJSONObjeto(const db::ResultSet *dataSet, const TListaDeDadosParaJSON &mapa,
                        const QString &notasFiscais = {}, bool comNotasFiscais = false);

// Every row of `dataSet` from the first, as a JSON array ("[]" without rows);
// the dataset is left after its last row. No dataset gives an empty text.
QString MontaJSONArray(db::ResultSet *dataSet, const TListaDeDadosParaJSON &mapa);

} // namespace ecotrace
