#pragma once
// A reader's lamp on the toolbar ("Leitor Ativado"): a small round light, green
// while its reader's port is connected, grey otherwise. LeitoresSerial's lamp
// signals light it.

#include <QLabel>

namespace devices::widgets {

class LampadaLeitor : public QLabel
{
public:
    LampadaLeitor(const QString &nome, QWidget *parent);
    void acende(bool acesa);
};

} // namespace devices::widgets
