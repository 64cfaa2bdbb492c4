// Watching serial ports: a listing that fails is told apart from an empty
// one, and the USB IDs of a port come from the USB device above its tty in
// sysfs (a small tree of each).
#include "platform/serialscan.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Creates the missing parent folders first, so a test can plant a file anywhere in its tree. A
// failed QVERIFY here returns from this helper only: the test is marked failed, but its caller
// runs on.
void writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

class TestSerialScan : public QObject
{
    Q_OBJECT
private slots:
    void listingVerdict_data();
    void listingVerdict();
    void usbIds_data();
    void usbIds();
};

void TestSerialScan::listingVerdict_data()
{
    QTest::addColumn<QString>("byId"); // "dir", "none" or "file"
    QTest::addColumn<bool>("devPresent");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<int>("ports");
    // The two ports are ttyACM0, which has a driver in sysfs, and pts/5, which the by-id link
    // names.
    QTest::newRow("ports and links") << "dir" << true << true << 2;
    // pts/5 still exists in this row, but no link names it, so only ttyACM0 counts.
    QTest::newRow("no by-id folder: no USB ports, not a failure") << "none" << true << true << 1;
    // ttyACM0 is present here too, yet the expected count is 0: a failed listing hands back no
    // partial result.
    QTest::newRow("by-id folder unreadable") << "file" << true << false << 0;
    QTest::newRow("device folder missing") << "none" << false << false << 0;
}

void TestSerialScan::listingVerdict()
{
    QFETCH(QString, byId);
    QFETCH(bool, devPresent);
    QFETCH(bool, listed);
    QFETCH(int, ports);
    QTemporaryDir root;
    const QString dev = root.path() + "/dev", sys = root.path() + "/sys";
    if (devPresent) {
        writeText(dev + "/ttyACM0", "");
        writeText(dev + "/pts/5", "");
        QDir().mkpath(sys + "/bus/drivers/cdc_acm");
        QDir().mkpath(sys + "/class/tty/ttyACM0/device");
        QVERIFY(QFile::link(sys + "/bus/drivers/cdc_acm", sys + "/class/tty/ttyACM0/device/driver"));
    }
    if (byId == "dir") {
        QDir().mkpath(dev + "/serial/by-id");
        // The target is relative to the link's own folder: two levels up from serial/by-id is dev,
        // which gives dev/pts/5.
        QVERIFY(QFile::link("../../pts/5", dev + "/serial/by-id/usb-Sim-if00"));
    } else if (byId == "file") {
        // A plain file in the folder's place makes the listing fail whatever the user's
        // permissions, so the row also works for root.
        writeText(dev + "/serial/by-id", "not a folder");
    }
    // Starts with one stale entry, so the rows that expect 0 ports also prove that a failed scan
    // empties the list.
    QVector<platform::SerialPortEntry> out{platform::SerialPortEntry()};
    QCOMPARE(platform::scanSerialPorts(&out, dev, sys), listed);
    QCOMPARE(out.size(), ports);
}

void TestSerialScan::usbIds_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<bool>("found");
    QTest::addColumn<uint>("vid");
    QTest::addColumn<uint>("pid");
    QTest::newRow("usb serial adapter") << "ttyUSB0" << true << 0x0403u << 0x6001u;
    QTest::newRow("acm") << "ttyACM0" << true << 0x34EBu << 0x1203u;
    QTest::newRow("built-in uart") << "ttyS0" << false << 0u << 0u;
    QTest::newRow("pseudo-terminal") << "pts/4" << false << 0u << 0u;
}

void TestSerialScan::usbIds()
{
    QFETCH(QString, node);
    QFETCH(bool, found);
    QFETCH(uint, vid);
    QFETCH(uint, pid);
    QTemporaryDir root;
    const QString sys = root.path() + "/sys", devices = sys + "/devices";
    // An adapter: the USB device (IDs) > interface > the port device.
    writeText(devices + "/pci0/usb1/1-1/idVendor", "0403\n");
    writeText(devices + "/pci0/usb1/1-1/idProduct", "6001\n");
    // The IDs lie two levels above this port device (ttyUSB0, then 1-1:1.0, then 1-1), but only
    // one above the ACM interface below.
    QDir().mkpath(devices + "/pci0/usb1/1-1/1-1:1.0/ttyUSB0");
    // A CDC ACM device: the tty's device is the interface itself.
    writeText(devices + "/pci0/usb1/1-2/idVendor", "34eb\n");
    writeText(devices + "/pci0/usb1/1-2/idProduct", "1203\n");
    QDir().mkpath(devices + "/pci0/usb1/1-2/1-2:1.0");
    // A built-in UART; IDs above the device tree are not looked at.
    QDir().mkpath(devices + "/platform/serial8250");
    // Decoy IDs two levels above serial8250: a search that climbed this far would report ffff for
    // ttyS0 instead of finding nothing.
    writeText(devices + "/idVendor", "ffff\n");
    writeText(devices + "/idProduct", "ffff\n");
    QDir().mkpath(sys + "/class/tty/ttyUSB0");
    QDir().mkpath(sys + "/class/tty/ttyACM0");
    QDir().mkpath(sys + "/class/tty/ttyS0");
    QVERIFY(QFile::link(devices + "/pci0/usb1/1-1/1-1:1.0/ttyUSB0", sys + "/class/tty/ttyUSB0/device"));
    QVERIFY(QFile::link(devices + "/pci0/usb1/1-2/1-2:1.0", sys + "/class/tty/ttyACM0/device"));
    QVERIFY(QFile::link(devices + "/platform/serial8250", sys + "/class/tty/ttyS0/device"));

    platform::SerialPortEntry port;
    port.devicePath = "/dev/" + node;
    // Non-zero at the start, so the rows without USB IDs show that the call sets both to 0.
    uint16_t v = 1, p = 1;
    QCOMPARE(platform::serialPortUsbIds(port, &v, &p, sys), found);
    QCOMPARE(uint(v), vid);
    QCOMPARE(uint(p), pid);
}

QTEST_GUILESS_MAIN(TestSerialScan)
#include "test_serialscan.moc"
