/*
 * Turns a stored template layout into printed labels: the workstation's resolution code picks the
 * template, the layout's own SQL supplies the rows, and each row becomes one text handed to the
 * output function. ImprimeEtiquetaLayout only prepares a parameter list and passes it to
 * ImprimeEtiquetaZPL, which does the printing. The layout is loaded and checked before its
 * statement is built, and the usage stamp applies only after that check. Failures travel as
 * exceptions.
 */
#include "EtiquetaZPL.h"

#include "PortaImpressora.h"

#include "base/Error.h"
#include "db/CommonRoutines.h"

namespace labels {

QString codigoResolucaoEtiqueta(db::Connection &conexao, const QString &estacao)
{
    db::Query q(conexao);
    q.setSql(QStringLiteral(" select B.RESOLUCAO_IMPRESSORA_ZEBRA "));
    q.addLine(QStringLiteral("   from zampo_pcp.parametro_balanca b "));
    q.addLine(QStringLiteral("  where b.codigo_empresa = ZAMPO.PKG_ZAMPO.Get_Empresa "));
    q.addLine(QStringLiteral("    and b.estacao = :estacao "));
    q.bind(QStringLiteral("estacao"), db::Value(estacao));
    const db::ResultSet r = q.open();
    if (r.isEmpty())
        return QStringLiteral("1");
    return r.field(0).toText();
}

namespace {

struct LayoutEtiqueta
{
    QString sql;
    QString modelo; // the template of the resolution, untrimmed
};

// Reads and checks the layout; every refusal is raised with its message.
LayoutEtiqueta carregaLayout(db::Connection &conexao, double idLayout, const QString &resolucao)
{
    db::Query q(conexao);
    // The column order matters: field 0 is the SQL, and fields 1 to 3 are the templates that the
    // resolution table below picks by number.
    q.setSql(QStringLiteral(
        "SELECT L.SQL, L.LAYOUT_ETIQUETA, L.LAYOUT_ETIQUETA_300dpi, L.LAYOUT_ETIQUETA_600dpi "));
    q.addLine(QStringLiteral("  FROM ZAMPO_VEN.LAYOUT_EXP L "));
    q.addLine(QStringLiteral(" WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT_EXP "));
    q.addLine(QStringLiteral("   AND L.NOVO_LAYOUT = 1 "));
    q.bind(QStringLiteral("ID_LAYOUT_EXP"), db::Value(idLayout));
    const db::ResultSet r = q.open();

    const QString id = textoIdLayout(idLayout);
    // A layout whose NOVO_LAYOUT is not 1 is filtered out by the query, so it gets the same
    // message as an unknown id.
    if (r.isEmpty())
        throw db::Error(QStringLiteral("Layout Etiqueta (") + id +
                        QStringLiteral(") não localizado. Por favor verifique."));
    LayoutEtiqueta layout{r.field(0).toText(), {}};
    if (layout.sql.trimmed().isEmpty())
        throw db::Error(QStringLiteral("O campo Comando SQL do Layout Etiqueta (") + id +
                        QStringLiteral(") está vazio. Por favor verifique."));

    // Code, template column and the name the messages give it. Any other code
    // prints with an empty template.
    static const struct
    {
        const char *codigo;
        int coluna;
        const char *nome;
    } resolucoes[] = {{"1", 1, "203 dpi"}, {"2", 2, "300 dpi"}, {"3", 3, "600 dpi"}};
    // Only the template of the chosen resolution is checked: code "2" reads field 2, and a blank
    // 300 dpi template is refused even when the 203 dpi one is filled.
    for (const auto &res : resolucoes) {
        if (resolucao != QLatin1String(res.codigo))
            continue;
        layout.modelo = r.field(res.coluna).toText();
        if (layout.modelo.trimmed().isEmpty())
            throw db::Error(QStringLiteral("O campo Código ZPL ") + QLatin1String(res.nome) +
                            QStringLiteral(" do Layout Etiqueta (") + id +
                            QStringLiteral(") está vazio. Por favor verifique."));
    }
    return layout;
}

// Binds each parameter of the layout's statement, in order of first appearance,
// from the caller's list.
void atribuiParametros(db::Query &comando, const TParametrosEtiquetaList &parametros, double idLayout)
{
    // The statement's names drive the loop, so surplus entries in the caller's list are ignored,
    // while one missing name raises before the statement is opened.
    for (const QString &nome : comando.paramNames()) {
        const TParametrosEtiqueta *parametro = parametros.GetParam(nome);
        if (!parametro)
            throw db::Error(QStringLiteral("Parâmetro (") + nome +
                            QStringLiteral(") informado no SQL do Layout de Etiqueta (") +
                            textoIdLayout(idLayout) +
                            QStringLiteral(") não previsto na Rotina de Impressão"));
        comando.bind(nome, converteParaTipo(parametro->valor, parametro->tipoDados));
    }
}

// Steps that run with the statement prepared: bind, run, send one label per row.
void imprimeLinhas(db::Connection &conexao, const LayoutEtiqueta &layout,
                   const TParametrosEtiquetaList &parametros, const QString &porta, double idLayout,
                   const SaidaEtiqueta &saida)
{
    db::Query comando(conexao, layout.sql);
    atribuiParametros(comando, parametros, idLayout);
    const db::ResultSet dados = comando.open();
    // Labels leave one by one in row order: if the second of three calls fails, the first label is
    // already out and the third is not tried. No rows means no output and a normal end.
    for (int linha = 0; linha < dados.rowCount(); ++linha)
        saida(PreencheModeloEtiqueta(layout.modelo, dados, linha), porta);
}

} // namespace

QString textoIdLayout(double idLayout)
{
    return db::Value(idLayout).toText();
}

QString PreencheModeloEtiqueta(const QString &modelo, const db::ResultSet &dados, int linha)
{
    QString texto = modelo;
    for (int coluna = 0; coluna < dados.columnCount(); ++coluna) {
        const QString nome = dados.columnName(coluna);
        const db::Value &valor = dados.at(linha, coluna);

        const QString simples = QStringLiteral("<<") + nome + QStringLiteral(">>");
        // The exact-case test decides whether the any-case replacement runs: for column COD,
        // "<<COD>> <<cod>>" has both replaced, while a template with only "<<cod>>" keeps it.
        if (texto.contains(simples, Qt::CaseSensitive))
            texto.replace(simples, valor.toText(), Qt::CaseInsensitive);

        const QString unicode = QStringLiteral("<<UNICODE ") + nome + QStringLiteral(">>");
        if (texto.contains(unicode, Qt::CaseSensitive))
            texto.replace(unicode, db::HexParaTexto(valor.toText().toLatin1()), Qt::CaseInsensitive);
    }
    return texto;
}

bool ImprimeEtiquetaZPL(db::Connection &conexao, const TParametrosEtiquetaList &parametros,
                        const QString &porta, double idLayout, const OpcoesEtiqueta &opcoes)
{
    const QString estacao =
        opcoes.estacao.isEmpty() ? db::NomeEstacao(db::VarianteNomeEstacao::A) : opcoes.estacao;
    const SaidaEtiqueta saida = opcoes.saida ? opcoes.saida : SaidaEtiqueta(EnviaImpressora);

    // Stands outside the try, so a layout refused here raises without a usage stamp.
    const LayoutEtiqueta layout = carregaLayout(conexao, idLayout, codigoResolucaoEtiqueta(conexao, estacao));
    // The layout counts as used once its statement is prepared, whatever happens next.
    try {
        imprimeLinhas(conexao, layout, parametros, porta, idLayout, saida);
    } catch (...) {
        try {
            if (opcoes.marcaUso)
                db::MarcaUsoLayout(conexao, idLayout);
        } catch (const std::exception &) {
            // The failure that stopped the labels is the one the caller must see.
        }
        // The inner handler has ended by now, so the bare throw re-raises the exception that
        // stopped the labels, with its own type.
        throw;
    }
    // Runs after the try, so a failed stamp goes straight to the caller instead of entering the
    // catch above, which would stamp again.
    if (opcoes.marcaUso)
        MarcaUsoAposImpressao(conexao, idLayout);
    return true;
}

void MarcaUsoAposImpressao(db::Connection &conexao, double idLayout)
{
    try {
        db::MarcaUsoLayout(conexao, idLayout);
    } catch (const db::Error &e) {
        // This type is itself a db::Error, so a caller that treats it apart must catch it ahead of
        // db::Error.
        throw UsoLayoutNaoMarcado(
            QStringLiteral("Etiqueta impressa; o uso do layout %1 não foi registrado: %2")
                .arg(textoIdLayout(idLayout), e.message()));
    }
}

bool ImprimeEtiquetaLayout(db::Connection &conexao, const QString &sqlComando,
                           const TParametrosEtiquetaList &atribuidos, const QString &porta, double idLayout,
                           const OpcoesEtiqueta &opcoes)
{
    TParametrosEtiquetaList parametros;
    for (const QString &nome : db::Query(conexao, sqlComando).paramNames()) {
        // An unassigned name still gets a null entry, because atribuiParametros refuses a name
        // that has no entry at all.
        if (const TParametrosEtiqueta *atribuido = atribuidos.GetParam(nome))
            parametros.Add(nome, atribuido->valor, atribuido->tipoDados);
        else
            parametros.Add(nome, db::Value());
    }
    // Only parameter names were taken from sqlComando; the statement that runs is the one stored
    // in the layout.
    return ImprimeEtiquetaZPL(conexao, parametros, porta, idLayout, opcoes);
}

} // namespace labels
