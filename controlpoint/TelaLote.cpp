// The lot and its slaughter sequence: the operator's choice or the schedule's,
// the lot's special identification codes, the proposed sequence and the
// generated-sequences panel.

#include "TF_PontoControleRastreabilidade1.h"
#include "core/Lote.h"

#include "dialogs/TF_PontoControlePesquisaLote.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QTableWidget>

namespace controlpoint {

// Puts a lot into RegistroAbate, either from the operator's search or from the schedule, and
// refreshes what depends on it: quantities, reasons, gender list and sequences. passoLote picks
// the way by utilizaSeqLoteAutomatica. Both ways clear the animal and the RFID tag first, then
// derive selecionouLoteAbate from whether the lot id has text; the later steps rely on that flag.
// Between animals CarregaLoteSelecionado reads the chosen lot again.
void TF_PontoControleRastreabilidade1::PesquisaLote()
{
    LimpaRegistroAnimal();
    LimpaIdentificadorRFID();
    // Runs on success, on cancel and on an exception, so the flag always matches the id held. With
    // brincoLogoAposLote it starts the F2 step from inside F3, and passoLote then skips its own
    // move to F2.
    auto finaliza = [this] {
        operacaoTela.selecionouLoteAbate = !RegistroAbate.idLoteAbate.toText().isEmpty();
        if (Parametros.brincoLogoAposLote()) {
            defineAtalho(atalho::F2);
            AcionaAtalho();
        }
    };
    try {
        dialogs::TF_PontoControlePesquisaLote pesquisa(this);
        pesquisa.abreConsulta(conexao(), Parametros.defaultCompany.toDouble(), dataAbate());
        if (pesquisa.exec() == QDialog::Accepted) {
            aplicaLote(RegistroAbate, lerDadosLote(pesquisa.Q_PesquisaLote()));
            // Zero replaces an empty id before the codes are loaded with it and before finaliza
            // tests its text.
            if (RegistroAbate.idLoteAbate.toText().isEmpty())
                RegistroAbate.idLoteAbate = Value(0);
            CarregaSiglasRastreabilidade(RegistroAbate.idLoteAbate);
        }
    } catch (...) {
        finaliza();
        throw;
    }
    finaliza();
    CarregaQuantidadesGta();
    ValidaDestinoMotivos();
    CarregaListaGenero();
    AtualizaSequenciasGeradas();
}

void TF_PontoControleRastreabilidade1::SelecionaLoteAutomatico()
{
    LimpaRegistroAnimal();
    LimpaIdentificadorRFID();
    selecionaLoteAutomatico(conexao(), Parametros, dataAbate(), RegistroAbate, SiglaRastreabilidade);
    operacaoTela.selecionouLoteAbate = !RegistroAbate.idLoteAbate.toText().isEmpty();
    if (operacaoTela.selecionouLoteAbate) {
        CarregaQuantidadesGta();
        CarregaListaGenero();
        ValidaDestinoMotivos();
    }
}

void TF_PontoControleRastreabilidade1::CarregaLoteSelecionado()
{
    if (operacaoTela.selecionouLoteAbate) {
        recarregaLote(conexao(), RegistroAbate);
        mostraLote(RegistroAbate);
        CarregaListaGenero();
    }
    // Quantities and reasons are refreshed even when no lot is chosen.
    CarregaQuantidadesGta();
    ValidaDestinoMotivos();
}

void TF_PontoControleRastreabilidade1::CarregaSiglasRastreabilidade(const Value &idLote)
{
    carregaSiglasRastreabilidade(conexao(), idLote, SiglaRastreabilidade);
}

void TF_PontoControleRastreabilidade1::CalculaSequenciaAbate()
{
    calculaSequenciaAbate(conexao(), Parametros, dataAbate(), RegistroAbate);
    lblDescricaoSeqAbate->setText(RegistroAbate.sequenciaAbate.toText());
}

void TF_PontoControleRastreabilidade1::ExibeQuadroSequencias()
{
    // The base is the width without the panel, so repeated calls don't widen the window: at 1000
    // with a visible panel of 200 the base is 800, and showing it gives 1000 again.
    const int base = pnlSequenciaGerada->isVisible() ? width() - pnlSequenciaGerada->width() : width();
    if (Parametros.exibi_quadro_sequencia_gerada) {
        pnlSequenciaGerada->show();
        setClientSize(base + pnlSequenciaGerada->width(), height());
        // Must follow show(), since the update returns at once while the panel is hidden.
        AtualizaSequenciasGeradas();
    } else {
        pnlSequenciaGerada->hide();
        setClientSize(base, height());
    }
}

void TF_PontoControleRastreabilidade1::AtualizaSequenciasGeradas()
{
    if (pnlSequenciaGerada->isHidden())
        return;
    mostraSequencias(sequenciasGeradas(conexao(), Parametros.defaultCompany.toDouble(), dataAbate()));
}

} // namespace controlpoint
