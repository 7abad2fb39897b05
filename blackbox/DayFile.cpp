/*
 * Gives each session a locked file in the recordings folder and appends to it within a size cap.
 * open() must succeed before append() can write: it secures the folder, prunes old recordings,
 * takes the first unlocked name of the day and then counts the folder's bytes. append() adds its
 * own writes to that count, and close() gives up the file and its lock. recordingDay() decides by
 * name alone what is a recording, both for pruning and for counting.
 */
#include "DayFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace blackbox {

namespace {

// Sessions open at once in one account, each with a file of its own.
constexpr int kMaxParallelFiles = 9;

// Call it straight after the failing call, before another one changes errno.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The folder exists, belongs to this account and only this account reaches it.
bool makePrivate(const QString &folder, QString &error)
{
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("não foi possível criar a pasta %1").arg(folder);
        return false;
    }
    const QByteArray path = QFile::encodeName(folder);
    struct stat st
    {
    };
    if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = QStringLiteral("%1 não é uma pasta").arg(folder);
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        error = QStringLiteral("a pasta %1 pertence a outra conta").arg(folder);
        return false;
    }
    // A mode other than exactly 0700 is changed, so 0755 loses its group and other bits and 0500
    // gains the write bit.
    if ((st.st_mode & 0777) != 0700 && ::chmod(path.constData(), 0700) != 0) {
        error = QStringLiteral("não foi possível proteger a pasta %1: %2").arg(folder, systemError());
        return false;
    }
    return true;
}

qint64 recordingsSize(const QString &folder)
{
    qint64 total = 0;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &f : files)
        if (recordingDay(f.fileName()))
            total += f.size();
    return total;
}

} // namespace

DayFile::~DayFile()
{
    close();
}

std::optional<QDate> recordingDay(const QString &fileName)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(?:treinamento-)?(\\d{4}-\\d{2}-\\d{2})(?:-\\d+)?\\.txt$"));
    const QRegularExpressionMatch m = pattern.match(fileName);
    if (!m.hasMatch())
        return std::nullopt;
    // "2026-13-40.txt" passes the pattern but is no date, so it is not a recording and is left
    // alone by the pruning.
    const QDate day = QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return std::nullopt;
    return day;
}

qint64 pruneRecordings(const QString &folder, const QDate &today, int days, qint64 maxBytes)
{
    // Today counts as one of the days: with today 2026-12-15 and 3 days, `first` is 2026-12-13 and
    // the files of the 12th go.
    const QDate first = today.addDays(-(days - 1));
    std::multimap<QDate, QFileInfo> kept;
    qint64 total = 0;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &f : files) {
        const std::optional<QDate> day = recordingDay(f.fileName());
        if (!day)
            continue;
        if (*day < first) {
            QFile::remove(f.absoluteFilePath());
            continue;
        }
        kept.emplace(*day, f);
        total += f.size();
    }
    // The oldest day goes first, and today's files are kept, so the total can stay above the cap.
    // A file that cannot be removed still counts.
    for (auto it = kept.begin(); total > maxBytes && it != kept.end() && it->first < today; ++it)
        if (QFile::remove(it->second.absoluteFilePath()))
            total -= it->second.size();
    return total;
}

bool DayFile::open(const Settings &settings, const QDate &day, const QString &prefix, QString &error)
{
    close();
    if (!makePrivate(settings.folder, error))
        return false;
    pruneRecordings(settings.folder, day, settings.days, settings.maxBytes);
    const QString base = QDir(settings.folder).filePath(prefix + day.toString(QStringLiteral("yyyy-MM-dd")));
    for (int n = 1; n <= kMaxParallelFiles; ++n) {
        const QString candidate =
            n == 1 ? base + QStringLiteral(".txt") : base + QStringLiteral("-%1.txt").arg(n);
        const int fd = ::open(QFile::encodeName(candidate).constData(),
                              O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            error = QStringLiteral("não foi possível abrir %1: %2").arg(candidate, systemError());
            return false;
        }
        // A busy name is skipped without waiting: while one session holds "2026-12-15.txt", the
        // next gets "2026-12-15-2.txt". The descriptor stays open in m_fd because closing it would
        // release the lock.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd); // another session writes this one
            continue;
        }
        m_fd = fd;
        m_path = candidate;
        m_maxBytes = settings.maxBytes;
        m_folderBytes = recordingsSize(settings.folder);
        return true;
    }
    error = QStringLiteral("há %1 sessões gravando ao mesmo tempo em %2")
                .arg(kMaxParallelFiles)
                .arg(settings.folder);
    return false;
}

bool DayFile::append(const QByteArray &bytes, QString &error)
{
    if (m_fd < 0) {
        error = QStringLiteral("arquivo fechado");
        return false;
    }
    // Checked before writing, so bytes that do not fit are refused as a whole; reaching the cap
    // exactly is allowed.
    if (m_folderBytes + bytes.size() > m_maxBytes) {
        error = QStringLiteral("a pasta das gravações chegou ao limite de %1")
                    .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).formattedDataSize(m_maxBytes));
        return false;
    }
    qsizetype done = 0;
    // write() may take only part of the bytes, or be interrupted by a signal; the loop goes on
    // from `done`.
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = QStringLiteral("não foi possível gravar em %1: %2").arg(m_path, systemError());
            return false;
        }
        done += n;
        m_folderBytes += n;
    }
    return true;
}

// May be called again without effect: m_fd is -1 afterwards, which append() takes as closed.
void DayFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd); // the lock goes with the descriptor
    m_fd = -1;
}

} // namespace blackbox
