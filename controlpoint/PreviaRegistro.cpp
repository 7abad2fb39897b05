/*
 * Builds an on-screen preview of the identification label for a registration already in the
 * database. previaEtiquetaRegistro creates the result and hands it to desenha, which finds the
 * registration, then the layout, and fills the same object as it goes. A step that cannot continue
 * leaves its message in `erro` and returns, so the captions set before it remain. The layout's
 * NOVO_LAYOUT then picks between the layout drawing and plain text, both fed by the parameters
 * from parametrosEtiqueta.
 */
#include "PreviaRegistro.h"

#include "core/EtiquetaQueries.h"
#include "core/Valores.h"

#include "base/Error.h"
#include "db/Query.h"
#include "labels/EtiquetaZPL.h"
#include "labels/LayoutAntigo.h"

namespace controlpoint {

namespace {

db::ResultSet layoutEtiqueta(db::Connection &c, double idLayout)
{
    db::Query q(
        c, QStringLiteral("SELECT L.DESCRICAO, L.NOVO_LAYOUT, L.ATIVO, L.SQL FROM ZAMPO_VEN.LAYOUT_EXP L "
                          " WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT_EXP"));
    // The id arrives as a double and is bound as a whole number, so 12.0 is looked up as 12.
    q.bind(QStringLiteral("ID_LAYOUT_EXP"), numeroInteiro(static_cast<qint64>(idLayout)));
    return q.open();
}

void desenha(db::Connection &c, const PedidoPrevia &pedido, labels::PreviaEtiqueta &previa)
{
    // A sequence of zero or less selects the day's last registration; 35 selects sequence 35 of
    // that day.
    const db::ResultSet registro =
        pedido.sequencia > 0 ? registroSegundaVia(c, pedido.dataAbate, pedido.sequencia, pedido.empresa)
                             : registroUltimaEtiqueta(c, pedido.dataAbate, pedido.empresa);
    if (registro.isEmpty()) {
        previa.erro = QStringLiteral("Etiqueta não encontrada");
        return;
    }
    previa.registro = QStringLiteral("Sequência %1 de %2")
                          .arg(registro.field(QStringLiteral("SEQUENCIA_ABATE")).toText(),
                               pedido.dataAbate.toString(QStringLiteral("dd/MM/yyyy")));

    const QString id = QString::number(static_cast<qint64>(pedido.idLayout));
    // An id of zero or less skips the query and also gives an empty result, so the id must be
    // tested before isEmpty() for the right message to appear.
    const db::ResultSet layout = pedido.idLayout > 0 ? layoutEtiqueta(c, pedido.idLayout) : db::ResultSet();
    if (pedido.idLayout <= 0) {
        previa.erro =
            QStringLiteral("Nenhum layout de etiqueta informado nos parâmetros do ponto de controle.");
        return;
    }
    if (layout.isEmpty()) {
        previa.erro = QStringLiteral("O layout de etiqueta %1 não existe.").arg(id);
        return;
    }
    previa.layout = id + QStringLiteral(" - ") + layout.field(QStringLiteral("DESCRICAO")).toText();
    // An inactive layout only adds a warning; the drawing still goes on.
    if (layout.field(QStringLiteral("ATIVO")).toInt64() != 1)
        previa.avisos
            << QStringLiteral("O layout %1 está inativo: o ponto de controle não o imprime.").arg(id);
    const QString sql = layout.field(QStringLiteral("SQL")).toText();
    if (sql.trimmed().isEmpty()) {
        previa.erro = QStringLiteral("O layout %1 não tem SQL.").arg(id);
        return;
    }

    const labels::TParametrosEtiquetaList parametros =
        parametrosEtiqueta(registro.field(QStringLiteral("ID_REGISTRO_ABATE")),
                           registro.field(QStringLiteral("CRACHA")), pedido.dataAbate, db::Value(pedido.empresa));

    if (layout.field(QStringLiteral("NOVO_LAYOUT")).toInt64() == 1) {
        labels::desenhaEtiquetaLayout(c, sql, parametros, pedido.idLayout, pedido.estacao, previa);
        return;
    }
    previa.layoutTexto = true;
    previa.dpi = labels::dpiDaResolucao(labels::codigoResolucaoEtiqueta(c, pedido.estacao));
    // A resolution of 0 falls back to 203 before the text is rendered, since the rendering depends
    // on it.
    if (previa.dpi == 0)
        previa.dpi = 203;
    const QString texto = labels::textoLayoutAntigo(c, sql, parametros, pedido.idLayout);
    // Blank text adds no label, which previaEtiquetaRegistro later reports as a layout without
    // rows.
    if (!texto.trimmed().isEmpty())
        previa.desenho.labels << zpl::renderPlainText(texto, previa.dpi);
}

} // namespace

labels::TParametrosEtiquetaList parametrosEtiqueta(const db::Value &idRegistro, const db::Value &cracha,
                                                   const QDate &dataAbate, const db::Value &empresa)
{
    labels::TParametrosEtiquetaList parametros;
    parametros.Add(QStringLiteral("ID_REGISTRO_ABATE"), idRegistro, labels::TipoDados::Float);
    parametros.Add(QStringLiteral("CRACHA"), cracha, labels::TipoDados::Texto);
    parametros.Add(QStringLiteral("DATA_ABATE"), diaAbate(dataAbate), labels::TipoDados::DataHora);
    parametros.Add(QStringLiteral("EMPRESA"), empresa, labels::TipoDados::Float);
    return parametros;
}

labels::PreviaEtiqueta previaEtiquetaRegistro(db::Connection &c, const PedidoPrevia &pedido)
{
    labels::PreviaEtiqueta previa;
    previa.idLayout = pedido.idLayout;
    try {
        desenha(c, pedido, previa);
    } catch (const db::Error &e) {
        // Only database errors become a message here; what desenha had already filled in is kept.
        previa.erro = e.message();
    }
    // Runs last and only when nothing else failed, so it cannot replace a more precise message.
    if (previa.erro.isEmpty() && previa.desenho.ok() && previa.desenho.labels.isEmpty())
        previa.erro =
            QStringLiteral("O SQL do layout não devolveu nenhuma linha para este registro: nada seria "
                           "impresso.");
    return previa;
}

} // namespace controlpoint
