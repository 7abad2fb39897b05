/*
 * Keeps the operator's marks in a vector beside the result set, one entry per row, so that ticking
 * a box changes no row data. setLayout comes before setRows, which reads the starting marks from
 * the check field named there. The view then reads marks and colours through data and sends clicks
 * through setData to setChecked.
 */
#include "SelectionRowsModel.h"

#include <QColor>

namespace dialogs {

bool valueIsOne(const db::Value &value)
{
    if (value.isNumber())
        return value.toDouble() == 1.0;
    if (value.isText())
        return value.toText().trimmed() == QLatin1String("1");
    return false;
}

SelectionRowsModel::SelectionRowsModel(QObject *parent) : ResultSetModel(parent) {}

void SelectionRowsModel::setLayout(const QString &checkField, const QStringList &dataFields,
                                   const QString &activeField)
{
    m_checkField = checkField;
    m_activeField = activeField;
    QList<Column> columns;
    if (!checkField.isEmpty())
        columns << Column{checkField, QString(), true};
    for (const QString &field : dataFields)
        columns << Column{field, field, true};
    setColumns(columns);
}

void SelectionRowsModel::setRows(db::ResultSet rows)
{
    // The marks are read before the rows are moved into the base class, as the local result is not
    // to be used afterwards. If the check field is absent from the result, all rows start
    // unchecked.
    const int check = hasCheckColumn() ? rows.indexOf(m_checkField) : -1;
    m_checked.assign(static_cast<size_t>(rows.rowCount()), false);
    if (check >= 0)
        for (int r = 0; r < rows.rowCount(); ++r)
            m_checked[static_cast<size_t>(r)] = valueIsOne(rows.at(r, check));
    setResultSet(std::move(rows));
}

bool SelectionRowsModel::isChecked(int row) const
{
    return row >= 0 && row < static_cast<int>(m_checked.size()) && m_checked[static_cast<size_t>(row)];
}

void SelectionRowsModel::setChecked(int row, bool checked)
{
    if (!hasCheckColumn() || row < 0 || row >= static_cast<int>(m_checked.size()))
        return;
    // An unchanged mark sends no signal, so views repaint only for real changes.
    if (m_checked[static_cast<size_t>(row)] == checked)
        return;
    m_checked[static_cast<size_t>(row)] = checked;
    const QModelIndex cell = index(row, 0);
    Q_EMIT dataChanged(cell, cell, {Qt::CheckStateRole});
}

QVariant SelectionRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // Answered before the check column is singled out, so the colour covers the whole row. Without
    // an active field, or when the result lacks it, the row stays black.
    if (role == Qt::ForegroundRole) {
        const int active = m_activeField.isEmpty() ? -1 : resultSet().indexOf(m_activeField);
        const bool inactive = active >= 0 && !valueIsOne(resultSet().at(index.row(), active));
        return QColor(inactive ? Qt::red : Qt::black);
    }
    if (isCheckColumn(index)) {
        if (role == Qt::CheckStateRole)
            return isChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
        // Hides the field's own 0 or 1, which would otherwise appear beside the box.
        if (role == Qt::DisplayRole)
            return {};
    }
    return ResultSetModel::data(index, role);
}

bool SelectionRowsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!isCheckColumn(index) || role != Qt::CheckStateRole)
        return false;
    // Anything but Qt::Checked, a partial check included, clears the mark.
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags SelectionRowsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = ResultSetModel::flags(index);
    if (isCheckColumn(index))
        f |= Qt::ItemIsUserCheckable;
    return f;
}

} // namespace dialogs
