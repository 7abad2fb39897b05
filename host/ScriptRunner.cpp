#include "ScriptRunner.h"

#include "devices/PseudoTerminal.h"

#include "DialogAnswering.h"
#include "ScreenDump.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QProgressDialog>
#include <QTimer>

namespace host {

namespace {

// A dialog still open after this many answers is closed by force, so that a
// script never hangs on a dialog that refuses every answer.
constexpr int kAnswersPerDialog = 3;
// While another modal dialog is on top, a waiting dialog or the script's start
// looks again after this many milliseconds.
constexpr int kRetryMs = 10;

// The colour of a message that changed without the signal, read from the label.
bool looksRed(const QLabel *label)
{
    const QColor c = label->palette().color(QPalette::WindowText);
    return c.red() >= 160 && c.green() < 110 && c.blue() < 110;
}

} // namespace

ScriptRunner::ScriptRunner(QList<ScriptCommand> commands, QTextStream &transcript, QObject *parent)
    : QObject(parent), m_commands(std::move(commands)), m_out(transcript)
{
}

ScriptRunner::~ScriptRunner()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void ScriptRunner::watch()
{
    m_watching = true;
    qApp->installEventFilter(this);
}

void ScriptRunner::attach(QWidget *screen)
{
    m_screen = screen;
    m_screenSeen = true;
    qApp->installEventFilter(this);

    // What the screen shows now is the starting point; only changes are written.
    m_lblMensagem = screen->findChild<QLabel *>(QStringLiteral("lblMensagem"));
    m_lblMensagemTecnica = screen->findChild<QLabel *>(QStringLiteral("lblMensagemTecnica"));
    m_mensagem = m_lblMensagem ? m_lblMensagem->text() : QString();
    m_vermelho = m_lblMensagem && looksRed(m_lblMensagem);
    m_tecnica = m_lblMensagemTecnica ? m_lblMensagemTecnica->text() : QString();
    const QVariant atalho = screen->property("atalhoAcionado");
    if (atalho.isValid())
        m_atalho = atalho.toInt();

    connectSignal("mensagemAlterada(QString,bool)", "onMensagemAlterada(QString,bool)");
    connectSignal("mensagemTecnicaAlterada(QString)", "onMensagemTecnicaAlterada(QString)");
    connectSignal("atalhoAlterado(int)", "onAtalhoAlterado(int)");
}

void ScriptRunner::connectSignal(const char *signal, const char *slot)
{
    const QMetaObject *screenMeta = m_screen->metaObject();
    const int signalIndex = screenMeta->indexOfSignal(QMetaObject::normalizedSignature(signal).constData());
    if (signalIndex < 0)
        return; // observe() still sees the labels and the property after each command
    const int slotIndex = metaObject()->indexOfSlot(slot);
    connect(m_screen, screenMeta->method(signalIndex), this, metaObject()->method(slotIndex),
            Qt::DirectConnection);
}

void ScriptRunner::run()
{
    if (m_started)
        return;
    if (!m_screen) { // gone before its event loop ran
        m_started = m_finished = true;
        Q_EMIT finished();
        return;
    }
    // A dialog the screen opened while it was being shown is answered first.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != m_screen) {
        QTimer::singleShot(kRetryMs, this, &ScriptRunner::run);
        return;
    }
    m_started = true;
    settle();
    observe();

    qsizetype next = 0;
    for (; next < m_commands.size() && screenOpen(); ++next)
        execute(m_commands.at(next));
    settle();
    observe();

    if (!screenOpen()) {
        const qsizetype left = m_commands.size() - next;
        write(left > 0 ? QStringLiteral("screen: closed, %1 command(s) not run").arg(left)
                       : QStringLiteral("screen: closed"));
    }
    if (!m_answers.isEmpty()) {
        QStringList unused;
        for (const DialogAnswer &a : std::as_const(m_answers))
            unused << a.describe();
        write(QStringLiteral("answers never used: ") + unused.join(QStringLiteral(", ")));
    }
    if (screenOpen()) {
        if (beforeClose)
            beforeClose(m_screen);
        if (closeWhenDone)
            closeScreen();
    }
    m_finished = true;
    Q_EMIT finished();
}

void ScriptRunner::execute(const ScriptCommand &command)
{
    write(QStringLiteral("> ") + command.source);
    activateTopWindow();
    switch (command.kind) {
    case ScriptCommand::Kind::Key:
    case ScriptCommand::Kind::Type:
        for (const KeyStroke &key : command.keys) {
            if (!screenOpen())
                break;
            sendKey(key);
        }
        break;
    case ScriptCommand::Kind::Scan:
        deliverPacket("ComDataPacketPacket(QString)", QStringLiteral("scan"), command.text);
        break;
    case ScriptCommand::Kind::Rfid:
        deliverPacket("ComDataPacketRFIDPacket(QString)", QStringLiteral("rfid"), command.text);
        break;
    case ScriptCommand::Kind::Serial:
        writeSerial(command.leitor, command.text);
        break;
    case ScriptCommand::Kind::Click:
        click(command.text);
        break;
    case ScriptCommand::Kind::Answer:
        m_answers.enqueue(command.answer);
        break;
    case ScriptCommand::Kind::Wait:
        wait(command.milliseconds);
        break;
    case ScriptCommand::Kind::Dump:
        settle();
        observe();
        if (m_screen) {
            const QStringList lines = dumpScreen(m_screen);
            for (const QString &line : lines)
                write(line);
        }
        break;
    }
    settle();
    observe();
}

void ScriptRunner::sendKey(const KeyStroke &key)
{
    QWidget *target = keyTarget(m_screen);
    if (!target) {
        write(QStringLiteral("key: no widget takes keys"));
        return;
    }
    // The press may open a modal dialog and return only once it is answered; the
    // target may be gone by then.
    QPointer<QWidget> guard(target);
    QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers, key.text);
    QCoreApplication::sendEvent(target, &press);
    if (guard) {
        QKeyEvent release(QEvent::KeyRelease, key.key, key.modifiers, key.text);
        QCoreApplication::sendEvent(guard, &release);
    }
    settle();
}

void ScriptRunner::click(const QString &name)
{
    QWidget *modal = QApplication::activeModalWidget();
    QObject *found = nullptr;
    for (QWidget *root : {modal != m_screen ? modal : nullptr, m_screen.data()}) {
        if (!root)
            continue;
        if ((found = root->findChild<QAbstractButton *>(name)) ||
            (found = root->findChild<QAction *>(name)) || (found = root->findChild<QWidget *>(name)))
            break;
    }
    if (!found) {
        write(QStringLiteral("click: no control named %1").arg(name));
    } else if (auto *button = qobject_cast<QAbstractButton *>(found)) {
        if (!button->isVisible())
            write(QStringLiteral("click: %1 is hidden").arg(name));
        else if (!button->isEnabled())
            write(QStringLiteral("click: %1 is disabled").arg(name));
        else
            button->click();
    } else if (auto *action = qobject_cast<QAction *>(found)) {
        if (!action->isEnabled())
            write(QStringLiteral("click: %1 is disabled").arg(name));
        else
            action->trigger();
    } else {
        write(QStringLiteral("click: %1 is not a button").arg(name));
    }
}

// The screen's serial reader is switched to a pseudo-terminal the first time,
// through its ligaLeitorSerial(int, QString); the bytes then travel through the
// real port and framer.
void ScriptRunner::writeSerial(int leitor, const QString &text)
{
    const QString command = QStringLiteral("serial%1").arg(leitor);
    std::unique_ptr<devices::PseudoTerminal> &pty = m_serial[leitor - 1];
    if (!pty) {
        auto novo = std::make_unique<devices::PseudoTerminal>();
        if (!novo->isOpen()) {
            write(command + QStringLiteral(": no pseudo-terminal available"));
            return;
        }
        const QMetaObject *meta = m_screen->metaObject();
        const int index = meta->indexOfMethod("ligaLeitorSerial(int,QString)");
        bool ligado = false;
        if (index >= 0)
            meta->method(index).invoke(m_screen, Qt::DirectConnection, Q_RETURN_ARG(bool, ligado),
                                       Q_ARG(int, leitor), Q_ARG(QString, novo->devicePath()));
        if (!ligado) {
            write(command + (index < 0 ? QStringLiteral(": not supported by the screen")
                                       : QStringLiteral(": the screen could not open the reader")));
            return;
        }
        pty = std::move(novo);
    }
    if (!pty->write(text.toLatin1()))
        write(command + QStringLiteral(": the bytes could not all be written"));
    // Let the port read and the framer deliver what it completed.
    wait(100);
}

void ScriptRunner::deliverPacket(const char *method, const QString &command, const QString &packet)
{
    // As a reader delivers it: through the readers' packet signal when the screen
    // has one, so that whoever listens to the readers (the session black box)
    // hears the packet too.
    const char *signal =
        command == QLatin1String("scan") ? "codigoBarrasRecebido(QString)" : "rfidRecebido(QString)";
    const QObjectList children = m_screen->children();
    for (QObject *child : children) {
        const int index = child->metaObject()->indexOfSignal(signal);
        if (index >= 0) {
            child->metaObject()->method(index).invoke(child, Qt::DirectConnection, Q_ARG(QString, packet));
            return;
        }
    }
    const QMetaObject *meta = m_screen->metaObject();
    const int index = meta->indexOfMethod(QMetaObject::normalizedSignature(method).constData());
    if (index < 0) {
        write(command + QStringLiteral(": not yet supported by the screen"));
        return;
    }
    meta->method(index).invoke(m_screen, Qt::DirectConnection, Q_ARG(QString, packet));
}

void ScriptRunner::wait(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void ScriptRunner::settle()
{
    // What the command set in motion for "now" (posted events, zero timers) runs
    // before the next command.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void ScriptRunner::activateTopWindow()
{
    // A window manager gives the activation back to the screen when a dialog
    // closes; without one (offscreen) nobody does, and the screen's window
    // shortcuts (Ctrl+F4) would not answer.
    QWidget *top = QApplication::activeModalWidget();
    if (!top)
        top = m_screen;
    if (!top || !top->isVisible() || QApplication::activeWindow() == top)
        return;
    top->activateWindow();
    settle();
}

bool ScriptRunner::screenOpen() const
{
    return m_screen && m_screen->isVisible();
}

void ScriptRunner::closeScreen()
{
    m_screen->close();
    settle();
    if (!screenOpen())
        return;
    // The screen refused to close (or a dialog at closing was cancelled).
    if (auto *dialog = qobject_cast<QDialog *>(m_screen.data()))
        dialog->done(QDialog::Rejected);
    else
        m_screen->hide();
}

void ScriptRunner::observe()
{
    if (!m_screen)
        return;
    const QVariant atalho = m_screen->property("atalhoAcionado");
    if (atalho.isValid())
        showAtalho(atalho.toInt());
    if (m_lblMensagem && m_lblMensagem->text() != m_mensagem.value_or(QString()))
        showMensagem(m_lblMensagem->text(), looksRed(m_lblMensagem));
    if (m_lblMensagemTecnica && m_lblMensagemTecnica->text() != m_tecnica.value_or(QString()))
        showTecnica(m_lblMensagemTecnica->text());
}

void ScriptRunner::onMensagemAlterada(const QString &texto, bool vermelho)
{
    showMensagem(texto, vermelho);
}

void ScriptRunner::onMensagemTecnicaAlterada(const QString &texto)
{
    showTecnica(texto);
}

void ScriptRunner::onAtalhoAlterado(int atalho)
{
    showAtalho(atalho);
}

void ScriptRunner::showMensagem(const QString &texto, bool vermelho)
{
    if (m_mensagem && *m_mensagem == texto && (texto.isEmpty() || m_vermelho == vermelho))
        return;
    m_mensagem = texto;
    m_vermelho = vermelho;
    write(texto.isEmpty()
              ? QStringLiteral("message: (cleared)")
              : QStringLiteral("message: %1 [%2]")
                    .arg(escapeControls(texto), vermelho ? QStringLiteral("red") : QStringLiteral("white")));
}

void ScriptRunner::showTecnica(const QString &texto)
{
    if (m_tecnica && *m_tecnica == texto)
        return;
    m_tecnica = texto;
    write(texto.isEmpty() ? QStringLiteral("technical: (cleared)")
                          : QStringLiteral("technical: %1").arg(escapeControls(texto)));
}

void ScriptRunner::showAtalho(int atalho)
{
    if (m_atalho && *m_atalho == atalho)
        return;
    m_atalho = atalho;
    write(QStringLiteral("step: %1").arg(atalho));
}

bool ScriptRunner::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->isWindow()) {
            if (!m_screenSeen && m_watching && widget->objectName() == QLatin1String(screenObjectName)) {
                // Attached before the screen's own showing runs, so that what it
                // shows at the start is in the transcript.
                attach(widget);
                QTimer::singleShot(0, this, &ScriptRunner::run);
            } else if (auto *dialog = qobject_cast<QDialog *>(widget); dialog && widget != m_screen) {
                dialogShown(dialog);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void ScriptRunner::dialogShown(QDialog *dialog)
{
    if (qobject_cast<QProgressDialog *>(dialog))
        return;
    if (!dialog->isModal() && dialog->windowModality() == Qt::NonModal)
        return;
    // Answered once its own event loop runs: answering inside show() would leave
    // exec() waiting for a dialog that is already closed.
    const int showing = ++m_showings[dialog];
    QPointer<QDialog> guard(dialog);
    QTimer::singleShot(0, this, [this, guard, showing] {
        if (guard)
            answerDialog(guard, showing, 1);
    });
}

void ScriptRunner::answerDialog(QDialog *dialog, int showing, int round)
{
    // Hidden, or shown again since (that showing has its own answer coming).
    if (!dialog->isVisible() || m_showings.value(dialog) != showing)
        return;
    // A dialog opened on top of this one is answered first.
    if (QWidget *top = QApplication::activeModalWidget(); top && top != dialog) {
        QPointer<QDialog> guard(dialog);
        QTimer::singleShot(kRetryMs, this, [this, guard, showing, round] {
            if (guard)
                answerDialog(guard, showing, round);
        });
        return;
    }
    observe();
    const QString what = QStringLiteral("dialog: ") + describeDialog(dialog) + QStringLiteral(" -> ");
    if (round > kAnswersPerDialog) {
        write(what + QStringLiteral("closed (still open after %1 answers)").arg(kAnswersPerDialog));
        dialog->done(QDialog::Rejected);
        return;
    }
    if (m_answers.isEmpty()) {
        write(what + QStringLiteral("cancel (no answer queued)"));
        cancelDialog(dialog);
    } else {
        const DialogAnswer answer = m_answers.dequeue();
        const QString misfit = answerMisfit(dialog, answer);
        write(what + answer.describe() +
              (misfit.isEmpty() ? QString() : QStringLiteral(" (%1: cancelled)").arg(misfit)));
        if (misfit.isEmpty())
            applyAnswer(dialog, answer);
        else
            cancelDialog(dialog);
    }
    // Still open (the dialog refused the answer): the next answer is for it.
    QPointer<QDialog> guard(dialog);
    QTimer::singleShot(0, this, [this, guard, showing, round] {
        if (guard)
            answerDialog(guard, showing, round + 1);
    });
}

void ScriptRunner::write(const QString &line)
{
    m_out << line << '\n';
    m_out.flush();
}

} // namespace host
