/*
 * Shows a finished label preview: a heading, any error, the drawn labels in a scroll area and a
 * box of notes. The constructor does all the work, in one pass from the preview it is given. Parts
 * with nothing to show are created all the same and hidden, so the pointers to them are valid even
 * for a preview that failed.
 */
#include "TF_VisualizaEtiqueta.h"

#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace labels {

namespace {

// The largest a label is shown; a smaller one is shown dot for pixel.
constexpr int kLarguraMaxima = 820;
constexpr int kAlturaMaxima = 520;

QLabel *rotulo(QWidget *pai, const QString &nome, const QString &texto)
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(nome);
    // The text can be marked with the mouse, which lets an operator copy an error message.
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

} // namespace

// A label of 203 dpi, 100 by 50 mm and one copy reads "203 dpi - 100,0 x 50,0 mm - 1cópia" with a
// space before the last word; any other count, zero included, takes the plural.
QString TF_VisualizaEtiqueta::descricaoTamanho(const zpl::Label &etiqueta)
{
    // A fixed locale gives the decimal comma whatever the workstation's settings are.
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return QStringLiteral("%1 dpi - %2 x %3 mm - %4 %5")
        .arg(etiqueta.dpi)
        .arg(br.toString(etiqueta.widthMm(), 'f', 1), br.toString(etiqueta.heightMm(), 'f', 1))
        .arg(etiqueta.copies)
        .arg(etiqueta.copies == 1 ? QStringLiteral("cópia") : QStringLiteral("cópias"));
}

TF_VisualizaEtiqueta::TF_VisualizaEtiqueta(const PreviaEtiqueta &previa, QWidget *owner)
    : ui::TCF_Single_Form7(owner), m_previa(previa)
{
    FormCreate();
    setObjectName(QStringLiteral("F_VisualizaEtiqueta"));
    setWindowTitle(QStringLiteral("Visualizar Etiqueta"));

    auto *coluna = new QVBoxLayout(clientArea());
    lblLayout =
        rotulo(clientArea(), QStringLiteral("lblLayout"),
               QStringLiteral("Layout: ") + (previa.layout.isEmpty() ? QStringLiteral("-") : previa.layout) +
                   (previa.layoutTexto ? QStringLiteral(" (texto de largura fixa)") : QString()));
    lblRegistro = rotulo(clientArea(), QStringLiteral("lblRegistro"), previa.registro);
    const QList<zpl::Label> &etiquetas = previa.desenho.labels;
    // Without labels only the preview's resolution is known. Otherwise the line describes the
    // first label, and each picture's tooltip describes its own.
    lblTamanho = rotulo(clientArea(), QStringLiteral("lblTamanho"),
                        etiquetas.isEmpty() ? QStringLiteral("%1 dpi").arg(previa.dpi)
                                            : descricaoTamanho(etiquetas.first()));
    QFont negrito = lblLayout->font();
    negrito.setBold(true);
    lblLayout->setFont(negrito);
    coluna->addWidget(lblLayout);
    coluna->addWidget(lblRegistro);
    coluna->addWidget(lblTamanho);

    lblErro = rotulo(clientArea(), QStringLiteral("lblErro"), previa.mensagemErro());
    lblErro->setStyleSheet(QStringLiteral("color: red;"));
    lblErro->setWordWrap(true);
    lblErro->setVisible(!previa.mensagemErro().isEmpty());
    coluna->addWidget(lblErro);

    // The labels on a grey table, each as white paper.
    auto *area = new QScrollArea(clientArea());
    area->setObjectName(QStringLiteral("scrEtiquetas"));
    area->setAlignment(Qt::AlignCenter);
    area->setStyleSheet(QStringLiteral("QScrollArea { background: rgb(128, 128, 128); }"));
    auto *mesa = new QWidget;
    mesa->setStyleSheet(QStringLiteral("background: rgb(128, 128, 128);"));
    auto *pilha = new QVBoxLayout(mesa);
    // The width starts at 200 so that narrow labels do not shrink the area further. The labels are
    // stacked, so the widest one sets the width while the heights add up.
    int largura = 200, altura = 0;
    for (int i = 0; i < etiquetas.size(); ++i) {
        QPixmap figura = QPixmap::fromImage(etiquetas.at(i).image);
        // Only a picture over a limit is scaled, and its proportions are kept: 1640 x 520 pixels
        // becomes 820 x 260.
        if (figura.width() > kLarguraMaxima || figura.height() > kAlturaMaxima)
            figura =
                figura.scaled(kLarguraMaxima, kAlturaMaxima, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        auto *img = new QLabel(mesa);
        img->setObjectName(QStringLiteral("imgEtiqueta%1").arg(i + 1));
        img->setPixmap(figura);
        img->setToolTip(descricaoTamanho(etiquetas.at(i)));
        pilha->addWidget(img, 0, Qt::AlignCenter);
        imgEtiquetas << img;
        largura = std::max(largura, figura.width());
        altura += figura.height() + pilha->spacing();
    }
    // The table is handed over after its layout is in place, as QScrollArea requires for the
    // content to be visible; the area then owns it.
    area->setWidget(mesa);
    area->setVisible(!etiquetas.isEmpty());
    // One label of 400 x 300 with a spacing of 6 asks for 440 x 336. The minimum stops at 860 x
    // 550, and a taller stack is reached by scrolling.
    area->setMinimumSize(std::min(largura + 40, kLarguraMaxima + 40),
                         std::min(altura + 30, kAlturaMaxima + 30));
    coluna->addWidget(area, 1);

    // Headings and their entries go into one flat list, one line each; a heading is added only
    // when it has entries, so an empty list means there is nothing to show.
    QStringList observacoes;
    if (!previa.desenho.skipped.isEmpty())
        observacoes << QStringLiteral("Comandos ignorados:") << previa.desenho.skipped;
    if (!previa.todosAvisos().isEmpty())
        observacoes << QStringLiteral("Avisos:") << previa.todosAvisos();
    mmObservacoes = new QPlainTextEdit(observacoes.join(QLatin1Char('\n')), clientArea());
    mmObservacoes->setObjectName(QStringLiteral("mmObservacoes"));
    mmObservacoes->setReadOnly(true);
    mmObservacoes->setMaximumHeight(110);
    mmObservacoes->setVisible(!observacoes.isEmpty());
    coluna->addWidget(mmObservacoes);
}

} // namespace labels
