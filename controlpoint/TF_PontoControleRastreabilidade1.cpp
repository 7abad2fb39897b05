/*
 * Sets up the control point's window, connects its widgets to the screen's operations and reports
 * back to the operator. Clicks, the message timer, the first show and the close all run through
 * protege, so what they throw ends in relataFalha instead of escaping into Qt's event loop. The
 * edit signals keep operacaoTela and the accepted badge in step with what the fields show. The
 * setters for the message lines and the current step emit their signals only when something
 * changes, so observers see transitions, not repeats.
 */
#include "TF_PontoControleRastreabilidade1.h"
#include "CamposTeclado.h"
#include "core/Lote.h"

#include "base/Error.h"
#include "db/GlobalLibrary.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>

namespace controlpoint {

TF_PontoControleRastreabilidade1::TF_PontoControleRastreabilidade1(db::TGlobal_Library &global,
                                                                   QWidget *owner)
    : ui::TCF_Single_Form7(owner), m_global(global)
{
    setObjectName(QStringLiteral("F_PontoControleRastreabilidade1"));
    setWindowTitle(QStringLiteral("Ponto de Controle da Rastreabilidade #1"));
    // Minimise and maximise, but no close box: the screen closes through "Sair" or Ctrl+F4.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    // The widgets have to be built before the connects below: the toolbar and timer pointers start
    // null, and connect with a null sender makes no connection.
    montaTela();
    montaLeitores();
    instalaManipuladoresCampos();
    connect(btnConfirma, &QPushButton::clicked, this, [this] { protege([this] { btnConfirmaClick(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { protege([this] { B_SegundaViaClick(); }); });
    connect(B_UltimaEtiqueta, &QToolButton::clicked, this,
            [this] { protege([this] { B_UltimaEtiquetaClick(); }); });
    // Typing a number again means it must be read again.
    connect(edtBrinco, &QLineEdit::textEdited, this, [this] { operacaoTela.leuBrinco = false; });
    // textEdited is emitted for the operator's edits but not for setText, so a number filled in by
    // code leaves the flag alone. The textChanged connection below reacts to both.
    connect(edtCracha, &QLineEdit::textEdited, this, [this] { operacaoTela.leuCracha = false; });
    // The badge stored is the badge shown: a badge field set to "?" or emptied,
    // by a step or by the operator, holds no accepted badge.
    connect(edtCracha, &QLineEdit::textChanged, this, [this](const QString &texto) {
        if (texto.trimmed().isEmpty() || texto.trimmed() == QLatin1String("?"))
            esqueceCracha();
    });
    connect(TimerLimpaMensagem, &QTimer::timeout, this,
            [this] { protege([this] { TimerLimpaMensagemTimer(); }); });
    setClientSize(larguraTela, alturaSemClassificacao);
    // Called after the sizing because it stores height() in vAlturaForm. Inside a constructor the
    // virtual call resolves to this class's version, even if a derived class overrides it.
    FormCreate();
}

TF_PontoControleRastreabilidade1::~TF_PontoControleRastreabilidade1()
{
    delete m_teclado;
}

void TF_PontoControleRastreabilidade1::FormCreate()
{
    TCF_Single_Form7::FormCreate();
    vDIAOld.clear();
    vAlturaForm = height();
    operacaoTela.LoteCorrelacionamentoEcoTrace = 0;
}

db::Connection &TF_PontoControleRastreabilidade1::conexao() const
{
    return m_global.DBXConnection;
}

QDate TF_PontoControleRastreabilidade1::dataAbate() const
{
    return edtDataAbate->date();
}

bool TF_PontoControleRastreabilidade1::loteEsgotado() const
{
    // The namespace qualification is needed: the bare name would find this member, which takes no
    // argument, and hide the free function.
    return controlpoint::loteEsgotado(RegistroAbate);
}

void TF_PontoControleRastreabilidade1::mensagem(const QString &texto, bool vermelho)
{
    // Compared before the label is touched. On a label that has never been coloured the property
    // is invalid and reads as false, so a first white message equal to the current text emits
    // nothing, yet still gets its style sheet through the isValid test below.
    const bool mudou = lblMensagem->text() != texto || lblMensagem->property("vermelho").toBool() != vermelho;
    const QVariant cor = lblMensagem->property("vermelho");
    lblMensagem->setText(texto);
    if (!cor.isValid() || cor.toBool() != vermelho) {
        lblMensagem->setProperty("vermelho", vermelho);
        lblMensagem->setStyleSheet(vermelho ? QStringLiteral("color: red;")
                                            : QStringLiteral("color: white;"));
    }
    if (mudou)
        Q_EMIT mensagemAlterada(texto, vermelho);
}

void TF_PontoControleRastreabilidade1::mensagemTecnica(const QString &texto)
{
    if (lblMensagemTecnica->text() == texto)
        return;
    lblMensagemTecnica->setText(texto);
    Q_EMIT mensagemTecnicaAlterada(texto);
}

void TF_PontoControleRastreabilidade1::defineAtalho(int atalho)
{
    if (operacaoTela.atalhoAcionado == atalho)
        return;
    operacaoTela.atalhoAcionado = atalho;
    Q_EMIT atalhoAlterado(atalho);
}

void TF_PontoControleRastreabilidade1::relataFalha(std::exception_ptr falha)
{
    try {
        // Rethrown so that the catch clauses can sort it by type: Abort ends silently, and
        // db::Error comes before std::exception so that its own QString message is shown.
        std::rethrow_exception(falha);
    } catch (const db::Abort &) {
    } catch (const db::Error &e) {
        QMessageBox::critical(this, QStringLiteral("Erro"), e.message());
    } catch (const std::exception &e) {
        QMessageBox::critical(this, QStringLiteral("Erro"), QString::fromUtf8(e.what()));
    }
}

void TF_PontoControleRastreabilidade1::showEvent(QShowEvent *event)
{
    TCF_Single_Form7::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore after minimising, and must
    // not run the set-up again. The flag is raised before FormShow, so a show event nested in it
    // is ignored too.
    if (event->spontaneous() || m_mostrada)
        return;
    m_mostrada = true;
    protege([this] { FormShow(); });
}

void TF_PontoControleRastreabilidade1::closeEvent(QCloseEvent *event)
{
    protege([this] { FormClose(); });
    // Cleared so that the next show runs FormShow again. A failure in FormClose is reported and
    // does not stop the close.
    m_mostrada = false;
    TCF_Single_Form7::closeEvent(event);
}

} // namespace controlpoint
