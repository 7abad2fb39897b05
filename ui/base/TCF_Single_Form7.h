#pragma once
// TCF_Single_Form7: the base of the library's operator screens and their dialogs.
// Adds to TCF_Global_Form7 the exit button B_Sair on the toolbar and the context
// menu Main_PopupMenu, whose "&Sair" item (Ctrl+F4) closes the screen like the
// button. The menu's search items are offered only when the screen holds a
// searchable grid; otherwise they are hidden and their keys (F9, F10) reach the
// screen's own key handling. User-interface thread only.

#include "TCF_Global_Form7.h"

class QAction;
class QMenu;
class QToolButton;

namespace ui {

class TCF_Single_Form7 : public TCF_Global_Form7
{
    Q_OBJECT
public:
    explicit TCF_Single_Form7(QWidget *parent = nullptr);
    ~TCF_Single_Form7() override;

    QToolButton *B_Sair = nullptr; // "&Sair", Tag 0
    QMenu *Main_PopupMenu = nullptr;
    QAction *Localizar = nullptr;    // "Localizar", F9
    QAction *LimparFiltro = nullptr; // "Limpar Filtro", F10
    QAction *N2 = nullptr;           // separator
    QAction *Sair1 = nullptr;        // "&Sair", Ctrl+F4

    // Runs from this class's constructor, where only this class's LocalizaFiltro is
    // seen. A derived screen runs its own FormCreate from its constructor and calls
    // this one first (running it again does no harm).
    virtual void FormCreate();
    // Whether the screen holds a searchable grid whose find and clear-filter commands
    // the menu can take over. No screen of this library holds one.
    virtual bool LocalizaFiltro();

public Q_SLOTS:
    // Closes the screen; a derived dialog's exit handler may call it.
    virtual void B_SairClick();
    // The menu's "&Sair": the same as clicking B_Sair.
    void Sair1Click();
};

} // namespace ui
