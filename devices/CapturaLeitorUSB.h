#pragma once
// The USB barcode reader that types into the screen like a keyboard. A reading
// begins with x or X and ends with Enter; what is typed between is the reading,
// handed on upper-cased and without the leading x. The screen runs every
// character that reaches its key-press handling through tecla(), after the base
// form's Enter handling (which turns Enter into the null character), and drops
// the characters it swallows.
//
// A capture is closed by the next Enter, or by TimerLeitorUSB: it is armed for
// 5000 ms when a capture starts and its tick throws the capture away, so an x
// typed by hand swallows at most the characters of the next five seconds and
// never the next field for good. A reader types a whole code in a fraction of
// that time.
//
// User-interface thread only.

#include <QObject>
#include <QString>
#include <optional>

class QTimer;

namespace devices {

struct TeclaCapturada
{
    bool engolida = false;         // the key does not reach the focused field
    bool iniciouCaptura = false;   // this key started a capture
    std::optional<QString> codigo; // a complete reading, for ProcessaCodigoLido
};

// One step of the capture on the buffer `vCodigoBarraUSB` (empty: no capture).
TeclaCapturada CapturaTeclaLeitorUSB(QString &vCodigoBarraUSB, QChar tecla);

class CapturaLeitorUSB : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTempoCaptura = 5000;

    explicit CapturaLeitorUSB(QObject *parent = nullptr);

    QTimer *const TimerLeitorUSB; // single shot, armed when a capture starts

    // Runs one typed character; true when it is swallowed. A complete reading is
    // announced through codigoLido before this returns.
    bool tecla(QChar tecla);
    const QString &vCodigoBarraUSB() const { return m_buffer; }
    bool capturando() const { return !m_buffer.isEmpty(); }
    // Empties the buffer and stops the timer (the screen does it at each showing).
    void limpa();
    void TimerLeitorUSBTimer();

Q_SIGNALS:
    void codigoLido(const QString &codigo);

private:
    QString m_buffer;
};

} // namespace devices
