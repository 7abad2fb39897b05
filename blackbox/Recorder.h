#pragma once
// The session black box: records what reaches the control point screen while
// an operator works, as a script that zampo-host --script and --replay play
// back (host/Script.h):
//
//   type 0105...\r      typed characters (a run typed without a pause is one line)
//   key F3              other keys and the screen's shortcuts (Ctrl+F4)
//   scan TEXT           a packet of the barcode reader; rfid TEXT of the RFID reader
//   click btnConfirma   a click on a button of the screen
//   answer row 2        the answer given to a modal dialog, before the action that opened it
//   wait 1300           the pause before the next action: rounded to 100 ms and at
//                       most 10 s, longer than any timer of the screen
//
// and comment lines: a header per session ("# sessão: 15/12/2026 08:00:00",
// workstation, company, login, version, database as messages show it, slaughter
// date), the clock whenever the minute changes ("# 10:42:13"), the end of the
// session, and what it saw but no script command repeats ("# não gravado: ...",
// such as a mouse click into a field or a reading that arrived while a dialog
// was open).
//
// Where it listens, at the screen's edges only: an application event filter for
// the keys and shortcuts that reach the screen's window (each one delivered again
// from inside the filter, so that the end of its handling is known and the
// dialogs it opened are its own), the buttons' pressed and clicked signals, the
// readers' packet signals (connected after the screen's, so a packet's dialogs
// are known when it is written) and the showing and hiding of modal dialogs. It
// never changes what the screen does with an event.
//
// A session runs from the screen being shown until it is hidden and goes whole
// to the file of the day it began (DayFile.h); each action is written as soon
// as its handling ends. A failure to write stops the recording of that session
// with one message (failed()); the screen goes on. Passwords are never written:
// the header carries the login and the database without its password, and a
// dialog's password field is left out.
//
// User-interface thread only. Destroyed with the screen (its parent).

#include "BlackBoxSettings.h"
#include "DayFile.h"
#include "host/Script.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <functional>
#include <optional>

class QAbstractButton;
class QDialog;
class QWidget;

namespace devices {
class LeitoresSerial;
}

namespace blackbox {

struct SessionInfo
{
    QString estacao;
    QString empresa;
    QString usuario;
    QString banco; // the database as messages show it: never a password
    QString versao;
    std::function<QString()> dataAbate; // read when the header is written, once the screen is shown
    bool treinamento = false;           // a training session: its own files ("treinamento-...")
};

class Recorder : public QObject
{
    Q_OBJECT
public:
    static constexpr int kWaitStepMs = 100;
    static constexpr int kMaxWaitMs = 10000;

    Recorder(QWidget *screen, devices::LeitoresSerial *leitores, SessionInfo info, Settings settings);
    ~Recorder() override;

    // The clock of the header and of the minute lines (a replayed session's fixed
    // clock, else the local one); pauses are measured on a monotonic timer.
    std::function<QDateTime()> clock;
    // The file the session in course is written to (empty when none).
    QString currentFile() const { return m_file.isOpen() ? m_file.path() : QString(); }

Q_SIGNALS:
    // Once per session, when its recording stopped; the text is for the operator.
    void failed(const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Answer
    {
        QPointer<QDialog> dialog;
        QString description; // "CAPTION | TEXT", taken when it was shown
        std::optional<host::DialogAnswer> answer;
        bool closed = false;
        qint64 shownAt = 0;
    };
    struct Action
    {
        QString line;                   // the command, or a comment ("# ...")
        std::optional<QChar> character; // typed: joins the run of "type"
        qint64 startedAt = 0;           // ms since the session began
        int loopLevel = 0;
        QPointer<QAbstractButton> button; // a click, until its clicked() arrives
        QList<Answer> answers;            // the dialogs it opened, in the order they were shown
    };

    bool recording() const { return m_session && !m_stopped; }
    bool belongsToScreen(QWidget *widget) const;
    bool shortcutOfScreen(QObject *receiver) const;
    bool deliverAsAction(QObject *receiver, QEvent *event, Action action);
    void begin(Action action);
    void end();
    void finish(Action action);
    void comment(const QString &text);
    void flushTyped();
    void write(QStringList lines);
    void stop(const QString &reason);
    qint64 now() const;

    void sessionStarted();
    void sessionEnded();
    void connectButtons();
    void dialogShown(QDialog *dialog);
    void dialogHidden(QDialog *dialog);
    void mousePressed(QWidget *widget);
    void packet(const QString &command, const QString &text);
    void buttonPressed(QAbstractButton *button);
    void buttonReleased(QAbstractButton *button);
    void buttonClicked(QAbstractButton *button);
    void checkLostClick(QAbstractButton *button);

    QPointer<QWidget> m_screen;
    SessionInfo m_info;
    Settings m_settings;
    DayFile m_file;
    bool m_session = false;
    bool m_stopped = false;
    bool m_headerWritten = false;
    QDateTime m_sessionStart;
    QElapsedTimer m_elapsed;
    qint64 m_lastEnd = 0;
    QString m_lastMinute;
    QString m_typed; // the run of typed characters not yet written
    QTimer m_typedTimer;
    std::optional<Action> m_action;
    QList<Answer> m_orphans; // dialogs shown while no action was in hand
    QList<QPointer<QDialog>> m_openDialogs;
    QSet<QAbstractButton *> m_buttons;
};

} // namespace blackbox
