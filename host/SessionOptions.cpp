/*
 * Registers the replay and training options on the host's parser and, once the command line is
 * parsed, turns them into replay parts and environment variables. The constructor must run before
 * parsing and prepare after it, on the same parser. prepare must also come before the plug-in
 * loads, because the variables are how its settings reach it. The parts it stores are what
 * replaying() and parts() later report to the host.
 */
#include "SessionOptions.h"

#include "base/Error.h"
#include "db/ServerName.h"
#include "db/postgres/PostgresServer.h"

#include <QFile>
#include <QFileInfo>

namespace host {

namespace {

// The same database, however the path is written; a server as messages show
// it (the recording never holds the password).
bool sameDatabase(const QString &recorded, const QString &database)
{
    // Without this, two empty names would compare as equal below.
    if (recorded.trimmed().isEmpty() || database.trimmed().isEmpty())
        return false;
    // Starts as the raw text, so a folder path, or a server text that fails to parse, is still
    // compared as given.
    QString shown = database;
    if (db::serverNameKind(database) == db::ServerNameKind::Server) {
        try {
            shown = db::postgres::parseServerText(database).display();
        } catch (const db::Error &) {
        }
    }
    if (recorded == database || recorded == shown)
        return true;
    // Canonical paths resolve symbolic links and relative parts, so two spellings of one folder
    // match. A missing path has an empty canonical form, and the exists() tests keep two missing
    // paths from matching.
    const QFileInfo fa(recorded), fb(database);
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

} // namespace

SessionOptions::SessionOptions(QCommandLineParser &parser)
    : m_replay(QStringLiteral("replay"),
               QStringLiteral(
                   "Reproduz numa CÓPIA do banco (--db) as sessões gravadas pela caixa preta em FILE, com o "
                   "relógio, a estação e a empresa de cada uma, sem servidor gráfico, e escreve a "
                   "transcrição como --script."),
               QStringLiteral("FILE")),
      m_from(QStringLiteral("from"),
             QStringLiteral(
                 "Com --replay: só as sessões com ações a partir de HH:MM (cada uma desde o seu início)."),
             QStringLiteral("HH:MM")),
      m_to(QStringLiteral("to"), QStringLiteral("Com --replay: só as ações antes de HH:MM."),
           QStringLiteral("HH:MM")),
      m_training(QStringLiteral("training"),
                 QStringLiteral(
                     "Estação de treinamento: abre o ponto de controle numa cópia temporária do banco, "
                     "com leitores virtuais, etiquetas numa janela e um EcoTrace simulado; nada é gravado "
                     "na produção."))
{
    parser.addOptions({m_replay, m_from, m_to, m_training});
}

// Option conflicts are settled first, then the times, then the file; the replay's own variables
// are set only after everything has passed. main calls fixStationAndClock afterwards, so a clock
// set there replaces the one from here.
int SessionOptions::prepare(const QCommandLineParser &parser, const QString &database, bool scripted,
                            const std::function<void(const QString &)> &say)
{
    // Comes before the early return below, so training works without a replay.
    if (parser.isSet(m_training))
        qputenv("ZAMPO_TRAINING", "1");
    if (!parser.isSet(m_replay)) {
        if (parser.isSet(m_from) || parser.isSet(m_to)) {
            say(QStringLiteral("--from e --to só valem com --replay"));
            return 2;
        }
        return 0;
    }
    if (scripted) {
        say(QStringLiteral("use --replay ou --script, não os dois"));
        return 2;
    }
    // This option is declared in the host's own list, hence the lookup by name.
    if (parser.isSet(QStringLiteral("non-modal"))) {
        say(QStringLiteral("--replay abre cada sessão numa tela modal; --non-modal não vale com ele"));
        return 2;
    }
    // A slot whose option is absent stays a null QTime, which hands planReplay no limit on that
    // side. A value such as "25:00" also parses to an invalid time, but ends with code 2.
    QTime window[2];
    const QCommandLineOption *options[2] = {&m_from, &m_to};
    for (int i = 0; i < 2; ++i) {
        if (!parser.isSet(*options[i]))
            continue;
        window[i] = QTime::fromString(parser.value(*options[i]).trimmed(), QStringLiteral("HH:mm"));
        if (!window[i].isValid()) {
            say(QStringLiteral("hora inválida (use HH:MM): %1").arg(parser.value(*options[i])));
            return 2;
        }
    }
    const QString fileName = parser.value(m_replay);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        say(QStringLiteral("não foi possível ler %1: %2").arg(fileName, file.errorString()));
        return 2;
    }
    QList<RecordedSession> sessions;
    ScriptError error;
    if (!parseRecording(QString::fromUtf8(file.readAll()), sessions, error)) {
        say(QStringLiteral("%1:%2: %3").arg(fileName).arg(error.line).arg(error.message));
        return 2;
    }
    // Covers every session in the recording, including those the time window would leave out,
    // since it runs before planReplay narrows the list.
    for (const RecordedSession &s : std::as_const(sessions)) {
        if (sameDatabase(s.banco, database)) {
            say(QStringLiteral(
                    "a sessão foi gravada no banco %1: reproduza-a numa cópia dele, nunca no próprio")
                    .arg(s.banco));
            return 2;
        }
    }
    m_parts = planReplay(sessions, window[0], window[1]);
    // An empty list would make replaying() false, and the host would open the ordinary screen
    // instead. It also guarantees the first() call below has an element.
    if (m_parts.isEmpty()) {
        say(QStringLiteral("nenhuma sessão de %1 tem ações nesse horário").arg(fileName));
        return 2;
    }
    // The plug-in's connection takes the clock when it opens; a replay is no
    // session of its own for the black box; it runs headless.
    qputenv("ZAMPO_FIXED_NOW",
            m_parts.first().session.start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1());
    qputenv("ZAMPO_BLACKBOX_DIR", "off");
    // A platform chosen by the user is kept. Setting one here also satisfies the host's
    // displayAvailable check when there is no DISPLAY.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return 0;
}

} // namespace host
