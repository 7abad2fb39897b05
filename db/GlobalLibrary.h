#pragma once
// TGlobal_Library, the session module: owns the main connection DBXConnection
// through which every statement of every screen runs, sets up each new session
// (role, language settings, company) and writes the daily notification log.
// One instance, created at library load and destroyed by LibExit.
// User-interface thread only.

#include "Connection.h"

#include <QDate>
#include <QObject>
#include <QString>

namespace db {

class TGlobal_Library : public QObject
{
    Q_OBJECT
public:
    explicit TGlobal_Library(QObject *parent = nullptr);
    ~TGlobal_Library() override;

    static TGlobal_Library *instance();

    Connection DBXConnection{QStringLiteral("OracleConnection")};
    Connection SQLconectionThreads{QStringLiteral("SQLconectionThreads")};

    void FormCreate();
    // Session set-up: role, language settings, company from "DEFAULT COMPANY".
    void DBXConnectionAfterConnect(Connection &connection);
    void SetEmpresa(double codigo_empresa);
    void SQLconectionThreadsBeforeConnect();

    // Appends a line to the daily notification file in LogPDV beside the host.
    void SaveLog(const QString &msg, const QString &Nome = {});
    // The same rule with an explicit folder and moment (the log's own rules live here).
    static void SaveLog(const QString &folder, const QDateTime &now, const QString &msg, const QString &Nome);

    bool offline() const { return FePDVOFFLine; }

private:
    bool FePDVOFFLine = false;
};

// "DEFAULT COMPANY" as a number under the process's number format; 0 when empty
// or not a number.
double companyFromText(const QString &text);

// Runs ZAMPO.PKG_ZAMPO.SET_EMPRESA on a connection.
void setEmpresa(Connection &connection, double empresa);

} // namespace db
