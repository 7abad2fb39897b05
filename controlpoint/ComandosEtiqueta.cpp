// The label commands: the identification label through the layout engine for
// new layouts, or as fixed-width lines built from an older layout's field list;
// its preview; the printer port; the graphic packages.

#include "ComandosEtiqueta.h"
#include "PreviaRegistro.h"

#include "base/Error.h"
#include "db/CommonRoutines.h"
#include "db/Connection.h"
#include "dialogs/TF_Aviso.h"
#include "labels/Labels.h"
#include "labels/LayoutAntigo.h"
#include "labels/PacotesGrf.h"
#include "labels/widgets/TF_ImpressaoGRF7.h"
#include "labels/widgets/TF_Impressora.h"
#include "labels/widgets/TF_VisualizaEtiqueta.h"

#include <QMessageBox>
#include <QWidget>

namespace controlpoint {

// Turns label requests into calls on the label engine and its dialogs, keeping no state besides
// the window they open over. For printing, preparaEtiqueta first resolves the request into one of
// three outcomes (not found, unusable, or a ready label), and only the last reaches a printer
// port. Parameters come in by reference, and only escolhePorta changes them. Sending graphic
// packages is refused while the connection has a transaction open, so the caller must look at the
// returned text.
void ComandosEtiqueta::imprime(const Contexto &ctx, QualEtiqueta qual, double sequencia) const
{
    const PedidoEtiqueta pedido = preparaEtiqueta(ctx, qual, sequencia);
    if (pedido.naoEncontrada) {
        QMessageBox::information(m_janela, m_janela->windowTitle(),
                                 QStringLiteral("Etiqueta não encontrada"));
        return;
    }
    if (!pedido.etiqueta) {
        dialogs::ExibeAviso(pedido.aviso, 15, false);
        throw db::Abort();
    }
    const EtiquetaRegistro &e = *pedido.etiqueta;
    const labels::TParametrosEtiquetaList parametros =
        parametrosEtiqueta(e.idRegistro, e.cracha, e.dataAbate, e.empresa);
    if (e.novoLayout)
        labels::ImprimeEtiquetaLayout(ctx.c, e.sqlLayout, parametros, e.porta, e.idLayout);
    else
        labels::ImprimeEtiquetaLayoutAntigo(ctx.c, e.sqlLayout, parametros, e.porta, m_janela->windowTitle(),
                                            e.idLayout);
}

void ComandosEtiqueta::visualiza(db::Connection &c, const TParametros &p, QDate dataAbate,
                                 double sequencia) const
{
    // The numeric keys come from parameter values converted to double, and the sequence goes on
    // unchanged, so 0 keeps its meaning of the day's last label.
    PedidoPrevia pedido;
    pedido.dataAbate = dataAbate;
    pedido.empresa = p.defaultCompany.toDouble();
    pedido.sequencia = sequencia;
    pedido.idLayout = p.idLayoutEtqIdentificaAbate.toDouble();
    pedido.estacao = p.estacao.toText();
    labels::TF_VisualizaEtiqueta dialogo(previaEtiquetaRegistro(c, pedido), m_janela);
    dialogo.exec();
}

void ComandosEtiqueta::escolhePorta(TParametros &p) const
{
    labels::TF_Impressora impressora(m_janela);
    impressora.selecionaPorta(p.portaImpressora.toText());
    // Leaving the dialog any other way keeps the port that was in use.
    if (impressora.exec() == QDialog::Accepted)
        p.portaImpressora = db::Value(impressora.portaSelecionada());
}

std::optional<QString> ComandosEtiqueta::carregaGrf(db::Connection &c, double idLayout) const
{
    // Each graphic file sent is committed at once: never in the middle of a registration.
    if (c.inTransaction())
        return labels::mensagemGravacaoEmAndamentoGrf();
    // The dialog gets no layout id, only the connection, so the named list must hold just this
    // layout: emptied first, then given its single key.
    db::LimpaClausulaIn(c, labels::kListaLayoutsGrf);
    db::InsereClausulaIn(c, labels::kListaLayoutsGrf, db::Value(idLayout));
    labels::TF_ImpressaoGRF7 grf(c, m_janela);
    grf.exec();
    // No text means the dialog was opened, not that packages were sent.
    return std::nullopt;
}

// Runs the query and drops its result. Only a db::Error counts as unavailable; other exceptions
// pass through to the caller.
bool ComandosEtiqueta::grfDisponivel(db::Connection &c, double idLayout)
{
    try {
        labels::pacotesGrfDoLayout(c, idLayout);
        return true;
    } catch (const db::Error &) {
        return false;
    }
}

} // namespace controlpoint
