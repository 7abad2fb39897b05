#pragma once
// The control point's label commands, apart from the screen that offers them:
// the identification label printed (the registration just confirmed, the day's
// last, or a second copy by its slaughter sequence) or only drawn, the port the
// labels go to, and the graphic packages the label layout needs in the printer.
// Its boxes and dialogs open over the given window. User-interface thread only.

#include "core/Contexto.h"
#include "core/Etiqueta.h"

#include <QDate>
#include <QString>

#include <optional>

class QWidget;

namespace controlpoint {

class ComandosEtiqueta
{
public:
    explicit ComandosEtiqueta(QWidget *janela) : m_janela(janela) {}

    // Prints the label `qual` asks for (`sequencia`: the second copy's). A
    // second copy the day does not have is said in a box ("Etiqueta não
    // encontrada") and prints nothing; a layout the parameters leave unusable is
    // warned about and raises db::Abort.
    void imprime(const Contexto &ctx, QualEtiqueta qual, double sequencia) const;
    // Draws the label of the slaughter sequence `sequencia` of the day, or the
    // day's last when it is 0, without printing.
    void visualiza(db::Connection &c, const TParametros &p, QDate dataAbate, double sequencia) const;
    // The operator picks the port; the parameters keep it while the screen is open.
    void escolhePorta(TParametros &p) const;
    // Sends the layout's graphic packages, each committed as it goes. During a
    // registration nothing is sent and the refusal comes back.
    std::optional<QString> carregaGrf(db::Connection &c, double idLayout) const;
    // Whether the layout's graphic-package query can be read.
    static bool grfDisponivel(db::Connection &c, double idLayout);

private:
    QWidget *m_janela;
};

} // namespace controlpoint
