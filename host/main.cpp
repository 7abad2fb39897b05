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

} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Carrega o plug-in do Ponto de Controle da Rastreabilidade #1 como o ERP o faz:\n"
        "DBSyncXE (texto de conexão), SetEmpresa, Ex_F_PontoControleRastreabilidade1 e LibExit."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Mostra esta ajuda."));
    const QCommandLineOption dbOpt(QStringLiteral("db"),
                                   QStringLiteral("Banco de dados (SERVER NAME): a pasta do banco SQLite."),
                                   QStringLiteral("PATH"));
    const QCommandLineOption userOpt(QStringLiteral("user"), QStringLiteral("Usuário do banco (USER NAME)."),
                                     QStringLiteral("NAME"));
    const QCommandLineOption companyOpt(QStringLiteral("company"),
                                        QStringLiteral("Empresa (DEFAULT COMPANY); também chama SetEmpresa."),
                                        QStringLiteral("N"));
    const QCommandLineOption connectionOpt(
        QStringLiteral("connection"),
        QStringLiteral("Arquivo com o texto de conexão (linhas NOME=VALOR); as opções acima o substituem. "
                       "A senha vem da linha PASSWORD ou da variável ZAMPO_DB_PASSWORD."),
        QStringLiteral("FILE"));
    const QCommandLineOption nonModalOpt(QStringLiteral("non-modal"),
                                         QStringLiteral("Abre a tela sem esperar (não modal)."));
    const QCommandLineOption createDemoOpt(
        QStringLiteral("create-demo"),
        QStringLiteral("Cria a planta de demonstração em --db (se ainda não existir) e continua."));
    const QCommandLineOption dateOpt(QStringLiteral("date"),
                                     QStringLiteral("Data de abate da planta de demonstração (dd/mm/aaaa)."),
                                     QStringLiteral("DATE"));
    const QCommandLineOption ecotraceOpt(
        QStringLiteral("demo-ecotrace"),
        QStringLiteral("Inclui na demonstração a integração ECOTRACE com a URL."), QStringLiteral("URL"));
    const QCommandLineOption createDbOpt(QStringLiteral("create-db"),
                                         QStringLiteral("Cria um banco vazio em --db e termina."));
    const QCommandLineOption checkDbOpt(
        QStringLiteral("check-db"),
        QStringLiteral(
            "Confere o banco em --db com o desta versão (tabelas, colunas, índices, visões, unidades, "
            "sequências), lista cada diferença e termina."));
    const QCommandLineOption upgradeDbOpt(
        QStringLiteral("upgrade-db"),
        QStringLiteral(
            "Atualiza o banco em --db para a versão desta versão do sistema, uma etapa por versão, "
            "depois de uma cópia de segurança (SQLite: pasta datada ao lado do banco; servidor: "
            "--pg-dump ou --no-backup), e termina."));
    const QCommandLineOption pgDumpOpt(
        QStringLiteral("pg-dump"),
        QStringLiteral("Com --upgrade-db num servidor: a cópia pelo pg_dump em FILE."),
        QStringLiteral("FILE"));
    const QCommandLineOption noBackupOpt(
        QStringLiteral("no-backup"), QStringLiteral("Com --upgrade-db: sem cópia de segurança (já feita)."));
    const QCommandLineOption pluginOpt(QStringLiteral("plugin"),
                                       QStringLiteral("Caminho do plug-in (padrão: ao lado deste programa)."),
                                       QStringLiteral("PATH"));
    const QCommandLineOption ownAppOpt(
        QStringLiteral("own-app"),
        QStringLiteral("O hospedeiro cria a QApplication antes de carregar o plug-in."));
    const QCommandLineOption quitAfterOpt(QStringLiteral("quit-after"),
                                          QStringLiteral("Fecha a tela e termina após MS milissegundos."),
                                          QStringLiteral("MS"));
    const QCommandLineOption screenshotOpt(
        QStringLiteral("screenshot"),
        QStringLiteral(
            "Grava a imagem da tela em FILE (PNG) antes de fechar; use com --quit-after ou --script."),
        QStringLiteral("FILE"));
    const QCommandLineOption scriptOpt(
        QStringLiteral("script"),
        QStringLiteral("Executa na tela a sessão do operador gravada em FILE (\"-\": entrada padrão), sem "
                       "servidor gráfico, e escreve a transcrição na saída padrão. Comandos, um por linha: "
                       "key NOME, type TEXTO, scan TEXTO, rfid TEXTO, click NOME, answer ok|cancel|yes|no|"
                       "row N|text TEXTO, wait MS, dump."),
        QStringLiteral("FILE"));
    const QCommandLineOption stationOpt(
        QStringLiteral("station"),
        QStringLiteral("Nome da estação de trabalho com que os parâmetros são lidos (em vez do nome deste "
                       "computador; ClientName é ignorado)."),
        QStringLiteral("NAME"));
    const QCommandLineOption nowOpt(
        QStringLiteral("now"),
        QStringLiteral("Fixa o relógio do servidor e o local em \"dd/mm/aaaa hh:mm:ss\"; é também a data da "
                       "planta de demonstração quando --date não é dada."),
        QStringLiteral("DATETIME"));
    parser.addOptions({help, dbOpt, userOpt, companyOpt, connectionOpt, nonModalOpt, createDemoOpt, dateOpt,
                       ecotraceOpt, createDbOpt, checkDbOpt, pluginOpt, ownAppOpt, quitAfterOpt,
                       screenshotOpt, scriptOpt, stationOpt, nowOpt});
    // The label of one registration drawn into a PNG instead of printed.
    const QCommandLineOption labelPreviewOpt(
        QStringLiteral("label-preview"),
        QStringLiteral("Desenha em --out (PNG) a etiqueta do registro de abate com a SEQUENCIA na data de abate "
                       "(--date, senão a de --now, senão hoje), sem imprimir, e termina."),
        QStringLiteral("SEQUENCIA"));
    const QCommandLineOption outOpt(QStringLiteral("out"), QStringLiteral("Arquivo PNG de --label-preview."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption layoutOpt(
        QStringLiteral("layout"),
        QStringLiteral("Layout desenhado por --label-preview (padrão: o dos parâmetros do ponto de controle)."),
        QStringLiteral("ID"));
    parser.addOptions({labelPreviewOpt, outOpt, layoutOpt});
    parser.addOptions({upgradeDbOpt, pgDumpOpt, noBackupOpt});
    host::SessionOptions sessionOptions(parser); // --replay, --from, --to, --training
    if (!parser.parse(arguments)) {
        say(parser.errorText());
        return 2;
    }
    if (parser.isSet(help)) {
        std::fprintf(stdout, "%s\nPlug-in: %s\n", parser.helpText().toLocal8Bit().constData(),
                     defaultPluginPath(argv[0]).toLocal8Bit().constData());
        return 0;
    }
    if (const QString problem = host::invalidOption(parser); !problem.isEmpty()) {
        say(problem);
        return 2;
    }

    // A replayed session: the script is checked before anything opens, and the
    // screen runs headless unless a platform was asked for.
    QList<host::ScriptCommand> script;
    const bool scripted = parser.isSet(scriptOpt);
    if (scripted) {
        if (!readScript(parser.value(scriptOpt), script))
            return 2;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (const int code = sessionOptions.prepare(parser, parser.value(dbOpt), scripted, say); code != 0)
        return code;
    // The workstation name and the clock are read by the plug-in (base/Platform.h),
    // so they are set before it loads.
    if (parser.isSet(stationOpt)) {
        qputenv("ZAMPO_COMPUTER_NAME", parser.value(stationOpt).toLocal8Bit());
        qunsetenv("ClientName");
    }
    QDateTime now;
    if (parser.isSet(nowOpt)) {
        now = QDateTime::fromString(parser.value(nowOpt).trimmed(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        if (!now.isValid()) {
            say(QStringLiteral("data e hora inválidas (use \"dd/mm/aaaa hh:mm:ss\"): %1")
                    .arg(parser.value(nowOpt)));
            return 2;
        }
        qputenv("ZAMPO_FIXED_NOW", now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1());
    }

    // The connection text, as the ERP builds it.
    QMap<QString, QString> values;
    QStringList order{QStringLiteral("SERVER NAME"), QStringLiteral("USER NAME"), QStringLiteral("PASSWORD"),
                      QStringLiteral("DEFAULT COMPANY")};
    QByteArray fileText;
    if (parser.isSet(connectionOpt)) {
        QFile file(parser.value(connectionOpt));
        if (!file.open(QIODevice::ReadOnly)) {
            say(QStringLiteral("não foi possível ler %1: %2").arg(file.fileName(), file.errorString()));
            return 2;
        }
        fileText = file.readAll();
    }
    if (parser.isSet(dbOpt))
        values.insert(QStringLiteral("SERVER NAME"), parser.value(dbOpt));
    if (parser.isSet(userOpt))
        values.insert(QStringLiteral("USER NAME"), parser.value(userOpt));
    if (!qEnvironmentVariableIsEmpty("ZAMPO_DB_PASSWORD"))
        values.insert(QStringLiteral("PASSWORD"), qEnvironmentVariable("ZAMPO_DB_PASSWORD"));
    std::optional<double> company;
    if (parser.isSet(companyOpt)) {
        bool ok = false;
        company = parser.value(companyOpt).toDouble(&ok);
        if (!ok) {
            say(QStringLiteral("--company precisa de um número: %1").arg(parser.value(companyOpt)));
            return 2;
        }
        values.insert(QStringLiteral("DEFAULT COMPANY"), parser.value(companyOpt));
    }
    // Options come first, so that they win over the file's lines (the first line wins).
    QByteArray connectionText;
    for (const QString &name : order)
        if (values.contains(name))
            connectionText += (name + QLatin1Char('=') + values.value(name)).toLocal8Bit() + "\r\n";
    connectionText += fileText;
    const QString database = values.value(QStringLiteral("SERVER NAME"));

    std::unique_ptr<QApplication> ownApp;
    if (parser.isSet(ownAppOpt)) {
        if (!displayAvailable()) {
            say(QStringLiteral("nenhuma tela disponível: execute sob um servidor gráfico, com xvfb-run, "
                               "ou com QT_QPA_PLATFORM=offscreen."));
            return 3;
        }
        ownApp = std::make_unique<QApplication>(g_argc, g_argv);
    }

    // What the messages show of the database: a server text without its password.
    const bool servidor = db::serverNameKind(database) == db::ServerNameKind::Server;
    const QString nomeBanco = servidor ? db::postgres::parseServerText(database).display() : database;
    try {
        if (parser.isSet(createDbOpt) || parser.isSet(checkDbOpt) || parser.isSet(createDemoOpt) ||
            parser.isSet(upgradeDbOpt)) {
            if (database.isEmpty()) {
                say(QStringLiteral("informe o banco com --db"));
                return 2;
            }
        }
        if (parser.isSet(createDbOpt)) {
            withCoreApplication([&] { db::schema::createDatabase(database); });
            say(QStringLiteral("banco criado em %1").arg(nomeBanco));
            return 0;
        }
        if (parser.isSet(upgradeDbOpt)) {
            db::schema::UpgradeOptions options;
            options.dumpFile = parser.value(pgDumpOpt);
            options.withoutBackup = parser.isSet(noBackupOpt);
            withCoreApplication([&] {
                db::schema::upgradeDatabase(database, options, [](const QString &line) {
                    std::fprintf(stdout, "%s\n", line.toLocal8Bit().constData());
                    std::fflush(stdout);
                });
            });
        }
        if (parser.isSet(checkDbOpt) || parser.isSet(upgradeDbOpt)) {
            QStringList problems;
            withCoreApplication([&] { problems = db::schema::checkDatabase(database); });
            for (const QString &p : problems)
                std::fprintf(stdout, "%s\n", p.toLocal8Bit().constData());
            if (problems.isEmpty())
                std::fprintf(stdout, "Banco %s conferido: sem problemas.\n",
                             nomeBanco.toLocal8Bit().constData());
            return problems.isEmpty() ? 0 : 1;
        }
        if (parser.isSet(createDemoOpt)) {
            if (db::schema::databaseExists(database)) {
                say(QStringLiteral("%1 já contém um banco; mantido como está").arg(nomeBanco));
            } else {
                demo::Options options;
                if (now.isValid())
                    options.dataAbate = now.date();
                if (parser.isSet(stationOpt))
                    options.estacao = parser.value(stationOpt);
                if (parser.isSet(dateOpt)) {
                    options.dataAbate =
                        QDate::fromString(parser.value(dateOpt), QStringLiteral("dd/MM/yyyy"));
                    if (!options.dataAbate.isValid()) {
                        say(QStringLiteral("data inválida (use dd/mm/aaaa): %1").arg(parser.value(dateOpt)));
                        return 2;
                    }
                }
                if (parser.isSet(ecotraceOpt)) {
                    options.ecotrace = true;
                    options.ecotraceUrl = parser.value(ecotraceOpt);
                }
                withCoreApplication([&] {
                    if (!servidor) {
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
            }
        }
    } catch (const std::exception &e) {
        say(QString::fromUtf8(e.what()));
        return 1;
    }
    if (parser.isSet(labelPreviewOpt)) {
        const QDate date = parser.isSet(dateOpt)
                               ? QDate::fromString(parser.value(dateOpt), QStringLiteral("dd/MM/yyyy"))
                               : (now.isValid() ? now.date() : QDate::currentDate());
        return host::labelPreview({values, parser.value(labelPreviewOpt), date, parser.value(layoutOpt),
                                   parser.value(outOpt)});
    }

    if (!displayAvailable()) {
        say(QStringLiteral("nenhuma tela disponível (DISPLAY vazio): execute sob um servidor gráfico, "
                           "com xvfb-run -a, ou com QT_QPA_PLATFORM=offscreen."));
        return 3;
    }

    const QString pluginPath = parser.isSet(pluginOpt) ? parser.value(pluginOpt) : defaultPluginPath(argv[0]);
    void *library = dlopen(QFile::encodeName(pluginPath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        say(QStringLiteral("não foi possível carregar o plug-in: %1").arg(QString::fromLocal8Bit(dlerror())));
        return 1;
    }
    auto dbSync = reinterpret_cast<DBSyncXEFn>(dlsym(library, "DBSyncXE"));
    auto setEmpresa = reinterpret_cast<SetEmpresaFn>(dlsym(library, "SetEmpresa"));
    auto exF = reinterpret_cast<ExFn>(dlsym(library, "Ex_F_PontoControleRastreabilidade1"));
    auto libExit = reinterpret_cast<LibExitFn>(dlsym(library, "LibExit"));
    if (!dbSync || !setEmpresa || !exF || !libExit) {
        say(QStringLiteral("o plug-in não exporta as quatro funções esperadas"));
        dlclose(library);
        return 1;
    }

    int status = 0;
    QTextStream transcript(stdout);
    std::unique_ptr<host::ScriptRunner> runner;
    try {
        dbSync(nullptr, nullptr, connectionText.constData());
        if (company)
            setEmpresa(*company);
        if (parser.isSet(quitAfterOpt)) {
            const int ms = parser.value(quitAfterOpt).toInt();
            const QString screenshot = parser.value(screenshotOpt);
            QTimer::singleShot(ms, qApp, [screenshot] { grabAndClose(screenshot); });
        }
        if (scripted) {
            // Watches from before the screen opens: it runs the script once the
            // screen is shown, inside the screen's own event loop.
            runner = std::make_unique<host::ScriptRunner>(script, transcript);
            if (parser.isSet(screenshotOpt) && !parser.isSet(quitAfterOpt)) {
                const QString screenshot = parser.value(screenshotOpt);
                runner->beforeClose = [screenshot](QWidget *screen) { saveScreenshot(screen, screenshot); };
            }
            runner->watch();
        }
        const bool modal = !parser.isSet(nonModalOpt);
        if (sessionOptions.replaying())
            status =
                host::runReplay(sessionOptions.parts(), {setEmpresa, [exF] { exF(nullptr, true); }}, transcript);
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
    if (runner) {
        if (!runner->screenSeen()) {
            say(QStringLiteral("a tela do ponto de controle não apareceu; o roteiro não foi executado"));
            status = 1;
        }
        // Before the plug-in goes, with the application it created.
        runner.reset();
    }
    try {
        libExit();
    } catch (const std::exception &e) {
        say(QString::fromUtf8(e.what()));
        status = 1;
    }
    // The plug-in releases its screens when unloaded, while the application still exists.
    dlclose(library);
    ownApp.reset();
    return status;
}
