// The HID monitor end to end: simulated HID devices (fake hidapi library)
// are found, identified by their finders and announced with the right
// record; foreign vendor IDs and a dongle with a text scanner are not
// announced; a failing listing loses nothing; a refresh re-announces;
// unplugging reports identified devices once; a batch upgrade pauses the
// scans; sixteen devices at once; stopping stays within its bound.
#include "device/commu_types.h"
#include "device/hiddevicemonitorthread.h"
#include "findertest.h"
#include "monitortest.h"
#include "scannersim.h"

#include <QScopeGuard>
#include <QSharedMemory>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using monitortest::knownRecord;
using monitortest::Seen;
using HidSeen = Seen<_HIDDeviceInformation>;

class TestMonitorHid : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void reportMode_data();
    void reportMode();
    void announcedRefreshedAndLost();
    void interfaceThatOpensLateIsIdentified();
    void reusedPathDoesNotHideUnplugs();
    void batchUpgradePausesScans();
    void sixteenDevicesAndBoundedStop();
    void serialNumbers_data();
    void serialNumbers();

private:
    QString addHid(const QString &id, const char *persona, const char *layout, QJsonObject options = {});
    HIDDeviceMonitorThread *startMonitor(HidSeen *seen);
    // stop, wait and delete as the device list does; the time it took.
    qint64 endMonitor(HIDDeviceMonitorThread *monitor);

    QTemporaryDir m_tmp; // TMPDIR of this test: its shared-memory keys are its own
    testsupport::TempAppFolder m_folder;
    testsupport::ScannerSim m_sim;
    QStringList m_ids;
    HIDDeviceMonitorThread *m_monitor = nullptr; // the running one
};

void TestMonitorHid::initTestCase()
{
    qRegisterMetaType<_HIDDeviceInformation>("_HIDDeviceInformation");
    QVERIFY(m_tmp.isValid());
    qputenv("TMPDIR", m_tmp.path().toLocal8Bit());
    QVERIFY2(testsupport::ScannerSim::fakeHidLoaded(),
             "LD_LIBRARY_PATH does not lead to the fake hidapi library");
    QVERIFY2(m_sim.start(), qPrintable(m_sim.error()));
    // The simulator's vendor ID 0x34EB and one other; 0x1111 is not listed.
    QVERIFY(findertest::writeConfig(m_folder, "[HIDVID]:[0x0525,0x34EB]\n"));
}

void TestMonitorHid::cleanup()
{
    // A test that failed half-way leaves its monitor running: end it before
    // its signals reach the test's finished locals.
    if (m_monitor)
        endMonitor(m_monitor);
    for (const QString &id : qAsConst(m_ids))
        m_sim.remove(id);
    m_ids.clear();
}

QString TestMonitorHid::addHid(const QString &id, const char *persona, const char *layout,
                               QJsonObject options)
{
    if (QByteArray(layout) == "pos" && !options.contains("checksum"))
        options.insert("checksum", "mixed");
    m_ids << id;
    return m_sim.addHid(id, persona, layout, options);
}

HIDDeviceMonitorThread *TestMonitorHid::startMonitor(HidSeen *seen)
{
    auto *monitor = new HIDDeviceMonitorThread();
    connect(monitor, &HIDDeviceMonitorThread::signal_findNewHIDDevice, this,
            [seen](_HIDDeviceInformation r) { seen->announced.append(r); });
    connect(monitor, &HIDDeviceMonitorThread::signal_hidDeviceDeviceLoss, this,
            [seen](QString path) { seen->lost.append(path); });
    connect(monitor, &HIDDeviceMonitorThread::signal_refreshICO, this, [seen] { ++seen->refreshes; });
    monitor->start(QThread::InheritPriority);
    m_monitor = monitor;
    return monitor;
}

qint64 TestMonitorHid::endMonitor(HIDDeviceMonitorThread *monitor)
{
    QElapsedTimer timer;
    timer.start();
    monitor->stop();
    const bool ended = monitor->wait(60000);
    delete monitor;
    if (monitor == m_monitor)
        m_monitor = nullptr;
    // Announcements and losses still queued for the test's lambdas would
    // reach locals of a finished test.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    return ended ? timer.elapsed() : -1;
}

void TestMonitorHid::reportMode_data()
{
    QTest::addColumn<QString>("descriptor");
    QTest::addColumn<bool>("present");
    QTest::addColumn<uint>("mode");
    const QString collection = "0600ff0901a101150026ff007508";
    QTest::newRow("input 2, output 4") << collection + "8502953f090181028504953f09019102c0" << true << 3u;
    QTest::newRow("only 2") << collection + "8502953f090181028503953f09019102c0" << true << 1u;
    QTest::newRow("only 4") << collection + "8501953f090181028504953f09019102c0" << true << 1u;
    QTest::newRow("no report IDs") << collection + "9540090181029540090191 02c0" << true << 1u;
    QTest::newRow("no descriptor") << QString() << true << 1u;
    QTest::newRow("device cannot be opened") << QString() << false << 1u;
}

void TestMonitorHid::reportMode()
{
    QFETCH(QString, descriptor);
    QFETCH(bool, present);
    QFETCH(uint, mode);
    const QString id = QStringLiteral("mode%1").arg(m_ids.size());
    const QString path = addHid(id, "echo", "dev", {{"descriptor", descriptor.remove(' ')}});
    if (!present)
        m_sim.remove(id);
    QCOMPARE(uint(HIDDeviceMonitorThread::probeReportMode(path)), mode);
}

void TestMonitorHid::announcedRefreshedAndLost()
{
    const QString text = addHid("text", "text", "dev", {{"serial", "T-1"}});
    const QString stx = addHid("stx", "stx", "pos", {{"pid", 0x4711}, {"serial", "S-2"}});
    const QString dongle = addHid("dongle", "dongle", "pos", {{"remote", "stx"}});
    const QString textDongle = addHid("textDongle", "dongle", "dev", {{"remote", "text"}});
    const QString foreign = addHid("foreign", "text", "dev", {{"vid", 0x1111}});
    testsupport::LogCapture log;
    HidSeen seen;
    HIDDeviceMonitorThread *monitor = startMonitor(&seen);

    QTRY_VERIFY(seen.announced.size() >= 3);
    QTRY_VERIFY_WITH_TIMEOUT(
        knownRecord(monitor->knownDevices(), textDongle) &&
            [&] {
                _HIDDeviceInformation r;
                knownRecord(monitor->knownDevices(), textDongle, &r);
                return !r.findPending;
            }(),
        60000);
    QCOMPARE(seen.announced.size(), 3);

    struct Expect
    {
        QString path;
        u32_t portType, productType, compoistType, pid;
        QString productName, serianNumber;
    };
    const Expect expected[] = {
        {text, 1, 1, 0, 0x1203, "NX-5800", "T-1"}, // the HID serial string completes the map
        {stx, 3, 2, 0, 0x4711, "NX-2300", "S-2"},
        {dongle, 3, 4, 2, 0x1203, "Wireless NX-2300", "D23010000001"}, // the finder's value stays
    };
    for (const Expect &e : expected) {
        const QByteArray row = e.path.toUtf8();
        QVERIFY2(seen.announcedCount(e.path) == 1, row);
        const _HIDDeviceInformation r = seen.last(e.path);
        QVERIFY2(r.portType == e.portType, row);
        QVERIFY2(r.productType == e.productType, row);
        QVERIFY2(r.compoistType == e.compoistType, row);
        QVERIFY2(r.VID == 0x34EB && r.PID == e.pid, row);
        QVERIFY2(!r.findPending, row);
        QVERIFY2(r.discoverTime > 0 && r.resultTime >= r.discoverTime, row);
        QVERIFY2(r.deviceInfo.value("productName") == e.productName, row);
        QVERIFY2(r.deviceInfo.value("serianNumber") == e.serianNumber,
                 row + ": " + r.deviceInfo.value("serianNumber").toUtf8());
    }
    // A dongle with a text scanner behind it (5) stays unidentified; a
    // foreign vendor ID is never even recorded.
    _HIDDeviceInformation unknown;
    QVERIFY(knownRecord(monitor->knownDevices(), textDongle, &unknown));
    QCOMPARE(unknown.productType, u32_t(0));
    QVERIFY(log.contains("Unknown type of device detected!"));
    QVERIFY(!knownRecord(monitor->knownDevices(), foreign));
    QCOMPARE(m_sim.connectionCount("foreign"), 0);

    // The busy indicator ticked while identifications were pending and is
    // quiet now, also while listings fail for a while; they lose nothing.
    QVERIFY(seen.refreshes > 0);
    const int ticks = seen.refreshes;
    QVERIFY(m_sim.request({{"cmd", "hid_enum_fail"}, {"times", 3}}).value("ok").toBool());
    QTest::qWait(2000);
    QCOMPARE(seen.refreshes, ticks);
    QVERIFY(seen.lost.isEmpty());
    QCOMPARE(monitor->knownDevices().size(), 4);

    // A refresh that keeps only the stx device: the others are found and
    // identified again; the kept one is not announced again.
    monitor->slot_refreshPort({stx});
    QTRY_VERIFY(seen.announcedCount(text) == 2 && seen.announcedCount(dongle) == 2);
    QCOMPARE(seen.announcedCount(stx), 1);

    // Unplugged: each identified device is lost exactly once; the
    // unidentified one only in the log.
    log.clear();
    QTRY_VERIFY_WITH_TIMEOUT(
        knownRecord(monitor->knownDevices(), textDongle) &&
            [&] {
                _HIDDeviceInformation r;
                knownRecord(monitor->knownDevices(), textDongle, &r);
                return !r.findPending;
            }(),
        60000);
    m_sim.remove("text");
    m_sim.remove("dongle");
    m_sim.remove("textDongle");
    QTRY_COMPARE(seen.lost.size(), 2);
    QTest::qWait(1200);
    QStringList lost = seen.lost;
    lost.sort();
    QStringList both{text, dongle};
    both.sort();
    QCOMPARE(lost, both);
    QVERIFY(log.contains("Device loss:" + textDongle));
    QCOMPARE(monitor->knownDevices().size(), 1);

    // Unplugged while being identified: its finder is stopped, nothing is
    // announced or lost.
    const QString late = addHid("late", "stx", "dev");
    QTRY_VERIFY(knownRecord(monitor->knownDevices(), late));
    m_sim.remove("late");
    QTRY_VERIFY(!knownRecord(monitor->knownDevices(), late));
    QTest::qWait(3000); // longer than the identification would have taken
    QCOMPARE(seen.announcedCount(late), 0);
    QCOMPARE(seen.lost.size(), 2);

    const qint64 took = endMonitor(monitor);
    QVERIFY2(took >= 0 && took < 1000, QByteArray::number(took));
}

void TestMonitorHid::interfaceThatOpensLateIsIdentified()
{
    // A new hidraw node appears before the udev rule gives the user access:
    // the first opens fail. Such an interface is recorded only once it
    // opens, with the port type its descriptor gives, and identified.
    const QString dev = addHid("lateDev", "text", "dev", {{"refuse_opens", 3}});
    const QString pos = addHid("latePos", "stx", "pos", {{"refuse_opens", 3}});
    testsupport::LogCapture log;
    HidSeen seen;
    startMonitor(&seen);
    QTRY_VERIFY(seen.announcedCount(dev) == 1 && seen.announcedCount(pos) == 1);
    QCOMPARE(seen.last(dev).portType, u32_t(kPortHidDev));
    QCOMPARE(seen.last(dev).productType, u32_t(1));
    QCOMPARE(seen.last(pos).portType, u32_t(kPortHidPos));
    QCOMPARE(seen.last(pos).productType, u32_t(2));
    for (const char *id : {"lateDev", "latePos"})
        QCOMPARE(m_sim.request({{"cmd", "log"}, {"id", id}}).value("refused_opens").toInt(), 3);
    // Said once per interface, not at every cycle.
    int said = 0;
    for (const QString &line : log.lines())
        said += line.contains(dev + " does not open yet");
    QCOMPARE(said, 1);
    QVERIFY(!log.contains("Unknown type of device detected!"));
}

void TestMonitorHid::reusedPathDoesNotHideUnplugs()
{
    // A device of another vendor gets the node number of an identified one
    // (the kernel hands numbers out again); then the identified ones are
    // unplugged. The node still opens, but as another device: each unplug
    // is judged on its own and reported.
    const QString first = addHid("first", "text", "dev");
    const QString second = addHid("second", "stx", "dev");
    HidSeen seen;
    HIDDeviceMonitorThread *monitor = startMonitor(&seen);
    QTRY_VERIFY(seen.announcedCount(first) == 1 && seen.announcedCount(second) == 1);
    addHid("stranger", "echo", "dev", {{"vid", 0x1111}, {"path", first}});
    m_sim.remove("first");
    m_sim.remove("second");
    QTRY_COMPARE(seen.lost.size(), 2);
    QStringList lost = seen.lost;
    lost.sort();
    QStringList both{first, second};
    both.sort();
    QCOMPARE(lost, both);
    QVERIFY(monitor->knownDevices().isEmpty());
}

void TestMonitorHid::batchUpgradePausesScans()
{
    // The segment is made in a temporary folder of the test's own (Qt keeps
    // the key files that name segments there), so neither another program's
    // segment nor the one made here reaches beyond this test.
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    const auto restore = qScopeGuard([&] {
        if (oldTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTmp);
    });
    QSharedMemory batch(QStringLiteral("batchUpgrade.shm"));
    QVERIFY2(batch.create(64), qPrintable(batch.errorString()));
    QVERIFY(isBatchUpgradeRunning());
    const QString path = addHid("batch", "text", "dev");
    HidSeen seen;
    HIDDeviceMonitorThread *monitor = startMonitor(&seen);
    QTest::qWait(1500);
    QVERIFY(monitor->knownDevices().isEmpty());
    QCOMPARE(m_sim.connectionCount("batch"), 0);
    batch.detach();
    QVERIFY(!isBatchUpgradeRunning());
    QTRY_COMPARE(seen.announcedCount(path), 1);
    QVERIFY(endMonitor(monitor) >= 0);
}

void TestMonitorHid::sixteenDevicesAndBoundedStop()
{
    struct Kind
    {
        const char *persona, *layout;
        QJsonObject options;
        u32_t productType, compoistType;
    };
    const Kind kinds[] = {
        {"text", "dev", {}, 1, 0},
        {"text", "pos", {}, 1, 0},
        {"stx", "pos", {}, 2, 0},
        {"stx", "dev", {}, 2, 0},
        {"dongle", "pos", {{"remote", "stx"}}, 4, 2},
    };
    QStringList paths;
    for (int i = 0; i < 16; ++i) {
        const Kind &k = kinds[i % 5];
        paths << addHid(QStringLiteral("many%1").arg(i), k.persona, k.layout, k.options);
    }
    HidSeen seen;
    HIDDeviceMonitorThread *monitor = startMonitor(&seen);
    QTRY_COMPARE_WITH_TIMEOUT(seen.announced.size(), 16, 30000);
    for (int i = 0; i < 16; ++i) {
        const Kind &k = kinds[i % 5];
        const _HIDDeviceInformation r = seen.last(paths[i]);
        QVERIFY2(seen.announcedCount(paths[i]) == 1, qPrintable(paths[i]));
        QVERIFY2(r.productType == k.productType && r.compoistType == k.compoistType, qPrintable(paths[i]));
    }

    // Four more that never answer: the monitor ends with their finders in
    // the middle of a probe, and their ports are closed.
    QStringList silent;
    for (int i = 0; i < 4; ++i) {
        const QString id = QStringLiteral("silent%1").arg(i);
        silent << addHid(id, "text", "dev");
        QVERIFY(m_sim.fault(id, {{"kind", "silence"}, {"times", 0}}));
    }
    QTRY_VERIFY_WITH_TIMEOUT(
        std::all_of(silent.begin(), silent.end(),
                    [&](const QString &p) { return knownRecord(monitor->knownDevices(), p); }),
        60000);
    QTRY_COMPARE(m_sim.connectionCount("silent3"), 1);
    const qint64 took = endMonitor(monitor);
    QVERIFY2(took >= 0 && took < 1000, QByteArray::number(took));
    // The simulator sees a closed port when it reads the socket's end.
    for (int i = 0; i < 4; ++i)
        QTRY_COMPARE(m_sim.connectionCount(QStringLiteral("silent%1").arg(i)), 0);
}

void TestMonitorHid::serialNumbers_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("equal") << "A5800001"
                           << "A5800001" << true;
    QTest::newRow("different") << "A5800001"
                               << "A5800002" << false;
    QTest::newRow("both empty") << ""
                                << "" << false;
    QTest::newRow("both zeros") << "00000000"
                                << "00000000" << false;
    QTest::newRow("one missing") << ""
                                 << "A5800001" << false;
}

void TestMonitorHid::serialNumbers()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(yvSVC_sameSerialNumber(a, b), same);
    QCOMPARE(yvSVC_sameSerialNumber(b, a), same);
}

QTEST_GUILESS_MAIN(TestMonitorHid)
#include "test_monitor_hid.moc"
