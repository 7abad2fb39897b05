/*
 * Builds a dialog with one fixed list of ports. The combo box's current index is the only state:
 * selecionaPorta sets it before the dialog is shown and portaSelecionada reads it afterwards. The
 * button and accept() both end in btnOkClick, which closes with OK even when nothing is selected.
 */
#include "TF_Impressora.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace labels {

const QStringList TF_Impressora::portas = {
    QStringLiteral("PRN"),  QStringLiteral("TSPRN"), QStringLiteral("LPT1"), QStringLiteral("LPT2"),
    QStringLiteral("LPT3"), QStringLiteral("COM1"),  QStringLiteral("COM2"), QStringLiteral("COM3")};

TF_Impressora::TF_Impressora(QWidget *owner) : ui::TCF_Single_Form7(owner)
{
    FormCreate();
    setObjectName(QStringLiteral("F_Impressora"));
    setWindowTitle(QStringLiteral("Configurações de Impressão"));

    Panel1 = new QFrame(clientArea());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);

    Label1 = new QLabel(QStringLiteral("Porta"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    cbPortaImpressao = new QComboBox(Panel1);
    cbPortaImpressao->setObjectName(QStringLiteral("cbPortaImpressao"));
    cbPortaImpressao->setEditable(false);
    cbPortaImpressao->addItems(portas);
    // Filling an empty combo box selects its first item; this undoes that, so no port looks chosen
    // until one is.
    cbPortaImpressao->setCurrentIndex(-1);
    Label1->setBuddy(cbPortaImpressao);
    btnOk = new QPushButton(QStringLiteral("&OK"), Panel1);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setAutoDefault(false);
    connect(btnOk, &QPushButton::clicked, this, &TF_Impressora::btnOkClick);

    auto *linha = new QHBoxLayout(Panel1);
    linha->setContentsMargins(8, 8, 8, 8);
    linha->addWidget(Label1);
    linha->addWidget(cbPortaImpressao, 1);
    linha->addWidget(btnOk);

    auto *layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Panel1);
    layout->addStretch(1);

    setClientSize(300, 110);
}

TF_Impressora::~TF_Impressora() = default;

// An unlisted text gives index -1, which clears the selection: "LPT1" selects the third item,
// "lpt1" or "LPT4" none.
void TF_Impressora::selecionaPorta(const QString &porta)
{
    cbPortaImpressao->setCurrentIndex(
        cbPortaImpressao->findText(porta, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

QString TF_Impressora::portaSelecionada() const
{
    return cbPortaImpressao->currentIndex() < 0 ? QString() : cbPortaImpressao->currentText();
}

void TF_Impressora::showEvent(QShowEvent *event)
{
    TCF_Single_Form7::showEvent(event);
    // Skips shows caused by the window system, such as restoring a minimised window.
    if (!event->spontaneous())
        FormShow();
}

void TF_Impressora::FormShow()
{
    // Zero is QDialog::Rejected, so an earlier OK does not linger when the same dialog is shown
    // again.
    setResult(0);
    // Nothing to do when the list cannot take the focus.
    cbPortaImpressao->setFocus();
}

void TF_Impressora::btnOkClick()
{
    // Calls the base version, because this class's accept() leads back here and would recurse
    // without end.
    QDialog::accept();
}

void TF_Impressora::accept()
{
    btnOkClick();
}

} // namespace labels
