// The four entry points the host calls, on its user-interface thread. Loading
// the library creates its shared objects; unloading releases what is left.
// Failures reach the host as C++ exceptions derived from std::exception whose
// what() is the message in UTF-8.

#include "PluginShell.h"

#include <cstdio>
#include <exception>

#define ZAMPO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

__attribute__((constructor)) void libraryLoad()
{
    try {
        plugin::PluginShell::load();
    } catch (const std::exception &e) {
        // Nothing can be thrown out of a library load; the first entry point
        // called raises the same error again.
        std::fprintf(stderr, "zampo: %s\n", e.what());
    }
}

__attribute__((destructor)) void libraryUnload()
{
    plugin::PluginShell::unload();
}

plugin::PluginShell &shell()
{
    return plugin::PluginShell::load();
}

} // namespace

ZAMPO_EXPORT void DBSyncXE(void * /*ignored*/, void * /*ignored*/, const char *connectionText)
{
    shell().DBSyncXE(QByteArray(connectionText ? connectionText : ""));
}

ZAMPO_EXPORT void SetEmpresa(double empresa)
{
    shell().SetEmpresa(empresa);
}

ZAMPO_EXPORT void Ex_F_PontoControleRastreabilidade1(void * /*ignored*/, bool modal)
{
    shell().Ex_F_PontoControleRastreabilidade1(modal);
}

ZAMPO_EXPORT void LibExit()
{
    shell().LibExit();
}
