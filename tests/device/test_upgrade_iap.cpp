// Run mode 2, the firmware upgrade through a device's IAP loader, end to end
// against the simulator's loader on a pseudo-terminal (port type 2) and on
// the fake hidapi library (port types 1 and 3). The loader checks every
// frame's CRC, rebuilds the image from the packet numbers, chunks and flags
// and compares it with the description; the tests compare its image with
// the file and read the engine's progress and result signals.
#include "device/iap_frame.h"
#include "device/protocol_parser.h"
#include "upgradetest.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace enginetest;
using namespace upgradetest;

namespace {

const char kModel[] = "Upgrade failed:Abnormal device model!";
const char kTimeout[] = "Upgrade failed:Waiting for receipt timeout!";
const char kLate[] = "Upgrade failed:Firmware update successful, with abnormal errors!";
const char kDisconnected[] = "Upgrade failed:The device was disconnected!";

} // namespace

class TestUpgradeIap : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void transfersTheImage_data();
    void transfersTheImage();
    void failures_data();
    void failures();
    void deviceMayWorkTenSeconds();
    void slowLineKeepsTheWindowInformed();
    void repliesByteByByte_data();
    void repliesByteByByte();
    void slowLineStillReportsFailures_data();
    void slowLineStillReportsFailures();
    void cancel_data();
    void cancel();
    void endsWithoutSuccess_data();
    void endsWithoutSuccess();
    void refusedFiles_data();
    void refusedFiles();

private:
    QString file(const QByteArray &bytes) { return m_fx.file(bytes); }
    EngineRig open(const QString &port, const QJsonObject &options = {}) { return m_fx.open(port, "iap", options); }
    // The loader of the current row on a COM port, the line's time on a
    // clock of the row's own (columns baud, divisor: real time runs that
    // many times slower on the clock, jitterMs: its replies come a byte at
    // a time, each held up once by up to that much, unless it is negative,
    // and fault: none when empty).
    EngineRig openRowOnWire(std::unique_ptr<WireClock> &clock);

    Fixture m_fx;
    testsupport::ScannerSim &m_sim = m_fx.sim;
};

void TestUpgradeIap::initTestCase()
{
    QVERIFY2(m_fx.start(), qPrintable(m_fx.error()));
}

void TestUpgradeIap::transfersTheImage_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("size");
    // Payload per packet: COM 55, DEV 54, POS 53; 16 packets a batch.
    QTest::newRow("pty, 4000 bytes") << "pty" << 4000;
    QTest::newRow("pty, exactly two batches") << "pty" << 2 * 16 * 55;
    QTest::newRow("pty, 128 bytes") << "pty" << 128;
    QTest::newRow("dev, 4000 bytes") << "dev" << 4000;
    QTest::newRow("dev, one packet more than a batch") << "dev" << 16 * 54 + 1;
    QTest::newRow("pos, 4000 bytes") << "pos" << 4000;
    QTest::newRow("pos, 20000 bytes") << "pos" << 20000;
}

void TestUpgradeIap::transfersTheImage()
{
    QFETCH(QString, port);
    QFETCH(int, size);
    const QByteArray image = iapImage(size);
    EngineRig rig = open(port);
    QVERIFY(rig.engine);
    postUpgrade(*rig.engine, eRunMode_UpgradeIap, file(image));
    QCOMPARE(upgradeResult(*rig.rec), 20000);

    const QJsonObject state = m_sim.state(rig.id);
    QCOMPARE(state.value("verdict").toString(), QString("ok"));
    QVERIFY(state.value("finished").toBool());
    QCOMPARE(QByteArray::fromHex(state.value("image").toString().toLatin1()), image);

    // Progress stays on the bar's scale; 10001 once, when the device has
    // all data; the result last.
    const QList<int> codes = upgradeCodes(*rig.rec);
    QCOMPARE(codes.last(), 20000);
    QCOMPARE(codes.count(10001), 1);
    const int writing = codes.indexOf(10001);
    QCOMPARE(codes.at(writing - 1), 10000);
    for (int i = 0; i < codes.size() - 1; ++i)
        QVERIFY2(i == writing || (codes[i] >= 0 && codes[i] <= 10000), qPrintable(QString::number(codes[i])));
    // The data progress grows.
    for (int i = 1; i < writing; ++i)
        QVERIFY(codes[i] >= codes[i - 1]);

    const QStringList phases = m_sim.phases(rig.id);
    QCOMPARE(phases.first(), QString("iap:request"));
    QCOMPARE(phases.last(), QString("iap:finish"));
    QVERIFY(!phases.contains("iap:abort"));
    if (port == "pty") // the request pattern alone on a COM port
        QCOMPARE(m_sim.received(rig.id).left(6), QByteArray::fromHex("a55a49415001"));
}

void TestUpgradeIap::failures_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QJsonObject>("options");
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<bool>("jump"); // over the reply wait the device leaves silent
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lastPhase"); // the device saw nothing after it

    const QJsonObject none;
    QTest::newRow("foreign model") << "pty" << QJsonObject{{"model", "XX-1000"}} << none << false << 20001
                                   << kModel << "iap:abort";
    QTest::newRow("prefix of the model") << "dev" << QJsonObject{{"model", "NX-58"}} << none << false << 20001
                                         << kModel << "iap:abort";
    QTest::newRow("other identifiers") << "pos" << QJsonObject{{"ids", QJsonArray{0x1234, 0x9999}}} << none
                                       << false << 20001 << kModel << "iap:abort";
    QTest::newRow("status 18 to the description")
        << "pty" << none << variant("status:18", "iap:description") << false << 20001
        << "Upgrade failed:Abnormal firmware version number!"
        << "iap:abort";
    QTest::newRow("verification error 10002")
        << "dev" << QJsonObject{{"verify", QJsonArray{0, 10002}}} << none << false << 20001
        << "Upgrade failed:Firmware save exception!"
        << "iap:abort";
    QTest::newRow("verification 20000 is done") << "pty" << QJsonObject{{"verify", QJsonArray{0, 20000}}} << none
                                                << false << 20000 << "" << "iap:finish";
    QTest::newRow("batch acknowledged in part")
        << "pty" << none << variant("partial", "iap:data:1") << false << 20001
        << "Upgrade failed:File data download exception!"
        << "iap:abort";
    // The count of the acknowledged packets is what matters; the fields
    // may hold other values than the packet numbers.
    QJsonObject renumbered = variant("renumbered", "iap:data:*");
    renumbered.insert("times", 0);
    QTest::newRow("batches acknowledged with other field values")
        << "dev" << none << renumbered << false << 20000 << "" << "iap:finish";
    QTest::newRow("a refused report is written again")
        << "dev" << none << QJsonObject{{"kind", "write_result"}, {"phase", "report"}, {"value", -1}} << false
        << 20000 << "" << "iap:finish";
    QTest::newRow("noise before a reply") << "pty" << none << fault("garbage", "iap:query") << false << 20000
                                          << "" << "iap:finish";
    QTest::newRow("a reply with a bad CRC first")
        << "dev" << none << variant("bad_crc", "iap:description") << false << 20000 << "" << "iap:finish";
    QTest::newRow("silence before programming") << "pty" << none << fault("silence", "iap:request") << true
                                                << 20001 << kTimeout << "iap:abort";
    QTest::newRow("silence after programming") << "pos" << none << fault("silence", "iap:verify", 0) << true
                                               << 20001 << kLate << "iap:abort";
}

void TestUpgradeIap::failures()
{
    QFETCH(QString, port);
    QFETCH(QJsonObject, options);
    QFETCH(QJsonObject, fault);
    QFETCH(bool, jump);
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(QString, lastPhase);
    EngineRig rig = open(port, options);
    QVERIFY(rig.engine);
    if (!fault.isEmpty())
        QVERIFY(m_sim.fault(rig.id, fault));
    JumpClock clock;
    postUpgrade(*rig.engine, eRunMode_UpgradeIap, file(iapImage(3000)));
    if (jump) {
        // The 3 and 10 s reply waits: once the engine is in the wait (the
        // request went out, or the programming has reached 10000), the
        // clock jumps over it.
        if (text == kTimeout) {
            QVERIFY(waitUntil([&] { return m_sim.phases(rig.id).contains("iap:request"); }));
        } else {
            // (The 10000 of the end of data comes just before 10001.)
            QVERIFY(waitUntil([&] {
                const QList<int> codes = upgradeCodes(*rig.rec);
                const int writing = codes.indexOf(10001);
                return writing >= 0 && codes.mid(writing + 1).contains(10000);
            }));
        }
        clock.jump(10001);
    }
    QCOMPARE(upgradeResult(*rig.rec), code);
    if (code != 20000)
        QCOMPARE(upgradeText(*rig.rec), text);
    for (int c : upgradeCodes(*rig.rec))
        QVERIFY2((c >= 0 && c <= 10001) || c == code, qPrintable(QString::number(c)));
    rig.rec->settle(50);
    const QStringList phases = m_sim.phases(rig.id);
    QCOMPARE(phases.last(), lastPhase);
    if (text == kModel) // nothing of the image went out
        QVERIFY(!phases.contains("iap:description"));
}

void TestUpgradeIap::deviceMayWorkTenSeconds()
{
    // Once the device has all data it may take up to 10 s between its
    // progress reports (3 s before): the clock jumps 6 s while it writes.
    EngineRig rig = open("pty", QJsonObject{{"progress_pause_ms", 300}});
    QVERIFY(rig.engine);
    JumpClock clock;
    postUpgrade(*rig.engine, eRunMode_UpgradeIap, file(iapImage(1000)));
    QVERIFY(waitUntil([&] { return upgradeCodes(*rig.rec).contains(10001); }));
    clock.jump(6000);
    QCOMPARE(upgradeResult(*rig.rec), 20000);
}

void TestUpgradeIap::slowLineKeepsTheWindowInformed()
{
    // A 2 MiB image on a COM port at 9600 baud: one per cent of it takes
    // about 26 s on the line, longer than the firmware window waits for a
    // code (20 s). The line's time goes on the test's clock, not waited for;
    // the engine must still report at least every few seconds, and the
    // loader must get the whole image.
    WireClock clock(m_fx.dir.filePath("wire9600.clock"));
    QVERIFY(clock.isValid());
    const QByteArray image = iapImage(2 * 1024 * 1024);
    EngineRig rig = m_fx.open("pty", "iap", {{"wire_clock", clock.option(9600)}}, 9600);
    QVERIFY(rig.engine);
    NewsLog news(rig.engine.get());
    postUpgrade(*rig.engine, eRunMode_UpgradeIap, file(image));
    QCOMPARE(upgradeResult(*rig.rec, 300000), 20000);
    QCOMPARE(QByteArray::fromHex(m_sim.state(rig.id).value("image").toString().toLatin1()), image);
    // 38,131 packets of 64 bytes, 10 bits a byte: the line took 42 minutes.
    QVERIFY2(clock.addedMs() > 2500000, qPrintable(QString::number(clock.addedMs())));
    QVERIFY2(news.longestSilence() < 10000, qPrintable(QString("%1 ms without a code").arg(news.longestSilence())));
    // The bar moved through the data, not only by keep-alives.
    const QList<int> codes = upgradeCodes(*rig.rec);
    QVERIFY2(codes.indexOf(10000) > 500, qPrintable(QString::number(codes.indexOf(10000))));
}

EngineRig TestUpgradeIap::openRowOnWire(std::unique_ptr<WireClock> &clock)
{
    QFETCH(int, baud);
    QFETCH(int, divisor);
    QFETCH(int, jitterMs);
    QFETCH(QJsonObject, fault);
    const QString name = QString("%1.clock").arg(QTest::currentDataTag()).replace(' ', '-');
    clock = std::make_unique<WireClock>(m_fx.dir.filePath(name), uint32_t(divisor));
    if (!clock->isValid())
        return EngineRig();
    // A batch's line time goes on the clock while the engine waits for the
    // answer (at 8 times real time), not before its write has returned. So
    // does that of the loader's unasked progress frames (64 bytes each): one
    // every eighth of a frame's line time, not every 5 ms, which would put
    // ten seconds of line on the clock while a busy machine holds the engine
    // up for a tenth of a second, and end the engine's wait with the frames
    // unread.
    const int progressPauseMs = std::max(5, 64 * 10 * 1000 / baud / 8);
    QJsonObject options{{"wire_clock", clock->option(baud, 8)}, {"progress_pause_ms", progressPauseMs}};
    if (jitterMs >= 0)
        options.insert("trickle", QJsonObject{{"jitter_ms", jitterMs}, {"seed", baud}});
    EngineRig rig = m_fx.open("pty", "iap", options, uint32_t(baud));
    if (!rig.engine || (!fault.isEmpty() && !m_sim.fault(rig.id, fault)))
        return EngineRig();
    return rig;
}

void TestUpgradeIap::repliesByteByByte_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("divisor");  // real time runs this many times slower on the clock
    QTest::addColumn<int>("jitterMs"); // one pause of up to this much in every reply
    QTest::addColumn<QJsonObject>("fault");
    const QJsonObject none;
    // A 64-byte reply takes 133 ms of line time at 4800 baud; at 9600 its
    // 67 ms and a pause in it make more than the 100 ms a start byte used
    // to get.
    QTest::newRow("4800 baud") << 4800 << 16 << 40 << none;
    QTest::newRow("9600 baud, pauses of up to 80 ms") << 9600 << 16 << 80 << none;
    // A batch of 1024 bytes takes 4.3 s on the line at 2400 baud and 8.5 s
    // at 1200, more than the 3 s the loader has to answer. The replies come
    // whole once their line's time is over: a byte at a time, each would
    // move the clock on by more than a busy machine may take to pass it on.
    QTest::newRow("2400 baud, replies whole") << 2400 << 16 << -1 << none;
    QTest::newRow("1200 baud, replies whole") << 1200 << 16 << -1 << none;
    // 2.1 s for the batch on the line, 0.8 s for the loader to write it
    // (on the clock), 0.13 s for its answer.
    QTest::newRow("4800 baud, the loader writes a batch for 800 ms")
        << 4800 << 16 << 0
        << QJsonObject{{"kind", "delay"}, {"phase", "iap:data:*"}, {"delay_ms", 800}, {"times", 0}};
    // The line falls silent for 120 ms after byte 60 of a reply: longer
    // than a start byte used to wait, shorter than held bytes are kept. The
    // silence passes in real time (16 times as long), so that the engine
    // sees it grow.
    QTest::newRow("9600 baud, 120 ms of silence after byte 60 of a reply")
        << 9600 << 16 << 0
        << QJsonObject{{"kind", "split"}, {"phase", "iap:data:1"}, {"chunk", 60}, {"pause_ms", 120}};
}

// A COM port whose replies come a byte at a time at the line rate, as from
// a UART, with a pause in every reply, a loader that takes its time, and
// the slowest lines: the start byte of a reply waits for the rest of its
// frame, the waits allow for the line's time, and the loader gets the whole
// image. The line's time goes on the test's clock.
void TestUpgradeIap::repliesByteByByte()
{
    // Real time runs 16 times slower on the clock: a busy machine's pause
    // in the simulator or in the port's reading thread is no pause of the
    // line (held bytes go after 200 ms of silence).
    std::unique_ptr<WireClock> clock;
    EngineRig rig = openRowOnWire(clock);
    QVERIFY(rig.engine);
    postUpgrade(*rig.engine, eRunMode_UpgradeIap, file(iapImage(3000)));
    const int result = upgradeResult(*rig.rec, 120000);
    QVERIFY2(result == 20000, qPrintable(upgradeText(*rig.rec) + " after " + m_sim.phases(rig.id).join(", ")));
    QCOMPARE(QByteArray::fromHex(m_sim.state(rig.id).value("image").toString().toLatin1()), iapImage(3000));
    const QStringList phases = m_sim.phases(rig.id);
    QCOMPARE(phases.first(), QString("iap:request"));
    QCOMPARE(phases.last(), QString("iap:finish"));
}

void TestUpgradeIap::slowLineStillReportsFailures_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("divisor");
    QTest::addColumn<int>("jitterMs");      // negative: replies in one piece
    QTest::addColumn<QJsonObject>("fault"); // on the third batch
    // Silence: the 3 s wait runs in real time, on a clock of real time and
    // the line's; the replies come whole.
    QTest::newRow("silent loader at 1200 baud") << 1200 << 1 << -1 << fault("silence", "iap:data:2");
    // Start bytes that never make a frame, a byte at a time, for longer
    // than the wait (4.2 s): bytes keep coming, so only the wait's limit
    // ends it.
    QTest::newRow("noise at 2400 baud")
        << 2400 << 16 << 0
        << QJsonObject{
               {"kind", "reply"}, {"phase", "iap:data:2"}, {"data", QString(QByteArray(1000, 'q').toHex())}};
}

// On a slow line the waits allow for the line's time, and still end: a
// loader that does not answer a batch is reported no sooner than 3 s after
// the batch and its answer would have been over the line, and is sent the
// abort.
void TestUpgradeIap::slowLineStillReportsFailures()
{
    QFETCH(int, baud);
    std::unique_ptr<WireClock> clock;
    EngineRig rig = openRowOnWire(clock);
    QVERIFY(rig.engine);
    NewsLog news(rig.engine.get());
    postUpgrade(*rig.engine, eRunMode_UpgradeIap, file(iapImage(3000)));
    QCOMPARE(upgradeResult(*rig.rec, 120000), 20001);
    QCOMPARE(upgradeText(*rig.rec), QString(kTimeout));
    QVERIFY(waitUntil([&] { return m_sim.phases(rig.id).contains("iap:abort"); }));
    // The progress of the second batch goes out just before the third
    // batch (keep-alives may follow it); a batch is 16 packets of 64 bytes,
    // its answer 64 bytes, both at 10 bits a byte.
    const QList<NewsLog::Entry> codes = news.entries();
    int progress = codes.size() - 1;
    while (progress >= 0 && codes[progress].code > 10000)
        --progress;
    QStringList seen;
    for (const NewsLog::Entry &e : codes)
        seen << QString("%1@%2").arg(e.code).arg(e.tick);
    QVERIFY2(progress >= 0, qPrintable(seen.join(' ') + " / " + m_sim.phases(rig.id).join(", ")));
    const uint32_t lineMs = (1024 + 64) * 10 * 1000 / uint32_t(baud);
    const uint32_t waited = codes.last().tick - codes[progress].tick;
    QVERIFY2(waited > 3000 + lineMs, qPrintable(QString("reported %1 ms after the batch").arg(waited)));
}

void TestUpgradeIap::cancel_data()
{
    QTest::addColumn<bool>("writing"); // the device has all data and writes it
    QTest::addColumn<bool>("answered");
    QTest::newRow("during the data, answered") << false << true;
    QTest::newRow("during the data, not answered") << false << false;
    QTest::newRow("while the device writes") << true << true;
}

void TestUpgradeIap::cancel()
{
    QFETCH(bool, writing);
    QFETCH(bool, answered);
    // While writing, the device reports its progress 200 ms apart.
    EngineRig rig = open("dev", writing ? QJsonObject{{"progress_pause_ms", 200}} : QJsonObject());
    QVERIFY(rig.engine);
    if (!answered)
        QVERIFY(m_sim.fault(rig.id, fault("silence", "iap:abort", 0)));
    JumpClock clock;
    // The device takes its time with every batch, so that the cancel comes
    // while data is still going out.
    QVERIFY(m_sim.fault(rig.id, QJsonObject{{"kind", "delay"}, {"phase", "iap:data:*"}, {"delay_ms", 30},
                                            {"times", 0}}));
    postUpgrade(*rig.engine, eRunMode_UpgradeIap, file(iapImage(writing ? 3000 : 40000)));
    if (writing)
        QVERIFY(waitUntil([&] { return upgradeCodes(*rig.rec).contains(10001); }));
    else
        QVERIFY(rig.rec->wait("upgrade", 2));
    rig.engine->cancelUpgrade();
    postMode(*rig.engine, eRunMode_Terminal); // as the window does
    if (!answered) { // over the 3 s wait for the answer to the abort
        QVERIFY(waitUntil([&] { return m_sim.phases(rig.id).contains("iap:abort"); }));
        clock.jump(3001);
    }
    const int result = upgradeResult(*rig.rec);
    const QStringList phases = m_sim.phases(rig.id);
    if (writing) {
        // An abort would cut the writing of the flash: the upgrade goes on.
        QCOMPARE(result, 20000);
        QVERIFY(!phases.contains("iap:abort"));
        QCOMPARE(phases.last(), QString("iap:finish"));
        return;
    }
    if (answered) {
        QCOMPARE(result, 20007);
        QCOMPARE(upgradeText(*rig.rec), QString("Upgrade completed:Manually cancel!"));
    } else {
        QCOMPARE(result, 20001);
        QCOMPARE(upgradeText(*rig.rec), QString(kTimeout));
    }
    QVERIFY(phases.contains("iap:abort"));
    QVERIFY(!phases.contains("iap:end"));
}

void TestUpgradeIap::endsWithoutSuccess_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("hang-up, pty") << "hangup pty";
    QTest::newRow("hang-up, dev") << "hangup dev";
    QTest::newRow("stop, pos") << "stop pos";
    QTest::newRow("stop while the device writes, dev") << "stop-writing dev";
}

void TestUpgradeIap::endsWithoutSuccess()
{
    // The device goes away, or the engine is stopped, in the middle of the
    // data or while the device writes it: the upgrade did not happen here
    // and must not look as if it had.
    QFETCH(QString, how);
    const QStringList parts = how.split(' ');
    const bool writing = parts[0] == "stop-writing";
    EngineRig rig = open(parts[1], writing ? QJsonObject{{"progress_pause_ms", 200}} : QJsonObject());
    QVERIFY(rig.engine);
    if (parts[0] == "hangup")
        QVERIFY(m_sim.fault(rig.id, fault("hangup", "iap:data:2")));
    else
        QVERIFY(m_sim.fault(rig.id, QJsonObject{{"kind", "delay"}, {"phase", "iap:data:*"}, {"delay_ms", 30},
                                                {"times", 0}}));
    postUpgrade(*rig.engine, eRunMode_UpgradeIap, file(iapImage(writing ? 3000 : 40000)));
    if (writing) {
        QVERIFY(waitUntil([&] { return upgradeCodes(*rig.rec).contains(10001); }));
        rig.engine->stopThread();
        rig.rec->settle(100);
    } else if (parts[0] == "stop") {
        QVERIFY(rig.rec->wait("upgrade", 2));
        rig.engine->stopThread();
        rig.rec->settle(100);
    } else {
        QCOMPARE(upgradeResult(*rig.rec), 20001);
        QCOMPARE(upgradeText(*rig.rec), QString(kDisconnected));
    }
    QVERIFY(!upgradeCodes(*rig.rec).contains(20000));
    if (writing) {
        // An abort would cut the device's writing of its flash: it gets
        // nothing (a HID report is taken before hid_write returns) and has
        // the whole image.
        QVERIFY(!m_sim.phases(rig.id).contains("iap:abort"));
        QCOMPARE(m_sim.state(rig.id).value("verdict").toString(), QString("ok"));
        return;
    }
    QVERIFY(!upgradeCodes(*rig.rec).contains(10001));
    if (parts[0] == "stop") // the loader is told to leave the transfer
        QVERIFY(m_sim.phases(rig.id).contains("iap:abort"));
}

void TestUpgradeIap::refusedFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("127 bytes") << "short";
    QTest::newRow("bad CRC") << "crc";
    QTest::newRow("name not Base64") << "base64";
    QTest::newRow("8 MiB + 1") << "large";
    QTest::newRow("no file") << "missing";
}

void TestUpgradeIap::refusedFiles()
{
    QFETCH(QString, kind);
    QString path;
    if (kind == "short") {
        path = file(iapImage(128).mid(1));
    } else if (kind == "crc") {
        QByteArray image = iapImage(1000);
        image[image.size() - 1] = char(image.at(image.size() - 1) ^ 0x01);
        path = file(image);
    } else if (kind == "base64") {
        path = file(iapImage(1000, "", 0x12345678, QByteArray("#not*base64!")));
    } else if (kind == "large") {
        // A valid block at the end of 8 MiB + 1 (the body is a hole).
        path = file(QByteArray());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.resize(8388609 - 128));
        QVERIFY(f.seek(8388609 - 128));
        f.write(iapImage(128));
        f.close();
        QCOMPARE(QFileInfo(path).size(), qint64(8388609));
    } else {
        path = m_fx.dir.filePath("missing.bin");
    }
    EngineRig rig = open("pty");
    QVERIFY(rig.engine);
    postUpgrade(*rig.engine, eRunMode_UpgradeIap, path);
    QCOMPARE(upgradeResult(*rig.rec), 20004);
    QCOMPARE(upgradeText(*rig.rec), QString("Upgrade failed:File opening failed!"));
    QCOMPARE(upgradeCodes(*rig.rec).size(), 1);
    rig.rec->settle(50);
    QCOMPARE(m_sim.receivedCount(rig.id), 0);
    // The engine waits for the next posting.
    QCOMPARE(rig.engine->runMode(), uint32_t(eRunMode_UpgradeIap));
}

QTEST_GUILESS_MAIN(TestUpgradeIap)
#include "test_upgrade_iap.moc"
