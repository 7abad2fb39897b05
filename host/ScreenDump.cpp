/*
 * Writes the state of a screen as text lines in a fixed order, and finds the widget the next key
 * would go to. dumpScreen gathers the named widgets of the screen's window, has widgetLines read
 * each value by widget kind, sorts the results by name and adds a style line to each, then closes
 * with the confirm button, the step, the focus and the height. The colours come from the palette
 * roles chosen by roles(), with background() climbing the parents until one paints. keyTarget
 * supplies the focus line.
 */
#include "ScreenDump.h"

#include "Script.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>
#include <algorithm>

namespace host {

namespace {

// A grid lists this many rows at most; the rest are counted.
constexpr int kGridRows = 20;

// One widget's finished lines, with what the sorting and the style line still need. The pointer is
// borrowed from the widget tree and used only within one dumpScreen call.
struct Entry
{
    QString name;
    QStringList lines;
    const QWidget *widget;
};

QString flags(const QWidget *widget, const QWidget *screen, bool input)
{
    QStringList f;
    // isVisibleTo asks whether the widget would show if the screen did, so a screen that is itself
    // not shown does not turn every field into a hidden one.
    if (!widget->isVisibleTo(screen))
        f << QStringLiteral("hidden");
    if (input && !widget->isEnabled())
        f << QStringLiteral("disabled");
    return f.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(f.join(QStringLiteral(", ")));
}

QString line(const QString &name, const QString &value, const QString &flagText = {})
{
    return name + QStringLiteral(" =") +
           (value.isEmpty() ? QString() : QLatin1Char(' ') + escapeControls(value)) + flagText;
}

QString displayText(const QAbstractItemModel *model, int row, int column, const QModelIndex &root)
{
    return model->data(model->index(row, column, root), Qt::DisplayRole).toString();
}

// The value of a list: its checked items when it has check boxes, else its selected rows.
QString listValue(const QAbstractItemView *view)
{
    const QAbstractItemModel *model = view->model();
    if (!model)
        return {};
    const QModelIndex root = view->rootIndex();
    const auto *list = qobject_cast<const QListView *>(view);
    // A list view may show a column other than the first; other views are read at column 0. Only
    // rows directly under the root are looked at.
    const int column = list ? list->modelColumn() : 0;
    bool checkable = false;
    QStringList checked;
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex index = model->index(row, column, root);
        if (!(model->flags(index) & Qt::ItemIsUserCheckable))
            continue;
        // One checkable item is enough for the checked form, and the selection is then left out.
        // With A and C checked out of A, B and C the value is "checked: A, C".
        checkable = true;
        if (index.data(Qt::CheckStateRole).toInt() == Qt::Checked)
            checked << index.data(Qt::DisplayRole).toString();
    }
    if (checkable)
        return QStringLiteral("checked: ") +
               (checked.isEmpty() ? QStringLiteral("none") : checked.join(u", "));
    QStringList selected;
    if (const QItemSelectionModel *selection = view->selectionModel()) {
        QModelIndexList rows = selection->selectedRows(column);
        // selectedRows promises no order; sorting puts the rows in list order, so equal selections
        // give equal text.
        std::sort(rows.begin(), rows.end());
        for (const QModelIndex &index : std::as_const(rows))
            selected << index.data(Qt::DisplayRole).toString();
    }
    return selected.join(u", ");
}

QStringList gridLines(const QString &name, const QAbstractItemView *view, const QString &flagText)
{
    const QAbstractItemModel *model = view->model();
    const QModelIndex root = view->rootIndex();
    // Without a model the count is 0, which also keeps the loop below from touching the null
    // pointer.
    const int rows = model ? model->rowCount(root) : 0;
    QStringList out{line(name, QStringLiteral("%1 rows").arg(rows), flagText)};
    const auto *table = qobject_cast<const QTableView *>(view);
    const auto *tree = qobject_cast<const QTreeView *>(view);
    for (int row = 0; row < std::min(rows, kGridRows); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(root); ++column) {
            if ((table && table->isColumnHidden(column)) || (tree && tree->isColumnHidden(column)))
                continue;
            cells << escapeControls(displayText(model, row, column, root));
        }
        // The cells go in last, so a "%1" inside a cell is not taken for a placeholder.
        out << QStringLiteral("%1[%2] = %3").arg(name).arg(row + 1).arg(cells.join(QStringLiteral(" | ")));
    }
    // For 23 rows the loop lists NAME[1] to NAME[20] and this adds "NAME[...] = 3 more rows".
    if (rows > kGridRows)
        out << QStringLiteral("%1[...] = %2 more rows").arg(name).arg(rows - kGridRows);
    return out;
}

// The lines of one widget, or none when it is not a kind that holds a value.
QStringList widgetLines(const QWidget *w, const QWidget *screen)
{
    const QString name = w->objectName();
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return {line(name, label->text(), flags(w, screen, false))};
    const QString input = flags(w, screen, true);
    if (const auto *edit = qobject_cast<const QLineEdit *>(w))
        return {line(name, edit->text(), input)};
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(w))
        return {line(name, spin->text(), input)};
    if (const auto *combo = qobject_cast<const QComboBox *>(w))
        return {line(name, combo->currentText(), input)};
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w))
        return {line(name, plain->toPlainText(), input)};
    if (const auto *rich = qobject_cast<const QTextEdit *>(w))
        return {line(name, rich->toPlainText(), input)};
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w)) {
        const bool checked = static_cast<const QAbstractButton *>(w)->isChecked();
        return {line(name, checked ? QStringLiteral("checked") : QStringLiteral("unchecked"), input)};
    }
    if (const auto *view = qobject_cast<const QAbstractItemView *>(w)) {
        // Tables and trees are item views as well, so they are picked out first; otherwise they
        // would be written as lists.
        if (qobject_cast<const QTableView *>(w) || qobject_cast<const QTreeView *>(w))
            return gridLines(name, view, input);
        return {line(name, listValue(view), input)};
    }
    return {};
}

// An input control that paints its own editing area, in the Base and Text colours.
bool editingArea(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QAbstractScrollArea *>(w);
}

// The palette roles a widget paints its face and its text with: the editing area
// of an input control, a drop-down list's button, a label's window.
struct Roles
{
    QPalette::ColorRole face;
    QPalette::ColorRole text;
};

Roles roles(const QWidget *w)
{
    // An editable combo box shows a text field and a fixed one a button, so their colours come
    // from different roles.
    if (const auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->isEditable() ? Roles{QPalette::Base, QPalette::Text}
                                   : Roles{QPalette::Button, QPalette::ButtonText};
    if (editingArea(w))
        return {QPalette::Base, QPalette::Text};
    return {w->backgroundRole(), w->foregroundRole()};
}

// Whether the widget fills its own background; a label that does not shows the
// panel behind it.
bool paintsBackground(const QWidget *w)
{
    // Only the widget's own style sheet is searched, and for the bare word, so "background-color"
    // counts too. A sheet set on a parent is not seen through this test.
    return w->isWindow() || w->autoFillBackground() || qobject_cast<const QComboBox *>(w) || editingArea(w) ||
           w->styleSheet().contains(QLatin1String("background"), Qt::CaseInsensitive);
}

// The colour the operator sees behind the widget: its own, or the first panel
// behind it that paints one.
QColor background(const QWidget *w)
{
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        // Polishing lets the style finish the widget's palette before it is read; a widget that
        // was never shown may not have been polished yet.
        p->ensurePolished();
        if (paintsBackground(p))
            return p->palette().color(roles(p).face);
    }
    return w->palette().color(roles(w).face);
}

// "NAME.style = visible enabled bg #rrggbb fg #rrggbb": what the operator sees
// of the widget, in the colours of its state (a disabled field in its disabled colours).
QString styleLine(const QString &name, const QWidget *w, const QWidget *screen)
{
    w->ensurePolished();
    return QStringLiteral("%1.style = %2 %3 bg %4 fg %5")
        .arg(name, w->isVisibleTo(screen) ? QStringLiteral("visible") : QStringLiteral("hidden"),
             w->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"), background(w).name(),
             w->palette().color(roles(w).text).name());
}

} // namespace

QStringList dumpScreen(const QWidget *screen)
{
    QList<Entry> entries;
    const QList<QWidget *> widgets = screen->findChildren<QWidget *>();
    for (const QWidget *w : widgets) {
        // findChildren goes through all levels. The window test below needs `screen` to be a
        // window itself: were it embedded in another window, no child would match and no field
        // would be listed.
        const QString name = w->objectName();
        // Windows of their own (a dialog the screen owns) are not the screen's fields.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || w->window() != screen)
            continue;
        const QStringList lines = widgetLines(w, screen);
        if (!lines.isEmpty())
            entries << Entry{name, lines, w};
    }
    // Case is ignored at first and decides only between names that differ in nothing else. Widgets
    // sharing a name keep the order findChildren gave them.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        const int insensitive = a.name.compare(b.name, Qt::CaseInsensitive);
        return insensitive != 0 ? insensitive < 0 : a.name < b.name;
    });
    QStringList out;
    for (const Entry &e : std::as_const(entries)) {
        out << e.lines;
        out << styleLine(e.name, e.widget, screen);
    }

    // Looked up on its own because widgetLines gives no lines for a plain push button.
    const auto *confirma = screen->findChild<const QWidget *>(QStringLiteral("btnConfirma"));
    out << QStringLiteral("btnConfirma.enabled = %1")
               .arg(confirma ? (confirma->isEnabled() ? QStringLiteral("true") : QStringLiteral("false"))
                             : QStringLiteral("(none)"));
    const QVariant step = screen->property("atalhoAcionado");
    out << QStringLiteral("step = %1").arg(step.isValid() ? step.toString() : QStringLiteral("(none)"));
    const QWidget *focus = keyTarget(const_cast<QWidget *>(screen));
    QString focusName = QStringLiteral("(none)");
    // A focus widget without a name is shown by its class in parentheses, such as "(QWidget)",
    // which keeps it apart from an object name.
    if (focus)
        focusName = focus->objectName().isEmpty()
                        ? QStringLiteral("(%1)").arg(QString::fromLatin1(focus->metaObject()->className()))
                        : focus->objectName();
    out << QStringLiteral("focus = %1").arg(focusName);
    out << QStringLiteral("window.height = %1").arg(screen->height());
    return out;
}

// The application's focus widget wins even when it lies outside `screen`. Failing that, a modal
// window comes before the active one, since it blocks input to the windows behind it, and `screen`
// is the last resort. The result can be null only when `screen` is null.
QWidget *keyTarget(QWidget *screen)
{
    if (QWidget *focus = QApplication::focusWidget())
        return focus;
    QWidget *window = QApplication::activeModalWidget();
    if (!window)
        window = QApplication::activeWindow();
    if (!window)
        window = screen;
    if (!window)
        return nullptr;
    QWidget *focus = window->focusWidget();
    // A window remembers the child that would hold the focus if it were active; with no such child
    // the window itself takes the key.
    return focus ? focus : window;
}

} // namespace host
