#pragma once
// zampo-host's options for recorded sessions and training: --replay FILE (with
// --from HH:MM and --to HH:MM), which plays back a day the session black box
// recorded (Replay.h), and --training, which opens the control point as a
// training station on a scratch copy of the database (training/TrainingStation.h).
// User-interface thread (before the plug-in loads).

#include "Replay.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>

namespace host {

class SessionOptions
{
public:
    // Adds the options to the parser.
    explicit SessionOptions(QCommandLineParser &parser);

    // After parsing: checks the options and reads the recording, and sets what
    // the plug-in reads when it loads (the training request; for a replay the
    // first session's clock, no black box of its own, no display needed).
    // Returns 0 to go on, else the host's exit code (2: the options or the
    // recording cannot be used), after saying why through `say`.
    int prepare(const QCommandLineParser &parser, const QString &database, bool scripted,
                const std::function<void(const QString &)> &say);

    bool replaying() const { return !m_parts.isEmpty(); }
    const QList<ReplayPart> &parts() const { return m_parts; }

private:
    QCommandLineOption m_replay;
    QCommandLineOption m_from;
    QCommandLineOption m_to;
    QCommandLineOption m_training;
    QList<ReplayPart> m_parts;
};

} // namespace host
