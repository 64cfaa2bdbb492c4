// The Tab order of the main window follows the layouts, not the order in
// which widgets were made: a window whose widgets are made in the reverse of
// where they stand, a grid filled out of order, a widget made after the
// window was shown and widgets that are hidden, disabled, proxies or take no
// Tab focus.
#include "core/app/focus_order.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

namespace {

QPushButton *button(const char *name)
{
    auto *b = new QPushButton(QString::fromLatin1(name));
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Stacks the widgets in the window, top to bottom.
void column(QWidget &window, std::initializer_list<QWidget *> widgets)
{
    auto *layout = new QVBoxLayout(&window);
    for (QWidget *w : widgets)
        layout->addWidget(w);
}

// The names of the stops Tab meets from the first stop round to it.
QStringList walk(QWidget *root, bool forward)
{
    QStringList names;
    QWidget *first = focusorder::nextStop(root, nullptr, forward);
    QWidget *at = first;
    for (int guard = 0; at && guard < 100; ++guard) {
        names << at->objectName();
        at = focusorder::nextStop(root, at, forward);
        if (at == first)
            break;
    }
    return names;
}

} // namespace

class TestFocusOrder : public QObject
{
    Q_OBJECT
private slots:
    void followsTheLayoutsNotTheConstruction();
    void skipsWhatTakesNoTabFocus();
    void startsFromAWidgetThatIsNoStop();
};

void TestFocusOrder::followsTheLayoutsNotTheConstruction()
{
    QWidget window;
    auto *outer = new QVBoxLayout(&window);
    // Made bottom first: the bottom bar, then a grid of tabs added in the
    // order 3, 1, 2 (row by row they read 1, 2, 3), then the menu row.
    QPushButton *help = button("help");
    auto *grid = new QGridLayout;
    QPushButton *tab3 = button("tab3");
    QPushButton *tab1 = button("tab1");
    QPushButton *tab2 = button("tab2");
    grid->addWidget(tab3, 1, 0);
    grid->addWidget(tab1, 0, 0);
    grid->addWidget(tab2, 0, 1);
    auto *menu = new QHBoxLayout;
    QPushButton *about = button("about");
    QPushButton *home = button("home");
    menu->addWidget(home);
    menu->addWidget(about);
    outer->addLayout(menu);
    outer->addLayout(grid);
    auto *page = new QWidget;
    page->setObjectName("page");
    outer->addWidget(page);
    outer->addWidget(help);
    window.show();
    // The page's controls come after the window was shown, as a product
    // page's do; the one that is no layout's comes after those that are.
    auto *pageLayout = new QHBoxLayout(page);
    auto *floating = new QPushButton("floating", page);
    floating->setObjectName("floating");
    QPushButton *right = button("right");
    QPushButton *left = button("left");
    pageLayout->addWidget(left);
    pageLayout->addWidget(right);
    floating->show();
    QCoreApplication::processEvents(); // a layout shows what it takes in the shown page then

    const QStringList order{"home", "about", "tab1", "tab2", "tab3", "left", "right", "floating", "help"};
    QCOMPARE(walk(&window, true), order);
    QStringList backward = order;
    std::reverse(backward.begin(), backward.end());
    QCOMPARE(walk(&window, false), backward);
}

void TestFocusOrder::skipsWhatTakesNoTabFocus()
{
    QWidget window;
    QPushButton *a = button("a");
    QPushButton *hidden = button("hidden");
    QPushButton *disabled = button("disabled");
    QPushButton *clickOnly = button("clickOnly");
    auto *spin = new QSpinBox; // its line edit passes the focus to it
    spin->setObjectName("spin");
    auto *closedBody = new QWidget; // a closed section: hidden with its controls
    auto *inside = new QLineEdit(closedBody);
    inside->setObjectName("inside");
    QPushButton *b = button("b");
    column(window, {a, hidden, disabled, clickOnly, spin, closedBody, b});
    hidden->hide();
    disabled->setEnabled(false);
    clickOnly->setFocusPolicy(Qt::ClickFocus);
    closedBody->hide();
    window.show();

    QCOMPARE(walk(&window, true), (QStringList{"a", "spin", "b"}));
    // The only stop left has no other to go to; without any, there is none.
    b->hide();
    spin->hide();
    QCOMPARE(focusorder::nextStop(&window, a, true), static_cast<QWidget *>(nullptr));
    a->hide();
    QCOMPARE(focusorder::nextStop(&window, nullptr, true), static_cast<QWidget *>(nullptr));
}

void TestFocusOrder::startsFromAWidgetThatIsNoStop()
{
    // The focus leaves a widget that is being hidden (a recent product
    // deleted, a section closing): Tab goes on from where it stood.
    QWidget window;
    QPushButton *first = button("first");
    QPushButton *going = button("going");
    QPushButton *last = button("last");
    column(window, {first, going, last});
    window.show();
    going->hide();
    QCOMPARE(focusorder::nextStop(&window, going, true), last);
    QCOMPARE(focusorder::nextStop(&window, going, false), first);
    // A widget outside the window starts the walk at its ends.
    QPushButton outside;
    QCOMPARE(focusorder::nextStop(&window, &outside, true), first);
    QCOMPARE(focusorder::nextStop(&window, &outside, false), last);
}

QTEST_MAIN(TestFocusOrder)
#include "test_focus_order.moc"
