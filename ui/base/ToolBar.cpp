#include "ToolBar.h"

#include <QVariant>
#include <QWidget>

namespace ui {

namespace {
constexpr char tagProperty[] = "Tag";

QWidgetList controlsOf(const QWidget *toolBar)
{
    return toolBar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
}
} // namespace

void setTag(QWidget *control, int tag)
{
    control->setProperty(tagProperty, tag);
}

std::optional<int> tagOf(const QWidget *control)
{
    bool ok = false;
    const int tag = control->property(tagProperty).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return tag;
}

void OrganizaToolBar(QWidget *toolBar)
{
    if (!toolBar)
        return;
    const QWidgetList controls = controlsOf(toolBar);
    int left = 0;
    for (qsizetype n = 0; n < controls.size(); ++n) {
        for (QWidget *control : controls) {
            if (tagOf(control) != n)
                continue;
            // A control the screen hid takes no room; "hidden" is the control's own
            // choice, so the arrangement also works before the window is shown.
            if (!control->isHidden()) {
                control->move(left, control->y());
                left += control->width();
            }
            break;
        }
    }
}

} // namespace ui
