// Drives the real main window for scripts/screenshots.sh under an X server
// with a window manager, as a user meets it: the application folder is a
// copy of the build's (tools, zint link, logo), config.ini is the one a
// first start writes with the simulator's vendor id added, and pages, tabs
// and popups are reached with clicks on the program's own buttons.
// Simulated scanners (a wireless dongle with an STX/ETX remote through the
// fake hidapi library, and a Larkspur text scanner with a camera on the fake
// hidapi library that answers "IMGCAT03" with a QR Code drawn by zint), then
// the home page with its tiles, a device page after its read, its firmware
// window, the image window after one AUTO PHOTO capture, a product series
// page, the About, Settings and Tools popups and the narrow menu, then the
// device page in a narrow window and at 200 % and the home page at 200 %.
// Run again with the extra argument "menu_zoom200", on an X server without a
// window manager, it takes only the device page's menu opened under its
// "more" button at 200 % in a window narrower than its minimum; with
// "devicepage_small", on a 1024 x 768 screen with a window manager, only the
// camera scanner's page (a long title) at 150 % read from config.ini in the
// window a first start gives there; with "small_zoom200", on that screen,
// only three pictures at 200 % in Russian: the tabs of the camera scanner and
// of a scanner whose long name the catalogue does not know (its caption
// cut to the window), that page's character picker of its Terminator,
// fitted to the screen, and then the home page, where that name is a listed
// device and a recent product; with "home_opened_zoom200", on a 1366 x 768
// screen at 200 % in Russian, only the home page right after an offline
// page of a Heron H50 was opened and left, in front of the dongle's and the
// long-named scanner's among the recent products; with
// "tabs_ampersand_zoom200", on the 1024 x 768 screen at 200 % in English,
// only the tabs of two scanners with an "&" in their names (one whole, one
// cut), each drawn with its "&"; with "keys_not_read", on the 1600 x 1000
// screen in English, only the dongle's page whose custom keys' read was
// acknowledged without a value: its custom keys page, which says they are
// not read, after the user set key 1's type (the one row marked), and the
// setting-code pane with its note naming the keys the code leaves out.
// Each picture is taken as X draws it, with ImageMagick's import of the root
// window, into the folder given as the first argument.
#include "../device/imagetest.h"
#include "controls/setcode_image.h"
#include "controls/yvchildrenwidget_seltchars.h"
#include "controls/yvcontrol_itemconfiguration.h"
#include "controls/yvcontrol_questionbank.h"
#include "core/app/tolvane.h"
#include "core/runconfig.h"
#include "core/translations.h"
#include "customize/yvproductscanwidget_customizefour.h"
#include "device/serialmonitorthread.h"
#include "dialoganswerer.h"
#include "home_test_util.h"
#include "navigation/page_area_rules.h"
#include "navigation/yvhomepagewidget_devicelist.h"
#include "navigation/yvhomepagewidget_offlinedevice.h"
#include "navigation/yvhomepagewidget_productseries.h"
#include "navigation/yvmainwidget_homepage.h"
#include "navigation/yvmainwidget_productbutton.h"
#include "navigation/yvwidget_main.h"
#include "navigation/yvwidget_menu.h"
#include "pages/yvchildrenwidget_imageview.h"
#include "pages/yvmainwidget_productpage.h"
#include "pages/yvproductscanwidget_devicelefttitle.h"
#include "pages/yvproductscanwidget_devicemidconfigs.h"
#include "pages/yvproductscanwidget_devicerighttable.h"
#include "pages/yvproductscanwidget_readconfigs.h"
#include "pages/yvproductwidget_productscandevice.h"
#include "platform/serial.h"
#include "scannersim.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {
QString g_out;
// Time since the last picture (or the start): the watchdog's measure.
QElapsedTimer g_sinceShot;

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
    g_sinceShot.restart();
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

// Names what is on the screen when no picture came for a long time (a box
// that nobody answers blocks in its own event loop, where only timers run).
void reportStuckWindows()
{
    std::fprintf(stderr, "no picture for %lld s; the windows on the screen:\n",
                 static_cast<long long>(g_sinceShot.elapsed() / 1000));
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        std::fprintf(stderr, "  %s \"%s\"\n", w->metaObject()->className(), qPrintable(w->windowTitle()));
        if (auto *box = qobject_cast<QMessageBox *>(w))
            std::fprintf(stderr, "    %s\n", qPrintable(box->text()));
    }
}

bool readWindowOpen()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<yvProductScanWidget_ReadWindow *>(w))
            return true;
    return false;
}

// The custom keys page of a device page whose read got no keys, reached
// as a user does: "Custom Keys" chosen in the navigation (its group opened
// first), key 1's type set to "Key with Shift" in its list; the window made
// as tall as the screen and its content scrolled down so that the keys page
// and the setting-code pane with its note stand on the screen together.
// Checks what the picture is to show: the page's "Not read" note, key 1's
// type the one marked row, the pane's note naming the keys.
bool shootKeysNotRead(QWidget *window, yvProductWidget_ProductScanDevice *scan)
{
    // The window as tall as the screen allows under the window manager's
    // title bar: the keys page with the setting-code pane and its note need
    // more than the 920 pixels of the other pictures.
    const QRect screen = window->screen()->availableGeometry();
    const int frameTop = window->geometry().y() - window->frameGeometry().y();
    const int frameBottom = window->frameGeometry().bottom() - window->geometry().bottom();
    window->setGeometry(window->x(), screen.y() + frameTop, window->width(),
                        screen.height() - frameTop - frameBottom);
    settle(1000);

    // "Custom Keys" chosen in its group of the navigation.
    const QString keysName = QStringLiteral("Custom Keys");
    yvControl_QuestionBank *bank = nullptr;
    QListWidgetItem *entry = nullptr;
    for (yvControl_QuestionBank *b : scan->navigationPane()->banks()) {
        const QList<QListWidgetItem *> found = b->list()->findItems(keysName, Qt::MatchExactly);
        if (!found.isEmpty()) {
            bank = b;
            entry = found.first();
        }
    }
    if (!bank) {
        std::fprintf(stderr, "no \"Custom Keys\" in the navigation\n");
        return false;
    }
    if (!bank->isOpen())
        QTest::mouseClick(bank->headerButton(), Qt::LeftButton);
    // The group's list opens in an animation.
    settle(yvControl_QuestionBank::kOpenMs + 500);
    bank->list()->scrollToItem(entry);
    QTest::mouseClick(bank->list()->viewport(), Qt::LeftButton, {},
                      bank->list()->visualItemRect(entry).center());
    settle();
    yvProductScanWidget_CustomizeFour *keys = nullptr;
    for (QWidget *w : scan->editorPane()->controls())
        if (auto *page = qobject_cast<yvProductScanWidget_CustomizeFour *>(w))
            keys = page;
    if (!keys || !keys->isBuilt() || keys->rows().isEmpty() || !keys->notReadNote() ||
        !keys->notReadNote()->isVisible()) {
        std::fprintf(stderr, "no custom keys page saying the keys are not read\n");
        return false;
    }

    // Key 1's type, chosen in its list opened with a click.
    QComboBox *type = keys->rows().first()->comboBox();
    const int shift = type ? type->findText(QStringLiteral("Key with Shift")) : -1;
    if (shift < 0 || shift == type->currentIndex()) {
        std::fprintf(stderr, "no other type to choose for key 1\n");
        return false;
    }
    QTest::mouseClick(type, Qt::LeftButton);
    if (!waitFor([type] { return type->view()->isVisible(); }, 5000)) {
        std::fprintf(stderr, "key 1's type list did not open\n");
        return false;
    }
    // The list takes no release for a double-click interval after it opened.
    settle(QApplication::doubleClickInterval() + 300);
    QAbstractItemView *choices = type->view();
    const QPoint choice = choices->visualRect(type->model()->index(shift, type->modelColumn())).center();
    QTest::mouseMove(choices->viewport(), choice);
    settle(200);
    QTest::mouseClick(choices->viewport(), Qt::LeftButton, {}, choice);
    waitFor([type] { return !type->view()->isVisible(); }, 5000);
    settle();
    QVector<int> marked;
    for (int i = 0; i < keys->rows().size(); ++i)
        if (keys->rows().at(i)->isItemModified())
            marked << i;
    auto *note = scan->changesPane()->codeImage()->findChild<QLabel *>(QStringLiteral("keysLeftOutNote"));
    if (type->currentIndex() != shift || marked != QVector<int>{0} || !note || !note->isVisible() ||
        !note->text().contains(keysName)) {
        std::fprintf(stderr, "after key 1's type was set: type %d, %d rows marked, note \"%s\"\n",
                     type->currentIndex(), int(marked.size()), note ? qPrintable(note->text()) : "");
        return false;
    }

    // The window's content scrolled down to the panes' title bars (a few
    // pixels of the background above them): the pane's note below the
    // code's square place then ends on the screen.
    auto *scroll = window->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
    if (!scroll) {
        std::fprintf(stderr, "no scroll area in the window\n");
        return false;
    }
    QWidget *content = scroll->widget();
    const int columnTop = scan->editorPane()->mapTo(content, QPoint(0, 0)).y();
    scroll->verticalScrollBar()->setValue(columnTop - 6);
    settle();
    const int noteBottom = note->mapTo(scroll->viewport(), QPoint(0, note->height())).y();
    if (noteBottom > scroll->viewport()->height()) {
        std::fprintf(stderr, "the setting-code pane's note ends %d pixels below the window\n",
                     noteBottom - scroll->viewport()->height());
        return false;
    }
    return shoot(QStringLiteral("keys_not_read"));
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // With "menu_zoom200" only that picture is taken: the menu of a window
    // narrower than its minimum, which only an X server without a window
    // manager (or a tiling one) lets a window be.
    const bool menuAt200Only = argc == 3 && QLatin1String(argv[2]) == QLatin1String("menu_zoom200");
    // With "devicepage_small" only the device page on a small screen.
    const bool smallOnly = argc == 3 && QLatin1String(argv[2]) == QLatin1String("devicepage_small");
    // With "small_zoom200" only the long tab, the character picker and the
    // home page with the long name.
    const bool small200Only = argc == 3 && QLatin1String(argv[2]) == QLatin1String("small_zoom200");
    // With "home_opened_zoom200" only the home page with a product just
    // opened.
    const bool opened200Only = argc == 3 && QLatin1String(argv[2]) == QLatin1String("home_opened_zoom200");
    // Both at 200 % in Russian, with the long-named scanner.
    const bool russian200 = small200Only || opened200Only;
    // With "tabs_ampersand_zoom200" only the tabs of two scanners with an
    // "&" in their names, at 200 % in English.
    const bool ampersand200 = argc == 3 && QLatin1String(argv[2]) == QLatin1String("tabs_ampersand_zoom200");
    // With "keys_not_read" only the dongle's custom keys page after a read
    // that told no keys, with one key set by the user.
    const bool keysOnly = argc == 3 && QLatin1String(argv[2]) == QLatin1String("keys_not_read");
    if (argc != 2 && !menuAt200Only && !smallOnly && !russian200 && !ampersand200 && !keysOnly) {
        std::fprintf(stderr,
                     "usage: %s OUTPUT_FOLDER "
                     "[menu_zoom200|devicepage_small|small_zoom200|home_opened_zoom200|"
                     "tabs_ampersand_zoom200|keys_not_read]\n",
                     argv[0]);
        return 2;
    }
    g_out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(g_out);

    // The program's font, as its start sets it.
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setPointSizeF(font.pointSizeF() * app.devicePixelRatio());
    QGuiApplication::setFont(font);

    testsupport::TempAppFolder folder;
    testsupport::ScannerSim sim;
    if (!testsupport::ScannerSim::fakeHidLoaded() || !sim.start()) {
        std::fprintf(stderr, "no simulator or fake hidapi library: %s\n", qPrintable(sim.error()));
        return 1;
    }
    // The whole application folder as installed: the catalogue, the
    // translations, the tool programs with sort.ini, the zint link, the logo.
    if (testsupport::runProgram("cp", {"-a", testsupport::buildAppDir() + "/.", folder.app()}, nullptr,
                                60000) != 0 ||
        !QFileInfo(folder.app() + "/program/sort.ini").isFile()) {
        std::fprintf(stderr, "cannot copy the application folder %s\n",
                     qPrintable(testsupport::buildAppDir()));
        return 1;
    }
    // config.ini as a first start writes it (English), with the simulator's
    // vendor id added to the HID vendor ids.
    RunConfig config;
    yvSVC_defaultConfig(config);
    yvSVC_setLanguage(russian200 ? 3 : 2);
    if (smallOnly)
        yvSVC_setZoom(150);
    if (russian200 || ampersand200)
        yvSVC_setZoom(200);
    if (!yvSVC_writeConfig()) {
        std::fprintf(stderr, "cannot write config.ini\n");
        return 1;
    }
    {
        QFile ini(yvSVC_configFilePath());
        ini.open(QIODevice::ReadOnly);
        QString text = QString::fromUtf8(ini.readAll());
        ini.close();
        const int vids = text.indexOf(QLatin1String("[HIDVID]:["));
        const int end = vids < 0 ? -1 : text.indexOf(QLatin1Char(']'), vids + 10);
        if (end < 0) {
            std::fprintf(stderr, "config.ini has no HID vendor ids\n");
            return 1;
        }
        text.insert(end, QLatin1String(",0x34eb"));
        folder.writeFile("config/config.ini", text.toUtf8());
    }
    if (!yvSVC_readConfig(config, QString()) || !config.hidVids.contains(0x34EB)) {
        std::fprintf(stderr, "config.ini does not read back\n");
        return 1;
    }
    yvSVC_loadTranslations(config.language, QString());
    QApplication::setWindowIcon(QIcon(config.softwareIcon));

    // No serial port of the machine is probed: the serial scan lists only
    // the folder's links, and none is made.
    const QString link = folder.serialLinks() + QStringLiteral("/none");
    // Only HID devices are pictured: a text scanner on a pty would answer
    // with the camera scanner's identity, and the device list rightly shows
    // one device seen on two ports as one tile.
    // The scanner behind the dongle reports itself as a Heron H50, whose
    // parameters it keeps, so that its read leaves nothing unread.
    QJsonArray remoteInfo;
    for (const char *field : {"\r\nSN:S5000001", "HW:V1.1", "BOOT:V1.0", "Firmware: V1.4.2\r\n", "Heron H50",
                              "\r\nKLORMAV>"})
        remoteInfo.append(field);
    // For the custom keys' picture the dongle acknowledges the read of its
    // keys with the code alone, which tells no keys.
    QJsonObject dongleOptions{{"remote", "stx"},
                              {"remote_options", QJsonObject{{"info_fields", remoteInfo}}}};
    if (keysOnly)
        dongleOptions.insert("no_value", QJsonObject{{"CSKY", "code"}});
    const QString donglePath = sim.addHid("dongle", "dongle", "dev", dongleOptions);
    // The camera's picture: a QR Code as zint draws it, as a raw grey frame.
    const int camWidth = 320, camHeight = 240;
    const QString framePath = folder.root() + "/camera-frame.raw";
    if (imagetest::qrFrame(QStringLiteral("Tolvane image window"), camWidth, camHeight, framePath).size() !=
        camWidth * camHeight) {
        std::fprintf(stderr, "no camera frame (python3 and zint needed)\n");
        return 1;
    }
    // A product of the catalogue (its picture and name on the tiles).
    const QString camPath = sim.addHid(
        "cam", "text", "dev",
        {{"values", QJsonObject{{"INF_HW", "Larkspur L100 HD"}, {"INFPLT", "LKA1"}}},
         {"camera",
          QJsonObject{
              {"frame", framePath}, {"width", camWidth}, {"height", camHeight}, {"compression", "zlib"}}}});

    // A scanner of the Larkspur platform whose long name the catalogue does
    // not know, for the long tab only.
    const QString longName = QStringLiteral("Larkspur L100 Industrial Extended Range HD Scanner Rev B");
    const QString longPath =
        russian200 ? sim.addHid("long", "text", "dev",
                                  {{"values", QJsonObject{{"INF_HW", longName}, {"INFPLT", "LKA1"}}}})
                     : QString();
    // Two scanners whose names hold an "&", for their tabs only: one short,
    // one cut to the window.
    auto ampersandScanner = [&](const char *id, const QString &name) {
        return ampersand200 ? sim.addHid(id, "text", "dev",
                                         {{"values", QJsonObject{{"INF_HW", name}, {"INFPLT", "LKA1"}}}})
                            : QString();
    };
    const QString ampShortPath = ampersandScanner("amp-short", QStringLiteral("Larkspur A&B"));
    const QString ampLongPath =
        ampersandScanner("amp-long", QStringLiteral("Larkspur R&D Industrial Extended Range HD Scanner Rev B"));

    // Every step ends within a bound: without a picture for three minutes
    // the driver names what blocks it and ends, the simulator with it.
    g_sinceShot.start();
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&sim] {
        if (g_sinceShot.elapsed() < 180000)
            return;
        reportStuckWindows();
        sim.stop();
        std::fflush(stdout);
        std::_Exit(1);
    });
    watchdog.start(1000);

    auto *window = new Tolvane;
    yvWidget_Main *area = window->pageArea();
    yvHomePageWidget_deviceList *list = area->homePage()->deviceList();
    list->serialMonitor()->setPortFilter(
        [link](const platform::SerialPortEntry &e) { return e.byIdLink == link; });
    // On the small screen the window a first start gives there.
    if (!smallOnly && !russian200 && !ampersand200)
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
    // What a user clicks: the menu bar's buttons (Home in the column under
    // "more" while the bar is narrow), a page's tab, a category tile.
    yvWidget_Menu *menu = window->menuBar();
    auto clickMenu = [menu](const char *name) {
        auto *button = menu->findChild<QPushButton *>(QLatin1String(name));
        if (!button)
            return false;
        if (!button->isVisible() && menu->isNarrow())
            QTest::mouseClick(menu->findChild<QPushButton *>(QStringLiteral("moreButton")), Qt::LeftButton);
        if (!button->isVisible())
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    };
    auto goHome = [&] {
        if (!clickMenu("homeButton")) {
            std::fprintf(stderr, "no Home button to click\n");
            return false;
        }
        settle(300);
        return true;
    };
    auto clickTab = [area](const QString &id) {
        for (_sProductPageButtonInfo *tab : area->tabBar()->tabs()) {
            if (tab->id == id && tab->button->isVisible()) {
                QTest::mouseClick(tab->button, Qt::LeftButton);
                return area->tabBar()->activeId() == id;
            }
        }
        std::fprintf(stderr, "no tab of %s to click\n", qPrintable(id));
        return false;
    };
    QStringList ports{donglePath, camPath};
    if (russian200)
        ports << longPath;
    if (ampersand200)
        ports << ampShortPath << ampLongPath;
    waitFor([&] {
        for (const QString &p : ports)
            if (listed(p).id.isEmpty())
                return false;
        return true;
    }, 30000);
    for (const QString &p : ports)
        if (listed(p).id.isEmpty())
            std::fprintf(stderr, "%s is not listed\n", qPrintable(p));
    // A device's page opened with a click on its tile, after its read.
    auto openPage = [&](const _sdevicePortInfo &d) {
        QPushButton *tile = list->tileOf(d.id);
        if (!tile) {
            std::fprintf(stderr, "no tile for %s\n", qPrintable(pagearea::portString(d.portInfo)));
            return false;
        }
        QTest::mouseClick(tile, Qt::LeftButton);
        waitFor([&] { return area->pageOf(d.id) != nullptr; }, 10000);
        settle(1000);
        waitFor([] { return !readWindowOpen(); }, 60000);
        return area->pageOf(d.id) != nullptr;
    };
    auto *more = menu->findChild<QPushButton *>(QStringLiteral("moreButton"));
    const _sdevicePortInfo device = listed(ports.first());
    if (smallOnly) {
        // The camera scanner's page: its title "Larkspur L100 HD[PID:...
        // VID:34EB]" is longer than a 1024 pixel screen leaves it at 150 %.
        const bool ok = openPage(listed(camPath)) && shoot("devicepage_1024_zoom150");
        delete window;
        QFile::remove(link);
        return ok ? 0 : 1;
    }
    if (small200Only) {
        // The camera scanner's page, then, from Home, the long-named one.
        bool ok = openPage(listed(camPath)) && goHome() && openPage(listed(longPath));
        // Home was reached under "more": its column closes again.
        if (menu->isExpanded())
            QTest::mouseClick(more, Qt::LeftButton);
        ok = ok && shoot("tabs_long_1024_zoom200");
        // That page's Terminator, then its character picker opened with
        // the row's button.
        yvMainWidget_ProductPage *page = ok ? area->pageOf(listed(longPath).id) : nullptr;
        yvProductWidget_ProductScanDevice *scan = page ? page->devicePage() : nullptr;
        if (scan) {
            scan->editorPane()->slot_itemClicked(QStringLiteral("Data Formatting"),
                                                 QStringLiteral("Terminator"));
            settle(600);
            yvControl_ItemConfiguration *row = nullptr;
            for (yvControl_ItemConfiguration *r : scan->findChildren<yvControl_ItemConfiguration *>())
                if (r->pickerButton() && r->pickerButton()->isVisible())
                    row = r;
            if (row) {
                QTest::mouseClick(row->pickerButton(), Qt::LeftButton);
                ok = row->picker() && shoot("picker_1024_zoom200") && ok;
                if (yvChildrenWidget_seltchars *picker = row->picker())
                    QTest::mouseClick(picker->closeButton(), Qt::LeftButton);
            } else {
                std::fprintf(stderr, "no character picker button on the long-named page\n");
                ok = false;
            }
        } else {
            std::fprintf(stderr, "no page of the long-named scanner\n");
            ok = false;
        }
        // The home page, where the long name is now a recent product and
        // a listed device.
        ok = goHome() && ok;
        if (menu->isExpanded())
            QTest::mouseClick(more, Qt::LeftButton);
        ok = shoot("home_long_1024_zoom200") && ok;
        delete window;
        QFile::remove(link);
        return ok ? 0 : 1;
    }
    if (opened200Only) {
        // The long-named scanner's page and the dongle's, each opened from
        // Home and left for Home again, then an offline page of a Heron H50
        // opened through the catalogue (its series tile, its product tile,
        // its variant in the list) and left: the Heron is the product just
        // opened, first among the recent products.
        auto openOffline = [&](const QString &series, const QString &variant) {
            QPushButton *seriesTile = nullptr;
            for (const _sProductTitleInfo *t : area->homePage()->offlinePanel()->productTiles())
                if (t->buttonName == series)
                    seriesTile = t->tile;
            if (!seriesTile)
                return false;
            QTest::mouseClick(seriesTile, Qt::LeftButton);
            settle(300);
            yvHomePageWidget_productSeries *seriesPage = area->homePage()->seriesPage();
            QPushButton *productTile = nullptr;
            for (const _sSeriesProductInfo *p : seriesPage ? seriesPage->productTiles()
                                                           : QVector<_sSeriesProductInfo *>())
                if (p->items.contains(variant))
                    productTile = p->tile;
            if (!productTile)
                return false;
            QTest::mouseClick(productTile, Qt::LeftButton);
            settle(300);
            QListWidget *variants = seriesPage->detailList();
            const QList<QListWidgetItem *> found = variants->findItems(variant, Qt::MatchExactly);
            if (found.isEmpty())
                return false;
            const int tabs = area->tabBar()->tabs().size();
            variants->scrollToItem(found.first());
            QTest::mouseClick(variants->viewport(), Qt::LeftButton, {},
                              variants->visualItemRect(found.first()).center());
            return waitFor([&] { return area->tabBar()->tabs().size() > tabs; }, 10000);
        };
        bool ok = openPage(listed(longPath)) && goHome() && openPage(device) && goHome();
        if (!openOffline(QStringLiteral("Presentation Scanners"), QStringLiteral("Heron H50"))) {
            std::fprintf(stderr, "no offline page of a Heron H50\n");
            ok = false;
        }
        ok = goHome() && ok;
        if (menu->isExpanded())
            QTest::mouseClick(more, Qt::LeftButton);
        ok = shoot("home_opened_1366_zoom200") && ok;
        delete window;
        QFile::remove(link);
        return ok ? 0 : 1;
    }
    if (ampersand200) {
        // Both pages opened from Home, the short name's tab selected: each
        // tab draws its "&", the long caption cut.
        bool ok = openPage(listed(ampLongPath)) && goHome() && openPage(listed(ampShortPath));
        if (menu->isExpanded())
            QTest::mouseClick(more, Qt::LeftButton);
        ok = ok && shoot("tabs_ampersand_1024_zoom200");
        delete window;
        QFile::remove(link);
        return ok ? 0 : 1;
    }
    if (keysOnly) {
        // The read that opens the page ends with a box that names the keys
        // not read and offers another read, which the user declines.
        testsupport::DialogAnswerer answerer;
        answerer.answerMessage(QStringLiteral("No"));
        bool ok = openPage(device) && waitFor([&answerer] { return answerer.count() == 1; }, 30000);
        if (!ok || !answerer.last().text.split(QLatin1Char('\n')).contains(QLatin1String("Custom Keys"))) {
            std::fprintf(stderr, "no box naming the custom keys after the read: \"%s\"\n",
                         qPrintable(answerer.last().text));
            ok = false;
        }
        yvMainWidget_ProductPage *page = ok ? area->pageOf(device.id) : nullptr;
        ok = page && page->devicePage() && shootKeysNotRead(window, page->devicePage()) && ok;
        delete window;
        QFile::remove(link);
        return ok ? 0 : 1;
    }
    if (menuAt200Only) {
        // The device page's menu at 200 % opened under its "more" button in
        // a window that the X server alone made narrower than its minimum.
        bool ok = openPage(device);
        window->slot_updateInterfaceZoom(200);
        window->setGeometry(0, 0, 1600, 1000);
        settle(600);
        window->windowHandle()->resize(1000, 1000);
        waitFor([menu] { return menu->isNarrow(); }, 5000);
        settle(600);
        if (menu->isNarrow()) {
            QTest::mouseClick(more, Qt::LeftButton);
            ok = shoot("menu_zoom200") && ok;
            QTest::mouseClick(more, Qt::LeftButton);
        } else {
            std::fprintf(stderr, "the menu is not narrow at 200 %%\n");
            ok = false;
        }
        delete window;
        QFile::remove(link);
        return ok ? 0 : 1;
    }

    bool ok = shoot("home");

    bool firmwareTaken = false;
    // A device page after its read.
    if (openPage(device)) {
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
        ok = false;
    }

    // The image window of the camera scanner's page, after one AUTO PHOTO
    // capture has brought its thumbnail.
    bool imageTaken = false;
    const _sdevicePortInfo cam = listed(camPath);
    if (list->tileOf(cam.id)) {
        ok = goHome() && ok;
        openPage(cam);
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
    ok = goHome() && ok;
    if (!firmwareTaken) {
        QTest::mouseClick(list->upgradeButton(), Qt::LeftButton);
        ok = shoot("firmware") && ok;
        if (QWidget *w = area->firmwareWindow())
            w->close();
        waitFor([area] { return !area->firmwareWindow(); }, 5000);
    }

    // A product series of the offline catalogue, opened with its tile.
    QPushButton *seriesTile = nullptr;
    for (const _sProductTitleInfo *t : area->homePage()->offlinePanel()->productTiles())
        if (t->buttonName == QLatin1String("Handheld Scanners"))
            seriesTile = t->tile;
    if (seriesTile) {
        QTest::mouseClick(seriesTile, Qt::LeftButton);
        ok = shoot("series") && ok;
    } else {
        std::fprintf(stderr, "no Handheld Scanners tile\n");
        ok = false;
    }
    ok = goHome() && ok;

    // The three popups, each opened with its menu button and closed with
    // Escape.
    struct Popup
    {
        const char *name;
        const char *button;
        std::function<QWidget *()> popup;
    };
    const QVector<Popup> popups{
        {"about", "aboutButton", [menu] { return (QWidget *)menu->aboutPopup(); }},
        {"settings", "settingButton", [menu] { return (QWidget *)menu->settingPopup(); }},
        {"tools", "toolsButton", [menu] { return (QWidget *)menu->toolsPopup(); }},
    };
    for (const Popup &p : popups) {
        if (!clickMenu(p.button) || !waitFor([&p] { return p.popup() && p.popup()->isVisible(); }, 5000)) {
            std::fprintf(stderr, "the %s popup did not open\n", p.name);
            ok = false;
            continue;
        }
        settle(800);
        ok = shoot(p.name) && ok;
        if (QWidget *w = p.popup())
            QTest::keyClick(w, Qt::Key_Escape);
        if (!waitFor([&p] { return !p.popup(); }, 5000)) {
            std::fprintf(stderr, "the %s popup did not close\n", p.name);
            ok = false;
        }
        settle(300);
    }

    // The narrow menu, opened under its "more" button.
    window->setGeometry(40, 30, 620, 700);
    waitFor([menu] { return menu->isNarrow(); }, 5000);
    settle(300);
    QTest::mouseClick(more, Qt::LeftButton);
    ok = shoot("menu_narrow") && ok;
    QTest::mouseClick(more, Qt::LeftButton);

    // The device page in a narrow window (asked for 782 pixels, the
    // window keeps what the page needs) and at 200 % in the maximized
    // window, with no task window in front of it (the image window was
    // closed after its picture); then the home page at 200 %.
    if (area->pageOf(device.id)) {
        ok = clickTab(device.id) && ok;
        window->setGeometry(40, 30, 782, 940);
        settle(600);
        ok = shoot("devicepage_narrow") && ok;
        window->slot_updateInterfaceZoom(200);
        window->showMaximized();
        settle(1000);
        ok = shoot("devicepage_zoom200") && ok;
        ok = goHome() && ok;
        settle(700);
        ok = shoot("home_zoom200") && ok;
        window->showNormal();
        window->slot_updateInterfaceZoom(100);
    } else {
        std::fprintf(stderr, "no device page for the narrow and 200 %% pictures\n");
        ok = false;
    }

    delete window;
    QFile::remove(link);
    return ok ? 0 : 1;
}
