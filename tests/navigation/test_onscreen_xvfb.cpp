// The real main window on a real X server 1600 pixels wide (xvfb-run, no
// window manager), driven as a user drives it: zoomed in step by step with
// the Settings popup's plus button from 100 % to 200 % on a device page, the
// window stays inside the screen's available area after every step and the
// menu, HELP, the editor's Load and Save and the View Image button can be
// seen whole.
#include "core/app/tolvane.h"
#include "navigation/yvmenu_setting.h"
#include "navigation/yvwidget_bottom.h"
#include "navigation/yvwidget_main.h"
#include "navigation/yvwidget_menu.h"
#include "pages/yvproductscanwidget_devicemidconfigs.h"
#include "pages/yvproductwidget_productscandevice.h"
#include "platform/clock.h"
#include "xvfb_main_window.h"

#include <QComboBox>
#include <QCursor>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>

namespace {

constexpr int kWait = 60000; // every wait ends on its condition

// The tick clock runs on from the real monotonic clock, ahead by what the
// test adds: the Settings popup's gap between two zoom steps passes at once
// while the engines' time-outs keep their real pace.
std::atomic<uint32_t> g_ahead{0};

uint32_t aheadTicks()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count()) +
           g_ahead.load();
}

QRect globalRect(const QWidget *widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

} // namespace

class TestOnScreenXvfb : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void zoomStepsKeepWindowOnScreen_data();
    void zoomStepsKeepWindowOnScreen();

private:
    // The window's frame outside the screen's available area, or a button a
    // user must reach on the device page not seen whole (scrolled to, as a
    // user scrolls), as lines.
    QStringList outOfSight(yvProductWidget_ProductScanDevice *page);

    std::unique_ptr<testsupport::TempAppFolder> m_app;
    std::unique_ptr<testsupport::ScannerSim> m_sim;
    Tolvane *m_window = nullptr;
};

void TestOnScreenXvfb::initTestCase()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    QCOMPARE(screen->availableGeometry().width(), 1600);
    m_app = std::make_unique<testsupport::TempAppFolder>();
    QVERIFY(hometest::installShippedCatalogue(*m_app));
    m_sim = std::make_unique<testsupport::ScannerSim>();
    QVERIFY2(xvfbmain::addScanners(*m_sim), qPrintable(m_sim->error()));
    platform::setTickClock(aheadTicks);
    // The pointer rests in a corner, over nothing that shows a hover.
    QCursor::setPos(screen->geometry().bottomRight());
}

void TestOnScreenXvfb::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

void TestOnScreenXvfb::cleanupTestCase()
{
    platform::setTickClock({});
    m_sim.reset();
    m_app.reset();
}

QStringList TestOnScreenXvfb::outOfSight(yvProductWidget_ProductScanDevice *page)
{
    QStringList faults;
    const QRect available = m_window->screen()->availableGeometry();
    const QRect frame = m_window->frameGeometry();
    if (!available.contains(frame))
        faults << QStringLiteral("window frame %1,%2 %3x%4 outside the available %5x%6")
                      .arg(frame.x())
                      .arg(frame.y())
                      .arg(frame.width())
                      .arg(frame.height())
                      .arg(available.width())
                      .arg(available.height());

    yvWidget_Menu *menu = m_window->menuBar();
    QVector<QPair<QString, QWidget *>> buttons;
    if (menu->isNarrow()) {
        buttons.append({"more", menu->findChild<QPushButton *>("moreButton")});
    } else {
        for (const char *name : {"homeButton", "aboutButton", "settingButton", "toolsButton"})
            buttons.append({QLatin1String(name), menu->findChild<QPushButton *>(name)});
    }
    buttons.append({"HELP", m_window->findChild<yvWidget_Bottom *>()->helpButton()});
    buttons.append({"Load", page->editorPane()->loadButton()});
    buttons.append({"Save", page->editorPane()->saveButton()});
    buttons.append({"View Image", page->imageButton()});
    auto *scroll = m_window->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
    for (const auto &button : buttons) {
        if (!button.second || !button.second->isVisible()) {
            faults << button.first + " not shown";
            continue;
        }
        scroll->ensureWidgetVisible(button.second, 0, 0);
        const QRect at = globalRect(button.second);
        const QRect seen = globalRect(scroll->viewport()).intersected(available);
        if (!seen.contains(at))
            faults << QStringLiteral("%1 at %2..%3, seen %4..%5")
                          .arg(button.first)
                          .arg(at.left())
                          .arg(at.right())
                          .arg(seen.left())
                          .arg(seen.right());
    }
    return faults;
}

void TestOnScreenXvfb::zoomStepsKeepWindowOnScreen_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("English, then Russian") << 2;
    QTest::newRow("Russian") << 3;
}

void TestOnScreenXvfb::zoomStepsKeepWindowOnScreen()
{
    QFETCH(int, language);
    // 1150 pixels wide at x 225 on the 1600 pixel screen: the window a first
    // start gives there, moved a little to the right.
    m_window = xvfbmain::startWindow(*m_app, 100, QSize(1150, 900), true, language, QPoint(225, 40));
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    yvProductWidget_ProductScanDevice *page = xvfbmain::openPage(m_window, "Larkspur L100", kWait);
    QVERIFY(page);
    QVERIFY(page->imageButton());
    QVERIFY(xvfbmain::settled(m_window, page));
    QStringList faults = outOfSight(page);
    QVERIFY2(faults.isEmpty(), qPrintable("at 100 %: " + faults.join("; ")));

    yvWidget_Menu *menu = m_window->menuBar();
    for (int percent = 110; percent <= 200; percent += 10) {
        if (!menu->settingPopup())
            menu->slot_setPageSignal();
        yvMenu_Setting *popup = menu->settingPopup();
        QVERIFY(popup);
        QTRY_VERIFY_WITH_TIMEOUT(popup->isVisible(), kWait);
        g_ahead += yvMenu_Setting::kStepGapMs;
        QTest::mouseClick(popup->plusButton(), Qt::LeftButton);
        QCOMPARE(m_window->zoom(), float(percent / 100.0));
        QVERIFY(xvfbmain::settled(m_window, page));
        faults = outOfSight(page);
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("at %1 %: ").arg(percent) + faults.join("; ")));
    }

    // A change of language widens the minimum too: at 200 % from English to
    // Russian (the list's third row).
    if (language == 2) {
        yvMenu_Setting *popup = menu->settingPopup();
        QVERIFY(popup);
        popup->languageList()->setCurrentIndex(2);
        QVERIFY(xvfbmain::settled(m_window, page));
        faults = outOfSight(page);
        QVERIFY2(faults.isEmpty(), qPrintable("in Russian: " + faults.join("; ")));
    }
}

QTEST_MAIN(TestOnScreenXvfb)
#include "test_onscreen_xvfb.moc"
