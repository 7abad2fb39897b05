// Bringing the control point screen into its working state: parameters, fixed
// lists, optional panels, and the idle state of every panel before each step.

#include "TF_PontoControleRastreabilidade1.h"
#include "core/Classificacao.h"
#include "core/ParametrosQueries.h"
#include "devices/CapturaLeitorUSB.h"
#include "devices/LeitoresSerial.h"
#include "devices/RotinasBalanca.h"

#include "base/Error.h"
#include "db/CommonRoutines.h"
#include "ui/base/ToolBar.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <iterator>
#include <utility>

namespace controlpoint {

void TF_PontoControleRastreabilidade1::FormShow()
{
    capturaLeitorUSB->limpa();
    // The traceability-service query opens with the EcoTrace integration.
    edtDataAbate->setDateTime(db::DataHoraServidor(conexao()));
    segundaVia = false;
    ultimaEtiqueta = false;
    PanelSequenciaAbate->hide();

    CarregaParametros();
    B_Impressora->setVisible(Parametros.porEtiqueta() && Parametros.crachaAqui());

    preencheRacas(racas(conexao()));

    parametroPeriferico = devices::CarregaParametrizacaoPeriferico(
        conexao(), static_cast<qint32>(Parametros.defaultCompany.toInt64()), Parametros.estacao.toText());
    if (parametroPeriferico.TerminalSemPortaSerial == 0) {
        AbreLeitorCodigoBarras();
        AbreLeitorRFID();
    }

    recarregaMotivos();

    ExibeQuadroSequencias();

    if (!Parametros.porCracha()) {
        lblTopoCracha->setText(QStringLiteral("Etiqueta"));
        pnlAtalhoCracha->setText(QString());
    } else {
        lblTopoCracha->setText(QStringLiteral("Crachá"));
        pnlAtalhoCracha->setText(QStringLiteral("F4"));
    }

    mmLegendaIdade->clear();
    try {
        mmLegendaIdade->setPlainText(legendaIdade(conexao()).join(QLatin1Char('\n')));
    } catch (const db::Error &) {
        // The legend stays empty.
    }

    defineAtalho(atalho::InicioLote);
    AcionaAtalho();
    CarregaListaGenero();
    if (Parametros.utilizaSeqLoteAutomatica) {
        defineAtalho(atalho::F3);
        AcionaAtalho();
    }
    OrganizaPaineis();
    // Without its graphic-package query the layout offers nothing to load; the
    // toolbar is arranged after, so that a hidden button leaves no gap.
    B_CarregarGRF->setVisible(AbreQ_Grf());
    ui::OrganizaToolBar(ToolBar1);
}

void TF_PontoControleRastreabilidade1::FormClose()
{
    // The integration query closes with the EcoTrace integration.
    leitores->FechaLeitores(parametroPeriferico);
}

void TF_PontoControleRastreabilidade1::CarregaParametros()
{
    if (carregaParametros(conexao(), Parametros))
        SetLayout_EXP_GRF(Parametros.idLayoutEtqIdentificaAbate.toDouble());

    defineMotivosAnomalia(RegistroAbate.anomalias);
}

void TF_PontoControleRastreabilidade1::OrganizaPaineis()
{
    // Gender class and stamp: the row shows what this point enters; a single
    // panel takes the whole row, from the breed's column.
    const bool carimbo = Parametros.informaCarimbo();
    const bool genero = Parametros.informaGenero();
    pnlGeneroCarimbo->setVisible(carimbo || genero);
    pnlGeneroContainer->setVisible(carimbo || genero);
    pnlCarimboContainer->setVisible(carimbo || genero);
    if (carimbo || genero) {
        if (Parametros.informa_genero_primeiro_ponto == Indicador::Nao)
            pnlGeneroContainer->hide();
        else if (Parametros.informar_veiculo_ponto1 == Indicador::Nao)
            pnlCarimboContainer->hide();
    }

    // The RFID reader's field, button and lamp only when the second reader is on.
    operacaoTela.erroLeituraRFID = false;
    const bool rfid = parametroPeriferico.AtivaLeitor2 == 1;
    pnlIdentificadorRFIDContainer->setVisible(rfid);
    btnLeitorRFID->setVisible(rfid);
    btnLeitorRFID->setEnabled(rfid);
    ComLedRFID->setVisible(rfid);

    mostraClassificacao();
}

void TF_PontoControleRastreabilidade1::ReiniciaPaineis()
{
    reiniciaPaineis();
    // A refusal the read in progress wrote in red stays red for the operator to see.
    if (lblMensagem->property("vermelho").toBool() && !lendoCodigo)
        mensagem(lblMensagem->text(), false);
    pnlCracha->setEnabled(Parametros.crachaAqui());
    pnlAvisoPontoCracha->setVisible(Parametros.pontoLeituraCracha == PontoCracha::PontoControle2);
    if (pnlAvisoPontoCracha->isVisible()) {
        pnlAvisoPontoCracha->setGeometry(pnlEdtCracha->geometry());
        pnlAvisoPontoCracha->raise();
    }
    mostraClassificacao();
}

void TF_PontoControleRastreabilidade1::DestacaAtalhos()
{
    destacaAtalhos(operacaoTela.atalhoAcionado, btnConfirma->isEnabled(), animalPronto());
}

bool TF_PontoControleRastreabilidade1::animalPronto() const
{
    return controlpoint::animalPronto(operacaoTela, RegistroAbate, Parametros);
}

void TF_PontoControleRastreabilidade1::HabilitaConfirma()
{
    btnConfirma->setEnabled(animalPronto());
    DestacaAtalhos();
}

void TF_PontoControleRastreabilidade1::LimpaRegistroAnimal()
{
    // After an untraced animal the next one keeps its sex, age and breed,
    // unless the plant wants them cleared every time.
    if (limpaRegistroAnimal(RegistroAbate, operacaoTela, Parametros,
                            ehSiglaEspecial(SiglaRastreabilidade, vDIAOld)))
        limpaClassificacao(true, false);
    dblkDesclassificacao->clear();
}

void TF_PontoControleRastreabilidade1::LimpaIdentificadorRFID()
{
    RegistroAbate.tagRFID = {};
    edtIdentificadorRFID->setText(QStringLiteral("?"));
    operacaoTela.erroLeituraRFID = false;
}

// The manual disqualification list: one unchecked item per motive of the chute.
void TF_PontoControleRastreabilidade1::recarregaMotivos()
{
    preencheMotivos(motivosCanaleta(conexao()));
}

void TF_PontoControleRastreabilidade1::DesmarcaDesclassificacoes()
{
    desmarcaMotivos();
}

// The typing and quality row, and the screen's height with it, when this point
// classifies the carcass.
void TF_PontoControleRastreabilidade1::mostraClassificacao()
{
    const bool classifica = Parametros.NaoAlteraClassifPontoAnt;
    pnlTipificacaoQualidade->setVisible(classifica);
    setClientSize(width(), classifica ? alturaComClassificacao : alturaSemClassificacao);
}

} // namespace controlpoint
