#pragma once
// "SERVER NAME" texts that name a PostgreSQL server: a URI
// ("postgresql://user@host:5432/zampo?sslmode=require") or a libpq key/value
// text ("host=/run/zampo port=5432 dbname=zampo"). Anything else names an
// embedded database folder. The address is split into the parts QtSql's
// PostgreSQL driver takes (host, port, database, login) and the remaining
// libpq options. Any thread.

#include <QMap>
#include <QSqlDatabase>
#include <QString>

namespace db::postgres {

struct ServerAddress
{
    QString host;
    int port = -1;
    QString database;
    QString user;
    QString password;
    QMap<QString, QString> options; // other libpq keywords (sslmode, connect_timeout, ...)

    // The address for messages and logs: never the password.
    QString display() const;
    // The same server with another database (the test harness's copies).
    ServerAddress withDatabase(const QString &name) const;
    // Back to a key/value text (the password included, for the harness's copies).
    QString toText() const;
};

bool isServerText(const QString &text);
// Raises db::Error for a text that is not a well-formed server address.
ServerAddress parseServerText(const QString &text);

// Adds and opens a QtSql PostgreSQL connection named `qtName`; a user name or
// password given here wins over the address's own. Raises DatabaseError with
// the driver's text (which never carries the password); on failure the QtSql
// connection is removed again.
QSqlDatabase openServer(const QString &qtName, const ServerAddress &address, const QString &user = {},
                        const QString &password = {});

} // namespace db::postgres
