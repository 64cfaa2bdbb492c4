// The detected-device list end to end: its own monitors find simulated HID
// scanners, each becomes a tile with a new id; a click asks for a device
// page; an unplugged device leaves the list and is reported offline by id;
// a device with an open page is kept when it is found again.
#include "core/runconfig.h"
#include "device/serialmonitorthread.h"
#include "navigation/yvhomepagewidget_devicelist.h"
#include "scannersim.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class TestDeviceList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void deviceAppearsIsOpenedAndGoes();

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
    QTRY_COMPARE_WITH_TIMEOUT(added.count(), 1, 15000);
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
    QCOMPARE(list->findDevicePortInfo(request.productName, path, found), 1);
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
    QTRY_COMPARE_WITH_TIMEOUT(offline.count(), 1, 15000);
    QCOMPARE(offline[0][0].toString(), newId);
    QCOMPARE(list->getDeviceCount(), 0);

    // Stopping both monitors stays within their bounded waits.
    QElapsedTimer timer;
    timer.start();
    delete list;
    QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
}

QTEST_MAIN(TestDeviceList)
#include "test_devicelist.moc"
