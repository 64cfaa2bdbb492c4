/*
 * Flattens a widget tree into one list, then steps through it to find the next widget that takes
 * focus. walk() appends a widget and recurses into its children, which placedWidgets() and
 * placeItem() gather by calling each other through nested layouts. nextStop() builds the list
 * afresh on every call, so nothing is kept between calls and pages added or removed meanwhile
 * count at once.
 */
#include "core/app/focus_order.h"

#include <QGridLayout>
#include <QLayout>
#include <QSet>
#include <QWidget>

#include <algorithm>

namespace {

struct Cell
{
    int row;
    int column;
    int index;
};

void placedWidgets(QLayout *layout, const QWidget *parent, QVector<QWidget *> &out, QSet<QWidget *> &seen);

void placeItem(QLayoutItem *item, const QWidget *parent, QVector<QWidget *> &out, QSet<QWidget *> &seen)
{
    if (QWidget *w = item->widget()) {
        // An item with another parent is left to that parent's own walk; a spacer has neither
        // widget nor layout and adds nothing.
        if (w->parentWidget() == parent && !seen.contains(w)) {
            seen.insert(w);
            out.append(w);
        }
    } else if (QLayout *sub = item->layout()) {
        placedWidgets(sub, parent, out, seen);
    }
}

// The widgets a layout places, in the order they stand: a grid row by row
// (its items keep the order they were added in, whatever their cells).
void placedWidgets(QLayout *layout, const QWidget *parent, QVector<QWidget *> &out, QSet<QWidget *> &seen)
{
    QVector<Cell> cells;
    for (int i = 0; i < layout->count(); ++i)
        cells.append({0, 0, i});
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        for (Cell &cell : cells) {
            int rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(cell.index, &cell.row, &cell.column, &rowSpan, &columnSpan);
        }
        // Cells (1,0), (0,1), (0,0) come out as (0,0), (0,1), (1,0); items sharing a cell keep the
        // order they were added in.
        std::stable_sort(cells.begin(), cells.end(), [](const Cell &a, const Cell &b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
    }
    for (const Cell &cell : qAsConst(cells))
        placeItem(layout->itemAt(cell.index), parent, out, seen);
}

void walk(QWidget *widget, QVector<QWidget *> &out)
{
    out.append(widget);
    QVector<QWidget *> children;
    QSet<QWidget *> seen;
    if (QLayout *layout = widget->layout())
        placedWidgets(layout, widget, children, seen);
    for (QObject *object : widget->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (child && !seen.contains(child)) {
            seen.insert(child);
            children.append(child);
        }
    }
    for (QWidget *child : qAsConst(children))
        if (!child->isWindow())
            walk(child, out);
}

} // namespace

namespace focusorder {

QVector<QWidget *> screenOrder(QWidget *root)
{
    QVector<QWidget *> out;
    if (root)
        walk(root, out);
    return out;
}

bool isTabStop(const QWidget *widget)
{
    // isVisibleTo() ignores whether the window itself is shown, but a hidden ancestor inside it
    // rules the widget out.
    return widget && !widget->isWindow() && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
           widget->isEnabled() && !widget->focusProxy() && widget->isVisibleTo(widget->window());
}

QWidget *nextStop(QWidget *root, QWidget *from, bool forward)
{
    const QVector<QWidget *> all = screenOrder(root);
    const int n = all.size();
    if (n == 0)
        return nullptr;
    int at = all.indexOf(from);
    // A from outside the list starts beyond an end: with n = 5, step 1 reaches index 0 forward and
    // 4 backward.
    if (at < 0)
        at = forward ? -1 : n;
    for (int step = 1; step <= n; ++step) {
        // Adding n keeps the index non-negative: from 0 backward with n = 5, -1 % 5 is -1, which
        // becomes 4.
        const int i = ((forward ? at + step : at - step) % n + n) % n;
        QWidget *candidate = all[i];
        if (candidate != from && isTabStop(candidate))
            return candidate;
    }
    return nullptr;
}

} // namespace focusorder
