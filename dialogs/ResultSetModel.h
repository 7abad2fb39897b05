#pragma once
// ResultSetModel: a read-only table model over the rows of a query (db::ResultSet)
// for the search grids. The grid's columns are chosen by field name, each with
// its title and how the title is drawn; without a choice every column of the
// rows is shown under its own name. The model owns its copy of the rows, and
// with it the rows' cursor, which the dialog places on the row the operator
// picked so that the caller reads that row's fields.
// User-interface thread only.

#include "db/Query.h"

#include <QAbstractTableModel>
#include <QList>

namespace dialogs {

class ResultSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        QString field;
        QString title;
        bool titleHighlighted = true; // centred and bold
    };

    explicit ResultSetModel(QObject *parent = nullptr);

    void setColumns(const QList<Column> &columns);
    const QList<Column> &columns() const { return m_columns; }
    // Replaces the rows; the cursor stands on the first.
    void setResultSet(db::ResultSet rows);
    const db::ResultSet &resultSet() const { return m_rows; }
    // Places the rows' cursor on `row`; past the last row (or with no rows) it is at eof.
    void setCursor(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    int fieldOf(int column) const; // index in the rows, -1 when missing
    void mapFields();

    QList<Column> m_columns;
    QList<int> m_fields;
    db::ResultSet m_rows;
};

} // namespace dialogs
