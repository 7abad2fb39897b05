// The step machine: each step code (0 start of a lot, 1 next animal, 112 to 123
// the function keys F1 to F12) activates one input panel. Keys, read codes and
// the end of a registration set the code and run AcionaAtalho.

#include "TF_PontoControleRastreabilidade1.h"

#include "db/Error.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <map>

namespace controlpoint {

namespace {

using Passo = void (TF_PontoControleRastreabilidade1::*)();

} // namespace

void TF_PontoControleRastreabilidade1::AcionaAtalho()
{
    // Steps of the keys that identify and classify the animal arrive with their rules.
    static const std::map<int, Passo> passos{
        {atalho::InicioLote, &TF_PontoControleRastreabilidade1::passoInicioLote},
        {atalho::ProximoAnimal, &TF_PontoControleRastreabilidade1::passoProximoAnimal},
        {atalho::F2, &TF_PontoControleRastreabilidade1::passoBrinco},
        {atalho::F3, &TF_PontoControleRastreabilidade1::passoLote},
    };
    ReiniciaPaineis();
    const auto passo = passos.find(operacaoTela.atalhoAcionado);
    if (passo != passos.end())
        (this->*(passo->second))();
    PintaCamposAnomalia();
    HabilitaConfirma();
    update();
}

void TF_PontoControleRastreabilidade1::limpaCamposAnimal()
{
    // After an untraced animal the fields keep what the next animal shares.
    if (ehSiglaEspecial(SiglaRastreabilidade, vDIAOld))
        return;
    edtCracha->setText(QStringLiteral("?"));
    edtIdentificadorRFID->setText(QStringLiteral("?"));
    edtSexo->clear();
    edtIdade->clear();
    lblDescricaoIdadeMeses->clear();
    for (QComboBox *l : {dblkRaca, DBLkTipificacao, DBLkQualidade})
        l->setCurrentIndex(-1);
    DesmarcaDesclassificacoes();
}

void TF_PontoControleRastreabilidade1::passoInicioLote()
{
    operacaoTela.leuCracha = false;
    LimpaRegistroAnimal();
    LimpaIdentificadorRFID();
    defineAtalho(atalho::F3);
    operacaoTela.selecionouLoteAbate = false;
    for (QLabel *l : {lblDescricaoLote, lblDescricaoQtd, lblDescricaoDestino})
        l->setText(QStringLiteral("?"));
    if (!ehSiglaEspecial(SiglaRastreabilidade, vDIAOld))
        edtBrinco->setText(QStringLiteral("?"));
    limpaCamposAnimal();
}

void TF_PontoControleRastreabilidade1::passoLote()
{
    mensagem(QString());
    mensagemTecnica(QString());
    if (Parametros.utilizaSeqLoteAutomatica == 1) {
        SelecionaLoteAutomatico();
        mensagem(QStringLiteral("Está parametrizado para seguir a sequência da ESCALA DE ABATE."));
    } else {
        PesquisaLote();
    }
    if (operacaoTela.selecionouLoteAbate && !(Parametros.tipo_leitor == "L")) {
        defineAtalho(atalho::F2);
        pnlAguardandoBrinco->setGeometry(pnlEdtBrinco->geometry());
        pnlAguardandoBrinco->show();
        pnlAguardandoBrinco->raise();
        CalculaSequenciaAbate();
        edtBrinco->setText(QStringLiteral("?"));
        limpaCamposAnimal();
    }
    mostraLote();
    if (!RegistroAbate.idLoteAbate.toText().isEmpty())
        CarregaCarimbos(RegistroAbate.idLoteAbate);
    RegistroAbate.id_recebimento_gado = {};
}

void TF_PontoControleRastreabilidade1::passoProximoAnimal()
{
    operacaoTela.leuCracha = false;
    mensagem(QString());
    mensagemTecnica(QString());
    LimpaRegistroAnimal();
    edtBrinco->setText(QStringLiteral("?"));
    pnlAguardandoBrinco->setGeometry(pnlEdtBrinco->geometry());
    pnlAguardandoBrinco->show();
    pnlAguardandoBrinco->raise();
    limpaCamposAnimal();
    if (Parametros.utilizaSeqLoteAutomatica == 1)
        SelecionaLoteAutomatico();
    else
        CarregaLoteSelecionado();
    mostraLote();
    CalculaSequenciaAbate();
    if (loteEsgotado())
        mensagem(QStringLiteral("LOTE ENCERRADO!"), true);
    else if (operacaoTela.selecionouLoteAbate)
        mensagem(QStringLiteral("Aguardando Leitura do BRINCO!"));
    operacaoTela.leuCracha = false;
    defineAtalho(atalho::F2);
}

void TF_PontoControleRastreabilidade1::passoBrinco()
{
    if (!operacaoTela.selecionouLoteAbate) {
        defineAtalho(atalho::F3);
        mensagem(QStringLiteral("Selecione o Lote para informar o Brinco!"));
        return;
    }
    pnlAguardandoBrinco->hide();
    pnlEdtBrinco->setEnabled(true);
    edtBrinco->setEnabled(true);
    edtBrinco->setFocus();
    edtBrinco->selectAll();
}

void TF_PontoControleRastreabilidade1::ProcessaCodigoLido(const QString &texto)
{
    try {
        mensagem(QString());
        mensagemTecnica(QString());
        const QString codigo = texto.trimmed();
        // Whole-code commands printed on the operator's barcode cards.
        static const std::pair<const char *, int> comandos[] = {
            {"900000", atalho::F12}, {"F11", atalho::F11}, {"F1", atalho::F1}, {"F2", atalho::F2},
            {"F3", atalho::F3},      {"F4", atalho::F4},   {"F5", atalho::F5}, {"F6", atalho::F6},
            {"F7", atalho::F7},      {"F8", atalho::F8},   {"F9", atalho::F9},
        };
        for (const auto &[comando, passo] : comandos) {
            if (codigo == QLatin1String(comando)) {
                defineAtalho(passo);
                AcionaAtalho();
                break;
            }
        }
        // Field codes, ear tags and badges are read by the identification rules.
        ReiniciaPaineis();
        PintaCamposAnomalia();
        HabilitaConfirma();
    } catch (const db::Abort &) {
    } catch (const db::Error &e) {
        QMessageBox::critical(this, QStringLiteral("Erro"), e.message());
    }
}

} // namespace controlpoint
