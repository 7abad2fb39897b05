#pragma once
// ScriptRunner replays a recorded operator session (Script.h) against the control
// point screen, inside the screen's own event loop, and writes its transcript:
//
//   > key F3                          each command as written
//   dialog: CAPTION | TEXT -> ANSWER   each modal dialog and how it was answered
//   message: TEXT [white|red]          the screen's message line changed
//   technical: TEXT                    the technical line changed
//   step: N                            the step code changed
//   NAME = value                       the lines of "dump" (ScreenDump.h)
//
// plus notes for commands that could not act ("click: B_Ok is disabled"). A
// cleared line reads "message: (cleared)".
//
// The host loads the plug-in at run time and links none of the screen's code, so
// the runner reaches the screen only through Qt's meta-object system and object
// names: the screen is the top-level widget named F_PontoControleRastreabilidade1
// with the signals mensagemAlterada(QString,bool), mensagemTecnicaAlterada(QString)
// and atalhoAlterado(int), the int property atalhoAcionado and the invokable
// methods ComDataPacketPacket(QString) and ComDataPacketRFIDPacket(QString)
// (a packet goes through the signal codigoBarrasRecebido(QString) or
// rfidRecebido(QString) of the screen's readers object instead, when it has one,
// as a reader would deliver it).
// Besides the signals, the runner reads lblMensagem, lblMensagemTecnica and the
// property after every command, so a change made without a signal still shows.
//
// A modal dialog opened by the screen blocks inside the command that opened it.
// The runner watches the application for dialogs being shown and, once the
// dialog's own loop runs, answers it with the oldest queued "answer" (or cancels
// it when none is queued); a dialog still open after its answer is answered again
// from the queue. Dialogs shown before the script starts are cancelled.
//
// User-interface thread only.

#include "Script.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QTextStream>
#include <functional>
#include <memory>
#include <optional>

namespace devices {
class PseudoTerminal;
}

class QDialog;
class QLabel;
class QWidget;

namespace host {

class ScriptRunner : public QObject
{
    Q_OBJECT
public:
    static constexpr char screenObjectName[] = "F_PontoControleRastreabilidade1";

    ScriptRunner(QList<ScriptCommand> commands, QTextStream &transcript, QObject *parent = nullptr);
    ~ScriptRunner() override;

    // Before the screen opens: answers every modal dialog from now on, and once
    // the screen is shown, attaches to it and runs the script in its event loop.
    void watch();
    // Attaches to a screen (watch() does it when the screen is shown). Also
    // starts answering dialogs.
    void attach(QWidget *screen);
    // Runs every command against the attached screen, then closes it when
    // closeWhenDone. Runs once; emits finished() at the end.
    void run();

    bool screenSeen() const { return m_screenSeen; }
    bool isFinished() const { return m_finished; }

    // Called with the screen after the last command, before it closes.
    std::function<void(QWidget *)> beforeClose;
    bool closeWhenDone = true;

Q_SIGNALS:
    void finished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void onMensagemAlterada(const QString &texto, bool vermelho);
    void onMensagemTecnicaAlterada(const QString &texto);
    void onAtalhoAlterado(int atalho);

private:
    void execute(const ScriptCommand &command);
    void sendKey(const KeyStroke &key);
    void click(const QString &name);
    void deliverPacket(const char *method, const QString &command, const QString &packet);
    void writeSerial(int leitor, const QString &text);
    void wait(int milliseconds);
    void settle();
    void activateTopWindow();
    bool screenOpen() const;
    void closeScreen();

    void connectSignal(const char *signal, const char *slot);
    void observe();
    void showMensagem(const QString &texto, bool vermelho);
    void showTecnica(const QString &texto);
    void showAtalho(int atalho);

    void dialogShown(QDialog *dialog);
    void answerDialog(QDialog *dialog, int showing, int round);

    void write(const QString &line);

    QList<ScriptCommand> m_commands;
    QTextStream &m_out;
    QQueue<DialogAnswer> m_answers;
    // The pseudo-terminals standing for the two serial readers, made on first use.
    std::unique_ptr<devices::PseudoTerminal> m_serial[2];
    QHash<const QObject *, int> m_showings; // how often each dialog was shown
    QPointer<QWidget> m_screen;
    QPointer<QLabel> m_lblMensagem;
    QPointer<QLabel> m_lblMensagemTecnica;
    bool m_watching = false;
    bool m_screenSeen = false;
    bool m_started = false;
    bool m_finished = false;

    // What the transcript shows last, so that only changes are written.
    std::optional<QString> m_mensagem;
    bool m_vermelho = false;
    std::optional<QString> m_tecnica;
    std::optional<int> m_atalho;
};

} // namespace host
