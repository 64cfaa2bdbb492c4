// Texts that follow the zoom, in the real main window on a real X server
// (xvfb-run), driven as a user drives it: device tiles listed at 200 %
// (before the window shows, and while it is up) show their captions whole;
// the device page header's version label and the setting-code panel's
// refusal text take the zoomed point size, the refusal text painted inside
// the panel's border right under its title; the MODIFIED PARAMETERS header
// holds every word of its labels at 50 % in a 700 pixel window; and in a
// window narrower than its minimum (no window manager holds it) the opened
// "more" column stands centred in what is seen of the bar.
#include "controls/scaling.h"
#include "controls/setcode_image.h"
#include "controls/yvcontrol_itemconfiguration.h"
#include "controls/yvcontrol_wxpandtablewidget.h"
#include "controls/yvproductscanwidget_composites.h"
#include "core/app/tolvane.h"
#include "core/runconfig.h"
#include "core/translations.h"
#include "device/serialmonitorthread.h"
#include "home_test_util.h"
#include "navigation/yvhomepagewidget_devicelist.h"
#include "navigation/yvmainwidget_homepage.h"
#include "navigation/yvwidget_main.h"
#include "navigation/yvwidget_menu.h"
#include "pages/yvmainwidget_productpage.h"
#include "pages/yvproductscanwidget_devicemidconfigs.h"
#include "pages/yvproductscanwidget_devicerighttable.h"
#include "pages/yvproductwidget_productscandevice.h"
#include "pagetest.h"
#include "painted.h"
#include "platform/serial.h"
#include "scannersim.h"
#include "xvfb_main_window.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTableWidget>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {

constexpr int kWait = 60000; // every wait ends on its condition

} // namespace

class TestZoomXvfb : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void tileCaptionsWholeAt200();
    void headerVersionFollowsZoom();
    void refusalTextFollowsZoom();
    void modifiedHeaderWordsWholeAt50();
    void moreColumnCentredOnWhatIsSeen();

private:
    // A main window started with the zoom in config.ini, shown at the size.
    void startWindow(int percent, const QSize &size, bool show = true);
    yvHomePageWidget_deviceList *list() const { return xvfbmain::deviceList(m_window); }
    // Opens the page of the listed device of the product and waits for its
    // read to end.
    yvProductWidget_ProductScanDevice *openPage(const QString &productName)
    {
        return xvfbmain::openPage(m_window, productName, kWait);
    }
    // Waits until the layout around a shown widget has come to rest.
    bool settled(QWidget *shown) { return xvfbmain::settled(m_window, shown); }

    std::unique_ptr<testsupport::TempAppFolder> m_app;
    std::unique_ptr<testsupport::ScannerSim> m_sim;
    Tolvane *m_window = nullptr;
};

void TestZoomXvfb::initTestCase()
{
    m_app = std::make_unique<testsupport::TempAppFolder>();
    QVERIFY(hometest::installShippedCatalogue(*m_app));
    m_sim = std::make_unique<testsupport::ScannerSim>();
    QVERIFY2(xvfbmain::addScanners(*m_sim), qPrintable(m_sim->error()));
}

void TestZoomXvfb::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

void TestZoomXvfb::cleanupTestCase()
{
    m_sim.reset();
    m_app.reset();
}

void TestZoomXvfb::startWindow(int percent, const QSize &size, bool show)
{
    m_window = xvfbmain::startWindow(*m_app, percent, size, show);
    if (show)
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestZoomXvfb::tileCaptionsWholeAt200()
{
    // A start at 200 %: the monitors list the simulated scanners once the
    // window is up; then one more device comes.
    startWindow(200, QSize(1600, 900));
    auto listed = [this] {
        QVector<_sdevicePortInfo> devices;
        list()->getDevicePortInfoList(devices);
        return devices;
    };
    QTRY_COMPARE_WITH_TIMEOUT(listed().size(), 2, kWait);
    QVERIFY(settled(list()));
    list()->slot_findNewHIDDevice(hometest::hidDevice("/dev/hidraw-zoom", "Larkspur L100 HD", 1, 0xABCD));
    QVERIFY(settled(list()));
    const QVector<_sdevicePortInfo> devices = listed();
    QCOMPARE(devices.size(), 3);
    QStringList cut;
    for (const _sdevicePortInfo &d : devices) {
        QPushButton *tile = list()->tileOf(d.id);
        QVERIFY(tile && tile->isVisible());
        for (QLabel *label : tile->findChildren<QLabel *>()) {
            if (label->text().isEmpty())
                continue;
            // Drawn bold (the style sheet's weight) at the zoomed size, and
            // whole (the list is not at its cap).
            QVERIFY2(label->font().bold(), qPrintable(label->text()));
            QCOMPARE(label->font().pointSize(),
                     controlscale::scaledPointSize(controlscale::baseFontSize(label), 2.0f));
            QVERIFY2(label->toolTip().isEmpty(), qPrintable(label->text() + " is elided"));
        }
        cut += painted::textsCut(tile);
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
}

void TestZoomXvfb::headerVersionFollowsZoom()
{
    startWindow(100, QSize(1600, 900));
    yvProductWidget_ProductScanDevice *page = openPage("NX-2300");
    QVERIFY(page);
    QLabel *version = page->versionLabel();
    QVERIFY(!version->text().isEmpty());
    for (int percent : {200, 50, 100}) {
        m_window->slot_updateInterfaceZoom(percent);
        QVERIFY(settled(page));
        const float zoom = percent / 100.0f;
        QCOMPARE(version->font().pointSize(), controlscale::scaledPointSize(10, zoom));
        // The status label is the header's other 10 pt text: both alike.
        QCOMPARE(version->font().pointSize(), page->statusLabel()->font().pointSize());
        const QStringList cut = painted::textsCut(page->batteryBlock());
        QVERIFY2(cut.isEmpty(), qPrintable(QString::number(percent) + ": " + cut.join("; ")));
    }
}

void TestZoomXvfb::refusalTextFollowsZoom()
{
    startWindow(200, QSize(1600, 900));
    yvProductWidget_ProductScanDevice *page = openPage("Larkspur L100");
    QVERIFY(page);
    yvProductScanWidget_MinMaxControl *range = pagetest::pickMinMax(page->editorPane(), "Symbologies", "Code 128");
    QVERIFY(range);
    QCOMPARE(range->rows().size(), 2);
    // The user types a minimum above the maximum.
    pagetest::typeInto(range->rows()[0], "40");
    pagetest::typeInto(range->rows()[1], "10");
    yvControl_SetCodeImage *image = page->changesPane()->codeImage();
    QLabel *text = image->imageLabel();
    QTRY_VERIFY_WITH_TIMEOUT(text->text().contains("greater than"), kWait);
    // Zoom and window width: at 50 % the panel in three widths of the
    // three-pane layout, where the wrapped lines come near its sides.
    const QVector<QPair<int, int>> cases{{200, 1600}, {50, 1600},  {50, 1100},
                                         {50, 800},   {100, 1600}, {100, 1000}};
    for (const auto &c : cases) {
        const int percent = c.first;
        m_window->slot_updateInterfaceZoom(percent);
        m_window->resize(c.second, 900);
        QVERIFY(settled(page));
        QCOMPARE(text->font().pointSize(), controlscale::scaledPointSize(9, percent / 100.0f));
        const QStringList cut = painted::textsCut(image);
        QVERIFY2(cut.isEmpty(), qPrintable(QString::number(percent) + ": " + cut.join("; ")));
        // The red text as the label paints it: inside the 1-pixel border
        // with at least 3 pixels to spare on every side, and starting within
        // a line of the label's top, which is the title's bottom.
        const QImage shot = text->grab().toImage();
        const QRect ink = painted::inkRect(shot, shot.rect());
        QVERIFY2(!ink.isNull(), qPrintable(QString::number(percent) + ": no text painted"));
        const int room = 1 + 3;
        const QRect inside = QRect(QPoint(0, 0), text->size()).adjusted(room, room, -room, -room);
        const QString where = QStringLiteral("%1 % in a %8 pixel window: text %2,%3 %4x%5 in a %6x%7 label")
                                  .arg(percent)
                                  .arg(ink.x())
                                  .arg(ink.y())
                                  .arg(ink.width())
                                  .arg(ink.height())
                                  .arg(text->width())
                                  .arg(text->height())
                                  .arg(m_window->width());
        QVERIFY2(inside.contains(ink), qPrintable(where + " touches the border"));
        QCOMPARE(text->mapTo(image, QPoint(0, 0)).y(),
                 image->titleLabel()->mapTo(image, QPoint(0, image->titleLabel()->height())).y());
        QVERIFY2(ink.top() <= QFontMetrics(text->font()).height(),
                 qPrintable(where + " stands far below the title"));
    }
}

void TestZoomXvfb::modifiedHeaderWordsWholeAt50()
{
    startWindow(100, QSize(1600, 900));
    yvProductWidget_ProductScanDevice *page = openPage("NX-2300");
    QVERIFY(page);
    m_window->slot_updateInterfaceZoom(50);
    QVERIFY(settled(page));
    yvControl_WxpandTableWidget *modified = nullptr;
    for (yvControl_WxpandTableWidget *table : page->findChildren<yvControl_WxpandTableWidget *>())
        if (table->title() == QLatin1String("MODIFIED PARAMETERS"))
            modified = table;
    QVERIFY(modified && modified->isOpen());
    QHeaderView *header = modified->table()->horizontalHeader();
    QCOMPARE(header->count(), 5);
    // Narrowing down to 700 pixels (the window keeps what its rule and its
    // page need); the panes share a row while the page is wide enough.
    for (int width : {1000, 900, 800, 700}) {
        m_window->resize(width, 800);
        QVERIFY(settled(page));
        QVERIFY(header->isVisible());
        // Each line of each section's label, in the header's font, within
        // the section less the style's margins on both sides.
        const QFontMetrics metrics(header->font());
        const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        QStringList cut;
        for (int column = 0; column < header->count(); ++column) {
            const QString label = header->model()->headerData(column, Qt::Horizontal).toString();
            for (const QString &line : label.split('\n'))
                if (metrics.horizontalAdvance(line) > header->sectionSize(column) - margins)
                    cut << QStringLiteral("'%1' needs %2, has %3")
                               .arg(line)
                               .arg(metrics.horizontalAdvance(line))
                               .arg(header->sectionSize(column) - margins);
        }
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("window %1 wide, panes in %2 rows: ")
                                               .arg(m_window->width())
                                               .arg(4 - page->layoutMode()) +
                                           cut.join("; ")));
    }
}

void TestZoomXvfb::moreColumnCentredOnWhatIsSeen()
{
    startWindow(200, QSize(1600, 900));
    yvProductWidget_ProductScanDevice *page = openPage("NX-2300");
    QVERIFY(page);
    // The X server alone resizes the window below its minimum, as a tiling
    // window manager does, or any client where no window manager runs.
    const int narrow = 900;
    QVERIFY(m_window->minimumWidth() > narrow);
    m_window->windowHandle()->resize(narrow, 900);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->width(), narrow, kWait);
    QVERIFY(settled(page));
    yvWidget_Menu *menu = m_window->menuBar();
    QVERIFY(menu->isNarrow());
    QVERIFY(menu->width() > menu->visibleWidth());
    menu->slot_moreButtonClick();
    QVERIFY(settled(page));
    const auto *scroll = m_window->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
    const QRect seen(scroll->viewport()->mapTo(m_window, QPoint(0, 0)), scroll->viewport()->size());
    const int seenCentre = menu->mapTo(m_window, QPoint(0, 0)).x() + menu->visibleWidth() / 2;
    for (const char *name : {"homeButton", "aboutButton", "settingButton", "toolsButton"}) {
        auto *button = menu->findChild<QPushButton *>(name);
        QVERIFY(button && button->isVisible());
        const QRect at(button->mapTo(m_window, QPoint(0, 0)), button->size());
        QVERIFY2(seen.contains(at), name);
        QVERIFY2(qAbs(at.center().x() - seenCentre) <= 2,
                 qPrintable(QStringLiteral("%1 centred at %2, the seen bar at %3")
                                .arg(QLatin1String(name))
                                .arg(at.center().x())
                                .arg(seenCentre)));
    }
    menu->slot_moreButtonClick();
}

QTEST_MAIN(TestZoomXvfb)
#include "test_zoom_xvfb.moc"
