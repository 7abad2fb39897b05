#include "CamposTeclado.h"

#include "core/Registros.h"

#include "ui/base/TCF_Global_Form7.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>

namespace controlpoint {

namespace {

// Coming back from a modal box or a drop-down is not entering or leaving the field.
bool focoDePassagem(QEvent *event)
{
    const Qt::FocusReason motivo = static_cast<QFocusEvent *>(event)->reason();
    return motivo == Qt::PopupFocusReason || motivo == Qt::ActiveWindowFocusReason;
}

} // namespace

CamposTeclado::CamposTeclado(Tela tela, QObject *parent) : QObject(parent), m_tela(std::move(tela)) {}

int CamposTeclado::passoDaTecla(int key)
{
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return atalho::F1 + (key - Qt::Key_F1);
    return 0;
}

bool CamposTeclado::ehEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool CamposTeclado::ehSeta(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
}

void CamposTeclado::adiciona(Campo campo)
{
    campo.controle->installEventFilter(this);
    // Closing a list's drop-down starts its search afresh.
    if (auto *lista = qobject_cast<QComboBox *>(campo.controle); lista && campo.pesquisa)
        connect(lista, &QComboBox::activated, this, [p = campo.pesquisa] { p->clear(); });
    m_campos.push_back(std::move(campo));
}

bool CamposTeclado::eventFilter(QObject *watched, QEvent *event)
{
    const auto campo = std::find_if(m_campos.begin(), m_campos.end(),
                                    [watched](const Campo &c) { return c.controle == watched; });
    if (campo == m_campos.end())
        return false;
    const Campo c = *campo;
    bool tomado = false;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (focoDePassagem(event))
            break;
        m_tela.protege([&] {
            m_tela.form->setKeyPreview(false);
            if (c.pesquisa)
                c.pesquisa->clear();
            if (c.entra)
                c.entra();
        });
        break;
    case QEvent::FocusOut:
        if (focoDePassagem(event))
            break;
        m_tela.protege([&] {
            m_tela.form->setKeyPreview(true);
            if (c.sai)
                c.sai();
        });
        break;
    case QEvent::KeyPress:
        m_tela.protege([&] { tomado = teclaCampo(c, static_cast<QKeyEvent *>(event)); });
        break;
    default:
        break;
    }
    return tomado;
}

// Enter or a function key applies the field and runs the key's step; other keys
// belong to the field (its own filter, or the list's incremental search).
bool CamposTeclado::teclaCampo(const Campo &c, QKeyEvent *event)
{
    const int key = event->key();
    const bool funcao = passoDaTecla(key) != 0;
    if (ehEnter(key) || funcao) {
        m_tecla = key;
        if (c.aplica)
            c.aplica();
        m_tela.form->setKeyPreview(true);
        if (m_tecla != 0)
            m_tela.executaPasso(funcao ? passoDaTecla(key) : atalho::CampoAplicado);
        // A field that keeps the focus (a refused number waiting for its
        // correction) is still the one being typed in: its own handler must see
        // the next Enter too, not the screen's Enter as Tab.
        if (m_tela.form->focusWidget() == c.controle && c.controle->isEnabled())
            m_tela.form->setKeyPreview(false);
        return true;
    }
    if (c.tecla)
        return c.tecla(event);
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

void CamposTeclado::pesquisaIncremental(QWidget *controle, QString &pesquisa, int key)
{
    // Keys arrive as their key codes: letters as capitals, digits as digits.
    if (key <= 0 || key > 0xff)
        return;
    pesquisa.append(QChar(key));
    auto *lista = qobject_cast<QComboBox *>(controle);
    if (!lista) {
        if (m_tela.pesquisaOutra)
            m_tela.pesquisaOutra(controle, pesquisa);
        return;
    }
    for (int i = 0; i < lista->count(); ++i) {
        if (lista->itemText(i).startsWith(pesquisa, Qt::CaseInsensitive)) {
            lista->setCurrentIndex(i);
            return;
        }
    }
}

} // namespace controlpoint
