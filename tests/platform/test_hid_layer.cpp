// The HID layer through the fake hidapi library and the scanner simulator:
// enumeration fields, report writes and time-limited reads, the report
// descriptor (looked up in the loaded library, or read from sysfs).
#include "platform/hid.h"
#include "scannersim.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

// The simulator's DEV report descriptor (tests/sim/device_contract.py).
static const QByteArray kDevDescriptor =
    QByteArray::fromHex("0600ff0901a101150026ff007508954009018102954009019102c0");

class TestHidLayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void enumeration();
    void writeAndRead();
    void failedWriteIsReported();
    void descriptorFromLibrary();
    void descriptorFromSysfs();
    void idsOfAnOpenDevice();
    void unplugEndsReads();

private:
    // Shared by all tests, and devices mostly stay in it after a test ends. Names therefore differ
    // per test, and idsOfAnOpenDevice() uses vendor 0x1A2C so as not to mix with the two 0x1A2B
    // devices counted in enumeration().
    testsupport::ScannerSim m_sim;
};

// Qt Test runs this before the other slots and skips them if it fails, so no test opens a device
// through the real library.
void TestHidLayer::initTestCase()
{
    // Never touch real devices: the fake library must be the one loaded.
    QVERIFY2(testsupport::ScannerSim::fakeHidLoaded(),
             "LD_LIBRARY_PATH does not lead to the fake hidapi library");
    QVERIFY2(m_sim.start(), qPrintable(m_sim.error()));
}

void TestHidLayer::enumeration()
{
    const QString a = m_sim.addHid("enumA", "echo", "dev",
                                   {{"vid", 0x1A2B},
                                    {"pid", 0x3C4D},
                                    {"serial", "SN-001"},
                                    {"interface", 2},
                                    {"manufacturer", "Maker"},
                                    {"product", "Scanner"},
                                    {"usage_page", 0xFF01}});
    const QString b = m_sim.addHid("enumB", "echo", "pos", {{"vid", 0x1A2B}, {"pid", 0x0001}});
    QVERIFY(!a.isEmpty() && !b.isEmpty());

    // Product ID 0 matches every product of the vendor, so both devices are found; the exact pair
    // below leaves one.
    const QVector<platform::HidDeviceInfo> byVendor = platform::hidEnumerate(0x1A2B, 0);
    QCOMPARE(byVendor.size(), 2);
    const QVector<platform::HidDeviceInfo> one = platform::hidEnumerate(0x1A2B, 0x3C4D);
    QCOMPARE(one.size(), 1);
    const platform::HidDeviceInfo &d = one.first();
    QCOMPARE(d.path, a.toLatin1());
    QCOMPARE(d.serialNumber, QString("SN-001"));
    QCOMPARE(d.manufacturer, QString("Maker"));
    QCOMPARE(d.product, QString("Scanner"));
    QCOMPARE(d.interfaceNumber, 2);
    QCOMPARE(d.usagePage, uint16_t(0xFF01));
    QVERIFY(platform::hidEnumerate(0x9999, 0).isEmpty());
}

void TestHidLayer::writeAndRead()
{
    const QString path = m_sim.addHid("rw", "echo", "dev");
    platform::HidDevice dev;
    QVERIFY(dev.open(path.toLatin1()));
    QVERIFY(!dev.open(path.toLatin1())); // already open

    // Byte 0 is the report ID that hidapi expects in front, 0 for a device without numbered
    // reports, so 64 data bytes make a 65-byte write.
    uint8_t report[65] = {0x00, 3, 'a', 'b', 'c'};
    QCOMPARE(dev.write(report, sizeof report), 65);
    uint8_t in[64] = {};
    // The minute is only an upper limit, as the read returns once the echo arrives. The answer has
    // no report ID in front, so it is 64 bytes and starts with the 3.
    QCOMPARE(dev.read(in, sizeof in, 60000), 64);
    // The literal is split because a, b and c are hex digits and would be read as part of the \x03
    // escape.
    QCOMPARE(QByteArray(reinterpret_cast<char *>(in), 4), QByteArray("\x03"
                                                                     "abc"));

    // Nothing more: the read returns after its time-out, even when asked to
    // wait without end.
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(dev.read(in, sizeof in, 30), 0);
    QCOMPARE(dev.read(in, sizeof in, -1), 0);
    QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
    // What reached the device must include the leading ID byte.
    QCOMPARE(m_sim.reports("rw").value(0), QByteArray(reinterpret_cast<char *>(report), 65));
}

void TestHidLayer::failedWriteIsReported()
{
    const QString path = m_sim.addHid("fail", "echo", "pos");
    platform::HidDevice dev;
    QVERIFY(dev.open(path.toLatin1()));
    uint8_t report[64] = {0x04, 1, 'x'};
    QVERIFY(m_sim.fault("fail", {{"kind", "write_result"}, {"phase", "report"}, {"value", -1}}));
    QCOMPARE(dev.write(report, sizeof report), -1);
    // A short count is handed through as it is, so the caller can tell 10 written bytes from a
    // complete report and from an error.
    QVERIFY(m_sim.fault("fail", {{"kind", "write_result"}, {"phase", "report"}, {"value", 10}}));
    QCOMPARE(dev.write(report, sizeof report), 10);
    // Even the report ID is missing from an empty write, so it counts as an error and not as 0
    // bytes written.
    QCOMPARE(dev.write(report, 0), -1);
}

void TestHidLayer::descriptorFromLibrary()
{
    const QString path = m_sim.addHid("desc", "echo", "dev");
    platform::HidDevice dev;
    QVERIFY(dev.open(path.toLatin1()));
    uint8_t buffer[platform::kHidMaxReportDescriptor];
    const int n = dev.reportDescriptor(buffer, sizeof buffer);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer), n), kDevDescriptor);
    QCOMPARE(dev.reportDescriptor(buffer, 4), 4); // never beyond the caller's buffer
}

void TestHidLayer::descriptorFromSysfs()
{
    // This folder takes the place of /sys, passed as the last argument; the layout below it has to
    // match the kernel's class/hidraw tree.
    QTemporaryDir sys;
    QDir().mkpath(sys.path() + "/class/hidraw/hidraw5/device");
    QFile file(sys.path() + "/class/hidraw/hidraw5/device/report_descriptor");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kDevDescriptor);
    file.close();
    uint8_t buffer[64];
    QCOMPARE(platform::hidReportDescriptorFromSysfs("/dev/hidraw5", buffer, sizeof buffer, sys.path()),
             int(kDevDescriptor.size()));
    QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer), kDevDescriptor.size()), kDevDescriptor);
    // As with the library lookup, a small buffer gets the first bytes and the count copied, not an
    // error.
    QCOMPARE(platform::hidReportDescriptorFromSysfs("/dev/hidraw5", buffer, 8, sys.path()), 8);
    QCOMPARE(platform::hidReportDescriptorFromSysfs("/dev/hidraw6", buffer, sizeof buffer, sys.path()), -1);
    // The node name becomes part of a path below the sysfs root, so only /dev/hidraw followed by
    // digits is accepted; "..", a missing directory and a non-numeric suffix each give -1.
    for (const char *bad : {"/dev/hidraw5/../../etc", "/dev/../hidraw5", "hidraw5", "/dev/hidrawX"})
        QCOMPARE(platform::hidReportDescriptorFromSysfs(bad, buffer, sizeof buffer, sys.path()), -1);
}

void TestHidLayer::idsOfAnOpenDevice()
{
    const QString path = m_sim.addHid("ids", "echo", "pos", {{"vid", 0x1A2C}, {"pid", 0x0042}});
    platform::HidDevice dev;
    uint16_t vid = 0, pid = 0;
    QVERIFY(!dev.ids(&vid, &pid)); // not open
    QVERIFY(dev.open(path.toLatin1()));
    QVERIFY(dev.ids(&vid, &pid));
    QCOMPARE(vid, uint16_t(0x1A2C));
    QCOMPARE(pid, uint16_t(0x0042));

    // Without hid_get_device_info: the HID_ID line of the node's uevent.
    QTemporaryDir sys;
    QDir().mkpath(sys.path() + "/class/hidraw/hidraw7/device");
    QFile file(sys.path() + "/class/hidraw/hidraw7/device/uevent");
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The fields are bus, vendor and product in hex, the IDs padded to eight digits: 000034EB is
    // read as 0x34EB.
    file.write("DRIVER=hid-generic\nHID_ID=0003:000034EB:00001203\nHID_NAME=Scanner\n");
    file.close();
    QVERIFY(platform::hidIdsFromSysfs("/dev/hidraw7", &vid, &pid, sys.path()));
    QCOMPARE(vid, uint16_t(0x34EB));
    QCOMPARE(pid, uint16_t(0x1203));
    QVERIFY(!platform::hidIdsFromSysfs("/dev/hidraw8", &vid, &pid, sys.path()));
    QVERIFY(!platform::hidIdsFromSysfs("/dev/../hidraw7", &vid, &pid, sys.path()));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The vendor field is 0x1034EB. Cut to 16 bits it would pass for 0x34EB, so the line has to be
    // refused as a whole.
    file.write("HID_ID=0003:0001034EB:00001203\n"); // no 16-bit vendor ID
    file.close();
    QVERIFY(!platform::hidIdsFromSysfs("/dev/hidraw7", &vid, &pid, sys.path()));
}

void TestHidLayer::unplugEndsReads()
{
    const QString path = m_sim.addHid("gone", "echo", "dev");
    platform::HidDevice dev;
    QVERIFY(dev.open(path.toLatin1()));
    // The device goes away while the handle is still open, so the calls below work on a stale
    // handle.
    QVERIFY(m_sim.remove("gone"));
    uint8_t in[64];
    QElapsedTimer timer;
    timer.start();
    int n = 0;
    // 0 only means that a time-out passed without data, so the loop goes on until the unplugging
    // shows up as -1. If it never does, n is still 0 after a minute and the comparison fails.
    while (n == 0 && timer.elapsed() < 60000)
        n = dev.read(in, sizeof in, 10);
    QCOMPARE(n, -1);
    uint8_t report[65] = {0x00, 1, 'x'};
    QCOMPARE(dev.write(report, sizeof report), -1);
    QVERIFY(!dev.lastError().isEmpty());
    // Zero for both IDs lists every device, and the removed path must no longer be among them.
    for (const platform::HidDeviceInfo &info : platform::hidEnumerate(0, 0))
        QVERIFY(info.path != path.toLatin1());
}

QTEST_GUILESS_MAIN(TestHidLayer)
#include "test_hid_layer.moc"
