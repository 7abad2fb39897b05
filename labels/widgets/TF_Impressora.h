#pragma once
// TF_Impressora ("Configurações de Impressão"): the choice of the port the
// control point prints its labels on while the screen stays open. The caller
// selects the current port in cbPortaImpressao, shows the dialog modally and, when
// it ends with OK, takes the list's text (empty when nothing is selected). The
// dialog itself stores nothing. User-interface thread only.

#include "ui/base/TCF_Single_Form7.h"

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace labels {

class TF_Impressora : public ui::TCF_Single_Form7
{
    Q_OBJECT
public:
    explicit TF_Impressora(QWidget *owner = nullptr);
    ~TF_Impressora() override;

    // The ports offered, in list order.
    static const QStringList portas;

    QFrame *Panel1 = nullptr;
    QLabel *Label1 = nullptr;              // "Porta"
    QComboBox *cbPortaImpressao = nullptr; // selection only
    QPushButton *btnOk = nullptr;          // "&OK"

    // Selects the item equal to `porta` (exact comparison); none when it is not one.
    void selecionaPorta(const QString &porta);
    // The chosen port: the list's text, empty when nothing is selected.
    QString portaSelecionada() const;

    void FormShow();

public Q_SLOTS:
    void btnOkClick();
    // The dialog's OK, whoever asks for it: the same as btnOk.
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace labels
