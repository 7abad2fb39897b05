#pragma once
// A private handle on the files of an embedded database, for the schema tool
// (creating, checking, upgrading): opened on one file, closed on every way out.
// Internal to db/. One thread at a time.

#include <QList>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace db::sqlite {

class Handle
{
public:
    // `flags` are sqlite3_open_v2's; the name may be a "file:" URI. Raises db::Error.
    Handle(const QString &file, int flags);
    ~Handle();
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;

    sqlite3 *db() const { return m_db; }
    QString lastError() const;
    int lastCode() const; // the extended result code of the last call

    // Runs statements that return no rows; `what` names the work in the message.
    void exec(const QString &sql, const QString &what) const;
    // Rows of a query as texts (null as an empty text); raises with `what` on failure.
    QList<QStringList> rows(const QString &sql, const QString &what) const;
    void attach(const QString &file, const QString &schemaName) const;

private:
    sqlite3 *m_db = nullptr;
};

} // namespace db::sqlite
