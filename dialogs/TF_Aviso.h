#pragma once
// TF_Aviso: the warning window the operator must acknowledge. A large, centred,
// word-wrapped dark red text with OK (and, for other callers, Yes and No), and
// optionally the error sound when it appears. ExibeAviso shows it modally with
// OK only and releases it. User-interface thread only.

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QSoundEffect;

namespace dialogs {

class TF_Aviso : public QDialog
{
    Q_OBJECT
public:
    // The button the operator pressed.
    enum Resposta
    {
        Ok = 1,
        Sim = 6,
        Nao = 7
    };

    explicit TF_Aviso(QWidget *parent = nullptr);
    ~TF_Aviso() override;

    QFrame *pnlAviso = nullptr;
    QLabel *lblAviso = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnSim = nullptr;
    QPushButton *btnNao = nullptr;

    int resposta = 0;            // 1 (OK), 6 (Yes) or 7 (No); 0 while none was pressed
    bool DisparaSomErro = false; // play the error sound when the window appears

public Q_SLOTS:
    void btnOkClick();
    void btnSimClick();
    void btnNaoClick();

protected:
    void showEvent(QShowEvent *event) override;
    virtual void FormShow();

private:
    void answer(int value);
    void playErrorSound();

    QSoundEffect *m_playerErro = nullptr; // PlayerErro, created when first needed
};

// Shows `mensagem` (trimmed of blanks and control characters at both ends; carriage
// returns inside break lines) at `tamanhoFonte` points with the OK button only,
// waits until the operator closes it and releases the window.
void ExibeAviso(const QString &mensagem, int tamanhoFonte, bool tocaSom);

// The text ExibeAviso puts into lblAviso.
QString textoAviso(const QString &mensagem);

// How the error sound is given: the sound file, when it exists and a sound server
// is there to play it; otherwise the system beep.
enum class ErrorSound
{
    File,
    Beep
};
ErrorSound errorSoundFor(const QString &file);

} // namespace dialogs
