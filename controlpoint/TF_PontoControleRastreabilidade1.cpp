#include "TF_PontoControleRastreabilidade1.h"

#include "db/Error.h"
#include "db/GlobalLibrary.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QShowEvent>

namespace controlpoint {

const QColor TF_PontoControleRastreabilidade1::corDestaque = QColor(247, 234, 164);

TF_PontoControleRastreabilidade1::TF_PontoControleRastreabilidade1(db::TGlobal_Library &global,
                                                                   QWidget *owner)
    : ui::TCF_Single_Form7(owner), m_global(global)
{
    setObjectName(QStringLiteral("F_PontoControleRastreabilidade1"));
    setWindowTitle(QStringLiteral("Ponto de Controle da Rastreabilidade #1"));
    // Minimise and maximise, but no close box: the screen closes through "Sair" or Ctrl+F4.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    montaTela();
    setClientSize(larguraTela, alturaSemClassificacao);
    FormCreate();
}

TF_PontoControleRastreabilidade1::~TF_PontoControleRastreabilidade1() = default;

void TF_PontoControleRastreabilidade1::FormCreate()
{
    TCF_Single_Form7::FormCreate();
    vDIAOld.clear();
    vAlturaForm = height();
    LoteCorrelacionamentoEcoTrace = 0;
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
    // Empty counts (no lot found) never make a lot exhausted.
    const Value &abatidos = RegistroAbate.quantidadeCbAbatidaLote;
    const Value &cabecas = RegistroAbate.quantidadeCbLote;
    if (abatidos.isNull() || cabecas.isNull())
        return false;
    return abatidos.toDouble() >= cabecas.toDouble();
}

void TF_PontoControleRastreabilidade1::mensagem(const QString &texto, bool vermelho)
{
    const bool mudou = lblMensagem->text() != texto || lblMensagem->property("vermelho").toBool() != vermelho;
    lblMensagem->setText(texto);
    lblMensagem->setProperty("vermelho", vermelho);
    lblMensagem->setStyleSheet(vermelho ? QStringLiteral("color: red;") : QStringLiteral("color: white;"));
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

namespace {

// Failures reach the operator as the host's error box would show them; a
// routine that already warned ends silently.
template <typename F> void protegido(QWidget *tela, F &&passo)
{
    try {
        passo();
    } catch (const db::Abort &) {
    } catch (const db::Error &e) {
        QMessageBox::critical(tela, QStringLiteral("Erro"), e.message());
    } catch (const std::exception &e) {
        QMessageBox::critical(tela, QStringLiteral("Erro"), QString::fromUtf8(e.what()));
    }
}

} // namespace

void TF_PontoControleRastreabilidade1::showEvent(QShowEvent *event)
{
    TCF_Single_Form7::showEvent(event);
    if (event->spontaneous() || m_mostrada)
        return;
    m_mostrada = true;
    protegido(this, [this] { FormShow(); });
}

void TF_PontoControleRastreabilidade1::closeEvent(QCloseEvent *event)
{
    protegido(this, [this] { FormClose(); });
    m_mostrada = false;
    TCF_Single_Form7::closeEvent(event);
}

void TF_PontoControleRastreabilidade1::FormKeyDown(QWidget *Sender, int &Key, Qt::KeyboardModifiers Shift)
{
    TCF_Single_Form7::FormKeyDown(Sender, Key, Shift);
    if (Key >= Qt::Key_F1 && Key <= Qt::Key_F12 && !(Shift & (Qt::ControlModifier | Qt::AltModifier))) {
        const int atalho = atalho::F1 + (Key - Qt::Key_F1);
        Key = 0;
        protegido(this, [this, atalho] {
            defineAtalho(atalho);
            AcionaAtalho();
        });
    }
}

void TF_PontoControleRastreabilidade1::ComDataPacketPacket(const QString &pacote)
{
    protegido(this, [this, &pacote] {
        if (operacaoTela.atalhoAcionado == atalho::F2)
            operacaoTela.brincoManual = 0;
        ProcessaCodigoLido(pacote);
    });
}

} // namespace controlpoint
