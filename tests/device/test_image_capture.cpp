// Run mode 5 end to end: a simulated text-command scanner (tests/sim) answers
// "IMGCAT03" / "IMGCAT02" with an image packet built by its camera from a
// frame (struct, Python's zlib, Pelmo's own Quorl encoder), over a
// pseudo-terminal and the fake hidapi library. The QR frames come from
// zint's module dump; what the engine delivers is saved as the image window
// saves it and compared with the BMP Python's struct writes, and zbarimg
// must read the text back.
#include "device/image_packet.h"
#include "device/protocol_parser.h"
#include "enginetest.h"
#include "imagetest.h"
#include "testsupport.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace enginetest;
using imagetest::Record;

namespace {

struct QrRow
{
    const char *name;
    const char *port;
    int width;
    int height;
    const char *compression;
    int extra;
    bool noise;
};

const QrRow kQrRows[] = {
    {"COM 641x480 raw E=0 noise", "pty", 641, 480, "raw", 0, true},
    {"COM 641x480 zlib E=5", "pty", 641, 480, "zlib", 5, false},
    {"COM 1280x800 quorl E=5 noise", "pty", 1280, 800, "quorl", 5, true},
    {"COM 1280x800 zlib E=0", "pty", 1280, 800, "zlib", 0, false},
    {"DEV 641x480 quorl E=0", "dev", 641, 480, "quorl", 0, false},
    {"DEV 641x480 zlib E=5 noise", "dev", 641, 480, "zlib", 5, true},
    {"DEV 1280x800 raw E=5", "dev", 1280, 800, "raw", 5, false},
};

QString qrText(const QrRow &row)
{
    return QString("Tolvane %1x%2 %3").arg(row.width).arg(row.height).arg(row.compression);
}

// Posts a capture as the image window does.
void postCapture(yvSVC_protocolParser &engine, uint32_t getMode, const QString &path, _simageInfo *record)
{
    RunModeRequest r;
    r.getMode = getMode;
    r.imagePath = path;
    r.imageInfo = record;
    engine.setRunMode(eRunMode_CaptureImage, &r);
}

} // namespace

class TestImageCapture : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void qrCodeThroughEveryPath_data();
    void qrCodeThroughEveryPath();
    void packetLargerThanTheTransportRing();
    void refusedPackets_data();
    void refusedPackets();
    void unansweredCommandTimesOut_data();
    void unansweredCommandTimesOut();
    void slowPacketWithShortGapsCompletes();
    void gapLongerThanTheLimitFails();
    void postingsWithoutCapture();
    void eachPostingCapturesOnce();
    void cutCaptureIsAnswered();
    void hangUpEndsTheCapture();

private:
    EngineRig open(const QString &port, const QJsonObject &camera);
    // The camera option for a frame written to a file.
    QJsonObject camera(const QByteArray &frame, int width, int height, const QString &compression = "raw",
                       const QByteArray &extra = QByteArray(), const QByteArray &noise = QByteArray());

    testsupport::ScannerSim m_sim;
    QTemporaryDir m_dir;
    int m_count = 0;
    // Per QR row: the frame file zint's code was drawn into, and the BMP
    // file Python writes for it.
    QStringList m_qrFrames;
    QStringList m_qrBmps;
};

void TestImageCapture::initTestCase()
{
    QVERIFY2(testsupport::ScannerSim::fakeHidLoaded(),
             "LD_LIBRARY_PATH does not lead to the fake hidapi library");
    QVERIFY(m_dir.isValid());
    QVERIFY2(m_sim.start(), qPrintable(m_sim.error()));
    // Every QR frame and its BMP file in one run of the oracle.
    imagetest::ScriptBatch oracle(imagetest::oracle());
    int i = 0;
    for (const QrRow &row : kQrRows) {
        const QString frame = m_dir.filePath(QString("qr%1.raw").arg(i));
        const QString bmp = m_dir.filePath(QString("qr%1.bmp").arg(i++));
        const QString w = QString::number(row.width), h = QString::number(row.height);
        oracle.add({"qr", qrText(row), w, h, frame}, frame);
        oracle.add({"bmp", frame, w, h, bmp}, bmp);
        m_qrFrames << frame;
        m_qrBmps << bmp;
    }
    QVERIFY(oracle.run());
}

EngineRig TestImageCapture::open(const QString &port, const QJsonObject &camera)
{
    return openEngine(m_sim, QString("cam%1").arg(++m_count), port, "text", {{"camera", camera}});
}

QJsonObject TestImageCapture::camera(const QByteArray &frame, int width, int height,
                                     const QString &compression, const QByteArray &extra,
                                     const QByteArray &noise)
{
    const QString path = m_dir.filePath(QString("frame%1.raw").arg(m_count + 1));
    testsupport::writeFile(path, frame);
    return {{"frame", path},
            {"width", width},
            {"height", height},
            {"compression", compression},
            {"extra", QString::fromLatin1(extra.toHex())},
            {"noise", QString::fromLatin1(noise.toHex())}};
}

void TestImageCapture::qrCodeThroughEveryPath_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(sizeof kQrRows / sizeof kQrRows[0]); ++i)
        QTest::newRow(kQrRows[i].name) << i;
}

void TestImageCapture::qrCodeThroughEveryPath()
{
    QFETCH(int, row);
    const QrRow &r = kQrRows[row];
    const QString port = r.port, compression = r.compression, text = qrText(r);
    const int width = r.width, height = r.height, extra = r.extra;
    const bool noise = r.noise;
    const QByteArray frame = testsupport::readFile(m_qrFrames[row]);
    QCOMPARE(frame.size(), width * height);
    const QByteArray expected = testsupport::readFile(m_qrBmps[row]);
    QVERIFY(!expected.isEmpty());
    // Noise holds a stray head marker that no packet follows.
    const QByteArray noiseBytes = noise ? QByteArray::fromHex("00a5ff01ff02de00ad0d0a") : QByteArray();
    const QByteArray extraBytes = QByteArray("EXTRA").left(extra);

    testsupport::LogCapture log;
    EngineRig rig = open(port, camera(frame, width, height, compression, extraBytes, noiseBytes));
    QVERIFY(rig.engine);
    Record record;
    postCapture(*rig.engine, 1, "{capture}", &record.info);
    QVERIFY(rig.rec->wait("image", 1, 20000));
    // A failed capture says why in the engine's log.
    QVERIFY2(rig.rec->at("image").value.toUInt() == 0u, qPrintable(log.lines().join('\n')));
    QCOMPARE(rig.rec->at("image").text, QString("{capture}"));
    QCOMPARE(m_sim.received(rig.id), QByteArray("IMGCAT03"));

    QCOMPARE(record.info.width, uint32_t(width));
    QCOMPARE(record.info.height, uint32_t(height));
    QCOMPARE(record.info.format, uint8_t(0));
    QCOMPARE(record.data(), frame);
    QCOMPARE(record.info.extraLength, uint32_t(extra));
    QCOMPARE(QByteArray(record.info.extra, extra), extraBytes);

    const QString saved = m_dir.filePath("capture.bmp");
    QVERIFY(imagetest::saveRaw(record.info, saved));
    QCOMPARE(testsupport::readFile(saved), expected);
    QCOMPARE(imagetest::zbar(saved), text);

    // The engine stays in mode 5 until another mode is posted.
    QCOMPARE(rig.engine->runMode(), uint32_t(eRunMode_CaptureImage));
}

void TestImageCapture::packetLargerThanTheTransportRing()
{
    // 2,240,000 raw bytes: more than the 2 MiB the port's receive ring
    // holds, so the engine must keep taking bytes while the packet arrives.
    const int width = 1600, height = 1400;
    const QByteArray frame = imagetest::pattern(width, height);
    EngineRig rig = open("pty", camera(frame, width, height));
    QVERIFY(rig.engine);
    Record record;
    postCapture(*rig.engine, 1, "big", &record.info);
    QVERIFY(rig.rec->wait("image", 1, 30000));
    QCOMPARE(rig.rec->at("image").value.toUInt(), 0u);
    QCOMPARE(record.info.size, uint32_t(frame.size()));
    QVERIFY(record.data() == frame);
}

// Packets whose fields do not fit their bytes or that the decoder refuses:
// result 1 and a record without blocks.
void TestImageCapture::refusedPackets_data()
{
    QTest::addColumn<QJsonObject>("fields");
    QTest::addColumn<bool>("waitsForMore");
    QTest::newRow("payload length beyond the bytes sent") << QJsonObject{{"length", 40000}} << true;
    QTest::newRow("packet over 3 MiB") << QJsonObject{{"length", 3145728}} << false;
    QTest::newRow("decoded size over 3 MiB") << QJsonObject{{"decoded", 3145729}} << false;
    QTest::newRow("bad crc") << QJsonObject{{"crc", 12345}} << false;
    QTest::newRow("grey pixels beyond the decoded size") << QJsonObject{{"height", 200}} << false;
}

void TestImageCapture::refusedPackets()
{
    QFETCH(QJsonObject, fields);
    QFETCH(bool, waitsForMore);
    FastClock clock(10); // the 2000 ms gap limit takes 200 ms
    const QByteArray frame = imagetest::pattern(160, 120);
    QJsonObject options = camera(frame, 160, 120);
    options["fields"] = fields;
    EngineRig rig = open("pty", options);
    QVERIFY(rig.engine);
    Record record;
    postCapture(*rig.engine, 1, "refused", &record.info);
    QVERIFY(rig.rec->wait("image", 1));
    QCOMPARE(rig.rec->at("image").value.toUInt(), 1u);
    QCOMPARE(record.info.data, nullptr);
    QCOMPARE(record.info.extra, nullptr);
    // A length beyond the bytes sent waits for the rest until the gap limit;
    // the others are refused as soon as they are read.
    if (waitsForMore)
        QVERIFY(rig.rec->at("image").ms >= clock.real(int(yvSVC_protocolParser::kCaptureGapMs)) - 20);
}

void TestImageCapture::unansweredCommandTimesOut_data()
{
    QTest::addColumn<uint32_t>("getMode");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("limit");
    QTest::newRow("IMGCAT03") << 1u << QByteArray("IMGCAT03") << 2000;
    QTest::newRow("IMGCAT02") << 2u << QByteArray("IMGCAT02") << 20000;
}

void TestImageCapture::unansweredCommandTimesOut()
{
    QFETCH(uint32_t, getMode);
    QFETCH(QByteArray, command);
    QFETCH(int, limit);
    testsupport::FakeClock clock;
    EngineRig rig = open("pty", QJsonObject()); // no camera: silence
    QVERIFY(rig.engine);
    Record record;
    postCapture(*rig.engine, getMode, "silent", &record.info);
    QVERIFY(m_sim.waitReceived(rig.id, command.size()));
    QCOMPARE(m_sim.received(rig.id), command);
    clock.advance(limit - 1);
    rig.rec->settle(100);
    QCOMPARE(rig.rec->count("image"), 0);
    clock.advance(1);
    QVERIFY(rig.rec->wait("image", 1));
    QCOMPARE(rig.rec->at("image").value.toUInt(), 1u);
    QCOMPARE(rig.rec->at("image").text, QString("silent"));
    QCOMPARE(record.info.data, nullptr);
}

void TestImageCapture::slowPacketWithShortGapsCompletes()
{
    // Pieces of 1000 bytes 500 ms apart (1000 ms on the engine's clock): the
    // whole packet takes far longer than the first limit of 2000 ms. The clock
    // runs only twice as fast, so that a busy machine's late piece stays
    // within the gap's limit.
    FastClock clock(2);
    const QByteArray frame = imagetest::pattern(120, 100);
    const QJsonObject cam = camera(frame, 120, 100, "zlib", "abc");
    // The packet as the camera's own builder makes it, for its length.
    const QString packet = m_dir.filePath("slow.packet");
    QVERIFY(imagetest::python({imagetest::cameraScript(), "packet", packet, "--frame",
                               cam["frame"].toString(), "--width", "120", "--height", "100", "--compression",
                               "zlib", "--extra", "616263"}));
    const uint total = uint(QFileInfo(packet).size());
    const int pieces = int((total + 999) / 1000);
    QVERIFY2(pieces >= 6, qPrintable(QString::number(total)));
    EngineRig rig = open("pty", cam);
    QVERIFY(rig.engine);
    QVERIFY(
        m_sim.fault(rig.id, {{"kind", "split"}, {"phase", "camera:*"}, {"chunk", 1000}, {"pause_ms", 500}}));
    Record record;
    postCapture(*rig.engine, 1, "slow", &record.info);
    QVERIFY(rig.rec->wait("image", 1, 60000));
    QCOMPARE(rig.rec->at("image").value.toUInt(), 0u);
    QVERIFY(rig.rec->at("image").ms >= clock.real(4000));
    QVERIFY(record.data() == frame);
    // The packet's progress with each piece, of the packet's whole length:
    // at least one report per piece but the last (the result then).
    const QString progress = progressFault(*rig.rec, "slow", total, pieces - 1, false);
    QVERIFY2(progress.isEmpty(), qPrintable(progress));
}

void TestImageCapture::gapLongerThanTheLimitFails()
{
    // Pieces 400 ms apart: 4000 ms on the engine's clock.
    FastClock clock(10);
    const QByteArray frame = imagetest::pattern(64, 64);
    EngineRig rig = open("pty", camera(frame, 64, 64));
    QVERIFY(rig.engine);
    QVERIFY(
        m_sim.fault(rig.id, {{"kind", "split"}, {"phase", "camera:*"}, {"chunk", 2000}, {"pause_ms", 400}}));
    Record record;
    postCapture(*rig.engine, 1, "gap", &record.info);
    QVERIFY(rig.rec->wait("image", 1));
    QCOMPARE(rig.rec->at("image").value.toUInt(), 1u);
    QCOMPARE(record.info.data, nullptr);
}

void TestImageCapture::postingsWithoutCapture()
{
    const QByteArray frame = imagetest::pattern(32, 32);
    EngineRig rig = open("pty", camera(frame, 32, 32));
    QVERIFY(rig.engine);
    testsupport::LogCapture log;
    // Another capture kind: nothing sent, nothing reported.
    Record record;
    postCapture(*rig.engine, 7, "other", &record.info);
    rig.rec->settle(200);
    QCOMPARE(rig.rec->count("image"), 0);
    QCOMPARE(m_sim.receivedCount(rig.id), 0);
    // No record to fill: refused at once, nothing sent.
    postCapture(*rig.engine, 1, "no record", nullptr);
    QVERIFY(rig.rec->wait("image"));
    QCOMPARE(rig.rec->at("image").value.toUInt(), 1u);
    QCOMPARE(rig.rec->at("image").text, QString("no record"));
    rig.rec->settle(100);
    QCOMPARE(m_sim.receivedCount(rig.id), 0);
}

void TestImageCapture::eachPostingCapturesOnce()
{
    const QByteArray frame = imagetest::pattern(48, 40);
    EngineRig rig = open("dev", camera(frame, 48, 40, "quorl"));
    QVERIFY(rig.engine);
    Record first, second;
    postCapture(*rig.engine, 1, "first", &first.info);
    QVERIFY(rig.rec->wait("image", 1));
    rig.rec->settle(100);
    QCOMPARE(rig.rec->count("image"), 1);
    // The same mode posted again: a second capture into the new record.
    postCapture(*rig.engine, 2, "second", &second.info);
    QVERIFY(rig.rec->wait("image", 2));
    QCOMPARE(rig.rec->at("image", 1).text, QString("second"));
    QCOMPARE(rig.rec->at("image", 1).value.toUInt(), 0u);
    QVERIFY(first.data() == frame);
    QVERIFY(second.data() == frame);
    QCOMPARE(m_sim.received(rig.id), QByteArray("IMGCAT03IMGCAT02"));
    postMode(*rig.engine, eRunMode_Terminal);
    rig.rec->settle(100);
    QCOMPARE(rig.engine->runMode(), uint32_t(eRunMode_Terminal));
    QCOMPARE(rig.rec->count("image"), 2);
}

// Another mode posted while a capture waits: the capture ends at once with
// result 1, so that the requester knows its record is no longer written.
void TestImageCapture::cutCaptureIsAnswered()
{
    // The engine's clock ten times slower: its 2000 ms limit takes 20 s.
    SlowClock clock(10);
    EngineRig rig = open("pty", QJsonObject()); // no camera: silence
    QVERIFY(rig.engine);
    Record record;
    postCapture(*rig.engine, 1, "cut", &record.info);
    QVERIFY(m_sim.waitReceived(rig.id, 8));
    const qint64 posted = rig.rec->now();
    postMode(*rig.engine, eRunMode_Terminal);
    QVERIFY(rig.rec->wait("image", 1));
    QCOMPARE(rig.rec->at("image").value.toUInt(), 1u);
    QCOMPARE(rig.rec->at("image").text, QString("cut"));
    QVERIFY(rig.rec->at("image").ms - posted < 10000); // not the time limit
    QCOMPARE(record.info.data, nullptr);
    rig.rec->settle(100);
    QCOMPARE(rig.rec->count("image"), 1);
    QCOMPARE(rig.engine->runMode(), uint32_t(eRunMode_Terminal));
}

void TestImageCapture::hangUpEndsTheCapture()
{
    // The engine's clock runs ten times slower: its 2000 ms time-out takes
    // 20 s, far behind the hang-up however busy the machine.
    SlowClock clock(10);
    const QByteArray frame = imagetest::pattern(64, 64);
    EngineRig rig = open("pty", camera(frame, 64, 64));
    QVERIFY(rig.engine);
    QVERIFY(m_sim.fault(rig.id, {{"kind", "hangup"}, {"phase", "camera:*"}}));
    Record record;
    postCapture(*rig.engine, 1, "gone", &record.info);
    QVERIFY(rig.rec->wait("image", 1));
    QCOMPARE(rig.rec->at("image").value.toUInt(), 1u);
    QVERIFY(rig.rec->at("image").ms < 10000); // not the time-out
    QCOMPARE(record.info.data, nullptr);
}

QTEST_GUILESS_MAIN(TestImageCapture)
#include "test_image_capture.moc"
