#pragma once
// The named-database binding of the EcoTrace classes: instead of the caller's
// connection, they open a session of their own on a database given by name.
// This is the one place where such a name becomes connection parameters.
//
// A name is resolved, in this order:
//   1. the setting ZAMPO_DATABASE_<NAME> (environment; <NAME> upper-cased, every
//      character other than a letter or digit turned into "_"), or the key
//      [databases] <name> of the library's configuration file (see db/Settings.h):
//      its value is a "SERVER NAME" text (the folder of an embedded database);
//   2. the main connection of the session module (TGlobal_Library::DBXConnection),
//      when the name is its "SERVER NAME" text or the name of that folder (case
//      ignored): the same database, user and parameters as the main connection;
//   3. a name that is itself the folder of an embedded database.
// Anything else is refused with "Banco de dados "<name>" não configurado.".
//
// The session opened for a name is set up like the main one where it matters
// here: the company of its "DEFAULT COMPANY" parameter, the fixed clock of a
// replayed session. User-interface thread only.

#include "db/Connection.h"

#include <QMap>
#include <QString>
#include <memory>

namespace ecotrace {

struct NamedDatabase
{
    QString database; // the "SERVER NAME" text
    QString userName;
    QString password;
    QMap<QString, QString> params;
};

NamedDatabase resolveNamedDatabase(const QString &name);

// A new session on the named database, open; raises db::Error when the name
// does not resolve and db::DatabaseError when the database cannot be opened.
std::unique_ptr<db::Connection> openNamedDatabase(const QString &name);

} // namespace ecotrace
