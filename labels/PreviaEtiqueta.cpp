/*
 * Draws labels and graphic packages as images by running their ZPL through the renderer. For a
 * layout, the resolution is settled first, then the labels are expanded into memory, the graphics
 * of its packages are loaded into a store, and both are rendered together. For a package, each
 * file is rendered alone and the graphics it leaves in the store are stacked into one picture.
 * Unreadable files add a message to a list and do not stop the work.
 */
#include "PreviaEtiqueta.h"

#include "EtiquetaZPL.h"

#include "db/CommonRoutines.h"
#include "db/Query.h"

#include <QPainter>

namespace labels {

namespace {

// The graphic files of the packages a layout needs, in file order.
db::ResultSet arquivosDoLayout(db::Connection &c, double idLayout)
{
    db::Query q(c, QStringLiteral("SELECT A.NOME_ARQUIVO, A.ARQUIVO "
                                  "  FROM ZAMPO_PCP.ARQUIVOS_GRF A "
                                  "  JOIN ZAMPO_VEN.LAYOUT_EXP_GRF G ON G.ID_PACOTE_GRF = A.ID_PACOTE_GRF "
                                  " WHERE G.ID_LAYOUT_EXP = :ID_LAYOUT_EXP "
                                  " ORDER BY A.ID_ARQUIVOS_GRF"));
    // The file order set above matters to carregaArquivos, which hands its store from one file to
    // the next.
    q.bind(QStringLiteral("ID_LAYOUT_EXP"), db::Value(idLayout));
    return q.open();
}

db::ResultSet arquivosDoPacote(db::Connection &c, double idPacote)
{
    db::Query q(c, QStringLiteral("SELECT A.NOME_ARQUIVO, A.ARQUIVO FROM ZAMPO_PCP.ARQUIVOS_GRF A "
                                  " WHERE A.ID_PACOTE_GRF = :ID_PACOTE_GRF ORDER BY A.ID_ARQUIVOS_GRF"));
    q.bind(QStringLiteral("ID_PACOTE_GRF"), db::Value(idPacote));
    return q.open();
}

// Reads every file's downloads into `memoria`; what cannot be read goes to `erros`.
void carregaArquivos(db::ResultSet arquivos, zpl::GraphicStore &memoria, QStringList *erros)
{
    for (; !arquivos.eof(); arquivos.next()) {
        zpl::RenderOptions opcoes;
        // Each file starts from what the earlier ones left, so the graphics build up as in a
        // printer's memory.
        opcoes.graphics = memoria;
        const zpl::RenderResult r = zpl::render(arquivos.field(QStringLiteral("ARQUIVO")).toText(), opcoes);
        // With a null `erros`, failures pass without a message.
        if (!r.ok() && erros)
            *erros << arquivos.field(QStringLiteral("NOME_ARQUIVO")).toText().trimmed() +
                          QStringLiteral(": ") + r.error;
        // Assigned after a failure too, so the next file starts from whatever store the renderer
        // returned.
        memoria = r.graphics;
    }
}

} // namespace

int dpiDaResolucao(const QString &codigo)
{
    if (codigo == QLatin1String("1"))
        return 203;
    if (codigo == QLatin1String("2"))
        return 300;
    if (codigo == QLatin1String("3"))
        return 600;
    // Zero marks an unknown code. The match is exact, so "01" also gives 0.
    return 0;
}

zpl::GraphicStore graficosDoLayout(db::Connection &c, double idLayout, QStringList *erros)
{
    zpl::GraphicStore memoria;
    carregaArquivos(arquivosDoLayout(c, idLayout), memoria, erros);
    return memoria;
}

void desenhaEtiquetaLayout(db::Connection &c, const QString &sqlComando,
                           const TParametrosEtiquetaList &atribuidos, double idLayout, const QString &estacao,
                           PreviaEtiqueta &previa)
{
    const QString codigo = codigoResolucaoEtiqueta(c, estacao);
    previa.dpi = dpiDaResolucao(codigo);
    // An unknown code still gets a drawing: code "4" yields 0, is drawn at 203 dpi and adds one
    // warning. Warnings are appended, so a reused `previa` keeps its old ones.
    if (previa.dpi == 0) {
        previa.dpi = 203;
        previa.avisos << QStringLiteral(
                             "A resolução da impressora desta estação (código \"%1\") não é 1, 2 ou "
                             "3: a impressão manda etiquetas vazias.")
                             .arg(codigo);
    }
    QStringList textos;
    OpcoesEtiqueta opcoes;
    opcoes.estacao = estacao;
    opcoes.marcaUso = false;
    // Collects each label text instead of sending it, ignoring the second argument. It holds
    // `textos` by reference, so `opcoes` must not outlive that list.
    opcoes.saida = [&textos](const QString &texto, const QString &) { textos << texto; };
    // If this throws, `previa` already has its dpi and any resolution warning, but `desenho` is
    // unchanged.
    ImprimeEtiquetaLayout(c, sqlComando, atribuidos, QString(), idLayout, opcoes);

    zpl::RenderOptions desenho;
    desenho.dpi = previa.dpi;
    QStringList errosGrf;
    desenho.graphics = graficosDoLayout(c, idLayout, &errosGrf);
    for (const QString &e : errosGrf)
        previa.avisos << QStringLiteral("Arquivo GRF ") + e;
    // The labels are joined by line feeds and rendered in one pass, so they share the same
    // graphics and resolution.
    previa.desenho = zpl::render(textos.join(QLatin1Char('\n')), desenho);
}

QImage figuraPacoteGrf(db::Connection &c, double idPacote, QStringList *erros)
{
    struct Figura
    {
        QString nome;
        QImage imagem;
    };
    QList<Figura> figuras;
    for (db::ResultSet arquivos = arquivosDoPacote(c, idPacote); !arquivos.eof(); arquivos.next()) {
        const QString nome = arquivos.field(QStringLiteral("NOME_ARQUIVO")).toText().trimmed();
        // No store is carried over here, unlike in carregaArquivos; otherwise graphics of earlier
        // files would be listed and drawn again.
        const zpl::RenderResult r = zpl::render(arquivos.field(QStringLiteral("ARQUIVO")).toText());
        if (!r.ok() && erros)
            *erros << nome + QStringLiteral(": ") + r.error;
        // The caption is the graphic's own name, while the file name serves only the error text.
        // The names come from the same store that find searches.
        for (const QString &grafico : r.graphics.names())
            figuras << Figura{grafico, *r.graphics.find(grafico)};
    }
    // A null image tells the caller there was nothing to draw.
    if (figuras.isEmpty())
        return {};
    // The graphics at twice their size (a dot of 203 dpi is small on a screen), each with its name.
    constexpr int escala = 2, margem = 8, legenda = 18;
    // Graphics of 100x50 and 60x20 give a width of 200 and a height of 8 + (18 + 100 + 8) + (18 +
    // 40 + 8) = 200.
    int largura = 0, altura = margem;
    for (const Figura &f : figuras) {
        largura = std::max(largura, f.imagem.width() * escala);
        altura += legenda + f.imagem.height() * escala + margem;
    }
    // At least 160 pixels are kept for captions; the 200 above becomes 216 with both margins.
    QImage figura(std::max(largura, 160) + 2 * margem, altura, QImage::Format_RGB32);
    figura.fill(Qt::white);
    QPainter p(&figura);
    // `y` advances by the same caption, image and margin steps that made up `altura`; change both
    // together or the last graphic is cut off.
    int y = margem;
    for (const Figura &f : figuras) {
        p.setPen(Qt::darkGray);
        p.drawText(QRect(margem, y, figura.width() - 2 * margem, legenda), Qt::AlignLeft | Qt::AlignVCenter,
                   f.nome);
        y += legenda;
        QImage pontos = f.imagem.convertToFormat(QImage::Format_Mono);
        // The colour table is set explicitly so that a 0 bit shows white and a 1 bit black.
        pontos.setColor(0, qRgb(255, 255, 255));
        pontos.setColor(1, qRgb(0, 0, 0));
        p.drawImage(QRect(margem, y, f.imagem.width() * escala, f.imagem.height() * escala), pontos);
        y += f.imagem.height() * escala + margem;
    }
    return figura;
}

} // namespace labels
