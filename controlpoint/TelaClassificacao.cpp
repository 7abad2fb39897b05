// Classifying the animal: which rules the lot's destination enforces, the sex,
// age, chronology and breed rules, the gender-class and stamp lists, and the
// colours that show the result on the fields.

#include "ClassificacaoQueries.h"
#include "IdentificacaoQueries.h"
#include "TF_PontoControleRastreabilidade1.h"
#include "Valores.h"

#include "db/CommonRoutines.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <cmath>

namespace controlpoint {

namespace {

bool conta(const TAnomaliaItem &item)
{
    return item.validar && item.desclassificado;
}

void pintaCampo(QFrame *painel, QWidget *controle, bool vermelho)
{
    // Restyling a widget costs a re-polish: only when the colour changes.
    const QVariant antes = controle->property("anomalia");
    if (antes.isValid() && antes.toBool() == vermelho)
        return;
    const QString estilo = vermelho ? QStringLiteral("background-color: red; color: white;")
                                    : QStringLiteral("background-color: palette(button); color: blue;");
    painel->setStyleSheet(QStringLiteral("QFrame#%1 { %2 }").arg(painel->objectName(), estilo));
    controle->setStyleSheet(estilo);
    controle->setProperty("anomalia", vermelho);
}

void preencheLista(QComboBox *lista, const db::ResultSet &linhas, int colunaChave, int colunaTexto)
{
    const QVariant atual = lista->currentData();
    lista->clear();
    for (int i = 0; i < linhas.rowCount(); ++i)
        lista->addItem(linhas.at(i, colunaTexto).toText(), linhas.at(i, colunaChave).toVariant());
    lista->setCurrentIndex(atual.isValid() ? lista->findData(atual) : -1);
}

} // namespace

void TF_PontoControleRastreabilidade1::ValidaDestinoMotivos()
{
    TAnomalia &a = RegistroAbate.anomalias;
    a.validarPreAbate = true;
    for (TAnomaliaItem *item : {&a.DIA, &a.sexo, &a.idade, &a.raca, &a.cronologia, &a.sexoRecebimento})
        item->validar = false;
    const Value &destino = RegistroAbate.destino.siglaDestinoAbate;
    if (semLote(RegistroAbate.idLoteAbate) || semValor(destino))
        return;
    const auto desclassifica = [&](const QString &motivo) {
        const std::optional<Value> v = motivoDesclassifica(conexao(), destino, motivo);
        return v && *v == 1;
    };
    for (TAnomaliaItem *item : {&a.DIA, &a.sexo, &a.sexoRecebimento, &a.idade, &a.raca})
        item->validar = desclassifica(item->siglaMotivo);
    const Value &motivoCronologia = RegistroAbate.destino.motivoDesclassCronologia;
    if (!semValor(motivoCronologia))
        a.cronologia.validar = desclassifica(motivoCronologia.toText());
    a.formaClassificacao = a.DIA.validar ? QStringLiteral("DIA") : QStringLiteral("GTA");
}

void TF_PontoControleRastreabilidade1::CarregaQuantidadesGta()
{
    const db::ResultSet r = quantidadesGta(conexao(), RegistroAbate.idLoteAbate);
    TGta &g = RegistroAbate.Gta;
    g.qtdMacho = static_cast<qint32>(r.field(QStringLiteral("QTD_MACHO")).toInt64());
    g.qtdFemea = static_cast<qint32>(r.field(QStringLiteral("QTD_FEMEA")).toInt64());
    const std::pair<Value *, const char *> faixas[] = {
        {&g.faixa1_m, "FAIXA1_M"}, {&g.faixa1_f, "FAIXA1_F"}, {&g.faixa2_m, "FAIXA2_M"},
        {&g.faixa2_f, "FAIXA2_F"}, {&g.faixa3_m, "FAIXA3_M"}, {&g.faixa3_f, "FAIXA3_F"},
        {&g.faixa4_m, "FAIXA4_M"}, {&g.faixa4_f, "FAIXA4_F"}, {&g.faixa5_m, "FAIXA5_M"},
        {&g.faixa5_f, "FAIXA5_F"}};
    for (const auto &[campo, coluna] : faixas)
        *campo = r.field(QLatin1String(coluna));
    g.qtdDIAGTA = r.field(QStringLiteral("QUANTIDADE_DIA")).toDouble();
}

bool TF_PontoControleRastreabilidade1::ExcedeQuantidadeGta(const QString &regra)
{
    if (regra != QStringLiteral("SEXO"))
        return false;
    const AbatidosPorSexo abatidos = faixaAnimaisAbatidos(conexao(), RegistroAbate.idLoteAbate);
    const Value &sexo = RegistroAbate.sexo.value;
    if (sexo == "M")
        return RegistroAbate.Gta.qtdMacho < abatidos.machos + 1;
    if (sexo == "F")
        return RegistroAbate.Gta.qtdFemea < abatidos.femeas + 1;
    return false;
}

void TF_PontoControleRastreabilidade1::VerificaSexo()
{
    TRegistroAbate &r = RegistroAbate;
    TAnomalia &a = r.anomalias;
    const QString sexo = edtSexo->text().trimmed();
    r.sexo.value = sexo.isEmpty() ? Value() : Value(sexo);
    const bool porDia = a.formaClassificacao == QStringLiteral("DIA");
    if (Parametros.modoDesclassificacaoRastreab == 2) {
        if (porDia)
            a.sexo.desclassificado = !semValor(r.DIA.sexo.value) && !(r.sexo.value == r.DIA.sexo.value);
        else
            a.sexo.desclassificado = ExcedeQuantidadeGta(QStringLiteral("SEXO"));
    } else if (porDia) {
        a.sexo.desclassificado = !a.sexo.desclassificado;
    } else {
        a.sexo.desclassificado = ExcedeQuantidadeGta(QStringLiteral("SEXO"));
    }
    if (semValor(r.DIA.idDIA)) {
        const AbatidosPorSexo abatidos = faixaAnimaisAbatidos(conexao(), r.idLoteAbate);
        if (r.sexo.value == "M")
            a.sexoRecebimento.desclassificado = numeroOuZero(r.qtdeMachoRecebimento) < abatidos.machos + 1;
        else if (r.sexo.value == "F")
            a.sexoRecebimento.desclassificado = numeroOuZero(r.qtdeFemeaRecebimento) < abatidos.femeas + 1;
    }
    PintaCamposAnomalia();
}

void TF_PontoControleRastreabilidade1::CarregaFaixaIdade()
{
    if (!operacaoTela.leuBrinco)
        return;
    TIdade &idade = RegistroAbate.idade;
    const QString codigo = edtIdade->text().trimmed();
    idade.codigoFaixa = codigo.isEmpty() ? Value() : Value(codigo);
    const db::ResultSet faixa =
        codigo.isEmpty() ? db::ResultSet() : idadePorCodigo(conexao(), idade.codigoFaixa);
    const bool achou = !faixa.isEmpty();
    idade.idFaixa = achou ? faixa.field(QStringLiteral("ID_IDADE")) : Value();
    idade.faixaInicial = achou ? faixa.field(QStringLiteral("MESES_INICIO")) : Value();
    idade.faixaFinal = achou ? faixa.field(QStringLiteral("MESES_FIM")) : Value();
    db::LimpaClausulaIn(conexao(), 10);
    if (achou)
        CarregaGenerosIdade(Value(0), idade.idFaixa);
    CarregaListaGenero();
}

void TF_PontoControleRastreabilidade1::VerificaIdade()
{
    if (!operacaoTela.leuBrinco)
        return;
    CarregaFaixaIdade();
    TRegistroAbate &r = RegistroAbate;
    TAnomalia &a = r.anomalias;
    const bool diaSemFaixa = semValor(r.DIA.idade.idFaixa);
    if (!(Parametros.modoDesclassificacaoRastreab == 2)) {
        a.idade.desclassificado = !a.idade.desclassificado;
    } else if (numeroOuZero(Parametros.utiliza_tolerancia_descl_idade) == 0) {
        a.idade.desclassificado = !diaSemFaixa && !(r.idade.idFaixa == r.DIA.idade.idFaixa);
    } else if (semValor(r.idade.meses) || r.idade.faixaInicial.isNull() || r.idade.faixaFinal.isNull()) {
        // Without months or a known band there is nothing to measure: never out of order.
        a.idade.desclassificado = false;
    } else {
        const double tolerancia = numeroOuZero(Parametros.tolerancia_mes);
        const double meses = r.idade.meses.toDouble();
        const bool fora = meses < r.idade.faixaInicial.toDouble() - tolerancia ||
                          meses > r.idade.faixaFinal.toDouble() + tolerancia;
        a.idade.desclassificado = fora && !diaSemFaixa;
    }
    const TDestino &d = r.destino;
    if (Parametros.ponto_desclass_cronologia == "CAL" && d.exigenciaCronologia == 1 &&
        !semValor(d.motivoDesclassCronologia)) {
        // An unknown band start cannot be held against the animal.
        if (r.idade.faixaInicial.isNull() ||
            r.idade.faixaInicial.toDouble() < numeroOuZero(d.mesMaximoCronologia)) {
            a.cronologia.desclassificado = false;
            a.cronologia.siglaMotivo.clear();
        } else {
            a.cronologia.siglaMotivo = d.motivoDesclassCronologia.toText();
            a.cronologia.desclassificado = true;
        }
    }
    PintaCamposAnomalia();
}

void TF_PontoControleRastreabilidade1::CarregaGenerosIdade(const Value &idEspecieGado, const Value &idIdade)
{
    const db::ResultSet generos = generosDaIdade(conexao(), idEspecieGado, idIdade);
    for (int i = 0; i < generos.rowCount(); ++i)
        db::InsereClausulaIn(conexao(), 10, generos.at(i, 0));
}

void TF_PontoControleRastreabilidade1::CarregaListaGenero()
{
    if (!(Parametros.informa_genero_primeiro_ponto == 1))
        return;
    pnlGeneroContainer->show();
    const QString sexo = edtSexo->text().trimmed();
    preencheLista(DBLkGenero,
                  generosDoLote(conexao(), sexo.isEmpty() ? QStringLiteral("X") : sexo, RegistroAbate.idLoteAbate),
                  0, 1);
    Value &especie = RegistroAbate.especie.idEspecieGado;
    const bool inteiroPositivo =
        especie.isNumber() && especie.toDouble() > 0 && especie.toDouble() == std::trunc(especie.toDouble());
    if (inteiroPositivo && !temChave(DBLkGenero, especie))
        especie = {};
}

bool TF_PontoControleRastreabilidade1::temChave(QComboBox *lista, const Value &chave)
{
    for (int i = 0; i < lista->count(); ++i)
        if (Value::fromVariant(lista->itemData(i)) == chave)
            return true;
    return false;
}

void TF_PontoControleRastreabilidade1::AtualizaGenero()
{
    TEspecieGado &e = RegistroAbate.especie;
    if (Parametros.informa_genero_primeiro_ponto == 1 && DBLkGenero->currentIndex() >= 0) {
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

bool TF_PontoControleRastreabilidade1::ExisteIdade(const QString &codigo)
{
    return existeIdade(conexao(), codigo);
}

bool TF_PontoControleRastreabilidade1::ExisteClassificacaoPesagem(qint64 empresa, qint64 idEspecieGado)
{
    return existeClassificacaoPesagem(conexao(), empresa, idEspecieGado);
}

bool TF_PontoControleRastreabilidade1::SexoGeneroConfere(qint64 idEspecieGado, const QString &sexo)
{
    const std::optional<Value> s = sexoDaEspecie(conexao(), idEspecieGado);
    return !s || s->toText() == sexo;
}

void TF_PontoControleRastreabilidade1::CarregaLinhaAbate()
{
    const db::ResultSet r = linhaAbate(conexao(), RegistroAbate.raca.idRaca);
    if (!r.isEmpty())
        RegistroAbate.idLinhaAbate = r.at(0, 0);
}

void TF_PontoControleRastreabilidade1::CarregaCarimbos(const Value &idLoteAbate)
{
    if (!(Parametros.informar_veiculo_ponto1 == 1))
        return;
    const db::ResultSet r = carimbos(conexao(), idLoteAbate);
    preencheLista(dblkCarimbo, r, r.indexOf(QStringLiteral("ID_RECEBIMENTO_GADO")),
                  r.indexOf(QStringLiteral("CARIMBO_RECEPCAO")));
}

void TF_PontoControleRastreabilidade1::AtualizaCarimbo()
{
    RegistroAbate.id_recebimento_gado = Parametros.informar_veiculo_ponto1 == 1 && dblkCarimbo->currentIndex() >= 0
                                            ? Value::fromVariant(dblkCarimbo->currentData())
                                            : Value();
}

void TF_PontoControleRastreabilidade1::PintaCamposAnomalia()
{
    const TAnomalia &a = RegistroAbate.anomalias;
    pintaCampo(pnlEdtBrinco, edtBrinco, conta(a.DIA));
    pintaCampo(pnlEdtSexo, edtSexo, conta(a.sexo) || conta(a.sexoRecebimento));
    pintaCampo(pnlEdtIdade, edtIdade, conta(a.idade) || conta(a.cronologia));
    pintaCampo(pnlEdtRaca, dblkRaca, conta(a.raca));
    pintaCampo(pnlEdtDesclassificacao, dblkDesclassificacao, a.desclassificadoCanaleta);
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
    TAnomaliaItem &raca = RegistroAbate.anomalias.raca;
    const Value &daDia = RegistroAbate.DIA.Raca.idRaca;
    if (Parametros.modoDesclassificacaoRastreab == 2)
        raca.desclassificado = !(RegistroAbate.raca.idRaca == daDia) && !daDia.isNull();
    else
        raca.desclassificado = !raca.desclassificado;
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
    if (Parametros.NaoAlteraClassifPontoAnt == 1)
        AtualizaTipificacao();
    else
        RegistroAbate.Tipificacao = TTipificacao{};
}

void TF_PontoControleRastreabilidade1::MantemQualidade()
{
    if (Parametros.NaoAlteraClassifPontoAnt == 1)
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
