/*
 * Presents query rows held in memory to a table view. mapFields keeps m_fields, which leads from a
 * grid column to a field index in the rows; both setters rebuild it inside a model reset, so
 * columns and rows may be set in either order. The rows' cursor is separate from the view's
 * selection, and moving it tells the view nothing.
 */
#include "ResultSetModel.h"

#include <QFont>

namespace dialogs {

ResultSetModel::ResultSetModel(QObject *parent) : QAbstractTableModel(parent) {}

void ResultSetModel::setColumns(const QList<Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    mapFields();
    endResetModel();
}

void ResultSetModel::setResultSet(db::ResultSet rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_rows.first();
    mapFields();
    endResetModel();
}

// Rewinds and then steps forward: row 2 means two steps from the first. A negative row stays on
// the first.
void ResultSetModel::setCursor(int row)
{
    m_rows.first();
    for (int i = 0; i < row && !m_rows.eof(); ++i)
        m_rows.next();
}

void ResultSetModel::mapFields()
{
    m_fields.clear();
    // With no columns chosen the mapping is one to one: three fields give 0, 1, 2.
    if (m_columns.isEmpty()) {
        for (int i = 0; i < m_rows.columnCount(); ++i)
            m_fields << i;
        return;
    }
    // A field the rows lack is mapped to -1. Its column keeps its place and title, and data leaves
    // its cells blank.
    for (const Column &column : std::as_const(m_columns))
        m_fields << m_rows.indexOf(column.field);
}

int ResultSetModel::fieldOf(int column) const
{
    return column >= 0 && column < m_fields.size() ? m_fields.at(column) : -1;
}

int ResultSetModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent must give 0.
    return parent.isValid() ? 0 : m_rows.rowCount();
}

int ResultSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_fields.size());
}

QVariant ResultSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.rowCount())
        return {};
    const int field = fieldOf(index.column());
    if (field < 0)
        return {};
    const db::Value &value = m_rows.at(index.row(), field);
    switch (role) {
    case Qt::DisplayRole:
        return value.toText();
    case Qt::TextAlignmentRole:
        return value.isNumber() ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ResultSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_fields.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    // Without chosen columns m_fields holds real indexes only, so columnName below is not asked
    // for -1.
    const Column *column = m_columns.isEmpty() ? nullptr : &m_columns.at(section);
    switch (role) {
    case Qt::DisplayRole:
        return column ? column->title : m_rows.columnName(m_fields.at(section));
    case Qt::TextAlignmentRole:
        return !column || column->titleHighlighted ? QVariant(Qt::AlignCenter)
                                                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
        if (!column || column->titleHighlighted) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags ResultSetModel::flags(const QModelIndex &index) const
{
    // Leaving out the editable flag is what makes the cells read-only.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace dialogs
