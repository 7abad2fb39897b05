// The keyboard: function keys and the two hidden input boxes at screen level,
// each field's handlers of enter, Enter or a function key, other keys and exit
// (routed by CamposTeclado), the keyboard-emulating reader, and the timer that
// clears a refused RFID tag.

#include "CamposTeclado.h"
#include "TF_PontoControleRastreabilidade1.h"
#include "core/Valores.h"

#include "base/Error.h"
#include "db/CommonRoutines.h"
#include "devices/CapturaLeitorUSB.h"
#include "dialogs/TNumEdit.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

namespace controlpoint {

namespace {

// Letters are not an age band's code.
bool recusaLetra(QKeyEvent *event)
{
    const QString t = event->text();
    return t.size() == 1 && ((t[0] >= QLatin1Char('A') && t[0] <= QLatin1Char('Z')) ||
                             (t[0] >= QLatin1Char('a') && t[0] <= QLatin1Char('z')));
}

} // namespace

void TF_PontoControleRastreabilidade1::instalaManipuladoresCampos()
{
    CamposTeclado::Tela tela;
    tela.form = this;
    tela.executaPasso = [this](int passo) { executaPasso(passo); };
    tela.protege = [this](const std::function<void()> &passo) { protege(passo); };
    tela.pesquisaOutra = [this](QWidget *controle, const QString &pesquisa) {
        if (controle == dblkDesclassificacao)
            procuraMotivo(pesquisa);
    };
    m_teclado = new CamposTeclado(std::move(tela), this);
    using T = TF_PontoControleRastreabilidade1;
    const auto metodo = [this](void (T::*m)()) { return [this, m] { (this->*m)(); }; };
    // Sex, age and breed are checked as they are entered when the DIA is compared.
    const auto seComparaComDia = [this](auto verifica) {
        return [this, verifica] {
            if (Parametros.comparaComDia())
                (this->*verifica)();
        };
    };
    const auto aplicaIdade = [this] {
        if (Parametros.comparaComDia())
            VerificaIdade();
        else
            CarregaFaixaIdade();
    };
    const auto marcaManual = [this](QKeyEvent *) {
        operacaoTela.brincoManual = 1;
        return false;
    };
    const auto entraCracha = [this] {
        edtCracha->clear();
        defineAtalho(atalho::F4);
        DestacaAtalhos();
    };
    const auto entraBrinco = [this] {
        if (!operacaoTela.leuBrinco)
            edtBrinco->clear();
    };
    // The text fields: entering, Enter or a function key, their own keys, leaving.
    const auto campo = [this](QWidget *controle, std::function<void()> entra, std::function<void()> aplica,
                              std::function<bool(QKeyEvent *)> tecla, std::function<void()> sai) {
        m_teclado->adiciona(
            {controle, std::move(entra), std::move(aplica), std::move(tecla), std::move(sai), nullptr});
    };
    campo(edtBrinco, entraBrinco, [this] { aplicaNumero(operacaoTela.leuBrinco, Qt::Key_F2); }, marcaManual,
          {});
    campo(edtCracha, entraCracha, [this] { aplicaNumero(operacaoTela.leuCracha, Qt::Key_F4); }, {}, {});
    campo(
        edtSexo, {}, seComparaComDia(&T::VerificaSexo), [this](QKeyEvent *e) { return teclaSexo(e); },
        seComparaComDia(&T::VerificaSexo));
    campo(edtIdade, {}, aplicaIdade, recusaLetra, aplicaIdade);
    campo(edtIdentificadorRFID, {}, {}, {}, {});
    // The lists: what Enter applies, what leaving applies, and their incremental search.
    const auto lista = [this](QWidget *controle, std::function<void()> aplica, std::function<void()> sai,
                              QString *pesquisa) {
        m_teclado->adiciona({controle, {}, std::move(aplica), {}, std::move(sai), pesquisa});
    };
    lista(dblkRaca, seComparaComDia(&T::AtualizaRacaDesclassificacao), metodo(&T::AtualizaRaca),
          &pesquisaRaca);
    lista(DBLkTipificacao, metodo(&T::MantemTipificacao), metodo(&T::AtualizaTipificacao),
          &pesquisaTipificacao);
    lista(DBLkQualidade, metodo(&T::MantemQualidade), metodo(&T::AtualizaQualidade), &pesquisaQualidade);
    lista(DBLkGenero, metodo(&T::AtualizaGenero), metodo(&T::DBLkGeneroExit), &pesquisaGenero);
    lista(dblkCarimbo, metodo(&T::AtualizaCarimbo), {}, &pesquisaCarimbo);
    lista(
        dblkDesclassificacao, metodo(&T::MarcaDesclassificacaoCanaleta),
        [this] { RegistroAbate.anomalias.desclassificadoCanaleta = !motivosMarcados().isEmpty(); },
        &pesquisaMotivo);
}

// The ear tag and the badge: a typed number is checked and read as a read code
// would be. Enter and the field's own key only apply the number; another key
// also runs its step.
void TF_PontoControleRastreabilidade1::aplicaNumero(bool lido, int teclaDoCampo)
{
    if (!lido)
        ValidaDigitacao();
    if (CamposTeclado::ehEnter(m_teclado->tecla()) || m_teclado->tecla() == teclaDoCampo)
        m_teclado->naoSegue();
}

// The sex field holds one letter: F or M replaces it; other letters are dropped.
bool TF_PontoControleRastreabilidade1::teclaSexo(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete ||
        CamposTeclado::ehSeta(event->key()) || event->text().isEmpty())
        return false;
    const QString letra = event->text().toUpper();
    if (letra == QStringLiteral("F") || letra == QStringLiteral("M")) {
        edtSexo->setText(letra);
        RegistroAbate.sexo.value = Value(letra);
    }
    return true;
}

// --- screen-level keys ---

void TF_PontoControleRastreabilidade1::FormKeyDown(QWidget *Sender, int &Key, Qt::KeyboardModifiers Shift)
{
    TCF_Single_Form7::FormKeyDown(Sender, Key, Shift);
    const int key = Key;
    const bool ctrlShift = (Shift & Qt::ControlModifier) && (Shift & Qt::ShiftModifier);
    protege([&] {
        if (key == Qt::Key_F8) {
            RegistroAbate.anomalias.desclassificadoCanaleta = false;
            recarregaMotivos();
        }
        if (CamposTeclado::passoDaTecla(key) != 0 && !(Shift & (Qt::ControlModifier | Qt::AltModifier))) {
            Key = 0;
            executaPasso(CamposTeclado::passoDaTecla(key));
        } else if (ctrlShift && key == Qt::Key_B) {
            Key = 0;
            codigoBarrasManual();
        } else if (ctrlShift && key == Qt::Key_D) {
            Key = 0;
            alteraDataAbate();
        } else if (CamposTeclado::ehEnter(key)) {
            if (edtSequenciaAbate->value() > 0) {
                imprimeSegundaVia(edtSequenciaAbate->value());
            } else {
                PanelSequenciaAbate->hide();
                edtSequenciaAbate->clear();
            }
        }
    });
}

void TF_PontoControleRastreabilidade1::FormKeyPress(QWidget *Sender, QChar &Key)
{
    TCF_Single_Form7::FormKeyPress(Sender, Key);
    // A keyboard-emulating reader sends X, the code and Enter.
    if (!Key.isNull() || capturaLeitorUSB->capturando()) {
        if (capturaLeitorUSB->tecla(Key))
            Key = QChar();
    }
}

void TF_PontoControleRastreabilidade1::codigoBarrasManual()
{
    bool ok = false;
    const QString texto =
        QInputDialog::getText(this, QStringLiteral("Código de Barras - MANUAL"),
                              QStringLiteral("Código de Barras:"), QLineEdit::Normal, QString(), &ok);
    if (ok && !texto.trimmed().isEmpty())
        ComDataPacketPacket(texto.trimmed().toUpper());
}

void TF_PontoControleRastreabilidade1::alteraDataAbate()
{
    bool ok = false;
    const QString texto =
        QInputDialog::getText(this, QStringLiteral("Alteração Data Abate"), QStringLiteral("Data Abate:"),
                              QLineEdit::Normal, QString(), &ok);
    if (!ok || texto.trimmed().isEmpty())
        return;
    const QDate novaData = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (novaData.isValid())
        edtDataAbate->setDate(novaData);
    else
        edtDataAbate->setDateTime(db::DataHoraServidor(conexao()));
}

void TF_PontoControleRastreabilidade1::TimerLimpaMensagemTimer()
{
    mensagem(QString());
    mensagemTecnica(QString());
    operacaoTela.erroLeituraRFID = false;
    TimerLimpaMensagem->stop();
    edtIdentificadorRFID->clear();
    pintaRFID(false);
    HabilitaConfirma();
}

} // namespace controlpoint
