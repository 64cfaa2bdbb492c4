// Run mode 6 end to end: a simulated STX/ETX scanner (tests/sim) with its
// camera answers the size query, sends the picture by XMODEM-1K over a
// pseudo-terminal or as a raw stream through the fake hidapi library, and in
// debug mode announces live frames in preview containers built with
// Python's struct. lrzsz's sx is a second, independent XMODEM-1K sender. The
// records are compared with the BMP files Python's struct writes, and
// zbarimg must read the QR Code back.
#include "device/protocol_kind.h"
#include "device/protocol_parser.h"
#include "device/xmodem.h"
#include "enginetest.h"
#include "imagetest.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace enginetest;
using imagetest::Record;

namespace {

// Posts mode 6 as the image window does.
void postPicture(yvSVC_protocolParser &engine, uint32_t getMode, uint32_t subMode, const QString &path,
                 _simageInfo *record)
{
    RunModeRequest r;
    r.getMode = getMode;
    r.subMode = subMode;
    r.imagePath = path;
    r.imageInfo = record;
    engine.setRunMode(eRunMode_Preview, &r);
}

const QByteArray kEnter("\x13");
const QByteArray kLeave("\x12");

} // namespace

class TestImagePreview : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void singlePicture_data();
    void singlePicture();
    void pictureFromLrzszSender_data();
    void pictureFromLrzszSender();
    void senderFaults_data();
    void senderFaults();
    void sizeReply_data();
    void sizeReply();
    void ackPauseFollowsEachBlock();
    void livePreview();
    void stopPostedMidFrame();
    void announcedLengthIsFetched();
    void refusedContainerStillConfirmed();
    void hidPreviewEndsAtOnce();
    void refusedRequests();
    void commandModeLeftOnEveryEnd_data();
    void commandModeLeftOnEveryEnd();
    void blockCutShort_data();
    void blockCutShort();
    void previewLeavesCommandModeWithoutPrompt_data();
    void previewLeavesCommandModeWithoutPrompt();

private:
    EngineRig open(const QString &port, const QJsonObject &camera, const QString &persona = "stx");
    QString file(const QString &name, const QByteArray &bytes);

    testsupport::ScannerSim m_sim;
    QTemporaryDir m_dir;
    int m_count = 0;
};

void TestImagePreview::initTestCase()
{
    QVERIFY2(testsupport::ScannerSim::fakeHidLoaded(),
             "LD_LIBRARY_PATH does not lead to the fake hidapi library");
    QVERIFY(m_dir.isValid());
    QVERIFY2(m_sim.start(), qPrintable(m_sim.error()));
}

EngineRig TestImagePreview::open(const QString &port, const QJsonObject &camera, const QString &persona)
{
    QJsonObject options = persona == "stx" ? QJsonObject{{"camera", camera}} : camera;
    // Pictures run with the byte-sum of the POS layout on.
    if (port == "pos")
        options["checksum"] = true;
    EngineRig rig = openEngine(m_sim, QString("pic%1").arg(++m_count), port, persona, options);
    // 300 blocks with the device's 100 ms pause each would take half a
    // minute; one test keeps the pause.
    if (rig.engine)
        rig.engine->setPictureAckPause(1);
    return rig;
}

QString TestImagePreview::file(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    testsupport::writeFile(path, bytes);
    return path;
}

void TestImagePreview::singlePicture_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("qr");
    QTest::newRow("COM 640x480 QR (300 blocks)") << "pty" << 640 << 480 << true;
    QTest::newRow("COM 9x400 (row padding)") << "pty" << 9 << 400 << false;
    QTest::newRow("DEV 640x480 QR") << "dev" << 640 << 480 << true;
    QTest::newRow("POS 9x400") << "pos" << 9 << 400 << false;
}

void TestImagePreview::singlePicture()
{
    QFETCH(QString, port);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, qr);
    const QString text = QString("Tolvane picture %1 %2x%3").arg(port).arg(width).arg(height);
    const QByteArray frame = qr ? imagetest::qrFrame(text, width, height, m_dir.filePath("qr.raw"))
                                : imagetest::pattern(width, height);
    QCOMPARE(frame.size(), width * height);
    const QByteArray expected = imagetest::oracleBmp(m_dir.path(), frame, width, height);
    QVERIFY(!expected.isEmpty());

    EngineRig rig = open(port, {{"frame", file("frame.raw", frame)}, {"width", width}, {"height", height}});
    QVERIFY(rig.engine);
    Record record;
    postPicture(*rig.engine, 1, 0, "{picture}", &record.info);
    QVERIFY(rig.rec->wait("image", 1, 20000));
    QCOMPARE(rig.rec->at("image").value.toUInt(), 0u);
    QCOMPARE(rig.rec->at("image").text, QString("{picture}"));
    QCOMPARE(record.info.width, uint32_t(width));
    QCOMPARE(record.info.height, uint32_t(height));
    QCOMPARE(record.info.format, uint8_t(1));
    QVERIFY(record.data() == expected);
    if (qr) {
        const QString saved = file("picture.bmp", record.data());
        QCOMPARE(imagetest::zbar(saved), text);
    }
    // How far the picture is, as it arrives: on a COM port after every
    // block, up to the whole picture; on HID as the stream comes in (a
    // small picture may come in one read, the result then).
    const int blockCount = (width * height + 1023) / 1024;
    const int least = port == "pty" ? blockCount : (qr ? 1 : 0);
    const QString progress = progressFault(*rig.rec, "{picture}", uint(width * height), least, port == "pty");
    QVERIFY2(progress.isEmpty(), qPrintable(progress));
    // Command mode entered, the size asked, left again. The leave is
    // written before the result is posted, but the simulator reads it on
    // its own time: wait for it.
    QTRY_VERIFY(m_sim.received(rig.id).endsWith(kLeave));
    const QByteArray sent = m_sim.received(rig.id);
    QVERIFY(sent.startsWith(kEnter + "bmp\n"));
    QVERIFY(sent.endsWith(kLeave));
    if (port == "pty") {
        const int blocks = (width * height + 1023) / 1024;
        // 'C', an ACK per block and one for EOT.
        QCOMPARE(sent.mid(5, sent.size() - 6), QByteArray("C") + QByteArray(blocks + 1, '\x06'));
    }
    QCOMPARE(rig.engine->runMode(), uint32_t(eRunMode_Preview));
    QCOMPARE(rig.rec->count("exitPreview"), 0);
}

void TestImagePreview::pictureFromLrzszSender_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("640x480 QR, 300 blocks") << 640 << 480;
    QTest::newRow("9x400, 1200 padding bytes") << 9 << 400;
}

void TestImagePreview::pictureFromLrzszSender()
{
    QFETCH(int, width);
    QFETCH(int, height);
    const bool qr = width >= 100;
    const QString text = QString("sx %1x%2").arg(width).arg(height);
    const QString framePath = m_dir.filePath(QString("sx%1.raw").arg(width));
    const QByteArray frame = qr ? imagetest::qrFrame(text, width, height, framePath)
                                : imagetest::pattern(width, height, 777);
    if (!qr)
        file(QString("sx%1.raw").arg(width), frame);
    const QByteArray expected = imagetest::oracleBmp(m_dir.path(), frame, width, height);
    QVERIFY(!expected.isEmpty());

    // The engine's block wait (about a second at the line's speed) ten
    // times longer: sx and the simulator are programs on a maybe busy
    // machine, the camera they stand for sends its next block at once.
    enginetest::SlowClock slow(10);
    EngineRig rig = open("pty", {{"frame", framePath}, {"width", width}, {"height", height}}, "sx_bridge");
    QVERIFY(rig.engine);
    Record record;
    postPicture(*rig.engine, 1, 0, "sx", &record.info);
    QVERIFY(rig.rec->wait("image", 1));
    QCOMPARE(rig.rec->at("image").value.toUInt(), 0u);
    QVERIFY(record.data() == expected);
    if (qr)
        QCOMPARE(imagetest::zbar(file("sx.bmp", record.data())), text);
    QTRY_COMPARE(m_sim.state(rig.id).value("sx_exit").toInt(-1), 0);
}

void TestImagePreview::senderFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<uint>("result");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<int>("acks"); // to a whole picture: each block and EOT, a repeat too
    // A repeat of the block just acknowledged (the camera missed the ACK)
    // is dropped and acknowledged again; a copy sent back to back, before
    // the camera had the ACK, is dropped without one; a damaged block is
    // ignored and its repetition taken; a block out of order cancels.
    QTest::newRow("repeated block") << "repeat" << 0u << false << 5;
    QTest::newRow("block sent twice back to back") << "twice" << 0u << false << 4;
    QTest::newRow("bad CRC") << "bad_crc" << 0u << false << 4;
    QTest::newRow("reordered block") << "reorder" << 1u << true << -1;
}

void TestImagePreview::senderFaults()
{
    QFETCH(QString, fault);
    QFETCH(uint, result);
    QFETCH(bool, cancelled);
    QFETCH(int, acks);
    const int width = 64, height = 48; // 3 blocks
    const QByteArray frame = imagetest::pattern(width, height, 99);
    EngineRig rig = open("pty", {{"frame", file("faults.raw", frame)},
                                 {"width", width},
                                 {"height", height},
                                 {"xmodem", QJsonObject{{fault, 2}}}});
    QVERIFY(rig.engine);
    Record record;
    postPicture(*rig.engine, 1, 0, fault, &record.info);
    QVERIFY(rig.rec->wait("image", 1));
    QCOMPARE(rig.rec->at("image").value.toUInt(), result);
    QTRY_VERIFY(m_sim.received(rig.id).endsWith(kLeave));
    const QByteArray sent = m_sim.received(rig.id);
    QCOMPARE(sent.contains('\x18'), cancelled);
    if (result == 0) {
        QVERIFY(record.data() == imagetest::oracleBmp(m_dir.path(), frame, width, height));
        QCOMPARE(sent.count('\x06'), acks);
    } else {
        QVERIFY(!record.info.data);
    }
    QVERIFY(sent.endsWith(kLeave)); // the command mode is left either way
    QCOMPARE(m_sim.state(rig.id).value("text_mode").toBool(), false);
}

void TestImagePreview::sizeReply_data()
{
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<uint>("result");
    const QByteArray good = QByteArray("bmp\n\r\x02") + "0032x0016\x03";
    auto reply = [](const QByteArray &bytes) {
        return QJsonObject{{"kind", "reply"}, {"phase", "camera:bmp"}, {"data", QString(bytes.toHex())}};
    };
    QTest::newRow("arriving in pieces") << QJsonObject{{"kind", "split"},
                                                        {"phase", "camera:bmp"},
                                                        {"chunk", 7},
                                                        {"pause_ms", 40}}
                                        << 0u;
    QTest::newRow("behind noise") << reply("\r\n>" + good) << 0u;
    QTest::newRow("no STX") << reply(QByteArray(good).replace('\x02', 'S')) << 1u;
    QTest::newRow("no ETX") << reply(QByteArray(good).replace('\x03', 'E')) << 1u;
    QTest::newRow("zero height") << reply(QByteArray(good).replace("0016", "0000")) << 1u;
}

void TestImagePreview::sizeReply()
{
    QFETCH(QJsonObject, fault);
    QFETCH(uint, result);
    const QByteArray frame = imagetest::pattern(32, 16, 5);
    EngineRig rig = open("pty", {{"frame", file("size.raw", frame)}, {"width", 32}, {"height", 16}});
    QVERIFY(rig.engine);
    QVERIFY(m_sim.fault(rig.id, fault));
    Record record;
    postPicture(*rig.engine, 1, 0, "size", &record.info);
    QVERIFY(rig.rec->wait("image", 1));
    QCOMPARE(rig.rec->at("image").value.toUInt(), result);
    if (result == 0) {
        QCOMPARE(record.info.width, 32u);
        QCOMPARE(record.info.height, 16u);
        QVERIFY(record.data() == imagetest::oracleBmp(m_dir.path(), frame, 32, 16));
    } else {
        QVERIFY(!record.info.data);
        QVERIFY(!m_sim.received(rig.id).contains('C')); // no transfer was asked for
    }
}

void TestImagePreview::ackPauseFollowsEachBlock()
{
    // Five blocks with the device's pause of 100 ms after each ACK.
    const QByteArray frame = imagetest::pattern(100, 50, 3);
    EngineRig rig = open("pty", {{"frame", file("pause.raw", frame)}, {"width", 100}, {"height", 50}});
    QVERIFY(rig.engine);
    rig.engine->setPictureAckPause(yvSVC_protocolParser::kPictureAckPauseMs);
    Record record;
    postPicture(*rig.engine, 1, 0, "pause", &record.info);
    QVERIFY(m_sim.waitReceived(rig.id, 6)); // DC3 "bmp\n" 'C'
    const qint64 start = rig.rec->now();
    QVERIFY(rig.rec->wait("image", 1));
    QCOMPARE(rig.rec->at("image").value.toUInt(), 0u);
    // The leave pause of 1000 ms follows as well.
    // Without the pause the picture and the leave pause take about 1000 ms.
    const qint64 took = rig.rec->at("image").ms - start;
    QVERIFY2(took >= 1000 + 4 * 100, qPrintable(QString::number(took)));
}

void TestImagePreview::livePreview()
{
    // Two frames in turn: a raw one without the extra block and one with it;
    // the first announcement comes behind a prompt with a wrong XOR.
    const QByteArray raw = imagetest::pattern(40, 30, 11);
    const QByteArray raw2 = imagetest::pattern(21, 10, 12);
    const QByteArray text("scanner note");
    QJsonArray points;
    for (int i = 0; i < 5; ++i)
        points.append(QJsonArray{10 * i + 1, 20 * i + 2});
    const QJsonObject extra{{"value", 4660}, {"text", QString(text.toHex())}, {"points", points}};
    const QJsonArray frames{
        QJsonObject{{"data", file("live1.raw", raw)}, {"width", 40}, {"height", 30}, {"header_value", 7}},
        QJsonObject{{"data", file("live2.raw", raw2)}, {"width", 21}, {"height", 10}, {"extra", extra}}};
    EngineRig rig = open("pty", {{"preview", frames}, {"prompt_first", true}, {"bad_xor_first", true}});
    QVERIFY(rig.engine);
    auto &e = *rig.engine;

    Record first;
    first.info.transferKind = 1;
    postPicture(e, 3, 1, "live", &first.info);
    QVERIFY(rig.rec->wait("image", 1));
    QCOMPARE(rig.rec->at("image").value.toUInt(), 0u);
    QCOMPARE(rig.rec->at("image").text, QString("live"));
    QCOMPARE(first.info.width, 40u);
    QCOMPARE(first.info.height, 30u);
    QCOMPARE(first.info.format, uint8_t(1));
    QCOMPARE(first.info.headerValue, 7u);
    QCOMPARE(first.info.extraFlag, 0u);
    QVERIFY(!first.info.extra);
    QVERIFY(first.data() == imagetest::oracleBmp(m_dir.path(), raw, 40, 30));
    // The engine waits for the window.
    rig.rec->settle(300);
    QCOMPARE(rig.rec->count("image"), 1);

    Record second;
    second.info.transferKind = 1;
    postPicture(e, 3, 3, "next", &second.info);
    QVERIFY(rig.rec->wait("image", 2));
    QCOMPARE(rig.rec->at("image", 1).value.toUInt(), 0u);
    QCOMPARE(rig.rec->at("image", 1).text, QString("next"));
    QVERIFY(second.data() == imagetest::oracleBmp(m_dir.path(), raw2, 21, 10));
    QCOMPARE(second.info.extraFlag, 1u);
    QCOMPARE(second.info.extraValue, 4660u);
    QCOMPARE(second.info.textLength, uint32_t(text.size()));
    QCOMPARE(QByteArray(second.info.extra), text);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(second.info.points[i].x, uint32_t(10 * i + 1));
        QCOMPARE(second.info.points[i].y, uint32_t(20 * i + 2));
    }

    // Stop: debug mode off, the preview ends and the engine is back in mode 1.
    postPicture(e, 3, 2, "stop", nullptr);
    QVERIFY(rig.rec->wait("exitPreview", 1));
    QCOMPARE(rig.rec->count("image"), 2);
    QTRY_COMPARE(e.runMode(), uint32_t(eRunMode_Terminal));
    QTRY_VERIFY(m_sim.received(rig.id).endsWith(kEnter + "DebugOff\n" + kLeave));
    const QByteArray sent = m_sim.received(rig.id);
    QVERIFY(sent.startsWith(kEnter + "DebugOn\n" + kLeave));
    QVERIFY(sent.endsWith(kEnter + "DebugOff\n" + kLeave));
    // Each container was confirmed with ETX.
    QCOMPARE(sent.count('\x03'), 2);
}

void TestImagePreview::stopPostedMidFrame()
{
    // A frame of 5 blocks with the device's pause after each: the stop (with
    // a null record, as the window posts it) arrives while it is fetched.
    const QByteArray raw = imagetest::pattern(80, 60, 21);
    const QJsonArray frames{QJsonObject{{"data", file("mid.raw", raw)}, {"width", 80}, {"height", 60}}};
    EngineRig rig = open("pty", {{"preview", frames}});
    QVERIFY(rig.engine);
    auto &e = *rig.engine;
    // The engine's pause after each block's acknowledgement is ten times
    // as long as the product's: the test sees the first one before the
    // second block comes, however slowly it looks on a busy machine.
    e.setPictureAckPause(10 * yvSVC_protocolParser::kPictureAckPauseMs);
    Record record;
    record.info.transferKind = 1;
    postPicture(e, 3, 1, "frame", &record.info);
    // DC3 DebugOn DC2, then the request for the frame.
    QVERIFY(m_sim.waitReceived(rig.id, 1 + 8 + 1 + 1));
    QTRY_VERIFY(m_sim.received(rig.id).endsWith("C\x06"));
    postPicture(e, 3, 2, "stop", nullptr);
    QVERIFY(rig.rec->wait("exitPreview", 1));
    QCOMPARE(rig.rec->count("image"), 1);
    QCOMPARE(rig.rec->at("image").value.toUInt(), 0u);
    QCOMPARE(rig.rec->at("image").text, QString("frame"));
    QVERIFY(record.data() == imagetest::oracleBmp(m_dir.path(), raw, 80, 60));
    QTRY_COMPARE(e.runMode(), uint32_t(eRunMode_Terminal));
    QTRY_VERIFY(m_sim.received(rig.id).endsWith(kEnter + "DebugOff\n" + kLeave));
}

void TestImagePreview::announcedLengthIsFetched()
{
    // An image file whose container is 12,345 bytes: announced 000012345.
    QByteArray jpeg(12345 - 104 - 24, '\0');
    for (int i = 0; i < jpeg.size(); ++i)
        jpeg[i] = char(i * 7 + 3);
    const QJsonArray frames{QJsonObject{{"data", file("file.jpg", jpeg)}, {"width", 9}, {"height", 9}, {"type", 1}}};
    EngineRig rig = open("pty", {{"preview", frames}});
    QVERIFY(rig.engine);
    Record record;
    record.info.transferKind = 1;
    postPicture(*rig.engine, 3, 1, "file", &record.info);
    QVERIFY(rig.rec->wait("image", 1));
    QCOMPARE(rig.rec->at("image").value.toUInt(), 0u);
    QCOMPARE(record.info.format, uint8_t(2));
    QVERIFY(record.data() == jpeg);
    postPicture(*rig.engine, 3, 2, "stop", nullptr);
    QVERIFY(rig.rec->wait("exitPreview", 1));
}

void TestImagePreview::refusedContainerStillConfirmed()
{
    // A body sum that does not match: result 1, the record untouched, and
    // ETX still tells the device the container arrived (it announces the
    // next frame).
    const QByteArray raw = imagetest::pattern(16, 16, 31);
    const QJsonArray frames{QJsonObject{{"data", file("badsum.raw", raw)},
                                        {"width", 16},
                                        {"height", 16},
                                        {"fields", QJsonObject{{"body_sum", 12345}}}}};
    EngineRig rig = open("pty", {{"preview", frames}});
    QVERIFY(rig.engine);
    testsupport::LogCapture log;
    Record record;
    record.info.transferKind = 1;
    postPicture(*rig.engine, 3, 1, "bad", &record.info);
    QVERIFY(rig.rec->wait("image", 1));
    QCOMPARE(rig.rec->at("image").value.toUInt(), 1u);
    QVERIFY(!record.info.data);
    // ETX is written before the result is posted; the simulator reads it
    // on its own time.
    QTRY_VERIFY(m_sim.received(rig.id).endsWith('\x03'));
    QVERIFY(log.contains("Failed to parse the preview image data!"));
    // The preview goes on.
    postPicture(*rig.engine, 3, 3, "again", &record.info);
    QVERIFY(rig.rec->wait("image", 2));
    QCOMPARE(rig.rec->at("image", 1).value.toUInt(), 1u);
    postPicture(*rig.engine, 3, 2, "stop", nullptr);
    QVERIFY(rig.rec->wait("exitPreview", 1));
}

void TestImagePreview::hidPreviewEndsAtOnce()
{
    const QJsonArray frames{QJsonObject{{"data", file("hid.raw", QByteArray(64, 'x'))}, {"width", 8}, {"height", 8}}};
    EngineRig rig = open("dev", {{"preview", frames}});
    QVERIFY(rig.engine);
    Record record;
    record.info.transferKind = 1;
    postPicture(*rig.engine, 3, 1, "hid", &record.info);
    QVERIFY(rig.rec->wait("exitPreview", 1));
    QCOMPARE(rig.rec->count("image"), 0);
    QTRY_COMPARE(rig.engine->runMode(), uint32_t(eRunMode_Terminal));
    QTRY_COMPARE(m_sim.received(rig.id), kEnter + kLeave); // no debug mode on HID
}

void TestImagePreview::refusedRequests()
{
    const QByteArray frame = imagetest::pattern(8, 8, 1);
    const QJsonObject camera{{"frame", file("ref.raw", frame)}, {"width", 8}, {"height", 8}};
    {
        // Another picture mode exchanges nothing; the engine serves on.
        EngineRig rig = open("pty", camera);
        QVERIFY(rig.engine);
        Record record;
        postPicture(*rig.engine, 0, 0, "none", &record.info);
        rig.rec->settle(200);
        QCOMPARE(rig.rec->count("image"), 0);
        QCOMPARE(m_sim.receivedCount(rig.id), 0);
        post(*rig.engine, eRunMode_ReadConfig, kProtocolStx, stx("RBBBB26"), 1000);
        QVERIFY(rig.rec->wait("result"));
        // A stop with no preview running changes nothing.
        postPicture(*rig.engine, 3, 2, "stop", nullptr);
        rig.rec->settle(100);
        QCOMPARE(rig.engine->runMode(), uint32_t(eRunMode_ReadConfig));
    }
    {
        // No record: result 1, nothing sent.
        EngineRig rig = open("pty", camera);
        QVERIFY(rig.engine);
        postPicture(*rig.engine, 1, 0, "null", nullptr);
        QVERIFY(rig.rec->wait("image"));
        QCOMPARE(rig.rec->at("image").value.toUInt(), 1u);
        QCOMPARE(m_sim.receivedCount(rig.id), 0);
    }
    {
        // A container asked for on HID: result 1, the record untouched.
        EngineRig rig = open("dev", camera);
        QVERIFY(rig.engine);
        Record record;
        record.info.transferKind = 1;
        postPicture(*rig.engine, 1, 0, "kind", &record.info);
        QVERIFY(rig.rec->wait("image", 1));
        QCOMPARE(rig.rec->at("image").value.toUInt(), 1u);
        QVERIFY(!record.info.data);
    }
}

// However a single picture ends, the device leaves its command mode: DC2
// follows the one DC3 (behind a CAN that ends the device's sender when a
// transfer was under way), and the simulated scanner reports itself out of
// its text mode. The entry is cut while the device takes its time with the
// prompt; the transfer while the device holds back its third block.
void TestImagePreview::commandModeLeftOnEveryEnd_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("hid");   // else a COM port
    QTest::addColumn<int>("result"); // -1: none (the engine stopped)
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("COM picture") << "picture" << false << 0 << false;
    QTest::newRow("COM no prompt") << "silent prompt" << false << 1 << false;
    QTest::newRow("COM transfer stalls") << "stalled transfer" << false << 1 << true;
    QTest::newRow("COM entry cut by idle") << "cut entry" << false << 1 << false;
    QTest::newRow("COM transfer cut by idle") << "cut transfer" << false << 1 << true;
    QTest::newRow("COM engine stops in the entry") << "stop entry" << false << -1 << false;
    QTest::newRow("COM engine stops in the transfer") << "stop transfer" << false << -1 << true;
    QTest::newRow("DEV no prompt") << "silent prompt" << true << 1 << false;
    QTest::newRow("DEV entry cut by idle") << "cut entry" << true << 1 << false;
}

void TestImagePreview::commandModeLeftOnEveryEnd()
{
    QFETCH(QString, end);
    QFETCH(bool, hid);
    QFETCH(int, result);
    QFETCH(bool, cancelled);
    const bool inEntry = end.endsWith("entry");
    const bool inTransfer = end.endsWith("transfer");
    const int width = 64, height = 48; // 3 blocks
    QJsonObject camera{{"frame", file("ends.raw", imagetest::pattern(width, height, 8))},
                       {"width", width},
                       {"height", height}};
    if (inTransfer)
        camera["xmodem"] = QJsonObject{{"stall", 3}};
    // The prompt's 3000 ms pass faster where nothing answers; where the
    // test acts inside the entry or the block wait, the engine's waits are
    // four times longer, so that the device's held-back prompt (8 s) or
    // block is still awaited when the test acts, whatever the machine's
    // load.
    std::unique_ptr<FastClock> fast;
    std::unique_ptr<SlowClock> slow;
    if (end == "silent prompt")
        fast.reset(new FastClock(5));
    else if (inEntry || (inTransfer && end != "stalled transfer"))
        slow.reset(new SlowClock(4));
    EngineRig rig = open(hid ? "dev" : "pty", camera);
    QVERIFY(rig.engine);
    if (end == "silent prompt")
        QVERIFY(m_sim.fault(rig.id, {{"kind", "silence"}, {"phase", "textmode:enter"}}));
    if (inEntry)
        QVERIFY(m_sim.fault(rig.id, {{"kind", "delay"}, {"phase", "textmode:enter"}, {"delay_ms", 8000}}));
    Record record;
    postPicture(*rig.engine, 1, 0, end, &record.info);
    if (inEntry)
        QVERIFY(m_sim.waitReceived(rig.id, 1)); // DC3 is with the device
    if (inTransfer)
        QVERIFY(waitUntil([&] { return m_sim.received(rig.id).count('\x06') >= 2; }));
    if (end.startsWith("cut"))
        postMode(*rig.engine, eRunMode_Terminal);
    else if (end.startsWith("stop"))
        rig.engine->stopThread();
    if (result >= 0) {
        QVERIFY(rig.rec->wait("image", 1));
        QCOMPARE(rig.rec->at("image").value.toUInt(), uint(result));
        QCOMPARE(record.info.data != nullptr, result == 0);
    }

    // DC2 is written before the answer is posted (or the engine's thread
    // ends); the simulator reads it on its own time.
    QTRY_VERIFY(m_sim.received(rig.id).endsWith(kLeave));
    const QByteArray sent = m_sim.received(rig.id);
    QCOMPARE(sent.count(kEnter), 1);
    QCOMPARE(sent.contains('\x18'), cancelled);
    if (cancelled)
        QVERIFY(sent.endsWith('\x18' + kLeave));
    QCOMPARE(m_sim.state(rig.id).value("text_mode").toBool(), false);
    rig.rec->settle(100);
    QCOMPARE(rig.rec->count("image"), result >= 0 ? 1 : 0);
}

// A picture whose block 1 does not come in one piece: the camera pauses
// 120 ms inside it before a pixel of value 4, or a stray 0x00 stands before
// it in a dark picture (pixels 0 to 8: heads 0x01 and 0x02 and EOTs 0x04
// all through its data). The bytes after the break are no block and no
// end: the block is asked for again with NAK, or found behind the stray
// byte, and the picture arrives whole; the scanner ends out of its text
// mode and takes the next capture. A camera that ends its picture early
// (EOT after two of three blocks) is no end either: the EOT, no block
// head, gets no answer, and at the block time-out the transfer is cut,
// CAN then DC2.
void TestImagePreview::blockCutShort_data()
{
    QTest::addColumn<QString>("cut");
    QTest::newRow("120 ms pause inside block 1 before a 0x04") << "pause";
    QTest::newRow("stray 0x00 before a dark picture") << "stray";
    QTest::newRow("EOT after two of three blocks") << "early end";
}

void TestImagePreview::blockCutShort()
{
    QFETCH(QString, cut);
    const int width = 64, height = 48; // 3 blocks
    QByteArray frame =
        cut == "stray" ? imagetest::darkPattern(width, height) : imagetest::pattern(width, height, 31);
    QJsonObject camera{{"width", width}, {"height", height}};
    // The picture the camera sends: with the pause, its pixel after the
    // silence (byte 600 of block 1, the 598th pixel) is 4.
    QByteArray sent = frame;
    if (cut == "pause") {
        camera["xmodem"] =
            QJsonObject{{"pause", QJsonObject{{"block", 1}, {"at", 600}, {"ms", 120}, {"pixel", 4}}}};
        sent[597] = 4;
        QVERIFY(frame.at(597) != '\x04');
    }
    if (cut == "early end")
        frame.truncate(2048); // the size reply still says 64 x 48
    camera["frame"] = file("cut.raw", frame);
    EngineRig rig = open("pty", camera);
    QVERIFY(rig.engine);
    if (cut == "stray")
        QVERIFY(m_sim.fault(rig.id, {{"kind", "garbage"}, {"phase", "camera:xmodem"}, {"garbage", "00"}}));
    const QByteArray expected = imagetest::oracleBmp(m_dir.path(), sent, width, height);
    QVERIFY(!expected.isEmpty());
    const bool whole = cut != "early end";

    for (int capture = 1; capture <= (whole ? 2 : 1); ++capture) {
        Record record;
        postPicture(*rig.engine, 1, 0, "cut", &record.info);
        QVERIFY(rig.rec->wait("image", capture));
        QCOMPARE(rig.rec->at("image").value.toUInt(), whole ? 0u : 1u);
        if (whole)
            QVERIFY(record.data() == expected);
        else
            QVERIFY(!record.info.data);
        // DC2 is written before the answer is posted; the simulator reads
        // it on its own time.
        QTRY_VERIFY(m_sim.received(rig.id).endsWith(kLeave));
        const QByteArray heard = m_sim.received(rig.id);
        QCOMPARE(heard.count(kEnter), 1);
        QCOMPARE(heard.contains('\x18'), !whole);
        if (!whole) {
            QVERIFY(heard.endsWith('\x18' + kLeave));
            QCOMPARE(heard.count('\x15'), 0);
        }
        QCOMPARE(m_sim.state(rig.id).value("text_mode").toBool(), false);
        m_sim.clearLog(rig.id);
    }
}

// The live preview visits the command mode twice (debug mode on, debug mode
// off); a device that gives no prompt on either visit is still told to
// leave it. It keeps its debug mode when it never heard "DebugOff".
void TestImagePreview::previewLeavesCommandModeWithoutPrompt_data()
{
    QTest::addColumn<bool>("atStart");
    QTest::newRow("no prompt at the start") << true;
    QTest::newRow("no prompt at the end") << false;
}

void TestImagePreview::previewLeavesCommandModeWithoutPrompt()
{
    QFETCH(bool, atStart);
    FastClock clock(3); // each unanswered entry takes 3000 ms
    const QJsonArray frames{QJsonObject{
        {"data", file("noprompt.raw", imagetest::pattern(16, 16, 4))}, {"width", 16}, {"height", 16}}};
    EngineRig rig = open("pty", {{"preview", frames}});
    QVERIFY(rig.engine);
    if (atStart)
        QVERIFY(m_sim.fault(rig.id, {{"kind", "silence"}, {"phase", "textmode:enter"}}));
    Record record;
    record.info.transferKind = 1;
    postPicture(*rig.engine, 3, 1, "frame", &record.info);
    if (!atStart) {
        QVERIFY(rig.rec->wait("image", 1));
        QCOMPARE(rig.rec->at("image").value.toUInt(), 0u);
        // Both entries at the end go unanswered.
        QVERIFY(m_sim.fault(rig.id, {{"kind", "silence"}, {"phase", "textmode:enter"}, {"times", 0}}));
        postPicture(*rig.engine, 3, 2, "stop", nullptr);
    }
    QVERIFY(rig.rec->wait("exitPreview", 1));
    QCOMPARE(rig.rec->count("image"), atStart ? 0 : 1);
    QTRY_COMPARE(rig.engine->runMode(), uint32_t(eRunMode_Terminal));
    QTRY_VERIFY(m_sim.received(rig.id).endsWith(kLeave));
    const QByteArray sent = m_sim.received(rig.id);
    QCOMPARE(sent.count(kEnter), atStart ? 1 : 3);
    QVERIFY(!sent.contains("DebugOff"));
    const QJsonObject state = m_sim.state(rig.id);
    QCOMPARE(state.value("text_mode").toBool(), false);
    QCOMPARE(state.value("debug").toBool(), !atStart);
}

QTEST_GUILESS_MAIN(TestImagePreview)
#include "test_image_preview.moc"
