// The confirmation on the screen: the operator's entries copied into the
// registration, the checks and the registration transaction of the rules
// (core/Confirmacao.h), then what the operator sees: the refusal or the
// registration's outcome, the label and the next animal.

#include "TF_PontoControleRastreabilidade1.h"
#include "core/Confirmacao.h"

#include "base/Error.h"
#include "labels/EtiquetaZPL.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace controlpoint {

Contexto TF_PontoControleRastreabilidade1::contexto()
{
    return Contexto{conexao(), Parametros, RegistroAbate, operacaoTela, SiglaRastreabilidade, dataAbate()};
}

bool TF_PontoControleRastreabilidade1::confirmacaoPermitida()
{
    if (RegistroAbate.numeroBrinco.toText().isEmpty())
        RegistroAbate.numeroBrinco = Value(edtBrinco->text());
    vDIAOld = RegistroAbate.numeroBrinco.toText();
    if (!VerificaRFIDLote()) {
        DestacaAtalhos();
        return false;
    }
    const std::optional<Recusa> recusa = verificaConfirmacao(contexto(), edtIdade->text());
    if (!recusa)
        return true;
    if (!recusa->texto.isEmpty())
        mensagem(recusa->texto, recusa->vermelho);
    defineAtalho(recusa->atalho);
    DestacaAtalhos();
    return false;
}

void TF_PontoControleRastreabilidade1::btnConfirmaClick()
{
    QString recusa;
    if (confirmacaoPermitida()) {
        // Errors before the transaction (the age re-evaluation, ending a
        // transaction left open) reach the host's report, after the grid.
        std::exception_ptr falha;
        try {
            confirmaAnimal(recusa);
        } catch (...) {
            falha = std::current_exception();
        }
        atualizaGradeAposConfirmacao();
        if (falha)
            std::rethrow_exception(falha);
    }
    if (Parametros.brincoLogoAposLote())
        executaPasso(atalho::F2);
    // The ear-tag step repaints the message line white; a refusal stays red.
    if (!recusa.isEmpty())
        mensagem(recusa, true);
}

void TF_PontoControleRastreabilidade1::confirmaAnimal(QString &recusa)
{
    if (Parametros.comparaComDia())
        VerificaIdade();
    else
        CarregaFaixaIdade();
    const ResultadoRegistro resultado = registraConfirmacao(contexto(), motivosMarcados());
    lblDescricaoSeqAbate->setText(RegistroAbate.sequenciaAbate.toText());
    if (resultado.registrado) {
        aposRegistro(recusa);
        return;
    }
    if (resultado.falhaIntegracao) {
        mensagem(QStringLiteral("Falha na Integração Ecotrace - Correlacionamento"), true);
        defineAtalho(atalho::F12);
        DestacaAtalhos();
    }
    if (!resultado.recusaTrava.isEmpty()) {
        // Another workstation is registering: the operator presses F12 again.
        recusa = resultado.recusaTrava;
        mensagem(recusa, true);
        defineAtalho(atalho::F12);
        DestacaAtalhos();
    }
    mostraMensagemTecnica(resultado.mensagemTecnica);
}

// After the commit: the label, then the next animal. A label that could not be
// printed is said in red with what to do; the registration stays as it is.
void TF_PontoControleRastreabilidade1::aposRegistro(QString &recusa)
{
    const QString sequencia = RegistroAbate.sequenciaAbate.toText();
    std::exception_ptr falhaEtiqueta;
    QString avisoEtiqueta;
    if (Parametros.porEtiqueta()) {
        try {
            ImprimeEtiqueta();
        } catch (const labels::UsoLayoutNaoMarcado &e) {
            avisoEtiqueta = e.message(); // the label is out; only its bookkeeping failed
        } catch (...) {
            falhaEtiqueta = std::current_exception();
        }
    }
    try {
        executaPasso(atalho::ProximoAnimal);
        LimpaIdentificadorRFID();
        if (!falhaEtiqueta)
            mensagem(QStringLiteral("CONFIRMADO!"), lblMensagem->property("vermelho").toBool());
    } catch (const std::exception &e) {
        const auto *erro = dynamic_cast<const db::Error *>(&e);
        mostraMensagemTecnica(erro ? erro->message() : QString::fromUtf8(e.what()));
    }
    if (falhaEtiqueta) {
        recusa =
            QStringLiteral("Animal registrado com a sequência %1; etiqueta não impressa: use Última Etiqueta")
                .arg(sequencia);
        mensagem(recusa, true);
        try {
            std::rethrow_exception(falhaEtiqueta);
        } catch (const db::Error &e) {
            mostraMensagemTecnica(e.message());
        } catch (const std::exception &e) {
            mostraMensagemTecnica(QString::fromUtf8(e.what()));
        }
    } else if (!avisoEtiqueta.isEmpty()) {
        mostraMensagemTecnica(avisoEtiqueta);
    }
    HabilitaConfirma();
}

// However the registration ended, the generated-sequences grid is refreshed. The
// grid only shows what is stored: when it cannot be read, that is said on the
// technical line unless the confirmation already put something there.
void TF_PontoControleRastreabilidade1::atualizaGradeAposConfirmacao()
{
    try {
        AtualizaSequenciasGeradas();
    } catch (const std::exception &e) {
        if (!lblMensagemTecnica->text().isEmpty())
            return;
        const auto *erro = dynamic_cast<const db::Error *>(&e);
        mostraMensagemTecnica(erro ? erro->message() : QString::fromUtf8(e.what()));
    }
}

void TF_PontoControleRastreabilidade1::mostraMensagemTecnica(const QString &texto)
{
    QFont fonte = lblMensagemTecnica->font();
    fonte.setPointSize(11);
    lblMensagemTecnica->setFont(fonte);
    lblMensagemTecnica->setStyleSheet(QStringLiteral("color: white;"));
    mensagemTecnica(QStringLiteral("Mensagem Técnica: ") + texto);
}

} // namespace controlpoint
