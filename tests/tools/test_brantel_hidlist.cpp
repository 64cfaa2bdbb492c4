// Brantel's HID list against the fake hidapi library and the scanner
// simulator: the enumeration thread keeps one whole pass, leaves out what
// does not open or does not fit, and stops when told.
#include "scannersim.h"
#include "testsupport.h"
#include "tools/brantel/hidlist.h"

#include <QtTest>

using namespace brantel;

namespace {
QList<QByteArray> listedPaths()
{
    QVector<_sHIDDeviceItem> items;
    takeHidDeviceList(items);
    QList<QByteArray> paths;
    for (const _sHIDDeviceItem &item : items)
        paths << itemPath(item);
    return paths;
}
} // namespace

class TestBrantelHidList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void listFollowsPlugAndUnplug();
    void pathThatDoesNotFitIsSkipped();
    void interfaceThatWillNotOpenIsNotListed();
    void stopAndStartAgain();

private:
    testsupport::ScannerSim m_sim;
};

void TestBrantelHidList::initTestCase()
{
    QVERIFY2(testsupport::ScannerSim::fakeHidLoaded(), "the real hidapi library was loaded");
    QVERIFY2(m_sim.start(), qPrintable(m_sim.error()));
    QCOMPARE(startHidMonitor(), 1);
    QCOMPARE(startHidMonitor(), 1); // a second start keeps the one thread
}

void TestBrantelHidList::cleanupTestCase()
{
    stopHidMonitor();
    QVERIFY(!hidMonitorRunning());
}

void TestBrantelHidList::listFollowsPlugAndUnplug()
{
    const QString a = m_sim.addHid("a", "echo", "dev", {{"vid", 0x0525}, {"pid", 0xA4AC}});
    const QString b = m_sim.addHid("b", "echo", "pos", {{"vid", 0x34EB}, {"pid", 0x1203}});
    QTRY_COMPARE(hidDeviceCount(), 2);
    QCOMPARE(listedPaths(), (QList<QByteArray>{a.toLatin1(), b.toLatin1()}));
    QVector<_sHIDDeviceItem> items;
    QCOMPARE(takeHidDeviceList(items), 1);
    QCOMPARE(items[0].VendorID, 0x0525u);
    QCOMPARE(items[0].ProductID, 0xA4ACu);
    QCOMPARE(items[1].VendorID, 0x34EBu);
    QCOMPARE(items[1].ProductID, 0x1203u);

    // Replaced as a whole, never appended to.
    QVERIFY(m_sim.remove("a"));
    QTRY_COMPARE(listedPaths(), QList<QByteArray>{b.toLatin1()});
    QCOMPARE(hidDeviceCount(), 1);
    QVERIFY(m_sim.remove("b"));
    QTRY_COMPARE(hidDeviceCount(), 0);
    QVERIFY(listedPaths().isEmpty());
}

void TestBrantelHidList::pathThatDoesNotFitIsSkipped()
{
    testsupport::LogCapture log;
    const QByteArray fits = "/dev/" + QByteArray(250, 'f');    // 255 bytes
    const QByteArray tooLong = "/dev/" + QByteArray(251, 'l'); // 256 bytes
    QCOMPARE(m_sim.addHid("long", "echo", "dev", {{"path", QString::fromLatin1(tooLong)}}).toLatin1(), tooLong);
    QCOMPARE(m_sim.addHid("fits", "echo", "dev", {{"path", QString::fromLatin1(fits)}}).toLatin1(), fits);
    QTRY_COMPARE(listedPaths(), QList<QByteArray>{fits});
    QTRY_VERIFY(log.contains("HID device path of 256 bytes skipped"));
    // Logged once while it stays, not on every pass.
    QTest::qWait(350);
    int lines = 0;
    for (const QString &line : log.lines())
        lines += line.contains("HID device path of 256 bytes skipped") ? 1 : 0;
    QCOMPARE(lines, 1);
    QVERIFY(m_sim.remove("long"));
    QVERIFY(m_sim.remove("fits"));
    QTRY_COMPARE(hidDeviceCount(), 0);
}

void TestBrantelHidList::interfaceThatWillNotOpenIsNotListed()
{
    const QString held = m_sim.addHid("held", "echo", "dev", {{"refuse_open", true}});
    const QString free = m_sim.addHid("free", "echo", "dev");
    QTRY_COMPARE(listedPaths(), QList<QByteArray>{free.toLatin1()});
    // Once it opens (the system let it go), it is listed within the retry.
    QVERIFY(m_sim.setOptions("held", {{"refuse_open", false}}));
    QTRY_COMPARE(listedPaths(), (QList<QByteArray>{held.toLatin1(), free.toLatin1()}));
    QVERIFY(m_sim.remove("held"));
    QVERIFY(m_sim.remove("free"));
    QTRY_COMPARE(hidDeviceCount(), 0);
}

void TestBrantelHidList::stopAndStartAgain()
{
    stopHidMonitor();
    QVERIFY(!hidMonitorRunning());
    const QString path = m_sim.addHid("late", "echo", "dev");
    QTest::qWait(250);
    QCOMPARE(hidDeviceCount(), 0); // no thread, no passes
    QCOMPARE(startHidMonitor(), 1);
    QTRY_COMPARE(listedPaths(), QList<QByteArray>{path.toLatin1()});
    QVERIFY(m_sim.remove("late"));
    QTRY_COMPARE(hidDeviceCount(), 0);
}

QTEST_GUILESS_MAIN(TestBrantelHidList)
#include "test_brantel_hidlist.moc"
