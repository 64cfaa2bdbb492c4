// What assistive tools read and do on an offline device page (a Larkspur
// L100: its Terminator sub-group has a switch and a two-character picker),
// through Qt's accessibility interfaces, which the AT-SPI bridge reads: the
// switch is a check box with its state, a toggle action and the Space key; the picker tells its codes; the navigation groups'
// headers are named, their lists hold only the sub-groups (no spacer rows),
// named and reporting where they are drawn; the icon buttons' descriptions
// are their tool tips' text.
#include "../navigation/home_test_util.h"
#include "controls/yvcontrol_itemconfiguration.h"
#include "controls/yvcontrol_questionbank.h"
#include "controls/yvcontrol_switchbutton.h"
#include "pages/yvmainwidget_productpage.h"
#include "pages/yvproductscanwidget_devicelefttitle.h"
#include "pages/yvproductscanwidget_devicemidconfigs.h"
#include "pages/yvproductwidget_productscandevice.h"
#include "painted.h"
#include "pagetest.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <QtTest>

#include <memory>

using namespace testsupport;

namespace {

constexpr int kWait = 60000; // every wait ends on its condition

QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// Waits until a group's list has come to rest at its full height (the
// opening and closing animations run on their own timers).
bool listSettled(yvControl_QuestionBank *b)
{
    int still = 0;
    int last = -1;
    return QTest::qWaitFor(
        [&] {
            QTest::qWait(20);
            const int h = b->list()->height();
            still = h == last && h == b->listHeight() ? still + 1 : 0;
            last = h;
            return still >= 10;
        },
        kWait);
}

} // namespace

class TestDevicePageAccess : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void navigationGroups();
    void switchIsACheckBox();
    void pickerTellsItsCodes();
    void iconButtonDescriptions();

private:
    yvControl_QuestionBank *bank(const QString &title) const;
    yvControl_ItemConfiguration *row(const QString &name) const;
    // Opens the group through its header's press action and chooses the
    // sub-group through its list item's press action, as a screen reader
    // does.
    void choose(const QString &group, const QString &subGroup);

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<yvMainWidget_ProductPage> m_holder;
    yvProductWidget_ProductScanDevice *m_page = nullptr;
};

void TestDevicePageAccess::initTestCase()
{
    pagetest::quietOffscreenNotes();
    m_folder.reset(new TempAppFolder);
    QVERIFY(hometest::installShippedCatalogue(*m_folder));

    m_holder.reset(new yvMainWidget_ProductPage(
        pagetest::offlineRequest("{00000000-0000-0000-0000-000000000047}", "Larkspur L100", "LKA1", 1), nullptr));
    m_page = m_holder->devicePage();
    QVERIFY(m_page);
    // Away from the screen's corner, so screen and window coordinates differ.
    m_holder->setGeometry(100, 130, 1500, 1000);
    m_holder->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_holder.get()));
    choose("Data Formatting", "Terminator");
}

void TestDevicePageAccess::cleanupTestCase()
{
    m_holder.reset();
    m_folder.reset();
}

yvControl_QuestionBank *TestDevicePageAccess::bank(const QString &title) const
{
    for (yvControl_QuestionBank *b : m_page->navigationPane()->banks())
        if (b->title() == title)
            return b;
    return nullptr;
}

yvControl_ItemConfiguration *TestDevicePageAccess::row(const QString &name) const
{
    for (yvControl_ItemConfiguration *r : m_page->editorPane()->findChildren<yvControl_ItemConfiguration *>())
        if (r->item() && r->item()->name == name)
            return r;
    return nullptr;
}

void TestDevicePageAccess::choose(const QString &group, const QString &subGroup)
{
    yvControl_QuestionBank *b = bank(group);
    QVERIFY(b);
    if (!b->isOpen())
        QTest::mouseClick(b->headerButton(), Qt::LeftButton);
    QVERIFY(b->isOpen());
    const QList<QListWidgetItem *> found = b->list()->findItems(subGroup, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    QVERIFY(listSettled(b));
    QTest::mouseClick(b->list()->viewport(), Qt::LeftButton, {}, b->list()->visualItemRect(found.first()).center());
    QCOMPARE(m_page->editorPane()->currentItem(), subGroup);
}

void TestDevicePageAccess::navigationGroups()
{
    // A search that finds one sub-group, then none: every list is rebuilt
    // twice while assistive tools watch.
    m_page->navigationPane()->searchBox()->setText("Terminator");
    m_page->navigationPane()->searchBox()->clear();

    // Every group: its header is named by its title; its list holds one
    // named item per sub-group and nothing else (the spacer rows at both
    // ends stay off the tree).
    for (yvControl_QuestionBank *b : m_page->navigationPane()->banks()) {
        QAccessibleInterface *header = accessible(b->headerButton());
        QCOMPARE(header->role(), QAccessible::Button);
        QCOMPARE(header->text(QAccessible::Name), b->titleLabel()->text());
        QVERIFY(!header->text(QAccessible::Name).isEmpty());

        QStringList shown;
        for (int r = 0; r < b->list()->count(); ++r)
            if (!b->list()->item(r)->text().isEmpty())
                shown << b->list()->item(r)->text();
        QAccessibleInterface *list = accessible(b->list());
        QStringList items;
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface *item = list->child(i);
            QVERIFY(item);
            QCOMPARE(item->role(), QAccessible::ListItem);
            QCOMPARE(item->parent(), list);
            QCOMPARE(list->indexOfChild(item), i);
            items << item->text(QAccessible::Name);
        }
        QCOMPARE(items, shown);
    }

    // A screen reader opens a group with its header's press action and
    // chooses a sub-group with its item's.
    yvControl_QuestionBank *symbologies = bank("Symbologies");
    accessible(symbologies->headerButton())->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY_WITH_TIMEOUT(symbologies->isOpen(), kWait);
    QAccessibleInterface *symbologyList = accessible(symbologies->list());
    QVERIFY(symbologyList->childCount() >= 2);
    QAccessibleInterface *second = symbologyList->child(1);
    QVERIFY(second->actionInterface());
    // The press runs once the call has returned.
    const QString chosen = second->text(QAccessible::Name);
    second->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE_WITH_TIMEOUT(m_page->editorPane()->currentItem(), chosen, kWait);
    choose("Data Formatting", "Terminator");

    // The open group's items report the rectangles their names are drawn
    // in: the n-th band of ink from the top of the list lies in the n-th
    // item's rectangle.
    yvControl_QuestionBank *open = bank("Data Formatting");
    QVERIFY(open->isOpen());
    QListWidget *view = open->list();
    QVERIFY(listSettled(open));
    const QImage picture = view->viewport()->grab().toImage();
    QVector<QPair<int, int>> bands; // [top, bottom] of each run of rows with ink
    int start = -1;
    for (int y = 0; y <= picture.height(); ++y) {
        const bool ink = y < picture.height() &&
                         !painted::inkRect(picture, QRect(0, y, picture.width(), 1)).isNull();
        if (ink && start < 0)
            start = y;
        if (!ink && start >= 0) {
            bands.append({start, y - 1});
            start = -1;
        }
    }
    QAccessibleInterface *list = accessible(view);
    QCOMPARE(bands.size(), list->childCount());
    for (int i = 0; i < list->childCount(); ++i) {
        const QRect global = list->child(i)->rect();
        const QRect local(view->viewport()->mapFromGlobal(global.topLeft()), global.size());
        QVERIFY2(local.top() <= bands[i].first && local.bottom() >= bands[i].second,
                 qPrintable(QStringLiteral("%1: reported %2..%3, drawn %4..%5")
                                .arg(list->child(i)->text(QAccessible::Name))
                                .arg(local.top())
                                .arg(local.bottom())
                                .arg(bands[i].first)
                                .arg(bands[i].second)));
        // The item under the middle of its drawn name is that item.
        const QPoint middle = view->viewport()->mapToGlobal(QPoint(local.center().x(), (bands[i].first + bands[i].second) / 2));
        QCOMPARE(list->childAt(middle.x(), middle.y()), list->child(i));
    }
}

void TestDevicePageAccess::switchIsACheckBox()
{
    yvControl_ItemConfiguration *terminator = row("Terminator Enable");
    QVERIFY(terminator && terminator->switchButton());
    yvControl_SwitchButton *button = terminator->switchButton();
    QAccessibleInterface *iface = accessible(button);
    QCOMPARE(iface->role(), QAccessible::CheckBox);
    QCOMPARE(iface->text(QAccessible::Name), terminator->titleLabel()->text());
    QVERIFY(iface->state().checkable);
    QVERIFY(button->isChecked()); // the terminator is on by default
    QVERIFY(iface->state().checked);
    QVERIFY(!terminator->isItemModified());

    // The toggle action switches it off as a click does: the item changes.
    QAccessibleActionInterface *actions = iface->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    actions->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(!button->isChecked());
    QVERIFY(!iface->state().checked);
    QVERIFY(terminator->isItemModified());

    // A keyboard user reaches it with Tab and toggles it with Space.
    QVERIFY(button->focusPolicy() & Qt::TabFocus);
    m_holder->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_holder.get()));
    button->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(button->hasFocus(), kWait);
    QVERIFY(iface->state().focusable && iface->state().focused);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(button->isChecked());
    QVERIFY(iface->state().checked);
    QVERIFY(!terminator->isItemModified());
    // Other keys leave it alone.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
    QVERIFY(button->isChecked());
}

void TestDevicePageAccess::pickerTellsItsCodes()
{
    // The picker's button is named by its row; the codes it shows are on
    // the bus too, and follow a new pick.
    yvControl_ItemConfiguration *terminator = row("Terminator");
    QVERIFY(terminator);
    auto *button = qobject_cast<QPushButton *>(terminator->editor());
    QVERIFY(button);
    QCOMPARE(button->text(), QString("[ CR][LF]"));
    QAccessibleInterface *iface = accessible(button);
    QCOMPARE(iface->text(QAccessible::Name), QString("Terminator"));
    QCOMPARE(iface->text(QAccessible::Description), QString("[ CR][LF]"));

    terminator->setSelectCharValue(0x0D09);
    QCOMPARE(button->text(), QString("[ CR][HT]"));
    QCOMPARE(iface->text(QAccessible::Description), QString("[ CR][HT]"));
}

void TestDevicePageAccess::iconButtonDescriptions()
{
    // A button's description is what its tool tip says, without the markup
    // that sizes the tip.
    int tipped = 0;
    for (QAbstractButton *button : m_holder->findChildren<QAbstractButton *>()) {
        if (button->toolTip().isEmpty())
            continue;
        ++tipped;
        const QString text = QTextDocumentFragment::fromHtml(button->toolTip()).toPlainText();
        QCOMPARE(accessible(button)->text(QAccessible::Description), text);
    }
    QVERIFY(tipped >= 4); // the editor's reset, open, save and confirm
}

QTEST_MAIN(TestDevicePageAccess)
#include "test_devicepage_access.moc"
