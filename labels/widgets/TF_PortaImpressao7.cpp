/*
 * Edits the port kept in a text file. Showing the dialog reads the file into the combo box; OK
 * writes the box's text back and closes only when the write succeeded. The button and accept()
 * share B_OKClick, each through protege, since that method reports a failed write by throwing.
 */
#include "TF_PortaImpressao7.h"

#include "RelatoFalha.h"

#include "base/Error.h"
#include "labels/PortaImpressora.h"
#include "ui/base/ToolBar.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QMessageBox>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace labels {

const QStringList TF_PortaImpressao7::portas = {
    QStringLiteral("PRN"),  QStringLiteral("TSPRN"), QStringLiteral("LPT1"), QStringLiteral("LPT2"),
    QStringLiteral("LPT3"), QStringLiteral("LPT4"),  QStringLiteral("COM1"), QStringLiteral("COM2"),
    QStringLiteral("COM3"), QStringLiteral("COM4")};

TF_PortaImpressao7::TF_PortaImpressao7(QWidget *owner, const QString &arquivo)
    : ui::TCF_Single_Form7(owner), m_arquivo(arquivo.isEmpty() ? arquivoPortaImpressora() : arquivo)
{
    FormCreate();
    setObjectName(QStringLiteral("F_PortaImpressao7"));
    setWindowTitle(QStringLiteral("Porta Impressão"));

    B_OK = addToolBarButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), QString(), 1);
    connect(B_OK, &QToolButton::clicked, this, [this] { protege(this, [this] { B_OKClick(); }); });
    ui::OrganizaToolBar(ToolBar1);

    GroupBox1 = new QGroupBox(QStringLiteral("Porta"), clientArea());
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // A typed name stays in the edit field and is not added to the list when Enter is pressed.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems(portas);
    // Filling the list selects its first item; this and the next line leave the box blank, so an
    // untouched box counts as no choice.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(QString());
    auto *grupo = new QVBoxLayout(GroupBox1);
    grupo->addWidget(ComboBox1);

    auto *layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(GroupBox1);
    layout->addStretch(1);

    setClientSize(260, 120);
}

TF_PortaImpressao7::~TF_PortaImpressao7() = default;

void TF_PortaImpressao7::showEvent(QShowEvent *event)
{
    TCF_Single_Form7::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TF_PortaImpressao7::FormShow()
{
    // Without a stored port the box keeps its text. A stored name that is not in the list still
    // appears, because an editable box takes any text.
    if (const std::optional<QString> porta = LePortaImpressora(m_arquivo))
        ComboBox1->setCurrentText(*porta);
    ComboBox1->setFocus();
}

void TF_PortaImpressao7::B_OKClick()
{
    const QString porta = ComboBox1->currentText();
    if (porta.isEmpty()) {
        QMessageBox::critical(this, QStringLiteral("Erro"),
                              QStringLiteral("A porta de impressão não foi selecionada!"));
        return;
    }
    // A false result becomes an exception, so the operator gets the file's path in the error box
    // and the dialog stays open for another try.
    if (!GravaPortaImpressora(porta, m_arquivo))
        throw db::Error(QStringLiteral("Não foi possível gravar o arquivo ") +
                        QDir::toNativeSeparators(m_arquivo));
    // The base version closes the dialog; the override would come back to this method.
    QDialog::accept();
}

void TF_PortaImpressao7::accept()
{
    protege(this, [this] { B_OKClick(); });
}

} // namespace labels
