/*
 * Sets up database sessions and writes the notification log. The constructor hooks
 * DBXConnectionAfterConnect to the main connection, and that step sets the role, the language
 * parameters and the company, in that order. The company set-up and SetEmpresa share the free
 * function setEmpresa. Logging needs no connection: the short SaveLog supplies folder and time to
 * the static one, which does the writing.
 */
#include "GlobalLibrary.h"

#include "Query.h"
#include "Settings.h"
#include "base/Error.h"
#include "base/Platform.h"

#include <QDir>
#include <QFile>
#include <QLocale>

namespace db {

namespace {

TGlobal_Library *g_instance = nullptr;

} // namespace

TGlobal_Library::TGlobal_Library(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("Global_Library"));
    g_instance = this;
    // The hook captures this object; the connection is a member of it, so the hook does not
    // outlive what it points to.
    DBXConnection.afterConnect = [this](Connection &c) { DBXConnectionAfterConnect(c); };
    FormCreate();
}

TGlobal_Library::~TGlobal_Library()
{
    SQLconectionThreads.close();
    DBXConnection.close();
    // A module created later has already replaced the pointer, and destroying the older one must
    // not clear it.
    if (g_instance == this)
        g_instance = nullptr;
}

TGlobal_Library *TGlobal_Library::instance()
{
    return g_instance;
}

void TGlobal_Library::FormCreate()
{
    // The secondary connection stays closed: nothing in the library uses it.
    SQLconectionThreads.close();
}

double companyFromText(const QString &text)
{
    QLocale locale;
    // With a point as the group separator, "1.234" is refused and gives 0 instead of company 1234.
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    return ok ? value : 0;
}

void setEmpresa(Connection &connection, double empresa)
{
    Query q(connection, QStringLiteral("BEGIN ZAMPO.PKG_ZAMPO.SET_EMPRESA(:empresa); END;"));
    q.bind(QStringLiteral("empresa"), Value(empresa));
    q.exec();
}

void TGlobal_Library::DBXConnectionAfterConnect(Connection &connection)
{
    // An offline module skips all three steps, the company included.
    if (FePDVOFFLine)
        return;
    // The calls below run after the role is set; a step that throws keeps the later ones from
    // running.
    connection.dialect().setRole(connection, QStringLiteral("ZAMPO_USER"), settings::rolePassword());
    Query(connection, QStringLiteral("BEGIN ZAMPO.SET_NLS_PARAMETERS; END;")).exec();
    setEmpresa(connection, companyFromText(connection.param(QStringLiteral("DEFAULT COMPANY"))));
}

void TGlobal_Library::SetEmpresa(double codigo_empresa)
{
    setEmpresa(DBXConnection, codigo_empresa);
}

void TGlobal_Library::SQLconectionThreadsBeforeConnect()
{
    // Were the secondary connection ever opened, it would take every setting
    // of the main one.
    SQLconectionThreads.setDatabase(DBXConnection.databaseText());
    SQLconectionThreads.setUserName(DBXConnection.userName());
    SQLconectionThreads.setPassword(DBXConnection.password());
    for (auto it = DBXConnection.params().cbegin(); it != DBXConnection.params().cend(); ++it)
        SQLconectionThreads.setParam(it.key(), it.value());
    // Set after the copy, so this value wins over one the main connection has under the same key.
    SQLconectionThreads.setParam(QStringLiteral("EnableBCD"), QStringLiteral("False"));
}

void TGlobal_Library::SaveLog(const QString &msg, const QString &Nome)
{
    SaveLog(platform::hostExecutableFolder() + QStringLiteral("LogPDV/"), QDateTime::currentDateTime(), msg,
            Nome);
}

void TGlobal_Library::SaveLog(const QString &folder, const QDateTime &now, const QString &msg,
                              const QString &Nome)
{
    // Year first, so files with the same prefix sort by day; a new day starts a new file.
    const QString day = now.toString(QStringLiteral("yyMMdd"));
    const QString fileName =
        (Nome.isEmpty() ? QStringLiteral("Notificacoes_") : Nome) + day + QStringLiteral(".txt");
    // A folder that cannot be created drops the message silently, while a failed open or write
    // below raises Error.
    if (!QDir().mkpath(folder))
        return;
    QFile file(QDir(folder).filePath(fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw Error(QStringLiteral("Erro de E/S ao abrir %1: %2").arg(file.fileName(), file.errorString()));
    QString line;
    // Marker lines carry no time stamp, and FIM adds a blank line that closes the block. INICIO is
    // tested first, so a message holding both words gets no blank line.
    if (msg.contains(QLatin1String("INICIO")))
        line = msg + QStringLiteral("\r\n");
    else if (msg.contains(QLatin1String("FIM")))
        line = msg + QStringLiteral("\r\n\r\n");
    else
        line = now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral(" - ") + msg +
               QStringLiteral("\r\n");
    const QByteArray bytes = line.toLocal8Bit();
    // Flushing here brings a buffered write failure to light while it can still be raised.
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw Error(QStringLiteral("Erro de E/S ao gravar %1: %2").arg(file.fileName(), file.errorString()));
    file.close();
}

} // namespace db
