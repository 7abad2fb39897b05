#pragma once
// SelectionRowsModel: the rows of the multi-select search as its grid shows
// them. Adds to ResultSetModel an optional check-box column in front (the
// query's SEL field: checked is 1, unchecked 0), whose marks the operator
// changes in memory only, and the row colours of the active filter: a row whose
// active field is not 1 is drawn in red, every other row in black.
// User-interface thread only.

#include "ResultSetModel.h"

#include <vector>

namespace dialogs {

class SelectionRowsModel : public ResultSetModel
{
    Q_OBJECT
public:
    explicit SelectionRowsModel(QObject *parent = nullptr);

    // The grid's columns: the check box on `checkField` when it is not empty
    // (with no title), then `dataFields` under their own names. `activeField`
    // (may be empty) decides the row colours.
    void setLayout(const QString &checkField, const QStringList &dataFields, const QString &activeField);
    // Replaces the rows; each row's mark starts from its check field.
    void setRows(db::ResultSet rows);

    bool hasCheckColumn() const { return !m_checkField.isEmpty(); }
    bool isChecked(int row) const;
    void setChecked(int row, bool checked);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    bool isCheckColumn(const QModelIndex &index) const { return hasCheckColumn() && index.column() == 0; }

    QString m_checkField;
    QString m_activeField;
    std::vector<bool> m_checked;
};

// Whether a field holds 1 (a number, or a text reading 1).
bool valueIsOne(const db::Value &value);

} // namespace dialogs
