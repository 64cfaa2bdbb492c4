// The order in which Tab and Shift+Tab move through a window: the order the
// screen shows its widgets in, not the order they were made in.
//
// Qt's own chain is the order of construction, so everything made after the
// window was built (a product page, the tab of a page, a recent product, the
// controls the editor builds for a sub-group) would come after the bottom
// bar. Here the widget tree is walked depth first, and the children of a
// widget are taken in the order of its layout (a vertical layout top to
// bottom, a horizontal one left to right, a grid row by row, nested layouts
// where they stand); children that no layout places come after, in the
// order they were made. A widget is a stop when it takes focus by Tab, is
// enabled and shown, and passes its focus to no other widget.
#pragma once

#include <QVector>

class QWidget;

namespace focusorder {

// Every widget below root (root first), in screen order; windows of their
// own (popups, dialogs) and what they hold are left out.
QVector<QWidget *> screenOrder(QWidget *root);

// Whether Tab stops at the widget.
bool isTabStop(const QWidget *widget);

// The stop that Tab (forward) or Shift+Tab (backward) reaches from `from`
// within root, going round at the ends; null when root holds no stop but
// `from`. `from` may be any widget below root, also one that is no stop
// itself (the focus inside a compound widget) or that no layout places.
QWidget *nextStop(QWidget *root, QWidget *from, bool forward);

} // namespace focusorder
