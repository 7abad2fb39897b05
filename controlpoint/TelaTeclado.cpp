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

using T = TF_PontoControleRastreabilidade1;

} // namespace

void TF_PontoControleRastreabilidade1::instalaManipuladoresCampos()
{
    CamposTeclado::Tela tela;
    tela.form = this;
    tela.executaPasso = [this](int passo) { executaPasso(passo); };
    tela.protege = [this](const std::function<void()> &passo) { protege(passo); };
    tela.pesquisaOutra = [this](QWidget *controle, const QString &pesquisa) {
        // The motive query's current row follows the search; the checks do not move.
        if (controle != dblkDesclassificacao)
            return;
        for (int i = 0; i < descricoesMotivos.size(); ++i) {
            if (descricoesMotivos.at(i).startsWith(pesquisa, Qt::CaseInsensitive)) {
                motivoAtual = i;
                return;
            }
        }
    };
    m_teclado = new CamposTeclado(std::move(tela), this);
    const auto metodo = [this](void (T::*m)()) -> std::function<void()> {
        if (!m)
            return {};
        return [this, m] { (this->*m)(); };
    };
    const auto campo = [&](QWidget *w, void (T::*entra)(), void (T::*aplica)(), bool (T::*tecla)(QKeyEvent *),
                           void (T::*sai)(), QString *pesquisa) {
        CamposTeclado::Campo c;
        c.controle = w;
        c.entra = metodo(entra);
        c.aplica = metodo(aplica);
        if (tecla)
            c.tecla = [this, tecla](QKeyEvent *event) { return (this->*tecla)(event); };
        c.sai = metodo(sai);
        c.pesquisa = pesquisa;
        m_teclado->adiciona(std::move(c));
    };
    campo(edtBrinco, &T::entraBrinco, &T::aplicaBrinco, &T::teclaBrinco, nullptr, nullptr);
    campo(edtCracha, &T::entraCracha, &T::aplicaCracha, nullptr, nullptr, nullptr);
    campo(edtSexo, nullptr, &T::aplicaSexo, &T::teclaSexo, &T::saiSexo, nullptr);
    campo(edtIdade, nullptr, &T::aplicaIdade, &T::teclaIdade, &T::aplicaIdade, nullptr);
    campo(edtIdentificadorRFID, nullptr, nullptr, nullptr, nullptr, nullptr);
    campo(dblkRaca, nullptr, &T::aplicaRaca, nullptr, &T::AtualizaRaca, &pesquisaRaca);
    campo(DBLkTipificacao, nullptr, &T::MantemTipificacao, nullptr, &T::AtualizaTipificacao, &pesquisaTipificacao);
    campo(DBLkQualidade, nullptr, &T::MantemQualidade, nullptr, &T::AtualizaQualidade, &pesquisaQualidade);
    campo(DBLkGenero, nullptr, &T::AtualizaGenero, nullptr, &T::DBLkGeneroExit, &pesquisaGenero);
    campo(dblkCarimbo, nullptr, &T::AtualizaCarimbo, nullptr, nullptr, &pesquisaCarimbo);
    campo(dblkDesclassificacao, nullptr, &T::MarcaDesclassificacaoCanaleta, nullptr, &T::saiDesclassificacao,
          &pesquisaMotivo);

    // Typing a number again means it must be read again.
    connect(edtBrinco, &QLineEdit::textEdited, this, [this] { operacaoTela.leuBrinco = false; });
    connect(edtCracha, &QLineEdit::textEdited, this, [this] { operacaoTela.leuCracha = false; });
    // The badge stored is the badge shown: a badge field set to "?" or emptied,
    // by a step or by the operator, holds no accepted badge.
    connect(edtCracha, &QLineEdit::textChanged, this, [this](const QString &texto) {
        if (texto.trimmed().isEmpty() || texto.trimmed() == QLatin1String("?"))
            esqueceCracha();
    });
    connect(TimerLimpaMensagem, &QTimer::timeout, this, [this] { protege([this] { TimerLimpaMensagemTimer(); }); });
}

// --- the fields ---

void TF_PontoControleRastreabilidade1::entraBrinco()
{
    if (!operacaoTela.leuBrinco)
        edtBrinco->clear();
}

void TF_PontoControleRastreabilidade1::aplicaBrinco()
{
    if (!operacaoTela.leuBrinco)
        ValidaDigitacao();
    // Enter and F2 only apply the number; another key also runs its step.
    if (CamposTeclado::ehEnter(m_teclado->tecla()) || m_teclado->tecla() == Qt::Key_F2)
        m_teclado->naoSegue();
}

bool TF_PontoControleRastreabilidade1::teclaBrinco(QKeyEvent *)
{
    operacaoTela.brincoManual = 1;
    return false;
}

void TF_PontoControleRastreabilidade1::entraCracha()
{
    edtCracha->clear();
    defineAtalho(atalho::F4);
    DestacaAtalhos();
}

void TF_PontoControleRastreabilidade1::aplicaCracha()
{
    if (!operacaoTela.leuCracha)
        ValidaDigitacao();
    if (CamposTeclado::ehEnter(m_teclado->tecla()) || m_teclado->tecla() == Qt::Key_F4)
        m_teclado->naoSegue();
}

void TF_PontoControleRastreabilidade1::aplicaSexo()
{
    if (Parametros.comparaComDia())
        VerificaSexo();
}

void TF_PontoControleRastreabilidade1::saiSexo()
{
    aplicaSexo();
}

bool TF_PontoControleRastreabilidade1::teclaSexo(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete || CamposTeclado::ehSeta(event->key()) ||
        event->text().isEmpty())
        return false;
    const QString letra = event->text().toUpper();
    if (letra == QStringLiteral("F") || letra == QStringLiteral("M")) {
        // One character: the new letter replaces the old one.
        edtSexo->setText(letra);
        RegistroAbate.sexo.value = Value(letra);
    }
    return true;
}

void TF_PontoControleRastreabilidade1::aplicaIdade()
{
    if (Parametros.comparaComDia())
        VerificaIdade();
    else
        CarregaFaixaIdade();
}

bool TF_PontoControleRastreabilidade1::teclaIdade(QKeyEvent *event)
{
    const QString t = event->text();
    return t.size() == 1 && ((t[0] >= QLatin1Char('A') && t[0] <= QLatin1Char('Z')) ||
                             (t[0] >= QLatin1Char('a') && t[0] <= QLatin1Char('z')));
}

void TF_PontoControleRastreabilidade1::aplicaRaca()
{
    if (Parametros.comparaComDia())
        AtualizaRacaDesclassificacao();
}

void TF_PontoControleRastreabilidade1::saiDesclassificacao()
{
    bool marcado = false;
    for (int i = 0; i < dblkDesclassificacao->count(); ++i)
        marcado = marcado || dblkDesclassificacao->item(i)->checkState() == Qt::Checked;
    RegistroAbate.anomalias.desclassificadoCanaleta = marcado;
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
    const QString texto = QInputDialog::getText(this, QStringLiteral("Código de Barras - MANUAL"),
                                                QStringLiteral("Código de Barras:"), QLineEdit::Normal,
                                                QString(), &ok);
    if (ok && !texto.trimmed().isEmpty())
        ComDataPacketPacket(texto.trimmed().toUpper());
}

void TF_PontoControleRastreabilidade1::alteraDataAbate()
{
    bool ok = false;
    const QString texto = QInputDialog::getText(this, QStringLiteral("Alteração Data Abate"),
                                                QStringLiteral("Data Abate:"), QLineEdit::Normal, QString(), &ok);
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
