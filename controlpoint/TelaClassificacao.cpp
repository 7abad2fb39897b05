// Classifying the animal: which rules the lot's destination enforces, the sex,
// age, chronology and breed rules, the gender-class and stamp lists, and the
// colours that show the result on the fields.

#include "TF_PontoControleRastreabilidade1.h"
#include "core/Classificacao.h"
#include "core/ClassificacaoQueries.h"

#include "db/CommonRoutines.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <tuple>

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
    // An empty field is stored as a default Value, not as empty text. The sex goes into the record
    // first because the rule works on the record, and the colours are painted from the flags
    // afterwards.
    const QString sexo = edtSexo->text().trimmed();
    RegistroAbate.sexo.value = sexo.isEmpty() ? Value() : Value(sexo);
    verificaSexo(conexao(), Parametros, RegistroAbate);
    PintaCamposAnomalia();
}

void TF_PontoControleRastreabilidade1::CarregaFaixaIdade()
{
    // The age is looked up only for an ear tag that has been read; typing in the tag field drops
    // this flag, which turns the method into a no-op until the next read.
    if (!operacaoTela.leuBrinco)
        return;
    const QString codigo = edtIdade->text().trimmed();
    RegistroAbate.idade.codigoFaixa = codigo.isEmpty() ? Value() : Value(codigo);
    carregaFaixaIdade(conexao(), RegistroAbate);
    // Refilled last, because the permitted genders are queried with the record whose age range was
    // just loaded.
    CarregaListaGenero();
}

void TF_PontoControleRastreabilidade1::VerificaIdade()
{
    // CarregaFaixaIdade has the same guard, but returning from it would not stop the check below
    // from judging an age left from before.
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
    // With the gender parameter off, the pair of default Values clears both fields, so no earlier
    // animal's choice stays in the record.
    std::tie(e.idEspecieGado, e.descricao) =
        Parametros.informaGenero() ? escolha(DBLkGenero) : std::pair<Value, Value>();
}

void TF_PontoControleRastreabilidade1::DBLkGeneroExit()
{
    // Restored before the query, so the form gets its key preview back even if the query throws.
    setKeyPreview(true);
    const db::ResultSet r =
        generosDaIdade(conexao(), Value::fromVariant(DBLkGenero->currentData()), RegistroAbate.idade.idFaixa);
    if (!r.isEmpty())
        return;
    // No row means the chosen gender does not fit the age range. The age gives way, not the
    // gender: field, description and both record values are cleared together so that screen and
    // record agree.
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
    // The first column is the key that AtualizaCarimbo later stores as id_recebimento_gado, the
    // second the text shown. Here they are found by name, while the other lists pass positions 0
    // and 1.
    preencheLista(dblkCarimbo, r, r.indexOf(QStringLiteral("ID_RECEBIMENTO_GADO")),
                  r.indexOf(QStringLiteral("CARIMBO_RECEPCAO")));
}

void TF_PontoControleRastreabilidade1::AtualizaCarimbo()
{
    RegistroAbate.id_recebimento_gado = Parametros.informaCarimbo() ? escolha(dblkCarimbo).first : Value();
}

void TF_PontoControleRastreabilidade1::PintaCamposAnomalia()
{
    // The colours are worked out from the anomaly flags alone, so whoever changes a flag has to
    // call this afterwards.
    const CamposAnomalia campos = camposAnomalia(RegistroAbate.anomalias);
    pintaAnomalias(campos);
    update();
}

// --- the classification steps the confirmation shares ---

void TF_PontoControleRastreabilidade1::AtualizaRaca()
{
    std::tie(RegistroAbate.raca.idRaca, RegistroAbate.raca.descricao) = escolha(dblkRaca);
}

void TF_PontoControleRastreabilidade1::AtualizaRacaDesclassificacao()
{
    // The breed must reach the record before verificaRaca judges it, and the slaughter line is
    // loaded last, from the record as that check left it.
    AtualizaRaca();
    verificaRaca(Parametros, RegistroAbate);
    PintaCamposAnomalia();
    CarregaLinhaAbate();
}

void TF_PontoControleRastreabilidade1::AtualizaTipificacao()
{
    std::tie(RegistroAbate.Tipificacao.idTipificacao, RegistroAbate.Tipificacao.descricao) =
        escolha(DBLkTipificacao);
}

void TF_PontoControleRastreabilidade1::AtualizaQualidade()
{
    std::tie(RegistroAbate.Qualidade.idQualidade, RegistroAbate.Qualidade.descricao) = escolha(DBLkQualidade);
}

void TF_PontoControleRastreabilidade1::MantemTipificacao()
{
    // With the parameter set, the record takes what the list currently shows; otherwise it is
    // reset to an empty classification, whatever the list shows. MantemQualidade follows the same
    // rule.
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
