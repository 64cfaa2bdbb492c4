// IAP frames, step requests, reply handlers and the information block,
// against frames and blocks built independently by Python (binascii.crc_hqx,
// base64, struct, zlib; tests/device/iap_oracle.py).
#include "device/checksum.h"
#include "device/iap_frame.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <vector>

namespace {

using testsupport::readFile;

QString oracle()
{
    return testsupport::sourceDir() + "/tests/device/iap_oracle.py";
}

// An image made by the oracle; empty when Python failed.
QByteArray makeImage(const QString &path, int size, const QStringList &options)
{
    // A failed oracle run gives an empty array, which the caller's size check then reports, so no
    // test goes on with a stale or partial image.
    if (testsupport::runProgram("/usr/bin/python3",
                                QStringList{oracle(), "image", path, QString::number(size)} + options) != 0)
        return QByteArray();
    return readFile(path);
}

// A reply frame of the given length as a device sends it.
QByteArray reply(uint32_t n, uint8_t command, const QByteArray &data)
{
    // Filling with zeros also sets the padding and the flag at n - 4. There is no size check here:
    // data longer than n - 7 bytes, 49 for a 56-byte reply, would run into the flag and the CRC.
    QByteArray f(int(n), '\0');
    f[0] = char(kIapFrameStart);
    f[1] = char(command);
    f[2] = char(data.size());
    std::memcpy(f.data() + 3, data.constData(), size_t(data.size()));
    // The CRC leaves out the start byte and runs up to the flag: with n = 56 it takes 52 bytes, 1
    // to 52. It has to be computed after the data is in place, and it is stored low byte first.
    const uint16_t crc = yvCheck_crc16Xmodem(reinterpret_cast<const uint8_t *>(f.constData()) + 1, n - 4);
    f[int(n) - 3] = char(crc & 0xFF);
    f[int(n) - 2] = char(crc >> 8);
    f[int(n) - 1] = char(kIapFrameEnd);
    return f;
}

int handle(yvIapContext &c, const QByteArray &bytes, uint32_t offset = 0)
{
    // The size is that of the whole array and not what remains behind the offset; the handler has
    // to work out the rest itself.
    return yvIap_handleReply(&c, reinterpret_cast<const uint8_t *>(bytes.constData()), uint32_t(bytes.size()),
                             offset);
}

QByteArray frames(const yvIapContext &c)
{
    // This makes a copy, so the bytes stay valid when the next request is built into the same
    // buffer.
    return QByteArray(reinterpret_cast<const char *>(c.frameBuffer), int(c.frameBytes));
}

// A context ready for an exchange on a port type, over image, with a
// model name.
struct Exchange
{
    yvIapContext context;
    // The frame buffer and the image are members beside the context, so the memory it was begun
    // over lives as long as it does.
    std::vector<uint8_t> buffer = std::vector<uint8_t>(kIapFrameBufferSize);
    QByteArray image;

    // The default model is the name that the matching query replies carry, and w2 to w4 are the
    // values informationBlocks expects in words 2 to 4.
    Exchange(const QByteArray &bytes, int32_t portType, const char *model = "NX-5800", uint32_t w2 = 0xA7,
             uint32_t w3 = 0x12345678, uint32_t w4 = 0xFF0800C0)
        : image(bytes)
    {
        // Zeroing the struct first means the strncpy below, which stops one byte short of the
        // array, leaves the name terminated whatever its length.
        yvUpgradeInfo info{};
        std::strncpy(info.modelName, model, sizeof info.modelName - 1);
        info.words[2] = w2;
        info.words[3] = w3;
        info.words[4] = w4;
        // Qt byte arrays share their contents until one is changed. The context gets a writable
        // pointer, so the struct needs bytes of its own, not those of the caller's array.
        image.detach();
        ok = yvIap_beginUpgrade(&context, reinterpret_cast<uint8_t *>(image.data()), uint32_t(image.size()),
                                info, portType, buffer.data(), uint32_t(buffer.size()));
    }
    // Member initializers run before the constructor body, so this 0 does not overwrite the result
    // of yvIap_beginUpgrade, even though it is declared last.
    int ok = 0;
};

// The result is K + 10 bytes long plus the extra ones: "NX-5800" has K = 7 and gives 17 bytes.
// Cutting it to 16 is therefore the shortest step into a reply whose last id is incomplete.
QByteArray queryData(const QByteArray &name, int extra = 0)
{
    // status, K, name, address 0x0800C0, device byte 0x5E, ids 0x1234 0x5678
    return QByteArray(1, '\0') + char(name.size()) + name + QByteArray::fromHex("0800C05E12345678") +
           QByteArray(extra, '\x33');
}

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot with a partner ending in
// _data runs once per row of that table, and its QFETCH names and types must match the columns
// added there.
class TestIapFrame : public QObject
{
    Q_OBJECT
private slots:
    void queryFrameLayout_data();
    void queryFrameLayout();
    void dataLengthLimits();
    void requestsMatchPython();
    void hundredBytesOnComPort();
    void batchesStopAtTheBuffer();
    void requestPatternMatchesSimulator();
    void replyHandlers_data();
    void replyHandlers();
    void queryReplyModelCheck_data();
    void queryReplyModelCheck();
    void handlersNeedAWholeFrame();
    void informationBlocks_data();
    void informationBlocks();
    void frameCheck();
};

void TestIapFrame::queryFrameLayout_data()
{
    // The request length depends on the port type, so a frame built for one type does not have its
    // CRC and end byte where another type has them.
    QTest::addColumn<int>("portType");
    QTest::addColumn<int>("length");
    QTest::newRow("HID DEV") << 1 << 63;
    QTest::newRow("COM port") << 2 << 64;
    QTest::newRow("HID POS") << 3 << 62;
}

// Command 1 without data: 71 01 00, zeros, flag 0 at N-4, the CRC of bytes
// 1 to N-4 low byte first, 88; the 64-byte area is zero behind the frame.
void TestIapFrame::queryFrameLayout()
{
    QFETCH(int, portType);
    QFETCH(int, length);
    uint8_t area[64];
    // A nonzero fill makes the zero checks below meaningful: a byte that the builder leaves alone
    // would still read 0xEE.
    std::memset(area, 0xEE, sizeof area);
    // 99 is not a length of any port type, so the comparison shows that the builder really stored
    // one.
    uint32_t n = 99;
    QCOMPARE(yvUpgrade_buildFrame(&n, portType, 1, 0, 0, nullptr, area), 1);
    QCOMPARE(int(n), length);
    QCOMPARE(area[0], uint8_t(0x71));
    QCOMPARE(area[1], uint8_t(0x01));
    // This covers the length byte, the padding and the flag in one go; for a 63-byte frame it is
    // bytes 2 to 59.
    for (int i = 2; i <= length - 4; ++i)
        QCOMPARE(area[i], uint8_t(0));
    const uint16_t crc = yvCheck_crc16Xmodem(area + 1, uint32_t(length - 4));
    QCOMPARE(area[length - 3], uint8_t(crc));
    QCOMPARE(area[length - 2], uint8_t(crc >> 8));
    QCOMPARE(area[length - 1], uint8_t(0x88));
    // On the COM port the frame fills the area and this loop does not run; on HID POS it checks
    // bytes 62 and 63.
    for (int i = length; i < 64; ++i)
        QCOMPARE(area[i], uint8_t(0));
    QVERIFY(yvIap_checkFrame(area, n));
}

// Seven bytes of a frame are not data: start, command, length, flag, two of CRC and the end. That
// leaves 63 - 7 = 56 bytes on port type 1, 64 - 7 = 57 on type 2 and 62 - 7 = 55 on type 3.
void TestIapFrame::dataLengthLimits()
{
    // The array is longer than the largest length tried, 58, so even a builder that missed the
    // limit would not read past it.
    uint8_t data[64] = {}, area[64];
    uint32_t n = 1;
    QCOMPARE(yvUpgrade_buildFrame(&n, 1, 4, 0, 56, data, area), 1);
    QCOMPARE(yvUpgrade_buildFrame(&n, 3, 4, 0, 55, data, area), 1);
    // n still holds a frame length from the last successful call, so reading 0 proves that a
    // refusal clears it and the caller cannot send an old length.
    for (int port : {1, 3}) {
        QCOMPARE(yvUpgrade_buildFrame(&n, port, 4, 0, 57, data, area), 0);
        QCOMPARE(n, 0u);
    }
    QCOMPARE(yvUpgrade_buildFrame(&n, 2, 4, 0, 57, data, area), 1);
    QCOMPARE(n, 64u);
    for (int port : {1, 2, 3})
        QCOMPARE(yvUpgrade_buildFrame(&n, port, 4, 0, 58, data, area), 0);
    // Port types next to the valid range are refused even for a frame without data, which needs no
    // length check.
    for (int port : {0, 4, -1})
        QCOMPARE(yvUpgrade_buildFrame(&n, port, 1, 0, 0, nullptr, area), 0);
    // A null pointer is refused here because three bytes are asked for; with a length of 0, as in
    // the calls above, null is accepted.
    QCOMPARE(yvUpgrade_buildFrame(&n, 1, 4, 0, 3, nullptr, area), 0);
    // Both start at 1, so a sum of 0 shows that an unknown port type clears the two outputs.
    uint32_t request = 1, replyLength = 1;
    QVERIFY(!yvIap_frameLengths(5, &request, &replyLength));
    QCOMPARE(request + replyLength, 0u);
    QVERIFY(yvIap_frameLengths(3, &request, &replyLength));
    QCOMPARE(request, 62u);
    QCOMPARE(replyLength, 56u);
}

// Every step's request on every port type, and the whole image cut into
// packets, for sizes around multiples of the payload (54, 55, 53 bytes) and
// of 16-packet batches.
void TestIapFrame::requestsMatchPython()
{
    QTemporaryDir dir;
    struct Case
    {
        int port;
        QString path;
    };
    // The position in this list is the case number: the arguments are added in the same order, and
    // the oracle's lines refer back to them by that index.
    QList<Case> cases;
    QStringList args{oracle(), "requests"};
    for (int port : {1, 2, 3}) {
        uint32_t request = 0;
        yvIap_frameLengths(port, &request, nullptr);
        // Besides the seven framing bytes, a data packet spends two on its number, hence 9: 63 - 9
        // = 54, 64 - 9 = 55 and 62 - 9 = 53.
        const int payload = int(request) - 9;
        // On port type 2 the last two sizes are 1760 and 1761 bytes: exactly 32 packets in two
        // batches, and one byte more, which needs a 33rd packet and a third batch.
        for (int size : {3 * payload - 1, 3 * payload, 3 * payload + 1, 16 * payload - 1, 16 * payload,
                         16 * payload + 1, 32 * payload, 32 * payload + 1}) {
            const QString path = QStringLiteral("%1/img_%2_%3").arg(dir.path()).arg(port).arg(size);
            cases << Case{port, path};
            args << QStringLiteral("%1:%2:%3").arg(port).arg(size).arg(path);
        }
    }
    QByteArray out;
    QCOMPARE(testsupport::runProgram("/usr/bin/python3", args, &out), 0);
    QMap<int, QMap<QByteArray, QByteArray>> steps;
    QMap<int, QByteArray> data;
    // A line holds the case number, a step name or "data", and the bytes in hex. Lines without
    // exactly three fields, such as the empty one after the last newline, are skipped.
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() != 3)
            continue;
        const QByteArray bytes = QByteArray::fromHex(f.at(2));
        // The data of one case may be spread over several lines, which are joined in the order
        // they are printed; a step has a single line.
        if (f.at(1) == "data")
            data[f.at(0).toInt()] += bytes;
        else
            steps[f.at(0).toInt()][f.at(1)] = bytes;
    }
    // This has to come before the loop below, because operator[] on the map would insert an empty
    // entry for a missing case and hide the gap.
    QCOMPARE(steps.size(), cases.size());

    for (int i = 0; i < cases.size(); ++i) {
        const QByteArray image = readFile(cases.at(i).path);
        yvUpgradeInfo info{};
        // The model name and words come from the image's own information block and not from the
        // defaults of Exchange, since the oracle's requests are made for that image.
        QVERIFY(yvUpgrade_CheckFileData(reinterpret_cast<const uint8_t *>(image.constData()),
                                        uint32_t(image.size()), &info));
        Exchange ex(image, cases.at(i).port, info.modelName, info.words[2], info.words[3], info.words[4]);
        QVERIFY(ex.ok);
        yvIapContext &c = ex.context;
        const QByteArray row = cases.at(i).path.section('/', -1).toLatin1();
        // The step is set by hand, so each request is tested without the replies that would lead
        // to it. Step 4 is missing because its requests depend on how much has been sent; the loop
        // further down covers it.
        for (int step : {0, 1, 2, 3, 5, 8, 9, 10}) {
            c.step = step;
            QVERIFY2(yvIap_buildRequest(&c), row.constData());
            QVERIFY2(frames(c).toHex() == steps[i]["step" + QByteArray::number(step)].toHex(),
                     (row + " step " + QByteArray::number(step)).constData());
        }
        // Steps 6 and 7 send nothing.
        for (int step : {6, 7}) {
            c.step = step;
            // Having nothing to send still counts as success, so a caller must look at frameBytes
            // and not at the result alone.
            QCOMPARE(yvIap_buildRequest(&c), 1);
            QCOMPARE(c.frameBytes, 0u);
        }
        // The data phase: batches acknowledged as a device does (a status
        // byte and a 2-byte number per packet) until step 5.
        c.step = kIapStepData;
        QByteArray sent;
        int batches = 0;
        uint32_t expectedBase = 0;
        // The limit on batches ends the loop if the replies never move the context out of the data
        // step.
        while (c.step == kIapStepData && batches < 1000) {
            // Building a batch already advances bytesSent, while progress is taken from the bytes
            // sent before it. With 1761 bytes on port type 2 the second batch starts at 880 and
            // gives 8800000 / 1761, cut down to 4997.
            const uint32_t before = c.bytesSent;
            QVERIFY(yvIap_buildRequest(&c));
            QCOMPARE(c.progress, int32_t(double(before) * 10000.0 / double(image.size())));
            QVERIFY(c.batchPackets >= 1 && c.batchPackets <= 16);
            QCOMPARE(c.frameBytes, c.batchPackets * c.requestLength);
            sent += frames(c);
            // The packet numbers in the acknowledgement stay zero, yet the sequence base must
            // advance by the whole batch: 16 packets make 1 + 2 * 16 = 33 data bytes.
            const QByteArray ack = reply(c.replyLength, 0x84, QByteArray(1 + 2 * int(c.batchPackets), '\0'));
            QCOMPARE(handle(c, ack), 0);
            expectedBase += c.batchPackets;
            QCOMPARE(c.sequenceBase, expectedBase);
            ++batches;
        }
        // The step changes with the acknowledgement of the last batch and not when that batch is
        // built, so the loop also ends at the right point for sizes that fill their last batch
        // exactly.
        QCOMPARE(int(c.step), int(kIapStepDataEnd));
        QCOMPARE(c.bytesSent, uint32_t(image.size()));
        QCOMPARE(c.sequenceBase, c.packetCount);
        // This rounds up to whole batches: 32 packets give 2 and 33 give 3.
        QCOMPARE(batches, int((c.packetCount + 15) / 16));
        QVERIFY2(sent == data[i], row.constData());
    }
}

void TestIapFrame::hundredBytesOnComPort()
{
    QByteArray image(100, '\0');
    // Every byte equals its own offset, so a payload byte in a frame tells directly which part of
    // the image it came from.
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i);
    Exchange ex(image, 2);
    QVERIFY(ex.ok);
    yvIapContext &c = ex.context;
    QCOMPARE(c.packetCount, 2u);
    c.step = kIapStepData;
    QCOMPARE(yvIap_buildRequest(&c), 1);
    QCOMPARE(c.frameBytes, 128u);
    QCOMPARE(c.batchPackets, 2u);
    // 100 bytes are one full payload of 55 and a rest of 45; the two frames are still 64 bytes
    // long and lie back to back in the buffer.
    QCOMPARE(c.lastChunk, 45u);
    const uint8_t *f = c.frameBuffer;
    QCOMPARE(f[2], uint8_t(57)); // 2-byte number and 55 bytes
    // The packet number is sent high byte first, the opposite of the CRC.
    QCOMPARE(f[3] << 8 | f[4], 0);
    QCOMPARE(f[5], uint8_t(0));
    // Byte 60 is the flag at N - 4. It is 1 in the first packet, which another one follows, and 0
    // in the last.
    QCOMPARE(f[60], uint8_t(1));
    // The length byte counts the two number bytes and the 45 left over, not the zeros that pad the
    // frame.
    QCOMPARE(f[64 + 2], uint8_t(47));
    QCOMPARE(f[64 + 3] << 8 | f[64 + 4], 1);
    QCOMPARE(f[64 + 5], uint8_t(55));
    QCOMPARE(f[64 + 60], uint8_t(0));
    QVERIFY(yvIap_checkFrame(f, 64) && yvIap_checkFrame(f + 64, 64));
    // Nothing is left: a further batch builds nothing.
    QCOMPARE(yvIap_buildRequest(&c), 1);
    QCOMPARE(c.frameBytes, 0u);
    QCOMPARE(c.batchPackets, 0u);
}

// A buffer that cannot hold a whole batch gets as many packets as fit, and
// nothing is written past it.
void TestIapFrame::batchesStopAtTheBuffer()
{
    const QByteArray image(5000, 'x');
    // The context is told of 320 bytes, and the 20 behind them keep the 0xCC pattern unless a
    // frame is written too far.
    std::vector<uint8_t> small(64 * 5 + 20, 0xCC);
    yvIapContext c;
    yvUpgradeInfo info{};
    QVERIFY(yvIap_beginUpgrade(&c, reinterpret_cast<uint8_t *>(const_cast<char *>(image.constData())),
                               uint32_t(image.size()), info, 2, small.data(), 64 * 5));
    c.step = kIapStepData;
    QCOMPARE(yvIap_buildRequest(&c), 1);
    QCOMPARE(c.batchPackets, 5u);
    // bytesSent counts the packets that were really built, 5 * 55 = 275, so the next batch goes on
    // from there and loses nothing of the 16 that were possible.
    QCOMPARE(c.bytesSent, 5u * 55u);
    for (size_t i = 64 * 5; i < small.size(); ++i)
        QCOMPARE(small[i], uint8_t(0xCC));
    // Too small for even one frame: refused.
    yvIapContext d;
    // A request on port type 1 is 63 bytes long, but building it fills a 64-byte area, as
    // queryFrameLayout shows, so 63 bytes are not enough.
    uint8_t tiny[63];
    QCOMPARE(yvIap_beginUpgrade(&d, reinterpret_cast<uint8_t *>(const_cast<char *>(image.constData())), 10,
                                info, 1, tiny, sizeof tiny),
             0);
    QCOMPARE(yvIap_buildRequest(nullptr), 0);
    c.step = kIapStepDone;
    // The finished state returns 0, unlike steps 6 and 7, which return 1 with no bytes to send.
    QCOMPARE(yvIap_buildRequest(&c), 0);
}

void TestIapFrame::requestPatternMatchesSimulator()
{
    QByteArray out;
    // With -c the first argument behind the script is sys.argv[1]; it puts the simulator's
    // directory on the module path so that the import finds it. The pattern exists once in C++ and
    // once there, and a change to one has to be made in the other.
    const QString script =
        QStringLiteral("import sys; sys.path.insert(0, sys.argv[1]); import device_contract; "
                       "print(device_contract.IAP_REQUEST_PATTERN.hex())");
    QCOMPARE(testsupport::runProgram("/usr/bin/python3",
                                     {"-c", script, testsupport::sourceDir() + "/tests/sim"}, &out),
             0);
    QCOMPARE(
        out.trimmed(),
        QByteArray(reinterpret_cast<const char *>(kIapRequestPattern), kIapRequestPatternLength).toHex());
}

void TestIapFrame::replyHandlers_data()
{
    QTest::addColumn<int>("byte1");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("stepBefore");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("stepAfter");
    QTest::addColumn<int>("progress"); // -1: unchanged
    const QByteArray ok(1, '\0');
    auto progress = [](int status, int value) {
        // The progress value follows the status high byte first: 10000 is sent as 0x27 0x10.
        return QByteArray(1, char(status)) + char(value >> 8) + char(value & 0xFF);
    };
    QTest::newRow("0x80 -> step 1") << 0x80 << ok << 0 << 0 << 1 << -1;
    QTest::newRow("byte 1 of 0 selects command 0") << 0x00 << ok << 0 << 0 << 1 << -1;
    QTest::newRow("command 0 ignores its status") << 0x80 << QByteArray(1, '\x05') << 0 << 0 << 1 << -1;
    QTest::newRow("0x82 -> step 3") << 0x82 << ok << 2 << 0 << 3 << -1;
    // A status other than 0 becomes the result, and the step stays where it was; 0x12 comes back
    // as 18.
    QTest::newRow("0x82 status 18") << 0x82 << QByteArray(1, '\x12') << 2 << 18 << 2 << -1;
    QTest::newRow("0x83 -> step 4") << 0x83 << ok << 3 << 0 << 4 << -1;
    QTest::newRow("0x85 -> step 6") << 0x85 << ok << 5 << 0 << 6 << -1;
    QTest::newRow("0x85 status 9") << 0x85 << QByteArray(1, '\x09') << 5 << 9 << 5 << -1;
    // Both progress commands store the value, but they end differently: 0x86 moves on at 10000,
    // while 0x87 finishes at 10000 or 20000 and goes to the end step for the values tested in
    // between.
    QTest::newRow("0x86 5000") << 0x86 << progress(0, 5000) << 6 << 0 << 6 << 5000;
    QTest::newRow("0x86 10000 -> step 7") << 0x86 << progress(0, 10000) << 6 << 0 << 7 << 10000;
    QTest::newRow("0x87 9999") << 0x87 << progress(0, 9999) << 7 << 0 << 7 << 9999;
    QTest::newRow("0x87 10000 -> finish") << 0x87 << progress(0, 10000) << 7 << 0 << 9 << 10000;
    QTest::newRow("0x87 10002 -> end (device error)") << 0x87 << progress(0, 10002) << 7 << 0 << 11 << 10002;
    QTest::newRow("0x87 15000 -> end") << 0x87 << progress(0, 15000) << 7 << 0 << 11 << 15000;
    QTest::newRow("0x87 19999 -> end") << 0x87 << progress(0, 19999) << 7 << 0 << 11 << 19999;
    QTest::newRow("0x87 20000 -> finish") << 0x87 << progress(0, 20000) << 7 << 0 << 9 << 20000;
    // The status is looked at first: with 16 the value 20000 is not stored and does not finish the
    // step.
    QTest::newRow("0x87 status 16") << 0x87 << progress(16, 20000) << 7 << 16 << 7 << -1;
    // From step 8 on, steps and commands no longer have the same number: step 8 uses command 0x7E,
    // step 9 uses 0x7F and step 10 uses command 8. With the top bit set the replies are 0xFE, 0xFF
    // and 0x88.
    QTest::newRow("0xFE abort -> end") << 0xFE << ok << 8 << 0 << 11 << -1;
    QTest::newRow("0xFF finish -> end") << 0xFF << ok << 9 << 0 << 11 << -1;
    QTest::newRow("0x88 override -> description") << 0x88 << ok << 10 << 0 << 2 << -1;
    QTest::newRow("unknown command 0x89") << 0x89 << ok << 3 << kIapNoHandler << 3 << -1;
    QTest::newRow("request byte 0x04 (not a reply)") << 0x04 << ok << 4 << kIapNoHandler << 4 << -1;
}

void TestIapFrame::replyHandlers()
{
    QFETCH(int, byte1);
    QFETCH(QByteArray, data);
    QFETCH(int, stepBefore);
    QFETCH(int, result);
    QFETCH(int, stepAfter);
    QFETCH(int, progress);
    for (int port : {1, 2, 3}) {
        Exchange ex(QByteArray(300, 'a'), port);
        yvIapContext &c = ex.context;
        c.step = stepBefore;
        // 123 is not a progress value of any row, so finding it afterwards means the handler left
        // progress alone.
        c.progress = 123;
        // The frame after some noise: the handler reads from the offset.
        const QByteArray bytes = QByteArray("\x71\x00noise", 7) + reply(c.replyLength, uint8_t(byte1), data);
        // The noise itself begins with a start byte and a 0, which would select command 0 if the
        // offset were ignored. Its length is given as 7 because the text contains a NUL.
        QCOMPARE(handle(c, bytes, 7), result);
        QCOMPARE(int(c.step), stepAfter);
        QCOMPARE(c.progress, progress < 0 ? 123 : progress);
    }
}

void TestIapFrame::queryReplyModelCheck_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("step");
    QTest::newRow("same model") << queryData("NX-5800") << 0 << 2;
    QTest::newRow("same model, more data behind") << queryData("NX-5800", 4) << 0 << 2;
    // A model that does not match ends the exchange at step 11 with 4096, while a nonzero status,
    // as in the last row, is returned as it is and leaves the step at 1.
    QTest::newRow("another model") << queryData("NX-5900") << 4096 << 11;
    QTest::newRow("empty name (K = 0)") << queryData("") << 4096 << 11;
    QTest::newRow("prefix of the name") << queryData("NX-58") << 4096 << 11;
    QTest::newRow("name that extends it") << queryData("NX-5800X") << 4096 << 11;
    // K is 9 here, so the name is refused although a C string comparison would stop at the first
    // NUL and find the two equal.
    QTest::newRow("name padded with NUL") << queryData(QByteArray("NX-5800\0\0", 9)) << 4096 << 11;
    // L below K + 10: the fields would lie behind the data.
    QTest::newRow("data too short") << queryData("NX-5800").left(16) << 4096 << 11;
    // K pointing past the frame.
    QTest::newRow("K beyond the frame")
        << (QByteArray(1, '\0') + char(250) + QByteArray("NX-5800")) << 4096 << 11;
    QTest::newRow("status 3") << (QByteArray(1, '\x03') + queryData("NX-5800").mid(1)) << 3 << 1;
}

void TestIapFrame::queryReplyModelCheck()
{
    QFETCH(QByteArray, data);
    QFETCH(int, result);
    QFETCH(int, step);
    for (int port : {1, 2, 3}) {
        Exchange ex(QByteArray(300, 'a'), port);
        yvIapContext &c = ex.context;
        c.step = kIapStepQuery;
        QCOMPARE(handle(c, reply(c.replyLength, 0x81, data)), result);
        QCOMPARE(int(c.step), step);
        // The device fields are compared for accepted replies alone; a refused one makes no
        // promise about them.
        if (result == 0) {
            // The address is three bytes, high byte first, so 08 00 C0 becomes 0x0800C0; the two
            // ids are read in the same order.
            QCOMPARE(c.deviceAddressValue, 0x0800C0u);
            QCOMPARE(c.deviceByte, uint8_t(0x5E));
            QCOMPARE(c.deviceIds[0], uint16_t(0x1234));
            QCOMPARE(c.deviceIds[1], uint16_t(0x5678));
            QCOMPARE(c.fileIds[0], uint16_t(0x1234));
            QCOMPARE(c.fileIds[1], uint16_t(0x5678));
        }
    }
    // A data length that runs into the flag and CRC of the frame is refused
    // even when K would fit.
    Exchange ex(QByteArray(300, 'a'), 3);
    QByteArray f = reply(56, 0x81, queryData("NX-5800"));
    // The flag of a 56-byte reply is byte 52, so data from byte 3 on can be 49 bytes long; a
    // length of 50 would take in the flag.
    f[2] = char(50); // 3 + 50 > 56 - 4
    QCOMPARE(handle(ex.context, f), 4096);
}

void TestIapFrame::handlersNeedAWholeFrame()
{
    Exchange ex(QByteArray(300, 'a'), 1);
    yvIapContext &c = ex.context;
    c.step = kIapStepQuery;
    const QByteArray f = reply(c.replyLength, 0x81, queryData("NX-5800"));
    // The table entries are called directly here, since each has to check its arguments itself and
    // not rely on yvIap_handleReply. A size of 62, or 63 read from offset 1, leaves 62 bytes where
    // a whole reply is needed.
    for (const yvIapReplyEntry &e : yvIap_replyTable) {
        QCOMPARE(e.handle(nullptr, reinterpret_cast<const uint8_t *>(f.constData()), 63, 0), kIapBadArgument);
        QCOMPARE(e.handle(&c, nullptr, 63, 0), kIapBadArgument);
        QCOMPARE(e.handle(&c, reinterpret_cast<const uint8_t *>(f.constData()), 62, 0), kIapBadArgument);
        QCOMPARE(e.handle(&c, reinterpret_cast<const uint8_t *>(f.constData()), 63, 1), kIapBadArgument);
    }
    QCOMPARE(int(c.step), int(kIapStepQuery));
    // One byte holds no command, so no handler can be chosen and the result is kIapNoHandler, not
    // kIapBadArgument.
    QCOMPARE(yvIap_handleReply(&c, reinterpret_cast<const uint8_t *>(f.constData()), 1, 0), kIapNoHandler);
    // A reply to command 4 with data length 33 acknowledges 16 packets.
    c.step = kIapStepData;
    // With none of the 300 bytes marked as sent, the acknowledgement cannot be the last one, so
    // the step stays in the data phase. The 16 packets come from (33 - 1) / 2.
    c.bytesSent = 0;
    QCOMPARE(handle(c, reply(c.replyLength, 0x84, QByteArray(33, '\0'))), 0);
    QCOMPARE(c.sequenceBase, 16u);
    QCOMPARE(int(c.step), int(kIapStepData));
    // The table order of the handlers.
    const uint8_t order[] = {0, 1, 2, 3, 4, 5, 6, 7, 0x7E, 0x7F, 8};
    // The row of each table is the step number, so inserting or moving an entry shifts the steps;
    // the reply table maps that row to a command.
    for (int i = 0; i < 11; ++i) {
        QCOMPARE(yvIap_replyTable[i].command, order[i]);
        QCOMPARE(yvIap_requestTable[i].step, i);
    }
}

void TestIapFrame::informationBlocks_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("name"); // empty: refused
    QTest::addColumn<QString>("logLine");
    // The checker has one message for a wrong CRC and another for a name it cannot accept, and the
    // rows must name the right one.
    const QString crcLine = QStringLiteral("固件信息校验异常!");
    const QString nameLine = QStringLiteral("固件标志信息异常!");
    QTest::newRow("valid") << 4096 << QStringList{"--name", "NX-5800"} << QByteArray("NX-5800") << QString();
    QTest::newRow("valid, block alone")
        << 128 << QStringList{"--name", "Heron H50 DPM"} << QByteArray("Heron H50 DPM") << QString();
    // 63 text characters with the NUL last: the longest name, 47 bytes.
    QTest::newRow("longest name") << 300 << QStringList{"--raw", QString(QByteArray(63, 'Q').toHex())}
                                  << QByteArray::fromBase64(QByteArray(63, 'Q')) << QString();
    // 60 characters are 15 whole groups of four, and at three bytes a group the name has 45 bytes.
    QTest::newRow("60 characters") << 300 << QStringList{"--raw", QString(QByteArray(60, 'Q').toHex())}
                                   << QByteArray::fromBase64(QByteArray(60, 'Q')) << QString();
    QTest::newRow("bad CRC") << 300 << QStringList{"--name", "NX-5800", "--bad-crc"} << QByteArray()
                             << crcLine;
    // The raw text travels as hex, so that characters outside the Base64 alphabet reach the block
    // unchanged by the command line.
    QTest::newRow("not Base64") << 300 << QStringList{"--raw", QString(QByteArray("NX-5800!").toHex())}
                                << QByteArray() << nameLine;
    QTest::newRow("no NUL in 64 bytes")
        << 300 << QStringList{"--raw", QString(QByteArray(64, 'Q').toHex())} << QByteArray() << nameLine;
    QTest::newRow("empty name") << 300 << QStringList{"--raw", "00"} << QByteArray() << nameLine;
    QTest::newRow("name with a NUL inside")
        << 300 << QStringList{"--raw", QString(QByteArray("TlgAWA==").toHex())} << QByteArray() << nameLine;
}

void TestIapFrame::informationBlocks()
{
    QFETCH(int, size);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, name);
    QFETCH(QString, logLine);
    QTemporaryDir dir;
    const QByteArray image = makeImage(dir.path() + "/img", size, options);
    QCOMPARE(image.size(), size);
    testsupport::LogCapture log;
    yvUpgradeInfo info;
    // Old contents of 0x55 show whether the rest of the name is really cleared and not just zero
    // by chance.
    std::memset(&info, 0x55, sizeof info);
    const int ok =
        yvUpgrade_CheckFileData(reinterpret_cast<const uint8_t *>(image.constData()), uint32_t(size), &info);
    QCOMPARE(ok, name.isEmpty() ? 0 : 1);
    if (ok) {
        // The conversion stops at the first NUL, so the loop below is what checks the bytes behind
        // the name.
        QCOMPARE(QByteArray(info.modelName), name);
        for (size_t i = size_t(name.size()); i < sizeof info.modelName; ++i)
            QCOMPARE(info.modelName[i], '\0');
        QCOMPARE(info.words[0], 0x01020304u);
        QCOMPARE(info.words[2], 0xA7u);
        QCOMPARE(info.words[3], 0x12345678u);
        QCOMPARE(info.words[4], 0xFF0800C0u);
        // Only the upper half of the last word is compared here.
        QCOMPARE(info.words[15] >> 16, 0xBEEFu);
        QVERIFY(log.lines().isEmpty());
    } else {
        QVERIFY2(log.contains(logLine), qPrintable(log.lines().join("|")));
        // A refusal writes exactly one line, so the checker stops at the first problem it finds.
        QCOMPARE(log.lines().size(), 1);
    }
    // The same block one byte short of a whole one is refused, without
    // reading before the image.
    if (size == 128) {
        // Without clearing, a line from the first check could satisfy the search after the second.
        log.clear();
        QCOMPARE(
            yvUpgrade_CheckFileData(reinterpret_cast<const uint8_t *>(image.constData()) + 1, 127, &info), 0);
        QVERIFY(log.contains(QStringLiteral("固件信息校验异常!")));
    }
    QCOMPARE(yvUpgrade_CheckFileData(nullptr, 300, &info), 0);
    QCOMPARE(yvUpgrade_CheckFileData(reinterpret_cast<const uint8_t *>(image.constData()), 0, &info), 0);
}

void TestIapFrame::frameCheck()
{
    // The data is status 0 and the value 0x2710, which is 10000.
    const QByteArray good = reply(56, 0x86, QByteArray::fromHex("002710"));
    const auto *p = reinterpret_cast<const uint8_t *>(good.constData());
    QVERIFY(yvIap_checkFrame(p, 56));
    // Taken as 55 bytes long, the frame would end on a CRC byte and not on the end byte.
    QVERIFY(!yvIap_checkFrame(p, 55));
    QVERIFY(!yvIap_checkFrame(nullptr, 56));
    // The positions stand for the start, the command, the padding, the flag, the two CRC bytes and
    // the end. A change in the padding at 10 counts as well, because the CRC covers bytes 1 to 52.
    for (int i : {0, 1, 10, 52, 53, 54, 55}) {
        // Starting from the good frame each time keeps it to one wrong bit, so no earlier change
        // can be the cause of a refusal.
        QByteArray bad = good;
        bad[i] = char(bad.at(i) ^ 0x01);
        QVERIFY2(!yvIap_checkFrame(reinterpret_cast<const uint8_t *>(bad.constData()), 56),
                 QByteArray::number(i));
    }
}

// The class with Q_OBJECT is declared in this source file and not in a header, so its moc code has
// to be included below, after the class.
QTEST_GUILESS_MAIN(TestIapFrame)
#include "test_iap_frame.moc"
