// What assistive tools (through Qt's accessibility interfaces, which the
// AT-SPI bridge reads) see of the controls that paint themselves:
// - the switch is a check box: named by its row, checkable, its state, and
//   a toggle action;
// - the navigation group's list shows only the rows a user can choose: the
//   empty spacer rows at both ends stay off the tree, and every row reports
//   the rectangle it is drawn in.
#pragma once

class QAbstractItemView;
class QModelIndex;

namespace controlaccess {

// Installs, once per process, the factory that gives the switch and the
// navigation list their interfaces. The widgets call it when constructed.
void install();

// The position of a row among the rows assistive tools see (the enabled
// ones), or -1 for a row they do not see.
int childIndexOfRow(const QAbstractItemView *view, const QModelIndex &index);

// Tells assistive tools that the current row (Focus, when the view has the
// focus) or a selected row (SelectionAdd / SelectionRemove) changed.
void notifyCurrentRow(QAbstractItemView *view, const QModelIndex &current);
void notifySelection(QAbstractItemView *view, const QModelIndex &selected, const QModelIndex &deselected);

} // namespace controlaccess
