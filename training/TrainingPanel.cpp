/*
 * Shows a tool window beside the control point screen from which a trainer plays the readers and
 * picks how the simulated EcoTrace answers. A code typed or picked from a list is wrapped as a
 * reader's packet and fed to the screen's own packet framers, so it enters by the same route as
 * device data. The constructor leaves both lists empty; refresh() fills them from the screen's
 * current lot, and followLot() does so only when that lot has changed.
 */
#include "TrainingPanel.h"

#include "FakeEcoTraceService.h"
#include "TrainingSession.h"

#include "base/Error.h"
#include "controlpoint/TF_PontoControleRastreabilidade1.h"
#include "devices/PacketFramer.h"
#include "devices/SerialPort.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace training {

namespace {

// Item data role for the bare code, kept apart from the visible text, which also carries the
// description.
constexpr int kCodeRole = Qt::UserRole + 1;

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

// The screen is the Qt parent and so destroys the panel with itself; the EcoTrace service is only
// referenced and must outlive the panel.
TrainingPanel::TrainingPanel(controlpoint::TF_PontoControleRastreabilidade1 &tela,
                             FakeEcoTraceService &ecotrace)
    : QWidget(&tela, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint), m_tela(tela),
      m_ecotrace(ecotrace)
{
    setObjectName(QStringLiteral("pnlLeitoresVirtuais"));
    setWindowTitle(QStringLiteral("Leitores virtuais — TREINAMENTO"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto *layout = new QVBoxLayout(this);

    auto *banner = new QLabel(TrainingSession::kBanner, this);
    banner->setAlignment(Qt::AlignCenter);
    banner->setStyleSheet(
        QStringLiteral("background-color: rgb(106, 27, 154); color: white; font-weight: bold;"));
    layout->addWidget(banner);

    layout->addWidget(caption(QStringLiteral("Leitura"), this));
    edtLeituraVirtual = new QLineEdit(this);
    edtLeituraVirtual->setObjectName(QStringLiteral("edtLeituraVirtual"));
    edtLeituraVirtual->setPlaceholderText(QStringLiteral("brinco, crachá, cartão ou etiqueta RFID"));
    layout->addWidget(edtLeituraVirtual);
    auto *botoes = new QHBoxLayout;
    btnEnviaCodigoBarras = new QPushButton(QStringLiteral("Ler código de barras"), this);
    btnEnviaCodigoBarras->setObjectName(QStringLiteral("btnEnviaCodigoBarras"));
    btnEnviaRFID = new QPushButton(QStringLiteral("Ler RFID"), this);
    btnEnviaRFID->setObjectName(QStringLiteral("btnEnviaRFID"));
    for (QPushButton *b : {btnEnviaCodigoBarras, btnEnviaRFID}) {
        // Clicking a button therefore does not take the keyboard focus from the widget that has
        // it.
        b->setFocusPolicy(Qt::NoFocus);
        botoes->addWidget(b);
    }
    layout->addLayout(botoes);
    connect(btnEnviaCodigoBarras, &QPushButton::clicked, this,
            [this] { sendBarcode(edtLeituraVirtual->text()); });
    connect(btnEnviaRFID, &QPushButton::clicked, this, [this] { sendRfid(edtLeituraVirtual->text()); });

    layout->addWidget(caption(QStringLiteral("DIAs do lote (duplo clique: ler)"), this));
    lstDiasLote = new QListWidget(this);
    lstDiasLote->setObjectName(QStringLiteral("lstDiasLote"));
    // The stretch factors 3 and 2 share the spare height between the two lists in that proportion.
    layout->addWidget(lstDiasLote, 3);
    layout->addWidget(caption(QStringLiteral("Cartões do lote (duplo clique: ler)"), this));
    lstCartoes = new QListWidget(this);
    lstCartoes->setObjectName(QStringLiteral("lstCartoes"));
    layout->addWidget(lstCartoes, 2);
    for (QListWidget *list : {lstDiasLote, lstCartoes}) {
        // A single click only puts the code in the edit field, where it can be changed or sent as
        // RFID; a double click also sends it as a barcode.
        connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
            edtLeituraVirtual->setText(item->data(kCodeRole).toString());
        });
        connect(list, &QListWidget::itemDoubleClicked, this, &TrainingPanel::itemChosen);
    }

    auto *grupo = new QGroupBox(QStringLiteral("EcoTrace (simulado)"), this);
    auto *grupoLayout = new QVBoxLayout(grupo);
    rbEcoTraceSucesso = new QRadioButton(QStringLiteral("responde sucesso"), grupo);
    rbEcoTraceSucesso->setObjectName(QStringLiteral("rbEcoTraceSucesso"));
    rbEcoTraceFalha = new QRadioButton(QStringLiteral("responde falha"), grupo);
    rbEcoTraceFalha->setObjectName(QStringLiteral("rbEcoTraceFalha"));
    (m_ecotrace.failing() ? rbEcoTraceFalha : rbEcoTraceSucesso)->setChecked(true);
    grupoLayout->addWidget(rbEcoTraceSucesso);
    grupoLayout->addWidget(rbEcoTraceFalha);
    // One connection covers both choices: the buttons share a parent and exclude each other, so
    // picking success unchecks this one and passes false. It is made after the initial
    // setChecked(), which therefore does not write the state back to the service.
    connect(rbEcoTraceFalha, &QRadioButton::toggled, this, [this](bool on) { m_ecotrace.setFailing(on); });
    layout->addWidget(grupo);

    lblContagem = new QLabel(this);
    lblContagem->setObjectName(QStringLiteral("lblContagem"));
    lblContagem->setWordWrap(true);
    layout->addWidget(lblContagem);
    resize(380, tela.height());
}

// Imitates the bytes of a device: with a start string "<" and a stop string ">", the text 123
// arrives as "<123>". Taking both from the framer keeps the packet in step with its settings. A
// null framer means that nothing is sent.
void TrainingPanel::sendThroughFramer(devices::PacketFramer *framer, const QString &texto)
{
    if (!framer)
        return;
    framer->handleData((framer->startString() + texto + framer->stopString()).toLatin1());
}

void TrainingPanel::sendBarcode(const QString &texto)
{
    if (!texto.isEmpty())
        sendThroughFramer(m_tela.ComDataPacket, texto);
}

void TrainingPanel::sendRfid(const QString &texto)
{
    if (!texto.isEmpty())
        sendThroughFramer(m_tela.ComDataPacketRFID, texto);
}

void TrainingPanel::itemChosen(QListWidgetItem *item)
{
    // The line that refresh() shows on an error carries no code, so double-clicking it empties the
    // field and sendBarcode() then sends nothing.
    edtLeituraVirtual->setText(item->data(kCodeRole).toString());
    sendBarcode(edtLeituraVirtual->text());
}

void TrainingPanel::fill(QListWidget *list, const QList<Card> &cards)
{
    list->clear();
    for (const Card &card : cards) {
        // Passing the list to the constructor inserts the item and gives the list ownership of it;
        // clear() deletes such items on the next fill.
        auto *item = new QListWidgetItem(card.code + QStringLiteral(" — ") + card.description, list);
        item->setData(kCodeRole, card.code);
    }
}

// Cheap enough to call often, because the queries run only when the lot differs from the one last
// loaded.
void TrainingPanel::followLot()
{
    if (m_tela.RegistroAbate.idLoteAbate.toText() != m_lote)
        refresh();
}

void TrainingPanel::refresh()
{
    // Remembered before the queries, so after an error followLot() does not try again for the same
    // lot; a direct call of refresh() does.
    m_lote = m_tela.RegistroAbate.idLoteAbate.toText();
    try {
        fill(lstDiasLote, lotDias(m_tela.conexao(), m_tela.RegistroAbate.idLoteAbate, m_tela.dataAbate()));
        fill(lstCartoes, lotCards(m_tela.conexao(), m_tela.SiglaRastreabilidade));
    } catch (const db::Error &e) {
        lstDiasLote->clear();
        lstDiasLote->addItem(QStringLiteral("(não foi possível ler os DIAs do lote: %1)").arg(e.message()));
    }
}

void TrainingPanel::updateCounts(const Summary &summary)
{
    // The refusals arrive as several counts and are shown as one total: 2 and 1 appear as 3.
    int recusas = 0;
    for (int n : summary.recusas)
        recusas += n;
    lblContagem->setText(QStringLiteral("Registrados: %1   Recusas: %2   Etiquetas: %3")
                             .arg(summary.registrados)
                             .arg(recusas)
                             .arg(summary.etiquetas));
}

void TrainingPanel::showBeside()
{
    // Must be read before show(), which may itself move the activation to the panel. If the screen
    // was not active to begin with, it is not brought forward.
    const bool screenActive = m_tela.isActiveWindow();
    // frameGeometry() includes the window frame, so the gap of 8 pixels starts at the screen's
    // outer edge.
    move(m_tela.frameGeometry().topRight() + QPoint(8, 0));
    show();
    // The operator's keys keep going to the screen (not every platform shows a
    // window without activating it).
    if (screenActive && !m_tela.isActiveWindow())
        m_tela.activateWindow();
}

} // namespace training
