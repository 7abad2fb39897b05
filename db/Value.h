#pragma once
// The nullable value: null, or one value of a dynamic type. Every database-fed
// field of the control point records and every single-value lookup holds one.
// Null never equals a number or a text; two texts compare exactly.

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <variant>

namespace db {

class Value
{
public:
    // Int32 covers the small whole numbers (up to 8 digits); Int64 the wide ones,
    // which the scratch value lists refuse.
    enum class Kind
    {
        Null,
        Bool,
        Int32,
        Int64,
        Double,
        Text,
        DateTime
    };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v) : m_v(v) {}
    Value(int v) : m_v(static_cast<qint32>(v)) {}
    Value(qint64 v) : m_v(v) {}
    Value(double v) : m_v(v) {}
    Value(const QString &v) : m_v(v) {}
    Value(const char *v) : m_v(QString::fromUtf8(v)) {}
    Value(const QDateTime &v) : m_v(v) {}
    Value(const QDate &v) : m_v(v.startOfDay()) {}

    Kind kind() const { return static_cast<Kind>(m_v.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isNumber() const;
    bool isText() const { return kind() == Kind::Text; }

    // Conversions as a field reads them: null gives 0, false or an empty text;
    // a text that is not a number (or a date) raises db::Error.
    qint32 toInt() const;
    qint64 toInt64() const;
    double toDouble() const;
    bool toBool() const;
    QString toText() const; // numbers in plain form, dates as "dd/mm/yyyy hh:mm:ss"
    QDateTime toDateTime() const;

    // Comparisons used throughout the screens: null equals nothing.
    bool operator==(int other) const;
    bool operator==(const QString &other) const;
    bool operator==(const char *other) const { return *this == QString::fromUtf8(other); }
    bool operator==(const Value &other) const;

    QVariant toVariant() const;
    static Value fromVariant(const QVariant &v);

    // For messages and logs: the kind's name and the text form.
    QString debugText() const;

private:
    std::variant<std::monostate, bool, qint32, qint64, double, QString, QDateTime> m_v;
};

// A date and time in the form the database stores and compares them,
// "yyyy-MM-dd HH:mm:ss" (empty for an invalid one). Written by hand: it runs for
// every date bound to a statement.
QString storedDateTimeText(const QDateTime &value);

// The library's short date format, used wherever a date becomes text without an
// explicit format; the plug-in sets "dd/MM/yyyy" when it loads.
void setShortDateFormat(const QString &format);
QString shortDateFormat();

} // namespace db

Q_DECLARE_METATYPE(db::Value)
