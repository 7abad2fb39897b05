#pragma once
// zampo-host --replay FILE --db COPY: plays back what the session black box
// recorded (blackbox/Recorder.h) on a copy of the plant's database, with the
// workstation and company of each recorded session and the clock fixed at the
// start of the first one replayed (the day's date for all of them), and writes
// the transcript of --script (ScriptRunner.h), each session opened by a line
//
//   session: 15/12/2026 08:00:00 ESTACAO-01 empresa 1
//
// A recording is a script with comment lines: "# sessão: dd/mm/aaaa hh:mm:ss"
// opens each session, "# estação:", "# empresa:", "# banco:", "# treinamento:"
// describe it, and "# hh:mm:ss" lines give the clock as the minutes change.
// With --from HH:MM and --to HH:MM only the sessions with actions in that part
// of the day are replayed: each from its start (the screen must reach the state
// it was in), up to its last action before --to, and the transcript is written
// from its first action at or after --from. Plain data apart from runReplay
// (user-interface thread).

#include "Script.h"

#include <QDateTime>
#include <QList>
#include <QTextStream>
#include <QTime>
#include <functional>

namespace host {

struct RecordedSession
{
    QDateTime start;
    QString estacao;
    QString empresa;
    QString banco;
    bool treinamento = false;
    QList<ScriptCommand> commands;
    QList<QDateTime> times; // when each command was recorded
};

// Reads a whole recording; on the first line it cannot read, fills `error` (the
// line counted in the whole file) and returns false.
bool parseRecording(const QString &text, QList<RecordedSession> &sessions, ScriptError &error);

struct ReplayPart
{
    RecordedSession session; // its commands cut at the window's end
    int firstPrinted = 0;    // the transcript starts at this command
};

// The parts of the recording a window of the day selects (an invalid time is no
// bound); the day is that of the first session.
QList<ReplayPart> planReplay(const QList<RecordedSession> &sessions, const QTime &from, const QTime &to);

struct ReplayHooks
{
    std::function<void(double)> setEmpresa;
    std::function<void()> openScreen; // modal: returns once the screen is closed
};

// Replays the parts one after the other, each on a screen of its own; 0, or 1
// when a screen never appeared.
int runReplay(const QList<ReplayPart> &parts, const ReplayHooks &hooks, QTextStream &out);

} // namespace host
