/*
 * Sorts typed characters between the focused field and a scanner buffer. The free function decides
 * on each character from the buffer alone, and the class adds the timeout and the signal. The
 * buffer is also the state: it is non-empty exactly while a capture runs, since the leading x
 * stays in it until the end.
 */
#include "CapturaLeitorUSB.h"

#include <QTimer>

namespace devices {

TeclaCapturada CapturaTeclaLeitorUSB(QString &vCodigoBarraUSB, QChar tecla)
{
    TeclaCapturada r;
    const bool fimLeitura = tecla == QChar(13) || tecla == QChar(0);
    // During a capture a further x is ordinary data: x, 1, x, 2, Enter gives "1X2".
    if ((tecla == QLatin1Char('x') || tecla == QLatin1Char('X')) &&
        !vCodigoBarraUSB.toUpper().startsWith(QLatin1Char('X'))) {
        vCodigoBarraUSB = tecla;
        r.engolida = true;
        r.iniciouCaptura = true;
    } else if (!vCodigoBarraUSB.isEmpty() && !fimLeitura) {
        vCodigoBarraUSB += tecla;
        r.engolida = true;
    } else if (!vCodigoBarraUSB.isEmpty() && fimLeitura) {
        r.engolida = true;
        // An x followed directly by Enter gives an empty code that is still present, so codigoLido
        // fires.
        r.codigo = vCodigoBarraUSB.mid(1).toUpper();
        vCodigoBarraUSB.clear();
    }
    return r;
}

CapturaLeitorUSB::CapturaLeitorUSB(QObject *parent) : QObject(parent), TimerLeitorUSB(new QTimer(this))
{
    TimerLeitorUSB->setObjectName(QStringLiteral("TimerLeitorUSB"));
    TimerLeitorUSB->setInterval(kTempoCaptura);
    TimerLeitorUSB->setSingleShot(true);
    connect(TimerLeitorUSB, &QTimer::timeout, this, &CapturaLeitorUSB::TimerLeitorUSBTimer);
}

bool CapturaLeitorUSB::tecla(QChar tecla)
{
    const TeclaCapturada r = CapturaTeclaLeitorUSB(m_buffer, tecla);
    if (r.iniciouCaptura)
        TimerLeitorUSB->start();
    if (r.codigo) {
        TimerLeitorUSB->stop();
        Q_EMIT codigoLido(*r.codigo);
    }
    return r.engolida;
}

void CapturaLeitorUSB::limpa()
{
    TimerLeitorUSB->stop();
    m_buffer.clear();
}

void CapturaLeitorUSB::TimerLeitorUSBTimer()
{
    m_buffer.clear();
}

} // namespace devices
