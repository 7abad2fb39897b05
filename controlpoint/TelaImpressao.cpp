// The control point's printer commands: the port its labels go to while the
// screen stays open, and the graphic packages its label layout needs loaded
// into the printer.

#include "TF_PontoControleRastreabilidade1.h"

#include "base/Error.h"
#include "db/CommonRoutines.h"
#include "db/Connection.h"
#include "labels/PacotesGrf.h"
#include "labels/widgets/TF_ImpressaoGRF7.h"
#include "labels/widgets/TF_Impressora.h"

namespace controlpoint {

void TF_PontoControleRastreabilidade1::B_ImpressoraClick()
{
    labels::TF_Impressora impressora(this);
    impressora.selecionaPorta(Parametros.portaImpressora.toText());
    if (impressora.exec() == QDialog::Accepted)
        Parametros.portaImpressora = Value(impressora.portaSelecionada());
}

void TF_PontoControleRastreabilidade1::B_CarregarGRFClick()
{
    db::Connection &c = conexao();
    // Each graphic file sent is committed at once: never in the middle of a registration.
    if (c.inTransaction()) {
        mensagem(labels::mensagemGravacaoEmAndamentoGrf(), true);
        return;
    }
    db::LimpaClausulaIn(c, labels::kListaLayoutsGrf);
    db::InsereClausulaIn(c, labels::kListaLayoutsGrf, Value(FLayout_EXP_GRF));
    labels::TF_ImpressaoGRF7 grf(c, this);
    grf.exec();
}

bool TF_PontoControleRastreabilidade1::AbreQ_Grf()
{
    try {
        labels::pacotesGrfDoLayout(conexao(), FLayout_EXP_GRF);
        return true;
    } catch (const db::Error &) {
        return false;
    }
}

} // namespace controlpoint
