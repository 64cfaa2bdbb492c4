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
    void cancel_data();
    void cancel();
    void endsWithoutSuccess_data();
    void endsWithoutSuccess();
    void refusedFiles_data();
    void refusedFiles();

private:
    QString file(const QByteArray &bytes) { return m_fx.file(bytes); }
    EngineRig open(const QString &port, const QJsonObject &options = {}) { return m_fx.open(port, "iap", options); }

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
            QVERIFY(waitUntil([&] {
                const QList<int> codes = upgradeCodes(*rig.rec);
                return codes.mid(codes.indexOf(10001) + 1).contains(10000);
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

void TestUpgradeIap::repliesByteByByte_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("jitterMs"); // one pause of up to this much in every reply
    // A 64-byte reply takes 133 ms of line time at 4800 baud; at 9600 its
    // 67 ms and a pause in it make more than the 100 ms a start byte used
    // to get.
    QTest::newRow("4800 baud") << 4800 << 40;
    QTest::newRow("9600 baud, pauses of up to 80 ms") << 9600 << 80;
}

// A COM port whose replies come a byte at a time at the line rate, as from
// a UART, with a pause in every reply: the start byte of a reply waits for
// the rest of its frame, and the loader gets the whole image. The line's
// time goes on the test's clock.
void TestUpgradeIap::repliesByteByByte()
{
    QFETCH(int, baud);
    QFETCH(int, jitterMs);
    // Real time a quarter as fast: a busy machine's pause in the
    // simulator or in the port's reading thread is no pause of the line.
    const QString clockFile = QString("trickle-%1.clock").arg(QTest::currentDataTag()).replace(' ', '-');
    WireClock clock(m_fx.dir.filePath(clockFile), 4);
    QVERIFY(clock.isValid());
    const QByteArray image = iapImage(3000);
    EngineRig rig = m_fx.open("pty", "iap",
                              {{"wire_clock", clock.option(baud)},
                               {"trickle", QJsonObject{{"jitter_ms", jitterMs}, {"seed", baud}}}},
                              uint32_t(baud));
    QVERIFY(rig.engine);
    postUpgrade(*rig.engine, eRunMode_UpgradeIap, file(image));
    const int result = upgradeResult(*rig.rec);
    QVERIFY2(result == 20000, qPrintable(upgradeText(*rig.rec) + " after " + m_sim.phases(rig.id).join(", ")));
    QCOMPARE(QByteArray::fromHex(m_sim.state(rig.id).value("image").toString().toLatin1()), image);
    const QStringList phases = m_sim.phases(rig.id);
    QCOMPARE(phases.first(), QString("iap:request"));
    QCOMPARE(phases.last(), QString("iap:finish"));
}

void TestUpgradeIap::cancel_data()
{
    QTest::addColumn<bool>("answered");
    QTest::newRow("answered") << true;
    QTest::newRow("not answered") << false;
}

void TestUpgradeIap::cancel()
{
    QFETCH(bool, answered);
    EngineRig rig = open("dev");
    QVERIFY(rig.engine);
    if (!answered)
        QVERIFY(m_sim.fault(rig.id, fault("silence", "iap:abort", 0)));
    JumpClock clock;
    // The device takes its time with every batch, so that the cancel comes
    // while data is still going out.
    QVERIFY(m_sim.fault(rig.id, QJsonObject{{"kind", "delay"}, {"phase", "iap:data:*"}, {"delay_ms", 30},
                                            {"times", 0}}));
    postUpgrade(*rig.engine, eRunMode_UpgradeIap, file(iapImage(40000)));
    QVERIFY(rig.rec->wait("upgrade", 2));
    rig.engine->cancelUpgrade();
    postMode(*rig.engine, eRunMode_Terminal); // as the window does
    if (!answered) { // over the 3 s wait for the answer to the abort
        QVERIFY(waitUntil([&] { return m_sim.phases(rig.id).contains("iap:abort"); }));
        clock.jump(3001);
    }
    const int result = upgradeResult(*rig.rec);
    if (answered) {
        QCOMPARE(result, 20007);
        QCOMPARE(upgradeText(*rig.rec), QString("Upgrade completed:Manually cancel!"));
    } else {
        QCOMPARE(result, 20001);
        QCOMPARE(upgradeText(*rig.rec), QString(kTimeout));
    }
    const QStringList phases = m_sim.phases(rig.id);
    QVERIFY(phases.contains("iap:abort"));
    QVERIFY(!phases.contains("iap:end"));
}

void TestUpgradeIap::endsWithoutSuccess_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("hang-up, pty") << "hangup pty";
    QTest::newRow("hang-up, dev") << "hangup dev";
    QTest::newRow("stop, pos") << "stop pos";
}

void TestUpgradeIap::endsWithoutSuccess()
{
    // The device goes away, or the engine is stopped, in the middle of the
    // data: the upgrade did not happen and must not look as if it had.
    QFETCH(QString, how);
    const QStringList parts = how.split(' ');
    EngineRig rig = open(parts[1]);
    QVERIFY(rig.engine);
    if (parts[0] == "hangup")
        QVERIFY(m_sim.fault(rig.id, fault("hangup", "iap:data:2")));
    else
        QVERIFY(m_sim.fault(rig.id, QJsonObject{{"kind", "delay"}, {"phase", "iap:data:*"}, {"delay_ms", 30},
                                                {"times", 0}}));
    postUpgrade(*rig.engine, eRunMode_UpgradeIap, file(iapImage(40000)));
    if (parts[0] == "stop") {
        QVERIFY(rig.rec->wait("upgrade", 2));
        rig.engine->stopThread();
        rig.rec->settle(100);
    } else {
        QCOMPARE(upgradeResult(*rig.rec), 20001);
        QCOMPARE(upgradeText(*rig.rec), QString(kDisconnected));
    }
    QVERIFY(!upgradeCodes(*rig.rec).contains(20000));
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
