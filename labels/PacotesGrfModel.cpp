/*
 * Shows package rows as a three-column table and keeps the ticks beside them in m_selecionado, one
 * 0 or 1 per row at the same position as in m_rows. setRows rebuilds both together inside a model
 * reset; later edits change the tick vector alone. The SELECIONADO values in rows() therefore go
 * stale, and the current state has to be read through selecionado(). Views edit through setData,
 * which passes the new tick to setSelecionado.
 */
#include "PacotesGrfModel.h"

namespace labels {

PacotesGrfModel::PacotesGrfModel(QObject *parent) : QAbstractTableModel(parent) {}

void PacotesGrfModel::setRows(db::ResultSet rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    // Sized and zeroed first, so a result without a SELECIONADO column simply leaves the rows
    // unticked.
    m_selecionado.assign(static_cast<size_t>(m_rows.rowCount()), 0);
    const int coluna = m_rows.indexOf(QStringLiteral("SELECIONADO"));
    if (coluna >= 0)
        for (int r = 0; r < m_rows.rowCount(); ++r)
            m_selecionado[static_cast<size_t>(r)] = m_rows.at(r, coluna) == 1 ? 1 : 0;
    endResetModel();
}

void PacotesGrfModel::setSelecionado(int row, int valor)
{
    // The check comes before the cast below, which would turn a negative row into a huge position.
    if (row < 0 || row >= rowCount())
        return;
    m_selecionado[static_cast<size_t>(row)] = valor == 1 ? 1 : 0;
    const QModelIndex i = index(row, ColunaSelecionado);
    Q_EMIT dataChanged(i, i, {Qt::CheckStateRole, Qt::DisplayRole});
}

void PacotesGrfModel::marcaTodos(int valor)
{
    for (int &s : m_selecionado)
        s = valor == 1 ? 1 : 0;
    // The loop writes the vector directly, so views learn of the change from this one signal
    // instead of one per row.
    repinta();
}

void PacotesGrfModel::inverteTodos()
{
    for (int &s : m_selecionado)
        s = s == 0 ? 1 : 0;
    repinta();
}

void PacotesGrfModel::repinta()
{
    // With 3 rows the range is rows 0 to 2 of the tick column; with none, the last row would be
    // -1, so nothing is emitted.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, ColunaSelecionado), index(rowCount() - 1, ColunaSelecionado),
                           {Qt::CheckStateRole, Qt::DisplayRole});
}

int PacotesGrfModel::rowCount(const QModelIndex &parent) const
{
    // A table cell has no children, so a valid parent must report zero rows.
    return parent.isValid() ? 0 : m_rows.rowCount();
}

int PacotesGrfModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : NumeroColunas;
}

QVariant PacotesGrfModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    switch (index.column()) {
    case ColunaSelecionado:
        if (role == Qt::CheckStateRole)
            return selecionado(row) == 1 ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::EditRole)
            return selecionado(row);
        // No display text is given, so the view draws the check box without a 0 or 1 beside it.
        return {};
    case ColunaCodigo:
    case ColunaDescricao: {
        if (role != Qt::DisplayRole)
            return {};
        // Looked up by name on each call because the query selects P.*, whose column order is not
        // fixed here.
        const int coluna = m_rows.indexOf(index.column() == ColunaCodigo ? QStringLiteral("ID_PACOTE_GRF")
                                                                         : QStringLiteral("DESCRICAO"));
        return coluna < 0 ? QVariant() : QVariant(m_rows.at(row, coluna).toText());
    }
    default:
        return {};
    }
}

bool PacotesGrfModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != ColunaSelecionado || index.row() >= rowCount())
        return false;
    // Qt::Checked is 2, so the check state is translated to 1 first; passed on raw, 2 would be
    // stored as 0 by setSelecionado.
    if (role == Qt::CheckStateRole)
        setSelecionado(index.row(), value.value<Qt::CheckState>() == Qt::Checked ? 1 : 0);
    else if (role == Qt::EditRole)
        setSelecionado(index.row(), value.toInt());
    else
        return false;
    return true;
}

QVariant PacotesGrfModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ColunaCodigo:
        return QStringLiteral("Código Pacote");
    case ColunaDescricao:
        return QStringLiteral("Descrição Pacote");
    default:
        return QString();
    }
}

Qt::ItemFlags PacotesGrfModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // ItemIsEditable is left out: ticks change through the check box and no cell opens an editor.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == ColunaSelecionado)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

} // namespace labels
