#pragma once
// One screen opened on a training station (TrainingStation.h), from its
// showing to its end:
//  - the banner "TREINAMENTO — nada é gravado na produção" across the top of
//    the screen, in purple (a colour none of the screen's states uses), shown
//    again whenever anything hides it, and the window title marked;
//  - the virtual readers panel beside the screen (TrainingPanel.h);
//  - the labels: the screen's label port is the station's label file, and each
//    label "printed" there is drawn in the label window (TF_VisualizaEtiqueta)
//    instead; the port and graphic-package buttons are off;
//  - the summary at the end: animals registered, refusals by message, time
//    per animal, what the built-in EcoTrace answered.
// It works at the screen's edges: its signals, its public records and
// controls; the screen's rules run unchanged. Destroyed with the screen.
// User-interface thread only.

#include "TrainingPanel.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QMap>
#include <QObject>
#include <QPointer>

namespace controlpoint {
class TF_PontoControleRastreabilidade1;
}
namespace labels {
class TF_VisualizaEtiqueta;
}

namespace training {

class Station;
class TrainingPanel;

// What a training session adds up to.
struct Summary
{
    int registrados = 0;
    QMap<QString, int> recusas;   // by message
    QList<qint64> confirmacoesMs; // when each "CONFIRMADO!" came, from the showing
    qint64 duracaoMs = 0;
    int etiquetas = 0;
    int ecotraceAceitos = 0;
    int ecotraceRecusados = 0;

    // The summary as the trainee reads it.
    QString text() const;
};

class TrainingSession : public QObject
{
    Q_OBJECT
public:
    static const QString kBanner;

    TrainingSession(controlpoint::TF_PontoControleRastreabilidade1 &tela, Station &station);
    ~TrainingSession() override;

    QLabel *banner() const { return m_banner; }
    TrainingPanel *panel() const { return m_panel; }
    // So far (the registrations are counted in the copy).
    Summary summary() const;
    // Once the screen has closed: the summary in a box the trainee closes. Once.
    void showSummary();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void shown();
    void hidden();
    void keepInPlace();
    void placeBanner();
    void checkLabel();
    void showLabel(const QByteArray &bytes);
    void message(const QString &texto, bool vermelho);
    void dialogShown(QObject *dialog);
    int registrationsInCopy() const;

    controlpoint::TF_PontoControleRastreabilidade1 &m_tela;
    Station &m_station;
    QPointer<QLabel> m_banner;
    QPointer<TrainingPanel> m_panel;
    QPointer<labels::TF_VisualizaEtiqueta> m_labelWindow;
    QFileSystemWatcher m_watcher;
    QByteArray m_lastLabel;
    QDateTime m_lastLabelTime;
    QElapsedTimer m_clock;
    Summary m_summary;
    int m_registrationsAtStart = 0;
    bool m_running = false;
    bool m_summaryShown = false;
};

} // namespace training
