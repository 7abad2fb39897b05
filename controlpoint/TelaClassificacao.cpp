// Classifying the animal: which rules the lot's destination enforces, the sex,
// age, chronology and breed rules, the gender-class and stamp lists, and the
// colours that show the result on the fields.

#include "core/Classificacao.h"
#include "core/ClassificacaoQueries.h"
#include "TF_PontoControleRastreabilidade1.h"

#include "db/CommonRoutines.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>


namespace controlpoint {

void TF_PontoControleRastreabilidade1::ValidaDestinoMotivos()
{
    validaDestinoMotivos(conexao(), RegistroAbate);
}

void TF_PontoControleRastreabilidade1::CarregaQuantidadesGta()
{
    carregaQuantidadesGta(conexao(), RegistroAbate);
}

void TF_PontoControleRastreabilidade1::VerificaSexo()
{
    const QString sexo = edtSexo->text().trimmed();
    RegistroAbate.sexo.value = sexo.isEmpty() ? Value() : Value(sexo);
    verificaSexo(conexao(), Parametros, RegistroAbate);
    PintaCamposAnomalia();
}

void TF_PontoControleRastreabilidade1::CarregaFaixaIdade()
{
    if (!operacaoTela.leuBrinco)
        return;
    const QString codigo = edtIdade->text().trimmed();
    RegistroAbate.idade.codigoFaixa = codigo.isEmpty() ? Value() : Value(codigo);
    carregaFaixaIdade(conexao(), RegistroAbate);
    CarregaListaGenero();
}

void TF_PontoControleRastreabilidade1::VerificaIdade()
{
    if (!operacaoTela.leuBrinco)
        return;
    CarregaFaixaIdade();
    verificaIdade(Parametros, RegistroAbate);
    PintaCamposAnomalia();
}

void TF_PontoControleRastreabilidade1::CarregaListaGenero()
{
    if (!Parametros.informaGenero())
        return;
    pnlGeneroContainer->show();
    preencheLista(DBLkGenero, generosPermitidos(conexao(), RegistroAbate, edtSexo->text().trimmed()), 0, 1);
}

void TF_PontoControleRastreabilidade1::AtualizaGenero()
{
    TEspecieGado &e = RegistroAbate.especie;
    if (Parametros.informaGenero() && DBLkGenero->currentIndex() >= 0) {
        e.idEspecieGado = Value::fromVariant(DBLkGenero->currentData());
        e.descricao = Value(DBLkGenero->currentText());
    } else {
        e.idEspecieGado = {};
        e.descricao = {};
    }
}

void TF_PontoControleRastreabilidade1::DBLkGeneroExit()
{
    setKeyPreview(true);
    const db::ResultSet r = generosDaIdade(conexao(), Value::fromVariant(DBLkGenero->currentData()),
                                           RegistroAbate.idade.idFaixa);
    if (!r.isEmpty())
        return;
    edtIdade->clear();
    lblDescricaoIdadeMeses->clear();
    RegistroAbate.idade.codigoFaixa = {};
    RegistroAbate.idade.idFaixa = {};
}

void TF_PontoControleRastreabilidade1::CarregaLinhaAbate()
{
    carregaLinhaAbate(conexao(), RegistroAbate);
}

void TF_PontoControleRastreabilidade1::CarregaCarimbos(const Value &idLoteAbate)
{
    if (!Parametros.informaCarimbo())
        return;
    const db::ResultSet r = carimbos(conexao(), idLoteAbate);
    preencheLista(dblkCarimbo, r, r.indexOf(QStringLiteral("ID_RECEBIMENTO_GADO")),
                  r.indexOf(QStringLiteral("CARIMBO_RECEPCAO")));
}

void TF_PontoControleRastreabilidade1::AtualizaCarimbo()
{
    RegistroAbate.id_recebimento_gado = Parametros.informaCarimbo() && dblkCarimbo->currentIndex() >= 0
                                            ? Value::fromVariant(dblkCarimbo->currentData())
                                            : Value();
}

void TF_PontoControleRastreabilidade1::PintaCamposAnomalia()
{
    const CamposAnomalia campos = camposAnomalia(RegistroAbate.anomalias);
    pintaAnomalias(campos);
    update();
}

// --- the classification steps the confirmation shares ---

void TF_PontoControleRastreabilidade1::AtualizaRaca()
{
    RegistroAbate.raca.idRaca =
        dblkRaca->currentIndex() >= 0 ? Value::fromVariant(dblkRaca->currentData()) : Value();
    RegistroAbate.raca.descricao = dblkRaca->currentIndex() >= 0 ? Value(dblkRaca->currentText()) : Value();
}

void TF_PontoControleRastreabilidade1::AtualizaRacaDesclassificacao()
{
    AtualizaRaca();
    verificaRaca(Parametros, RegistroAbate);
    PintaCamposAnomalia();
    CarregaLinhaAbate();
}

void TF_PontoControleRastreabilidade1::AtualizaTipificacao()
{
    const bool escolhida = DBLkTipificacao->currentIndex() >= 0;
    RegistroAbate.Tipificacao.idTipificacao =
        escolhida ? Value::fromVariant(DBLkTipificacao->currentData()) : Value();
    RegistroAbate.Tipificacao.descricao = escolhida ? Value(DBLkTipificacao->currentText()) : Value();
}

void TF_PontoControleRastreabilidade1::AtualizaQualidade()
{
    const bool escolhida = DBLkQualidade->currentIndex() >= 0;
    RegistroAbate.Qualidade.idQualidade = escolhida ? Value::fromVariant(DBLkQualidade->currentData()) : Value();
    RegistroAbate.Qualidade.descricao = escolhida ? Value(DBLkQualidade->currentText()) : Value();
}

void TF_PontoControleRastreabilidade1::MantemTipificacao()
{
    if (Parametros.NaoAlteraClassifPontoAnt)
        AtualizaTipificacao();
    else
        RegistroAbate.Tipificacao = TTipificacao{};
}

void TF_PontoControleRastreabilidade1::MantemQualidade()
{
    if (Parametros.NaoAlteraClassifPontoAnt)
        AtualizaQualidade();
    else
        RegistroAbate.Qualidade = TQualidade{};
}

void TF_PontoControleRastreabilidade1::MarcaDesclassificacaoCanaleta()
{
    RegistroAbate.anomalias.desclassificadoCanaleta = true;
    PintaCamposAnomalia();
}

void TF_PontoControleRastreabilidade1::recarregaTipificacoes()
{
    preencheLista(DBLkTipificacao, tipificacoes(conexao()), 0, 1);
}

void TF_PontoControleRastreabilidade1::recarregaQualidades()
{
    preencheLista(DBLkQualidade, qualidades(conexao()), 0, 1);
}

} // namespace controlpoint
