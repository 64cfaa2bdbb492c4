// Run mode 4 on the 0x7E path, end to end against the simulator's wireless
// loader: the switch into the loader (the device comes back as a loader of
// its own), the transfer (start frame, one acknowledged frame per 52-byte
// packet, finish), which the loader rebuilds and checks against the start
// frame; and the header test of checkWirelessFirmware. The text-mode path
// of family 3 is in test_upgrade_textmode.cpp.
#include "device/protocol_parser.h"
#include "device/wireless_firmware.h"
#include "platform/hid.h"
#include "upgradetest.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace enginetest;
using namespace upgradetest;

namespace {

constexpr int kProduct = kDongleProduct;
constexpr int kFamily = kDongleFamily;

const char kNoReply[] = "Upgrade failed:Waiting for receipt timeout!";

} // namespace

// Qt Test runs initTestCase first, and each slot with a _data partner once per row of that
// partner. The simulator and its folder are shared by the whole run, while every test that talks
// to a device opens one under a new id, so phases and faults of one test don't reach another.
class TestUpgradeWireless : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void transfer_data();
    void transfer();
    void transferFailures_data();
    void transferFailures();
    void switchThenLoaderTransfers();
    void switchUnanswered();
    void headerCheck_data();
    void headerCheck();
    void unusableFileSendsNothing();

private:
    QString file(const QByteArray &bytes) { return m_fx.file(bytes); }
    EngineRig open(const QString &port, const QJsonObject &options = {})
    {
        return m_fx.open(port, "dongle", options);
    }

    Fixture m_fx;
    // Declared after m_fx because members are initialised in that order and this reference points
    // into it.
    testsupport::ScannerSim &m_sim = m_fx.sim;
};

// A failure here makes Qt Test skip the remaining tests, so a missing fake HID library shows up as
// one message instead of a row of timeouts.
void TestUpgradeWireless::initTestCase()
{
    QVERIFY2(m_fx.start(), qPrintable(m_fx.error()));
}

void TestUpgradeWireless::transfer_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("productId");
    // 228 bytes: the header and 100 body bytes, four packets of 52 and one
    // of 20. 10,000 bytes: 193 packets, the answer to packet 127 carries
    // 0x7F inside its payload.
    QTest::newRow("dev, 228 bytes") << "dev" << 228 << kProduct;
    // The product argument -1 switches off the product comparison; the file itself still carries
    // kProduct.
    QTest::newRow("pos, 228 bytes, any product") << "pos" << 228 << -1;
    QTest::newRow("pty, 228 bytes") << "pty" << 228 << kProduct;
    QTest::newRow("dev, 10,000 bytes") << "dev" << 10000 << kProduct;
}

void TestUpgradeWireless::transfer()
{
    QFETCH(QString, port);
    QFETCH(int, size);
    QFETCH(int, productId);
    const QByteArray image = wirelessFile(size);
    EngineRig rig = open(port);
    QVERIFY(rig.engine);
    // The 1 after the path asks for the transfer straight away, on a device that already acts as
    // loader; switchThenLoaderTransfers passes 2 to ask for the switch.
    postUpgrade(*rig.engine, eRunMode_UpgradeWireless, file(image), 1, kFamily, productId);
    QCOMPARE(upgradeResult(*rig.rec), 20000);

    const QList<int> codes = upgradeCodes(*rig.rec);
    // Rounds up, so a short last packet counts: (228 + 51) / 52 = 5, and (10000 + 51) / 52 = 193.
    const int packets = (size + 51) / 52;
    // With five packets each acknowledged one adds 10000 / 5 = 2000, and 20000 follows as the
    // result. The long file is held only to the rules below: 10000 just before the result, and no
    // code repeated or falling.
    if (size == 228)
        QCOMPARE(codes, QList<int>({2000, 4000, 6000, 8000, 10000, 20000}));
    QCOMPARE(codes.at(codes.size() - 2), 10000);
    for (int i = 1; i < codes.size(); ++i)
        QVERIFY(codes[i] > codes[i - 1]);

    const QJsonObject state = m_sim.state(rig.id).value("wireless").toObject();
    QCOMPARE(QByteArray::fromHex(state.value("image").toString().toLatin1()), image);
    QCOMPARE(state.value("finished").toString(), QString("ok"));
    const QJsonObject start = state.value("start").toObject();
    // Holds for the row with -1 too, so the start frame must not simply pass on the product
    // argument.
    QCOMPARE(start.value("product_id").toInt(), kProduct);
    QCOMPARE(start.value("family").toInt(), kFamily);
    QCOMPARE(start.value("value_a").toInt(), 0x11223344);
    QCOMPARE(start.value("value_b").toInt(), 0x55667788);
    QCOMPARE(start.value("size").toInt(), size);
    QCOMPARE(start.value("count").toInt(), packets);
    // This CRC runs over the whole file, header included, unlike the two stored in the header,
    // which cover bytes 0 to 39 and bytes 128 to the end.
    QCOMPARE(start.value("crc").toInt(), int(crc16(image)));

    QStringList expected{"bin:50", "bin:24:start"};
    for (int i = 0; i < packets; ++i)
        expected << QString("bin:24:data:%1").arg(i);
    expected << "bin:51:finish";
    // Comparing the complete list also rules out repeated, reordered or extra frames; packets are
    // numbered from 0.
    QCOMPARE(m_sim.phases(rig.id), expected);
}

// The file of these rows has 400 bytes, so eight packets, 0 to 7. The faults on data frames
// therefore hit the middle of a transfer, and lastPhase tells whether the engine stopped at that
// frame or went on to the finish.
void TestUpgradeWireless::transferFailures_data()
{
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("lastPhase");
    QTest::newRow("start refused") << fault("nak", "bin:24:start") << 20001 << "bin:24:start";
    QTest::newRow("a packet unanswered") << fault("silence", "bin:24:data:2") << 20001 << "bin:24:data:2";
    // An answer whose CRC is wrong counts as no answer: the result and the text are those of the
    // silent packet above.
    QTest::newRow("an answer with a bad CRC") << fault("bad_crc", "bin:24:data:1") << 20001 << "bin:24:data:1";
    QTest::newRow("noise and a false start byte before an answer")
        << QJsonObject{{"kind", "garbage"}, {"phase", "bin:24:data:1"}, {"garbage", "7e24ff007f0102"}} << 20000
        << "bin:51:finish";
    QTest::newRow("an answer in pieces") << QJsonObject{{"kind", "split"}, {"phase", "bin:24:data:3"},
                                                        {"chunk", 3}, {"pause_ms", 20}}
                                         << 20000 << "bin:51:finish";
    // The pattern has to catch two frames, bin:50 and bin:51:finish, hence times 0 in place of the
    // helper's default of 1.
    QTest::newRow("identify and finish unanswered do not matter")
        << fault("silence", "bin:5*", 0) << 20000 << "bin:51:finish";
}

void TestUpgradeWireless::transferFailures()
{
    // The local variable hides the helper function fault() from here on; the call on m_sim below
    // is the simulator's own method.
    QFETCH(QJsonObject, fault);
    QFETCH(int, result);
    QFETCH(QString, lastPhase);
    EngineRig rig = open("dev");
    QVERIFY(rig.engine);
    QVERIFY(m_sim.fault(rig.id, fault));
    postUpgrade(*rig.engine, eRunMode_UpgradeWireless, file(wirelessFile(400)), 1, kFamily, kProduct);
    QCOMPARE(upgradeResult(*rig.rec), result);
    if (result != 20000)
        QCOMPARE(upgradeText(*rig.rec), QString(kNoReply));
    // Gives a frame sent after the result time to arrive, so that the last phase really is the
    // last one.
    rig.rec->settle(20);
    QCOMPARE(m_sim.phases(rig.id).last(), lastPhase);
}

void TestUpgradeWireless::switchThenLoaderTransfers()
{
    // The device runs its application: the engine only switches it into
    // its loader (20008). The device leaves and comes back as the loader,
    // VID 0xFACE, PID 0x4D85, with the dongle's serial number; an engine
    // on that interface transfers the file.
    const QByteArray image = wirelessFile(1000);
    const QString path = file(image);
    EngineRig rig = open("dev");
    QVERIFY(rig.engine);
    postUpgrade(*rig.engine, eRunMode_UpgradeWireless, path, 2, kFamily, kProduct);
    QCOMPARE(upgradeResult(*rig.rec), 20008);
    // Mode 2 sends the switch frame alone; no start or data frame may reach the application.
    QCOMPARE(m_sim.phases(rig.id), QStringList({"bin:51:switch"}));
    rig.engine->stopThread();

    QVector<platform::HidDeviceInfo> loaders;
    QVERIFY(waitUntil([&] {
        loaders = platform::hidEnumerate(0xFACE, 0x4D85);
        return !loaders.isEmpty();
    }));
    QCOMPARE(loaders.size(), 1);
    QCOMPARE(loaders[0].serialNumber, QString("D23010000001"));

    // Assembled by hand because open() would set up another device under a new id, whereas this
    // loader already exists. The simulator keeps its state under the first id with ":loader"
    // added.
    EngineRig loader;
    loader.id = rig.id + ":loader";
    loader.engine.reset(new yvSVC_protocolParser(hidPort(kPortHidDev, QString::fromLatin1(loaders[0].path))));
    loader.rec.reset(new Recorder(loader.engine.get()));
    QCOMPARE(loader.engine->yvSVC_openDevice(), 1);
    postUpgrade(*loader.engine, eRunMode_UpgradeWireless, path, 1, kFamily, kProduct);
    QCOMPARE(upgradeResult(*loader.rec), 20000);
    const QJsonObject state = m_sim.state(loader.id).value("wireless").toObject();
    QCOMPARE(QByteArray::fromHex(state.value("image").toString().toLatin1()), image);
    QCOMPARE(state.value("finished").toString(), QString("ok"));
}

void TestUpgradeWireless::switchUnanswered()
{
    EngineRig rig = open("pos");
    QVERIFY(rig.engine);
    QVERIFY(m_sim.fault(rig.id, fault("silence", "bin:51:switch")));
    postUpgrade(*rig.engine, eRunMode_UpgradeWireless, file(wirelessFile(300)), 2, kFamily, kProduct);
    QCOMPARE(upgradeResult(*rig.rec), 20001);
    // A failed switch has its own text, different from the kNoReply of a failed transfer.
    QCOMPARE(upgradeText(*rig.rec), QString("The device failed to enter IAP mode!"));
    // The device stays; no loader comes.
    rig.rec->settle(100);
    const QJsonArray devices = m_sim.request({{"cmd", "list"}}).value("devices").toArray();
    for (const QJsonValue &d : devices)
        QVERIFY(d.toObject().value("id").toString() != rig.id + ":loader");
    // Still the one connection from open(), so the engine did not reconnect after the failure.
    QCOMPARE(m_sim.connectionCount(rig.id), 1);
}

// An empty "logged" means that none of the three known messages may appear, which applies to
// accepted files and also to those refused for their size or body CRC.
void TestUpgradeWireless::headerCheck_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("productId");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("logged");
    QTest::newRow("matching") << wirelessFile(300) << kProduct << 1 << "";
    QTest::newRow("any product") << wirelessFile(300, 0x7777) << -1 << 1 << "";
    QTest::newRow("other product") << wirelessFile(300, 0x7777) << kProduct << 0 << "Firmware product is diff!";
    QTest::newRow("header CRC") << wirelessFile(300, kProduct, kFamily, true) << kProduct << 0
                                << "Firmware header check failed!";
    QTest::newRow("other family") << wirelessFile(300, kProduct, 5) << kProduct << 0
                                  << "The firmware does not support this device!";
    QTest::newRow("body CRC") << wirelessFile(300, kProduct, kFamily, false, true) << kProduct << 0 << "";
    QTest::newRow("127 bytes") << wirelessFile(127) << kProduct << 0 << "";
    // The smallest accepted file: the header alone, with a body CRC field of 0.
    QTest::newRow("128 bytes, empty body") << wirelessFile(128) << kProduct << 1 << "";
    QTest::newRow("39 bytes") << wirelessFile(200).left(39) << kProduct << 0 << "";
    // 512 * 1024 = 524288 is the largest size accepted. The next row is one byte longer with
    // correct CRCs, so only its size can be the reason for the 0.
    QTest::newRow("524,288 bytes") << wirelessFile(524288) << kProduct << 1 << "";
    QTest::newRow("524,289 bytes") << wirelessFile(524289) << kProduct << 0 << "";
}

void TestUpgradeWireless::headerCheck()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, productId);
    QFETCH(int, expected);
    QFETCH(QString, logged);
    // The check needs no open device.
    yvSVC_protocolParser engine(hidPort(kPortHidDev, "/dev/hidraw9999"));
    testsupport::LogCapture log;
    QCOMPARE(engine.checkWirelessFirmware(file(bytes), kFamily, productId), expected);
    const QStringList lines = log.lines();
    if (logged.isEmpty()) {
        for (const char *text : {"product is diff", "header check failed", "does not support"})
            QVERIFY2(!log.contains(text), qPrintable(lines.join('|')));
    } else {
        QVERIFY2(log.contains(logged), qPrintable(lines.join('|')));
    }
    // A file that cannot be opened gives 0 as well. The log was examined before this call, so its
    // messages don't affect the checks above.
    QCOMPARE(engine.checkWirelessFirmware(m_fx.dir.filePath("missing.bin"), kFamily, productId), 0);
}

void TestUpgradeWireless::unusableFileSendsNothing()
{
    // A header that fails the check, or a file over 512 KiB: code 23 before
    // any frame, and the engine is back in mode 1.
    EngineRig rig = open("dev");
    QVERIFY(rig.engine);
    // The three files are one for another product, one a byte too long and an empty one. All go
    // through the same engine, which shows that a refusal leaves it ready for the next request.
    for (const QByteArray &bytes : {wirelessFile(300, 0x7777), wirelessFile(524289), QByteArray()}) {
        rig.rec->restart();
        postUpgrade(*rig.engine, eRunMode_UpgradeWireless, file(bytes), 1, kFamily, kProduct);
        QCOMPARE(upgradeResult(*rig.rec), 20001);
        QCOMPARE(upgradeText(*rig.rec), QString("Firmware file exception!"));
        // Polled, since the engine may return to this mode only after it has reported the result.
        QTRY_COMPARE(rig.engine->runMode(), uint32_t(eRunMode_Terminal));
    }
    // Counted over all three rounds together.
    QCOMPARE(m_sim.receivedCount(rig.id), 0);
}

QTEST_GUILESS_MAIN(TestUpgradeWireless)
#include "test_upgrade_wireless.moc"
