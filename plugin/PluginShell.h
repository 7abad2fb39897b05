#pragma once
// The plug-in's life: what loading the library creates (the session module and
// the two search dialogs), the four entry points the host calls, and what
// unloading releases. The exported C functions in Exports.cpp only forward here.
// Everything runs on the host's user-interface thread.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace db {
class TGlobal_Library;
}
namespace dialogs {
class TF_PesquisaGlobal7;
class TF_PesquisaGlobal7Report;
} // namespace dialogs
namespace training {
class Station;
}

namespace plugin {

// The modal screen opens only when the server clock and the local clock are at
// most three hours apart, in either direction (exactly three hours passes).
bool relogiosConferem(const QDateTime &servidor, const QDateTime &local);

class PluginShell
{
public:
    // Library load: the user-interface application (only when the host has none),
    // the session module, the generic and the multi-select search dialogs, the
    // short date format "dd/mm/yyyy".
    static PluginShell &load();
    // Library unload: releases what LibExit left (screens opened without waiting,
    // the application object when the library created it).
    static void unload();
    static PluginShell *instance();

    void DBSyncXE(const QByteArray &connectionText);
    void SetEmpresa(double empresa);
    void Ex_F_PontoControleRastreabilidade1(bool modal);
    void LibExit();

    db::TGlobal_Library *globalLibrary() const { return m_global; }
    dialogs::TF_PesquisaGlobal7 *pesquisaGlobal() const { return m_pesquisa; }
    dialogs::TF_PesquisaGlobal7Report *pesquisaGlobalReport() const { return m_pesquisaReport; }
    const QList<QPointer<QDialog>> &telasNaoModais() const { return m_telas; }
    // The training station this process is, when it is one (training/TrainingStation.h).
    training::Station *estacaoTreinamento() const { return m_treino.get(); }

    // Seams for the clock check: the local clock, the warning box and the modal run.
    std::function<QDateTime()> relogioLocal;
    std::function<void(const QString &)> avisa;
    std::function<void(QDialog &)> exibeModal;

private:
    PluginShell();
    ~PluginShell();
    QWidget *janelaPrincipal();

    db::TGlobal_Library *m_global = nullptr;
    dialogs::TF_PesquisaGlobal7 *m_pesquisa = nullptr;
    dialogs::TF_PesquisaGlobal7Report *m_pesquisaReport = nullptr;
    std::unique_ptr<QWidget> m_janelaPrincipal;
    QList<QPointer<QDialog>> m_telas;
    std::unique_ptr<training::Station> m_treino;
};

} // namespace plugin
