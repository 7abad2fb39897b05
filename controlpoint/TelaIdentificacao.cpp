// Identifying the animal: the ear-tag number as read or typed, its DIA in the
// lot, the already-read and pre-slaughter checks, the pen data, the badge and
// the RFID tag.

#include "IdentificacaoQueries.h"
#include "TF_PontoControleRastreabilidade1.h"
#include "Valores.h"

#include "base/Error.h"
#include "db/CommonRoutines.h"
#include "db/ReadGroup.h"
#include "dialogs/TF_Aviso.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

namespace controlpoint {

namespace {

// A list's entry by its key; the selection stays when the key is not there.
void selecionaChave(QComboBox *lista, const Value &chave)
{
    if (chave.isNull())
        return;
    for (int i = 0; i < lista->count(); ++i) {
        if (Value::fromVariant(lista->itemData(i)) == chave) {
            lista->setCurrentIndex(i);
            return;
        }
    }
}

} // namespace

QString TF_PontoControleRastreabilidade1::NormalizaBrinco(const QString &texto)
{
    const QString t = texto.trimmed();
    if (operacaoTela.atalhoAcionado != atalho::F2)
        return t;
    if (const std::optional<QString> sigla = siglaPeloInicio(SiglaRastreabilidade, t))
        return *sigla;
    QString resultado = t;
    if (t.size() == 6)
        resultado = numeroCurto(t);
    if (resultado.size() == 15)
        resultado.prepend(QLatin1Char('0'));
    return resultado;
}

// The six-digit short form: the full number of the one unregistered DIA it
// names, the six digits when none; two DIAs of the same latest date stop the read.
QString TF_PontoControleRastreabilidade1::numeroCurto(const QString &seisDigitos)
{
    const db::ReadGroup leitura(conexao());
    const db::ResultSet r = brinco14Digitos(conexao(), seisDigitos);
    if (!r.isEmpty()) {
        if (r.field(QStringLiteral("QTDE_DATA")).toInt64() > 1) {
            dialogs::ExibeAviso(QStringLiteral("Operação não permitida! ") + QLatin1Char('\r') +
                                    QStringLiteral("Identificado mais de um brinco com o número informado.") +
                                    QLatin1Char('\r') + QStringLiteral("Informe o brinco inteiro."),
                                15, false);
            throw db::Abort();
        }
        return r.field(QStringLiteral("NUMERO_DIA")).toText();
    }
    const db::ResultSet doDia =
        sisbovDoDia(conexao(), seisDigitos, dataAbate(), Parametros.defaultCompany.toDouble());
    if (doDia.isEmpty())
        return seisDigitos;
    QString numero = doDia.field(QStringLiteral("NUMERO_DIA")).toText();
    if (doDia.field(QStringLiteral("QUANTIDADE")).toInt64() > 1) {
        const db::ResultSet doLote = sisbovDoLote(conexao(), seisDigitos, RegistroAbate.idLoteAbate);
        if (!doLote.isEmpty())
            numero = doLote.field(QStringLiteral("NUMERO_DIA")).toText();
    }
    return numero;
}

void TF_PontoControleRastreabilidade1::LeBrinco(const QString &texto)
{
    // The read's dozen lookups share one read transaction.
    const db::ReadGroup leitura(conexao());
    const Value crachaAceito = operacaoTela.leuCracha ? RegistroAbate.numeroCracha : Value();
    const QString brincoDoCracha = operacaoTela.brincoDoCracha;
    LimpaRegistroAnimal();
    pnlAguardandoBrinco->hide();
    if (!operacaoTela.selecionouLoteAbate)
        mensagem(QStringLiteral("Selecione o Lote para informar o Brinco!"), true);
    else if (loteEsgotado())
        mensagem(QStringLiteral("Lote Esgotado !"), true);
    else if (texto.trimmed() == QStringLiteral("?") || texto.trimmed().isEmpty()) {
        defineAtalho(atalho::F2);
        mensagem(QStringLiteral("Informe o Número do BRINCO antes!"));
    } else if (!leituraArmazenavel(texto)) {
        defineAtalho(atalho::F2);
        mensagem(QStringLiteral("NÚMERO DO BRINCO INVÁLIDO!"));
    } else {
        identificaAnimal(texto);
    }
    if (!crachaAceito.isNull())
        mantemCrachaDoBrinco(crachaAceito, brincoDoCracha, texto);
    PintaCamposAnomalia();
    HabilitaConfirma();
    CarregaLinhaAbate();
    update();
}

void TF_PontoControleRastreabilidade1::identificaAnimal(const QString &texto)
{
    TRegistroAbate &r = RegistroAbate;
    TDia &dia = r.DIA;
    const db::ResultSet dias = verificaDia(conexao(), texto, r.idLoteAbate, db::DataHoraServidor(conexao()));
    dia.idDIA = dias.field(QStringLiteral("ID_DIA"));
    dia.sexo.value = dias.field(QStringLiteral("SEXO"));
    dia.idade.meses = dias.field(QStringLiteral("IDADE_MESES"));
    dia.Raca.idRaca = dias.field(QStringLiteral("ID_RACA"));
    dia.Raca.descricao = dias.field(QStringLiteral("DESCRICAO_RACA"));

    // The DIA's age band by its months; months in no band leave the band empty.
    if (!semValor(dia.idade.meses)) {
        const db::ResultSet faixa = idadePorMeses(conexao(), dia.idade.meses);
        dia.idade.idFaixa = faixa.field(QStringLiteral("ID_IDADE"));
        dia.idade.codigoFaixa = faixa.field(QStringLiteral("CODIGO_IDADE"));
        db::LimpaClausulaIn(conexao(), 10);
        if (!dia.idade.idFaixa.isNull())
            CarregaGenerosIdade(Value(0), dia.idade.idFaixa);
        CarregaListaGenero();
    }

    r.numeroBrinco = Value(texto);
    const bool especial = ehSiglaEspecial(SiglaRastreabilidade, texto);
    if (!especial) {
        r.sexo = dia.sexo;
        r.idade.idFaixa = dia.idade.idFaixa;
        r.idade.codigoFaixa = dia.idade.codigoFaixa;
        r.idade.meses = dia.idade.meses;
        r.raca = dia.Raca;
        edtIdade->setText(dia.idade.codigoFaixa.toText());
        lblDescricaoIdadeMeses->setText(dia.idade.meses.toText());
        edtSexo->setText(dia.sexo.value.toText());
        dblkRaca->setCurrentIndex(-1);
        selecionaChave(dblkRaca, r.raca.idRaca);
        selecionaChave(DBLkGenero, r.especie.idEspecieGado);
    }

    if (!semValor(dia.idDIA)) {
        if (diaJaRegistrado(conexao(), dia.idDIA, dataAbate())) {
            operacaoTela.leuBrinco = false;
            mensagem(QStringLiteral("Brinco já foi lido"), true);
        } else {
            operacaoTela.leuBrinco = true;
            const MotivosPreAbate preAbate = desclassificacaoPreAbate(conexao(), r.idLoteAbate, dia.idDIA,
                                                                     r.destino.siglaDestinoAbate);
            if (preAbate.qtdeLinhas > 0) {
                mensagem(preAbate.descricao, true);
                r.anomalias.desclassificadoPreAbate = true;
                r.anomalias.preAbate.assign(preAbate.qtdeLinhas, TAnomaliaItem{});
                for (size_t i = 0; i < preAbate.distintos.size(); ++i) {
                    r.anomalias.preAbate[i].siglaMotivo = preAbate.distintos[i].motivo;
                    r.anomalias.preAbate[i].resultadoClassificacao = preAbate.distintos[i].resultadoClassificacao;
                }
            } else {
                mensagem(QStringLiteral("Brinco OK"));
            }
        }
    } else {
        TAnomalia &a = r.anomalias;
        for (TAnomaliaItem *item : {&a.DIA, &a.sexo, &a.idade, &a.raca})
            item->desclassificado = true;
        if (brincoJaRegistrado(conexao(), texto, dataAbate(), r.idLoteAbate, SiglaRastreabilidade)) {
            operacaoTela.leuBrinco = false;
            mensagem(QStringLiteral("Brinco já foi lido"), true);
        } else {
            operacaoTela.leuBrinco = true;
            const TSiglaRastreabilidade &s = SiglaRastreabilidade;
            if (texto == s.SB_EX)
                mensagem(QStringLiteral("Animal sem Brinco - Exportável!"));
            else if (texto == s.SB)
                mensagem(QStringLiteral("Animal Sem Brinco!"));
            else if (texto == s.NR)
                mensagem(QStringLiteral("Animal Não Rastreado!"));
            else
                mensagem(QStringLiteral("D.I.A. Não Localizado!"), lblMensagem->property("vermelho").toBool());
        }
    }
    aplicaDadosCurral(texto);
}

// The pen registration corrects what the DIA says.
void TF_PontoControleRastreabilidade1::aplicaDadosCurral(const QString &texto)
{
    const TDia &dia = RegistroAbate.DIA;
    const db::ResultSet curral = verificaDiaCurral(conexao(), texto, RegistroAbate.idLoteAbate);
    if (!curral.isEmpty()) {
        const Value sexo = curral.field(QStringLiteral("SEXO"));
        if (!(sexo == dia.sexo.value) && !(sexo.isNull() && dia.sexo.value.isNull())) {
            edtSexo->setText(sexo.toText());
            AcionaAtalho();
        }
        const Value idIdade = curral.field(QStringLiteral("ID_IDADE"));
        if (!(idIdade == dia.idade.idFaixa) && !(idIdade.isNull() && dia.idade.idFaixa.isNull())) {
            edtIdade->setText(curral.field(QStringLiteral("CODIGO_IDADE")).toText());
            VerificaIdade();
            AcionaAtalho();
        }
        const Value idRaca = curral.field(QStringLiteral("ID_RACA"));
        if (!(idRaca == dia.Raca.idRaca) && !(idRaca.isNull() && dia.Raca.idRaca.isNull())) {
            selecionaChave(dblkRaca, idRaca);
            AtualizaRacaDesclassificacao();
            AcionaAtalho();
        }
    }
    VerificaSexo();
    AtualizaGenero();
}

// The badge accepted before this read: it stays only when this is the same
// ear tag read again (after a confirmation that failed), and then the field shows
// it; a badge never passes to another animal, nor to a special code, which
// stands for no animal in particular.
void TF_PontoControleRastreabilidade1::mantemCrachaDoBrinco(const Value &cracha,
                                                            const QString &brincoDoCracha,
                                                            const QString &texto)
{
    if (operacaoTela.leuBrinco && texto == brincoDoCracha && !ehSiglaEspecial(SiglaRastreabilidade, texto)) {
        edtCracha->setText(cracha.toText());
        RegistroAbate.numeroCracha = cracha;
        operacaoTela.leuCracha = true;
        operacaoTela.brincoDoCracha = brincoDoCracha;
    } else {
        edtCracha->setText(QStringLiteral("?"));
        esqueceCracha();
    }
}

void TF_PontoControleRastreabilidade1::esqueceCracha()
{
    operacaoTela.leuCracha = false;
    operacaoTela.brincoDoCracha.clear();
    RegistroAbate.numeroCracha = {};
}

void TF_PontoControleRastreabilidade1::LeCracha(const QString &texto)
{
    operacaoTela.leuCracha = false;
    if (!operacaoTela.leuBrinco) {
        ReiniciaPaineis();
        PintaCamposAnomalia();
        defineAtalho(atalho::F2);
        mensagem(QStringLiteral("Informe o BRINCO para poder continuar!"));
    } else if (Parametros.metodoIdentificaAnimalAbate == "E") {
        ReiniciaPaineis();
        PintaCamposAnomalia();
        defineAtalho(atalho::F5);
    } else if (!leituraArmazenavel(texto)) {
        RegistroAbate.numeroCracha = {};
        defineAtalho(atalho::F4);
        mensagem(QStringLiteral("NÚMERO DO CRACHÁ INVÁLIDO!"));
    } else if (crachaJaLido(conexao(), texto, dataAbate())) {
        RegistroAbate.numeroCracha = {};
        mensagem(QStringLiteral("Crachá já lido nesta data de abate (") + dataAbate().toString("dd/MM/yyyy") +
                     QStringLiteral(") !"),
                 lblMensagem->property("vermelho").toBool());
    } else {
        operacaoTela.leuCracha = true;
        operacaoTela.brincoDoCracha = RegistroAbate.numeroBrinco.toText();
        RegistroAbate.numeroCracha = Value(texto);
        ReiniciaPaineis();
        PintaCamposAnomalia();
        defineAtalho(atalho::F5);
    }
    HabilitaConfirma();
    update();
}

void TF_PontoControleRastreabilidade1::ValidaDigitacao()
{
    if (operacaoTela.atalhoAcionado == atalho::F2) {
        const QString t = edtBrinco->text().trimmed();
        const bool invalido = t == QStringLiteral("?") || t.isEmpty() ||
                              (db::ContemNaoDigito(t) && !ehSiglaEspecial(SiglaRastreabilidade, t));
        if (invalido) {
            defineAtalho(atalho::F2);
            mensagem(QStringLiteral("NÚMERO DO BRINCO INVÁLIDO!"));
            return;
        }
        ProcessaCodigoLido(edtBrinco->text());
    } else if (operacaoTela.atalhoAcionado == atalho::F4) {
        const QString t = edtCracha->text().trimmed();
        if (t == QStringLiteral("?") || t.isEmpty()) {
            defineAtalho(atalho::F4);
            mensagem(QStringLiteral("NÚMERO DO CRACHÁ INVÁLIDO!"));
            return;
        }
        ProcessaCodigoLido(edtCracha->text());
    }
}

void TF_PontoControleRastreabilidade1::pintaRFID(bool recusado)
{
    const QVariant antes = edtIdentificadorRFID->property("anomalia");
    if (antes.isValid() && antes.toBool() == recusado)
        return;
    const QString estilo = recusado ? QStringLiteral("background-color: red; color: white;")
                                    : QStringLiteral("background-color: palette(button); color: blue;");
    pnlIdentificadorRFIDContainer->setStyleSheet(QStringLiteral("QFrame#pnlIdentificadorRFIDContainer { ") +
                                                 estilo + QStringLiteral(" }"));
    edtIdentificadorRFID->setStyleSheet(estilo);
    edtIdentificadorRFID->setProperty("anomalia", recusado);
}

bool TF_PontoControleRastreabilidade1::VerificaRFIDLote()
{
    operacaoTela.erroLeituraRFID = false;
    pintaRFID(false);
    if (parametroPeriferico.AtivaLeitor2 != 1)
        return true;
    if (!rfidJaLidoNoLote(conexao(), RegistroAbate.idLoteAbate, RegistroAbate.tagRFID))
        return true;
    recusaRFID(QStringLiteral("O Identificador RFID já foi lido neste lote!"));
    return false;
}

// A refused RFID identifier: said in white, the field red until the message
// clears, the tag empty.
void TF_PontoControleRastreabilidade1::recusaRFID(const QString &texto)
{
    mensagem(texto);
    operacaoTela.erroLeituraRFID = true;
    pintaRFID(true);
    RegistroAbate.tagRFID = {};
    TimerLimpaMensagem->start();
    HabilitaConfirma();
}

void TF_PontoControleRastreabilidade1::FechaListas()
{
    for (QComboBox *l : {dblkRaca, DBLkGenero, dblkCarimbo, DBLkTipificacao, DBLkQualidade})
        l->hidePopup();
    listaDesclassificacaoAberta = false;
}

// A text that is not a command: an ear tag under F2, a badge under F4.
void TF_PontoControleRastreabilidade1::trataBrincoOuCracha(const QString &texto)
{
    const QString numero = NormalizaBrinco(texto);
    if (numero.trimmed().isEmpty())
        return;
    if (operacaoTela.atalhoAcionado == atalho::F2) {
        edtBrinco->setText(numero);
        LeBrinco(numero);
        proximoPassoAposBrinco();
    } else if (operacaoTela.atalhoAcionado == atalho::F4) {
        edtCracha->setText(numero);
        LeCracha(numero);
        if (operacaoTela.leuCracha)
            defineAtalho(atalho::F5);
    }
}

void TF_PontoControleRastreabilidade1::proximoPassoAposBrinco()
{
    if (!operacaoTela.leuBrinco || !(Parametros.pontoLeituraCracha == 1))
        return;
    const bool cracha = Parametros.metodoIdentificaAnimalAbate == "C" && !operacaoTela.leuCracha;
    defineAtalho(cracha ? atalho::F4 : atalho::F5);
}

} // namespace controlpoint
