/*
 * Keeps one shell per process, created on first use, which holds the session module, the search
 * dialogs, the non-modal screens and the training station. The host connects through DBSyncXE, may
 * set a company, then opens screens; these three calls throw db::Error once LibExit has cleared
 * the session module, and a screen also needs an open connection. For training, the session's own
 * connection is moved to a scratch copy, so the screens need no second one. Unloading releases the
 * application object last, and only when it was created here.
 */
#include "PluginShell.h"

#include "ConnectionText.h"
#include "SessionTools.h"
#include "base/Error.h"
#include "base/Platform.h"
#include "controlpoint/TF_PontoControleRastreabilidade1.h"
#include "db/CommonRoutines.h"
#include "db/GlobalLibrary.h"
#include "db/Value.h"
#include "dialogs/TF_PesquisaGlobal7.h"
#include "dialogs/TF_PesquisaGlobal7Report.h"
#include "training/TrainingSession.h"
#include "training/TrainingStation.h"

#include <QApplication>
#include <QMessageBox>

namespace plugin {

namespace {

PluginShell *g_shell = nullptr;

// When the library creates the application object, its arguments must outlive it.
int g_argc = 1;
char g_arg0[] = "zampo-rastreabilidade";
char *g_argv[] = {g_arg0, nullptr};
QApplication *g_ownApplication = nullptr;

const qint64 kTresHorasMs = 3LL * 60 * 60 * 1000;

bool displayAvailable();

} // namespace

bool relogiosConferem(const QDateTime &servidor, const QDateTime &local)
{
    // Positive when the local clock is ahead. Server 12:00 and local 15:00 give 10,800,000 ms,
    // which passes; one millisecond more fails, and so does local 08:59 (-10,860,000 ms).
    const qint64 diferenca = servidor.msecsTo(local);
    return diferenca <= kTresHorasMs && diferenca >= -kTresHorasMs;
}

PluginShell::PluginShell()
{
    relogioLocal = [] {
        const QDateTime fixed = platform::fixedNow();
        return fixed.isValid() ? fixed : QDateTime::currentDateTime();
    };
    avisa = [](const QString &texto) {
        QMessageBox::warning(nullptr, QStringLiteral("Aviso"), texto, QMessageBox::Ok);
    };
    exibeModal = [](QDialog &tela) { tela.exec(); };

    m_global = new db::TGlobal_Library();
    m_pesquisa = new dialogs::TF_PesquisaGlobal7();
    m_pesquisaReport = new dialogs::TF_PesquisaGlobal7Report();
    db::setShortDateFormat(QStringLiteral("dd/MM/yyyy"));
}

PluginShell::~PluginShell()
{
    LibExit();
    // A screen destroyed earlier leaves a null QPointer, and deleting null does nothing.
    for (const QPointer<QDialog> &tela : std::as_const(m_telas))
        delete tela.data();
    m_telas.clear();
    m_treino.reset(); // its scratch copy goes once no screen works on it
}

namespace {
bool displayAvailable()
{
    // One non-empty variable is enough; no connection to a display is tried.
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
} // namespace

PluginShell &PluginShell::load()
{
    if (!g_shell) {
        if (!QCoreApplication::instance()) {
            // Without a display Qt would abort the host: say what to do instead.
            if (!displayAvailable())
                throw db::Error(QStringLiteral(
                    "Nenhuma tela disponível (DISPLAY vazio): execute sob um servidor gráfico, com xvfb-run, "
                    "ou com QT_QPA_PLATFORM=offscreen."));
            g_ownApplication = new QApplication(g_argc, g_argv);
        } else if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
            throw db::Error(QStringLiteral("O programa hospedeiro criou uma aplicação sem interface gráfica; "
                                           "as telas precisam de uma QApplication."));
        }
        // g_shell is set only after the constructor succeeds, so a load that threw is attempted
        // afresh by the next call.
        g_shell = new PluginShell();
    }
    return *g_shell;
}

void PluginShell::unload()
{
    delete g_shell;
    g_shell = nullptr;
    // Widgets must be destroyed while a QApplication exists, so the shell goes first. When the
    // host made the application this pointer is null and the host's object stays.
    delete g_ownApplication;
    g_ownApplication = nullptr;
}

PluginShell *PluginShell::instance()
{
    return g_shell;
}

QWidget *PluginShell::janelaPrincipal()
{
    // The hidden main window that owns the screens created later.
    if (!m_janelaPrincipal) {
        m_janelaPrincipal = std::make_unique<QWidget>();
        m_janelaPrincipal->setObjectName(QStringLiteral("Application_MainWindow"));
    }
    return m_janelaPrincipal.get();
}

void PluginShell::DBSyncXE(const QByteArray &connectionText)
{
    if (!m_global)
        throw db::Error(QStringLiteral("A biblioteca já foi finalizada (LibExit)."));
    janelaPrincipal();
    const ConnectionText texto = ConnectionText::parse(connectionText);
    db::Connection &conexao = m_global->DBXConnection;
    conexao.setDatabase(texto.value(QStringLiteral("SERVER NAME")));
    conexao.setUserName(texto.value(QStringLiteral("USER NAME")));
    conexao.setPassword(texto.value(QStringLiteral("PASSWORD")));
    const QString empresa = texto.value(QStringLiteral("DEFAULT COMPANY"));
    // An empty company removes the parameter, so one set by an earlier call does not linger.
    if (empresa.isEmpty())
        conexao.removeParam(QStringLiteral("DEFAULT COMPANY"));
    else
        conexao.setParam(QStringLiteral("DEFAULT COMPANY"), empresa);
    // A training station opens a scratch copy; the plant's database is only read.
    if (!m_treino && training::requestedByHost()) {
        // The copy is made with the host's database and login, so this must come before the lines
        // below point the connection at the copy and clear the login.
        m_treino = training::Station::copyOf(conexao.databaseText(), conexao.userName(), conexao.password());
        conexao.setDatabase(m_treino->database());
        conexao.setUserName(QString());
        conexao.setPassword(QString());
    }
    conexao.open();
    if (m_treino)
        m_treino->prepare(conexao);
}

void PluginShell::SetEmpresa(double empresa)
{
    if (!m_global)
        throw db::Error(QStringLiteral("A biblioteca já foi finalizada (LibExit)."));
    db::setEmpresa(m_global->DBXConnection, empresa);
}

void PluginShell::Ex_F_PontoControleRastreabilidade1(bool modal)
{
    if (!m_global || !m_global->DBXConnection.isOpen())
        throw db::Error(QStringLiteral("Conexão com o banco de dados não está aberta (DBSyncXE)."));
    // A workstation the plant marked for training moves to a scratch copy for good.
    if (!m_treino && training::markedInDatabase(m_global->DBXConnection))
        m_treino = training::Station::switchConnection(m_global->DBXConnection);
    auto *tela = new controlpoint::TF_PontoControleRastreabilidade1(*m_global, janelaPrincipal());
    // Null outside training; the same pointer tells the black box whether this is a training
    // session, and later whether there is a summary to show.
    training::TrainingSession *treino = m_treino ? m_treino->attach(*tela) : nullptr;
    attachBlackBox(*tela, m_global->DBXConnection, treino != nullptr);
    if (!modal) {
        // Closing only hides it; it is released when the library is unloaded.
        m_telas << QPointer<QDialog>(tela);
        tela->show();
        return;
    }
    // Takes over deletion of the modal screen, so it goes on the early return, after the run, or
    // when reading the server's clock throws.
    std::unique_ptr<controlpoint::TF_PontoControleRastreabilidade1> dono(tela);
    const QDateTime servidor = db::DataHoraServidor(m_global->DBXConnection);
    if (!relogiosConferem(servidor, relogioLocal())) {
        avisa(QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        return;
    }
    exibeModal(*tela);
    // The summary comes while the screen still exists, since `dono` deletes it on return.
    if (treino)
        treino->showSummary();
}

void PluginShell::LibExit()
{
    // Each global reference is cleared before its object goes.
    auto *pesquisa = m_pesquisa;
    // A second call finds null pointers and deletes nothing, which the destructor relies on when
    // the host has already called this.
    m_pesquisa = nullptr;
    delete pesquisa;
    auto *report = m_pesquisaReport;
    m_pesquisaReport = nullptr;
    delete report;
    auto *global = m_global;
    m_global = nullptr;
    delete global;
}

} // namespace plugin
