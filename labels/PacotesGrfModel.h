#pragma once
// PacotesGrfModel: the package grid of the graphic-package dialog over the rows
// of its package query. The first column is the tick SELECIONADO (1 ticked, 0
// not), the only thing the operator edits; it lives in this model alone and is
// never written back. Then "Código Pacote" (ID_PACOTE_GRF) and "Descrição
// Pacote" (DESCRICAO). User-interface thread only.

#include "db/Query.h"

#include <QAbstractTableModel>
#include <vector>

namespace labels {

class PacotesGrfModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Coluna
    {
        ColunaSelecionado,
        ColunaCodigo,
        ColunaDescricao,
        NumeroColunas
    };

    explicit PacotesGrfModel(QObject *parent = nullptr);

    // Replaces the rows; each tick starts as the row's SELECIONADO.
    void setRows(db::ResultSet rows);
    const db::ResultSet &rows() const { return m_rows; }

    int selecionado(int row) const { return m_selecionado.at(static_cast<size_t>(row)); }
    // Ticks (1) or unticks (0) a row; any other value counts as 0.
    void setSelecionado(int row, int valor);
    // Every tick at once, repainted once: the value for all rows, or each row flipped.
    void marcaTodos(int valor);
    void inverteTodos();
    // The ticks changed without a repaint; shows them all.
    void repinta();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    db::ResultSet m_rows;
    std::vector<int> m_selecionado;
};

} // namespace labels
