#pragma once
// The parameters a caller hands to the label layout engine for the layout's
// SQL: one entry per parameter name, with the value to bind and the data type
// the value is given before binding. The list owns its entries.

#include "db/Value.h"

#include <QString>
#include <memory>
#include <vector>

namespace labels {

// The data type a parameter is given before binding (the field types the
// layouts' statements use).
enum class TipoDados
{
    Desconhecido, // bound as the value is
    Inteiro,
    Float,
    Texto,
    DataHora
};

// `valor` as the type says; null stays null. A value that cannot take the type
// (a text that is no number, for example) raises db::Error.
db::Value converteParaTipo(const db::Value &valor, TipoDados tipo);

struct TParametrosEtiqueta
{
    QString nome;    // as written in the SQL after the colon
    db::Value valor; // the value to bind
    TipoDados tipoDados = TipoDados::Desconhecido;
};

class TParametrosEtiquetaList
{
public:
    // Appends an entry; returns its index.
    int Add(TParametrosEtiqueta parametro);
    int Add(const QString &nome, const db::Value &valor, TipoDados tipoDados = TipoDados::Desconhecido);
    // The entry at `indice` (0 .. Count() - 1).
    TParametrosEtiqueta &Get(int indice);
    const TParametrosEtiqueta &Get(int indice) const;
    // The first entry whose name equals `nome` in upper case, or none.
    const TParametrosEtiqueta *GetParam(const QString &nome) const;
    int Count() const { return static_cast<int>(m_itens.size()); }

private:
    std::vector<std::unique_ptr<TParametrosEtiqueta>> m_itens;
};

} // namespace labels
