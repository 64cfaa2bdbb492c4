// A plugged scanner opens as a page, in the real main window with the
// shipped catalogue: the tile appears, a click opens and selects the page,
// the device's configuration is read (a timeout row shows the device's
// value; a typed value is written, and after the box the editor, both
// tables and the device agree), an unplug turns the tab offline and
// stops the engine, closing the tab shows the home page. Rows: a text
// scanner on a pseudo-terminal linked into the test's own serial-link folder and
// an STX/ETX scanner on a POS port through the fake hidapi library.
// On HID, the real firmware window opened from a Heron H50's page: the page
// leaves programming mode and goes quiet, and the window's close makes it
// enter again and ask for the battery. Then: unplug, re-plug and upgrade from the new page (a stand-in
// firmware window gets the new page's own running engine, and its close
// resumes that page), and an image window that a loss of another device
// leaves alone. A Heron on a serial port that answers every RBB command
// with a bare acknowledgement and refuses its first programming query is
// found, read, written and restored through the main window.
#include "controls/yvcontrol_itemconfiguration.h"
#include "controls/yvcontrol_questionbank.h"
#include "controls/yvcontrol_wxpandtablewidget.h"
#include "core/app/tolvane.h"
#include "core/model/analysis_json.h"
#include "core/paths.h"
#include "core/runconfig.h"
#include "core/translations.h"
#include "device/protocol_parser.h"
#include "device/serialmonitorthread.h"
#include "dialoganswerer.h"
#include "home_test_util.h"
#include "navigation/page_area_rules.h"
#include "navigation/yvhomepagewidget_devicelist.h"
#include "navigation/yvhomepagewidget_offlinedevice.h"
#include "navigation/yvmainwidget_homepage.h"
#include "navigation/yvmainwidget_productbutton.h"
#include "navigation/yvwidget_main.h"
#include "pages/page_timing.h"
#include "pages/yvchildrenwidget_firmewareupdate.h"
#include "pages/yvchildrenwidget_imageview.h"
#include "pages/yvmainwidget_productpage.h"
#include "pages/yvproductscanwidget_devicelefttitle.h"
#include "pages/yvproductscanwidget_devicemidconfigs.h"
#include "pages/yvproductscanwidget_devicerighttable.h"
#include "pages/yvproductscanwidget_readconfigs.h"
#include "pages/yvproductwidget_productscandevice.h"
#include "platform/serial.h"
#include "scannersim.h"
#include "standin_window.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>


namespace {
bool readWindowOpen()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<yvProductScanWidget_ReadWindow *>(w))
            return true;
    return false;
}
} // namespace

class TestJourney : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void journey_data();
    void journey();
    void windowPausesAndResumesThePage_data();
    void windowPausesAndResumesThePage();
    void upgradeFromReplugged();
    void recentItemAfterReplug();
    void unitWithoutSerialOnAKeyedNode();
    void bareUnitReadWrittenAndRestored();
    void cleanupTestCase();

private:
    // Plugs a simulated device in; returns its port string. A HID device
    // may be given the path of an unplugged one (plugged in again) and a
    // serial-number string (an empty one: a unit without a serial number;
    // none given: the simulator's own).
    QString plug(const QString &id, const QString &port, const QString &hidPath = QString(),
                 const QVariant &hidSerial = QVariant());
    void unplug(const QString &id);
    // Waits for the tile of the device on this port; its listed record.
    _sdevicePortInfo waitListed(const QString &port);

    testsupport::TempAppFolder m_folder;
    testsupport::ScannerSim m_sim;
    Tolvane *m_window = nullptr;
    QStringList m_links;
    QSet<QString> m_ours; // port names of this test's serial devices
};

void TestJourney::initTestCase()
{
    QVERIFY2(testsupport::ScannerSim::fakeHidLoaded(), "LD_LIBRARY_PATH does not lead to the fake hidapi library");
    QVERIFY2(m_sim.start(), qPrintable(m_sim.error()));
    QVERIFY(hometest::installShippedCatalogue(m_folder));
    m_folder.writeFile("config/config.ini", "[HIDVID]:[0x34EB]\n[Language]:[2]\n");
    RunConfig config;
    QVERIFY(yvSVC_readConfig(config));
    yvSVC_setLanguage(2);
    m_window = new Tolvane;
    // Only this test's serial devices: other programs' ptys are not ours.
    m_window->pageArea()->homePage()->deviceList()->serialMonitor()->setPortFilter(
        [this](const platform::SerialPortEntry &e) { return e.byIdLink.startsWith(m_folder.serialLinks() + '/'); });
    m_window->resize(1500, 950);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestJourney::cleanupTestCase()
{
    delete m_window;
    for (const QString &link : qAsConst(m_links))
        QFile::remove(link);
}

QString TestJourney::plug(const QString &id, const QString &port, const QString &hidPath,
                          const QVariant &hidSerial)
{
    if (port == "pty") {
        // A Larkspur L100 (its platform names its description) whose beep
        // duration is the value an editor row shows.
        const QJsonObject values{{"INF_HW", "Larkspur L100"}, {"INFPLT", "LKA1"}, {"BEPDUR", 170}};
        const QString link = m_folder.linkSerial(id, m_sim.addSerial(id, "text", {{"values", values}}));
        if (link.isEmpty())
            return QString();
        m_links << link;
        const QString pty = QFileInfo(link).symLinkTarget();
        return platform::serialNameForDevice(pty);
    }
    // A Heron H50 (it names itself in field 5 of its info answer), whose
    // scan timeout is the value an editor row shows.
    const QJsonArray info{"\r\nSN:H5000001", "HW:V1.1", "BOOT:V1.0", "Firmware: V1.4.2\r\n", "Heron H50", "\r\nKLORMAV>"};
    QJsonObject options{{"checksum", "mixed"}, {"info_fields", info}, {"values", QJsonObject{{"30B2A", 17}}}};
    if (!hidPath.isEmpty())
        options.insert("path", hidPath);
    if (hidSerial.isValid())
        options.insert("serial", hidSerial.toString());
    return m_sim.addHid(id, "stx", "pos", options);
}

void TestJourney::unplug(const QString &id)
{
    QFile::remove(m_folder.serialLinks() + '/' + id);
    m_sim.remove(id);
}

_sdevicePortInfo TestJourney::waitListed(const QString &port)
{
    yvHomePageWidget_deviceList *list = m_window->pageArea()->homePage()->deviceList();
    _sdevicePortInfo found;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000) {
        QVector<_sdevicePortInfo> devices;
        list->getDevicePortInfoList(devices);
        for (const _sdevicePortInfo &d : devices)
            if (pagearea::portString(d.portInfo) == port)
                return d;
        QTest::qWait(50);
    }
    return found;
}

void TestJourney::journey_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("portType");
    QTest::addColumn<QString>("bank");     // opens on its first sub-group,
    QTest::addColumn<QString>("subgroup"); // which holds
    QTest::addColumn<QString>("code");     // a number the device keeps as
    QTest::addColumn<QString>("kept");
    QTest::newRow("text scanner on a serial port")
        << "pty" << 2 << "Beeper and Indicator" << "Beeper" << "BEPDUR" << "170";
    QTest::newRow("STX/ETX scanner on a POS port") << "pos" << 3 << "Read Settings" << "Scan Mode" << "30B2A" << "17";
}

void TestJourney::journey()
{
    QFETCH(QString, port);
    QFETCH(int, portType);
    QFETCH(QString, bank);
    QFETCH(QString, subgroup);
    QFETCH(QString, code);
    QFETCH(QString, kept);
    yvWidget_Main *area = m_window->pageArea();
    yvHomePageWidget_deviceList *list = area->homePage()->deviceList();
    const QString simId = "j" + port;
    const QString portName = plug(simId, port);
    QVERIFY(!portName.isEmpty());

    // 1. The tile appears; a click selects the tab and shows the page.
    const _sdevicePortInfo device = waitListed(portName);
    QVERIFY2(!device.id.isEmpty(), qPrintable(portName));
    const QString name = device.deviceInfo.value("productName");
    QVERIFY(!name.isEmpty());
    QPushButton *tile = list->tileOf(device.id);
    QVERIFY(tile);
    QTest::mouseClick(tile, Qt::LeftButton);
    QTRY_VERIFY(area->pageOf(device.id));
    yvMainWidget_ProductPage *page = area->pageOf(device.id);
    QCOMPARE(area->tabBar()->activeId(), device.id);
    QVERIFY(page->isVisible());
    QVERIFY(!area->homePage()->isVisible());
    QCOMPARE(area->tabBar()->tabs().last()->button->text(),
             yvMainWidget_ProductButton::tabText(name, u32_t(portType), portName));
    yvSVC_protocolParser *engine = area->engineOf(device.id);
    QVERIFY(engine && engine->isOpen());

    // 2. The read runs to its end: the device received the page's queries.
    QTRY_VERIFY(m_sim.receivedCount(simId) > 0);
    QTRY_VERIFY_WITH_TIMEOUT(!readWindowOpen(), 60000);
    const QByteArray received = m_sim.received(simId);
    if (port == "pty")
        QVERIFY2(received.contains("{YV:"), received.left(200).constData());
    else
        QVERIFY2(received.contains('\x02') && received.contains('\x03'), received.left(200).toHex().constData());

    // 2. The read shows the device's value in its row of the bank's first
    // sub-group.
    yvControl_QuestionBank *picked = nullptr;
    for (yvControl_QuestionBank *b : page->devicePage()->navigationPane()->banks())
        if (b->title() == yvSVC_translate(bank))
            picked = b;
    QVERIFY(picked);
    QTest::mouseClick(picked->headerButton(), Qt::LeftButton);
    yvProductScanWidget_DeviceMidConfigs *editor = page->devicePage()->editorPane();
    QCOMPARE(editor->currentItem(), yvSVC_translate(subgroup));
    auto rowOf = [editor, &code]() -> yvControl_ItemConfiguration * {
        for (QWidget *w : editor->controls())
            if (auto *r = qobject_cast<yvControl_ItemConfiguration *>(w))
                if (r->item()->cmd == code)
                    return r;
        return nullptr;
    };
    yvControl_ItemConfiguration *row = rowOf();
    QVERIFY(row && row->lineEdit());
    QCOMPARE(row->lineEdit()->text(), kept);

    // 3. Typed and written: after the box, the device keeps the new value,
    // and the editor's record and row, both tables and the device agree.
    _sDeviceConfigItemInfo *timeout = row->item();
    row->lineEdit()->setFocus();
    row->lineEdit()->selectAll();
    QTest::keyClicks(row->lineEdit(), "42");
    QTRY_COMPARE(timeout->changed, uint8_t(1));
    yvProductScanWidget_DeviceRightTable *changes = page->devicePage()->changesPane();
    QTRY_COMPARE(changes->modifiedTable()->table()->rowCount(), 1);
    testsupport::DialogAnswerer answerer;
    answerer.answerMessage("OK");
    QTest::mouseClick(changes->writeButton(), Qt::LeftButton);
    QTRY_COMPARE(answerer.count(), 1);
    QCOMPARE(answerer.last().title, yvSVC_translate("Write device configuration"));
    QVERIFY2(!answerer.last().text.contains(yvSVC_translate(
                 "These parameters were not written to the device and remain modified:")),
             qPrintable(answerer.last().text));
    const auto stored = [this, &simId, &code] {
        return m_sim.request({{"cmd", "values"}, {"id", simId}}).value("values").toObject().value(code);
    };
    QCOMPARE(stored().toObject().value("value").toInt(), 42);
    QCOMPARE(timeout->changed, uint8_t(0));
    QCOMPARE(timeout->deviceValue.number, 42u);
    row = rowOf();
    QVERIFY(row);
    QVERIFY(!row->isItemModified());
    QCOMPARE(row->lineEdit()->text(), QString("42"));
    QTRY_COMPARE(changes->modifiedTable()->table()->rowCount(), 0);
    // The "not default" row: current and device value.
    const auto notDefaultRow = [changes, &code] {
        QTableWidget *table = changes->notDefaultTable()->table();
        QStringList cells;
        for (int r = 0; r < table->rowCount(); ++r)
            if (table->item(r, 4) && table->item(r, 4)->text() == code)
                cells << table->item(r, 1)->text() << table->item(r, 2)->text();
        return cells;
    };
    QTRY_COMPARE(notDefaultRow(), QStringList({"42", "42"}));

    // 4. Unplugged: the tab turns offline, the page stays, the engine stops,
    // the tile goes.
    unplug(simId);
    QTRY_VERIFY(!list->tileOf(device.id));
    QTRY_VERIFY(area->tabBar()->tabs().last()->button->text().endsWith("[OFFLINE]"));
    QCOMPARE(area->pageOf(device.id), page);
    QVERIFY(!engine->isOpen());
    QCOMPARE(page->devicePage()->statusLabel()->text(), yvSVC_translate("OFFLINE"));

    // 5. Closing the tab shows the home page.
    QTest::mouseClick(area->tabBar()->tabs().last()->closeButton, Qt::LeftButton);
    QTRY_VERIFY(!area->pageOf(device.id));
    QVERIFY(area->homePage()->isVisible());
    QCOMPARE(area->tabBar()->height(), 1);

    // The usage record and the history, read by programs of their own.
    const QString db = yvSVC_tempPath() + "/Tolvane.db";
    const QString query =
        QStringLiteral("SELECT productName, productPort, status FROM userOpenDevice WHERE productName = '%1' "
                       "AND productPort = %2")
            .arg(QString(name).replace("'", "''"))
            .arg(portType);
    QByteArray out;
    QTRY_VERIFY(testsupport::runProgram("sqlite3", {db, query}, &out) == 0 && !out.isEmpty());
    QCOMPARE(QString::fromUtf8(out).trimmed(), QStringLiteral("%1|%2|1").arg(name).arg(portType));
    const QStringList history = hometest::pythonHistory(yvSVC_basePath() + "/config/history.json");
    QVERIFY2(!history.isEmpty() && history[0].startsWith(QStringLiteral("%1|%2|%3|").arg(name, portName).arg(portType)),
             qPrintable(history.join('\n')));
}

void TestJourney::windowPausesAndResumesThePage_data()
{
    QTest::addColumn<bool>("firmware"); // else the image window
    QTest::newRow("firmware window") << true;
    QTest::newRow("image window") << false;
}

void TestJourney::windowPausesAndResumesThePage()
{
    // The real firmware or image window, opened from a Heron H50's page by
    // its button.
    QFETCH(bool, firmware);
    const QString sim = firmware ? QStringLiteral("heron") : QStringLiteral("heronCam");
    yvWidget_Main *area = m_window->pageArea();
    area->setTaskWindowMakers(defaultTaskWindowMakers());
    // A short heart-beat, so that a paused page's silence shows.
    const pagetiming::Intervals oldIntervals = pagetiming::intervals();
    pagetiming::Intervals intervals = oldIntervals;
    intervals.heartBeatMs = 250;
    pagetiming::setIntervals(intervals);
    struct Restore {
        pagetiming::Intervals old;
        ~Restore() { pagetiming::setIntervals(old); }
    } restore{oldIntervals};
    yvHomePageWidget_deviceList *list = area->homePage()->deviceList();
    const QString path = plug(sim, "pos");
    const _sdevicePortInfo device = waitListed(path);
    QVERIFY(!device.id.isEmpty());
    QCOMPARE(device.deviceInfo.value("productName"), QString("Heron H50"));
    QTest::mouseClick(list->tileOf(device.id), Qt::LeftButton);
    QTRY_VERIFY(area->pageOf(device.id));
    QTRY_VERIFY_WITH_TIMEOUT(!readWindowOpen(), 60000);
    yvProductWidget_ProductScanDevice *scan = area->pageOf(device.id)->devicePage();
    QTRY_VERIFY(scan->heartBeatTimer()->isActive());
    m_sim.clearLog(sim);
    QTRY_VERIFY(m_sim.received(sim).count("7522A?") >= 2); // the heart-beat runs

    // Open: the page leaves programming mode and its heart-beat stops; the
    // window works with the page's own engine. The log is cleared between
    // two heart-beats (the engine has heard out the last battery query; no
    // event is handled before the click), so that none of it follows.
    QTRY_COMPARE(area->engineOf(device.id)->runMode(), uint32_t(eRunMode_Terminal));
    m_sim.clearLog(sim);
    QTest::mouseClick(firmware ? scan->upgradeButton() : scan->imageButton(), Qt::LeftButton);
    QPointer<QWidget> window = firmware ? area->firmwareWindow() : area->imageWindow();
    QVERIFY(window);
    if (firmware) {
        auto *upgrade = qobject_cast<yvChildrenWidget_FirmewareUpdate *>(window.data());
        QVERIFY(upgrade);
        QVERIFY(upgrade->isSingleForm());
        QCOMPARE(upgrade->entries().size(), 1);
        QCOMPARE(upgrade->entries()[0].parser, area->engineOf(device.id));
    } else {
        QVERIFY(qobject_cast<yvChildrenWidget_ImageView *>(window.data()));
    }
    QCOMPARE(area->pausedPageId(), device.id);
    QVERIFY(!scan->heartBeatTimer()->isActive());
    QTRY_VERIFY2(m_sim.received(sim).contains("RBBBBBB"), m_sim.received(sim).toHex(' ').constData());
    QTest::qWait(600); // more than two heart-beats: the paused page stays quiet
    QVERIFY2(!m_sim.received(sim).contains("7522A?"), m_sim.received(sim).toHex(' ').constData());

    // Close: programming mode again, then the battery query; the heart-beat
    // runs again.
    m_sim.clearLog(sim);
    QVERIFY(window->close());
    QTRY_VERIFY(window.isNull());
    QVERIFY(!area->firmwareWindow() && !area->imageWindow());
    QTRY_VERIFY2(testsupport::bytesInOrder(m_sim.received(sim), {"72243?", "7522A?"}),
                 m_sim.received(sim).toHex(' ').constData());
    QVERIFY(area->pausedPageId().isEmpty());
    QVERIFY(scan->heartBeatTimer()->isActive());
    QVERIFY(area->engineOf(device.id)->isOpen());

    area->slot_closeProductPage(device.id);
    unplug(sim);
    QTRY_VERIFY(!list->tileOf(device.id));
}

void TestJourney::upgradeFromReplugged()
{
    yvWidget_Main *area = m_window->pageArea();
    yvHomePageWidget_deviceList *list = area->homePage()->deviceList();
    QPointer<StandInWindow> firmware;
    QPointer<StandInWindow> image;
    TaskWindowMakers makers;
    makers.firmwareSingle = [&](const _sdevicePortInfo &d) {
        firmware = new StandInWindow({d});
        return firmware.data();
    };
    makers.image = [&](const _sdevicePortInfo &d, const _sImageWindowsMode &mode) {
        image = new StandInWindow({d}, mode);
        return image.data();
    };
    area->setTaskWindowMakers(makers);

    // A page whose device goes away, then the same device on the same port.
    const QString path = plug("up", "pos");
    const _sdevicePortInfo first = waitListed(path);
    QTest::mouseClick(list->tileOf(first.id), Qt::LeftButton);
    QTRY_VERIFY(area->pageOf(first.id));
    QTRY_VERIFY_WITH_TIMEOUT(!readWindowOpen(), 60000);
    m_sim.remove("up");
    QTRY_VERIFY(!list->tileOf(first.id));
    QCOMPARE(plug("up2", "pos", path), path);
    const _sdevicePortInfo second = waitListed(path);
    QVERIFY(!second.id.isEmpty() && second.id != first.id);
    QTest::mouseClick(list->tileOf(second.id), Qt::LeftButton);
    QTRY_VERIFY(area->pageOf(second.id));
    QCOMPARE(area->pages().size(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(!readWindowOpen(), 60000);

    // The upgrade button of the new page: the window gets the new page's
    // own device and running engine, not the older page of the same port.
    yvProductWidget_ProductScanDevice *scan = area->pageOf(second.id)->devicePage();
    QVERIFY(scan && scan->upgradeButton());
    QTest::mouseClick(scan->upgradeButton(), Qt::LeftButton);
    QVERIFY(firmware);
    QCOMPARE(firmware->devices.size(), 1);
    QCOMPARE(firmware->devices[0].id, second.id);
    QCOMPARE(firmware->devices[0].parser, area->engineOf(second.id));
    QVERIFY(area->engineOf(second.id)->isOpen());
    QCOMPARE(area->pausedPageId(), second.id);

    // Closing it resumes that page: the device hears from it again.
    m_sim.clearLog("up2");
    firmware->closeFirmware();
    QTRY_VERIFY(!firmware);
    QTRY_VERIFY(m_sim.receivedCount("up2") > 0);
    QVERIFY(area->pausedPageId().isEmpty());

    // An image window of this device stays open while another device goes;
    // its own device's loss reaches it.
    const QString otherPath = plug("other", "pos");
    const _sdevicePortInfo other = waitListed(otherPath);
    QVERIFY(!other.id.isEmpty());
    QVERIFY(scan->imageButton());
    QTest::mouseClick(scan->imageButton(), Qt::LeftButton);
    QVERIFY(image);
    QCOMPARE(image->devices[0].id, second.id);
    m_sim.remove("other");
    QTRY_VERIFY(!list->tileOf(other.id));
    QVERIFY(image && image->isVisible());
    QVERIFY(image->losses.isEmpty());
    m_sim.remove("up2");
    QTRY_COMPARE(image->losses, QStringList{second.id});
    image->closeImage();
    QTRY_VERIFY(!image);

    for (const QString &id : {second.id, first.id})
        area->slot_closeProductPage(id);
    QVERIFY(area->pages().isEmpty());
}

// A scanner opened once, unplugged and plugged in again: the kernel gives it
// another hidraw node, and its recent item on the home page still opens it
// (found by product, VID/PID and serial number); the history keeps one item
// for it, now with the new node.
void TestJourney::recentItemAfterReplug()
{
    yvWidget_Main *area = m_window->pageArea();
    yvHomePageWidget_deviceList *list = area->homePage()->deviceList();
    yvHomePageWidget_OfflineDevice *panel = area->homePage()->offlinePanel();
    const QString serial = QStringLiteral("HRN-REPLUG-01");
    const auto itemsOfSerial = [panel, &serial] {
        QVector<const _sHistroyButtonInfo *> items;
        for (const _sHistroyButtonInfo *item : panel->histroyItems())
            if (item->entry.deviceID == serial)
                items << item;
        return items;
    };

    const QString firstPath = plug("rp1", "pos", QString(), serial);
    const _sdevicePortInfo first = waitListed(firstPath);
    QVERIFY(!first.id.isEmpty());
    QTest::mouseClick(list->tileOf(first.id), Qt::LeftButton);
    QTRY_VERIFY(area->pageOf(first.id));
    QTRY_VERIFY_WITH_TIMEOUT(!readWindowOpen(), 60000);
    QCOMPARE(itemsOfSerial().size(), 1);
    QCOMPARE(itemsOfSerial()[0]->entry.portName, firstPath);
    area->slot_closeProductPage(first.id);
    unplug("rp1");
    QTRY_VERIFY(!list->tileOf(first.id));

    const QString secondPath = plug("rp2", "pos", QString(), serial);
    QVERIFY(secondPath != firstPath);
    const _sdevicePortInfo second = waitListed(secondPath);
    QVERIFY(!second.id.isEmpty());
    QCOMPARE(second.deviceInfo.value("productName"), first.deviceInfo.value("productName"));

    // The recent item opens the device on its new node; no box is shown.
    testsupport::DialogAnswerer answerer;
    answerer.answerMessage("OK");
    QCOMPARE(itemsOfSerial().size(), 1);
    QTest::mouseClick(itemsOfSerial()[0]->button, Qt::LeftButton);
    QTRY_VERIFY(area->pageOf(second.id) || answerer.count() > 0);
    QVERIFY2(answerer.count() == 0, qPrintable(answerer.last().title + ": " + answerer.last().text));
    QCOMPARE(area->tabBar()->activeId(), second.id);
    QTRY_VERIFY_WITH_TIMEOUT(!readWindowOpen(), 60000);
    QVERIFY(area->engineOf(second.id)->isOpen());

    // One item for the device, in front, with the node it has now; so in
    // history.json.
    QCOMPARE(itemsOfSerial().size(), 1);
    QCOMPARE(panel->histroyItems().first()->entry.deviceID, serial);
    QCOMPARE(panel->histroyItems().first()->entry.portName, secondPath);
    const QStringList history = hometest::pythonHistory(yvSVC_basePath() + "/config/history.json");
    QCOMPARE(history.filter("|" + serial).size(), 1);
    QVERIFY2(history[0].startsWith(first.deviceInfo.value("productName") + "|" + secondPath + "|3|") &&
                 history[0].endsWith("|" + serial),
             qPrintable(history.join('\n')));

    area->slot_closeProductPage(second.id);
    unplug("rp2");
    QTRY_VERIFY(!list->tileOf(second.id));
}

// A unit without a serial number opened on the node where a unit with one
// was opened before: the keyed unit keeps its recent item, and the unit gets
// an item of its own with that node; so in history.json. The keyed unit
// opened there again keeps both items; closing its item removes its entry
// and no other, also for the next start.
void TestJourney::unitWithoutSerialOnAKeyedNode()
{
    yvWidget_Main *area = m_window->pageArea();
    yvHomePageWidget_deviceList *list = area->homePage()->deviceList();
    yvHomePageWidget_OfflineDevice *panel = area->homePage()->offlinePanel();
    const QString serial = QStringLiteral("HRN-KEYED-01");
    const auto openAndClose = [&](const QString &simId, const QString &path) {
        const _sdevicePortInfo device = waitListed(path);
        QVERIFY2(!device.id.isEmpty(), qPrintable(path));
        QTest::mouseClick(list->tileOf(device.id), Qt::LeftButton);
        QTRY_VERIFY(area->pageOf(device.id));
        QTRY_VERIFY_WITH_TIMEOUT(!readWindowOpen(), 60000);
        area->slot_closeProductPage(device.id);
        unplug(simId);
        QTRY_VERIFY(!list->tileOf(device.id));
    };
    const auto itemsOn = [panel](const QString &path) {
        QStringList serials;
        for (const _sHistroyButtonInfo *item : panel->histroyItems())
            if (item->entry.portName == path)
                serials << item->entry.deviceID;
        return serials;
    };

    const QString node = plug("ks1", "pos", QString(), serial);
    openAndClose("ks1", node);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(itemsOn(node), QStringList{serial});

    QCOMPARE(plug("ks2", "pos", node, QString("")), node);
    openAndClose("ks2", node);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(itemsOn(node), QStringList({QString(), serial}));
    const QString historyPath = yvSVC_basePath() + "/config/history.json";
    QStringList history = hometest::pythonHistory(historyPath);
    QCOMPARE(history.filter("|" + serial).size(), 1);
    QVERIFY2(history[0].startsWith("Heron H50|" + node + "|3|") && history[0].endsWith("|"),
             qPrintable(history.join('\n')));

    QCOMPARE(plug("ks3", "pos", node, serial), node);
    openAndClose("ks3", node);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(itemsOn(node), QStringList({serial, QString()}));
    // Each entry of the node, by Python's json: the keyed one first.
    const auto entriesOn = [&historyPath, &node] {
        QStringList serials;
        for (const QString &line : hometest::pythonHistory(historyPath))
            if (line.startsWith("Heron H50|" + node + "|3|"))
                serials << line.section('|', 7);
        return serials;
    };
    QCOMPARE(entriesOn(), QStringList({serial, QString()}));

    // The keyed unit's item closed by its close button.
    const _sHistroyButtonInfo *keyed = nullptr;
    for (const _sHistroyButtonInfo *item : panel->histroyItems())
        if (item->entry.portName == node && item->entry.deviceID == serial)
            keyed = item;
    QVERIFY(keyed);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(keyed->button, &enter);
    QVERIFY(keyed->deleteButton->isVisible());
    QTest::mouseClick(keyed->deleteButton, Qt::LeftButton);
    QCOMPARE(itemsOn(node), QStringList{QString()});
    QCOMPARE(entriesOn(), QStringList{QString()});
    // What the next start reads.
    QStringList reread;
    yvSVC_analysisJson model;
    QVector<HistroyItem *> entries;
    model.getHistroyList(entries);
    for (const HistroyItem *entry : entries)
        if (entry->portName == node)
            reread << entry->deviceID;
    QCOMPARE(reread, QStringList{QString()});
}

void TestJourney::bareUnitReadWrittenAndRestored()
{
    // A Heron H50 on a serial port that answers every RBB command with
    // STX ACK ETX (02 06 03) and every write bare, refuses its first
    // "72243?" (it enters programming mode only at RBBBBBB, which it then
    // acknowledges bare). The finder names it, its tile opens its page,
    // the page reads it whole in programming mode, writes a value, and
    // restores its factory configuration with a read that follows.
    yvWidget_Main *area = m_window->pageArea();
    yvHomePageWidget_deviceList *list = area->homePage()->deviceList();
    const QString simId = "bare";
    const QJsonArray info{"\r\nSN:H5000002", "HW:V1.1", "BOOT:V1.0", "Firmware: V1.4.2\r\n", "Heron H50", "\r\nKLORMAV>"};
    const QJsonObject options{{"info_fields", info},
                              {"programming", "second"},
                              {"rbb_answer", "bare"},
                              {"write_answer", "bare"},
                              {"query_refusal", "bare"},
                              {"values", QJsonObject{{"30B2A", 17}}}};
    const QString link = m_folder.linkSerial(simId, m_sim.addSerial(simId, "stx", options));
    QVERIFY(!link.isEmpty());
    m_links << link;
    const QString portName = platform::serialNameForDevice(QFileInfo(link).symLinkTarget());
    const auto store = [this, &simId] {
        return m_sim.request({{"cmd", "values"}, {"id", simId}}).value("values").toObject();
    };
    const auto programming = [this, &simId] {
        return m_sim.request({{"cmd", "state"}, {"id", simId}}).value("state").toObject().value("programming").toBool();
    };

    const _sdevicePortInfo device = waitListed(portName);
    QVERIFY2(!device.id.isEmpty(), qPrintable(portName));
    QCOMPARE(device.deviceInfo.value("productName"), QString("Heron H50"));
    QTest::mouseClick(list->tileOf(device.id), Qt::LeftButton);
    QTRY_VERIFY(area->pageOf(device.id));
    yvProductWidget_ProductScanDevice *page = area->pageOf(device.id)->devicePage();
    testsupport::DialogAnswerer answerer;
    answerer.answerMessage("OK");
    QTRY_VERIFY(m_sim.receivedCount(simId) > 0);
    QTRY_VERIFY_WITH_TIMEOUT(!readWindowOpen(), 60000);
    // Read whole, no box: every value the unit holds is the page's.
    QCOMPARE(answerer.count(), 0);
    QVERIFY(programming());
    _sDeviceConfigItemInfo *timeout = nullptr;
    int items = 0;
    for (ConfigGroup *g : page->mainTree())
        for (ConfigSubGroup *sub : g->subgroups)
            for (_sDeviceConfigItemInfo *item : sub->items) {
                if (item->cmd == "30B2A")
                    timeout = item;
                if (item->read && item->kind <= SELT && !item->cmd.isEmpty()) {
                    ++items;
                    QVERIFY2(deviceValueKnown(*item), qPrintable(item->cmd));
                }
            }
    QVERIFY(items > 10 && timeout);
    QCOMPARE(timeout->deviceValue.number, 17u);
    if (QTimer *heartBeat = page->heartBeatTimer())
        heartBeat->stop();

    // Written: the box says so, the unit holds it.
    ConfigItemValue v = timeout->newValue;
    v.number = 42;
    timeout->newValue = v;
    timeout->changed = 1;
    emit page->editorPane()->signal_updateValue(true, QString());
    yvProductScanWidget_DeviceRightTable *changes = page->changesPane();
    QTest::mouseClick(changes->writeButton(), Qt::LeftButton);
    QTRY_COMPARE(answerer.count(), 1);
    QCOMPARE(answerer.last().text, yvSVC_translate("The device configuration has been successfully written. "
                                                   "Closing the software or the device page will take effect."));
    QCOMPARE(store().value("30B2A").toObject().value("value").toInt(), 42);
    QCOMPARE(timeout->deviceValue.number, 42u);

    // Restored: the box says so, and the page reads the factory values.
    answerer.answerMessage("Yes");
    answerer.answerMessage("OK");
    m_sim.clearLog(simId);
    QTest::mouseClick(changes->restoreFactoryButton(), Qt::LeftButton);
    QTRY_COMPARE(answerer.count(), 3);
    QCOMPARE(answerer.last().text,
             yvSVC_translate("Factory configuration restoration has been successfully written! The effect will take "
                             "effect either by disconnecting the configuration page or by disconnecting the device "
                             "connection!"));
    QTRY_VERIFY_WITH_TIMEOUT(m_sim.received(simId).contains("30B2A?") && !readWindowOpen(), 60000);
    const int factory = store().value("30B2A").toObject().value("value").toInt();
    QCOMPARE(int(timeout->defaultValue.number), factory);
    QTRY_COMPARE(timeout->deviceValue.number, uint32_t(factory));
    QVERIFY(deviceValueKnown(*timeout));
    QCOMPARE(answerer.count(), 3);

    area->slot_closeProductPage(device.id);
    unplug(simId);
    QTRY_VERIFY(!list->tileOf(device.id));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestJourney test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_journey.moc"
