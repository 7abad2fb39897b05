#pragma once
// Answers the modal dialogs a test's code opens, in order, as an operator would:
// each dialog shown modally is answered once its own loop runs, with the next
// queued answer (a message box button, or any action on the dialog); with no
// answer left it is rejected. What each dialog showed is kept as
// "CAPTION | TEXT" (a message box's text, otherwise the caption alone).

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QQueue>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace testsupport {

class RespostasDialogos : public QObject
{
public:
    using Acao = std::function<void(QDialog *)>;

    RespostasDialogos() { qApp->installEventFilter(this); }
    ~RespostasDialogos() override { qApp->removeEventFilter(this); }

    // Clicks the message box's button.
    void responde(QMessageBox::StandardButton botao)
    {
        m_fila.enqueue([botao](QDialog *d) {
            auto *caixa = qobject_cast<QMessageBox *>(d);
            QAbstractButton *b = caixa ? caixa->button(botao) : nullptr;
            if (b)
                b->click();
            else
                d->reject();
        });
    }
    void responde(Acao acao) { m_fila.enqueue(std::move(acao)); }

    QStringList vistos;
    qsizetype pendentes() const { return m_fila.size(); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto *d = qobject_cast<QDialog *>(o);
            if (d && d->isWindow() && d->isModal()) {
                QPointer<QDialog> guarda(d);
                QTimer::singleShot(0, this, [this, guarda] {
                    if (guarda && guarda->isVisible())
                        atende(guarda);
                });
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    void atende(QDialog *d)
    {
        // A dialog opened on top of this one goes first.
        if (QWidget *topo = QApplication::activeModalWidget(); topo && topo != d) {
            QPointer<QDialog> guarda(d);
            QTimer::singleShot(5, this, [this, guarda] {
                if (guarda && guarda->isVisible())
                    atende(guarda);
            });
            return;
        }
        const auto *caixa = qobject_cast<const QMessageBox *>(d);
        vistos << (caixa ? d->windowTitle() + QStringLiteral(" | ") + caixa->text() : d->windowTitle());
        if (m_fila.isEmpty())
            d->reject();
        else
            m_fila.dequeue()(d);
    }

    QQueue<Acao> m_fila;
};

} // namespace testsupport
