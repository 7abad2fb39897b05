/*
 * Builds the request for printing an animal's identification label. It starts from the
 * registration held in the records and, for the day's last label or a second copy, replaces the
 * identification and the badge with those found by the label queries. The layout is then checked
 * and its SQL fetched. What comes back carries one outcome: a filled label, the not-found mark or
 * a warning text.
 */
#include "Etiqueta.h"

#include "EtiquetaQueries.h"
#include "Valores.h"

#include "db/CommonRoutines.h"

namespace controlpoint {

namespace {

const QString kSemLayout =
    QStringLiteral("É necessário informar o layout a ser impresso no programa \"Parâmetros Compra de Gado\" "
                   "- Aba \"Abate\" - "
                   "\"Rastreabilidade\" - \"Ponto de Controle\" - Campo \"Layout Etiqueta Identificação!");

PedidoEtiqueta recusa(const QString &aviso)
{
    PedidoEtiqueta p;
    p.aviso = aviso;
    return p;
}

} // namespace

PedidoEtiqueta preparaEtiqueta(const Contexto &ctx, QualEtiqueta qual, double sequencia)
{
    const TParametros &p = ctx.p;
    EtiquetaRegistro e;
    e.dataAbate = ctx.dataAbate;
    e.empresa = p.defaultCompany;
    e.idRegistro = ctx.r.idRegistroAbate;
    e.cracha = ctx.r.numeroCracha;
    if (qual != QualEtiqueta::Confirmada) {
        const double empresa = p.defaultCompany.toDouble();
        const db::ResultSet r = qual == QualEtiqueta::Ultima
                                    ? registroUltimaEtiqueta(ctx.c, ctx.dataAbate, empresa)
                                    : registroSegundaVia(ctx.c, ctx.dataAbate, sequencia, empresa);
        // Leaves before the layout checks, so an unknown sequence is reported as such even when
        // the layout is unusable too.
        if (r.isEmpty() && qual == QualEtiqueta::SegundaVia) {
            PedidoEtiqueta nenhuma;
            nenhuma.naoEncontrada = true;
            return nenhuma;
        }
        // An empty result can only be the last label's here, since the second copy has already
        // returned.
        e.idRegistro = r.isEmpty() ? db::Value(0) : r.field(QStringLiteral("ID_REGISTRO_ABATE"));
        e.cracha = r.isEmpty() ? db::Value(QString()) : r.field(QStringLiteral("CRACHA"));
    }

    const db::Value &idLayout = p.idLayoutEtqIdentificaAbate;
    if (idLayout.toText().trimmed().isEmpty())
        return recusa(kSemLayout);
    if (p.layout_etiqueta_ativo == Indicador::Nao)
        return recusa(QStringLiteral("O Layout (") + idLayout.toText() +
                      QStringLiteral(") parametrizado nos Parâmetros de Compra Gado, encontrasse \"Inativo\", "
                                     "alterar o Layout no cadastro de Parâmetros de Compra Gado!"));
    // The cast drops any fraction; the same whole number then serves the lookup, the refusal text
    // and the label's idLayout.
    const qint64 layout = static_cast<qint64>(idLayout.toDouble());
    // The lookup asks for ATIVO = 1 itself, besides the indicator in the parameters tested above.
    e.sqlLayout = db::BuscaCampo(ctx.c, QStringLiteral("ZAMPO_VEN.LAYOUT_EXP"), QStringLiteral("SQL"),
                                 QStringLiteral("ID_LAYOUT_EXP"), numeroInteiro(layout), QStringLiteral("ATIVO = 1"))
                      .toText();
    if (e.sqlLayout.trimmed().isEmpty())
        return recusa(QStringLiteral("É necessário informar o SQL para o Layout ") + QString::number(layout) +
                      QStringLiteral(", informado em: \"Parâmetros Compra de Gado\" - Aba \"Abate\" - "
                                     "\"Rastreabilidade\" - \"Ponto de Controle\" - Campo \"Layout Etiqueta "
                                     "Identificação!"));
    e.idLayout = static_cast<double>(layout);
    e.novoLayout = p.novo_layout;
    e.porta = p.portaImpressora.toText();
    PedidoEtiqueta pedido;
    pedido.etiqueta = std::move(e);
    return pedido;
}

} // namespace controlpoint
