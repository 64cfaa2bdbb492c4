// The real main window of the tests on a real X server (xvfb-run): started
// with a zoom and English from config.ini, over simulated HID scanners of
// the simulator's vendor id, no serial port of the machine listed; and a
// device page opened as a user opens it, with a click on its tile, once its
// read has ended.
#pragma once

#include "core/app/tolvane.h"
#include "core/runconfig.h"
#include "core/translations.h"
#include "device/serialmonitorthread.h"
#include "dialoganswerer.h"
#include "home_test_util.h"
#include "navigation/yvhomepagewidget_devicelist.h"
#include "navigation/yvmainwidget_homepage.h"
#include "navigation/yvwidget_main.h"
#include "navigation/yvwidget_menu.h"
#include "pages/yvmainwidget_productpage.h"
#include "pages/yvproductwidget_productscandevice.h"
#include "platform/serial.h"
#include "scannersim.h"

#include <QJsonObject>
#include <QPushButton>
#include <QtTest>

namespace xvfbmain {

// The scanners the tests list, through the fake hidapi library: an STX/ETX
// scanner "NX-2300" (its page has a version label) and a text scanner
// "Larkspur L100" of the Larkspur family (its Code 128 lengths are a min/max
// pair). False (the simulator's error tells why) when one cannot be added.
inline bool addScanners(testsupport::ScannerSim &sim)
{
    const QJsonObject larkspur{{"values", QJsonObject{{"INF_HW", "Larkspur L100"}, {"INFPLT", "LKA1"}}}};
    return testsupport::ScannerSim::fakeHidLoaded() && sim.start() &&
           !sim.addHid("h50", "stx", "dev").isEmpty() &&
           !sim.addHid("l100", "text", "dev", larkspur).isEmpty();
}

inline yvHomePageWidget_deviceList *deviceList(Tolvane *window)
{
    return window->pageArea()->homePage()->deviceList();
}

// A main window started with the zoom in config.ini and the language (1
// Chinese, 2 English, 3 Russian, with its translations loaded), placed at
// the size with its corner at the point (shown unless told otherwise). The
// caller owns it.
inline Tolvane *startWindow(const testsupport::TempAppFolder &app, int percent, const QSize &size,
                            bool show = true, int language = 2, const QPoint &at = QPoint(0, 0))
{
    app.writeFile("config/config.ini",
                  QStringLiteral("[HIDVID]:[0x34EB]\n[ZOOM]:[%1]\n").arg(percent).toUtf8());
    RunConfig config;
    yvSVC_readConfig(config);
    yvSVC_setLanguage(language);
    yvSVC_loadTranslations(language);
    auto *window = new Tolvane;
    window->setCloseAnswerForTesting([] { return true; });
    // No serial port of the machine is listed.
    deviceList(window)->serialMonitor()->setPortFilter(
        [](const platform::SerialPortEntry &) { return false; });
    window->setGeometry(QRect(at, size));
    if (show) {
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            qWarning("the main window was not exposed");
    }
    return window;
}

// Opens the page of the listed device of the product with a click on its
// tile and waits (within twice waitMs) for its read to end; null when the
// device is not listed within waitMs or the page does not come. The
// "NX-2300" has no description of its own: its page reads it with the
// default one, whose codes the STX/ETX scanner does not know, and the read
// ends with a box that says so, answered "No" (no new read).
inline yvProductWidget_ProductScanDevice *openPage(Tolvane *window, const QString &productName, int waitMs)
{
    testsupport::DialogAnswerer answerer;
    if (productName == QLatin1String("NX-2300"))
        answerer.answerMessage(QStringLiteral("No"));
    QString id;
    const bool listed = QTest::qWaitFor(
        [&] {
            QVector<_sdevicePortInfo> devices;
            deviceList(window)->getDevicePortInfoList(devices);
            for (const _sdevicePortInfo &d : devices)
                if (d.deviceInfo.value("productName") == productName)
                    id = d.id;
            return !id.isEmpty();
        },
        waitMs);
    if (!listed) {
        qWarning("%s is not listed", qPrintable(productName));
        return nullptr;
    }
    QTest::mouseClick(deviceList(window)->tileOf(id), Qt::LeftButton);
    yvWidget_Main *area = window->pageArea();
    auto page = [&]() -> yvProductWidget_ProductScanDevice * {
        yvMainWidget_ProductPage *holder = area->pageOf(id);
        return holder ? holder->devicePage() : nullptr;
    };
    // The page reads the scanner's settings first; then it is enabled.
    if (!QTest::qWaitFor([&] { return page() && !page()->readWindow() && page()->isEnabled(); },
                         2 * waitMs)) {
        qWarning("the page of %s did not finish its read", qPrintable(productName));
        return nullptr;
    }
    if (!QTest::qWaitFor([&] { return !answerer.pending(); }, waitMs)) {
        qWarning("the page of %s did not say what its read left unread", qPrintable(productName));
        return nullptr;
    }
    return page();
}

// Waits until the layout around a shown widget and all its descendants has
// come to rest (a header or a label deep in the page may still move).
inline bool settled(Tolvane *window, QWidget *shown)
{
    return hometest::layoutSettled(window, window->menuBar(), shown, Qt::FindChildrenRecursively);
}

} // namespace xvfbmain
