/*
 * Runs a throwaway cupsd out of a temporary folder and reads back what its queue printed. inicia
 * picks a port, has escreveConfiguracao build the folder around it, starts the daemon and polls
 * the port until it accepts a connection. A job sent to the queue then goes through cupsd to a
 * shell script used as backend, which drops its data into the folder "saida"; trabalhosImpressos
 * lists those files and dadosDoTrabalho reads one. The temporary folder and the port are the state
 * shared by all of this. A failed start comes back as false with a text in `motivo`.
 */
#include "ServidorCupsTeste.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace testsupport {

namespace {

// This name serves as the script's file name in bin/backend, as the scheme of the queue's
// DeviceURI and as the prefix the script strips from that URI. CUPS finds a backend by the URI's
// scheme, so the three must stay equal.
const char *const kBackend = "zampoteste";

// Replaces the file's content with the text in UTF-8. A short write counts as failure; with no
// permissions given, the file keeps the mode it was created with.
bool gravaTexto(const QString &arquivo, const QString &texto, QFileDevice::Permissions permissoes = {})
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray dados = texto.toUtf8();
    if (f.write(dados) != dados.size())
        return false;
    f.close();
    return !permissoes || f.setPermissions(permissoes);
}

// The folder that holds the scheduler's own helpers (daemon/cups-exec).
QString pastaProgramasCups()
{
    // The first folder that really holds cups-exec wins. An empty result makes escreveConfiguracao
    // refuse to go on.
    for (const char *pasta : {"/usr/lib/cups", "/usr/libexec/cups", "/usr/local/lib/cups"})
        if (QFileInfo::exists(QString::fromLatin1(pasta) + QStringLiteral("/daemon/cups-exec")))
            return QString::fromLatin1(pasta);
    return {};
}

// Port 0 asks the system to choose a port. The listener closes on return, which leaves the number
// for cupsd to bind; 0 as a result means that listening failed.
quint16 portaLivre()
{
    QTcpServer servidor;
    if (!servidor.listen(QHostAddress::LocalHost, 0))
        return 0;
    return servidor.serverPort();
}

// Skips the four characters of "job-", so "job-12" gives 12.
int numeroDoTrabalho(const QString &nome)
{
    return nome.mid(4).toInt();
}

} // namespace

ServidorCupsTeste::ServidorCupsTeste() = default;

ServidorCupsTeste::~ServidorCupsTeste()
{
    // A scheduler that was not started, or that has already ended, needs no stopping.
    if (m_cupsd.state() == QProcess::NotRunning)
        return;
    m_cupsd.terminate();
    // A polite stop gets 20 seconds to let cupsd finish; after that it is killed. The process must
    // be gone before m_pasta, destroyed after this body, removes the files it works on.
    if (!m_cupsd.waitForFinished(20000)) {
        m_cupsd.kill();
        m_cupsd.waitForFinished(5000);
    }
}

// Means something only after inicia has chosen the port; until then it ends in ":0".
QString ServidorCupsTeste::servidor() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_porta);
}

QString ServidorCupsTeste::pastaConfiguracao() const
{
    return m_pasta.filePath(QStringLiteral("cliente"));
}

QString ServidorCupsTeste::pastaUsuario() const
{
    return m_pasta.filePath(QStringLiteral("home"));
}

bool ServidorCupsTeste::escreveConfiguracao(QString *motivo)
{
    const QString raiz = m_pasta.path();
    const QString programas = pastaProgramasCups();
    if (programas.isEmpty()) {
        *motivo = QStringLiteral("the CUPS helper programs (daemon/cups-exec) are not installed");
        return false;
    }
    QDir dir(raiz);
    // bin/backend and bin/filter are real folders here, not links to the system's, so the
    // scheduler sees just the backend written below and no filters.
    for (const char *sub : {"etc", "bin", "bin/backend", "bin/filter", "spool", "tmp", "state", "cache",
                            "log", "ssl", "saida", "cliente", "home"})
        dir.mkpath(QString::fromLatin1(sub));
    // The scheduler's programs, and this test's backend instead of the system's.
    for (const char *sub : {"daemon", "notifier", "monitor"}) {
        const QString origem = programas + QLatin1Char('/') + QString::fromLatin1(sub);
        // A helper folder this CUPS installation lacks is skipped instead of leaving a dangling
        // link.
        if (QFileInfo::exists(origem))
            QFile::link(origem, dir.filePath(QStringLiteral("bin/") + QString::fromLatin1(sub)));
    }
    // Without arguments CUPS is asking for devices, so the script prints one line and ends. With
    // six, the sixth is the data file; otherwise the data comes on standard input. For
    // "zampoteste:/tmp/x/saida" and job 3 it writes /tmp/x/saida/job-3.part and renames it to
    // job-3 once complete, so a file without ".part" is a whole job.
    const QString backend =
        QStringLiteral("#!/bin/sh\n"
                       "# Copies each job's data, byte for byte, into <folder>/job-<id>.\n"
                       "if [ $# -eq 0 ]; then echo 'direct %1 \"Unknown\" \"Zampo test queue\"'; exit 0; fi\n"
                       "pasta=\"${DEVICE_URI#%1:}\"\n"
                       "if [ $# -ge 6 ]; then cat \"$6\" > \"$pasta/job-$1.part\" || exit 1\n"
                       "else cat > \"$pasta/job-$1.part\" || exit 1; fi\n"
                       "mv \"$pasta/job-$1.part\" \"$pasta/job-$1\"\n")
            .arg(QLatin1String(kBackend));
    // Owner-only, so a scheduler started by root runs it as root, which can write here.
    if (!gravaTexto(dir.filePath(QStringLiteral("bin/backend/") + QLatin1String(kBackend)), backend,
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        *motivo = QStringLiteral("cannot write the test backend");
        return false;
    }

    // Every path points below the temporary folder. One arg() call is enough because it replaces
    // each "%1" in the text.
    QString arquivos = QStringLiteral("ServerRoot %1/etc\n"
                                      "ServerBin %1/bin\n"
                                      "RequestRoot %1/spool\n"
                                      "TempDir %1/tmp\n"
                                      "StateDir %1/state\n"
                                      "CacheDir %1/cache\n"
                                      "ServerKeychain %1/ssl\n"
                                      "AccessLog %1/log/access_log\n"
                                      "ErrorLog %1/log/error_log\n"
                                      "PageLog %1/log/page_log\n"
                                      "Printcap %1/printcap\n")
                           .arg(raiz);
    // Root gets no User or Group line, so cupsd keeps its own defaults for them.
    if (geteuid() != 0) {
        // An ordinary user's scheduler runs everything as that user.
        if (const passwd *pw = getpwuid(geteuid()))
            arquivos += QStringLiteral("User %1\n").arg(QString::fromLocal8Bit(pw->pw_name));
        if (const group *gr = getgrgid(getegid()))
            arquivos += QStringLiteral("Group %1\nSystemGroup %1\n").arg(QString::fromLocal8Bit(gr->gr_name));
    }
    // Listens on the loopback address alone, and asks for no authentication, so the test can print
    // without credentials. Browsing is off to keep other printers out of the queue list.
    const QString servidor = QStringLiteral("Listen 127.0.0.1:%1\n"
                                            "LogLevel debug\n"
                                            "Browsing No\n"
                                            "BrowseLocalProtocols none\n"
                                            "DefaultAuthType None\n"
                                            "WebInterface No\n"
                                            "<Location />\n"
                                            "  Order allow,deny\n"
                                            "  Allow 127.0.0.1\n"
                                            "</Location>\n"
                                            "<Policy default>\n"
                                            "  <Limit All>\n"
                                            "    Order deny,allow\n"
                                            "  </Limit>\n"
                                            "</Policy>\n")
                                 .arg(m_porta);
    // No driver: a raw queue, and the default destination.
    const QString impressoras = QStringLiteral("<DefaultPrinter %1>\n"
                                               "Info Zampo test queue\n"
                                               "DeviceURI %2:%3/saida\n"
                                               "State Idle\n"
                                               "StateTime 0\n"
                                               "Type 4\n"
                                               "Accepting Yes\n"
                                               "Shared No\n"
                                               "JobSheets none none\n"
                                               "OpPolicy default\n"
                                               "ErrorPolicy abort-job\n"
                                               "</DefaultPrinter>\n")
                                    .arg(fila(), QLatin1String(kBackend), raiz);
    // The first two names must match the ones inicia passes to cupsd; printers.conf is found
    // through ServerRoot. The chain stops at the first file that fails.
    if (!gravaTexto(dir.filePath(QStringLiteral("etc/cups-files.conf")), arquivos) ||
        !gravaTexto(dir.filePath(QStringLiteral("etc/cupsd.conf")), servidor) ||
        !gravaTexto(dir.filePath(QStringLiteral("etc/printers.conf")), impressoras)) {
        *motivo = QStringLiteral("cannot write the scheduler's configuration");
        return false;
    }
    return true;
}

bool ServidorCupsTeste::inicia(QString *motivo)
{
    // With folders given, findExecutable searches those and not PATH, which for ordinary users
    // often lacks the sbin folders.
    const QString cupsd = QStandardPaths::findExecutable(
        QStringLiteral("cupsd"),
        {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin"), QStringLiteral("/sbin")});
    if (cupsd.isEmpty()) {
        *motivo = QStringLiteral("cupsd is not installed (Debian package cups-daemon)");
        return false;
    }
    if (!m_pasta.isValid()) {
        *motivo = QStringLiteral("no temporary folder");
        return false;
    }
    // Must come before escreveConfiguracao, which writes the number into the Listen line.
    m_porta = portaLivre();
    if (m_porta == 0) {
        *motivo = QStringLiteral("no free port on 127.0.0.1");
        return false;
    }
    if (!escreveConfiguracao(motivo))
        return false;

    // Joins standard error to standard output, so the readAll below also returns what cupsd
    // complained about.
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    // "-f" keeps cupsd in the foreground. Otherwise it would detach, and m_cupsd would follow a
    // process that ends at once.
    m_cupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"),
                          m_pasta.filePath(QStringLiteral("etc/cupsd.conf")), QStringLiteral("-s"),
                          m_pasta.filePath(QStringLiteral("etc/cups-files.conf"))});
    if (!m_cupsd.waitForStarted(10000)) {
        *motivo = QStringLiteral("cupsd did not start: ") + m_cupsd.errorString();
        return false;
    }
    // A started process is not yet a listening one, hence the polling, for up to 30 seconds.
    QDeadlineTimer prazo(30000);
    while (!prazo.hasExpired()) {
        if (m_cupsd.state() == QProcess::NotRunning) {
            *motivo = QStringLiteral("cupsd stopped: ") + QString::fromLocal8Bit(m_cupsd.readAll()) +
                      registroDeErros().right(2000);
            return false;
        }
        // A fresh socket for each try, so that a failed attempt leaves no state behind for the
        // next.
        QTcpSocket sonda;
        sonda.connectToHost(QHostAddress::LocalHost, m_porta);
        if (sonda.waitForConnected(200))
            return true;
        // A refused connection returns at once; without the pause the loop would spin.
        QThread::msleep(100);
    }
    *motivo = QStringLiteral("cupsd did not answer on ") + servidor();
    return false;
}

QStringList ServidorCupsTeste::trabalhosImpressos() const
{
    QStringList trabalhos =
        QDir(m_pasta.filePath(QStringLiteral("saida"))).entryList({QStringLiteral("job-*")}, QDir::Files);
    // "job-3.part" also matches "job-*", but it is a job still being written.
    trabalhos.erase(std::remove_if(trabalhos.begin(), trabalhos.end(),
                                   [](const QString &t) { return t.endsWith(QLatin1String(".part")); }),
                    trabalhos.end());
    // Compared as numbers, since by name "job-10" would come before "job-2".
    std::sort(trabalhos.begin(), trabalhos.end(),
              [](const QString &a, const QString &b) { return numeroDoTrabalho(a) < numeroDoTrabalho(b); });
    return trabalhos;
}

// A missing file and a job without data both come back as empty bytes.
QByteArray ServidorCupsTeste::dadosDoTrabalho(const QString &trabalho) const
{
    QFile f(m_pasta.filePath(QStringLiteral("saida/") + trabalho));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString ServidorCupsTeste::registroDeErros() const
{
    // The same path as ErrorLog in the configuration; the text is empty while there is no log yet.
    QFile f(m_pasta.filePath(QStringLiteral("log/error_log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(f.readAll());
}

} // namespace testsupport
