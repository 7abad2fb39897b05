// The keyboard: function keys and the two hidden input boxes at screen level,
// the per-field handling of enter, Enter or a function key, other keys and exit,
// the incremental search in the lists, the keyboard-emulating reader, and the
// timer that clears a refused RFID tag.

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

int passoDaTecla(int key)
{
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return atalho::F1 + (key - Qt::Key_F1);
    return 0;
}

bool ehEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool ehSeta(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
}

} // namespace

// Forwards the events of the input controls to the screen's field handlers.
class FiltroCampos : public QObject
{
public:
    explicit FiltroCampos(T *tela) : QObject(tela), m_tela(tela) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return m_tela->eventoCampo(static_cast<QWidget *>(watched), event);
    }

private:
    T *m_tela;
};

void TF_PontoControleRastreabilidade1::instalaManipuladoresCampos()
{
    const auto campo = [this](QWidget *w, void (T::*entra)(), void (T::*aplica)(), bool (T::*tecla)(QKeyEvent *),
                              void (T::*sai)(), QString *pesquisa) {
        m_campos.push_back(Campo{w, entra, aplica, tecla, sai, pesquisa});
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
    m_filtroCampos = new FiltroCampos(this);
    for (const Campo &c : m_campos)
        c.controle->installEventFilter(m_filtroCampos);

    // Typing a number again means it must be read again.
    connect(edtBrinco, &QLineEdit::textEdited, this, [this] { operacaoTela.leuBrinco = false; });
    connect(edtCracha, &QLineEdit::textEdited, this, [this] { operacaoTela.leuCracha = false; });
    // The badge stored is the badge shown: a badge field set to "?" or emptied,
    // by a step or by the operator, holds no accepted badge.
    connect(edtCracha, &QLineEdit::textChanged, this, [this](const QString &texto) {
        if (texto.trimmed().isEmpty() || texto.trimmed() == QLatin1String("?"))
            esqueceCracha();
    });
    // Closing a list's drop-down starts its search afresh.
    for (const Campo &c : m_campos)
        if (auto *lista = qobject_cast<QComboBox *>(c.controle); lista && c.pesquisa)
            connect(lista, &QComboBox::activated, this, [p = c.pesquisa] { p->clear(); });
    connect(TimerLimpaMensagem, &QTimer::timeout, this, [this] { protege([this] { TimerLimpaMensagemTimer(); }); });
}

bool TF_PontoControleRastreabilidade1::eventoCampo(QWidget *controle, QEvent *event)
{
    const auto campo = std::find_if(m_campos.begin(), m_campos.end(),
                                    [controle](const Campo &c) { return c.controle == controle; });
    if (campo == m_campos.end())
        return false;
    const Campo c = *campo;
    bool tomado = false;
    switch (event->type()) {
    case QEvent::FocusIn:
        // Coming back from a modal box or a drop-down is not entering the field.
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::PopupFocusReason ||
            static_cast<QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason)
            break;
        protege([&] {
            setKeyPreview(false);
            if (c.pesquisa)
                c.pesquisa->clear();
            if (c.entra)
                (this->*c.entra)();
        });
        break;
    case QEvent::FocusOut:
        // A modal box taking the focus for a moment is not leaving the field.
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::PopupFocusReason ||
            static_cast<QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason)
            break;
        protege([&] {
            setKeyPreview(true);
            if (c.sai)
                (this->*c.sai)();
        });
        break;
    case QEvent::KeyPress:
        protege([&] { tomado = teclaCampo(c, static_cast<QKeyEvent *>(event)); });
        break;
    default:
        break;
    }
    return tomado;
}

// Enter or a function key applies the field and runs the key's step; other keys
// belong to the field (its own filter, or the list's incremental search).
bool TF_PontoControleRastreabilidade1::teclaCampo(const Campo &c, QKeyEvent *event)
{
    const int key = event->key();
    const bool funcao = passoDaTecla(key) != 0;
    if (ehEnter(key) || funcao) {
        campoTecla = key;
        if (c.aplica)
            (this->*c.aplica)();
        setKeyPreview(true);
        if (campoTecla != 0)
            executaPasso(funcao ? passoDaTecla(key) : atalho::CampoAplicado);
        // A field that keeps the focus (a refused number waiting for its
        // correction) is still the one being typed in: its own handler must see
        // the next Enter too, not the screen's Enter as Tab.
        if (focusWidget() == c.controle && c.controle->isEnabled())
            setKeyPreview(false);
        return true;
    }
    if (c.tecla)
        return (this->*c.tecla)(event);
    if (c.pesquisa) {
        if (ehSeta(key)) {
            c.pesquisa->clear();
            return false;
        }
        pesquisaIncremental(c.controle, *c.pesquisa, key);
        return true;
    }
    return false;
}

void TF_PontoControleRastreabilidade1::pesquisaIncremental(QWidget *controle, QString &pesquisa, int key)
{
    // Keys arrive as their key codes: letters as capitals, digits as digits.
    if (key <= 0 || key > 0xff)
        return;
    pesquisa.append(QChar(key));
    if (auto *lista = qobject_cast<QComboBox *>(controle)) {
        for (int i = 0; i < lista->count(); ++i) {
            if (lista->itemText(i).startsWith(pesquisa, Qt::CaseInsensitive)) {
                lista->setCurrentIndex(i);
                return;
            }
        }
    } else if (controle == dblkDesclassificacao) {
        // The motive query's current row follows the search; the checks do not move.
        for (int i = 0; i < descricoesMotivos.size(); ++i) {
            if (descricoesMotivos.at(i).startsWith(pesquisa, Qt::CaseInsensitive)) {
                motivoAtual = i;
                return;
            }
        }
    }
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
    if (ehEnter(campoTecla) || campoTecla == Qt::Key_F2)
        campoTecla = 0;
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
    if (ehEnter(campoTecla) || campoTecla == Qt::Key_F4)
        campoTecla = 0;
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
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete || ehSeta(event->key()) ||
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
        if (passoDaTecla(key) != 0 && !(Shift & (Qt::ControlModifier | Qt::AltModifier))) {
            Key = 0;
            executaPasso(passoDaTecla(key));
        } else if (ctrlShift && key == Qt::Key_B) {
            Key = 0;
            codigoBarrasManual();
        } else if (ctrlShift && key == Qt::Key_D) {
            Key = 0;
            alteraDataAbate();
        } else if (ehEnter(key)) {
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
