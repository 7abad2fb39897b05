#include "ImpressoraPadrao.h"

#include "base/Error.h"

#include <cups/cups.h>

#include <memory>

namespace labels {

namespace {

// How long connecting to the print server may hold the operator's screen.
constexpr int kTempoConexaoMs = 10000;

struct FechaConexao
{
    void operator()(http_t *http) const { httpClose(http); }
};
struct LiberaDestino
{
    void operator()(cups_dest_t *dest) const { cupsFreeDests(1, dest); }
};

[[noreturn]] void falha(const char *etapa)
{
    throw db::Error(QString::fromUtf8(etapa) + QStringLiteral(": ") +
                    QString::fromUtf8(cupsLastErrorString()));
}

} // namespace

void imprimeNaImpressoraPadrao(const QByteArray &dados, const QString &titulo)
{
    std::unique_ptr<http_t, FechaConexao> http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC,
                                                            cupsEncryption(), 1, kTempoConexaoMs, nullptr));
    if (!http)
        falha("connect");

    std::unique_ptr<cups_dest_t, LiberaDestino> destino(cupsGetNamedDest(http.get(), nullptr, nullptr));
    if (!destino)
        falha("no default destination");
    const char *fila = destino->name;
    const QByteArray tituloUtf8 = titulo.toUtf8();

    const int job = cupsCreateJob(http.get(), fila, tituloUtf8.constData(), 0, nullptr);
    if (job <= 0)
        falha("create job");
    // From here on a failed job is cancelled, so no half-sent label stays queued.
    auto cancela = [&](const char *etapa) {
        const QString motivo = QString::fromUtf8(cupsLastErrorString());
        cupsCancelJob2(http.get(), fila, job, 0);
        throw db::Error(QString::fromUtf8(etapa) + QStringLiteral(": ") + motivo);
    };
    if (cupsStartDocument(http.get(), fila, job, tituloUtf8.constData(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE)
        cancela("start document");
    if (cupsWriteRequestData(http.get(), dados.constData(), static_cast<size_t>(dados.size())) !=
        HTTP_STATUS_CONTINUE) {
        cupsFinishDocument(http.get(), fila);
        cancela("write");
    }
    // A successful status (successful-ok or one of its variants): the server has the job.
    if (cupsFinishDocument(http.get(), fila) > IPP_STATUS_OK_EVENTS_COMPLETE)
        cancela("finish document");
}

} // namespace labels
