// The real main window on a real X server 1600 pixels wide (xvfb-run, no
// window manager), driven as a user drives it: zoomed in step by step with
// the Settings popup's plus button from 100 % to 200 % on a device page, the
// window stays inside the screen's available area after every step and the
// menu, HELP, the editor's Load and Save and the View Image button can be
// seen whole; and at 200 % the product series page names every variant of a
// product so that each can be told from the others (whole, or drawn with its
// middle left out and its whole name as tool tip), in English, Russian and
// Chinese.
#include "core/app/tolvane.h"
#include "navigation/yvhomepagewidget_offlinedevice.h"
#include "navigation/yvhomepagewidget_productseries.h"
#include "navigation/yvmainwidget_homepage.h"
#include "navigation/yvmenu_setting.h"
#include "navigation/yvwidget_bottom.h"
#include "navigation/yvwidget_main.h"
#include "navigation/yvwidget_menu.h"
#include "pages/yvproductscanwidget_devicemidconfigs.h"
#include "pages/yvproductwidget_productscandevice.h"
#include "painted.h"
#include "platform/clock.h"
#include "xvfb_main_window.h"

#include <QAccessible>
#include <QComboBox>
#include <QCursor>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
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

QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name) : QString();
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
    void seriesVariantsToldApartAt200_data();
    void seriesVariantsToldApartAt200();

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
    // Started at 200 % in the window of a first start, which grows to its
    // minimum.
    m_window = xvfbmain::startWindow(*m_app, 200, QSize(1150, 900), true, language, QPoint(225, 40));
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
        if (toolTip != name)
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
    for (int row = 0; row < list->count(); ++row) {
        const QListWidgetItem *item = list->item(row);
        const QRect rect = list->visualItemRect(item);
        shown << shownIn(list->viewport(), rect, item->text());
        toldWhole(item->text(), shown.last(), item->toolTip(), rowFont,
                  qMin(rect.width(), list->viewport()->width()));
    }
    if (QSet<QString>(shown.begin(), shown.end()).size() != shown.size())
        faults << QStringLiteral("rows drawn alike: '%1'").arg(shown.join("', '"));

    // The label above the list names the product, also to assistive tools.
    QLabel *label = series->detailLabel();
    const QString product = QStringLiteral("Larkspur L100");
    toldWhole(product, shownIn(label, label->rect(), product), label->toolTip(), label->font(),
              label->width());
    if (accessibleName(label) != product)
        faults << QStringLiteral("the label is read as '%1'").arg(accessibleName(label));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
}

QTEST_MAIN(TestOnScreenXvfb)
#include "test_onscreen_xvfb.moc"
