#pragma once
// A small screen with the control point's face towards the host: its object
// name, the three signals, the step property, the barcode packet method (no RFID
// one) and a few named controls. Its keys and buttons open the kinds of dialog
// the control point opens (a lot list, a question, an input box) and start a
// timer, so that the script runner can be tested without the plug-in.

#include <QDialog>
#include <QStringList>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;

class FakeScreen : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(int atalhoAcionado READ atalhoAcionado NOTIFY atalhoAlterado)
public:
    explicit FakeScreen(QWidget *parent = nullptr);

    int atalhoAcionado() const { return m_atalho; }
    Q_INVOKABLE void ComDataPacketPacket(const QString &pacote);

    QLineEdit *edtBrinco = nullptr;
    QLineEdit *edtSexo = nullptr;
    QLabel *lblMensagem = nullptr;
    QLabel *lblMensagemTecnica = nullptr;
    QLabel *lblDescricaoLote = nullptr;
    QLabel *pnlAguardandoBrinco = nullptr;
    QComboBox *dblkRaca = nullptr;
    QListWidget *dblkDesclassificacao = nullptr;
    QDateTimeEdit *edtDataAbate = nullptr;
    QTableView *gridSequencias = nullptr;
    QPushButton *btnConfirma = nullptr;
    QPushButton *btnTempo = nullptr;      // after 300 ms: a red message
    QPushButton *btnSilencioso = nullptr; // a message without the signal
    QPushButton *btnOculto = nullptr;     // never shown

    // Each key press a field received: "edtBrinco F2", "edtBrinco Shift+B".
    QStringList teclas;

Q_SIGNALS:
    void mensagemAlterada(const QString &texto, bool vermelho);
    void mensagemTecnicaAlterada(const QString &texto);
    void atalhoAlterado(int atalho);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setAtalho(int atalho);
    void setMensagem(const QString &texto, bool vermelho);
    void setTecnica(const QString &texto);
    void pesquisaLote();
    void perguntaSexo();
    void codigoManual();
    void confirma();

    int m_atalho = 0;
};
