// The control point screen's frame: its controls (ControlesPonto1), the
// message timer and the toolbar buttons.

#include "TF_PontoControleRastreabilidade1.h"

#include "ui/base/ToolBar.h"

#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

namespace controlpoint {

// Builds the control point screen in two stages: the input controls go into the client area, then
// the toolbar receives its buttons and the two reader lamps. Three of the buttons are connected to
// their handlers here, each click passing through protege. The two reader buttons and the lamps
// are connected later by montaLeitores, so this has to run before it. The message timer is given
// its 2000 ms interval but not started; recusaRFID starts it when a tag is refused.
void TF_PontoControleRastreabilidade1::montaTela()
{
    montaControles(clientArea());
    TimerLimpaMensagem = new QTimer(this);
    TimerLimpaMensagem->setObjectName("TimerLimpaMensagem");
    TimerLimpaMensagem->setInterval(2000);

    montaBarraFerramentas();
}

void TF_PontoControleRastreabilidade1::montaBarraFerramentas()
{
    B_Sair->setText("Sair");
    btnLeitorRFID = addToolBarButton("btnLeitorRFID", "Leitor RFID", QString(), 1);
    SpeedButton1 = addToolBarButton("SpeedButton1", "Leitor CodBar", "Leitor de Código de Barras", 2);
    SpeedButton2 = addToolBarButton("SpeedButton2", "Segunda Via", "Emitir segunda Via", 3);
    B_UltimaEtiqueta = addToolBarButton("B_UltimaEtiqueta", "Ultima Etiqueta", "Emitir Última Etiqueta", 4);
    B_Visualizar = addToolBarButton("B_Visualizar", "Visualizar", "Visualizar a etiqueta sem imprimir", 5);
    B_Impressora = addToolBarButton("B_Impressora", "Impressora", "Configurar Impressora", 6);
    B_CarregarGRF = addToolBarButton("B_CarregarGRF", "Carregar GRF", "Carregar Arquivos GRF", 7);
    connect(B_Visualizar, &QToolButton::clicked, this, [this] { protege([this] { B_VisualizarClick(); }); });
    connect(B_Impressora, &QToolButton::clicked, this, [this] { protege([this] { B_ImpressoraClick(); }); });
    connect(B_CarregarGRF, &QToolButton::clicked, this,
            [this] { protege([this] { B_CarregarGRFClick(); }); });
    // The small font is a copy of the exit button's, so it keeps that family; only the seven
    // buttons in the list below receive it, and B_Sair stays as it was.
    QFont pequena = B_Sair->font();
    pequena.setPixelSize(10);
    pequena.setBold(false);
    for (QToolButton *b : {btnLeitorRFID, SpeedButton1, SpeedButton2, B_UltimaEtiqueta, B_Visualizar,
                           B_Impressora, B_CarregarGRF})
        b->setFont(pequena);
    // The lamps are lit while their reader's port is connected.
    ComLed1 = new devices::widgets::LampadaLeitor(QStringLiteral("ComLed1"), ToolBar1);
    ComLedRFID = new devices::widgets::LampadaLeitor(QStringLiteral("ComLedRFID"), ToolBar1);
    addToolBarControl(ComLed1, 9);
    addToolBarControl(ComLedRFID, 10);
    // The x is read back after the lamp has joined the toolbar, so the move changes only its
    // height.
    ComLed1->move(ComLed1->x(), 7);
    ComLedRFID->move(ComLedRFID->x(), 7);
}

} // namespace controlpoint
