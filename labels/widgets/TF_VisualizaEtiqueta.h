#pragma once
// TF_VisualizaEtiqueta ("Visualizar Etiqueta"): a label drawn instead of printed.
// Shows the layout, the registration its values come from, the printer's
// resolution, the label's size in millimetres and its copies, the picture of
// each label, the commands the drawing skipped and what it warns about, or why
// nothing could be drawn. Prints nothing.
//
// Created per use by the code that opens it, with the preview it shows.
// User-interface thread only.

#include "labels/PreviaEtiqueta.h"

#include "ui/base/TCF_Single_Form7.h"

#include <QList>

class QLabel;
class QPlainTextEdit;

namespace labels {

class TF_VisualizaEtiqueta : public ui::TCF_Single_Form7
{
    Q_OBJECT
public:
    explicit TF_VisualizaEtiqueta(const PreviaEtiqueta &previa, QWidget *owner = nullptr);

    QLabel *lblLayout = nullptr;             // "Layout: 12 - ..."
    QLabel *lblRegistro = nullptr;           // "Sequência 21 de 15/12/2026"
    QLabel *lblTamanho = nullptr;            // "203 dpi - 100,0 x 60,0 mm - 1 cópia"
    QLabel *lblErro = nullptr;               // red, hidden when everything was drawn
    QList<QLabel *> imgEtiquetas;            // one picture per label
    QPlainTextEdit *mmObservacoes = nullptr; // skipped commands and warnings; hidden when none

    const PreviaEtiqueta &previa() const { return m_previa; }

    // "203 dpi - 100,0 x 60,0 mm - 1 cópia"
    static QString descricaoTamanho(const zpl::Label &etiqueta);

private:
    PreviaEtiqueta m_previa;
};

} // namespace labels
