/*
 * Turns what the operator does on one screen into script lines, with "#" comments for what could
 * not be recorded as a command. A key, shortcut or button press becomes the action in hand
 * (m_action) between begin() and end(), and dialogs shown meanwhile are attached to it. finish()
 * works out the pause and passes the lines to write(), which sends them to the day file; readers'
 * packets go to finish() directly. A session runs from the screen's showing to its hiding, and a
 * file error ends only the recording.
 */
#include "Recorder.h"

#include "base/Platform.h"
#include "devices/LeitoresSerial.h"
#include "host/DialogAnswering.h"
#include "host/ScriptWriter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QShortcutEvent>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace blackbox {

namespace {

// Typed characters closer together than this are one "type" run; a run not
// continued for kTypedRunMs is written.
constexpr int kTypedPauseMs = 100;
// Longer than kTypedPauseMs, so the timer does not write a run that the next character could still
// join. After 150 ms the run is still in m_typed, but the next character starts a new one.
constexpr int kTypedRunMs = 200;

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_CapsLock || key == Qt::Key_NumLock ||
           key == Qt::Key_ScrollLock || key == Qt::Key_unknown || key == 0;
}

// A modal dialog the operator must answer (progress boxes and tool windows aside).
QDialog *answerableDialog(QObject *object)
{
    auto *dialog = qobject_cast<QDialog *>(object);
    if (!dialog || qobject_cast<QProgressDialog *>(dialog))
        return nullptr;
    if (!dialog->isModal() && dialog->windowModality() == Qt::NonModal)
        return nullptr;
    return dialog;
}

// The widget's own name, else the nearest named one around it.
QString namedWidget(const QWidget *widget)
{
    // Qt gives names beginning with "qt_" to its own inner widgets, such as a scroll area's
    // viewport, so the walk goes on to a parent.
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            return w->objectName();
    return QString::fromLatin1(widget->metaObject()->className());
}

int loopLevel()
{
    return QThread::currentThread()->loopLevel();
}

QString oneLine(const QString &text)
{
    return host::escapeControls(text);
}

QDateTime localClock()
{
    const QDateTime fixed = platform::fixedNow();
    return fixed.isValid() ? fixed : QDateTime::currentDateTime();
}

} // namespace

// `leitores` may be null, and then no readings are recorded. As a child of the screen, the
// recorder is destroyed with it.
Recorder::Recorder(QWidget *screen, devices::LeitoresSerial *leitores, SessionInfo info, Settings settings)
    : QObject(screen), clock(localClock), m_screen(screen), m_info(std::move(info)),
      m_settings(std::move(settings))
{
    m_typedTimer.setSingleShot(true);
    m_typedTimer.setInterval(kTypedRunMs);
    connect(&m_typedTimer, &QTimer::timeout, this, &Recorder::flushTyped);
    if (leitores) {
        connect(leitores, &devices::LeitoresSerial::codigoBarrasRecebido, this,
                [this](const QString &text) { packet(QStringLiteral("scan"), text); });
        connect(leitores, &devices::LeitoresSerial::rfidRecebido, this,
                [this](const QString &text) { packet(QStringLiteral("rfid"), text); });
    }
    // The filter sits on the application because dialogs are windows of their own, and a filter on
    // the screen would not see their events.
    qApp->installEventFilter(this);
    // A screen already visible has had its Show event, so the session starts here.
    if (m_screen && m_screen->isVisible())
        sessionStarted();
}

Recorder::~Recorder()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
    if (m_session)
        sessionEnded();
}

// Milliseconds since the session began, or 0 before the first one. Pauses and times are counted
// from this, so setting the computer's clock during a session does not disturb them.
qint64 Recorder::now() const
{
    return m_elapsed.isValid() ? m_elapsed.elapsed() : 0;
}

bool Recorder::belongsToScreen(QWidget *widget) const
{
    QWidget *window = widget->window();
    // A list's drop-down is a window of its own over the screen.
    while (window && window->windowType() == Qt::Popup && window->parentWidget())
        window = window->parentWidget()->window();
    return window && window == m_screen;
}

// The receiver of a shortcut event may be a QShortcut, which is no widget and has no window, so
// its parents are followed instead.
bool Recorder::shortcutOfScreen(QObject *receiver) const
{
    for (QObject *o = receiver; o; o = o->parent())
        if (o == m_screen)
            return true;
    return false;
}

bool Recorder::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // While an action is in hand, keys pass untouched: this is what lets the key sent again by
        // deliverAsAction() through to its widget.
        if (!recording() || m_action || !watched->isWidgetType() ||
            !belongsToScreen(static_cast<QWidget *>(watched)))
            break;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (isModifierKey(key->key()))
            break;
        Action action;
        if (const std::optional<QChar> c = host::typedCharacter(key->key(), key->modifiers(), key->text()))
            action.character = c;
        else if (const std::optional<QString> name = host::keyName(key->key(), key->modifiers(), key->text()))
            action.line = QStringLiteral("key ") + *name;
        else
            action.line = QStringLiteral("# não gravado: a tecla 0x%1").arg(key->key(), 0, 16);
        return deliverAsAction(watched, event, std::move(action));
    }
    case QEvent::Shortcut: {
        if (!recording() || m_action || !shortcutOfScreen(watched))
            break;
        const QKeySequence sequence = static_cast<QShortcutEvent *>(event)->key();
        if (sequence.isEmpty())
            break;
        const QKeyCombination combination = sequence[0];
        Action action;
        const std::optional<QString> name =
            host::keyName(combination.key(), combination.keyboardModifiers(), QString());
        action.line = name ? QStringLiteral("key ") + *name
                           : QStringLiteral("# não gravado: o atalho %1").arg(sequence.toString());
        return deliverAsAction(watched, event, std::move(action));
    }
    case QEvent::MouseButtonPress:
        if (recording() && !m_action && watched->isWidgetType() &&
            belongsToScreen(static_cast<QWidget *>(watched)))
            mousePressed(static_cast<QWidget *>(watched));
        break;
    case QEvent::Show:
        // Spontaneous showing and hiding come from the window system, as when a window is
        // minimized, and neither start nor end a session.
        if (watched == m_screen && !event->spontaneous() && !m_session)
            sessionStarted();
        else if (QDialog *dialog = answerableDialog(watched); dialog && dialog != m_screen && recording())
            dialogShown(dialog);
        break;
    case QEvent::Hide:
        if (watched == m_screen && !event->spontaneous() && m_session)
            sessionEnded();
        else if (QDialog *dialog = answerableDialog(watched); dialog && dialog != m_screen && recording())
            dialogHidden(dialog);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// The event is handled here, whole, before the filter returns: what it sets in
// motion synchronously (dialogs included) belongs to it, and nothing it sends
// on (a key passed again, a button clicked) is taken for an action of its own.
bool Recorder::deliverAsAction(QObject *receiver, QEvent *event, Action action)
{
    begin(std::move(action));
    QCoreApplication::sendEvent(receiver, event);
    end();
    // The receiver has had the event through the nested call. Accepting it and returning true keep
    // Qt from delivering it a second time or passing it to the parent widgets.
    event->accept();
    return true;
}

void Recorder::begin(Action action)
{
    // Dialogs no recorded action opened (at the screen's showing, by a timer).
    const QList<Answer> orphans = std::exchange(m_orphans, {});
    for (const Answer &a : orphans)
        comment(
            QStringLiteral("# não gravado: o diálogo %1 apareceu sem uma ação gravada").arg(a.description));
    action.startedAt = now();
    action.loopLevel = loopLevel();
    m_action = std::move(action);
}

// Harmless when nothing is in hand: if the action closed the screen, sessionEnded() has already
// ended it, and the later call from deliverAsAction() returns at once.
void Recorder::end()
{
    if (!m_action)
        return;
    Action action = std::move(*m_action);
    m_action.reset();
    finish(std::move(action));
}

void Recorder::finish(Action action)
{
    if (!recording())
        return;
    // The pause runs from the end of the last action to the start of this one, so time spent
    // answering an action's dialogs is left out. It is rounded to the nearest step: if kWaitStepMs
    // were 50, 74 would give 50 and 75 would give 100.
    const qint64 pause = action.startedAt - m_lastEnd;
    int wait = static_cast<int>((pause + kWaitStepMs / 2) / kWaitStepMs * kWaitStepMs);
    wait = std::clamp(wait, 0, int(kMaxWaitMs));
    m_lastEnd = now();

    // A keyboard-emulating reader, or a script, types a whole code without a pause.
    if (action.character && action.answers.isEmpty() && pause < kTypedPauseMs && !m_typed.isEmpty()) {
        // A character 20 ms after the last one only lengthens m_typed and restarts the timer. One
        // that opened a dialog, or came 100 ms later or more, goes on below.
        m_typed += *action.character;
        m_typedTimer.start();
        return;
    }
    flushTyped();
    QStringList lines;
    if (wait > 0)
        lines << QStringLiteral("wait %1").arg(wait);
    // The time is written when the minute changes: after 10:04:59, an action at 10:05:01 gets "#
    // 10:05:01". m_lastMinute starts empty, so the first action written has it too.
    const QString minute = m_sessionStart.addMSecs(action.startedAt).toString(QStringLiteral("HH:mm"));
    if (minute != m_lastMinute) {
        m_lastMinute = minute;
        lines << QStringLiteral("# ") +
                     m_sessionStart.addMSecs(action.startedAt).toString(QStringLiteral("HH:mm:ss"));
    }
    // Answers stand above the line of the action that opened their dialogs. A dialog still open
    // has no answer yet and leaves a comment.
    for (const Answer &a : std::as_const(action.answers)) {
        if (a.answer)
            lines << host::answerLine(*a.answer);
        else
            lines << QStringLiteral("# não gravado: a resposta ao diálogo %1").arg(a.description);
    }
    if (action.character) {
        write(lines);
        m_typed = *action.character;
        m_typedTimer.start();
        return;
    }
    lines << action.line;
    write(lines);
}

void Recorder::comment(const QString &text)
{
    flushTyped();
    write({text});
}

// Runs from the timer and ahead of any other line, so that the file keeps the order of the events.
void Recorder::flushTyped()
{
    m_typedTimer.stop();
    if (m_typed.isEmpty())
        return;
    const QString line = QStringLiteral("type ") + host::escapeArgument(m_typed);
    m_typed.clear();
    write({line});
}

void Recorder::write(QStringList lines)
{
    if (!recording() || lines.isEmpty())
        return;
    // The header waits for the session's first lines, and dataAbate is asked for at that moment.
    // The end line counts too, so a session without any action still has a header.
    if (!m_headerWritten) {
        QStringList header;
        header << QStringLiteral("# sessão: ") +
                      m_sessionStart.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
               << QStringLiteral("# estação: ") + oneLine(m_info.estacao)
               << QStringLiteral("# empresa: ") + oneLine(m_info.empresa)
               << QStringLiteral("# usuário: ") + oneLine(m_info.usuario)
               << QStringLiteral("# versão: ") + oneLine(m_info.versao)
               << QStringLiteral("# banco: ") + oneLine(m_info.banco)
               << QStringLiteral("# data de abate: ") +
                      oneLine(m_info.dataAbate ? m_info.dataAbate() : QString());
        if (m_info.treinamento)
            header << QStringLiteral("# treinamento: sim");
        header << QStringLiteral("# (reproduza com: zampo-host --replay ARQUIVO --db CÓPIA-DO-BANCO)");
        lines = header + lines;
        m_headerWritten = true;
    }
    QByteArray bytes;
    for (const QString &line : std::as_const(lines))
        bytes += line.toUtf8() + '\n';
    QString error;
    if (!m_file.append(bytes, error))
        stop(error);
}

// Closes the file, which frees its lock, while the screen goes on working. m_stopped lets one
// message through per session.
void Recorder::stop(const QString &reason)
{
    if (m_stopped)
        return;
    m_stopped = true;
    m_file.close();
    const QString message =
        QStringLiteral("Caixa preta: esta sessão não está sendo gravada (%1).").arg(reason);
    qWarning("%s", qPrintable(message));
    // After the screen's own showing, which paints its message lines.
    QTimer::singleShot(0, this, [this, message] { Q_EMIT failed(message); });
}

void Recorder::sessionStarted()
{
    m_session = true;
    m_stopped = false;
    m_headerWritten = false;
    m_sessionStart = clock ? clock() : localClock();
    m_elapsed.start();
    m_lastEnd = 0;
    m_lastMinute.clear();
    m_typed.clear();
    m_action.reset();
    m_orphans.clear();
    m_openDialogs.clear();
    connectButtons();
    if (!m_settings.enabled) {
        m_stopped = true; // turned off: no message
        return;
    }
    QString error;
    if (!m_file.open(m_settings, m_sessionStart.date(),
                     m_info.treinamento ? QStringLiteral("treinamento-") : QString(), error))
        stop(error);
}

void Recorder::sessionEnded()
{
    // The action that closed the screen (a shortcut, the exit button) ends here.
    end();
    const QList<Answer> orphans = std::exchange(m_orphans, {});
    for (const Answer &a : orphans)
        comment(
            QStringLiteral("# não gravado: o diálogo %1 apareceu sem uma ação gravada").arg(a.description));
    // What is still held back has to be written before the end line, and the file closes only
    // after that.
    flushTyped();
    write({QStringLiteral("# fim: ") +
           m_sessionStart.addMSecs(now()).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))});
    m_file.close();
    m_session = false;
}

void Recorder::connectButtons()
{
    if (!m_screen)
        return;
    const QList<QAbstractButton *> buttons = m_screen->findChildren<QAbstractButton *>();
    // Each session's start comes through here, and m_buttons keeps a button from being connected
    // twice, which would handle its signals twice. One without a name is left out because the
    // "click" line needs the name.
    for (QAbstractButton *button : buttons) {
        // The screen's own (a window over it, such as the training panel, has its own events).
        if (m_buttons.contains(button) || button->objectName().isEmpty() || button->window() != m_screen)
            continue;
        m_buttons.insert(button);
        connect(button, &QAbstractButton::pressed, this, [this, button] { buttonPressed(button); });
        connect(button, &QAbstractButton::released, this, [this, button] { buttonReleased(button); });
        connect(button, &QAbstractButton::clicked, this, [this, button] { buttonClicked(button); });
        connect(button, &QObject::destroyed, this, [this, button] { m_buttons.remove(button); });
    }
}

// A dialog shown with no action in hand goes to m_orphans: packet() claims it for a reading, or
// begin() or sessionEnded() reports it as unrecorded.
void Recorder::dialogShown(QDialog *dialog)
{
    m_openDialogs << dialog;
    Answer a;
    a.dialog = dialog;
    a.description = host::describeDialog(dialog);
    a.shownAt = now();
    if (m_action)
        m_action->answers << a;
    else
        m_orphans << a;
}

void Recorder::dialogHidden(QDialog *dialog)
{
    m_openDialogs.removeAll(dialog);
    m_openDialogs.removeAll(nullptr);
    QList<Answer> *lists[] = {m_action ? &m_action->answers : nullptr, &m_orphans};
    for (QList<Answer> *list : lists) {
        if (!list)
            continue;
        for (Answer &a : *list) {
            if (a.dialog == dialog && !a.closed) {
                a.closed = true;
                a.answer = host::answerGiven(dialog);
                return;
            }
        }
    }
}

void Recorder::mousePressed(QWidget *widget)
{
    bool takesFocus = false;
    // The walk stops at the window but goes through a popup to the widget it belongs to. One
    // widget on the way that takes focus by click is enough for the comment.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (m_buttons.contains(qobject_cast<QAbstractButton *>(w)))
            return; // a button: its click is recorded
        takesFocus = takesFocus || (w->focusPolicy() & Qt::ClickFocus);
        if (w->isWindow() && w->windowType() != Qt::Popup)
            break;
    }
    if (!takesFocus)
        return; // a click on a label or a panel changes nothing
    comment(QStringLiteral("# não gravado: um clique do mouse em %1").arg(namedWidget(widget)));
}

void Recorder::packet(const QString &command, const QString &text)
{
    if (!recording())
        return;
    const QString line = text.isEmpty() ? QStringLiteral("# não gravado: uma leitura vazia (%1)").arg(command)
                                        : command + QLatin1Char(' ') + host::escapeArgument(text);
    // Read while a dialog waits for the operator: no script command can place it there.
    if (!m_openDialogs.isEmpty() || (m_action && !m_action->button)) {
        comment(QStringLiteral("# não gravado: durante um diálogo, ") + line);
        return;
    }
    // The screen has handled the packet already: the dialogs shown since the
    // last action were its own.
    Action action;
    // A press still waiting for its click stays in m_action; the reading is written at once, ahead
    // of it.
    action.line = line;
    action.answers = std::exchange(m_orphans, {});
    // With dialogs, the reading is dated from the first one's showing, so the time the operator
    // took to answer is not written as a wait.
    action.startedAt = action.answers.isEmpty() ? now() : action.answers.first().shownAt;
    finish(std::move(action));
}

void Recorder::buttonPressed(QAbstractButton *button)
{
    // A button worked from the keyboard comes here with the key already in hand, and remains a
    // "key" line.
    if (!recording() || m_action || !m_openDialogs.isEmpty())
        return;
    // The action opens at the press and closes at clicked(). Qt calls slots in the order of
    // connection, so dialogs opened by handlers connected before the recorder's own fall inside
    // it.
    Action action;
    action.line = QStringLiteral("click ") + button->objectName();
    action.button = button;
    begin(std::move(action));
}

void Recorder::buttonReleased(QAbstractButton *button)
{
    // released() comes before clicked(), so the check waits for the event loop; by then a
    // completed click has ended the action. The guard is null if the button has been destroyed
    // meanwhile.
    if (m_action && m_action->button == button)
        QTimer::singleShot(0, this, [this, guard = QPointer<QAbstractButton>(button)] {
            if (guard)
                checkLostClick(guard);
        });
}

void Recorder::buttonClicked(QAbstractButton *button)
{
    if (m_action && m_action->button == button)
        end();
}

// A press released off the button clicks nothing: once everything it started
// has returned, the click in hand is dropped.
void Recorder::checkLostClick(QAbstractButton *button)
{
    if (!m_action || m_action->button != button)
        return;
    // A click handler that runs an event loop of its own lets this timer fire while the click is
    // still at work: pressed at level 1, with a dialog's loop at level 2, the check is put off.
    if (!m_openDialogs.isEmpty() || loopLevel() > m_action->loopLevel) {
        QTimer::singleShot(0, this, [this, guard = QPointer<QAbstractButton>(button)] {
            if (guard)
                checkLostClick(guard);
        });
        return;
    }
    m_action.reset();
}

} // namespace blackbox
