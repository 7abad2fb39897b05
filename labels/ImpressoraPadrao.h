#pragma once
// The system's default printer: one raw job on the default CUPS destination
// (LPDEST, PRINTER, the user's lpoptions, else the server's default). The
// server is the one libcups is pointed at: CUPS_SERVER, client.conf, or the
// local scheduler. The document goes as application/vnd.cups-raw, so the
// printer receives the bytes exactly as given, whatever driver its queue has.
// User-interface thread only: the call blocks until the server has the job.

#include <QByteArray>
#include <QString>

namespace labels {

// Submits `dados` as one raw job titled `titulo`. A failure (no server, no
// default destination, a refused job) raises db::Error with libcups's reason.
void imprimeNaImpressoraPadrao(const QByteArray &dados, const QString &titulo);

} // namespace labels
