// The lot and its slaughter sequence: the operator's choice or the schedule's,
// the lot's special identification codes, the proposed sequence and the
// generated-sequences panel.

#include "LoteQueries.h"
#include "TF_PontoControleRastreabilidade1.h"

#include "db/CommonRoutines.h"
#include "dialogs/TF_PontoControlePesquisaLote.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QTableWidget>

namespace controlpoint {

namespace {

void aplicaLote(TRegistroAbate &r, const DadosLote &d)
{
    r.idOrdemCompraGado = d.ID_ORDEM_COMPRA_GADO;
    r.idLoteAbate = d.ID_LOTE_ABATE;
    r.numeroLoteAbate = d.NUMERO_LOTE;
    r.sequenciaLote = d.SEQUENCIA_LOTE;
    r.quantidadeCbLote = d.QUANTIDADE_CABECAS;
    r.quantidadeCbAbatidaLote = d.QUANTIDADE_CABECAS_ABATIDAS;
    // The destination code is always the one after any downgrade.
    r.destino.siglaDestinoAbate = d.SIGLA_DESTINO_REBAIXADA;
    r.destino.siglaDestinoRebaixada = d.SIGLA_DESTINO_REBAIXADA.toText();
    r.destino.exigenciaCronologia = d.EXIGENCIA_CRONOLOGIA;
    r.destino.mesMinimoCronologia = d.MES_MININO_CRONOLOGIA;
    r.destino.mesMaximoCronologia = d.MES_MAXIMO_CRONOLOGIA;
    r.destino.motivoDesclassCronologia = d.MOTIVO_DESCLASS_CRONOLOGIA;
    r.qtdeMachoRecebimento = d.QTDE_MACHO;
    r.qtdeFemeaRecebimento = d.QTDE_FEMEA;
}

} // namespace

void TF_PontoControleRastreabilidade1::PesquisaLote()
{
    LimpaRegistroAnimal();
    LimpaIdentificadorRFID();
    auto finaliza = [this] {
        operacaoTela.selecionouLoteAbate = !RegistroAbate.idLoteAbate.toText().isEmpty();
        if (Parametros.tipo_leitor == "L") {
            defineAtalho(atalho::F2);
            AcionaAtalho();
        }
    };
    try {
        dialogs::TF_PontoControlePesquisaLote pesquisa(this);
        pesquisa.abreConsulta(conexao(), Parametros.defaultCompany.toDouble(), dataAbate());
        if (pesquisa.exec() == QDialog::Accepted) {
            aplicaLote(RegistroAbate, lerDadosLote(pesquisa.Q_PesquisaLote()));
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
    const double empresa = Parametros.defaultCompany.toDouble();
    const double empresaSequencia = Parametros.tipo_sequencia_abate == "E" ? empresa : 0;
    const std::optional<DadosLote> lote =
        loteAutomaticoEscala(conexao(), empresa, dataAbate(), empresaSequencia);
    if (lote) {
        aplicaLote(RegistroAbate, *lote);
        CarregaSiglasRastreabilidade(RegistroAbate.idLoteAbate);
    } else {
        aplicaLote(RegistroAbate, DadosLote{});
    }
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
        if (const std::optional<DadosLote> lote = loteAbate(conexao(), RegistroAbate.idLoteAbate))
            aplicaLote(RegistroAbate, *lote);
        mostraLote();
        CarregaListaGenero();
    }
    CarregaQuantidadesGta();
    ValidaDestinoMotivos();
}

void TF_PontoControleRastreabilidade1::CarregaSiglasRastreabilidade(const Value &idLote)
{
    db::ResultSet r = siglasRastreabilidade(conexao(), idLote);
    if (r.isEmpty()) {
        SiglaRastreabilidade = TSiglaRastreabilidade{};
        return;
    }
    // Codes without a row keep their previous value.
    for (; !r.eof(); r.next()) {
        const QString sigla = r.field("SIGLA").toText();
        const QString identificacao = r.field("IDENTIFICACAO_SIGLA").toText();
        if (sigla == QLatin1String("NR"))
            SiglaRastreabilidade.NR = identificacao;
        else if (sigla == QLatin1String("SB"))
            SiglaRastreabilidade.SB = identificacao;
        else if (sigla == QLatin1String("SB-EX"))
            SiglaRastreabilidade.SB_EX = identificacao;
    }
}

void TF_PontoControleRastreabilidade1::CalculaSequenciaAbate()
{
    RegistroAbate.sequenciaAbate = proximaSequenciaAbate(
        conexao(), Parametros.buscaSequenciaRastreabilidade, Parametros.tipo_sequencia_abate,
        Parametros.defaultCompany.toDouble(), dataAbate(), RegistroAbate.idLoteAbate);
    // In Paraguay the registration carries the sequence as its ear-tag number.
    if (db::BuscaConfig(conexao(), QStringLiteral("codigo_pais_empresa")) == "5860")
        RegistroAbate.numeroBrinco = Value(RegistroAbate.sequenciaAbate.toText());
    lblDescricaoSeqAbate->setText(RegistroAbate.sequenciaAbate.toText());
}

void TF_PontoControleRastreabilidade1::ExibeQuadroSequencias()
{
    const int base = pnlSequenciaGerada->isVisible() ? width() - pnlSequenciaGerada->width() : width();
    if (Parametros.exibi_quadro_sequencia_gerada == 1) {
        pnlSequenciaGerada->show();
        setClientSize(base + pnlSequenciaGerada->width(), height());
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
    db::ResultSet r = sequenciasGeradas(conexao(), Parametros.defaultCompany.toDouble(), dataAbate());
    gridSequenciaGerada->setRowCount(r.rowCount());
    static const char *colunas[] = {"SEQUENCIA_ABATE", "NUMERO_LOTE",     "NUMERO_BRINCO",
                                    "SIGLA",           "IDADE_DESCRICAO", "SEXO"};
    QFont pequena = gridSequenciaGerada->font();
    pequena.setPointSize(qMax(6, pequena.pointSize() - 2));
    for (int linha = 0; !r.eof(); r.next(), ++linha) {
        for (int c = 0; c < 6; ++c) {
            auto *item = new QTableWidgetItem(r.field(QString::fromLatin1(colunas[c])).toText());
            if (c == 4)
                item->setFont(pequena);
            gridSequenciaGerada->setItem(linha, c, item);
        }
    }
}

void TF_PontoControleRastreabilidade1::mostraLote()
{
    lblDescricaoLote->setText(RegistroAbate.sequenciaLote.toText());
    lblDescricaoQtd->setText(RegistroAbate.quantidadeCbAbatidaLote.toText() + QStringLiteral(" - ") +
                             RegistroAbate.quantidadeCbLote.toText());
    lblDescricaoDestino->setText(RegistroAbate.destino.siglaDestinoRebaixada);
}

} // namespace controlpoint
