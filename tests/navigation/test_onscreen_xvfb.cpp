// The real main window on a real X server under a window manager (openbox,
// started with its own Xvfb by tests/support/wm_session.py), driven as a
// user drives it, on a 1600 x 1000 screen and on a 1024 x 768 one; each
// case runs in English and Russian:
// - zoomed in step by step with the Settings popup's plus button from 100 %
//   to 200 % on a device page, the window (and the popup) stays inside the
//   screen's available area after every step, and every control of the
//   page, the menu and HELP can be seen or reached with a visible scroll bar
//   (a plain wheel scrolls only up and down); on the small screen no text
//   makes the page wider than the window; the same after the window left
//   the maximised state, and with the zoom read from config.ini;
// - maximised, zoomed to 200 % and restored, the window's frame is inside
//   the screen and the window has its normal size (grown to its minimum),
//   also when it is moved before the window manager has given it its
//   restored geometry;
// - the image, firmware, Settings, Tools and About windows, the character
//   picker and a message box fit the screen's available area at 150 % and
//   200 % (frame and all, once the window manager has framed and placed
//   them), with the picker's CLOSE and SAVE CHANGES inside it;
// - at 200 % in Russian the tab of a device whose name the catalogue does
//   not know, far longer than the window is wide, shows its caption cut
//   (the whole caption as tool tip and as the name assistive tools read),
//   the other tab's caption whole, and no tab makes the page wider than the
//   window; a name with an "&" draws it and gives its tab no Alt shortcut;
//   back on the home page, where that name is a listed device and a
//   recent product, both show it cut the same way and the home page fits
//   the window (on the large screen with the list's title whole);
// - at 200 % the product series page names every variant of a product so
//   that each can be told from the others (whole, or drawn with its middle
//   left out and its whole name as tool tip), also in Chinese.
#include "controls/scaling.h"
#include "controls/yvchildrenwidget_seltchars.h"
#include "controls/yvcontrol_itemconfiguration.h"
#include "core/app/tolvane.h"
#include "core/onscreen.h"
#include "navigation/yvhomepagewidget_devicelist.h"
#include "navigation/yvhomepagewidget_offlinedevice.h"
#include "navigation/yvhomepagewidget_productseries.h"
#include "navigation/yvmainwidget_homepage.h"
#include "navigation/yvmainwidget_productbutton.h"
#include "navigation/yvmenu_about.h"
#include "navigation/yvmenu_setting.h"
#include "navigation/yvmenu_tools.h"
#include "navigation/yvwidget_bottom.h"
#include "navigation/yvwidget_main.h"
#include "navigation/yvwidget_menu.h"
#include "pages/yvproductscanwidget_devicemidconfigs.h"
#include "pages/yvproductwidget_productscandevice.h"
#include "painted.h"
#include "platform/clock.h"
#include "xvfb_main_window.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTextDocumentFragment>
#include <QWindow>
#include <QtTest>

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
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

QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name) : QString();
}

QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool smallScreen()
{
    return QGuiApplication::primaryScreen()->geometry().width() < 1280;
}

QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// The window's frame as the window manager drew it.
QRect frameOf(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle ? handle->frameGeometry() : window->frameGeometry();
}

// Waits until the window manager has framed a shown window and the frame
// has stood still for a while (it maps, frames and places a window in steps
// of its own); false when that does not happen within the bound.
bool framedAndStill(const QWidget *window)
{
    QRect last;
    int still = 0;
    return QTest::qWaitFor(
        [&] {
            QTest::qWait(20);
            const QWindow *handle = window->windowHandle();
            if (!window->isVisible() || !handle || handle->frameMargins().isNull()) {
                still = 0;
                return false;
            }
            const QRect now = frameOf(window);
            still = now == last ? still + 1 : 0;
            last = now;
            return still >= 10;
        },
        kWait);
}

// Tells a window, as a window manager does when it moves a window without
// resizing it (a synthetic ConfigureNotify), that it now has this geometry
// on the screen; nothing is asked of the X server for the window itself.
// The event is queued for the program before this returns.
bool tellMoved(const QWidget *window, const QRect &geometry)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    xcb_configure_notify_event_t event{};
    event.response_type = XCB_CONFIGURE_NOTIFY;
    event.event = event.window = xcb_window_t(window->winId());
    event.above_sibling = XCB_NONE;
    event.x = int16_t(geometry.x());
    event.y = int16_t(geometry.y());
    event.width = uint16_t(geometry.width());
    event.height = uint16_t(geometry.height());
    const xcb_void_cookie_t sent = xcb_send_event_checked(
        c, false, event.window, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char *>(&event));
    xcb_generic_error_t *error = xcb_request_check(c, sent); // a round trip: the event is queued
    const bool ok = error == nullptr;
    free(error);
    xcb_disconnect(c);
    return ok;
}

// The frame outside the screen's available area, as a line.
QString offScreen(const QString &what, const QWidget *window)
{
    const QRect frame = frameOf(window);
    if (available().contains(frame))
        return QString();
    return QStringLiteral("%1's frame %2 outside the available %3").arg(what, rectText(frame), rectText(available()));
}

// The controls of a part of the window a user clicks or types into.
QList<QWidget *> controlsIn(QWidget *root)
{
    QList<QWidget *> controls;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) ||
                             qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w) ||
                             qobject_cast<QAbstractItemView *>(w) ||
                             (qobject_cast<QAbstractSlider *>(w) && !qobject_cast<QScrollBar *>(w));
        if (control && w->isVisible())
            controls << w;
    }
    return controls;
}

QString nameOf(QWidget *w)
{
    QString name = accessibleName(w);
    if (name.isEmpty())
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            name = button->text();
    return QStringLiteral("%1 '%2'").arg(QLatin1String(w->metaObject()->className()), name.simplified());
}

} // namespace

class TestOnScreenXvfb : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void zoomStepsKeepEveryControlReachable_data();
    void zoomStepsKeepEveryControlReachable();
    void zoomReadFromConfig_data();
    void zoomReadFromConfig();
    void restoredAfterZoomStaysOnScreen_data();
    void restoredAfterZoomStaysOnScreen();
    void windowsFitTheScreen_data();
    void windowsFitTheScreen();
    void seriesVariantsToldApartAt200_data();
    void seriesVariantsToldApartAt200();
    void longNameStaysInTheWindow_data();
    void longNameStaysInTheWindow();

private:
    // Why a control cannot be reached by a user who scrolls the window's
    // area only with what it shows (a plain wheel scrolls up and down, a
    // scroll bar that is shown scrolls its way); empty when it can.
    QString unreachable(QWidget *control);
    // The window's frame outside the screen's available area, an open
    // Settings popup's too, and every control of the page, the menu and the
    // bottom bar that cannot be reached, as lines.
    QStringList outOfReach(yvProductWidget_ProductScanDevice *page);
    // On the small screen: the page wider than the window's area, as a line.
    QString pageTooWide(yvProductWidget_ProductScanDevice *page);
    // Both of the above.
    QStringList everyFault(yvProductWidget_ProductScanDevice *page)
    {
        QStringList faults = outOfReach(page) << pageTooWide(page);
        faults.removeAll(QString());
        return faults;
    }
    // A main window at the zoom in config.ini and in the language: on the
    // large screen the one a first start gives there (1150 wide), moved a
    // little to the right; on the small one a first start shows it
    // maximised.
    Tolvane *startOnScreen(int percent, int language)
    {
        return smallScreen() ? xvfbmain::startWindow(*m_app, percent, QSize(900, 700), true, language, QPoint(40, 30))
                             : xvfbmain::startWindow(*m_app, percent, QSize(1150, 900), true, language, QPoint(225, 40));
    }
    // One zoom step with the Settings popup's plus button (opened first
    // when it is not).
    bool zoomStep();
    // Back on the home page, where the long name is a listed device and a
    // recent product: both show it cut, named whole by their tips and to
    // assistive tools, and nothing of the home page reaches past the
    // window's area.
    void homePageFits(const QString &name);
    // Makes the window leave the maximised state and waits for the window
    // manager to give it its normal geometry and to settle. When told, the
    // window is first told that it was moved by a pixel, as a window
    // manager tells it, so that the move reaches it before the window
    // manager has answered the restore.
    bool restore(QWidget *settledOn, bool movedFirst = false);

    QScrollArea *scrollArea() const
    {
        return m_window->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
    }

    std::unique_ptr<testsupport::TempAppFolder> m_app;
    std::unique_ptr<testsupport::ScannerSim> m_sim;
    Tolvane *m_window = nullptr;
};

void TestOnScreenXvfb::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    // A window manager keeps the screen (tests/support/wm_session.py).
    QVERIFY(QTest::qWaitFor(
        [] {
            QByteArray out;
            testsupport::runProgram("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}, &out);
            return out.contains("window id");
        },
        kWait));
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

QString TestOnScreenXvfb::unreachable(QWidget *control)
{
    QScrollArea *scroll = scrollArea();
    QWidget *container = scroll->widget();
    if (!container->isAncestorOf(control))
        return QString(); // outside the scrolled area: the frame check holds it
    // Cut by a widget it stands in (a header pushed past the page's edge):
    // that part can never be scrolled to. A body closed to no height hides
    // its controls on purpose.
    QRect rect(control->mapTo(container, QPoint(0, 0)), control->size());
    for (QWidget *p = control->parentWidget(); p && p != container; p = p->parentWidget()) {
        if (p->height() == 0)
            return QString();
        // Inside another scrolled view (a list, a table): its own bars.
        if (qobject_cast<QAbstractScrollArea *>(p) && p != scroll)
            return QString();
        const QRect at(p->mapTo(container, QPoint(0, 0)), p->size());
        if (!at.contains(rect))
            return QStringLiteral("%1 at %2 cut by %3 at %4")
                .arg(nameOf(control), rectText(rect), QLatin1String(p->metaObject()->className()), rectText(at));
    }
    // In sight, or brought there by a scroll bar that is shown.
    const QWidget *viewport = scroll->viewport();
    const QRect seen(QPoint(scroll->horizontalScrollBar()->value(), scroll->verticalScrollBar()->value()),
                     viewport->size());
    const bool inX = rect.left() >= seen.left() && rect.right() <= seen.right();
    const bool inY = rect.top() >= seen.top() && rect.bottom() <= seen.bottom();
    const bool xBar = scroll->horizontalScrollBar()->isVisible() && rect.width() <= seen.width();
    const bool yBar = scroll->verticalScrollBar()->isVisible() && rect.height() <= seen.height();
    if ((inX || xBar) && (inY || yBar))
        return QString();
    return QStringLiteral("%1 at %2, seen %3 (bars: %4%5)")
        .arg(nameOf(control), rectText(rect), rectText(seen))
        .arg(scroll->horizontalScrollBar()->isVisible() ? "across" : "")
        .arg(scroll->verticalScrollBar()->isVisible() ? " down" : "");
}

QStringList TestOnScreenXvfb::outOfReach(yvProductWidget_ProductScanDevice *page)
{
    QStringList faults;
    QString frame = offScreen(QStringLiteral("the window"), m_window);
    if (!frame.isEmpty() && !m_window->isMaximized())
        faults << frame;
    // The window's area itself lies on the screen.
    QScrollArea *scroll = scrollArea();
    const QRect area(scroll->mapToGlobal(QPoint(0, 0)), scroll->size());
    if (!available().contains(area))
        faults << QStringLiteral("the window's area %1 outside the available %2").arg(rectText(area), rectText(available()));
    if (yvMenu_Setting *popup = m_window->menuBar()->settingPopup())
        if (popup->isVisible())
            if (!(frame = offScreen(QStringLiteral("the Settings popup"), popup)).isEmpty())
                faults << frame;

    QList<QWidget *> controls = controlsIn(page);
    yvWidget_Menu *menu = m_window->menuBar();
    QList<QWidget *> menuButtons;
    if (menu->isNarrow())
        menuButtons << menu->findChild<QPushButton *>("moreButton");
    else
        for (const char *name : {"homeButton", "aboutButton", "settingButton", "toolsButton"})
            menuButtons << menu->findChild<QPushButton *>(name);
    menuButtons << m_window->findChild<yvWidget_Bottom *>()->helpButton();
    for (QWidget *w : menuButtons) {
        if (!w || !w->isVisible())
            faults << QStringLiteral("a menu or bottom bar button not shown");
        else
            controls << w;
    }
    // The buttons the issue names, by name: they must be among the shown.
    for (QWidget *w : {static_cast<QWidget *>(page->editorPane()->loadButton()),
                       static_cast<QWidget *>(page->editorPane()->saveButton()),
                       static_cast<QWidget *>(page->imageButton()), static_cast<QWidget *>(page->upgradeButton())})
        if (!w || !w->isVisible())
            faults << QStringLiteral("%1 not shown").arg(w ? nameOf(w) : QStringLiteral("a header button"));
    for (QWidget *control : controls) {
        const QString why = unreachable(control);
        if (!why.isEmpty())
            faults << why;
    }
    return faults;
}

QString TestOnScreenXvfb::pageTooWide(yvProductWidget_ProductScanDevice *page)
{
    if (!smallScreen())
        return QString();
    const QWidget *viewport = scrollArea()->viewport();
    const int pageRight = page->mapTo(scrollArea()->widget(), QPoint(page->width(), 0)).x();
    if (pageRight <= viewport->width())
        return QString();
    // What holds it wide: the widest minimum among its parts.
    QWidget *widest = nullptr;
    for (QWidget *w : page->findChildren<QWidget *>())
        if (w->isVisible() && (!widest || w->minimumSizeHint().width() > widest->minimumSizeHint().width()))
            widest = w;
    return QStringLiteral("the page reaches %1 in an area %2 wide (widest part: %3 needs %4)")
        .arg(pageRight)
        .arg(viewport->width())
        .arg(widest ? nameOf(widest) : QString())
        .arg(widest ? widest->minimumSizeHint().width() : 0);
}

bool TestOnScreenXvfb::zoomStep()
{
    yvWidget_Menu *menu = m_window->menuBar();
    if (!menu->settingPopup())
        menu->slot_setPageSignal();
    yvMenu_Setting *popup = menu->settingPopup();
    if (!popup || !QTest::qWaitFor([popup] { return popup->isVisible(); }, kWait))
        return false;
    g_ahead += yvMenu_Setting::kStepGapMs;
    QTest::mouseClick(popup->plusButton(), Qt::LeftButton);
    return true;
}

bool TestOnScreenXvfb::restore(QWidget *settledOn, bool movedFirst)
{
    const QRect maximised = m_window->geometry();
    if (movedFirst && !tellMoved(m_window, maximised.translated(1, 1)))
        return false;
    m_window->showNormal();
    if (!QTest::qWaitFor([&] { return !m_window->isMaximized() && m_window->geometry() != maximised; }, kWait))
        return false;
    return xvfbmain::settled(m_window, settledOn) && framedAndStill(m_window);
}

void TestOnScreenXvfb::zoomStepsKeepEveryControlReachable_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("English, then Russian") << 2;
    QTest::newRow("Russian") << 3;
}

void TestOnScreenXvfb::zoomStepsKeepEveryControlReachable()
{
    QFETCH(int, language);
    m_window = startOnScreen(100, language);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QCOMPARE(m_window->isMaximized(), smallScreen());
    yvProductWidget_ProductScanDevice *page = xvfbmain::openPage(m_window, "Larkspur L100", kWait);
    QVERIFY(page);
    QVERIFY(page->imageButton());
    QVERIFY(xvfbmain::settled(m_window, page));
    QStringList faults = everyFault(page);
    QVERIFY2(faults.isEmpty(), qPrintable("at 100 %: " + faults.join("; ")));

    for (int percent = 110; percent <= 200; percent += 10) {
        QVERIFY(zoomStep());
        QCOMPARE(m_window->zoom(), float(percent / 100.0));
        QVERIFY(xvfbmain::settled(m_window, page));
        faults = everyFault(page);
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("at %1 %: ").arg(percent) + faults.join("; ")));
    }

    // A change of language widens the minimum too: at 200 % from English to
    // Russian (the list's third row).
    if (language == 2) {
        yvMenu_Setting *popup = m_window->menuBar()->settingPopup();
        QVERIFY(popup);
        popup->languageList()->setCurrentIndex(2);
        QVERIFY(xvfbmain::settled(m_window, page));
        faults = everyFault(page);
        QVERIFY2(faults.isEmpty(), qPrintable("in Russian: " + faults.join("; ")));
    }

    // The small screen's window leaves the maximised state at 200 %.
    if (m_window->isMaximized()) {
        if (yvMenu_Setting *popup = m_window->menuBar()->settingPopup())
            popup->close();
        QVERIFY(restore(page));
        faults = everyFault(page);
        QVERIFY2(faults.isEmpty(), qPrintable("restored: " + faults.join("; ")));
    }
}

void TestOnScreenXvfb::zoomReadFromConfig_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("language");
    QTest::newRow("130 %, English") << 130 << 2;
    QTest::newRow("190 %, Russian") << 190 << 3;
}

void TestOnScreenXvfb::zoomReadFromConfig()
{
    QFETCH(int, percent);
    QFETCH(int, language);
    if (!smallScreen())
        QSKIP("a zoom saved in config.ini is tried on the small screen");
    m_window = startOnScreen(percent, language);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    yvProductWidget_ProductScanDevice *page = xvfbmain::openPage(m_window, "Larkspur L100", kWait);
    QVERIFY(page);
    QVERIFY(xvfbmain::settled(m_window, page));
    QStringList faults = everyFault(page);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
}

void TestOnScreenXvfb::restoredAfterZoomStaysOnScreen_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("movedFirst");
    QTest::newRow("English") << 2 << false;
    QTest::newRow("Russian") << 3 << false;
    // A move that reaches the window before the window manager's restored
    // geometry (a window manager may shift it by the borders it draws
    // first): the maximised size must not be taken for the restored one.
    QTest::newRow("Russian, a move told before the answer") << 3 << true;
}

void TestOnScreenXvfb::restoredAfterZoomStaysOnScreen()
{
    QFETCH(int, language);
    QFETCH(bool, movedFirst);
    if (smallScreen())
        QSKIP("the small screen's window starts maximised: zoomStepsKeepEveryControlReachable restores it");
    // A page, then maximised, zoomed to 200 % and restored: its minimum has
    // grown meanwhile.
    m_window = startOnScreen(100, language);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    yvProductWidget_ProductScanDevice *page = xvfbmain::openPage(m_window, "Larkspur L100", kWait);
    QVERIFY(page);
    QVERIFY(xvfbmain::settled(m_window, page));
    QVERIFY(framedAndStill(m_window));
    const QSize normal = m_window->size();
    m_window->showMaximized();
    QVERIFY(QTest::qWaitFor([&] { return m_window->isMaximized() && m_window->width() >= available().width() - 10; },
                            kWait));
    QVERIFY(xvfbmain::settled(m_window, page));
    for (int percent = 110; percent <= 200; percent += 10)
        QVERIFY(zoomStep());
    QCOMPARE(m_window->zoom(), 2.0f);
    m_window->menuBar()->settingPopup()->close();
    QVERIFY(xvfbmain::settled(m_window, page));

    QVERIFY(restore(page, movedFirst));
    QStringList faults = outOfReach(page);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    // Its normal size, as wide as its minimum now asks, within the room
    // the screen gives: not the maximised size cut to the screen.
    const QSize expected = QSize(qMax(normal.width(), m_window->minimumWidth()), normal.height())
                               .boundedTo(onscreen::roomFor(m_window));
    QCOMPARE(m_window->size(), expected);
}

void TestOnScreenXvfb::windowsFitTheScreen_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("language");
    QTest::newRow("150 %, English") << 150 << 2;
    QTest::newRow("200 %, Russian") << 200 << 3;
}

void TestOnScreenXvfb::windowsFitTheScreen()
{
    QFETCH(int, percent);
    QFETCH(int, language);
    m_window = startOnScreen(100, language);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    yvProductWidget_ProductScanDevice *page = xvfbmain::openPage(m_window, "Larkspur L100", kWait);
    QVERIFY(page);
    m_window->slot_updateInterfaceZoom(percent);
    QVERIFY(xvfbmain::settled(m_window, page));
    yvWidget_Main *area = m_window->pageArea();
    QStringList faults;

    // The image and firmware windows of the page.
    struct TaskWindow
    {
        const char *name;
        QPushButton *button;
        std::function<QWidget *()> window;
    };
    const QVector<TaskWindow> tasks{
        {"the image window", page->imageButton(), [area] { return area->imageWindow(); }},
        {"the firmware window", page->upgradeButton(), [area] { return area->firmwareWindow(); }},
    };
    for (const TaskWindow &task : tasks) {
        QVERIFY(task.button);
        QTest::mouseClick(task.button, Qt::LeftButton);
        QVERIFY2(QTest::qWaitFor([&] { return task.window() && task.window()->isVisible(); }, kWait), task.name);
        QWidget *window = task.window();
        QVERIFY2(framedAndStill(window), task.name);
        faults << offScreen(QLatin1String(task.name), window);
        window->close();
        QVERIFY2(QTest::qWaitFor([&] { return !task.window(); }, kWait), task.name);
    }

    // The menu's popups, each opened with its button (under "more" where
    // the menu is narrow) and closed with Escape.
    yvWidget_Menu *menu = m_window->menuBar();
    struct Popup
    {
        const char *name;
        const char *button;
        std::function<QWidget *()> popup;
    };
    const QVector<Popup> popups{
        {"the About popup", "aboutButton", [menu] { return static_cast<QWidget *>(menu->aboutPopup()); }},
        {"the Settings popup", "settingButton", [menu] { return static_cast<QWidget *>(menu->settingPopup()); }},
        {"the Tools popup", "toolsButton", [menu] { return static_cast<QWidget *>(menu->toolsPopup()); }},
    };
    for (const Popup &p : popups) {
        auto *button = menu->findChild<QPushButton *>(QLatin1String(p.button));
        QVERIFY(button);
        if (!button->isVisible() && menu->isNarrow())
            QTest::mouseClick(menu->findChild<QPushButton *>("moreButton"), Qt::LeftButton);
        QVERIFY2(QTest::qWaitFor([button] { return button->isVisible(); }, kWait), p.button);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY2(QTest::qWaitFor([&] { return p.popup() && p.popup()->isVisible(); }, kWait), p.name);
        QWidget *popup = p.popup();
        QVERIFY2(framedAndStill(popup), p.name);
        faults << offScreen(QLatin1String(p.name), popup);
        QTest::keyClick(popup, Qt::Key_Escape);
        QVERIFY2(QTest::qWaitFor([&] { return !p.popup(); }, kWait), p.name);
        if (menu->isExpanded())
            menu->slot_moreButtonClick();
    }

    // The character picker of the page's Terminator, opened with its
    // button and closed with CLOSE: all of it on the screen, its buttons
    // inside it and every text in its widget.
    {
        page->editorPane()->slot_itemClicked(QStringLiteral("Data Formatting"), QStringLiteral("Terminator"));
        yvControl_ItemConfiguration *row = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (yvControl_ItemConfiguration *r : page->findChildren<yvControl_ItemConfiguration *>())
                    if (r->pickerButton() && r->pickerButton()->isVisible())
                        row = r;
                return row != nullptr;
            },
            kWait));
        QTest::mouseClick(row->pickerButton(), Qt::LeftButton);
        QPointer<yvChildrenWidget_seltchars> picker = row->picker();
        QVERIFY(picker);
        QVERIFY2(framedAndStill(picker), "the character picker");
        faults << offScreen(QStringLiteral("the character picker"), picker);
        for (QWidget *part :
             {static_cast<QWidget *>(picker->closeButton()), static_cast<QWidget *>(picker->saveButton()),
              static_cast<QWidget *>(picker->elementList()),
              static_cast<QWidget *>(picker->selectionList())}) {
            const QRect at(part->mapTo(picker, QPoint(0, 0)), part->size());
            if (!part->isVisible() || !picker->rect().contains(at))
                faults << QStringLiteral("the picker's %1 at %2 in a picker %3")
                              .arg(nameOf(part), rectText(at), rectText(picker->rect()));
        }
        faults << painted::textsCut(picker);
        QTest::mouseClick(picker->closeButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return picker.isNull(); }, kWait));
    }

    // A message box: the close question, answered "No" once the window
    // manager has framed it and it has stood still for a while.
    {
        testsupport::DialogAnswerer answerer;
        answerer.answerMessage(yvSVC_translate(QStringLiteral("No")));
        QRect last;
        int still = 0;
        answerer.setAnswerWhen([&](const QWidget *box) {
            const QWindow *handle = box->windowHandle();
            const QRect now = frameOf(box);
            still = handle && !handle->frameMargins().isNull() && now == last ? still + 1 : 0;
            last = now;
            return still >= 10;
        });
        answerer.setOnShown([&](const testsupport::ShownDialog &) {
            faults << offScreen(QStringLiteral("the close question"), QApplication::activeModalWidget());
        });
        m_window->setCloseAnswerForTesting({});
        m_window->close();
        QVERIFY(QTest::qWaitFor([&] { return !answerer.pending(); }, kWait));
        m_window->setCloseAnswerForTesting([] { return true; });
        QVERIFY(m_window->isVisible());
        QCOMPARE(answerer.count(), 1);
    }
    faults.removeAll(QString());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
}

void TestOnScreenXvfb::longNameStaysInTheWindow_data()
{
    QTest::addColumn<bool>("home");
    QTest::addColumn<QString>("name");
    // The key Alt would take to the tab were an "&" of the name taken as a
    // shortcut mark (0: none).
    QTest::addColumn<int>("key");
    const QString name = QStringLiteral("Larkspur L100 Industrial Extended Range HD Scanner Rev B");
    QTest::newRow("its tab") << false << name << 0;
    QTest::newRow("the home page") << true << name << 0;
    QTest::newRow("its tab, an & in the name")
        << false << QStringLiteral("Larkspur R&D Industrial Extended Range HD Scanner Rev B") << int(Qt::Key_D);
}

void TestOnScreenXvfb::longNameStaysInTheWindow()
{
    QFETCH(bool, home);
    QFETCH(QString, name);
    QFETCH(int, key);
    // A HID text scanner of the Larkspur platform whose name the catalogue
    // does not know, beside the Larkspur L100 already listed.
    const QJsonObject values{{"INF_HW", name}, {"INFPLT", "LKA1"}};
    // The simulator keeps the id of a scanner that went: one per row.
    const QString id = home ? QStringLiteral("long-home")
                            : key ? QStringLiteral("long-tab-amp") : QStringLiteral("long-tab");
    QVERIFY2(!m_sim->addHid(id, "text", "dev", QJsonObject{{"values", values}}).isEmpty(),
             qPrintable(m_sim->error()));
    // Afterwards the scanner goes, and the history is as before, in the
    // model and in its file: the long name is no recent product of the
    // home page of a later case.
    const QString history = m_app->app() + QStringLiteral("/config/history.json");
    struct Restore
    {
        testsupport::ScannerSim *sim;
        QString id;
        QString name;
        QString history;
        QByteArray before;
        ~Restore()
        {
            sim->remove(id);
            hometest::forgetRecentProduct(name);
            testsupport::writeFile(history, before);
        }
    } restore{m_sim.get(), id, name, history, testsupport::readFile(history)};

    m_window = startOnScreen(200, 3);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QVERIFY(xvfbmain::openPage(m_window, "Larkspur L100", kWait));
    m_window->pageArea()->slot_triggerHomePage();
    yvProductWidget_ProductScanDevice *page = xvfbmain::openPage(m_window, name, kWait);
    QVERIFY(page);
    QVERIFY(xvfbmain::settled(m_window, page));
    if (home) {
        homePageFits(name);
        return;
    }

    yvMainWidget_ProductButton *bar = m_window->pageArea()->tabBar();
    QCOMPARE(bar->tabs().size(), 2);
    const _sProductPageButtonInfo *shortTab = bar->tabs()[0];
    const _sProductPageButtonInfo *longTab = bar->tabs()[1];
    const QString caption = yvMainWidget_ProductButton::tabText(name, 1, QString());
    QStringList faults;
    const QWidget *viewport = scrollArea()->viewport();
    if (QFontMetrics(longTab->button->font()).horizontalAdvance(caption) <= viewport->width())
        faults << QStringLiteral("the caption fits the window: nothing to try");
    // Nothing reaches past the window's area: the bar, its tabs, the page.
    const int barRight = bar->mapTo(scrollArea()->widget(), QPoint(bar->width(), 0)).x();
    if (barRight > viewport->width())
        faults << QStringLiteral("the tab bar reaches %1 in an area %2 wide")
                      .arg(barRight)
                      .arg(viewport->width());
    for (const _sProductPageButtonInfo *tab : bar->tabs())
        if (tab->container->geometry().right() >= bar->width())
            faults << QStringLiteral("the tab '%1' ends at %2 in a bar %3 wide")
                          .arg(tab->button->text())
                          .arg(tab->container->geometry().right())
                          .arg(bar->width());
    const int pageRight = page->mapTo(scrollArea()->widget(), QPoint(page->width(), 0)).x();
    if (pageRight > viewport->width())
        faults
            << QStringLiteral("the page reaches %1 in an area %2 wide").arg(pageRight).arg(viewport->width());
    // The long caption shows its start, as drawn ("&" and all), named
    // whole by its tip and to assistive tools; the other is whole; both fit
    // their buttons.
    const QString shown = painted::drawnText(longTab->button);
    if (!shown.endsWith(QChar(0x2026)) || shown.size() < 13 || !caption.startsWith(shown.chopped(1)))
        faults << QStringLiteral("the long caption is drawn as '%1'").arg(shown);
    if (longTab->button->toolTip() != controlscale::zoomedToolTip(caption.toHtmlEscaped(), 2.0f))
        faults << QStringLiteral("the long tab's tip is '%1'").arg(longTab->button->toolTip());
    if (accessibleName(longTab->button) != caption)
        faults << QStringLiteral("the long tab is read as '%1'").arg(accessibleName(longTab->button));
    const QString shortCaption = yvMainWidget_ProductButton::tabText("Larkspur L100", 1, QString());
    if (shortTab->button->text() != shortCaption)
        faults << QStringLiteral("the short caption is shown as '%1'").arg(shortTab->button->text());
    faults << painted::textsCut(bar);
    // A name is no caption with a shortcut: Alt and the letter after its
    // "&" leave the other tab selected.
    if (key) {
        QTest::mouseClick(shortTab->button, Qt::LeftButton);
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        QSignalSpy pressed(longTab->button, &QPushButton::pressed);
        QTest::keyClick(m_window, Qt::Key(key), Qt::AltModifier);
        if (pressed.count() != 0 || bar->activeId() != shortTab->id)
            faults << QStringLiteral("Alt+%1 pressed the tab '%2'").arg(QKeySequence(key).toString(), caption);
    }
    faults.removeAll(QString());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
}

void TestOnScreenXvfb::homePageFits(const QString &name)
{
    // Home, with the menu's own button (under "more" where the menu is
    // narrow, which is closed again).
    yvWidget_Menu *menu = m_window->menuBar();
    auto *homeButton = menu->findChild<QPushButton *>("homeButton");
    QVERIFY(homeButton);
    if (!homeButton->isVisible() && menu->isNarrow())
        QTest::mouseClick(menu->findChild<QPushButton *>("moreButton"), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([homeButton] { return homeButton->isVisible(); }, kWait));
    QTest::mouseClick(homeButton, Qt::LeftButton);
    if (menu->isExpanded())
        menu->slot_moreButtonClick();
    yvMainWidget_HomePage *homePage = m_window->pageArea()->homePage();
    QVERIFY(QTest::qWaitFor([homePage] { return homePage->isVisible(); }, kWait));
    QVERIFY(xvfbmain::settled(m_window, homePage));

    QStringList faults;
    // Nothing of it reaches past the window's area: no part is wider than
    // the window lets it be, and no bar scrolls sideways.
    QWidget *container = scrollArea()->widget();
    const QWidget *viewport = scrollArea()->viewport();
    if (scrollArea()->horizontalScrollBar()->isVisible())
        faults << QStringLiteral("the window scrolls sideways: its content is %1 wide in an area %2 wide")
                      .arg(container->width())
                      .arg(viewport->width());
    QList<QWidget *> parts = homePage->findChildren<QWidget *>();
    parts << homePage;
    for (QWidget *w : parts) {
        if (!w->isVisible())
            continue;
        const int right = w->mapTo(container, QPoint(w->width(), 0)).x();
        if (right > viewport->width())
            faults << QStringLiteral("%1 reaches %2 in an area %3 wide")
                          .arg(nameOf(w))
                          .arg(right)
                          .arg(viewport->width());
    }
    // The long name shows its start, named whole by its tip and to
    // assistive tools.
    auto cut = [&](const QString &where, QLabel *label) {
        const QString shown = label->text();
        if (!shown.endsWith(QChar(0x2026)) || !name.startsWith(shown.chopped(1)))
            faults << QStringLiteral("%1 shows '%2'").arg(where, shown);
        if (label->toolTip() != controlscale::zoomedToolTip(name, 2.0f))
            faults << QStringLiteral("%1 has the tip '%2'").arg(where, label->toolTip());
        if (accessibleName(label) != name)
            faults << QStringLiteral("%1 is read as '%2'").arg(where, accessibleName(label));
    };
    const QVector<_sHistroyButtonInfo *> &recent = homePage->offlinePanel()->histroyItems();
    QVERIFY(!recent.isEmpty());
    QCOMPARE(recent.first()->entry.productName, name);
    cut(QStringLiteral("the recent product"), recent.first()->nameLabel);
    yvHomePageWidget_deviceList *list = homePage->deviceList();
    QVector<_sdevicePortInfo> devices;
    list->getDevicePortInfoList(devices);
    int listed = 0;
    for (const _sdevicePortInfo &d : devices) {
        if (d.deviceInfo.value("productName") == name) {
            cut(QStringLiteral("the listed device"), list->nameLabelOf(d.id));
            ++listed;
        }
    }
    QCOMPARE(listed, 1);
    // Where the screen gives room, the list keeps its title whole.
    if (!smallScreen() && list->titleLabel()->text() != yvSVC_translate(QStringLiteral("DETECTED DEVICES")))
        faults << QStringLiteral("the list's title shows '%1'").arg(list->titleLabel()->text());
    faults << painted::textsCut(homePage);
    faults.removeAll(QString());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
}

void TestOnScreenXvfb::seriesVariantsToldApartAt200_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("English") << 2;
    QTest::newRow("Russian") << 3;
    QTest::newRow("Chinese") << 1;
}

void TestOnScreenXvfb::seriesVariantsToldApartAt200()
{
    QFETCH(int, language);
    if (smallScreen())
        QSKIP("the series page is tried on the large screen");
    // Started at 200 % in the window of a first start, which grows to its
    // minimum.
    m_window = startOnScreen(200, language);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    yvMainWidget_HomePage *home = m_window->pageArea()->homePage();
    // The series of the Larkspur scanners, then the product with two
    // variants, each opened with a click on its tile.
    QPushButton *seriesTile = nullptr;
    for (const _sProductTitleInfo *t : home->offlinePanel()->productTiles())
        if (t->buttonName == QLatin1String("Handheld Scanners"))
            seriesTile = t->tile;
    QVERIFY(seriesTile);
    QTest::mouseClick(seriesTile, Qt::LeftButton);
    yvHomePageWidget_productSeries *series = home->seriesPage();
    QVERIFY(series && series->isVisible());
    QPushButton *productTile = nullptr;
    for (const _sSeriesProductInfo *p : series->productTiles())
        if (p->caption->text() == QLatin1String("Larkspur L100"))
            productTile = p->tile;
    QVERIFY(productTile);
    QTest::mouseClick(productTile, Qt::LeftButton);
    QVERIFY(series->detailPanel()->isVisible());
    QVERIFY(xvfbmain::settled(m_window, series));

    // What a widget shows of a name within an area: the lines drawn there,
    // joined, each cut to what the widget lets be seen.
    QStringList faults;
    auto shownIn = [&faults](QWidget *widget, const QRect &area, const QString &name) {
        const QPair<int, int> seen = painted::seenSpan(widget);
        QStringList lines;
        for (const painted::DrawnText &d : painted::drawnTexts(widget)) {
            if (!area.contains(d.at.toPoint()))
                continue;
            lines << d.text.trimmed();
            if (d.at.x() < seen.first - 1 || d.at.x() + d.width > seen.second + 1)
                faults << QStringLiteral("'%1' drawn as '%2' from %3 to %4, seen %5 to %6")
                              .arg(name, d.text)
                              .arg(d.at.x())
                              .arg(d.at.x() + d.width)
                              .arg(seen.first)
                              .arg(seen.second);
        }
        return lines.join(' ');
    };
    // Whole (wrapped where it must be); cut only where a word of the name is
    // wider than all the room there is, and then named whole by the tool tip.
    auto toldWhole = [&faults](const QString &name, const QString &shown, const QString &toolTip,
                               const QFont &font, int room) {
        if (shown == name)
            return;
        if (QTextDocumentFragment::fromHtml(toolTip).toPlainText() != name)
            faults << QStringLiteral("'%1' drawn as '%2' without its name as tool tip").arg(name, shown);
        const int word = painted::widestWord(QFontMetrics(font), name);
        if (word <= room)
            faults << QStringLiteral("'%1' drawn as '%2', though its widest word needs %3 of %4")
                          .arg(name, shown)
                          .arg(word)
                          .arg(room);
    };

    // The list's rows.
    QListWidget *list = series->detailList();
    QCOMPARE(list->count(), 2);
    QFont rowFont = list->font(); // the rows' text is bold
    rowFont.setBold(true);
    QStringList shown;
    int tips = 0;
    for (int row = 0; row < list->count(); ++row) {
        const QListWidgetItem *item = list->item(row);
        const QRect rect = list->visualItemRect(item);
        shown << shownIn(list->viewport(), rect, item->text());
        toldWhole(item->text(), shown.last(), item->toolTip(), rowFont,
                  qMin(rect.width(), list->viewport()->width()));
        // A tip that names a row whole is sized by the zoom, as every tip.
        if (!item->toolTip().isEmpty()) {
            ++tips;
            if (item->toolTip() != controlscale::zoomedToolTip(item->text(), 2.0f))
                faults << QStringLiteral("'%1' has the tip '%2'").arg(item->text(), item->toolTip());
        }
        // Each row lies within the list, as it tells assistive tools.
        if (rect.left() < 0 || rect.right() >= list->viewport()->width())
            faults << QStringLiteral("'%1' spans %2..%3 in a list %4 wide")
                          .arg(item->text())
                          .arg(rect.left())
                          .arg(rect.right())
                          .arg(list->viewport()->width());
    }
    if (QSet<QString>(shown.begin(), shown.end()).size() != shown.size())
        faults << QStringLiteral("rows drawn alike: '%1'").arg(shown.join("', '"));

    // The label above the list names the product, also to assistive tools.
    QLabel *label = series->detailLabel();
    const QString product = QStringLiteral("Larkspur L100");
    toldWhole(product, shownIn(label, label->rect(), product), label->toolTip(), label->font(), label->width());
    if (accessibleName(label) != product)
        faults << QStringLiteral("the label is read as '%1'").arg(accessibleName(label));
    if (!label->toolTip().isEmpty() && label->toolTip() != controlscale::zoomedToolTip(product, 2.0f))
        faults << QStringLiteral("the label has the tip '%1'").arg(label->toolTip());
    // At 200 % the rows wrap: the tips are there to be checked.
    if (tips == 0)
        faults << QStringLiteral("no row carries a tip");
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
}

QTEST_MAIN(TestOnScreenXvfb)
#include "test_onscreen_xvfb.moc"
