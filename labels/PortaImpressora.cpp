#include "PortaImpressora.h"

#include "ImpressoraPadrao.h"

#include "base/Error.h"
#include "base/Platform.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace labels {

namespace {

// Blanks and control characters count as nothing to print.
bool vazioParaImpressao(const QString &texto)
{
    for (QChar ch : texto)
        if (ch.unicode() > 0x20)
            return false;
    return true;
}

// Writes the bytes to a file, creating or truncating it; false on any failure.
bool gravaNoArquivo(const QString &caminho, const QByteArray &dados)
{
    QFile saida(caminho);
    if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool escrito = saida.write(dados) == dados.size() && saida.flush();
    saida.close();
    return escrito && saida.error() == QFileDevice::NoError;
}

// Writes the bytes to a device. It is never created (a printer that is not there
// must not turn into a regular file), opening does not wait for a modem's carrier,
// and a serial port does not become the process's terminal.
bool gravaNoDispositivo(const QString &caminho, const QByteArray &dados)
{
    const QByteArray nome = QFile::encodeName(caminho);
    const int fd = ::open(nome.constData(), O_WRONLY | O_TRUNC | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Then blocking writes: the device takes the label at its own pace.
    const int flags = ::fcntl(fd, F_GETFL);
    bool ok = flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
    qsizetype escrito = 0;
    while (ok && escrito < dados.size()) {
        const ssize_t n =
            ::write(fd, dados.constData() + escrito, static_cast<size_t>(dados.size() - escrito));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            escrito += n;
    }
    if (::close(fd) != 0)
        ok = false;
    return ok;
}

} // namespace

QString caminhoPortaImpressora(const QString &porta)
{
    if (porta == kPortaImpressoraPadrao)
        return {};
    const QString dispositivo = platform::deviceForWindowsName(porta);
    return dispositivo.isEmpty() ? porta : dispositivo;
}

void EnviaImpressora(const QString &texto, const QString &porta)
{
    if (vazioParaImpressao(texto))
        return;
    EnviaDadosImpressora(texto.toUtf8() + QByteArrayLiteral("\r\n"), porta, QStringLiteral("Etiqueta"));
}

void EnviaDadosImpressora(const QByteArray &dados, const QString &porta, const QString &titulo)
{
    const db::Error erro(QStringLiteral("Problemas ao abrir conexão com a porta ") + porta +
                         QStringLiteral(" da impressora !"));
    if (porta == kPortaImpressoraPadrao) {
        try {
            imprimeNaImpressoraPadrao(dados, titulo);
        } catch (const db::Error &) {
            throw erro;
        }
        return;
    }
    const QString dispositivo = platform::deviceForWindowsName(porta);
    const bool gravado = dispositivo.isEmpty() ? !porta.isEmpty() && gravaNoArquivo(porta, dados)
                                               : gravaNoDispositivo(dispositivo, dados);
    if (!gravado)
        throw erro;
}

QString arquivoPortaImpressora()
{
    return QDir::current().filePath(QStringLiteral("PORT.INI"));
}

std::optional<QString> LePortaImpressora(const QString &arquivo)
{
    QFile file(arquivo);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray linha = file.readLine();
    if (linha.isEmpty() && file.error() != QFileDevice::NoError)
        return std::nullopt;
    // The first line without its terminator; the word "[PORTA]" takes seven characters.
    while (linha.endsWith('\n') || linha.endsWith('\r'))
        linha.chop(1);
    return deCodePage8Bits(linha).mid(7).trimmed();
}

bool GravaPortaImpressora(const QString &porta, const QString &arquivo)
{
    if (QFile::exists(arquivo) && !QFile::remove(arquivo))
        return false;
    QFile file(arquivo);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const QByteArray linha = textoCodePage8Bits(QStringLiteral("[PORTA] ") + porta);
    const bool escrito = file.write(linha) == linha.size() && file.flush();
    file.close();
    return escrito && file.error() == QFileDevice::NoError;
}

QByteArray textoCodePage8Bits(const QString &texto)
{
    return texto.toLatin1();
}

QString deCodePage8Bits(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

} // namespace labels
