#pragma once
// The toolbar of the base forms is a plain widget whose controls sit at fixed
// pixel positions. Each control that takes part in the arrangement carries a
// numeric Tag (the dynamic property "Tag"); OrganizaToolBar lines the visible
// ones up from the left in Tag order once a screen has decided which of its
// buttons to show. User-interface thread only.

#include <optional>

class QWidget;

namespace ui {

// Gives a toolbar control its place in the Tag order.
void setTag(QWidget *control, int tag);
// The control's Tag, or nothing when it does not take part in the arrangement.
std::optional<int> tagOf(const QWidget *control);

// For n = 0 .. (number of controls on the toolbar - 1): the first control whose
// Tag is n, when it is not hidden, moves to the running left position (from 0),
// which then advances by its width. Hidden controls and numbers without a control
// take no room, and no control moves vertically.
void OrganizaToolBar(QWidget *toolBar);

} // namespace ui
