// What assistive tools (through Qt's accessibility interfaces, which the
// AT-SPI bridge reads) see of the controls that paint themselves or act on
// more than a click:
// - the switch is a check box: named by its row, checkable, its state, and
//   a toggle action;
// - a row list (the navigation group's list, the series page's variant
//   list) shows only the rows a user can choose: the empty spacer rows at
//   both ends stay off the tree; every row reports the rectangle it is drawn
//   in, is not showing while its list is hidden, and has a press action that
//   does what a click on it does;
// - a button can carry actions of its own beside its press (a recent
//   product's "Delete from history");
// - a button can be a page tab (the tabs of the open product pages): named
//   by its text, selected and checked while its page is the one shown.
// A press through these interfaces (a row's, a page tab's, a button's with
// actions of its own) clicks from the event loop, after the call has been
// answered, as Qt's own buttons do: what it opens may take longer than a
// screen reader waits for the answer.
#pragma once

#include <QKeySequence>
#include <QString>

#include <functional>

class QAbstractButton;
class QAbstractItemView;
class QModelIndex;

namespace controlaccess {

// Installs, once per process, the factory that gives the controls above
// their interfaces. The widgets call it when constructed.
void install();

// Makes the view a row list for assistive tools. Called once the view is
// whole: an interface Qt made and cached for it before (while the view was
// still being constructed, when assistive tools were listening) is dropped,
// so the next query gets the row list's.
void attachRowList(QAbstractItemView *view);

// Gives the button one more action: `action` is its name on the bus,
// `localizedName` what a user hears, `run` what it does; `key` is the key
// that does the same on the focused button. Call it before the button is
// first shown.
void addButtonAction(QAbstractButton *button, const QString &action,
                     const std::function<QString()> &localizedName, const std::function<void()> &run,
                     const QKeySequence &key);

// Makes the button a page tab for assistive tools; pressing it is clicking
// it. Call it before the button is first shown.
void makePageTab(QAbstractButton *button);
// Marks the page tab as the open one (or not) and tells assistive tools
// when that changes.
void setPageTabSelected(QAbstractButton *button, bool selected);
bool isPageTabSelected(const QAbstractButton *button);

// The position of a row among the rows assistive tools see (the enabled
// ones), or -1 for a row they do not see.
int childIndexOfRow(const QAbstractItemView *view, const QModelIndex &index);

// Tells assistive tools that the current row (Focus, when the view has the
// focus) or a selected row (SelectionAdd / SelectionRemove) changed.
void notifyCurrentRow(QAbstractItemView *view, const QModelIndex &current);
void notifySelection(QAbstractItemView *view, const QModelIndex &selected, const QModelIndex &deselected);

} // namespace controlaccess
