#pragma once
// The fields of a dataset as the write-back of edited rows sees them: each field
// carries the update flags that decide whether its column is written, whether it
// is used to find the row again, and whether it is part of the row's key, and
// whether a value is required. The base forms' SetFlagField and SetFlagKey work
// on this. Plain data; user-interface thread only, like the screens that own it.

#include <QFlags>
#include <QString>
#include <QStringList>
#include <vector>

namespace ui {

enum class UpdateFlag
{
    InUpdate = 0x1, // the column is written
    InWhere = 0x2,  // the column is used to find the row again
    InKey = 0x4,    // the column is part of the row's key
};
Q_DECLARE_FLAGS(UpdateFlags, UpdateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(UpdateFlags)

struct TDataSetField
{
    QString name;
    // A new field is written and used to find its row, as a freshly opened dataset gives it.
    UpdateFlags flags = {UpdateFlag::InUpdate, UpdateFlag::InWhere};
    bool required = false;
};

struct TDataSetFields
{
    std::vector<TDataSetField> fields;

    TDataSetFields() = default;
    explicit TDataSetFields(const QStringList &names)
    {
        for (const QString &name : names)
            fields.push_back(TDataSetField{name});
    }

    // The field of that name, compared without regard to case as the dataset looks
    // fields up by name; nullptr when there is none.
    TDataSetField *findField(const QString &name)
    {
        for (TDataSetField &f : fields) {
            if (f.name.compare(name, Qt::CaseInsensitive) == 0)
                return &f;
        }
        return nullptr;
    }
    const TDataSetField *findField(const QString &name) const
    {
        return const_cast<TDataSetFields *>(this)->findField(name);
    }
};

} // namespace ui
