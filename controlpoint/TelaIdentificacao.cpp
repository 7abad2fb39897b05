// Identifying the animal: the ear-tag number as read or typed, its DIA in the
// lot, the already-read and pre-slaughter checks, the pen data, the badge and
// the RFID tag.

#include "TF_PontoControleRastreabilidade1.h"
#include "core/Classificacao.h"
#include "core/Identificacao.h"

#include "base/Error.h"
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

// The warnings of the identification rules, as the screen shows them.
class AvisoNaTela : public Interlocutor
{
public:
    void avisa(const QString &texto, int segundos) override { dialogs::ExibeAviso(texto, segundos, false); }
};

} // namespace

QString TF_PontoControleRastreabilidade1::NormalizaBrinco(const QString &texto)
{
    AvisoNaTela aviso;
    return normalizaBrinco(contexto(), texto, aviso);
}

void TF_PontoControleRastreabilidade1::LeBrinco(const QString &texto)
{
    // The read's dozen lookups share one read transaction.
    const db::ReadGroup grupo(conexao());
    const Value crachaAceito = operacaoTela.leuCracha ? RegistroAbate.numeroCracha : Value();
    const QString brincoDoCracha = operacaoTela.brincoDoCracha;
    LimpaRegistroAnimal();
    pnlAguardandoBrinco->hide();
    // The gender list, when the read reloads it, is read for the sex the field shows now.
    const LeituraBrinco leitura =
        leBrinco(contexto(), texto,
                 Parametros.informaGenero() ? std::optional<QString>(edtSexo->text().trimmed()) : std::nullopt);
    mostraLeituraBrinco(leitura);
    if (!crachaAceito.isNull()) {
        const bool mantido = mantemCrachaDoBrinco(contexto(), crachaAceito, brincoDoCracha, texto);
        edtCracha->setText(mantido ? crachaAceito.toText() : QStringLiteral("?"));
    }
    PintaCamposAnomalia();
    HabilitaConfirma();
    // The line of the breed the fields ended on: read with the ear tag when it is the DIA's.
    if (leitura.linhaAbate && leitura.linhaAbate->idRaca == RegistroAbate.raca.idRaca)
        aplicaLinhaAbate(RegistroAbate, leitura.linhaAbate->linhas);
    else
        CarregaLinhaAbate();
    update();
}

// The read's outcome in the fields, in the order the operator sees it: the
// gender classes of the DIA's band, the DIA's fields, the message, then each pen
// correction entered as if the operator had typed it.
void TF_PontoControleRastreabilidade1::mostraLeituraBrinco(const LeituraBrinco &leitura)
{
    if (leitura.atalho)
        defineAtalho(*leitura.atalho);
    // Read with the ear tag when the band reloaded it (and the screen shows the list).
    if (leitura.generos) {
        pnlGeneroContainer->show();
        preencheLista(DBLkGenero, generosPermitidos(RegistroAbate, *leitura.generos), 0, 1);
    }
    if (leitura.mostraDia)
        mostraDia(RegistroAbate);
    if (leitura.aviso)
        mensagem(leitura.aviso->texto,
                 leitura.aviso->vermelho.value_or(lblMensagem->property("vermelho").toBool()));
    if (!leitura.identificou)
        return;
    const CorrecaoCurral &curral = leitura.curral;
    if (curral.sexo) {
        edtSexo->setText(*curral.sexo);
        AcionaAtalho();
    }
    if (curral.codigoIdade) {
        edtIdade->setText(*curral.codigoIdade);
        VerificaIdade();
        AcionaAtalho();
    }
    if (curral.idRaca) {
        selecionaChave(dblkRaca, *curral.idRaca);
        AtualizaRacaDesclassificacao();
        AcionaAtalho();
    }
    VerificaSexo();
    AtualizaGenero();
}

void TF_PontoControleRastreabilidade1::esqueceCracha()
{
    controlpoint::esqueceCracha(contexto());
}

void TF_PontoControleRastreabilidade1::LeCracha(const QString &texto)
{
    const LeituraCracha leitura = leCracha(contexto(), texto);
    if (leitura.reiniciaPaineis) {
        ReiniciaPaineis();
        PintaCamposAnomalia();
    }
    if (leitura.atalho)
        defineAtalho(*leitura.atalho);
    if (leitura.aviso)
        mensagem(leitura.aviso->texto,
                 leitura.aviso->vermelho.value_or(lblMensagem->property("vermelho").toBool()));
    HabilitaConfirma();
    update();
}

void TF_PontoControleRastreabilidade1::ValidaDigitacao()
{
    const int passo = operacaoTela.atalhoAcionado;
    if (passo != atalho::F2 && passo != atalho::F4)
        return;
    const QString texto = passo == atalho::F2 ? edtBrinco->text() : edtCracha->text();
    if (const std::optional<QString> recusa = recusaDigitacao(passo, texto, SiglaRastreabilidade)) {
        defineAtalho(passo);
        mensagem(*recusa);
        return;
    }
    ProcessaCodigoLido(texto);
}

bool TF_PontoControleRastreabilidade1::VerificaRFIDLote()
{
    operacaoTela.erroLeituraRFID = false;
    pintaRFID(false);
    if (parametroPeriferico.AtivaLeitor2 != 1 || !rfidJaLido(contexto()))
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
    fechaListas();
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
    if (const std::optional<int> passo = passoAposBrinco(operacaoTela, Parametros))
        defineAtalho(*passo);
}

} // namespace controlpoint
