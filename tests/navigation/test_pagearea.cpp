// The page area and its tab bar: the decisions as tables (the firmware
// offer, the tile's request, the tab grid and captions), the tab bar's
// selection, loss and close, and the page area's offline pages, failed
// opens, and its task windows through a stand-in with the windows'
// signatures.
#include "controls/scaling.h"
#include "core/runconfig.h"
#include "core/translations.h"
#include "device/serialmonitorthread.h"
#include "dialoganswerer.h"
#include "home_test_util.h"
#include "navigation/page_area_rules.h"
#include "navigation/yvhomepagewidget_devicelist.h"
#include "navigation/yvhomepagewidget_offlinedevice.h"
#include "navigation/yvmainwidget_homepage.h"
#include "navigation/yvmainwidget_productbutton.h"
#include "navigation/yvwidget_main.h"
#include "pages/yvmainwidget_productpage.h"
#include "painted.h"
#include "standin_window.h"

#include <QAccessible>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

Q_DECLARE_METATYPE(QVector<_sdevicePortInfo>)

namespace {
_sdevicePortInfo device(const QString &id, u32_t productType, u32_t vid, const QByteArray &path = "/dev/hidraw9")
{
    _sdevicePortInfo d;
    commuSetHidPort(d.portInfo, 1, path);
    d.id = id;
    d.productType = productType;
    d.VID = vid;
    d.PID = 0xA1;
    return d;
}

_sProductPortAndConfigInfo offlineRequest(const QString &name)
{
    _sProductPortAndConfigInfo r;
    r.id = QUuid::createUuid().toString();
    r.productName = name;
    r.productType = 1;
    r.online = 0;
    return r;
}

QString accessibleText(QWidget *widget, QAccessible::Text text)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(text) : QString();
}

// A tab bar at the top of a shown page area of that width and zoom.
struct BarInArea
{
    QWidget area;
    yvMainWidget_ProductButton *bar = new yvMainWidget_ProductButton;

    BarInArea(int width, float zoom)
    {
        auto *layout = new QVBoxLayout(&area);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(bar);
        layout->addStretch();
        bar->slot_updateEvent(3, zoom);
        area.resize(width, 300);
        area.show();
    }
};

yvSVC_protocolParser *engine(int n)
{
    return reinterpret_cast<yvSVC_protocolParser *>(quintptr(0x1000 * n));
}
} // namespace

class TestPageArea : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void firmwareOffer_data();
    void firmwareOffer();
    void ownRecordIsFoundById();
    void tileRequestFieldByField();
    void historyFindsListedDevice_data();
    void historyFindsListedDevice();
    void tabGrid_data();
    void tabGrid();
    void tabCaptions_data();
    void tabCaptions();
    void tabBarSelectsLosesAndCloses();
    void longCaptionCutToTheBar_data();
    void longCaptionCutToTheBar();
    void ampersandInANameIsText_data();
    void ampersandInANameIsText();
    void offlinePagesOpenSelectAndClose();
    void failedOpenLeavesNothing();
    void listUpgradeOffersFilteredDevices();
    void historyReopenOfMissingDeviceWarns();

private:
    testsupport::TempAppFolder m_folder;
};

void TestPageArea::initTestCase()
{
    qRegisterMetaType<_sdevicePortInfo>("_sdevicePortInfo");
    qRegisterMetaType<_sProductPortAndConfigInfo>("_sProductPortAndConfigInfo");
    qRegisterMetaType<_HIDDeviceInformation>("_HIDDeviceInformation");
    qRegisterMetaType<u32_t>("u32_t");
    QVERIFY(hometest::installShippedCatalogue(m_folder));
    m_folder.writeFile("config/config.ini", "[HIDVID]:[0x34EB]\n");
    RunConfig config;
    QVERIFY(yvSVC_readConfig(config));
    yvSVC_setLanguage(2);
}

void TestPageArea::firmwareOffer_data()
{
    QTest::addColumn<QVector<_sdevicePortInfo>>("devices");
    QTest::addColumn<QVector<int>>("openPages"); // indexes of devices with a page
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QVector<int>>("engines"); // page number of each offered engine, 0 none

    const QVector<_sdevicePortInfo> mixed{device("a", 1, 0x34EB), device("b", 4, 0x0461), device("c", 4, 0x1234),
                                          device("d", 2, 0x34EB)};
    QTest::newRow("no pages: wireless only of the listed vendor")
        << mixed << QVector<int>{} << QStringList{"a", "b", "d"} << QVector<int>{0, 0, 0};
    QTest::newRow("pages lend their engines")
        << mixed << QVector<int>{0, 3} << QStringList{"a", "b", "d"} << QVector<int>{1, 0, 4};
    QTest::newRow("a wireless set with a page is upgraded from its page")
        << mixed << QVector<int>{1} << QStringList{"a", "d"} << QVector<int>{0, 0};
    QTest::newRow("only foreign wireless sets: nothing")
        << QVector<_sdevicePortInfo>{device("c", 4, 0x1234)} << QVector<int>{} << QStringList{} << QVector<int>{};
}

void TestPageArea::firmwareOffer()
{
    QFETCH(QVector<_sdevicePortInfo>, devices);
    QFETCH(QVector<int>, openPages);
    QFETCH(QStringList, offered);
    QFETCH(QVector<int>, engines);
    QVector<pagearea::OpenPage> pages;
    for (int i : openPages)
        pages.append({devices[i].id, devices[i].productType, engine(i + 1)});
    // A page of a device no longer listed changes nothing.
    pages.append({"gone", 1, engine(99)});
    const QVector<_sdevicePortInfo> offer = pagearea::firmwareListOffer(devices, pages);
    QStringList ids;
    for (const _sdevicePortInfo &d : offer)
        ids << d.id;
    QCOMPARE(ids, offered);
    for (int i = 0; i < offer.size(); ++i)
        QCOMPARE(offer[i].parser, engines[i] ? engine(engines[i]) : nullptr);
}

void TestPageArea::ownRecordIsFoundById()
{
    // The device was re-plugged on the same port: the list holds only the
    // new entry; the old page must not get it, the new page must.
    const QVector<_sdevicePortInfo> listed{device("new", 2, 0x34EB, "/dev/hidraw3")};
    _sdevicePortInfo out;
    QVERIFY(!pagearea::ownDeviceRecord(listed, {"old", 2, engine(1)}, out));
    QVERIFY(pagearea::ownDeviceRecord(listed, {"new", 2, engine(2)}, out));
    QCOMPARE(out.id, QString("new"));
    QCOMPARE(out.parser, engine(2));
}

void TestPageArea::tileRequestFieldByField()
{
    _sdevicePortInfo d = device("{id}", 4, 0x0461, "/dev/hidraw5");
    d.compoistType = 2;
    d.deviceInfo = {{"productName", "Wren W3"}, {"platform", "P7"}, {"serialID", "123"}};
    const _sProductPortAndConfigInfo r = pagearea::deviceRequest(d);
    QCOMPARE(r.id, QString("{id}"));
    QCOMPARE(r.productName, QString("Wren W3"));
    QCOMPARE(r.platform, QString("P7"));
    QVERIFY(r.subProductName.isEmpty() && r.subPlatform.isEmpty());
    QCOMPARE(r.deviceID, QString("123")); // the serial number the history keeps
    QCOMPARE(r.PID, u32_t(0xA1));
    QCOMPARE(r.VID, u32_t(0x0461));
    QCOMPARE(r.online, u32_t(1));
    QCOMPARE(r.productType, u32_t(4));
    QCOMPARE(r.compoistType, u32_t(2));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&r.portInfo), sizeof r.portInfo),
             QByteArray(reinterpret_cast<const char *>(&d.portInfo), sizeof d.portInfo));
    QCOMPARE(r.deviceInfo, d.deviceInfo);
}

// Which serial number a listed device's request carries, and whether a
// history item (its request and port name) names that device.
void TestPageArea::historyFindsListedDevice_data()
{
    QTest::addColumn<int>("portType");
    QTest::addColumn<QString>("hidSerial");    // "serianNumber"
    QTest::addColumn<QString>("deviceSerial"); // "serialID"
    QTest::addColumn<QString>("serial");       // the request's deviceID
    QTest::addColumn<QString>("itemSerial");
    QTest::addColumn<QString>("itemPort");
    QTest::addColumn<int>("itemPid");
    QTest::addColumn<bool>("found");
    const int pid = 0xA1;
    QTest::newRow("re-plugged: another node, same serial")
        << 3 << "SIM0001" << "S2300001" << "SIM0001" << "SIM0001" << "/dev/hidraw1" << pid << true;
    QTest::newRow("another unit on the item's node")
        << 3 << "SIM0002" << "" << "SIM0002" << "SIM0001" << "/dev/hidraw5" << pid << false;
    QTest::newRow("same serial, another PID") << 1 << "SIM0001" << "" << "SIM0001" << "SIM0001" << "/dev/hidraw5" << 0xA2 << false;
    QTest::newRow("no HID serial: the reported one")
        << 1 << "" << "A5800001" << "A5800001" << "A5800001" << "/dev/hidraw1" << pid << true;
    QTest::newRow("placeholders are no serial number")
        << 1 << "00000000" << "00000000" << "" << "" << "/dev/hidraw5" << pid << true;
    QTest::newRow("item without serial: by node") << 3 << "SIM0001" << "" << "SIM0001" << "" << "/dev/hidraw1" << pid << false;
    QTest::newRow("a COM port carries none") << 2 << "" << "A5800001" << "" << "" << "/dev/hidraw5" << pid << false;
}

void TestPageArea::historyFindsListedDevice()
{
    QFETCH(int, portType);
    QFETCH(QString, hidSerial);
    QFETCH(QString, deviceSerial);
    QFETCH(QString, serial);
    QFETCH(QString, itemSerial);
    QFETCH(QString, itemPort);
    QFETCH(int, itemPid);
    QFETCH(bool, found);
    _sdevicePortInfo d = device("{id}", 1, 0x34EB, "/dev/hidraw5");
    if (portType == 2)
        QVERIFY(commuSetSerialPort(d.portInfo, "USB0", 9600, 8, 0, 0));
    else
        d.portInfo.portType = portType;
    d.deviceInfo = {{"productName", "Wren W3"}, {"serianNumber", hidSerial}, {"serialID", deviceSerial}};
    QCOMPARE(pagearea::deviceRequest(d).deviceID, serial);

    // The history item as the offline panel sends it.
    _sProductPortAndConfigInfo item;
    item.productName = "Wren W3";
    item.deviceID = itemSerial;
    item.PID = u32_t(itemPid);
    item.VID = 0x34EB;
    item.online = 1;
    QCOMPARE(pagearea::isHistoryDevice(d, item, itemPort), found);
    item.productName = "Wren W4";
    QVERIFY(!pagearea::isHistoryDevice(d, item, itemPort));
}

void TestPageArea::tabGrid_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("tabs");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("tabWidth");
    // Captions 180 at the widest and 30 cut as far as they go, height 40:
    // tabs 220 wide, 225 with the gap, where the bar (less 10) holds them.
    QTest::newRow("no tab") << 1000 << 0 << 1 << 1 << 0;
    QTest::newRow("one row") << 1000 << 3 << 4 << 40 << 220;
    QTest::newRow("two rows hold the gap") << 1000 << 5 << 4 << 85 << 220;
    QTest::newRow("three rows") << 470 << 5 << 2 << 130 << 220;
    QTest::newRow("exactly one tab wide") << 230 << 2 << 1 << 85 << 220;
    // Narrower: the tabs are cut to the bar, one per row.
    QTest::newRow("a bar narrower than a tab") << 100 << 2 << 1 << 85 << 90;
    QTest::newRow("no narrower than a cut caption") << 50 << 1 << 1 << 40 << 70;
}

void TestPageArea::tabGrid()
{
    QFETCH(int, width);
    QFETCH(int, tabs);
    QFETCH(int, columns);
    QFETCH(int, height);
    QFETCH(int, tabWidth);
    const pagearea::TabGrid g = pagearea::tabGrid(width, 180, 40, tabs, 30);
    QCOMPARE(g.columns, columns);
    QCOMPARE(g.height, height);
    QCOMPARE(g.tabWidth, tabWidth);
    // A caption narrower than the cut one is never widened to it.
    if (tabs > 0)
        QCOMPARE(pagearea::tabGrid(width, 20, 40, tabs, 30).tabWidth, 60);
}

void TestPageArea::tabCaptions_data()
{
    QTest::addColumn<uint>("portType");
    QTest::addColumn<QString>("caption");
    QTest::newRow("HID DEV") << 1u << "Heron H2[HIDDEV]";
    QTest::newRow("serial") << 2u << "Heron H2[pts/7]";
    QTest::newRow("HID POS") << 3u << "Heron H2[HIDPOS]";
    QTest::newRow("offline") << 100u << "Heron H2[OFFLINE]";
    QTest::newRow("other") << 7u << "Heron H2[" + yvSVC_translate("UNKNOW") + "]";
}

void TestPageArea::tabCaptions()
{
    QFETCH(uint, portType);
    QFETCH(QString, caption);
    yvMainWidget_ProductButton bar;
    bar.resize(1000, 50);
    bar.slot_OpenProductPage("{1}", "Heron H2", portType, "pts/7");
    QCOMPARE(bar.tabs().size(), 1);
    QCOMPARE(bar.tabs()[0]->button->text(), caption);
}

void TestPageArea::tabBarSelectsLosesAndCloses()
{
    yvMainWidget_ProductButton bar;
    bar.resize(2000, 50);
    bar.show();
    QSignalSpy shown(&bar, &yvMainWidget_ProductButton::signal_showProductPage);
    QSignalSpy closed(&bar, &yvMainWidget_ProductButton::signal_closeProductPage);
    QSignalSpy home(&bar, &yvMainWidget_ProductButton::signal_showMainPage);

    bar.slot_OpenProductPage("{a}", "Heron H2", 2, "pts/3");
    bar.slot_OpenProductPage("{b}", "Larkspur L100", 100, "");
    QCOMPARE(bar.tabs().size(), 2);
    QCOMPARE(bar.activeId(), QString("{b}"));
    QCOMPARE(shown.takeLast()[0].toString(), QString("{b}"));
    const int h = bar.height();
    QVERIFY(h > 1);

    // Opening an open id, or an offline product with an offline tab, selects.
    bar.slot_OpenProductPage("{a}", "Heron H2", 2, "pts/3");
    QCOMPARE(bar.activeId(), QString("{a}"));
    bar.slot_OpenProductPage("{new}", "Larkspur L100", 100, "");
    QCOMPARE(bar.tabs().size(), 2);
    QCOMPARE(shown.takeLast()[0].toString(), QString("{b}"));
    // A device page of that product is a tab of its own.
    bar.slot_OpenProductPage("{c}", "Larkspur L100", 3, "/dev/hidraw1");
    QCOMPARE(bar.tabs().size(), 3);
    // The widest caption is not cut when its tab is selected (and so bold)
    // after the tabs were laid out with it in the regular weight.
    bar.slot_OpenProductPage("{long}", "Larkspur L100 HD Extended Range Industrial", 3, "/dev/hidraw2");
    bar.slot_OpenProductPage("{d}", "Heron H2", 3, "/dev/hidraw3");
    bar.tabs()[3]->button->click();
    QCOMPARE(bar.activeId(), QString("{long}"));
    QVERIFY(bar.tabs()[3]->button->font().bold());
    const QStringList cut = painted::textsCut(&bar);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
    bar.tabs()[4]->closeButton->click();
    bar.tabs()[3]->closeButton->click();
    QCOMPARE(bar.tabs().size(), 3);

    // Loss of a tab not selected: only the caption.
    bar.slot_deviceOffline("{a}");
    QCOMPARE(bar.tabs()[0]->button->text(), QString("Heron H2[OFFLINE]"));
    QCOMPARE(home.count(), 0);
    // The lost device's tab is an offline tab from now on.
    bar.slot_OpenProductPage("{x}", "Heron H2", 100, "");
    QCOMPARE(bar.activeId(), QString("{a}"));
    QCOMPARE(bar.tabs().size(), 3);
    // Loss of the selected tab asks for the home page.
    bar.slot_deviceOffline("{a}");
    QCOMPARE(home.count(), 1);
    bar.slot_switchHomePage();
    QVERIFY(bar.activeId().isEmpty());
    bar.slot_deviceOffline("{nobody}");
    QCOMPARE(home.count(), 1);

    // Narrow: one column, rows stand 5 pixels apart and are not clipped.
    bar.resize(100, bar.height());
    QTRY_COMPARE(bar.columns(), 1);
    QCOMPARE(bar.height(), 3 * h + 2 * 5);
    for (const auto *tab : bar.tabs())
        QVERIFY(tab->container->geometry().bottom() < bar.height());

    // Closing: the signal comes before the tab goes; the last close leaves
    // a bar of one pixel.
    for (int open = bar.tabs().size(); open > 0; --open) {
        QCOMPARE(bar.tabs().size(), open);
        const QString id = bar.tabs()[0]->id;
        bar.tabs()[0]->closeButton->click();
        QVERIFY(!closed.isEmpty());
        QCOMPARE(closed.takeLast()[0].toString(), id);
    }
    QVERIFY(bar.tabs().isEmpty());
    QCOMPARE(bar.height(), 1);
    QCOMPARE(shown.count() >= 3, true);
}

void TestPageArea::longCaptionCutToTheBar_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QStringLiteral("Larkspur L100 Industrial Extended Range HD Scanner Rev B");
    // A name the device reports is text, also in a tip that takes markup.
    QTest::newRow("markup in the name")
        << QStringLiteral("Larkspur <b>L100</b> Industrial Extended Range & Sons HD Scanner <Rev B>");
}

void TestPageArea::longCaptionCutToTheBar()
{
    // A bar in a page area 1000 pixels wide, at 200 %: a caption of a name
    // the catalogue does not know needs far more.
    QFETCH(QString, name);
    BarInArea fixture(1000, 2.0f);
    QWidget &area = fixture.area;
    yvMainWidget_ProductButton *bar = fixture.bar;
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    bar->slot_OpenProductPage("{short}", "Heron H2", 2, "pts/3");
    bar->slot_OpenProductPage("{long}", name, 1, "/dev/hidraw4");
    bar->slot_OpenProductPage("{offline}", "Larkspur L100", 100, "");
    bar->setUnit("{long}", "LK0001");
    const QString caption = name + "[HIDDEV]";
    const QVector<_sProductPageButtonInfo *> &tabs = bar->tabs();
    QCOMPARE(tabs.size(), 3);
    QVERIFY(QFontMetrics(tabs[1]->button->font()).horizontalAdvance(caption) > 1000);

    // The bar asks no width of its own and stays within the area.
    QVERIFY(area.minimumSizeHint().width() < 1000);
    QCOMPARE(area.width(), 1000);
    QTRY_COMPARE(bar->width(), 1000);
    for (const _sProductPageButtonInfo *tab : tabs)
        QVERIFY2(tab->container->geometry().right() < bar->width(), qPrintable(tab->button->text()));
    // Its start, then "…", with the whole caption as zoomed tip (the
    // caption as text, as the page title's tip shows a name) and name.
    const QString shown = painted::buttonShows(tabs[1]->button->text());
    QVERIFY2(shown.endsWith(QChar(0x2026)) && caption.startsWith(shown.chopped(1)), qPrintable(shown));
    QCOMPARE(tabs[1]->button->toolTip(), controlscale::zoomedToolTip(caption.toHtmlEscaped(), 2.0f));
    QTextDocument tip;
    tip.setHtml(tabs[1]->button->toolTip());
    QCOMPARE(tip.toPlainText(), caption);
    QCOMPARE(accessibleText(tabs[1]->button, QAccessible::Name), caption);
    QCOMPARE(accessibleText(tabs[1]->closeButton, QAccessible::Name),
             yvSVC_translate("Close %1").arg(caption));
    // Every text fits its button, the bold one of the selected tab too;
    // the short captions are whole and carry no tip.
    for (const _sProductPageButtonInfo *tab : tabs) {
        tab->button->click();
        const QStringList cut = painted::textsCut(bar);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
    }
    QCOMPARE(tabs[0]->button->text(), QString("Heron H2[pts/3]"));
    QCOMPARE(tabs[2]->button->text(), QString("Larkspur L100[OFFLINE]"));
    QVERIFY(tabs[0]->button->toolTip().isEmpty() && tabs[2]->button->toolTip().isEmpty());

    // Descriptions are plain words, never the markup that sizes a tip: the
    // unit behind a HID tab, else what the tip says (the whole caption of a
    // cut tab, "Close" for a close button).
    QCOMPARE(accessibleText(tabs[1]->button, QAccessible::Description),
             yvMainWidget_ProductButton::unitText(1, "/dev/hidraw4", "LK0001"));
    bar->slot_deviceOffline("{long}");
    const QString offline = name + "[OFFLINE]";
    QCOMPARE(accessibleText(tabs[1]->button, QAccessible::Name), offline);
    for (const _sProductPageButtonInfo *tab : tabs) {
        const bool hid = tab->id == QLatin1String("{long}");
        QCOMPARE(accessibleText(tab->closeButton, QAccessible::Description),
                 hid ? accessibleText(tab->button, QAccessible::Description) : yvSVC_translate("Close"));
        QVERIFY(!accessibleText(tab->button, QAccessible::Description).contains('<'));
    }

    // Given the room, the whole caption and no tip.
    area.resize(3000, 300);
    QTRY_COMPARE(painted::buttonShows(tabs[1]->button->text()), offline);
    QVERIFY(tabs[1]->button->toolTip().isEmpty());
}

void TestPageArea::ampersandInANameIsText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<uint>("portType");
    QTest::addColumn<int>("barWidth");
    // The key Alt would take to the tab were the "&" a shortcut mark.
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("cut");
    QTest::newRow("between words") << "Heron A&B" << 1u << 2000 << int(Qt::Key_B) << false;
    QTest::newRow("doubled") << "R&&D Lab" << 100u << 2000 << int(Qt::Key_D) << false;
    QTest::newRow("last, before the port") << "Heron&" << 2u << 2000 << int(Qt::Key_BracketLeft) << false;
    QTest::newRow("in a cut caption") << "Larkspur A&B Industrial Extended Range HD Scanner Rev B" << 3u << 500
                                      << int(Qt::Key_B) << true;
}

void TestPageArea::ampersandInANameIsText()
{
    // A product name is text: its tab draws every "&" of it, whole or cut,
    // names itself whole to assistive tools and in its tip, and answers no
    // Alt key.
    QFETCH(QString, name);
    QFETCH(uint, portType);
    QFETCH(int, barWidth);
    QFETCH(int, key);
    QFETCH(bool, cut);
    BarInArea fixture(barWidth, 1.0f);
    QWidget &area = fixture.area;
    yvMainWidget_ProductButton *bar = fixture.bar;
    area.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&area));
    bar->slot_OpenProductPage("{other}", "Heron H2", 100, "");
    bar->slot_OpenProductPage("{amp}", name, portType, "pts/3");
    QTRY_COMPARE(bar->width(), barWidth);
    const _sProductPageButtonInfo *tab = bar->tabs().at(1);
    const QString caption = yvMainWidget_ProductButton::tabText(name, portType, "pts/3");

    const QString drawn = painted::drawnText(tab->button);
    if (cut) {
        QVERIFY2(drawn.endsWith(QChar(0x2026)) && drawn.size() > 13 && caption.startsWith(drawn.chopped(1)),
                 qPrintable(drawn));
        QTextDocument tip;
        tip.setHtml(tab->button->toolTip());
        QCOMPARE(tip.toPlainText(), caption);
    } else {
        QCOMPARE(drawn, caption);
        QVERIFY(tab->button->toolTip().isEmpty());
    }
    QCOMPARE(accessibleText(tab->button, QAccessible::Name), caption);
    QCOMPARE(accessibleText(tab->closeButton, QAccessible::Name), yvSVC_translate("Close %1").arg(caption));
    const QStringList over = painted::textsCut(bar);
    QVERIFY2(over.isEmpty(), qPrintable(over.join("; ")));

    // Alt with the letter after the "&" leaves the other tab selected and
    // does not press this one.
    bar->tabs().at(0)->button->click();
    QCOMPARE(bar->activeId(), QString("{other}"));
    QSignalSpy pressed(tab->button, &QPushButton::pressed);
    QTest::keyClick(&area, Qt::Key(key), Qt::AltModifier);
    QCOMPARE(pressed.count(), 0);
    QVERIFY(!tab->button->isDown());
    QCOMPARE(bar->activeId(), QString("{other}"));
    // Selected, its bold caption still draws every "&".
    tab->button->click();
    QCOMPARE(painted::drawnText(tab->button), drawn);
    // The device lost, the offline caption too.
    bar->slot_deviceOffline("{amp}");
    if (!cut)
        QCOMPARE(painted::drawnText(tab->button), yvMainWidget_ProductButton::tabText(name, 100, QString()));
}

void TestPageArea::offlinePagesOpenSelectAndClose()
{
    yvWidget_Main area;
    area.homePage()->deviceList()->serialMonitor()->setPortFilter([](const platform::SerialPortEntry &) { return false; });
    area.resize(1400, 900);
    area.show();
    QSignalSpy history(&area, &yvWidget_Main::signal_createHistroyItem);
    QSignalSpy top(&area, &yvWidget_Main::signal_ScrolltoTop);
    const int historyBefore = area.homePage()->offlinePanel()->histroyItems().size();

    const _sProductPortAndConfigInfo first = offlineRequest("Larkspur L100");
    area.slot_openProductPage(first);
    QCOMPARE(area.pages().size(), 1);
    QVERIFY(area.pageOf(first.id)->isVisible());
    QVERIFY(!area.homePage()->isVisible());
    QVERIFY(!area.engineOf(first.id));
    QCOMPARE(area.tabBar()->activeId(), first.id);
    QCOMPARE(history.count(), 1);
    QCOMPARE(history[0][5].toUInt(), 100u);
    QCOMPARE(area.homePage()->offlinePanel()->histroyItems().size(), qMin(4, historyBefore + 1));
    QVERIFY(top.count() >= 1);

    // The same offline product again (a new id, as every offline click
    // carries): the open page is selected, nothing new is made.
    area.slot_triggerHomePage();
    QVERIFY(area.homePage()->isVisible());
    QVERIFY(area.tabBar()->activeId().isEmpty());
    area.slot_openProductPage(offlineRequest("Larkspur L100"));
    QCOMPARE(area.pages().size(), 1);
    QCOMPARE(history.count(), 1);
    QVERIFY(area.pageOf(first.id)->isVisible());
    QCOMPARE(area.tabBar()->activeId(), first.id);

    // Another product: a second page; the tabs select the pages.
    const _sProductPortAndConfigInfo second = offlineRequest("Heron H2");
    area.slot_openProductPage(second);
    QCOMPARE(area.pages().size(), 2);
    QVERIFY(area.pageOf(second.id)->isVisible() && !area.pageOf(first.id)->isVisible());
    QTest::mouseClick(area.tabBar()->tabs()[0]->button, Qt::LeftButton);
    QVERIFY(area.pageOf(first.id)->isVisible() && !area.pageOf(second.id)->isVisible());

    // Closing a tab: page gone, home page shown, no tab selected.
    QSignalSpy openStatus(&area, &yvWidget_Main::signal_noityDeviceOpenStatus);
    QPointer<yvMainWidget_ProductPage> page = area.pageOf(first.id);
    area.tabBar()->tabs()[0]->closeButton->click();
    QVERIFY(!page);
    QCOMPARE(area.pages().size(), 1);
    QVERIFY(area.homePage()->isVisible());
    QVERIFY(area.tabBar()->activeId().isEmpty());
    QCOMPARE(openStatus.last()[0].toString(), first.id);
    QCOMPARE(openStatus.last()[1].toBool(), false);
    // An id no page has still reports closed and shows home.
    area.slot_closeProductPage("{none}");
    QCOMPARE(openStatus.last()[0].toString(), QString("{none}"));
    QCOMPARE(area.pages().size(), 1);
}

void TestPageArea::failedOpenLeavesNothing()
{
    yvWidget_Main area;
    area.homePage()->deviceList()->serialMonitor()->setPortFilter([](const platform::SerialPortEntry &) { return false; });
    area.show();
    QSignalSpy history(&area, &yvWidget_Main::signal_createHistroyItem);
    QSignalSpy openStatus(&area, &yvWidget_Main::signal_noityDeviceOpenStatus);
    _sProductPortAndConfigInfo r;
    r.id = QUuid::createUuid().toString();
    r.productName = "Heron H2";
    r.online = 1;
    r.productType = 2;
    QVERIFY(commuSetSerialPort(r.portInfo, "pts/999", 9600, 8, 0, 0));
    testsupport::DialogAnswerer answerer;
    // While the box is open, the page list is free: another request is
    // handled (a held list lock would hang here).
    bool reentered = false;
    answerer.setOnShown([&](const testsupport::ShownDialog &) {
        area.slot_openProductPage(offlineRequest("Larkspur L100"));
        reentered = true;
    });
    answerer.answerMessage("OK");
    area.slot_openProductPage(r);
    QCOMPARE(answerer.count(), 1);
    QCOMPARE(answerer.last().title, QString("Device failed to open"));
    QCOMPARE(answerer.last().text, QString("The device port is occupied or does not exist!"));
    QVERIFY(reentered);
    QVERIFY(!area.pageOf(r.id));
    QCOMPARE(area.tabBar()->tabs().size(), 1); // only the offline page
    QCOMPARE(history.count(), 1);
    for (const QList<QVariant> &s : openStatus)
        QVERIFY(s[0].toString() != r.id);
}

void TestPageArea::listUpgradeOffersFilteredDevices()
{
    yvWidget_Main area;
    yvHomePageWidget_deviceList *list = area.homePage()->deviceList();
    list->serialMonitor()->setPortFilter([](const platform::SerialPortEntry &) { return false; });
    area.resize(1200, 800);
    area.show();
    QVector<StandInWindow *> made;
    TaskWindowMakers makers;
    makers.firmwareList = [&](const QVector<_sdevicePortInfo> &devices) {
        made.append(new StandInWindow(devices));
        return made.last();
    };
    area.setTaskWindowMakers(makers);

    // No device: the warning, no window.
    testsupport::DialogAnswerer answerer;
    answerer.answerMessage("OK");
    QTest::mouseClick(list->upgradeButton(), Qt::LeftButton);
    QCOMPARE(answerer.last().title, QString("No equipment available"));
    QCOMPARE(answerer.last().text, QString("No devices available for upgrade!"));
    QVERIFY(made.isEmpty());

    auto plug = [&](const QByteArray &path, u32_t type, u32_t vid) {
        _HIDDeviceInformation info;
        info.path = QString::fromLatin1(path);
        info.portType = 1;
        info.productType = type;
        info.VID = vid;
        info.deviceInfo = {{"productName", "Heron H2"}, {"serialID", QString::fromLatin1(path)}};
        list->slot_findNewHIDDevice(info);
    };
    plug("/dev/hidraw1", 2, 0x34EB);
    plug("/dev/hidraw2", 4, 0x1234);
    QCOMPARE(list->getDeviceCount(), 2);

    QTest::mouseClick(list->upgradeButton(), Qt::LeftButton);
    QCOMPARE(made.size(), 1);
    QPointer<StandInWindow> window = made[0];
    QCOMPARE(area.firmwareWindow(), window.data());
    QCOMPARE(window->devices.size(), 1);
    QCOMPARE(pagearea::portString(window->devices[0].portInfo), QString("/dev/hidraw1"));
    QVERIFY(!(window->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(window->isVisible());
    // DPI, then zoom, after showing.
    QCOMPARE(window->updates.size(), 2);
    QCOMPARE(window->updates[0].first, 1);
    QCOMPARE(window->updates[1].first, 3);

    // A loss of any device reaches the firmware window; a new device too.
    plug("/dev/hidraw3", 1, 0x34EB);
    QCOMPARE(window->added.size(), 1);
    const QString lost = list->getDeviceCount() ? window->added[0].id : QString();
    list->slot_hidDeviceLoss("/dev/hidraw3");
    QCOMPARE(window->losses, QStringList{lost});

    // Closing: pointer forgotten, no page to resume.
    window->closeFirmware();
    QTRY_VERIFY(!window);
    QVERIFY(!area.firmwareWindow());
    QVERIFY(area.pausedPageId().isEmpty());
}

void TestPageArea::historyReopenOfMissingDeviceWarns()
{
    yvWidget_Main area;
    area.homePage()->deviceList()->serialMonitor()->setPortFilter([](const platform::SerialPortEntry &) { return false; });
    testsupport::DialogAnswerer answerer;
    answerer.answerMessage("OK");
    _sProductPortAndConfigInfo r;
    r.productName = "Heron H2";
    r.online = 1;
    area.slot_openHistroyProductPage(r, "pts/4");
    QCOMPARE(answerer.last().title, QString("Device not found"));
    QCOMPARE(answerer.last().text, QString("Device does not exist!"));
    QVERIFY(area.pages().isEmpty());
}

QTEST_MAIN(TestPageArea)
#include "test_pagearea.moc"
