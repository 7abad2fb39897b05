#pragma once
// TCF_Global_Form7: the outer base of every operator screen. It owns the white
// toolbar strip across the top (Panel_ToolBar, Panel_TopToolBar, ToolBar1 with
// its separators, Bevel_Panel under it) and the client area below it where a
// derived screen puts its own controls, and it previews every key pressed in the
// window before the focused control sees it (Enter moves to the next field).
//
// A screen is shown modally with exec() or without waiting with show(); what
// closing does (hide or destroy) is left to the code that opened it.

#include "DataSetFields.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QFrame;
class QKeyEvent;
class QTableView;
class QToolButton;

namespace ui {

class TCF_Global_Form7 : public QDialog
{
    Q_OBJECT
public:
    explicit TCF_Global_Form7(QWidget *parent = nullptr);
    ~TCF_Global_Form7() override;

    // The toolbar strip (children owned by the form).
    QFrame *Panel_ToolBar = nullptr;       // white, across the top, 37 pixels high
    QFrame *Panel_TopToolBar = nullptr;    // white strip of 5 pixels at its top
    QWidget *ToolBar1 = nullptr;           // 30 pixels high; controls at fixed positions
    QFrame *Template_Separator1 = nullptr; // 4 pixels at the toolbar's left end
    QFrame *Panel_Separator_1 = nullptr;   // 1-pixel white panel inside the toolbar
    QFrame *Bevel_Panel = nullptr;         // 3-pixel line under the strip

    // Where a derived screen puts its controls: everything below the toolbar strip.
    // It may give it a layout or place children at fixed positions.
    QWidget *clientArea() const { return m_clientArea; }

    // The window is not resizable by the operator: derived screens give it its size
    // here (the whole window, toolbar strip included), before showing it.
    void setClientSize(int width, int height);

    // Key preview: while on (the default), FormKeyDown and FormKeyPress see every key
    // aimed at a control of this window before that control does.
    bool keyPreview() const { return m_keyPreview; }
    void setKeyPreview(bool on) { m_keyPreview = on; }

    // Toolbar controls. A new control goes to the right of the last one, at the
    // toolbar buttons' height; its Tag fixes its place when OrganizaToolBar runs.
    static constexpr int toolButtonWidth = 70;
    static constexpr int toolButtonHeight = 26;
    static constexpr int toolButtonTop = 2;
    void addToolBarControl(QWidget *control, int tag);
    // A flat 70 x 26 toolbar button, named `name` (its objectName), with `hint` as its tooltip.
    QToolButton *addToolBarButton(const QString &name, const QString &caption, const QString &hint, int tag);

    // Update flags of the fields of a dataset (the write-back of edited rows):
    // each named field gets exactly `Flags` and stops being required.
    // A name that the dataset does not hold raises db::Error.
    static void SetFlagField(TDataSetFields &DataSet, const QStringList &Field, UpdateFlags Flags);
    // The named fields (exact names) become the key: {in-update, in-where, in-key};
    // every other field stops being used to find the row and keeps its other flags.
    static void SetFlagKey(TDataSetFields &DataSet, const QStringList &Keys);

protected:
    // Key preview handlers; `Sender` is the focused control the key is aimed at (the
    // form itself when no control has the focus). Derived screens override them and
    // call the inherited handler where the screen's own rules say so.
    //
    // Every key: set Key to 0 to keep it from the control.
    virtual void FormKeyDown(QWidget *Sender, int &Key, Qt::KeyboardModifiers Shift);
    // Every character (Enter arrives as character 13), also when FormKeyDown kept its
    // key: set Key to a null QChar to swallow it, or to another character to replace it.
    // The inherited handler runs Enter as Tab.
    virtual void FormKeyPress(QWidget *Sender, QChar &Key);

    bool eventFilter(QObject *watched, QEvent *event) override;
    // The screens close only through their own commands: Escape does not reject, and
    // Enter never clicks a default button behind the operator's back.
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool previewKey(QWidget *target, QKeyEvent *event);
    static void selectNextColumn(QTableView *grid);

    QWidget *m_clientArea = nullptr;
    bool m_keyPreview = true;
    bool m_resending = false;
};

} // namespace ui
