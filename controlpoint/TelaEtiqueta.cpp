// The identification label: the one just confirmed, the day's last, or a second
// copy by its slaughter sequence; through the layout engine for new layouts, or
// as fixed-width lines built from an older layout's field list.

#include "EtiquetaQueries.h"
#include "TF_PontoControleRastreabilidade1.h"
#include "core/Valores.h"

#include "base/Error.h"
#include "db/CommonRoutines.h"
#include "dialogs/TF_Aviso.h"
#include "dialogs/TNumEdit.h"
#include "labels/Labels.h"

#include <QDateTimeEdit>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QScopeGuard>
#include <QToolButton>

namespace controlpoint {

namespace {

const QString kSemLayout =
    QStringLiteral("É necessário informar o layout a ser impresso no programa \"Parâmetros Compra de Gado\" "
                   "- Aba \"Abate\" - "
                   "\"Rastreabilidade\" - \"Ponto de Controle\" - Campo \"Layout Etiqueta Identificação!");

void avisaEPara(const QString &texto)
{
    dialogs::ExibeAviso(texto, 15, false);
    throw db::Abort();
}

} // namespace

void TF_PontoControleRastreabilidade1::B_SegundaViaClick()
{
    if (!Parametros.porEtiqueta())
        return;
    segundaVia = true;
    PanelSequenciaAbate->show();
    edtSequenciaAbate->setStyleSheet(QStringLiteral("color: blue;"));
    edtSequenciaAbate->setFocus();
}

void TF_PontoControleRastreabilidade1::B_UltimaEtiquetaClick()
{
    if (!Parametros.porEtiqueta())
        return;
    ultimaEtiqueta = true;
    ImprimeEtiqueta();
}

void TF_PontoControleRastreabilidade1::imprimeSegundaVia(double)
{
    segundaVia = true;
    ImprimeEtiqueta();
}

void TF_PontoControleRastreabilidade1::ImprimeEtiqueta()
{
    // However the request ends, the reprint modes are spent.
    const auto fim = qScopeGuard([this] {
        if (segundaVia) {
            edtSequenciaAbate->clear();
            PanelSequenciaAbate->hide();
        }
        segundaVia = false;
        ultimaEtiqueta = false;
    });
    db::Connection &c = conexao();
    const double empresa = Parametros.defaultCompany.toDouble();
    Value idRegistro = RegistroAbate.idRegistroAbate;
    Value cracha = RegistroAbate.numeroCracha;
    if (ultimaEtiqueta || segundaVia) {
        const db::ResultSet r = ultimaEtiqueta
                                    ? registroUltimaEtiqueta(c, dataAbate(), empresa)
                                    : registroSegundaVia(c, dataAbate(), edtSequenciaAbate->value(), empresa);
        if (r.isEmpty() && segundaVia) {
            QMessageBox::information(this, windowTitle(), QStringLiteral("Etiqueta não encontrada"));
            return;
        }
        // A day without registrations binds the identification 0 and an empty badge.
        idRegistro = r.isEmpty() ? Value(0) : r.field(QStringLiteral("ID_REGISTRO_ABATE"));
        cracha = r.isEmpty() ? Value(QString()) : r.field(QStringLiteral("CRACHA"));
    }

    const Value &idLayout = Parametros.idLayoutEtqIdentificaAbate;
    if (idLayout.toText().trimmed().isEmpty())
        avisaEPara(kSemLayout);
    if (Parametros.layout_etiqueta_ativo == Indicador::Nao)
        avisaEPara(QStringLiteral("O Layout (") + idLayout.toText() +
                   QStringLiteral(") parametrizado nos Parâmetros de Compra Gado, encontrasse \"Inativo\", alterar "
                                  "o Layout no cadastro de Parâmetros de Compra Gado!"));
    const qint64 layout = static_cast<qint64>(idLayout.toDouble());
    const QString sqlLayout =
        db::BuscaCampo(c, QStringLiteral("ZAMPO_VEN.LAYOUT_EXP"), QStringLiteral("SQL"),
                       QStringLiteral("ID_LAYOUT_EXP"), numeroInteiro(layout), QStringLiteral("ATIVO = 1"))
            .toText();
    if (sqlLayout.trimmed().isEmpty())
        avisaEPara(QStringLiteral("É necessário informar o SQL para o Layout ") + QString::number(layout) +
                   QStringLiteral(", informado em: \"Parâmetros Compra de Gado\" - Aba \"Abate\" - "
                                  "\"Rastreabilidade\" - \"Ponto de Controle\" - Campo \"Layout Etiqueta "
                                  "Identificação!"));

    labels::TParametrosEtiquetaList parametros;
    parametros.Add(QStringLiteral("ID_REGISTRO_ABATE"), idRegistro, labels::TipoDados::Float);
    parametros.Add(QStringLiteral("CRACHA"), cracha, labels::TipoDados::Texto);
    parametros.Add(QStringLiteral("DATA_ABATE"), diaAbate(dataAbate()), labels::TipoDados::DataHora);
    parametros.Add(QStringLiteral("EMPRESA"), Parametros.defaultCompany, labels::TipoDados::Float);

    if (Parametros.novo_layout) {
        labels::ImprimeEtiquetaLayout(c, sqlLayout, parametros, Parametros.portaImpressora.toText(),
                                      static_cast<double>(layout));
        return;
    }
    imprimeLayoutAntigo(sqlLayout, parametros, static_cast<double>(layout));
}

// An older layout: fixed-width lines from its field list, through the label
// library's engine, to the workstation's label port.
void TF_PontoControleRastreabilidade1::imprimeLayoutAntigo(const QString &sqlLayout,
                                                           const labels::TParametrosEtiquetaList &parametros,
                                                           double idLayout)
{
    labels::ImprimeEtiquetaLayoutAntigo(conexao(), sqlLayout, parametros, Parametros.portaImpressora.toText(),
                                        windowTitle(), idLayout);
}

} // namespace controlpoint
