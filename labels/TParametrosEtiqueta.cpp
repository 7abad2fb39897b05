/*
 * Holds label parameters in the order they were added and converts database values to a chosen
 * type. The two parts are independent: Add stores a value as given, without calling
 * converteParaTipo.
 */
#include "TParametrosEtiqueta.h"

namespace labels {

db::Value converteParaTipo(const db::Value &valor, TipoDados tipo)
{
    // Null stays null for any type.
    if (valor.isNull())
        return valor;
    switch (tipo) {
    case TipoDados::Desconhecido:
        return valor;
    case TipoDados::Inteiro:
        return db::Value(valor.toInt64());
    case TipoDados::Float:
        return db::Value(valor.toDouble());
    case TipoDados::Texto:
        return db::Value(valor.toText());
    case TipoDados::DataHora:
        return db::Value(valor.toDateTime());
    }
    return valor;
}

int TParametrosEtiquetaList::Add(TParametrosEtiqueta parametro)
{
    // Each item has its own allocation, so references from Get and GetParam survive later
    // additions.
    m_itens.push_back(std::make_unique<TParametrosEtiqueta>(std::move(parametro)));
    return Count() - 1;
}

int TParametrosEtiquetaList::Add(const QString &nome, const db::Value &valor, TipoDados tipoDados)
{
    return Add(TParametrosEtiqueta{nome, valor, tipoDados});
}

TParametrosEtiqueta &TParametrosEtiquetaList::Get(int indice)
{
    // An index out of range, negative included, throws std::out_of_range.
    return *m_itens.at(static_cast<size_t>(indice));
}

const TParametrosEtiqueta &TParametrosEtiquetaList::Get(int indice) const
{
    return *m_itens.at(static_cast<size_t>(indice));
}

const TParametrosEtiqueta *TParametrosEtiquetaList::GetParam(const QString &nome) const
{
    // Case is ignored and the first match wins: "peso" finds "PESO", and a later duplicate is not
    // reached.
    const QString procurado = nome.toUpper();
    for (const auto &item : m_itens)
        if (item->nome.toUpper() == procurado)
            return item.get();
    return nullptr;
}

} // namespace labels
