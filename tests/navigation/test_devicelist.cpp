// The detected-device list end to end: its own monitors find simulated HID
// scanners, each becomes a tile with a new id; a click asks for a device
// page; an unplugged device leaves the list and is reported offline by id;
// a device with an open page is kept when it is found again. The refresh
// button keeps the open devices and lets the monitors find the rest again;
// a tile's clicks are debounced on the tick count, right across its wrap.
#include "core/runconfig.h"
#include "device/serialmonitorthread.h"
#include "navigation/yvhomepagewidget_devicelist.h"
#include "scannersim.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

class TestDeviceList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void deviceAppearsIsOpenedAndGoes();
    void refreshKeepsOpenAndReprobes_data();
    void refreshKeepsOpenAndReprobes();
    void clickDebounceAcrossTheWrap_data();
    void clickDebounceAcrossTheWrap();

private:
    testsupport::TempAppFolder m_folder;
    testsupport::ScannerSim m_sim;
};

void TestDeviceList::initTestCase()
{
    qRegisterMetaType<_HIDDeviceInformation>("_HIDDeviceInformation");
    qRegisterMetaType<_serialInformation>("_serialInformation");
    qRegisterMetaType<_sdevicePortInfo>("_sdevicePortInfo");
    qRegisterMetaType<_sProductPortAndConfigInfo>("_sProductPortAndConfigInfo");
    QVERIFY2(testsupport::ScannerSim::fakeHidLoaded(),
             "LD_LIBRARY_PATH does not lead to the fake hidapi library");
    QVERIFY2(m_sim.start(), qPrintable(m_sim.error()));
    m_folder.writeFile("config/config.ini", "[HIDVID]:[0x34EB]\n");
    RunConfig config;
    QVERIFY(yvSVC_readConfig(config));
}

void TestDeviceList::deviceAppearsIsOpenedAndGoes()
{
    auto *list = new yvHomePageWidget_deviceList;
    // This test is about HID devices: leave the machine's serial ports alone.
    list->serialMonitor()->setPortFilter([](const platform::SerialPortEntry &) { return false; });
    QSignalSpy added(list, &yvHomePageWidget_deviceList::signal_addDevicePort);
    QSignalSpy offline(list, &yvHomePageWidget_deviceList::signal_deviceOffline);
    QSignalSpy open(list, &yvHomePageWidget_deviceList::signal_openProductPage);

    const QString path = m_sim.addHid("text", "text", "dev", {{"serial", "T-7"}});
    QTRY_COMPARE(added.count(), 1);
    const _sdevicePortInfo device = added[0][0].value<_sdevicePortInfo>();
    QCOMPARE(QString::fromLatin1(commuPortName(device.portInfo)), path);
    QCOMPARE(device.portInfo.portType, 1);
    QCOMPARE(device.productType, u32_t(1));
    QVERIFY(QRegularExpression("^\\{[0-9a-f-]{36}\\}$").match(device.id).hasMatch());
    QCOMPARE(list->getDeviceCount(), 1);

    // A click asks for the device's page.
    QPushButton *tile = list->tileOf(device.id);
    QVERIFY(tile);
    tile->click();
    QCOMPARE(open.count(), 1);
    const auto request = open[0][0].value<_sProductPortAndConfigInfo>();
    QCOMPARE(request.id, device.id);
    QCOMPARE(request.online, u32_t(1));
    QCOMPARE(request.productName, device.deviceInfo.value("productName"));
    QVERIFY(!request.productName.isEmpty());
    _sdevicePortInfo found;
    QCOMPARE(list->findDevicePortInfo(request, path, found), 1);
    QCOMPARE(found.id, device.id);
    QCOMPARE(found.deviceInfo, device.deviceInfo);

    // Found again on the same path: an open device keeps its entry; a closed
    // one is replaced by a fresh entry with a new id.
    _HIDDeviceInformation again;
    again.path = path;
    again.portType = 1;
    again.productType = 1;
    again.deviceInfo = device.deviceInfo;
    list->slot_noityDeviceOpenStatus(device.id, true);
    list->slot_findNewHIDDevice(again);
    QCOMPARE(added.count(), 1);
    QVERIFY(list->tileOf(device.id));
    list->slot_noityDeviceOpenStatus(device.id, false);
    list->slot_findNewHIDDevice(again);
    QCOMPARE(added.count(), 2);
    QCOMPARE(list->getDeviceCount(), 1);
    QVERIFY(!list->tileOf(device.id));
    const QString newId = added[1][0].value<_sdevicePortInfo>().id;
    QVERIFY(newId != device.id);

    // Unplugged: gone from the list, reported offline with its id.
    QVERIFY(m_sim.remove("text"));
    QTRY_COMPARE(offline.count(), 1);
    QCOMPARE(offline[0][0].toString(), newId);
    QCOMPARE(list->getDeviceCount(), 0);

    // Stopping both monitors stays within their bounded waits.
    QElapsedTimer timer;
    timer.start();
    delete list;
    QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
}

void TestDeviceList::refreshKeepsOpenAndReprobes_data()
{
    QTest::addColumn<QVector<bool>>("open"); // per device, whether its page is open
    QTest::newRow("none open") << QVector<bool>{false, false};
    QTest::newRow("one of three open") << QVector<bool>{false, true, false};
    QTest::newRow("all open") << QVector<bool>{true, true};
}

void TestDeviceList::refreshKeepsOpenAndReprobes()
{
    QFETCH(QVector<bool>, open);
    auto *list = new yvHomePageWidget_deviceList;
    list->serialMonitor()->setPortFilter([](const platform::SerialPortEntry &) { return false; });
    QSignalSpy added(list, &yvHomePageWidget_deviceList::signal_addDevicePort);
    QSignalSpy offline(list, &yvHomePageWidget_deviceList::signal_deviceOffline);
    QSignalSpy refreshed(list, &yvHomePageWidget_deviceList::signal_refreshPort);
    QStringList simIds;
    QHash<QString, QString> idOfPath;
    static int round = 0; // each row plugs devices of its own
    ++round;
    for (int i = 0; i < open.size(); ++i) {
        simIds << QStringLiteral("r%1-%2").arg(round).arg(i);
        QVERIFY(!m_sim.addHid(simIds.last(), "text", "dev", {{"serial", QStringLiteral("R-%1-%2").arg(round).arg(i)}}).isEmpty());
    }
    QTRY_COMPARE(added.count(), open.size());
    QStringList openPorts;
    for (const QList<QVariant> &args : qAsConst(added)) {
        const _sdevicePortInfo d = args[0].value<_sdevicePortInfo>();
        idOfPath.insert(QString::fromLatin1(commuPortName(d.portInfo)), d.id);
    }
    const QStringList paths = idOfPath.keys();
    QStringList keptIds;
    for (int i = 0; i < paths.size(); ++i) {
        if (!open[i])
            continue;
        list->slot_noityDeviceOpenStatus(idOfPath[paths[i]], true);
        keptIds << idOfPath[paths[i]];
        openPorts << paths[i];
    }
    added.clear();

    QTest::mouseClick(list->refreshButton(), Qt::LeftButton);
    QVERIFY(list->refreshTurning());
    QCOMPARE(refreshed.count(), 1);
    QStringList told = refreshed[0][0].toStringList();
    told.sort();
    openPorts.sort();
    QCOMPARE(told, openPorts);
    // The open devices keep their tiles and ids; the others leave at once,
    // without being reported offline, and come back with new ids.
    QCOMPARE(list->getDeviceCount(), keptIds.size());
    for (const QString &id : qAsConst(keptIds))
        QVERIFY(list->tileOf(id));
    QCOMPARE(offline.count(), 0);
    const int others = open.size() - keptIds.size();
    QTRY_COMPARE(list->getDeviceCount(), open.size());
    QCOMPARE(added.count(), others);
    for (const QList<QVariant> &args : qAsConst(added)) {
        const _sdevicePortInfo d = args[0].value<_sdevicePortInfo>();
        const QString path = QString::fromLatin1(commuPortName(d.portInfo));
        QVERIFY(!openPorts.contains(path));
        QVERIFY(d.id != idOfPath[path]);
    }
    for (const QString &id : qAsConst(keptIds))
        QVERIFY(list->tileOf(id));
    QCOMPARE(offline.count(), 0);

    for (const QString &id : qAsConst(simIds))
        QVERIFY(m_sim.remove(id));
    QTRY_COMPARE(list->getDeviceCount(), 0);
    delete list;
}

void TestDeviceList::clickDebounceAcrossTheWrap_data()
{
    // The tick count of the first click, then the gaps before the next
    // clicks; which clicks ask for a page.
    QTest::addColumn<quint32>("first");
    QTest::addColumn<QVector<quint32>>("gaps");
    QTest::addColumn<QVector<bool>>("asks");
    QTest::newRow("far from the wrap") << 100000u << QVector<quint32>{49, 1, 10, 60} << QVector<bool>{true, false, true, false, true};
    QTest::newRow("across the wrap, too soon") << 0xFFFFFFF0u << QVector<quint32>{30} << QVector<bool>{true, false};
    QTest::newRow("across the wrap, late enough") << 0xFFFFFFF0u << QVector<quint32>{50} << QVector<bool>{true, true};
    QTest::newRow("at the wrap") << 0xFFFFFFFFu << QVector<quint32>{1, 48, 1} << QVector<bool>{true, false, false, true};
}

void TestDeviceList::clickDebounceAcrossTheWrap()
{
    QFETCH(quint32, first);
    QFETCH(QVector<quint32>, gaps);
    QFETCH(QVector<bool>, asks);
    testsupport::FakeClock clock;
    auto *list = new yvHomePageWidget_deviceList;
    list->serialMonitor()->setPortFilter([](const platform::SerialPortEntry &) { return false; });
    QSignalSpy added(list, &yvHomePageWidget_deviceList::signal_addDevicePort);
    QSignalSpy open(list, &yvHomePageWidget_deviceList::signal_openProductPage);
    _HIDDeviceInformation d;
    d.path = "/dev/hidraw97";
    d.portType = 1;
    d.productType = 1;
    d.deviceInfo = {{"productName", "Debounced"}};
    list->slot_findNewHIDDevice(d);
    QCOMPARE(added.count(), 1);
    QPushButton *tile = list->tileOf(added[0][0].value<_sdevicePortInfo>().id);
    QVERIFY(tile);

    clock.advance(qint64(first) - qint64(clock.ticks()));
    QCOMPARE(clock.ticks(), first);
    QVector<bool> got;
    for (int i = 0; i <= gaps.size(); ++i) {
        if (i > 0)
            clock.advance(gaps[i - 1]);
        const int before = open.count();
        QTest::mouseClick(tile, Qt::LeftButton);
        got << (open.count() > before);
    }
    QCOMPARE(got, asks);
    delete list;
}

QTEST_MAIN(TestDeviceList)
#include "test_devicelist.moc"
