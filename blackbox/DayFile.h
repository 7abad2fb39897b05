#pragma once
// The black box's files: one a day in a private folder ("2026-12-15.txt"; the
// training station's sessions in "treinamento-2026-12-15.txt"), each session
// appended whole to the file of the day it began. A session holds its file's
// lock while it runs; a second session open at the same time in the same
// account (two hosts, or a screen opened without waiting) takes the next free
// name ("2026-12-15-2.txt"), so that no file mixes the lines of two sessions.
//
// Every append reaches the system at once (no buffering in the process), so a
// crash loses nothing that was appended. Files of days past the retention, and
// while the folder's recordings are over the size cap the oldest days, are
// removed when a session opens its file; nothing else in the folder is touched.
// Any thread, one object per session.

#include "BlackBoxSettings.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>

namespace blackbox {

class DayFile
{
public:
    DayFile() = default;
    ~DayFile();
    DayFile(const DayFile &) = delete;
    DayFile &operator=(const DayFile &) = delete;

    // Makes the folder private (created 0700, or narrowed to 0700 when it is
    // this account's; another account's folder is refused), prunes it, and opens
    // the day's file (0600) for appending. False with the reason in `error`.
    bool open(const Settings &settings, const QDate &day, const QString &prefix, QString &error);
    // Appends the bytes; false (nothing written) when they would take the
    // folder's recordings past the size cap, or when the write failed.
    bool append(const QByteArray &bytes, QString &error);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    QString path() const { return m_path; }

private:
    int m_fd = -1;
    QString m_path;
    qint64 m_folderBytes = 0; // the folder's recordings, this file included
    qint64 m_maxBytes = 0;
};

// The day of a recording's file name, or nothing for any other file.
std::optional<QDate> recordingDay(const QString &fileName);

// Removes the recordings of days before `today` minus `days` + 1, then, while
// the recordings take more than `maxBytes`, those of the oldest days before
// `today`. Returns the bytes the recordings take afterwards.
qint64 pruneRecordings(const QString &folder, const QDate &today, int days, qint64 maxBytes);

} // namespace blackbox
