// The home page on the shipped catalogue: where every click on the right
// side goes (one table), the three states of the right side, tile widths
// with DPI and zoom, a narrow panel, the port captions, the wireless
// history picture, a language change, long product names cut to the room
// the window gives, and a recent product's name kept whole in a line that
// a relayout narrowed.
#include "controls/scaling.h"
#include "core/model/analysis_json.h"
#include "core/translations.h"
#include "device/serialmonitorthread.h"
#include "home_test_util.h"
#include "navigation/yvhomepagewidget_devicelist.h"
#include "navigation/yvhomepagewidget_offlinedevice.h"
#include "navigation/yvhomepagewidget_productseries.h"
#include "navigation/yvmainwidget_homepage.h"
#include "navigation/yvmainwidget_productbutton.h"
#include "painted.h"
#include "testsupport.h"

#include <QAccessible>
#include <QDateTime>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTextDocument>
#include <QtTest>

#include <memory>

namespace {

bool allZero(const _commuPortInfo &port)
{
    if (port.portType != 0)
        return false;
    for (char c : port.path)
        if (c != 0)
            return false;
    return true;
}

QVector<QWidget *> categoryTiles(const yvHomePageWidget_OfflineDevice &panel)
{
    QVector<QWidget *> out;
    for (const _sProductTitleInfo *t : panel.productTiles())
        out << t->tile;
    return out;
}

QVector<QWidget *> histroyButtons(const yvHomePageWidget_OfflineDevice &panel)
{
    QVector<QWidget *> out;
    for (const _sHistroyButtonInfo *h : panel.histroyItems())
        out << h->button;
    return out;
}

void processDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The home page in a window's scroll area, as the main window holds it
// (sideways scrolling where its content is wider than the window), at the
// zoom, the machine's own serial ports left out.
yvMainWidget_HomePage *homeInScrollArea(QScrollArea &window, float zoom)
{
    window.setWidgetResizable(true);
    window.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    window.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    window.setFrameShape(QFrame::NoFrame);
    auto *home = new yvMainWidget_HomePage;
    window.setWidget(home);
    home->deviceList()->serialMonitor()->setPortFilter(
        [](const platform::SerialPortEntry &) { return false; });
    home->slot_updateEvent(1, 96.0f);
    home->slot_updateEvent(3, zoom);
    return home;
}

// At the end of a test: the recent products of these names are gone from
// the history, and English is the language again.
struct ForgetRecentProducts
{
    QStringList names;
    ~ForgetRecentProducts()
    {
        for (const QString &name : names)
            hometest::forgetRecentProduct(name);
        yvSVC_loadTranslations(2);
    }
};

QString accessibleName(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

// The controls assistive tools find inside an item ("Role 'name'").
QStringList controlsBelow(QAccessibleInterface *item)
{
    QStringList found;
    for (int i = 0; i < item->childCount(); ++i) {
        QAccessibleInterface *child = item->child(i);
        if (!child)
            continue;
        const bool pressable = child->actionInterface() && child->actionInterface()->actionNames().contains(
                                                               QAccessibleActionInterface::pressAction());
        if (child->role() == QAccessible::Button || child->role() == QAccessible::CheckBox || pressable)
            found << QStringLiteral("%1 '%2'").arg(child->role()).arg(child->text(QAccessible::Name));
        found << controlsBelow(child);
    }
    return found;
}

} // namespace

class TestHomePage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void portCaptions_data();
    void portCaptions();
    void clickRouting_data();
    void clickRouting();
    void rightSideStates();
    void namedForAssistiveTools();
    void unitOfARecentProduct_data();
    void unitOfARecentProduct();
    void seriesTileWidths();
    void narrowPanelOneColumn();
    void wirelessHistoryPicture();
    void languageChange();
    void longNamesCutToTheWindow_data();
    void longNamesCutToTheWindow();
    void recentLineNarrowedAtARelayout_data();
    void recentLineNarrowedAtARelayout();
    void recentProductPressAnswersFirst();
    void cleanupTestCase();

private:
    // Runs one action of the routing table ("tile:", "product:", "variant:",
    // "history:", "back").
    void act(const QString &action);
    QString rightSide() const;

    std::unique_ptr<testsupport::TempAppFolder> m_app;
    yvMainWidget_HomePage *m_home = nullptr;
};

void TestHomePage::initTestCase()
{
    qRegisterMetaType<_sProductPortAndConfigInfo>("_sProductPortAndConfigInfo");
    m_app.reset(new testsupport::TempAppFolder);
    QVERIFY(hometest::installShippedCatalogue(*m_app));
    m_app->writeFile("config/history.json", R"({"histroyList": []})");
    yvSVC_loadTranslations(2);

    m_home = new yvMainWidget_HomePage;
    // The machine's own serial ports are none of this test's business.
    m_home->deviceList()->serialMonitor()->setPortFilter([](const platform::SerialPortEntry &) { return false; });
    m_home->resize(1600, 1000);
    m_home->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_home));
    m_home->slot_updateEvent(1, 96.0f);

    yvHomePageWidget_OfflineDevice *panel = m_home->offlinePanel();
    panel->slot_createHistroyItem("Heron H60", "", 2, 0, "", 100, 0, 0, "");
    panel->slot_createHistroyItem("Larkspur L100", "/dev/hidraw7", 1, 0, "LKA1", 1, 0x4D85, 0x34EB, "{dev}");
    QCOMPARE(panel->histroyItems().size(), 2);
}

void TestHomePage::cleanupTestCase()
{
    delete m_home;
    m_home = nullptr;
    yvSVC_loadTranslations(2);
    m_app.reset();
}

void TestHomePage::portCaptions_data()
{
    QTest::addColumn<u32_t>("type");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("caption");
    QTest::newRow("HID vendor reports") << u32_t(1) << "/dev/hidraw3" << "HIDDEV";
    QTest::newRow("serial") << u32_t(2) << "ACM0" << "ACM0";
    QTest::newRow("HID POS") << u32_t(3) << "/dev/hidraw4" << "HIDPOS";
    QTest::newRow("offline") << u32_t(100) << "" << "OFFLINE";
    QTest::newRow("none") << u32_t(0) << "x" << "UNKNOWN";
    QTest::newRow("other") << u32_t(7) << "USB0" << "UNKNOWN";
}

void TestHomePage::portCaptions()
{
    QFETCH(u32_t, type);
    QFETCH(QString, port);
    QFETCH(QString, caption);
    // English is loaded: "UNKNOW" shows translated.
    QCOMPARE(yvMainWidget_ProductButton::portTypeText(type, port), caption);
}

void TestHomePage::clickRouting_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("special category")
        << QStringList{"tile:Wireless"} << QStringList{"page Wireless 4"};
    QTest::newRow("non-special category")
        << QStringList{"tile:Handheld Scanners"} << QStringList{"right series:Handheld Scanners"};
    QTest::newRow("special product of a series")
        << QStringList{"tile:Handheld Scanners", "product:Larkspur L120"}
        << QStringList{"right series:Handheld Scanners", "page Larkspur L120 1", "right panel"};
    QTest::newRow("variant of a product")
        << QStringList{"tile:Presentation Scanners", "product:Heron H50", "variant:Heron H50 DPM"}
        << QStringList{"right series:Presentation Scanners", "page Heron H50 DPM 2", "right panel"};
    QTest::newRow("offline history item twice")
        << QStringList{"history:Heron H60", "history:Heron H60"}
        << QStringList{"page Heron H60 2", "page Heron H60 2"};
    QTest::newRow("device history item")
        << QStringList{"history:Larkspur L100"}
        << QStringList{"device Larkspur L100 /dev/hidraw7 LKA1 {dev} 19845 13547 1"};
}

QString TestHomePage::rightSide() const
{
    yvHomePageWidget_productSeries *series = m_home->seriesPage();
    if (series && series->isVisible() && m_home->offlinePanel()->isHidden())
        return "series:" + series->seriesName();
    if (m_home->offlinePanel()->isVisible() && (!series || series->isHidden()))
        return "panel";
    return "inconsistent";
}

void TestHomePage::act(const QString &action)
{
    const QString kind = action.section(':', 0, 0);
    const QString name = action.section(':', 1);
    yvHomePageWidget_OfflineDevice *panel = m_home->offlinePanel();
    if (kind == "tile") {
        for (const _sProductTitleInfo *t : panel->productTiles())
            if (t->buttonName == name)
                return QTest::mouseClick(t->tile, Qt::LeftButton);
    } else if (kind == "product") {
        QVERIFY(m_home->seriesPage());
        for (const _sSeriesProductInfo *p : m_home->seriesPage()->productTiles())
            if (p->caption->text() == name)
                return QTest::mouseClick(p->tile, Qt::LeftButton);
    } else if (kind == "variant") {
        QListWidget *list = m_home->seriesPage()->detailList();
        const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        QTRY_VERIFY(!list->visualItemRect(found.first()).isEmpty() && list->isVisible());
        return QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    } else if (kind == "history") {
        for (const _sHistroyButtonInfo *h : panel->histroyItems())
            if (h->entry.productName == name)
                return QTest::mouseClick(h->button, Qt::LeftButton);
    } else if (kind == "back") {
        return QTest::mouseClick(m_home->seriesPage()->backButton(), Qt::LeftButton);
    }
    QFAIL(qPrintable("no target for " + action));
}

void TestHomePage::clickRouting()
{
    QFETCH(QStringList, actions);
    QFETCH(QStringList, expected);
    m_home->slot_showHomePage();
    processDeferredDeletes();

    QStringList got;
    QStringList ids;
    const QRegularExpression braced("^\\{[0-9a-f-]{36}\\}$");
    auto pageConnection = connect(m_home, &yvMainWidget_HomePage::signal_openProductPage, this,
                                  [&](const _sProductPortAndConfigInfo &info) {
                                      got << QStringLiteral("page %1 %2").arg(info.productName).arg(info.productType);
                                      ids << info.id;
                                      QVERIFY(braced.match(info.id).hasMatch());
                                      QCOMPARE(info.online, u32_t(0));
                                      QCOMPARE(info.PID, u32_t(0));
                                      QCOMPARE(info.VID, u32_t(0));
                                      QCOMPARE(info.compoistType, u32_t(0));
                                      QVERIFY(info.platform.isEmpty() && info.deviceID.isEmpty());
                                      QVERIFY(allZero(info.portInfo));
                                      QVERIFY(info.deviceInfo.isEmpty());
                                  });
    auto deviceConnection =
        connect(m_home->offlinePanel(), &yvHomePageWidget_OfflineDevice::signal_openHistroyProductPage, this,
                [&](const _sProductPortAndConfigInfo &info, const QString &port) {
                    got << QStringLiteral("device %1 %2 %3 %4 %5 %6 %7")
                               .arg(info.productName, port, info.platform, info.deviceID)
                               .arg(info.PID)
                               .arg(info.VID)
                               .arg(info.online);
                    QVERIFY(info.id.isEmpty());
                    QVERIFY(allZero(info.portInfo));
                    QCOMPARE(info.productType, u32_t(1));
                });

    QString side = rightSide();
    QCOMPARE(side, QString("panel"));
    for (const QString &action : actions) {
        act(action);
        if (rightSide() != side) {
            side = rightSide();
            got << "right " + side;
        }
    }
    disconnect(pageConnection);
    disconnect(deviceConnection);
    QCOMPARE(got, expected);
    // Every request carries an id of its own.
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
}

void TestHomePage::rightSideStates()
{
    m_home->slot_showHomePage();
    processDeferredDeletes();
    yvHomePageWidget_OfflineDevice *panel = m_home->offlinePanel();
    auto seriesPages = [this] { return m_home->findChildren<yvHomePageWidget_productSeries *>().size(); };

    act("tile:Handheld Scanners");
    QCOMPARE(rightSide(), QString("series:Handheld Scanners"));
    QPointer<yvHomePageWidget_productSeries> first = m_home->seriesPage();

    act("back");
    QCOMPARE(rightSide(), QString("panel"));
    QVERIFY(first && first->isHidden());

    // A product click from the panel keeps the hidden series page.
    QSignalSpy opened(m_home, &yvMainWidget_HomePage::signal_openProductPage);
    act("tile:Wireless");
    QCOMPARE(opened.count(), 1);
    QCOMPARE(rightSide(), QString("panel"));
    QVERIFY(first && first->isHidden());
    QCOMPARE(m_home->seriesPage(), first.data());

    // Another series replaces the kept one.
    act("tile:Presentation Scanners");
    QCOMPARE(rightSide(), QString("series:Presentation Scanners"));
    QVERIFY(first.isNull());
    QCOMPARE(seriesPages(), 1);
    act("tile:Presentation Scanners");
    QCOMPARE(seriesPages(), 1);

    QPointer<yvHomePageWidget_productSeries> second = m_home->seriesPage();
    QVERIFY(panel->isHidden());
    m_home->slot_showHomePage();
    QCOMPARE(rightSide(), QString("panel"));
    QVERIFY(!m_home->seriesPage());
    processDeferredDeletes();
    QVERIFY(second.isNull());
    QCOMPARE(seriesPages(), 0);
}

void TestHomePage::namedForAssistiveTools()
{
    m_home->slot_showHomePage();
    processDeferredDeletes();
    yvHomePageWidget_OfflineDevice *panel = m_home->offlinePanel();
    // A category tile is one button named by its caption; the caption is
    // text inside it, not a second control that does nothing.
    QVERIFY(!panel->productTiles().isEmpty());
    for (const _sProductTitleInfo *t : panel->productTiles()) {
        QAccessibleInterface *tile = QAccessible::queryAccessibleInterface(t->tile);
        QCOMPARE(tile->role(), QAccessible::Button);
        QCOMPARE(tile->text(QAccessible::Name), yvSVC_translate(t->buttonName));
        QCOMPARE(controlsBelow(tile), QStringList());
        QCOMPARE(t->caption->focusPolicy(), Qt::NoFocus);
    }

    // A recent product: the product, the port caption and the date it shows.
    auto shownDate = [](const _sHistroyButtonInfo *h) {
        return QDateTime::fromSecsSinceEpoch(h->entry.openTime, Qt::UTC).toString("yyyy/MM/dd");
    };
    const QVector<_sHistroyButtonInfo *> &items = panel->histroyItems();
    QCOMPARE(items.size(), 2);
    QCOMPARE(accessibleName(items[0]->button), "Larkspur L100, HIDDEV, " + shownDate(items[0]));
    QCOMPARE(accessibleName(items[1]->button), "Heron H60, OFFLINE, " + shownDate(items[1]));

    // The tiles of a series page: each named by its product.
    act("tile:Presentation Scanners");
    QStringList names;
    for (const _sSeriesProductInfo *p : m_home->seriesPage()->productTiles()) {
        names << accessibleName(p->tile);
        QCOMPARE(controlsBelow(QAccessible::queryAccessibleInterface(p->tile)), QStringList());
    }
    QCOMPARE(names, QStringList({"Heron H50", "Heron H60"}));
    m_home->slot_showHomePage();
    processDeferredDeletes();
}

void TestHomePage::unitOfARecentProduct_data()
{
    QTest::addColumn<QString>("portName");
    QTest::addColumn<uint>("portType");
    QTest::addColumn<QString>("deviceID");
    QTest::addColumn<QString>("told"); // what the tip shows and assistive tools read

    QTest::newRow("serial number, shown as text") << "/dev/hidraw3" << 3u << "H50<b>A1</b>"
                                                  << "Serial number: H50<b>A1</b>";
    QTest::newRow("no serial number: the node") << "/dev/hidraw4" << 3u << "" << "Port: /dev/hidraw4";
    QTest::newRow("all zeros is none") << "/dev/hidraw5" << 1u << "00000000" << "Port: /dev/hidraw5";
    QTest::newRow("a long one is cut") << "/dev/hidraw6" << 1u << QString(300, 'S')
                                       << "Serial number: " + QString(128, 'S');
    QTest::newRow("COM port: on the port line already") << "USB0" << 2u << "" << "";
}

void TestHomePage::unitOfARecentProduct()
{
    QFETCH(QString, portName);
    QFETCH(uint, portType);
    QFETCH(QString, deviceID);
    QFETCH(QString, told);
    yvHomePageWidget_OfflineDevice *panel = m_home->offlinePanel();
    const int before = panel->histroyItems().size();
    panel->slot_createHistroyItem("Heron H50", portName, 1, 0, "", portType, 0x4D85, 0x34EB, deviceID);
    QCOMPARE(panel->histroyItems().size(), before + 1);
    const _sHistroyButtonInfo *item = panel->histroyItems().first();
    QCOMPARE(item->button->accessibleDescription(), told);
    QTextDocument tip;
    tip.setHtml(item->button->toolTip());
    QCOMPARE(tip.toPlainText(), told);
    // Gone again: the other tests' items stay as they were.
    item->deleteButton->click();
    processDeferredDeletes();
    QCOMPARE(panel->histroyItems().size(), before);
}

void TestHomePage::seriesTileWidths()
{
    m_home->slot_showHomePage();
    processDeferredDeletes();
    act("tile:Handheld Scanners");
    yvHomePageWidget_productSeries *series = m_home->seriesPage();
    QVERIFY(series);
    for (const _sSeriesProductInfo *p : series->productTiles())
        QCOMPARE(p->tile->width(), 250);
    m_home->slot_updateEvent(3, 2.0f);
    for (const _sSeriesProductInfo *p : series->productTiles())
        QCOMPARE(p->tile->width(), 420);

    // A series opened after the zoom change is scaled at once.
    m_home->slot_showHomePage();
    act("tile:Presentation Scanners");
    for (const _sSeriesProductInfo *p : m_home->seriesPage()->productTiles())
        QCOMPARE(p->tile->width(), 420);
    // The catalogue tiles follow zoom and DPI between their limits.
    for (const _sProductTitleInfo *t : m_home->offlinePanel()->productTiles())
        QCOMPARE(t->tile->width(), 420);
    m_home->slot_updateEvent(3, 1.0f);
    m_home->slot_updateEvent(1, 120.0f);
    for (const _sProductTitleInfo *t : m_home->offlinePanel()->productTiles())
        QCOMPARE(t->tile->width(), 312);
    m_home->slot_updateEvent(1, 96.0f);
    for (const _sProductTitleInfo *t : m_home->offlinePanel()->productTiles())
        QCOMPARE(t->tile->size(), QSize(250, 200));
    m_home->slot_showHomePage();
    processDeferredDeletes();
}

void TestHomePage::narrowPanelOneColumn()
{
    yvHomePageWidget_OfflineDevice panel;
    panel.resize(1600, 900);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QCOMPARE(panel.histroyItems().size(), 2);
    QTRY_VERIFY(panel.categoryColumns() >= 3);
    QTRY_COMPARE(hometest::distinctColumns(categoryTiles(panel)), 3);
    QTRY_COMPARE(hometest::distinctColumns(histroyButtons(panel)), 2);

    panel.resize(300, 900);
    QTRY_COMPARE(panel.categoryColumns(), 1);
    QCOMPARE(panel.histroyColumns(), 1);
    QTRY_COMPARE(hometest::distinctColumns(categoryTiles(panel)), 1);
    QTRY_COMPARE(hometest::distinctColumns(histroyButtons(panel)), 1);
    // Everything still fits: the panel is as wide as one column needs.
    for (QWidget *w : categoryTiles(panel) + histroyButtons(panel))
        QVERIFY2(w->mapTo(&panel, QPoint(w->width(), 0)).x() <= panel.width(),
                 qPrintable(QString::number(panel.width())));
}

void TestHomePage::wirelessHistoryPicture()
{
    yvHomePageWidget_OfflineDevice *panel = m_home->offlinePanel();
    panel->slot_createHistroyItem("Wireless Heron H50", "/dev/hidraw9", 4, 2, "", 1, 0x4D85, 0x34EB, "");
    const _sHistroyButtonInfo *item = panel->histroyItems().first();
    QCOMPARE(item->entry.productName, QString("Wireless Heron H50"));
    QString platform;
    ProductConfigInfo wireless;
    yvSVC_analysisJson::instance()->findProductConfig("Wireless", platform, wireless);
    QCOMPARE(item->imagePath, wireless.productImage);
    QVERIFY(item->imagePath.endsWith("/json/scan/image/wireless.png"));
    QVERIFY(!item->image->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(item->entry.platform, QString("WLS4"));
}

void TestHomePage::languageChange()
{
    yvHomePageWidget_OfflineDevice *panel = m_home->offlinePanel();
    yvSVC_loadTranslations(3);
    QCoreApplication::processEvents();
    const int d = panel->productTiles().first()->tile->width();
    for (const _sProductTitleInfo *t : panel->productTiles()) {
        const QString translated = yvSVC_translate(t->buttonName);
        QVERIFY2(translated != t->buttonName, qPrintable(t->buttonName));
        QCOMPARE(t->caption->text(), wrapTextToWidth(translated, t->caption->font(), d - 10));
        QCOMPARE(accessibleName(t->tile), translated);
        const QFontMetrics metrics(t->caption->font());
        for (const QString &line : t->caption->text().split('\n'))
            QVERIFY(!line.contains(' ') ? true : metrics.horizontalAdvance(line) <= d - 10);
    }
    bool sawOffline = false;
    for (const _sHistroyButtonInfo *h : panel->histroyItems()) {
        if (h->entry.portType == 100) {
            QCOMPARE(h->portLabel->text(), QString::fromUtf8("ОФЛАЙН"));
            QVERIFY2(accessibleName(h->button).contains(QString::fromUtf8(", ОФЛАЙН, ")),
                     qPrintable(accessibleName(h->button)));
            sawOffline = true;
        } else if (h->entry.portType == 1) {
            QCOMPARE(h->portLabel->text(), QString("HIDDEV"));
        }
    }
    QVERIFY(sawOffline);
    yvSVC_loadTranslations(2);
    QCoreApplication::processEvents();
    QCOMPARE(panel->productTiles().first()->caption->text().simplified(), QString("Handheld Scanners"));
}

void TestHomePage::longNamesCutToTheWindow_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<float>("zoom");
    QTest::addColumn<int>("width"); // what the window gives the home page
    QTest::addColumn<QString>("name");
    const QString larkspur = QStringLiteral("Larkspur L100 Industrial Extended Range HD Scanner Rev B");
    // A little less than a maximised window gives its page on a 1024 x 768
    // screen, and the narrowest window the main window's rule allows at
    // 100 % in English (750) less a scroll bar.
    QTest::newRow("200 %, Russian, 1024 screen") << 3 << 2.0f << 990 << larkspur;
    QTest::newRow("100 %, English, narrowest window") << 2 << 1.0f << 734 << larkspur;
    // What a device reports is text, also in a tip that takes markup.
    QTest::newRow("markup in the name")
        << 2 << 1.0f << 734 << QStringLiteral("Larkspur <b>L100</b> & Sons Extended Range Scanner");
}

void TestHomePage::longNamesCutToTheWindow()
{
    QFETCH(int, language);
    QFETCH(float, zoom);
    QFETCH(int, width);
    QFETCH(QString, name);
    // The recent product goes again afterwards: the history is as before.
    const ForgetRecentProducts restore{{name}};
    yvSVC_loadTranslations(language);

    // A scanner whose long name the catalogue does not know, listed and
    // among the recent products beside the short names; the home page in
    // the main window's scroll area, which scrolls sideways where its
    // content is wider than the window.
    QScrollArea window;
    yvMainWidget_HomePage *home = homeInScrollArea(window, zoom);
    home->deviceList()->slot_findNewHIDDevice(hometest::hidDevice("/dev/hidraw-short", "Larkspur L100"));
    home->deviceList()->slot_findNewHIDDevice(hometest::hidDevice("/dev/hidraw-long", name));
    yvHomePageWidget_OfflineDevice *panel = home->offlinePanel();
    panel->slot_createHistroyItem(name, "/dev/hidraw-long", 1, 0, "LKA1", 1, 0x1203, 0x34EB, "");
    window.resize(width, 1400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(hometest::layoutSettled(&window, home->deviceList(), panel, Qt::FindChildrenRecursively));

    QStringList faults;
    // The home page is as wide as the window, and everything on it within.
    if (home->width() > window.viewport()->width())
        faults << QStringLiteral("the home page is %1 wide in a window %2 wide")
                      .arg(home->width())
                      .arg(window.viewport()->width());
    const QVector<_sHistroyButtonInfo *> &items = panel->histroyItems();
    QVector<QWidget *> shown{home->deviceList(), panel};
    for (const _sHistroyButtonInfo *h : items)
        shown << h->button;
    QVector<_sdevicePortInfo> devices;
    home->deviceList()->getDevicePortInfoList(devices);
    for (const _sdevicePortInfo &d : devices)
        shown << home->deviceList()->tileOf(d.id);
    shown << home->deviceList()->upgradeButton() << home->deviceList()->titleLabel();
    for (QWidget *w : shown) {
        const int right = w->mapTo(home, QPoint(w->width(), 0)).x();
        if (right > window.viewport()->width())
            faults << QStringLiteral("%1 '%2' reaches %3 in a window %4 wide")
                          .arg(QLatin1String(w->metaObject()->className()), accessibleName(w))
                          .arg(right)
                          .arg(window.viewport()->width());
    }

    // Every name shows whole, or its start named whole by its tip (the name
    // as text) and to assistive tools (in plain words, no tip markup); the
    // long one is cut.
    auto toldWhole = [&](const QString &where, QLabel *label, const QString &full) {
        const QString text = label->text();
        if (text == full) {
            if (!label->toolTip().isEmpty())
                faults << QStringLiteral("%1 shows '%2' whole with the tip '%3'")
                              .arg(where, text, label->toolTip());
            if (full == name)
                faults << QStringLiteral("%1 shows '%2' whole in %3").arg(where, text).arg(label->width());
            return;
        }
        if (!text.endsWith(QChar(0x2026)) || !full.startsWith(text.chopped(1)))
            faults << QStringLiteral("%1 shows '%2'").arg(where, text);
        if (label->toolTip() != controlscale::zoomedToolTip(full.toHtmlEscaped(), zoom))
            faults << QStringLiteral("%1 has the tip '%2'").arg(where, label->toolTip());
        if (accessibleName(label) != full)
            faults << QStringLiteral("%1 is read as '%2'").arg(where, accessibleName(label));
        const QString description =
            QAccessible::queryAccessibleInterface(label)->text(QAccessible::Description);
        if (description != full)
            faults << QStringLiteral("%1 is described as '%2'").arg(where, description);
    };
    QVERIFY(items.size() >= 2);
    QCOMPARE(items.first()->entry.productName, name);
    if (!accessibleName(items.first()->button).startsWith(name + QStringLiteral(", HIDDEV, ")))
        faults << QStringLiteral("the recent product is read as '%1'")
                      .arg(accessibleName(items.first()->button));
    for (const _sHistroyButtonInfo *h : items)
        toldWhole(QStringLiteral("the recent '%1'").arg(h->entry.productName), h->nameLabel,
                  h->entry.productName);
    QCOMPARE(devices.size(), 2);
    for (const _sdevicePortInfo &d : devices)
        toldWhole(QStringLiteral("the listed '%1'").arg(d.deviceInfo.value("productName")),
                  home->deviceList()->nameLabelOf(d.id), d.deviceInfo.value("productName"));
    // No text is drawn past its widget.
    faults << painted::textsCut(home);
    faults.removeAll(QString());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
}

void TestHomePage::recentLineNarrowedAtARelayout_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<float>("zoom");
    QTest::addColumn<int>("wide");   // what the window gives the home page first
    QTest::addColumn<int>("narrow"); // and then
    // About what a maximised window gives its page on a 1366 x 768 and a
    // 1024 x 768 screen, the window first wider.
    QTest::newRow("200 %, Russian, 1366 screen") << 3 << 2.0f << 1900 << 1330;
    QTest::newRow("150 %, Russian, 1366 screen") << 3 << 1.5f << 1900 << 1330;
    QTest::newRow("200 %, English, 1024 screen") << 2 << 2.0f << 1600 << 990;
}

void TestHomePage::recentLineNarrowedAtARelayout()
{
    QFETCH(int, language);
    QFETCH(float, zoom);
    QFETCH(int, wide);
    QFETCH(int, narrow);
    const QString longName = QStringLiteral("Larkspur L100 Industrial Extended Range HD Scanner Rev B");
    const QString opened = QStringLiteral("Heron H50");
    const ForgetRecentProducts restore{{longName, opened}};
    yvSVC_loadTranslations(language);

    // The home page in the main window's scroll area, with a long-named
    // recent product; then a product is opened, which becomes the first
    // recent product, and the window is made narrower: the lines of the
    // recent products are laid out narrower.
    QScrollArea window;
    yvMainWidget_HomePage *home = homeInScrollArea(window, zoom);
    yvHomePageWidget_OfflineDevice *panel = home->offlinePanel();
    panel->slot_createHistroyItem(longName, "/dev/hidraw-long", 1, 0, "LKA1", 1, 0x1203, 0x34EB, "");
    window.resize(wide, 1400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(hometest::layoutSettled(&window, home->deviceList(), panel, Qt::FindChildrenRecursively));
    panel->slot_createHistroyItem(opened, "", 2, 0, "", 100, 0, 0, "");
    QVERIFY(hometest::layoutSettled(&window, home->deviceList(), panel, Qt::FindChildrenRecursively));
    const _sHistroyButtonInfo *first = panel->histroyItems().first();
    QCOMPARE(first->entry.productName, opened);
    const int before = first->nameLabel->width();
    window.resize(narrow, 1400);
    QVERIFY(hometest::layoutSettled(&window, home->deviceList(), panel, Qt::FindChildrenRecursively));
    QVERIFY2(first->nameLabel->width() < before,
             qPrintable(QStringLiteral("the lines stay %1 wide").arg(first->nameLabel->width())));

    // A name is cut only where its line has no room for it: the product
    // just opened shows whole, the long name shows its start.
    QStringList faults;
    for (const _sHistroyButtonInfo *h : panel->histroyItems()) {
        yvCommon_FittedLabel *label = h->nameLabel;
        const int room = label->contentsRect().width() - 2 * label->margin();
        const bool fits = QFontMetrics(label->font()).horizontalAdvance(h->entry.productName) <= room;
        if (label->isCut() == fits)
            faults << QStringLiteral("'%1' shows as '%2' in a line of %3 pixels")
                          .arg(h->entry.productName, label->text())
                          .arg(room);
    }
    QVERIFY2(first->nameLabel->text() == opened, qPrintable(first->nameLabel->text()));
    faults << painted::textsCut(panel);
    faults.removeAll(QString());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
}

void TestHomePage::recentProductPressAnswersFirst()
{
    // A screen reader's press of a recent product returns before the page
    // is asked for (the reader waits a bounded time for that answer); the
    // request follows from the event loop, as a click's does.
    m_home->slot_showHomePage();
    processDeferredDeletes();
    yvHomePageWidget_OfflineDevice *panel = m_home->offlinePanel();
    const _sHistroyButtonInfo *item = nullptr;
    for (const _sHistroyButtonInfo *h : panel->histroyItems())
        if (h->entry.productName == QLatin1String("Heron H60"))
            item = h;
    QVERIFY(item && item->button->isVisible());
    QSignalSpy opened(m_home, &yvMainWidget_HomePage::signal_openProductPage);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item->button);
    QVERIFY(iface && iface->actionInterface());
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(opened.count(), 0);
    QTRY_COMPARE(opened.count(), 1);
    QCOMPARE(opened[0][0].value<_sProductPortAndConfigInfo>().productName, QString("Heron H60"));
}

QTEST_MAIN(TestHomePage)
#include "test_homepage.moc"
