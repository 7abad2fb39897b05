/*
 * Shows a reader's state as a small label recoloured by style sheet, starting unlit.
 */
#include "LampadaLeitor.h"

namespace devices::widgets {

LampadaLeitor::LampadaLeitor(const QString &nome, QWidget *parent) : QLabel(parent)
{
    setObjectName(nome);
    setToolTip(QStringLiteral("Leitor Ativado"));
    setFixedSize(16, 16);
    acende(false);
}

void LampadaLeitor::acende(bool acesa)
{
    setProperty("acesa", acesa);
    // The radius of 8 is half the fixed side of 16, which rounds the square into a circle.
    setStyleSheet(acesa ? QStringLiteral("background-color: rgb(0, 200, 0); border-radius: 8px;")
                        : QStringLiteral("background-color: rgb(96, 96, 96); border-radius: 8px;"));
}

} // namespace devices::widgets
