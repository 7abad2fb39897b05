// The step machine: each step code (0 start of a lot, 1 next animal, 112 to 123
// the function keys F1 to F12) activates one input panel. Keys, read codes and
// the end of a registration set the code and run AcionaAtalho. Read codes are
// interpreted here too: the commands of the operator's barcode cards, the field
// codes with a prefix, and ear tags and badges.

#include "TF_PontoControleRastreabilidade1.h"
#include "core/CodigoLido.h"
#include "core/Passos.h"
#include "core/Valores.h"

#include "base/Error.h"
#include "dialogs/TF_Aviso.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <map>

namespace controlpoint {

namespace {

using T = TF_PontoControleRastreabilidade1;

// A step returns false when it stops at once: the panel it belongs to is hidden,
// and nothing that ends the step machine runs.
using Passo = bool (T::*)();

} // namespace

void TF_PontoControleRastreabilidade1::AcionaAtalho()
{
    static const std::map<int, Passo> passos{
        {atalho::InicioLote, &T::passoInicioLote},
        {atalho::ProximoAnimal, &T::passoProximoAnimal},
        {atalho::F3, &T::passoLote},
    };
    FechaListas();
    ReiniciaPaineis();
    const int atual = operacaoTela.atalhoAcionado;
    bool segue = true;
    if (const auto passo = passos.find(atual); passo != passos.end())
        segue = (this->*(passo->second))();
    else if (atual >= atalho::F1 && atual <= atalho::F11)
        segue = passoCampo();
    if (!segue)
        return;
    PintaCamposAnomalia();
    HabilitaConfirma();
    if (operacaoTela.atalhoAcionado == atalho::F12)
        btnConfirmaClick();
    update();
}

// Asks the rules whether the step may open its field and paints what they say.
EntradaPasso TF_PontoControleRastreabilidade1::entraPasso()
{
    PaineisVisiveis paineis;
    paineis.tipificacaoQualidade = !pnlTipificacaoQualidade->isHidden();
    paineis.genero = !pnlGeneroContainer->isHidden();
    paineis.carimbo = !pnlCarimboContainer->isHidden();
    const EntradaPasso e =
        controlpoint::entraPasso(contexto(), operacaoTela.atalhoAcionado, paineis, edtIdade->text());
    if (!e.aviso.isEmpty())
        dialogs::ExibeAviso(e.aviso, 15, false);
    if (e.mensagem && e.mensagemPrimeiro)
        mensagem(*e.mensagem);
    if (e.atalho)
        defineAtalho(*e.atalho);
    if (e.mensagem && !e.mensagemPrimeiro)
        mensagem(*e.mensagem);
    if (e.mensagemTecnica)
        mensagemTecnica(*e.mensagemTecnica);
    return e;
}

void TF_PontoControleRastreabilidade1::limpaCamposAnimal()
{
    // After an untraced animal the fields keep what the next animal shares.
    if (!ehSiglaEspecial(SiglaRastreabilidade, vDIAOld))
        limpaClassificacao(false, true);
}

bool TF_PontoControleRastreabilidade1::passoInicioLote()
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
    return true;
}

bool TF_PontoControleRastreabilidade1::passoLote()
{
    mensagem(QString());
    mensagemTecnica(QString());
    if (Parametros.utilizaSeqLoteAutomatica) {
        SelecionaLoteAutomatico();
        mensagem(QStringLiteral("Está parametrizado para seguir a sequência da ESCALA DE ABATE."));
    } else {
        PesquisaLote();
    }
    if (operacaoTela.selecionouLoteAbate && !Parametros.brincoLogoAposLote()) {
        defineAtalho(atalho::F2);
        aguardaBrinco();
        CalculaSequenciaAbate();
        edtBrinco->setText(QStringLiteral("?"));
        limpaCamposAnimal();
    }
    mostraLote(RegistroAbate);
    if (!RegistroAbate.idLoteAbate.toText().isEmpty())
        CarregaCarimbos(RegistroAbate.idLoteAbate);
    RegistroAbate.id_recebimento_gado = {};
    return true;
}

bool TF_PontoControleRastreabilidade1::passoProximoAnimal()
{
    operacaoTela.leuCracha = false;
    mensagem(QString());
    mensagemTecnica(QString());
    LimpaRegistroAnimal();
    edtBrinco->setText(QStringLiteral("?"));
    aguardaBrinco();
    limpaCamposAnimal();
    if (Parametros.utilizaSeqLoteAutomatica)
        SelecionaLoteAutomatico();
    else
        CarregaLoteSelecionado();
    mostraLote(RegistroAbate);
    CalculaSequenciaAbate();
    if (loteEsgotado())
        mensagem(QStringLiteral("LOTE ENCERRADO!"), true);
    else if (operacaoTela.selecionouLoteAbate)
        mensagem(QStringLiteral("Aguardando Leitura do BRINCO!"));
    operacaoTela.leuCracha = false;
    defineAtalho(atalho::F2);
    return true;
}

// The field steps (F1, F2, F4 to F11): when the rules let the field open, its
// list is filled, the field opened, and what it holds applied.
bool TF_PontoControleRastreabilidade1::passoCampo()
{
    const int passo = operacaoTela.atalhoAcionado;
    const EntradaPasso e = entraPasso();
    if (!e.ativa)
        return !e.para;
    switch (passo) {
    case atalho::F1:
        recarregaTipificacoes();
        mensagemTecnica(QString());
        break;
    case atalho::F9:
        CarregaListaGenero();
        mensagemTecnica(QString());
        break;
    case atalho::F11:
        recarregaQualidades();
        mensagemTecnica(QString());
        break;
    case atalho::F2:
        pnlAguardandoBrinco->hide();
        break;
    }
    if (passo != atalho::F10)
        ativaCampo(passo);
    switch (passo) {
    case atalho::F1:
        MantemTipificacao();
        break;
    case atalho::F2:
        edtBrinco->selectAll();
        break;
    case atalho::F4:
        edtCracha->selectAll();
        break;
    case atalho::F5: { // F5 turns the sex over
        const QString sexo = RegistroAbate.sexo.value == "F" ? QStringLiteral("M") : QStringLiteral("F");
        RegistroAbate.sexo.value = Value(sexo);
        edtSexo->setText(sexo);
        VerificaSexo();
        break;
    }
    case atalho::F6:
        edtIdade->selectAll();
        VerificaIdade();
        break;
    case atalho::F7:
        AtualizaRacaDesclassificacao();
        break;
    case atalho::F8: // F8 opens and closes the list of reasons
        listaDesclassificacaoAberta = !listaDesclassificacaoAberta;
        if (RegistroAbate.anomalias.desclassificadoCanaleta)
            marcaMotivos(Parametros.motivoDesclassificacaoCanaleta);
        else
            desmarcaMotivos();
        MarcaDesclassificacaoCanaleta();
        break;
    case atalho::F9:
        AtualizaGenero();
        break;
    case atalho::F10:
        abreCarimbo();
        break;
    case atalho::F11:
        MantemQualidade();
        break;
    }
    return !e.para;
}

// The stamp list opens with its only stamp chosen.
void TF_PontoControleRastreabilidade1::abreCarimbo()
{
    pnlEdtCarimbo->setEnabled(true);
    dblkCarimbo->setEnabled(true);
    if (dblkCarimbo->count() == 1) {
        dblkCarimbo->setCurrentIndex(0);
        AtualizaCarimbo();
        setKeyPreview(true);
    }
    dblkCarimbo->setFocus();
    AtualizaCarimbo();
}

void TF_PontoControleRastreabilidade1::executaPasso(int atalho)
{
    defineAtalho(atalho);
    AcionaAtalho();
}

void TF_PontoControleRastreabilidade1::ProcessaCodigoLido(const QString &texto)
{
    mensagem(QString());
    mensagemTecnica(QString());
    lendoCodigo = true;
    const auto fim = qScopeGuard([this] { lendoCodigo = false; });
    const QString codigo = texto.trimmed();
    aplicaCodigoLido(interpretaCodigo(codigo, SiglaRastreabilidade, operacaoTela.atalhoAcionado));
    ReiniciaPaineis();
    PintaCamposAnomalia();
    HabilitaConfirma();
}

// A read code on the screen: a command runs its step; a field code runs the
// field's step and enters its value as the operator would.
void TF_PontoControleRastreabilidade1::aplicaCodigoLido(const CodigoLido &lido)
{
    using Tipo = CodigoLido::Tipo;
    switch (lido.tipo) {
    case Tipo::Comando:
        executaPasso(lido.passo);
        break;
    case Tipo::Desclassificacao:
        executaPasso(atalho::F8);
        if (dblkDesclassificacao->count() > 8)
            dblkDesclassificacao->clear();
        if (!lido.texto.isEmpty() && motivos.indexOf(lido.texto) >= 0)
            adicionaMotivo(lido.texto);
        marcaTodosMotivos();
        MarcaDesclassificacaoCanaleta();
        break;
    case Tipo::Brinco:
        executaPasso(atalho::F2);
        edtBrinco->setText(lido.texto);
        LeBrinco(lido.texto);
        proximoPassoAposBrinco();
        break;
    case Tipo::Sexo:
        executaPasso(atalho::F5);
        if (!lido.texto.isEmpty())
            edtSexo->setText(lido.texto);
        VerificaSexo();
        break;
    case Tipo::Idade:
        executaPasso(atalho::F6);
        if (lido.numero)
            edtIdade->setText(QString::number(*lido.numero, 'g', 15));
        VerificaIdade();
        break;
    case Tipo::Raca:
        executaPasso(atalho::F7);
        if (lido.numero)
            selecionaRacaPorCodigo(*lido.numero);
        AtualizaRacaDesclassificacao();
        break;
    case Tipo::Tipificacao:
        executaPasso(atalho::F1);
        if (lido.numero)
            selecionaPorNumero(DBLkTipificacao, *lido.numero);
        MantemTipificacao();
        break;
    case Tipo::Qualidade:
        executaPasso(atalho::F11);
        if (lido.numero)
            selecionaPorNumero(DBLkQualidade, *lido.numero);
        MantemQualidade();
        break;
    case Tipo::Genero:
        CarregaListaGenero();
        executaPasso(atalho::F9);
        if (lido.numero)
            selecionaPorNumero(DBLkGenero, *lido.numero);
        AtualizaGenero();
        break;
    case Tipo::BrincoOuCracha:
        trataBrincoOuCracha(lido.texto);
        break;
    }
}

} // namespace controlpoint
