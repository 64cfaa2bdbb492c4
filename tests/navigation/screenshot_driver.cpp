// Drives the real main window for scripts/screenshots.sh under an X server:
// simulated scanners (a wireless dongle with an STX/ETX remote through the
// fake hidapi library, and a text scanner with a camera on the fake hidapi
// library that answers "IMGCAT03" with a QR Code drawn by zint), then the home page with its tiles, a device
// page after its read, its firmware window, the image window after one
// AUTO PHOTO capture, a product series page, the About, Settings and Tools
// popups and the narrow menu, then the device page in a narrow window and
// at 200 %, the home page at 200 % and the device page's menu opened under
// its "more" button at 200 % in a window narrower than its minimum. Each
// picture is taken as X draws it, with ImageMagick's import of the root
// window, into the folder given as the only argument.
#include "../device/imagetest.h"
#include "core/app/tolvane.h"
#include "core/runconfig.h"
#include "core/translations.h"
#include "device/serialmonitorthread.h"
#include "home_test_util.h"
#include "navigation/page_area_rules.h"
#include "navigation/yvhomepagewidget_devicelist.h"
#include "navigation/yvmainwidget_homepage.h"
#include "navigation/yvwidget_main.h"
#include "navigation/yvwidget_menu.h"
#include "pages/yvchildrenwidget_imageview.h"
#include "pages/yvmainwidget_productpage.h"
#include "pages/yvproductscanwidget_readconfigs.h"
#include "pages/yvproductwidget_productscandevice.h"
#include "platform/serial.h"
#include "scannersim.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QKeyEvent>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

namespace {
QString g_out;

void settle(int ms = 600)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool shoot(const QString &name)
{
    settle();
    const QString file = g_out + "/" + name + ".png";
    const int rc = testsupport::runProgram("import", {"-window", "root", file}, nullptr, 30000);
    std::printf("%s %s\n", rc == 0 ? "wrote" : "FAILED", qPrintable(file));
    return rc == 0;
}

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (done())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return done();
}

bool readWindowOpen()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<yvProductScanWidget_ReadWindow *>(w))
            return true;
    return false;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    g_out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(g_out);

    testsupport::TempAppFolder folder;
    testsupport::ScannerSim sim;
    if (!testsupport::ScannerSim::fakeHidLoaded() || !sim.start() || !hometest::installShippedCatalogue(folder)) {
        std::fprintf(stderr, "no simulator, fake hidapi library or catalogue: %s\n", qPrintable(sim.error()));
        return 1;
    }
    folder.writeFile("config/config.ini", "[HIDVID]:[0x34EB]\n[Language]:[2]\n");
    RunConfig config;
    yvSVC_readConfig(config);
    yvSVC_setLanguage(2);

    // No serial port of the machine is probed: the serial scan lists only
    // the folder's links, and none is made.
    const QString link = folder.serialLinks() + QStringLiteral("/none");
    // Only HID devices are pictured: a text scanner on a pty would answer
    // with the camera scanner's identity, and the device list rightly shows
    // one device seen on two ports as one tile.
    const QString donglePath = sim.addHid("dongle", "dongle", "dev", {{"remote", "stx"}});
    // The camera's picture: a QR Code as zint draws it, as a raw grey frame.
    const int camWidth = 320, camHeight = 240;
    const QString framePath = folder.root() + "/camera-frame.raw";
    if (imagetest::qrFrame(QStringLiteral("Tolvane image window"), camWidth, camHeight, framePath).size() !=
        camWidth * camHeight) {
        std::fprintf(stderr, "no camera frame (python3 and zint needed)\n");
        return 1;
    }
    const QString camPath = sim.addHid(
        "cam", "text", "dev",
        {{"camera", QJsonObject{{"frame", framePath}, {"width", camWidth}, {"height", camHeight}, {"compression", "zlib"}}}});

    auto *window = new Tolvane;
    yvWidget_Main *area = window->pageArea();
    yvHomePageWidget_deviceList *list = area->homePage()->deviceList();
    list->serialMonitor()->setPortFilter(
        [link](const platform::SerialPortEntry &e) { return e.byIdLink == link; });
    window->setGeometry(40, 30, 1500, 920);
    window->show();
    // The pointer rests in the screen's corner, where it hovers over no
    // item (a history item shows its close button while hovered).
    QCursor::setPos(1599, 999);

    auto listed = [&](const QString &port) {
        QVector<_sdevicePortInfo> devices;
        list->getDevicePortInfoList(devices);
        for (const _sdevicePortInfo &d : devices)
            if (pagearea::portString(d.portInfo) == port)
                return d;
        return _sdevicePortInfo();
    };
    const QStringList ports{donglePath, camPath};
    waitFor([&] {
        for (const QString &p : ports)
            if (listed(p).id.isEmpty())
                return false;
        return true;
    }, 30000);
    for (const QString &p : ports)
        if (listed(p).id.isEmpty())
            std::fprintf(stderr, "%s is not listed\n", qPrintable(p));
    bool ok = shoot("home");

    bool firmwareTaken = false;
    // A device page after its read.
    const _sdevicePortInfo device = listed(ports.first());
    if (QPushButton *tile = list->tileOf(device.id)) {
        QTest::mouseClick(tile, Qt::LeftButton);
        waitFor([&] { return area->pageOf(device.id) != nullptr; }, 10000);
        settle(1000);
        waitFor([] { return !readWindowOpen(); }, 60000);
        ok = shoot("devicepage") && ok;
        // The firmware-upgrade and image windows of that page.
        if (yvProductWidget_ProductScanDevice *scan = area->pageOf(device.id)->devicePage()) {
            if (scan->upgradeButton()) {
                QTest::mouseClick(scan->upgradeButton(), Qt::LeftButton);
                ok = shoot("firmware") && ok;
                firmwareTaken = true;
                if (QWidget *w = area->firmwareWindow())
                    w->close();
                waitFor([area] { return !area->firmwareWindow(); }, 5000);
            }
        }
    } else {
        std::fprintf(stderr, "no tile for %s\n", qPrintable(ports.first()));
        ok = false;
    }

    // The image window of the camera scanner's page, after one AUTO PHOTO
    // capture has brought its thumbnail.
    bool imageTaken = false;
    const _sdevicePortInfo cam = listed(camPath);
    if (QPushButton *tile = list->tileOf(cam.id)) {
        area->slot_triggerHomePage();
        settle(300);
        QTest::mouseClick(tile, Qt::LeftButton);
        waitFor([&] { return area->pageOf(cam.id) != nullptr; }, 10000);
        settle(1000);
        waitFor([] { return !readWindowOpen(); }, 60000);
        yvMainWidget_ProductPage *page = area->pageOf(cam.id);
        yvProductWidget_ProductScanDevice *scan = page ? page->devicePage() : nullptr;
        if (scan && scan->imageButton()) {
            QTest::mouseClick(scan->imageButton(), Qt::LeftButton);
            auto *view = qobject_cast<yvChildrenWidget_ImageView *>(area->imageWindow());
            if (view) {
                settle(300);
                QTest::mouseClick(view->autoButton(), Qt::LeftButton);
                if (waitFor([view] { return view->entryCount() == 1 && !view->isBusy(); }, 20000)) {
                    ok = shoot("image") && ok;
                    imageTaken = true;
                } else {
                    std::fprintf(stderr, "capture: %d pictures, busy %d, camera saw \"%s\"\n", view->entryCount(),
                                 int(view->isBusy()), sim.received("cam").constData());
                }
            } else {
                std::fprintf(stderr, "no image window\n");
            }
        } else {
            std::fprintf(stderr, "no page or no image button for %s\n", qPrintable(camPath));
        }
        // The image window is modal: a user closes it before anything
        // else can be opened (the firmware window below, for one).
        if (QWidget *w = area->imageWindow())
            w->close();
        if (!waitFor([area] { return !area->imageWindow(); }, 5000)) {
            std::fprintf(stderr, "the image window did not close\n");
            ok = false;
        }
    }
    if (!imageTaken) {
        std::fprintf(stderr, "no image window with a captured picture for %s\n", qPrintable(camPath));
        ok = false;
    }

    // The firmware-upgrade window for the listed devices, when no page
    // offered one.
    area->slot_triggerHomePage();
    if (!firmwareTaken) {
        QTest::mouseClick(list->upgradeButton(), Qt::LeftButton);
        ok = shoot("firmware") && ok;
        if (QWidget *w = area->firmwareWindow())
            w->close();
        waitFor([area] { return !area->firmwareWindow(); }, 5000);
    }

    // A product series of the offline catalogue.
    area->slot_triggerHomePage();
    area->homePage()->slot_openProductSeries(QStringLiteral("Handheld Scanners"));
    ok = shoot("series") && ok;
    area->slot_triggerHomePage();

    // The three popups, each closed with Escape.
    yvWidget_Menu *menu = window->menuBar();
    struct Popup
    {
        const char *name;
        std::function<void()> open;
        std::function<QWidget *()> popup;
    };
    const QVector<Popup> popups{
        {"about", [menu] { menu->slot_helpSignal(); }, [menu] { return (QWidget *)menu->aboutPopup(); }},
        {"settings", [menu] { menu->slot_setPageSignal(); }, [menu] { return (QWidget *)menu->settingPopup(); }},
        {"tools", [menu] { menu->slot_toolSignal(); }, [menu] { return (QWidget *)menu->toolsPopup(); }},
    };
    for (const Popup &p : popups) {
        p.open();
        settle(800);
        ok = shoot(p.name) && ok;
        if (QWidget *w = p.popup())
            QTest::keyClick(w, Qt::Key_Escape);
        settle(800);
    }

    // The narrow menu, opened under its "more" button.
    window->setGeometry(40, 30, 620, 700);
    waitFor([menu] { return menu->isNarrow(); }, 5000);
    settle(300);
    menu->slot_moreButtonClick();
    ok = shoot("menu_narrow") && ok;
    menu->slot_moreButtonClick();

    // The device page in a narrow window (asked for 782 pixels, the
    // window keeps what the page needs) and at 200 %, with no task window
    // in front of it (the image window was closed after its picture).
    if (area->pageOf(device.id)) {
        area->slot_showProductPage(device.id);
        window->setGeometry(40, 30, 782, 940);
        settle(600);
        ok = shoot("devicepage_narrow") && ok;
        window->slot_updateInterfaceZoom(200);
        window->setGeometry(0, 0, 1600, 1000);
        settle(1000);
        ok = shoot("devicepage_zoom200") && ok;
        // The home page at 200 %; then the device page's menu opened under
        // its "more" button in a window that the X server alone made
        // narrower than its minimum (as no or a tiling window manager
        // lets it be).
        area->slot_triggerHomePage();
        settle(1000);
        ok = shoot("home_zoom200") && ok;
        area->slot_showProductPage(device.id);
        window->windowHandle()->resize(1000, 1000);
        waitFor([menu] { return menu->isNarrow(); }, 5000);
        settle(600);
        if (menu->isNarrow()) {
            menu->slot_moreButtonClick();
            ok = shoot("menu_zoom200") && ok;
            menu->slot_moreButtonClick();
        } else {
            std::fprintf(stderr, "the menu is not narrow at 200 %%\n");
            ok = false;
        }
        window->slot_updateInterfaceZoom(100);
    } else {
        std::fprintf(stderr, "no device page for the narrow and 200 %% pictures\n");
        ok = false;
    }

    delete window;
    QFile::remove(link);
    return ok ? 0 : 1;
}
