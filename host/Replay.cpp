/*
 * Turns the text of a recording into sessions and plays them back on screens. parseRecording cuts
 * the text at the session marks and hands each slice to readSession, which takes the header
 * fields, runs the slice through parseScript and gives each command the clock in force at its
 * line. planReplay works on that data alone, trimming each session to the wanted window and
 * marking where printing begins. runReplay then sets up the workstation and company for each part,
 * lets a ScriptRunner work while the modal screen is open and copies its transcript from the
 * marked command on.
 */
#include "Replay.h"

#include "ScriptRunner.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <memory>

namespace host {

namespace {

const QString kSessionMark = QStringLiteral("# sessão:");

// "# name: value" of a session's header, or nothing.
std::optional<std::pair<QString, QString>> headerField(const QString &line)
{
    // The name stops at the first colon, so the value may hold colons of its own.
    static const QRegularExpression field(QStringLiteral("^#\\s*([^:]+):\\s?(.*)$"));
    const QRegularExpressionMatch m = field.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    return std::pair{m.captured(1).trimmed(), m.captured(2).trimmed()};
}

// "# 10:42:13": the clock when the minute changed.
std::optional<QTime> clockLine(const QString &line)
{
    static const QRegularExpression clock(QStringLiteral("^#\\s*(\\d{2}:\\d{2}:\\d{2})\\s*$"));
    const QRegularExpressionMatch m = clock.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    const QTime t = QTime::fromString(m.captured(1), QStringLiteral("HH:mm:ss"));
    return t.isValid() ? std::optional<QTime>(t) : std::nullopt;
}

// One session's lines (from its mark to the next), numbered from `firstLine`.
bool readSession(const QStringList &lines, int firstLine, RecordedSession &session, ScriptError &error)
{
    QHash<int, QDateTime> timeOfLine; // by the line's number within the session, from 1
    QDateTime current = session.start;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        // The clock test must come before the header test: headerField would read "# 10:42:13" as
        // a field named "10".
        if (const std::optional<QTime> t = clockLine(line)) {
            QDateTime next(current.date(), *t);
            // The line gives only a time, so the date is carried on from the clock before. After
            // 23:59:40, "# 00:00:10" lands almost a day back and moves to the next date; a step
            // back of up to 60 seconds stays on the same date.
            if (next < current.addSecs(-60))
                next = next.addDays(1); // past midnight
            current = next;
            continue;
        }
        if (line.startsWith(QLatin1Char('#'))) {
            if (const auto field = headerField(line)) {
                if (field->first == QStringLiteral("estação"))
                    session.estacao = field->second;
                else if (field->first == QLatin1String("empresa"))
                    session.empresa = field->second;
                else if (field->first == QLatin1String("banco"))
                    session.banco = field->second;
                else if (field->first == QLatin1String("treinamento"))
                    session.treinamento = field->second == QLatin1String("sim");
            }
            continue;
        }
        timeOfLine.insert(i + 1, current);
    }
    ScriptError inner;
    // The slice is joined with its comment and blank lines still in place, so the line numbers
    // parseScript gives match the keys of timeOfLine.
    if (!parseScript(lines.join(QLatin1Char('\n')), session.commands, inner)) {
        error = {firstLine + inner.line - 1, inner.message};
        return false;
    }
    for (const ScriptCommand &c : std::as_const(session.commands))
        session.times << timeOfLine.value(c.line, current);
    return true;
}

QString sessionLine(const RecordedSession &s)
{
    QString line = QStringLiteral("session: %1 %2")
                       .arg(s.start.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                            s.estacao.isEmpty() ? QStringLiteral("-") : s.estacao);
    if (!s.empresa.isEmpty())
        line += QStringLiteral(" empresa ") + s.empresa;
    if (s.treinamento)
        line += QStringLiteral(" treinamento");
    return line;
}

} // namespace

// A session can be read only once its end is known, so each mark closes the session before it and
// the end of the text closes the last. On failure `sessions` still holds those read before the bad
// one.
bool parseRecording(const QString &text, QList<RecordedSession> &sessions, ScriptError &error)
{
    sessions.clear();
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    int start = -1;
    auto close = [&](int end) -> bool {
        if (start < 0)
            return true;
        RecordedSession session;
        const QString when = lines.at(start).trimmed().mid(kSessionMark.size()).trimmed();
        session.start = QDateTime::fromString(when, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        if (!session.start.isValid()) {
            error = {start + 1,
                     QStringLiteral("the session's clock \"%1\" is not dd/mm/yyyy hh:mm:ss").arg(when)};
            return false;
        }
        if (!readSession(lines.mid(start, end - start), start + 1, session, error))
            return false;
        sessions << session;
        return true;
    };
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.startsWith(kSessionMark)) {
            if (!close(i))
                return false;
            start = i;
        } else if (start < 0 && !line.isEmpty() && !line.startsWith(QLatin1Char('#'))) {
            error = {i + 1, QStringLiteral("a command before the first \"%1\" line").arg(kSessionMark)};
            return false;
        }
    }
    if (!close(static_cast<int>(lines.size())))
        return false;
    if (sessions.isEmpty()) {
        error = {1, QStringLiteral("no recorded session (no \"%1\" line)").arg(kSessionMark)};
        return false;
    }
    return true;
}

QList<ReplayPart> planReplay(const QList<RecordedSession> &sessions, const QTime &from, const QTime &to)
{
    QList<ReplayPart> parts;
    if (sessions.isEmpty())
        return parts;
    const QDate day = sessions.first().start.date();
    const QDateTime begin = from.isValid() ? QDateTime(day, from) : QDateTime();
    const QDateTime end = to.isValid() ? QDateTime(day, to) : QDateTime();
    for (const RecordedSession &s : sessions) {
        ReplayPart part{s, -1};
        part.session.commands.clear();
        part.session.times.clear();
        // With a window of 10:00 to 11:00 and commands at 09:40, 10:05 and 11:10, the first two
        // are kept and firstPrinted becomes 1: the one at 09:40 is replayed but not printed.
        for (int i = 0; i < s.commands.size(); ++i) {
            const QDateTime t = s.times.value(i, s.start);
            if (end.isValid() && t >= end)
                break;
            part.session.commands << s.commands.at(i);
            part.session.times << t;
            if (part.firstPrinted < 0 && (!begin.isValid() || t >= begin))
                part.firstPrinted = i;
        }
        // With a bound set, a session needs a command inside the window. With none, even a session
        // without commands is kept, and its -1 becomes 0 below.
        const bool inWindow = part.firstPrinted >= 0 || (!begin.isValid() && !end.isValid());
        if (!inWindow || (end.isValid() && s.start >= end))
            continue;
        part.firstPrinted = std::max(part.firstPrinted, 0);
        parts << part;
    }
    return parts;
}

int runReplay(const QList<ReplayPart> &parts, const ReplayHooks &hooks, QTextStream &out)
{
    int status = 0;
    for (const ReplayPart &part : parts) {
        const RecordedSession &s = part.session;
        // The workstation and the company the session was recorded with. The
        // clock stays the first session's (SessionOptions sets it before the
        // plug-in connects): the connection takes the server's clock once, and
        // the screen refuses a local clock hours away from it.
        if (!s.estacao.isEmpty()) {
            qputenv("ZAMPO_COMPUTER_NAME", s.estacao.toLocal8Bit());
            qunsetenv("ClientName");
        }
        bool numero = false;
        // An empty or non-numeric company fails the conversion, and the hook is not called. Unlike
        // openScreen, setEmpresa may be left unset.
        const double empresa = s.empresa.toDouble(&numero);
        if (numero && hooks.setEmpresa)
            hooks.setEmpresa(empresa);

        out << sessionLine(s) << '\n';
        out.flush();
        QString captured;
        QTextStream stream(&captured);
        auto runner = std::make_unique<ScriptRunner>(s.commands, stream);
        // openScreen returns only once the screen is closed, so the runner has to be watching
        // before the call.
        runner->watch();
        hooks.openScreen();
        const bool seen = runner->screenSeen();
        // The runner goes after screenSeen has been asked and before the captured text is split,
        // so it can add nothing later.
        runner.reset();
        stream.flush();
        // The actions before the window only bring the screen to where it was.
        int echoes = 0;
        bool printing = part.firstPrinted == 0;
        const QStringList lines = captured.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            // Each "> " line counts as one command, from 0. With firstPrinted 1 the first such
            // line compares 0 and the second compares 1, which turns printing on for that line and
            // the rest.
            if (!printing && line.startsWith(QLatin1String("> ")) && echoes++ == part.firstPrinted)
                printing = true;
            if (printing)
                out << line << '\n';
        }
        out.flush();
        if (!seen) {
            out << QStringLiteral("session: the screen never appeared; nothing was replayed") << '\n';
            status = 1;
        }
    }
    out.flush();
    return status;
}

} // namespace host
