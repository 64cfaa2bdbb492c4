// A device page's combo boxes and the real pointer, in the real main window
// on a real X server (xvfb-run): the pointer is warped with QCursor::setPos
// and clicks are real button events through XTEST (xdotool). A language
// chosen with the mouse in the Settings popup, at a spot above a row's
// combo box, closes the popup over the resting pointer: that box gets an
// Enter and must stay closed. A pointer that moves onto a box still opens
// its list after the hover delay.
#include "controls/combo_hover.h"
#include "controls/yvcontrol_itemconfiguration.h"
#include "core/translations.h"
#include "navigation/yvmenu_setting.h"
#include "pages/yvproductscanwidget_devicemidconfigs.h"
#include "xvfb_main_window.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCursor>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

constexpr int kWait = 60000; // every wait ends on its condition

// Counts the Enter events a widget receives.
class EnterCounter : public QObject
{
public:
    int enters = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Enter)
            ++enters;
        return false;
    }
};

QRect globalRect(const QWidget *w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

QString describe(const QRect &r)
{
    return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

} // namespace

class TestComboHoverXvfb : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void languageChosenOverComboLeavesItClosed();

private:
    // Warps the X pointer and waits until the server reports it there.
    static bool pointTo(const QPoint &global);
    // A press and release of the first button where the pointer is, as the
    // X server delivers a user's click.
    static bool click();
    // Shows the first sub-group of the page that has at least two row combo
    // boxes; returns those boxes.
    QVector<QComboBox *> showComboRows(yvProductScanWidget_DeviceMidConfigs *editor);

    std::unique_ptr<testsupport::TempAppFolder> m_app;
    std::unique_ptr<testsupport::ScannerSim> m_sim;
    Tolvane *m_window = nullptr;
};

void TestComboHoverXvfb::initTestCase()
{
    QVERIFY2(!QStandardPaths::findExecutable("xdotool").isEmpty(),
             "xdotool is needed (scripts/install-deps.sh)");
    m_app = std::make_unique<testsupport::TempAppFolder>();
    QVERIFY(hometest::installShippedCatalogue(*m_app));
    m_sim = std::make_unique<testsupport::ScannerSim>();
    QVERIFY2(xvfbmain::addScanners(*m_sim), qPrintable(m_sim->error()));
}

void TestComboHoverXvfb::cleanupTestCase()
{
    delete m_window;
    m_window = nullptr;
    m_sim.reset();
    m_app.reset();
}

bool TestComboHoverXvfb::pointTo(const QPoint &global)
{
    QCursor::setPos(global);
    return QTest::qWaitFor([&] { return QCursor::pos() == global; }, kWait);
}

bool TestComboHoverXvfb::click()
{
    QByteArray out;
    return testsupport::runProgram("xdotool", {"click", "1"}, &out, kWait) == 0;
}

QVector<QComboBox *> TestComboHoverXvfb::showComboRows(yvProductScanWidget_DeviceMidConfigs *editor)
{
    for (const _sConfigSetInfo &set : editor->sets()) {
        if (!set.groups)
            continue;
        for (const ConfigGroup *group : *set.groups) {
            for (const ConfigSubGroup *sub : group->subgroups) {
                editor->slot_itemClicked(group->name, sub->name);
                if (!xvfbmain::settled(m_window, editor))
                    return {};
                QVector<QComboBox *> combos;
                for (QWidget *w : editor->controls())
                    if (auto *row = qobject_cast<yvControl_ItemConfiguration *>(w))
                        if (row->comboBox() && row->comboBox()->isVisible())
                            combos << row->comboBox();
                if (combos.size() >= 2)
                    return combos;
            }
        }
    }
    return {};
}

void TestComboHoverXvfb::languageChosenOverComboLeavesItClosed()
{
    m_window = xvfbmain::startWindow(*m_app, 100, QSize(1600, 1000));
    yvProductWidget_ProductScanDevice *page = xvfbmain::openPage(m_window, "Larkspur L100", kWait);
    QVERIFY(page);
    const QVector<QComboBox *> combos = showComboRows(page->editorPane());
    QVERIFY2(!combos.isEmpty(), "no sub-group of the page shows two combo rows");

    // Settings, opened with a click on its button.
    yvWidget_Menu *menu = m_window->menuBar();
    auto *settingsButton = menu->findChild<QPushButton *>(QStringLiteral("settingButton"));
    QVERIFY(settingsButton && settingsButton->isVisible());
    QVERIFY(pointTo(globalRect(settingsButton).center()));
    QVERIFY(click());
    QTRY_VERIFY_WITH_TIMEOUT(menu->settingPopup() && menu->settingPopup()->isVisible(), kWait);
    QVERIFY(QTest::qWaitForWindowExposed(menu->settingPopup()));
    QComboBox *languages = menu->settingPopup()->languageList();

    // Its language list, opened with a click.
    QVERIFY(pointTo(globalRect(languages).center()));
    QVERIFY(click());
    QAbstractItemView *entries = languages->view();
    QTRY_VERIFY_WITH_TIMEOUT(entries->isVisible(), kWait);
    QVERIFY(QTest::qWaitForWindowExposed(entries->window()));

    // A spot inside another language's entry above one of the page's combo
    // boxes; when none lies under an entry, the page is scrolled so that one
    // does (the popup stays where it is).
    QComboBox *target = nullptr;
    QPoint spot;
    int chosen = -1;
    auto findSpot = [&] {
        for (int row = 0; row < languages->count() && !target; ++row) {
            if (row == languages->currentIndex())
                continue;
            const QModelIndex index = entries->model()->index(row, languages->modelColumn());
            const QRect entry(entries->viewport()->mapToGlobal(entries->visualRect(index).topLeft()),
                              entries->visualRect(index).size());
            for (QComboBox *c : combos) {
                const QRect both =
                    entry.adjusted(2, 2, -2, -2).intersected(globalRect(c).adjusted(2, 2, -2, -2));
                if (both.isEmpty())
                    continue;
                const QPoint p = both.center();
                QWidget *under = m_window->childAt(m_window->mapFromGlobal(p));
                if (under == c || c->isAncestorOf(under)) {
                    target = c;
                    spot = p;
                    chosen = row;
                    return;
                }
            }
        }
    };
    findSpot();
    auto *scroll = qobject_cast<QScrollArea *>(combos.first()->parentWidget());
    for (QWidget *w = combos.first(); w && !scroll; w = w->parentWidget())
        scroll = qobject_cast<QScrollArea *>(w);
    for (int row = 0; !target && scroll && row < languages->count(); ++row) {
        if (row == languages->currentIndex())
            continue;
        const QModelIndex index = entries->model()->index(row, languages->modelColumn());
        const int entryY = entries->viewport()->mapToGlobal(entries->visualRect(index).center()).y();
        for (QComboBox *c : combos) {
            QScrollBar *bar = scroll->verticalScrollBar();
            const int wanted = bar->value() + (globalRect(c).center().y() - entryY);
            if (wanted < bar->minimum() || wanted > bar->maximum())
                continue;
            bar->setValue(wanted);
            QVERIFY(xvfbmain::settled(m_window, page));
            findSpot();
            if (target)
                break;
        }
    }
    QVERIFY2(target,
             qPrintable(QStringLiteral("no combo box of the page lies under a language entry; list %1")
                            .arg(describe(globalRect(entries)))));
    const int valueBefore = target->currentIndex();
    EnterCounter counter;
    target->installEventFilter(&counter);

    // The user clicks the language; the popup fades out and closes above the
    // resting pointer, and the box under it gets an Enter.
    QVERIFY(pointTo(spot));
    QVERIFY(click());
    QTRY_VERIFY_WITH_TIMEOUT(!menu->settingPopup(), kWait);
    // The chosen language is in force (the popup lists them in the order of
    // the language table).
    QVector<LanguageEntry> table;
    yvSVC_languageList(table);
    RunConfig config;
    yvSVC_getConfig(config);
    QCOMPARE(int(config.language), table.at(chosen).id);
    QTRY_VERIFY2_WITH_TIMEOUT(
        counter.enters > 0,
        qPrintable(QStringLiteral("no Enter reached the combo box under the pointer at %1,%2")
                       .arg(spot.x())
                       .arg(spot.y())),
        kWait);
    QVERIFY(QCursor::pos() == spot);
    // A timer started after that Enter, three hover delays long, ends after
    // any opening the Enter could have started.
    bool waited = false;
    QTimer::singleShot(3 * yvCommon_ComboHover::kOpenDelayMs, this, [&waited] { waited = true; });
    QTRY_VERIFY_WITH_TIMEOUT(waited, kWait);
    QVERIFY2(!target->view()->isVisible(), "the combo box opened under the resting pointer");
    QCOMPARE(target->currentIndex(), valueBefore);

    // Moving off the box and back onto it opens its list after the delay.
    // Each move is awaited until the window has taken it: two warps of the
    // pointer that reach it together are one move, from the box to the box.
    QVERIFY(pointTo(globalRect(target).topLeft() - QPoint(20, 0)));
    QTRY_VERIFY_WITH_TIMEOUT(!target->testAttribute(Qt::WA_UnderMouse), kWait);
    QVERIFY(pointTo(globalRect(target).center()));
    QTRY_VERIFY_WITH_TIMEOUT(target->testAttribute(Qt::WA_UnderMouse), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(target->view()->isVisible(), kWait);
    target->hidePopup();
    QCOMPARE(target->currentIndex(), valueBefore);
    target->removeEventFilter(&counter);
}

QTEST_MAIN(TestComboHoverXvfb)
#include "test_combohover_xvfb.moc"
