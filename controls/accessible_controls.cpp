#include "controls/accessible_controls.h"

#include "controls/yvcontrol_switchbutton.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QVector>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {

// Runs a press from the event loop, once the caller has the answer to its
// call: a screen reader calls over the accessibility bus and waits a bounded
// time for that answer, and a press may take longer (a chosen product
// builds its page) -- with the answer first, neither the reader nor a
// busy machine turns a press that worked into an error. Nothing is done
// when the widget went meanwhile or is hidden or disabled by then.
void pressLater(QWidget *widget, const std::function<void()> &press)
{
    const QPointer<QWidget> target = widget;
    QMetaObject::invokeMethod(
        widget,
        [target, press] {
            if (target && target->isEnabled() && target->isVisible())
                press();
        },
        Qt::QueuedConnection);
}

// ---- the switch: a check box ----

class SwitchAccessible : public QAccessibleWidget
{
public:
    explicit SwitchAccessible(yvControl_SwitchButton *button) : QAccessibleWidget(button, QAccessible::CheckBox) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = switchButton()->isChecked();
        // A state not known is neither.
        s.checkStateMixed = switchButton()->isUnknown();
        return s;
    }

    QStringList actionNames() const override
    {
        // Toggling first: it is what the control is for.
        return QStringList{toggleAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == toggleAction() || actionName == pressAction()) {
            if (widget()->isEnabled())
                switchButton()->slot_simulateMousePressEvent();
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        if (actionName == toggleAction())
            return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }

private:
    yvControl_SwitchButton *switchButton() const { return static_cast<yvControl_SwitchButton *>(widget()); }
};

// ---- the navigation list: the rows a user can choose ----

bool reachable(const QModelIndex &index)
{
    return index.isValid() && (index.flags() & Qt::ItemIsEnabled);
}

// The model index of the n-th reachable row, or an invalid one.
QModelIndex reachableRow(const QAbstractItemView *view, int n)
{
    const QAbstractItemModel *model = view->model();
    if (!model || n < 0)
        return QModelIndex();
    for (int row = 0, seen = 0; row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, view->rootIndex());
        if (!reachable(index))
            continue;
        if (seen++ == n)
            return index;
    }
    return QModelIndex();
}

int reachableCount(const QAbstractItemView *view)
{
    const QAbstractItemModel *model = view->model();
    if (!model)
        return 0;
    int count = 0;
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
        count += reachable(model->index(row, 0, view->rootIndex()));
    return count;
}

class RowAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    RowAccessible(QAbstractItemView *view, const QModelIndex &index) : m_view(view), m_index(index) {}

    bool isValid() const override { return m_view && reachable(m_index); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }

    QVector<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation) const override
    {
        return {};
    }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        switch (t) {
        case QAccessible::Name: {
            const QString name = m_index.data(Qt::AccessibleTextRole).toString();
            return name.isEmpty() ? m_index.data(Qt::DisplayRole).toString() : name;
        }
        case QAccessible::Description:
            return m_index.data(Qt::AccessibleDescriptionRole).toString();
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    // Where the row is drawn: its rectangle in the viewport, in screen
    // coordinates.
    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect r = m_view->visualRect(m_index);
        if (r.isNull())
            return QRect();
        return QRect(m_view->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const Qt::ItemFlags flags = m_index.flags();
        s.disabled = !(flags & Qt::ItemIsEnabled) || !m_view->isEnabled();
        s.selectable = bool(flags & Qt::ItemIsSelectable);
        s.focusable = true;
        const QItemSelectionModel *selection = m_view->selectionModel();
        s.selected = selection && selection->isSelected(m_index);
        s.focused = m_view->hasFocus() && m_view->currentIndex() == QModelIndex(m_index);
        const QRect r = m_view->visualRect(m_index);
        // A closed group's list is no higher than nothing: its rows are not
        // on screen.
        if (!m_view->isVisible() || !m_view->viewport()->rect().intersects(r)) {
            s.offscreen = true;
            s.invisible = !m_view->isVisible();
        }
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }

    void doAction(const QString &actionName) override
    {
        // A row of a hidden or disabled list (a closed group's, a page's
        // behind another) cannot be clicked either.
        if (!isValid() || !m_view->isEnabled() || !m_view->isVisible())
            return;
        if (actionName == setFocusAction()) {
            // Choosing a row is making it current, as the arrow keys do.
            m_view->setFocus(Qt::OtherFocusReason);
            m_view->setCurrentIndex(m_index);
        } else if (actionName == pressAction()) {
            // What a click does: the press makes the row current and
            // selects it, the release reports the click. Either may end
            // the list (a chosen product opens its page), so neither this
            // interface nor the list is touched after them.
            const QPointer<QAbstractItemView> view = m_view;
            const QPersistentModelIndex index = m_index;
            pressLater(view, [view, index] {
                if (!index.isValid())
                    return;
                view->setCurrentIndex(index);
                if (view && index.isValid())
                    emit view->pressed(index);
                if (view && index.isValid())
                    emit view->clicked(index);
            });
        }
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    QModelIndex index() const { return m_index; }

private:
    QPointer<QAbstractItemView> m_view;
    QPersistentModelIndex m_index;
};

class RowListAccessible : public QAccessibleWidget
{
public:
    explicit RowListAccessible(QAbstractItemView *view) : QAccessibleWidget(view, QAccessible::List) {}

    ~RowListAccessible() override
    {
        for (const auto &entry : qAsConst(m_rows))
            QAccessible::deleteAccessibleInterface(entry.second);
    }

    int childCount() const override { return reachableCount(view()); }

    QAccessibleInterface *child(int index) const override { return rowInterface(reachableRow(view(), index)); }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child || child->role() != QAccessible::ListItem || child->parent() != this)
            return -1;
        return controlaccess::childIndexOfRow(view(), static_cast<const RowAccessible *>(child)->index());
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        QAbstractItemView *v = view();
        const QPoint local = v->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = v->indexAt(local);
        return reachable(index) ? rowInterface(index) : nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        const QModelIndex current = view()->currentIndex();
        return view()->hasFocus() && reachable(current) ? rowInterface(current) : nullptr;
    }

private:
    QAbstractItemView *view() const { return static_cast<QAbstractItemView *>(widget()); }

    // One interface per row for as long as the row lives: assistive tools
    // keep the id they were given.
    QAccessibleInterface *rowInterface(const QModelIndex &index) const
    {
        if (!reachable(index))
            return nullptr;
        QAccessibleInterface *found = nullptr;
        for (int i = m_rows.size() - 1; i >= 0; --i) {
            if (!m_rows[i].first.isValid()) {
                // The row is gone (the list was rebuilt).
                QAccessible::deleteAccessibleInterface(m_rows[i].second);
                m_rows.remove(i);
            } else if (m_rows[i].first == index) {
                found = QAccessible::accessibleInterface(m_rows[i].second);
            }
        }
        if (found)
            return found;
        auto *row = new RowAccessible(view(), index);
        m_rows.append(qMakePair(QPersistentModelIndex(index), QAccessible::registerAccessibleInterface(row)));
        return row;
    }

    mutable QVector<QPair<QPersistentModelIndex, QAccessible::Id>> m_rows;
};

// ---- a button with actions of its own ----

// The extra actions of a button, a child of it; it also takes their keys
// on the focused button.
class ButtonActions : public QObject
{
public:
    struct Action
    {
        QString name;
        std::function<QString()> localizedName;
        std::function<void()> run;
        QKeySequence key;
    };

    explicit ButtonActions(QAbstractButton *button) : QObject(button) { button->installEventFilter(this); }

    static ButtonActions *of(const QObject *button)
    {
        // Not a meta-object class of its own: qobject_cast cannot tell it
        // from the button's other children.
        for (QObject *child : button ? button->children() : QObjectList())
            if (auto *actions = dynamic_cast<ButtonActions *>(child))
                return actions;
        return nullptr;
    }

    const Action *find(const QString &name) const
    {
        for (const Action &action : m_actions)
            if (action.name == name)
                return &action;
        return nullptr;
    }

    void add(const Action &action) { m_actions.append(action); }
    const QVector<Action> &actions() const { return m_actions; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !static_cast<QWidget *>(watched)->isEnabled())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const int pressed = int(key->modifiers() & ~Qt::KeypadModifier) | key->key();
        for (const Action &action : qAsConst(m_actions)) {
            if (!action.key.isEmpty() && action.key[0] == pressed) {
                const std::function<void()> run = action.run;
                run();
                return true;
            }
        }
        return false;
    }

private:
    QVector<Action> m_actions;
};

// A button named by its text where it has no name of its own, whose press
// is a click (not while it is disabled or hidden).
class PressableButton : public QAccessibleWidget
{
public:
    PressableButton(QAbstractButton *button, QAccessible::Role role) : QAccessibleWidget(button, role) {}

    QString text(QAccessible::Text t) const override
    {
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty())
            text = button()->text();
        return text;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction()) {
            if (widget()->isEnabled() && widget()->isVisible())
                pressLater(button(), [button = QPointer<QAbstractButton>(button())] { button->click(); });
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

protected:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
};

class ButtonWithActions : public PressableButton
{
public:
    explicit ButtonWithActions(QAbstractButton *button) : PressableButton(button, QAccessible::Button) {}

    QStringList actionNames() const override
    {
        QStringList names = PressableButton::actionNames();
        int at = 1; // after the press
        if (const ButtonActions *extra = ButtonActions::of(widget()))
            for (const ButtonActions::Action &action : extra->actions())
                names.insert(at++, action.name);
        return names;
    }

    void doAction(const QString &actionName) override
    {
        if (!widget()->isEnabled() || !widget()->isVisible())
            return;
        if (const ButtonActions::Action *action = extra(actionName)) {
            const std::function<void()> run = action->run;
            run();
            return;
        }
        PressableButton::doAction(actionName);
    }

    QString localizedActionName(const QString &actionName) const override
    {
        if (const ButtonActions::Action *action = extra(actionName))
            return action->localizedName();
        return QAccessibleWidget::localizedActionName(actionName);
    }

    QString localizedActionDescription(const QString &actionName) const override
    {
        if (const ButtonActions::Action *action = extra(actionName))
            return action->localizedName();
        return QAccessibleWidget::localizedActionDescription(actionName);
    }

    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        if (const ButtonActions::Action *action = extra(actionName))
            return {action->key.toString(QKeySequence::NativeText)};
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }

private:
    const ButtonActions::Action *extra(const QString &name) const
    {
        const ButtonActions *actions = ButtonActions::of(widget());
        return actions ? actions->find(name) : nullptr;
    }
};

// ---- a page tab ----

const char kPageTabProperty[] = "_tolvane_pageTab";
const char kPageTabSelectedProperty[] = "_tolvane_pageTabSelected";

class PageTabAccessible : public PressableButton
{
public:
    explicit PageTabAccessible(QAbstractButton *button) : PressableButton(button, QAccessible::PageTab) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = PressableButton::state();
        const bool open = controlaccess::isPageTabSelected(button());
        // Selected as a page tab is; checked as well, which is the change
        // the AT-SPI bridge announces.
        s.selectable = true;
        s.selected = open;
        s.checkable = true;
        s.checked = open;
        return s;
    }
};

const char kRowListProperty[] = "_tolvane_rowList";

// Asked for every class of an object's chain, most derived first, until an
// interface is given.
QAccessibleInterface *controlsFactory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("yvControl_SwitchButton"))
        return new SwitchAccessible(static_cast<yvControl_SwitchButton *>(object));
    if (className == QLatin1String("yvControl_ListWidget") || object->property(kRowListProperty).toBool())
        return new RowListAccessible(static_cast<QAbstractItemView *>(object));
    if (auto *button = qobject_cast<QAbstractButton *>(object)) {
        if (button->property(kPageTabProperty).toBool())
            return new PageTabAccessible(button);
        if (ButtonActions::of(button))
            return new ButtonWithActions(button);
    }
    return nullptr;
}

// Drops an interface Qt cached for the object before the factory would have
// given it one of ours.
template <class Ours> void dropForeignInterface(QObject *object)
{
    if (!QAccessible::isActive())
        return; // Nothing is cached for assistive tools that do not listen.
    QAccessibleInterface *cached = QAccessible::queryAccessibleInterface(object);
    if (cached && !dynamic_cast<Ours *>(cached))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
}

} // namespace

namespace controlaccess {

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(controlsFactory);
        return true;
    }();
    (void)installed;
}

void attachRowList(QAbstractItemView *view)
{
    install();
    view->setProperty(kRowListProperty, true);
    dropForeignInterface<RowListAccessible>(view);
}

void addButtonAction(QAbstractButton *button, const QString &action,
                     const std::function<QString()> &localizedName, const std::function<void()> &run,
                     const QKeySequence &key)
{
    install();
    ButtonActions *actions = ButtonActions::of(button);
    if (!actions)
        actions = new ButtonActions(button);
    actions->add({action, localizedName, run, key});
    dropForeignInterface<ButtonWithActions>(button);
}

void makePageTab(QAbstractButton *button)
{
    install();
    button->setProperty(kPageTabProperty, true);
    dropForeignInterface<PageTabAccessible>(button);
}

void setPageTabSelected(QAbstractButton *button, bool selected)
{
    if (isPageTabSelected(button) == selected)
        return;
    button->setProperty(kPageTabSelectedProperty, selected);
    QAccessible::State changed;
    changed.selected = true;
    changed.checked = true;
    QAccessibleStateChangeEvent event(button, changed);
    QAccessible::updateAccessibility(&event);
}

bool isPageTabSelected(const QAbstractButton *button)
{
    return button && button->property(kPageTabSelectedProperty).toBool();
}

int childIndexOfRow(const QAbstractItemView *view, const QModelIndex &index)
{
    if (!view || !reachable(index) || !view->model())
        return -1;
    int child = 0;
    for (int row = 0; row < index.row(); ++row)
        child += reachable(view->model()->index(row, 0, view->rootIndex()));
    return child;
}

void notifyCurrentRow(QAbstractItemView *view, const QModelIndex &current)
{
    const int child = childIndexOfRow(view, current);
    if (child < 0 || !view->hasFocus())
        return;
    QAccessibleEvent event(view, QAccessible::Focus);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

void notifySelection(QAbstractItemView *view, const QModelIndex &selected, const QModelIndex &deselected)
{
    for (const auto &change : {qMakePair(selected, QAccessible::SelectionAdd),
                               qMakePair(deselected, QAccessible::SelectionRemove)}) {
        const int child = childIndexOfRow(view, change.first);
        if (child < 0)
            continue;
        QAccessibleEvent event(view, change.second);
        event.setChild(child);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace controlaccess
