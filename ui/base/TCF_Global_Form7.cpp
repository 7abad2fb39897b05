/*
 * Base dialog of the screens: a white toolbar strip, a sunken line and a client area, with each
 * key press previewed before the focused control gets it. An application-wide event filter catches
 * the key and previewKey() passes it to FormKeyDown and then FormKeyPress, which may use it up or
 * replace its character; by default Enter moves to the next control, or along the row in a grid.
 * Other methods place toolbar controls from left to right and set the update flags of a dataset's
 * fields.
 */
#include "TCF_Global_Form7.h"

#include "ToolBar.h"

#include "base/Error.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QPointer>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {

QFrame *whitePanel(QWidget *parent, const QString &name)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::NoFrame);
    // Without this the panel would not paint its palette's white and the parent would show
    // through.
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    panel->setPalette(pal);
    return panel;
}

QFont screenFont()
{
    // The screens were drawn for MS Sans Serif 8 pt; where it is missing a face of
    // about its width stands in, so that captions still fit their 70-pixel buttons.
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("DejaVu Sans Condensed")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

} // namespace

TCF_Global_Form7::TCF_Global_Form7(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CF_Global_Form7"));
    setFont(screenFont());
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setSizeGripEnabled(false);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);

    auto *formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);

    Panel_ToolBar = whitePanel(this, QStringLiteral("Panel_ToolBar"));
    // 5 pixels of top strip and 30 of toolbar leave 2, which the stretch at the end takes up.
    Panel_ToolBar->setFixedHeight(37);
    auto *stripLayout = new QVBoxLayout(Panel_ToolBar);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->setSpacing(0);

    Panel_TopToolBar = whitePanel(Panel_ToolBar, QStringLiteral("Panel_TopToolBar"));
    Panel_TopToolBar->setFixedHeight(5);
    stripLayout->addWidget(Panel_TopToolBar);

    ToolBar1 = whitePanel(Panel_ToolBar, QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(30);
    stripLayout->addWidget(ToolBar1);
    stripLayout->addStretch(1);

    // Decoration only: no Tag, so OrganizaToolBar leaves them where they are.
    Template_Separator1 = whitePanel(ToolBar1, QStringLiteral("Template_Separator1"));
    // ToolBar1 has no layout, so its children stay where setGeometry() or move() puts them.
    Template_Separator1->setGeometry(0, toolButtonTop, 4, toolButtonHeight);
    Panel_Separator_1 = whitePanel(ToolBar1, QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setGeometry(Template_Separator1->width(), 0, 1, ToolBar1->height());

    Bevel_Panel = new QFrame(this);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Bevel_Panel->setLineWidth(1);
    Bevel_Panel->setMidLineWidth(1);
    Bevel_Panel->setFixedHeight(3);

    m_clientArea = new QWidget(this);
    m_clientArea->setObjectName(QStringLiteral("Panel_Client"));

    formLayout->addWidget(Panel_ToolBar);
    formLayout->addWidget(Bevel_Panel);
    formLayout->addWidget(m_clientArea, 1);

    // Until the screen gives its own size (setClientSize), a size that shows the strip.
    resize(400, 300);

    // Installed on the application because a key press goes to the focused child, not to the form.
    qApp->installEventFilter(this);
}

TCF_Global_Form7::~TCF_Global_Form7()
{
    qApp->removeEventFilter(this);
}

// The size covers the whole inside of the window, toolbar included: a height of 600 leaves 600 -
// 37 - 3 = 560 for the client area.
void TCF_Global_Form7::setClientSize(int width, int height)
{
    if (minimumSize() == QSize(width, height) && maximumSize() == QSize(width, height))
        return;
    setFixedSize(width, height);
}

void TCF_Global_Form7::addToolBarControl(QWidget *control, int tag)
{
    int right = 0;
    for (const QWidget *other : ToolBar1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // The control itself is skipped because it may already be a child of the toolbar. The
        // one-pixel line at x = 4 is skipped too, so the first control lands at 4, right after the
        // 4-pixel separator; if it is 70 wide, the next one lands at 74.
        if (other != control && other != Panel_Separator_1 && !other->isHidden())
            right = std::max(right, other->geometry().right() + 1);
    }
    control->setParent(ToolBar1);
    control->move(right, toolButtonTop);
    setTag(control, tag);
    // setParent() hides a widget, so it has to be shown again.
    control->show();
}

QToolButton *TCF_Global_Form7::addToolBarButton(const QString &name, const QString &caption,
                                                const QString &hint, int tag)
{
    auto *button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus); // toolbar buttons never take the focus from a field
    button->setFixedSize(toolButtonWidth, toolButtonHeight);
    addToolBarControl(button, tag);
    return button;
}

// Replaces the flags of the named fields rather than adding to them, and makes the fields
// optional. Names are matched without regard to case; an unknown one raises an error, and the
// fields named before it keep their new flags.
void TCF_Global_Form7::SetFlagField(TDataSetFields &DataSet, const QStringList &Field, UpdateFlags Flags)
{
    for (const QString &name : Field) {
        TDataSetField *field = DataSet.findField(name);
        if (!field)
            throw db::Error(QStringLiteral("Campo '%1' não encontrado").arg(name));
        field->flags = Flags;
        field->required = false;
    }
}

void TCF_Global_Form7::SetFlagKey(TDataSetFields &DataSet, const QStringList &Keys)
{
    // Leaves the key alone to find the row: key fields get all three flags, the others lose
    // InWhere. With fields A and B and key A, A is written, searched by and key, while B is only
    // written. Unlike in SetFlagField, the case of the names matters, and a key that matches no
    // field is ignored.
    for (TDataSetField &field : DataSet.fields) {
        if (Keys.contains(field.name, Qt::CaseSensitive))
            field.flags = {UpdateFlag::InUpdate, UpdateFlag::InWhere, UpdateFlag::InKey};
        else
            field.flags.setFlag(UpdateFlag::InWhere, false);
    }
}

void TCF_Global_Form7::FormKeyDown(QWidget *, int &, Qt::KeyboardModifiers) {}

void TCF_Global_Form7::FormKeyPress(QWidget *Sender, QChar &Key)
{
    if (Key != QChar(13))
        return;
    // In a grid Enter walks along the row, and the grid still gets the key.
    if (auto *grid = qobject_cast<QTableView *>(Sender)) {
        selectNextColumn(grid);
        return;
    }
    // A null character tells previewKey() that the key is used up, so the control does not see the
    // Enter as well.
    Key = QChar();
    focusNextChild();
}

void TCF_Global_Form7::selectNextColumn(QTableView *grid)
{
    const QAbstractItemModel *model = grid->model();
    if (!model)
        return;
    const QModelIndex root = grid->rootIndex();
    const int columns = model->columnCount(root);
    if (columns == 0 || model->rowCount(root) == 0)
        return;
    const QModelIndex current = grid->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    int column = current.isValid() ? current.column() : -1;
    // Wraps round within the same row and passes over hidden columns: with four columns and column
    // 2 hidden, 1 goes to 3 and 3 goes to 0. Without a current cell the search starts at -1, so it
    // first tries column 0 of row 0. The step limit ends the loop even when all columns are
    // hidden.
    for (int step = 0; step < columns; ++step) {
        column = (column + 1) % columns;
        if (!grid->isColumnHidden(column))
            break;
    }
    grid->setCurrentIndex(model->index(row, column, root));
}

bool TCF_Global_Form7::eventFilter(QObject *watched, QEvent *event)
{
    // A key travels from the focused control up to the window while nobody takes
    // it; the preview acts once, when it reaches the focused control.
    if (event->type() == QEvent::KeyPress && m_keyPreview && !m_resending && watched->isWidgetType()) {
        auto *target = static_cast<QWidget *>(watched);
        // With no focused control the form itself is the target. The window() test below leaves
        // keys of other windows to their own filters.
        QWidget *focused = focusWidget();
        if (target->window() == this && target == (focused ? focused : this))
            return previewKey(target, static_cast<QKeyEvent *>(event));
    }
    return QDialog::eventFilter(watched, event);
}

bool TCF_Global_Form7::previewKey(QWidget *target, QKeyEvent *event)
{
    // Either handler may destroy the control, so it is checked again before each later use.
    QPointer<QWidget> guard(target);
    int key = event->key();
    FormKeyDown(target, key, event->modifiers());
    // A handler uses the key up by setting it to 0. FormKeyPress still runs after that, but a
    // character it replaces is then not sent.
    bool taken = key == 0;

    const QString text = event->text();
    // Keys that produce no text, such as the arrows, never reach FormKeyPress.
    if (guard && !text.isEmpty()) {
        const QChar original = text.front();
        QChar character = original;
        FormKeyPress(target, character);
        if (character.isNull()) {
            taken = true;
        } else if (character != original && !taken && guard) {
            QKeyEvent replaced(QEvent::KeyPress, event->key(), event->modifiers(), QString(character),
                               event->isAutoRepeat(), event->count());
            // The replacement, say "A" for a typed "a", passes through the same event filter; the
            // flag keeps it from being previewed a second time. The original event is then
            // reported as taken, so just one character arrives.
            m_resending = true;
            QCoreApplication::sendEvent(target, &replaced);
            m_resending = false;
            taken = true;
        }
    }
    // A handler that closed or destroyed the control has used the key up.
    return taken || !guard;
}

void TCF_Global_Form7::keyPressEvent(QKeyEvent *event)
{
    // Goes past QDialog on purpose: its handler would close the form on Escape and press the
    // default button on Enter.
    QWidget::keyPressEvent(event);
}

} // namespace ui
