#pragma once
// TF_PortaImpressao7 ("Porta Impressão"): the printer port the graphic packages
// are sent to, kept in the printer port file PORT.INI of the current folder for
// later runs on this workstation. The combo box takes one of the listed ports or
// any typed device or file name; OK rewrites the file, the exit button leaves it
// alone. User-interface thread only.

#include "ui/base/TCF_Single_Form7.h"

class QComboBox;
class QGroupBox;

namespace labels {

class TF_PortaImpressao7 : public ui::TCF_Single_Form7
{
    Q_OBJECT
public:
    // `arquivo` is the printer port file (PORT.INI in the current folder).
    explicit TF_PortaImpressao7(QWidget *owner = nullptr, const QString &arquivo = {});
    ~TF_PortaImpressao7() override;

    // The ports offered, in list order.
    static const QStringList portas;

    QToolButton *B_OK = nullptr;    // "&OK"
    QGroupBox *GroupBox1 = nullptr; // "Porta"
    QComboBox *ComboBox1 = nullptr; // editable

    const QString &arquivo() const { return m_arquivo; }

    void FormShow();

public Q_SLOTS:
    // An empty text is refused and the dialog stays open; otherwise the port file
    // is written anew with "[PORTA] " + the text and the dialog closes.
    void B_OKClick();
    // The dialog's OK, whoever asks for it: the same as B_OK.
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_arquivo;
};

} // namespace labels
