// Linked into every test program: the account's state folder (where the
// readers' settings file PORT.INI lives) becomes a temporary folder of the test
// program's own, for it and for every process it starts (zampo-host, the load
// workstations). Test programs run at the same time, in this clone and in
// others, so none of them may read or write the account's real one.

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

QTemporaryDir *estado = nullptr;

void apagaEstado()
{
    delete estado;
    estado = nullptr;
}

void pastaDeEstadoPropria()
{
    estado = new QTemporaryDir;
    if (!estado->isValid())
        qFatal("cannot create the test's own state folder: %s", qPrintable(estado->errorString()));
    qputenv("XDG_STATE_HOME", QFile::encodeName(estado->path()));
    qAddPostRoutine(apagaEstado);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(pastaDeEstadoPropria)
