// zampo-host: the stand-in for the ERP host. It loads the plug-in, hands it the
// connection text and the company through the exported functions, opens the
// control point and runs the event loop, as the suite's desktop does. It also
// creates and checks databases and the demo plant for support staff and tests,
// and replays recorded operator sessions against the real screen (--script, with
// a fixed workstation name and clock: --station, --now), writing their
// transcript to standard output.

#include "LabelPreview.h"
#include "OptionChecks.h"
#include "ScriptRunner.h"
#include "SessionOptions.h"
#include "base/Error.h"
#include "db/Schema.h"
#include "db/SchemaUpgrade.h"
#include "db/ServerName.h"
#include "db/demo/DemoPlant.h"
#include "db/postgres/PostgresCopy.h"
#include "db/postgres/PostgresServer.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <dlfcn.h>
#include <exception>
#include <memory>
#include <optional>

namespace {

using DBSyncXEFn = void (*)(void *, void *, const char *);
using SetEmpresaFn = void (*)(double);
using ExFn = void (*)(void *, bool);
using LibExitFn = void (*)();

int g_argc = 1;
char g_arg0[] = "zampo-host";
char *g_argv[] = {g_arg0, nullptr};

void say(const QString &text)
{
    std::fprintf(stderr, "zampo-host: %s\n", text.toLocal8Bit().constData());
}

bool displayAvailable()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The plug-in beside this program (a build tree), else where the package puts
// it relative to this program (so that an unpacked package finds its own), else
// the installed one.
QString defaultPluginPath(const char *argv0)
{
    QString dir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    if (dir.isEmpty())
        dir = QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath();
    const QString name = QStringLiteral("/libzampo_rastreabilidade.so");
    const QStringList candidates{dir + name,
                                 QDir::cleanPath(dir + QStringLiteral("/" ZAMPO_PLUGIN_RELATIVE_DIR)) + name,
                                 QStringLiteral(ZAMPO_PLUGIN_INSTALL_DIR) + name};
    for (const QString &candidate : candidates)
        if (QFileInfo::exists(candidate))
            return candidate;
    return candidates.first();
}

// Runs `work` with a QCoreApplication alive when the host has none yet (QtSql
// loads its drivers through it); the plug-in later creates its own application.
template <typename F> void withCoreApplication(F &&work)
{
    if (QCoreApplication::instance()) {
        work();
        return;
    }
    QCoreApplication app(g_argc, g_argv);
    work();
}

void saveScreenshot(QWidget *target, const QString &screenshot)
{
    if (!target->grab().save(screenshot))
        say(QStringLiteral("não foi possível gravar %1").arg(screenshot));
    else
        say(QStringLiteral("tela gravada em %1").arg(screenshot));
}

// Reads and checks the whole script before anything opens; false after saying why.
bool readScript(const QString &fileName, QList<host::ScriptCommand> &commands)
{
    QFile file(fileName);
    const bool opened = fileName == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                       : file.open(QIODevice::ReadOnly);
    if (!opened) {
        say(QStringLiteral("não foi possível ler %1: %2").arg(fileName, file.errorString()));
        return false;
    }
    host::ScriptError error;
    if (!host::parseScript(QString::fromUtf8(file.readAll()), commands, error)) {
        say(QStringLiteral("%1:%2: %3").arg(fileName).arg(error.line).arg(error.message));
        return false;
    }
    return true;
}

void grabAndClose(const QString &screenshot)
{
    QWidget *target = QApplication::activeModalWidget();
    if (!target) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isWindow())
                target = w;
    }
    if (target && !screenshot.isEmpty())
        saveScreenshot(target, screenshot);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->close();
    QCoreApplication::quit();
}

// Every command-line option of the host; the parser lists them in the order
// addTo adds them.
struct HostOptions
{
    QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Mostra esta ajuda.")};
    QCommandLineOption db{QStringLiteral("db"),
                          QStringLiteral("Banco de dados (SERVER NAME): a pasta do banco SQLite."),
                          QStringLiteral("PATH")};
    QCommandLineOption user{QStringLiteral("user"), QStringLiteral("Usuário do banco (USER NAME)."),
                            QStringLiteral("NAME")};
    QCommandLineOption company{QStringLiteral("company"),
                               QStringLiteral("Empresa (DEFAULT COMPANY); também chama SetEmpresa."),
                               QStringLiteral("N")};
    QCommandLineOption connection{
        QStringLiteral("connection"),
        QStringLiteral("Arquivo com o texto de conexão (linhas NOME=VALOR); as opções acima o substituem. "
                       "A senha vem da linha PASSWORD ou da variável ZAMPO_DB_PASSWORD."),
        QStringLiteral("FILE")};
    QCommandLineOption nonModal{QStringLiteral("non-modal"),
                                QStringLiteral("Abre a tela sem esperar (não modal).")};
    QCommandLineOption createDemo{
        QStringLiteral("create-demo"),
        QStringLiteral("Cria a planta de demonstração em --db (se ainda não existir) e continua.")};
    QCommandLineOption date{QStringLiteral("date"),
                            QStringLiteral("Data de abate da planta de demonstração (dd/mm/aaaa)."),
                            QStringLiteral("DATE")};
    QCommandLineOption ecotrace{QStringLiteral("demo-ecotrace"),
                                QStringLiteral("Inclui na demonstração a integração ECOTRACE com a URL."),
                                QStringLiteral("URL")};
    QCommandLineOption createDb{QStringLiteral("create-db"),
                                QStringLiteral("Cria um banco vazio em --db e termina.")};
    QCommandLineOption checkDb{
        QStringLiteral("check-db"),
        QStringLiteral(
            "Confere o banco em --db com o desta versão (tabelas, colunas, índices, visões, unidades, "
            "sequências), lista cada diferença e termina.")};
    QCommandLineOption upgradeDb{
        QStringLiteral("upgrade-db"),
        QStringLiteral(
            "Atualiza o banco em --db para a versão desta versão do sistema, uma etapa por versão, "
            "depois de uma cópia de segurança (SQLite: pasta datada ao lado do banco; servidor: "
            "--pg-dump ou --no-backup), e termina.")};
    QCommandLineOption pgDump{QStringLiteral("pg-dump"),
                              QStringLiteral("Com --upgrade-db num servidor: a cópia pelo pg_dump em FILE."),
                              QStringLiteral("FILE")};
    QCommandLineOption noBackup{QStringLiteral("no-backup"),
                                QStringLiteral("Com --upgrade-db: sem cópia de segurança (já feita).")};
    QCommandLineOption plugin{QStringLiteral("plugin"),
                              QStringLiteral("Caminho do plug-in (padrão: ao lado deste programa)."),
                              QStringLiteral("PATH")};
    QCommandLineOption ownApp{
        QStringLiteral("own-app"),
        QStringLiteral("O hospedeiro cria a QApplication antes de carregar o plug-in.")};
    QCommandLineOption quitAfter{QStringLiteral("quit-after"),
                                 QStringLiteral("Fecha a tela e termina após MS milissegundos."),
                                 QStringLiteral("MS")};
    QCommandLineOption screenshot{
        QStringLiteral("screenshot"),
        QStringLiteral(
            "Grava a imagem da tela em FILE (PNG) antes de fechar; use com --quit-after ou --script."),
        QStringLiteral("FILE")};
    QCommandLineOption script{
        QStringLiteral("script"),
        QStringLiteral("Executa na tela a sessão do operador gravada em FILE (\"-\": entrada padrão), sem "
                       "servidor gráfico, e escreve a transcrição na saída padrão. Comandos, um por linha: "
                       "key NOME, type TEXTO, scan TEXTO, rfid TEXTO, click NOME, answer ok|cancel|yes|no|"
                       "row N|text TEXTO, wait MS, dump."),
        QStringLiteral("FILE")};
    QCommandLineOption station{
        QStringLiteral("station"),
        QStringLiteral("Nome da estação de trabalho com que os parâmetros são lidos (em vez do nome deste "
                       "computador; ClientName é ignorado)."),
        QStringLiteral("NAME")};
    QCommandLineOption now{
        QStringLiteral("now"),
        QStringLiteral("Fixa o relógio do servidor e o local em \"dd/mm/aaaa hh:mm:ss\"; é também a data da "
                       "planta de demonstração quando --date não é dada."),
        QStringLiteral("DATETIME")};
    // The label of one registration drawn into a PNG instead of printed.
    QCommandLineOption labelPreview{
        QStringLiteral("label-preview"),
        QStringLiteral(
            "Desenha em --out (PNG) a etiqueta do registro de abate com a SEQUENCIA na data de abate "
            "(--date, senão a de --now, senão hoje), sem imprimir, e termina."),
        QStringLiteral("SEQUENCIA")};
    QCommandLineOption out{QStringLiteral("out"), QStringLiteral("Arquivo PNG de --label-preview."),
                           QStringLiteral("FILE")};
    QCommandLineOption layout{
        QStringLiteral("layout"),
        QStringLiteral(
            "Layout desenhado por --label-preview (padrão: o dos parâmetros do ponto de controle)."),
        QStringLiteral("ID")};

    void addTo(QCommandLineParser &parser) const
    {
        parser.addOptions({help, db, user, company, connection, nonModal, createDemo, date, ecotrace,
                           createDb, checkDb, plugin, ownApp, quitAfter, screenshot, script, station, now});
        parser.addOptions({labelPreview, out, layout});
        parser.addOptions({upgradeDb, pgDump, noBackup});
    }
};

// The connection text, as the ERP builds it, with what the host itself needs of it.
struct ConnectionText
{
    QMap<QString, QString> values;
    QByteArray text;
    std::optional<double> company;
    QString database; // its "SERVER NAME"
};

// Parses the command line; an exit code when the host ends here (a bad option, --help).
std::optional<int> parseArguments(QCommandLineParser &parser, const HostOptions &o, int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (!parser.parse(arguments)) {
        say(parser.errorText());
        return 2;
    }
    if (parser.isSet(o.help)) {
        std::fprintf(stdout, "%s\nPlug-in: %s\n", parser.helpText().toLocal8Bit().constData(),
                     defaultPluginPath(argv[0]).toLocal8Bit().constData());
        return 0;
    }
    if (const QString problem = host::invalidOption(parser); !problem.isEmpty()) {
        say(problem);
        return 2;
    }
    return std::nullopt;
}

// The workstation name and the clock are read by the plug-in (base/Platform.h),
// so they are set before it loads. False after saying why.
bool fixStationAndClock(const QCommandLineParser &parser, const HostOptions &o, QDateTime &now)
{
    if (parser.isSet(o.station)) {
        qputenv("ZAMPO_COMPUTER_NAME", parser.value(o.station).toLocal8Bit());
        qunsetenv("ClientName");
    }
    if (parser.isSet(o.now)) {
        now = QDateTime::fromString(parser.value(o.now).trimmed(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        if (!now.isValid()) {
            say(QStringLiteral("data e hora inválidas (use \"dd/mm/aaaa hh:mm:ss\"): %1")
                    .arg(parser.value(o.now)));
            return false;
        }
        qputenv("ZAMPO_FIXED_NOW", now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1());
    }
    return true;
}

// The connection text from the options and the --connection file; false after saying why.
bool buildConnectionText(const QCommandLineParser &parser, const HostOptions &o, ConnectionText &connection)
{
    QMap<QString, QString> &values = connection.values;
    const QStringList order{QStringLiteral("SERVER NAME"), QStringLiteral("USER NAME"),
                            QStringLiteral("PASSWORD"), QStringLiteral("DEFAULT COMPANY")};
    QByteArray fileText;
    if (parser.isSet(o.connection)) {
        QFile file(parser.value(o.connection));
        if (!file.open(QIODevice::ReadOnly)) {
            say(QStringLiteral("não foi possível ler %1: %2").arg(file.fileName(), file.errorString()));
            return false;
        }
        fileText = file.readAll();
    }
    if (parser.isSet(o.db))
        values.insert(QStringLiteral("SERVER NAME"), parser.value(o.db));
    if (parser.isSet(o.user))
        values.insert(QStringLiteral("USER NAME"), parser.value(o.user));
    if (!qEnvironmentVariableIsEmpty("ZAMPO_DB_PASSWORD"))
        values.insert(QStringLiteral("PASSWORD"), qEnvironmentVariable("ZAMPO_DB_PASSWORD"));
    if (parser.isSet(o.company)) {
        bool ok = false;
        connection.company = parser.value(o.company).toDouble(&ok);
        if (!ok) {
            say(QStringLiteral("--company precisa de um número: %1").arg(parser.value(o.company)));
            return false;
        }
        values.insert(QStringLiteral("DEFAULT COMPANY"), parser.value(o.company));
    }
    // Options come first, so that they win over the file's lines (the first line wins).
    for (const QString &name : order)
        if (values.contains(name))
            connection.text += (name + QLatin1Char('=') + values.value(name)).toLocal8Bit() + "\r\n";
    connection.text += fileText;
    connection.database = values.value(QStringLiteral("SERVER NAME"));
    return true;
}

// Checks the database against this version's and lists each problem; the exit code.
int checkDatabase(const QString &database, const QString &nomeBanco)
{
    QStringList problems;
    withCoreApplication([&] { problems = db::schema::checkDatabase(database); });
    for (const QString &p : problems)
        std::fprintf(stdout, "%s\n", p.toLocal8Bit().constData());
    if (problems.isEmpty())
        std::fprintf(stdout, "Banco %s conferido: sem problemas.\n", nomeBanco.toLocal8Bit().constData());
    return problems.isEmpty() ? 0 : 1;
}

// The demo plant's settings from the options; false after saying why.
bool demoOptions(const QCommandLineParser &parser, const HostOptions &o, const QDateTime &now,
                 demo::Options &options)
{
    if (now.isValid())
        options.dataAbate = now.date();
    if (parser.isSet(o.station))
        options.estacao = parser.value(o.station);
    if (parser.isSet(o.date)) {
        options.dataAbate = QDate::fromString(parser.value(o.date), QStringLiteral("dd/MM/yyyy"));
        if (!options.dataAbate.isValid()) {
            say(QStringLiteral("data inválida (use dd/mm/aaaa): %1").arg(parser.value(o.date)));
            return false;
        }
    }
    if (parser.isSet(o.ecotrace)) {
        options.ecotrace = true;
        options.ecotraceUrl = parser.value(o.ecotrace);
    }
    return true;
}

// Fills the database with the demo plant unless it already holds one; an exit
// code when the host ends here. Raises what the database raises.
std::optional<int> createDemoPlant(const QCommandLineParser &parser, const HostOptions &o,
                                   const QString &database, const QString &nomeBanco, const QDateTime &now)
{
    if (db::schema::databaseExists(database)) {
        say(QStringLiteral("%1 já contém um banco; mantido como está").arg(nomeBanco));
        return std::nullopt;
    }
    demo::Options options;
    if (!demoOptions(parser, o, now, options))
        return 2;
    withCoreApplication([&] {
        if (db::serverNameKind(database) != db::ServerNameKind::Server) {
            demo::createDemoPlant(database, options);
            return;
        }
        // On a server the plant is built in a scratch folder and copied
        // into a database the schema tool creates.
        QTemporaryDir rascunho;
        if (!rascunho.isValid())
            throw db::Error(QStringLiteral("pasta temporária indisponível: ") + rascunho.errorString());
        const QString pasta = rascunho.filePath(QStringLiteral("planta"));
        demo::createDemoPlant(pasta, options);
        db::schema::createDatabase(database);
        db::postgres::copyFolderToServer(pasta, database);
    });
    say(QStringLiteral("planta de demonstração criada em %1 para %2")
            .arg(nomeBanco, options.dataAbate.toString(QStringLiteral("dd/MM/yyyy"))));
    return std::nullopt;
}

// --create-db, --upgrade-db, --check-db and --create-demo; an exit code when the
// host ends here.
std::optional<int> runDatabaseTasks(const QCommandLineParser &parser, const HostOptions &o,
                                    const QString &database, const QDateTime &now)
{
    // What the messages show of the database: a server text without its password.
    const bool servidor = db::serverNameKind(database) == db::ServerNameKind::Server;
    const QString nomeBanco = servidor ? db::postgres::parseServerText(database).display() : database;
    try {
        if (parser.isSet(o.createDb) || parser.isSet(o.checkDb) || parser.isSet(o.createDemo) ||
            parser.isSet(o.upgradeDb)) {
            if (database.isEmpty()) {
                say(QStringLiteral("informe o banco com --db"));
                return 2;
            }
        }
        if (parser.isSet(o.createDb)) {
            withCoreApplication([&] { db::schema::createDatabase(database); });
            say(QStringLiteral("banco criado em %1").arg(nomeBanco));
            return 0;
        }
        if (parser.isSet(o.upgradeDb)) {
            db::schema::UpgradeOptions options;
            options.dumpFile = parser.value(o.pgDump);
            options.withoutBackup = parser.isSet(o.noBackup);
            withCoreApplication([&] {
                db::schema::upgradeDatabase(database, options, [](const QString &line) {
                    std::fprintf(stdout, "%s\n", line.toLocal8Bit().constData());
                    std::fflush(stdout);
                });
            });
        }
        if (parser.isSet(o.checkDb) || parser.isSet(o.upgradeDb))
            return checkDatabase(database, nomeBanco);
        if (parser.isSet(o.createDemo))
            return createDemoPlant(parser, o, database, nomeBanco, now);
    } catch (const std::exception &e) {
        say(QString::fromUtf8(e.what()));
        return 1;
    }
    return std::nullopt;
}

int previewLabel(const QCommandLineParser &parser, const HostOptions &o, const ConnectionText &connection,
                 const QDateTime &now)
{
    const QDate date = parser.isSet(o.date)
                           ? QDate::fromString(parser.value(o.date), QStringLiteral("dd/MM/yyyy"))
                           : (now.isValid() ? now.date() : QDate::currentDate());
    return host::labelPreview(
        {connection.values, parser.value(o.labelPreview), date, parser.value(o.layout), parser.value(o.out)});
}

// The plug-in and the four functions the ERP calls.
struct Plugin
{
    void *library = nullptr;
    DBSyncXEFn dbSync = nullptr;
    SetEmpresaFn setEmpresa = nullptr;
    ExFn exF = nullptr;
    LibExitFn libExit = nullptr;
};

// Loads the plug-in; false after saying why.
bool loadPlugin(const QString &pluginPath, Plugin &plugin)
{
    plugin.library = dlopen(QFile::encodeName(pluginPath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!plugin.library) {
        say(QStringLiteral("não foi possível carregar o plug-in: %1").arg(QString::fromLocal8Bit(dlerror())));
        return false;
    }
    plugin.dbSync = reinterpret_cast<DBSyncXEFn>(dlsym(plugin.library, "DBSyncXE"));
    plugin.setEmpresa = reinterpret_cast<SetEmpresaFn>(dlsym(plugin.library, "SetEmpresa"));
    plugin.exF = reinterpret_cast<ExFn>(dlsym(plugin.library, "Ex_F_PontoControleRastreabilidade1"));
    plugin.libExit = reinterpret_cast<LibExitFn>(dlsym(plugin.library, "LibExit"));
    if (!plugin.dbSync || !plugin.setEmpresa || !plugin.exF || !plugin.libExit) {
        say(QStringLiteral("o plug-in não exporta as quatro funções esperadas"));
        dlclose(plugin.library);
        return false;
    }
    return true;
}

// What the screen's session needs besides the plug-in.
struct ScreenSession
{
    const QCommandLineParser &parser;
    const HostOptions &o;
    const host::SessionOptions &sessionOptions;
    const QList<host::ScriptCommand> &script;
    const ConnectionText &connection;
};

// Hands the connection over and opens the screen (or replays the recorded
// sessions), running the script on it when one was given; the exit status.
int openScreen(const ScreenSession &s, const Plugin &plugin, QTextStream &transcript,
               std::unique_ptr<host::ScriptRunner> &runner)
{
    const QCommandLineParser &parser = s.parser;
    int status = 0;
    try {
        plugin.dbSync(nullptr, nullptr, s.connection.text.constData());
        if (s.connection.company)
            plugin.setEmpresa(*s.connection.company);
        if (parser.isSet(s.o.quitAfter)) {
            const int ms = parser.value(s.o.quitAfter).toInt();
            const QString screenshot = parser.value(s.o.screenshot);
            QTimer::singleShot(ms, qApp, [screenshot] { grabAndClose(screenshot); });
        }
        if (parser.isSet(s.o.script)) {
            // Watches from before the screen opens: it runs the script once the
            // screen is shown, inside the screen's own event loop.
            runner = std::make_unique<host::ScriptRunner>(s.script, transcript);
            if (parser.isSet(s.o.screenshot) && !parser.isSet(s.o.quitAfter)) {
                const QString screenshot = parser.value(s.o.screenshot);
                runner->beforeClose = [screenshot](QWidget *screen) { saveScreenshot(screen, screenshot); };
            }
            runner->watch();
        }
        const bool modal = !parser.isSet(s.o.nonModal);
        const ExFn exF = plugin.exF;
        if (s.sessionOptions.replaying())
            status = host::runReplay(s.sessionOptions.parts(),
                                     {plugin.setEmpresa, [exF] { exF(nullptr, true); }}, transcript);
        else
            exF(nullptr, modal);
        if (!modal && (!runner || runner->screenSeen())) {
            if (runner)
                QObject::connect(runner.get(), &host::ScriptRunner::finished, qApp, &QCoreApplication::quit,
                                 Qt::QueuedConnection);
            QApplication::exec();
        }
    } catch (const std::exception &e) {
        say(QString::fromUtf8(e.what()));
        status = 1;
    }
    return status;
}

// Loads the plug-in, runs the screen's session and unloads it again; the exit status.
int runPlugin(const ScreenSession &s, const QString &pluginPath, std::unique_ptr<QApplication> ownApp)
{
    Plugin plugin;
    if (!loadPlugin(pluginPath, plugin))
        return 1;
    QTextStream transcript(stdout);
    std::unique_ptr<host::ScriptRunner> runner;
    int status = openScreen(s, plugin, transcript, runner);
    if (runner) {
        if (!runner->screenSeen()) {
            say(QStringLiteral("a tela do ponto de controle não apareceu; o roteiro não foi executado"));
            status = 1;
        }
        // Before the plug-in goes, with the application it created.
        runner.reset();
    }
    try {
        plugin.libExit();
    } catch (const std::exception &e) {
        say(QString::fromUtf8(e.what()));
        status = 1;
    }
    // The plug-in releases its screens when unloaded, while the application still exists.
    dlclose(plugin.library);
    ownApp.reset();
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Carrega o plug-in do Ponto de Controle da Rastreabilidade #1 como o ERP o faz:\n"
        "DBSyncXE (texto de conexão), SetEmpresa, Ex_F_PontoControleRastreabilidade1 e LibExit."));
    const HostOptions o;
    o.addTo(parser);
    host::SessionOptions sessionOptions(parser); // --replay, --from, --to, --training
    if (const std::optional<int> done = parseArguments(parser, o, argc, argv))
        return *done;

    // A replayed session: the script is checked before anything opens, and the
    // screen runs headless unless a platform was asked for.
    QList<host::ScriptCommand> script;
    const bool scripted = parser.isSet(o.script);
    if (scripted) {
        if (!readScript(parser.value(o.script), script))
            return 2;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (const int code = sessionOptions.prepare(parser, parser.value(o.db), scripted, say); code != 0)
        return code;
    QDateTime now;
    if (!fixStationAndClock(parser, o, now))
        return 2;
    ConnectionText connection;
    if (!buildConnectionText(parser, o, connection))
        return 2;

    std::unique_ptr<QApplication> ownApp;
    if (parser.isSet(o.ownApp)) {
        if (!displayAvailable()) {
            say(QStringLiteral("nenhuma tela disponível: execute sob um servidor gráfico, com xvfb-run, "
                               "ou com QT_QPA_PLATFORM=offscreen."));
            return 3;
        }
        ownApp = std::make_unique<QApplication>(g_argc, g_argv);
    }
    if (const std::optional<int> done = runDatabaseTasks(parser, o, connection.database, now))
        return *done;
    if (parser.isSet(o.labelPreview))
        return previewLabel(parser, o, connection, now);

    if (!displayAvailable()) {
        say(QStringLiteral("nenhuma tela disponível (DISPLAY vazio): execute sob um servidor gráfico, "
                           "com xvfb-run -a, ou com QT_QPA_PLATFORM=offscreen."));
        return 3;
    }
    const QString pluginPath = parser.isSet(o.plugin) ? parser.value(o.plugin) : defaultPluginPath(argv[0]);
    return runPlugin({parser, o, sessionOptions, script, connection}, pluginPath, std::move(ownApp));
}
