// Brantel's terminal engine against the fake hidapi library and the scanner
// simulator: what a block becomes on the wire, the receive buffer's bound,
// when the window is told, writes that keep failing, and open and close.
#include "brantel_testing.h"
#include "device/commu_types.h"
#include "scannersim.h"
#include "testsupport.h"
#include "tools/brantel/terminalengine.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace brantel;

namespace {
// Describes the HID port that an engine is constructed with. The path is handed over as Latin-1
// bytes, so it has to stay within that character set.
_commuPortInfo port(int type, const QString &path)
{
    _commuPortInfo info;
    commuSetHidPort(info, type, path.toLatin1());
    return info;
}

// Byte i is (i * 7 + 1) modulo 256: 1, 8, 15 and so on. As 7 is odd, values repeat only after 256
// bytes, so a lost, doubled or swapped chunk shows in a comparison. Byte 73 is zero (73 * 7 + 1 =
// 512), so the longer blocks also cover a zero in the middle of data.
QByteArray pattern(int length)
{
    QByteArray bytes;
    for (int i = 0; i < length; ++i)
        bytes.append(char(i * 7 + 1));
    return bytes;
}

// Takes what is waiting in a single readData call. The buffer has the engine's full receive
// capacity, so its size does not cut the read short; bytes that arrive later wait for the next
// call.
QByteArray readAll(yvSVC_protocolParser &engine)
{
    char buffer[yvSVC_protocolParser::kReceiveCapacity];
    const int n = engine.readData(buffer, int(sizeof buffer));
    return QByteArray(buffer, n);
}
} // namespace

class TestBrantelEngine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void devBlockLeavesIn63ByteReports();
    void posBlockLeavesAsRawReports();
    void receiveBufferHoldsAtMost1024();
    void dataReadyOnlyWhenBytesStartWaiting();
    void posReportsOtherThanTwoNeverArrive();
    void blockDroppedAfterThreeFailedWritesIsReported();
    void openFailsForAMissingDevice();
    void closeWithBlocksQueued();
    void readDataWithoutRoom();

private:
    testsupport::ScannerSim m_sim;
    // IDs added by the running test, so that cleanup can remove its devices even when the test
    // stops at a failed check.
    QStringList m_devices;
    // Returns the path to open. The ID is noted before the device is added, so cleanup covers it
    // whatever comes of the call.
    QString add(const QString &id, const QString &layout, const QJsonObject &options = {})
    {
        m_devices << id;
        return m_sim.addHid(id, "echo", layout, options);
    }
};

// A failure here keeps QtTest from running the tests. The library is checked first, because
// nothing below means anything unless hidapi calls reach the simulator.
void TestBrantelEngine::initTestCase()
{
    QVERIFY2(testsupport::ScannerSim::fakeHidLoaded(), "the real hidapi library was loaded");
    QVERIFY2(m_sim.start(), qPrintable(m_sim.error()));
}

// QtTest calls this after each test function, failed or not. The test's engine is a local and
// already destroyed, so a device is not removed under an open engine.
void TestBrantelEngine::cleanup()
{
    for (const QString &id : m_devices)
        m_sim.remove(id);
    m_devices.clear();
}

// Each DEV report has 65 bytes: ID 0, the length, then up to 63 bytes of the block. 200 bytes make
// 3 * 63 + 11, so four reports.
void TestBrantelEngine::devBlockLeavesIn63ByteReports()
{
    const QString path = add("dev200", "dev");
    yvSVC_protocolParser engine(port(kPortHidDev, path));
    QCOMPARE(engine.yvSVC_openDevice(), 1);
    const QByteArray block = pattern(200);
    engine.sendData(block);
    // sendData only queues the block and the reports leave afterwards, so the count is polled
    // rather than read once.
    QTRY_COMPARE(m_sim.reports("dev200").size(), 4);
    const QList<QByteArray> reports = m_sim.reports("dev200");
    QList<int> lengths;
    QByteArray joined;
    for (const QByteArray &r : reports) {
        QCOMPARE(r.size(), 65);
        QCOMPARE(r[0], '\0');
        lengths << uint8_t(r[1]);
        // Cutting at the length byte drops the padding; the last report adds 11 bytes to the
        // joined block.
        joined += r.mid(2, uint8_t(r[1]));
    }
    QCOMPARE(lengths, (QList<int>{63, 63, 63, 11}));
    QCOMPARE(joined, block);
    QCOMPARE(engine.queuedBlocks(), 0);
    engine.closeDevice();
    QVERIFY(!engine.isOpen());
}

// On a POS port the engine adds neither ID nor length: the block is cut every 64 bytes and the
// last piece filled with zeros. 200 bytes make 3 * 64 + 8, which leaves 56 zeros. The block must
// therefore bring its own ID, here the 4 in its first byte.
void TestBrantelEngine::posBlockLeavesAsRawReports()
{
    const QString path = add("pos200", "pos", {{"raw", true}});
    yvSVC_protocolParser engine(port(kPortHidPos, path));
    QCOMPARE(engine.yvSVC_openDevice(), 1);
    QByteArray block = pattern(200);
    block[0] = 4;
    engine.sendData(block);
    QTRY_COMPARE(m_sim.reports("pos200").size(), 4);
    const QList<QByteArray> reports = m_sim.reports("pos200");
    QCOMPARE(reports[0], block.mid(0, 64));
    QCOMPARE(reports[1], block.mid(64, 64));
    QCOMPARE(reports[2], block.mid(128, 64));
    QCOMPARE(reports[3], block.mid(192, 8) + QByteArray(56, '\0'));
}

// Bytes beyond the bound are delayed, not dropped: of 1500, 1024 wait in the buffer, and the other
// 476 come in once a read has made room. Joining both reads proves that nothing was lost or
// reordered at the bound.
void TestBrantelEngine::receiveBufferHoldsAtMost1024()
{
    const QString path = add("big", "dev");
    yvSVC_protocolParser engine(port(kPortHidDev, path));
    QCOMPARE(engine.yvSVC_openDevice(), 1);
    const QByteArray sent = pattern(1500);
    QVERIFY(m_sim.send("big", sent));
    QTRY_COMPARE(engine.pendingBytes(), 1024);
    QByteArray got = readAll(engine);
    QCOMPARE(got.size(), 1024);
    QTRY_COMPARE(engine.pendingBytes(), 476);
    const QByteArray rest = readAll(engine);
    QCOMPARE(rest.size(), 476);
    QCOMPARE(got + rest, sent);
}

// The signal marks the step from an empty buffer to a filled one, not each arrival. Whoever
// handles it must therefore read everything, or later bytes arrive without a new signal.
void TestBrantelEngine::dataReadyOnlyWhenBytesStartWaiting()
{
    const QString path = add("ready", "dev");
    yvSVC_protocolParser engine(port(kPortHidDev, path));
    // The spy is attached before the device opens, so that no early signal goes uncounted.
    QSignalSpy ready(&engine, &yvSVC_protocolParser::signal_dataReady);
    QCOMPARE(engine.yvSVC_openDevice(), 1);
    QVERIFY(m_sim.send("ready", "hello"));
    QTRY_COMPARE(ready.count(), 1);
    // The loop runs about once a millisecond; the bytes wait unread, and the
    // window has been told once.
    QTest::qWait(60);
    QCOMPARE(ready.count(), 1);
    QVERIFY(m_sim.send("ready", "again"));
    QTRY_COMPARE(engine.pendingBytes(), 10);
    QCOMPARE(ready.count(), 1);
    // Emptying the buffer is what lets "third" raise the second signal.
    QCOMPARE(readAll(engine), QByteArray("helloagain"));
    QVERIFY(m_sim.send("ready", "third"));
    QTRY_COMPARE(ready.count(), 2);
    QCOMPARE(readAll(engine), QByteArray("third"));
}

// The report with ID 3 goes first, so if it were let through, its bytes would stand ahead of the
// expected ones. The accepted report arrives whole, all 64 bytes with ID, length and zeros; taking
// the payload out is left to the reader.
void TestBrantelEngine::posReportsOtherThanTwoNeverArrive()
{
    const QString path = add("posin", "pos");
    yvSVC_protocolParser engine(port(kPortHidPos, path));
    QSignalSpy ready(&engine, &yvSVC_protocolParser::signal_dataReady);
    QCOMPARE(engine.yvSVC_openDevice(), 1);
    QVERIFY(m_sim.sendReport("posin", brantel_testing::report(3, "hi")));
    const QByteArray report = brantel_testing::report(2, "hello");
    QVERIFY(m_sim.sendReport("posin", report));
    QTRY_COMPARE(ready.count(), 1);
    QTRY_COMPARE(engine.pendingBytes(), 64);
    QCOMPARE(readAll(engine), report);
}

// A block gets three tries. The three faults use up those of "lost", which is dropped and reported
// with its length of 4, and the queue moves on to "kept". The simulator's report list counts
// failed tries too, hence 3 + 1 = 4, while its received bytes hold only what got through.
void TestBrantelEngine::blockDroppedAfterThreeFailedWritesIsReported()
{
    const QString path = add("fail", "dev");
    yvSVC_protocolParser engine(port(kPortHidDev, path));
    QSignalSpy failed(&engine, &yvSVC_protocolParser::signal_sendFailed);
    QCOMPARE(engine.yvSVC_openDevice(), 1);
    QVERIFY(m_sim.fault("fail", {{"kind", "write_result"}, {"value", -1}, {"phase", "report"}, {"times", 3}}));
    engine.sendData("lost");
    engine.sendData("kept");
    QTRY_COMPARE(m_sim.reports("fail").size(), 4);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toInt(), 4);
    const QList<QByteArray> reports = m_sim.reports("fail");
    // mid(1, 5) skips the report ID and takes the length byte and the word. The words must not
    // begin with a hexadecimal digit, or the \x04 escape in the literal would swallow it.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(reports[i].mid(1, 5), QByteArray("\x04lost"));
    QCOMPARE(reports[3].mid(1, 5), QByteArray("\x04kept"));
    QCOMPARE(m_sim.received("fail"), QByteArray("kept"));

    // A short write is a failed one too; two failures and then success keep
    // the block.
    QVERIFY(m_sim.fault("fail", {{"kind", "write_result"}, {"value", 20}, {"phase", "report"}, {"times", 2}}));
    engine.sendData("late");
    // Four earlier reports, two failed tries and the one that succeeds make seven.
    QTRY_COMPARE(m_sim.reports("fail").size(), 7);
    QTRY_COMPARE(m_sim.received("fail"), QByteArray("keptlate"));
    QCOMPARE(failed.count(), 1);
}

// A failed open leaves no thread running, and both sendData and closeDevice must still return on
// such an engine.
void TestBrantelEngine::openFailsForAMissingDevice()
{
    testsupport::LogCapture log;
    yvSVC_protocolParser engine(port(kPortHidDev, "/dev/hidraw-none"));
    QCOMPARE(engine.yvSVC_openDevice(), 0);
    QVERIFY(!engine.isOpen());
    QVERIFY(!engine.isRunning());
    QTRY_VERIFY(log.contains("open port failed!"));
    engine.sendData("x");
    engine.closeDevice(); // nothing to stop
}

// Closing discards the queue instead of writing it out. Each block of 60 bytes fits one report, so
// the number of reports equals the number of blocks written.
void TestBrantelEngine::closeWithBlocksQueued()
{
    const QString path = add("busy", "dev");
    auto engine = std::make_unique<yvSVC_protocolParser>(port(kPortHidDev, path));
    QCOMPARE(engine->yvSVC_openDevice(), 1);
    // Far more blocks than one pass writes: most are still queued.
    for (int i = 0; i < 200; ++i)
        engine->sendData(pattern(60));
    QElapsedTimer timer;
    timer.start();
    engine->closeDevice();
    QVERIFY(!engine->isOpen());
    QCOMPARE(engine->queuedBlocks(), 0);
    const int written = m_sim.reports("busy").size();
    QVERIFY2(written < 200, qPrintable(QString::number(written)));
    // The destructor runs on an engine that is already closed, and its time counts towards the
    // same bound.
    engine.reset();
    QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
}

// A null buffer or a size of zero gives 0 and consumes nothing: the next read still starts at "a".
// A buffer that is too small takes the first four bytes and leaves "ef" for a later read.
void TestBrantelEngine::readDataWithoutRoom()
{
    const QString path = add("room", "dev");
    yvSVC_protocolParser engine(port(kPortHidDev, path));
    QCOMPARE(engine.yvSVC_openDevice(), 1);
    QVERIFY(m_sim.send("room", "abcdef"));
    QTRY_COMPARE(engine.pendingBytes(), 6);
    char small[4];
    QCOMPARE(engine.readData(nullptr, 4), 0);
    QCOMPARE(engine.readData(small, 0), 0);
    QCOMPARE(engine.readData(small, 4), 4);
    QCOMPARE(QByteArray(small, 4), QByteArray("abcd"));
    QCOMPARE(readAll(engine), QByteArray("ef"));
}

QTEST_GUILESS_MAIN(TestBrantelEngine)
#include "test_brantel_engine.moc"
