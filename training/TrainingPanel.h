#pragma once
// The training station's "Leitores virtuais" panel, a window beside the
// screen: a text box with buttons that send it as a packet of the barcode
// reader or of the RFID reader exactly as the serial readers deliver one (the
// reader's start and stop strings around it, through the reader's own packet
// framer and so through the same signals the screen listens to); the lot's
// real DIAs and the lot's cards (LotCards.h), each sent by a double click;
// the built-in EcoTrace's answer (success, or failure when the trainer picks
// it); and the session's counts so far.
// User-interface thread only.

#include "LotCards.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

namespace controlpoint {
class TF_PontoControleRastreabilidade1;
}
namespace devices {
class PacketFramer;
}

namespace training {

class FakeEcoTraceService;
struct Summary;

class TrainingPanel : public QWidget
{
    Q_OBJECT
public:
    TrainingPanel(controlpoint::TF_PontoControleRastreabilidade1 &tela, FakeEcoTraceService &ecotrace);

    QLineEdit *edtLeituraVirtual = nullptr;
    QPushButton *btnEnviaCodigoBarras = nullptr;
    QPushButton *btnEnviaRFID = nullptr;
    QListWidget *lstDiasLote = nullptr;
    QListWidget *lstCartoes = nullptr;
    QRadioButton *rbEcoTraceSucesso = nullptr;
    QRadioButton *rbEcoTraceFalha = nullptr;
    QLabel *lblContagem = nullptr;

    // Sends `texto` into the framer as one reading of its reader: the bytes
    // (Latin-1, as a serial line carries them) between its start and stop strings.
    static void sendThroughFramer(devices::PacketFramer *framer, const QString &texto);

    void sendBarcode(const QString &texto);
    void sendRfid(const QString &texto);
    // The lists again, for the screen's lot as it is now.
    void refresh();
    // refresh() when the screen has moved to another lot.
    void followLot();
    void updateCounts(const Summary &summary);
    // Shown beside the screen without taking the keyboard from it.
    void showBeside();

private:
    void fill(QListWidget *list, const QList<Card> &cards);
    void itemChosen(QListWidgetItem *item);

    controlpoint::TF_PontoControleRastreabilidade1 &m_tela;
    FakeEcoTraceService &m_ecotrace;
    QString m_lote; // the lot the lists are of
};

} // namespace training
