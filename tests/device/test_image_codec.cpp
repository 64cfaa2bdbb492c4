// The image packet decoder and the BMP writer, against packets built by the
// simulator's camera (struct, Python's zlib, Pelmo's own Quorl encoder;
// tests/sim/camera.py) and BMP files written by Python's struct
// (tests/device/image_oracle.py).
#include "device/bmp_operation.h"
#include "device/image_packet.h"
#include "device/preview_container.h"
#include "imagetest.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

using imagetest::pattern;
using imagetest::Record;

// One packet for the camera script to build. The name is also the key in m_files, which packets,
// containers and BMP files share, so a name used twice would leave only one of the two results.
struct PacketSpec
{
    const char *name;
    int width;
    int height;
    const char *compression;
    // Stored in the packet with its true length but padded to a multiple of four, which moves the
    // payload: 5 bytes take 8, 8 bytes take 8.
    QByteArray extra;
    // Bytes sent ahead of the packet. They must not hold a whole head marker, since decodesPackets
    // expects the head at index noise.size().
    QByteArray noise;
};

// These two constants must stay above kDecoded: objects of one source file are constructed in the
// order of their definitions, and the table copies both. Five bytes are chosen so that three bytes
// of padding follow.
const QByteArray kFive = QByteArray::fromHex("0a0b0c0d0e");
// Holds ff01ff01, which agrees with the head marker ff01ff02 in three of its four bytes, so a
// search that settles for a partial match stops too early.
const QByteArray kNoise = QByteArray::fromHex("00ff01ff0102fe");

// Packets decoded whole.
const PacketSpec kDecoded[] = {
    {"raw 640x480", 640, 480, "raw", QByteArray(), QByteArray()},
    {"raw 641x480 E=5 noise", 641, 480, "raw", kFive, kNoise},
    {"zlib 641x480 E=5", 641, 480, "zlib", kFive, QByteArray()},
    {"zlib 1280x800 noise", 1280, 800, "zlib", QByteArray(), kNoise},
    {"quorl 1280x800 E=5", 1280, 800, "quorl", kFive, QByteArray()},
    {"quorl 33x7 E=8", 33, 7, "quorl", QByteArray(8, 'x'), kNoise},
};

// Packets the malformed tables start from.
const PacketSpec kBases[] = {
    {"marker 16x8", 16, 8, "raw", QByteArray("ABCDE"), QByteArray()},
    {"base raw", 24, 10, "raw", QByteArray("ABCDE"), QByteArray()},
    {"base zlib", 24, 10, "zlib", QByteArray(), QByteArray()},
    {"base quorl", 24, 10, "quorl", QByteArray(), QByteArray()},
    {"small raw", 9, 5, "raw", QByteArray("xyz"), QByteArray("\x01")},
    {"small zlib", 9, 5, "zlib", QByteArray("xyz"), QByteArray("\x01")},
    {"small quorl", 9, 5, "quorl", QByteArray("xyz"), QByteArray("\x01")},
};

// One preview container for the camera script to build. The size in the header and the size of the
// data are set apart, so that a row can announce a picture its data does not hold.
struct ContainerSpec
{
    // Key in m_files, and for the malformed rows also the tag of the test row that looks the
    // container up.
    const char *name;
    // 0 is raw grey pixels, which the reader turns into a BMP (format 1); 1 is an image file kept
    // byte for byte (format 2). The reader refuses 2.
    int type;
    int width;  // in the header
    int height; // in the header, and of the data frame
    // JSON of header or trailer values to put in place of the right ones; {} leaves the container
    // sound. JSON has no hexadecimal numbers, so the head magic 0x12345678 is written as
    // 305419896.
    const char *fields;
    const char *extra; // JSON of the extra block, "" without it
    // An arbitrary number that must come back in the record's headerValue.
    int headerValue;
    int dataWidth; // of the data frame; 0: a fake JPEG file
};

// The text is given in hexadecimal and comes back as Hello. previewContainers checks the value,
// the text and some of the points against literals, so both places change together.
const char kPointsExtra[] =
    R"({"value": 4660, "text": "48656c6c6f", "points": [[1,2],[3,4],[5,6],[7,8],[640,480]]})";
// A short extra block for rows where only the block's presence matters, as for its sum or its text
// length.
const char kTextExtra[] = R"({"text": "414243"})";

// Containers: the sound ones, then one per row of the malformed table.
const ContainerSpec kContainers[] = {
    {"raw without extra", 0, 64, 48, "{}", "", 77, 64},
    {"file with extra", 1, 640, 480, "{}", kPointsExtra, 9, 0},
    {"small", 0, 7, 3, "{}", "", 0, 7},
    {"small with extra", 0, 7, 3, "{}", R"({"text": "7a7a"})", 0, 7},
    {"head magic", 0, 16, 8, R"({"head": 305419896})", "", 0, 16},
    {"header sum", 0, 16, 8, R"({"header_sum": 1})", "", 0, 16},
    {"tail magic", 0, 16, 8, R"({"tail": 7})", "", 0, 16},
    {"body sum", 1, 16, 8, R"({"body_sum": 3})", kTextExtra, 0, 16},
    {"image type 2", 2, 16, 8, "{}", "", 0, 16},
    {"text over 4096", 1, 16, 8, R"({"text_length": 4097})", kTextExtra, 0, 16},
    {"data one beyond", 0, 16, 8, R"({"length": 129})", "", 0, 16},
    {"data 2^32-1", 1, 16, 8, R"({"length": 4294967295})", kTextExtra, 0, 16},
    {"raw frame of width 0", 0, 0, 8, "{}", "", 0, 16},
    {"raw frame over 3 MiB", 0, 2000000, 8, "{}", "", 0, 16},
};

// Ten leading bytes and 300 filler bytes, 310 in all. No picture can be decoded from it, so the
// test holds only as long as the reader passes the file on without decoding it.
QByteArray fakeJpeg()
{
    return QByteArray::fromHex("ffd8ffe000104a464946") + QByteArray(300, '\x11');
}

// Uses dataWidth and not the header's width. The row over 3 MiB announces 2000000 x 8 pixels, yet
// its data is only 16 x 8 = 128 bytes.
QByteArray containerData(const ContainerSpec &c)
{
    return c.dataWidth ? pattern(c.dataWidth, c.height) : fakeJpeg();
}

// Frames whose BMP file Python writes.
const QPair<int, int> kBmpSizes[] = {{640, 480}, {641, 480}, {9, 400}, {1, 1}, {1281, 3}, {64, 48}, {33, 17}};

// The tests must draw the same frame the oracle script was given, so both take it from here. It
// must also stay equal to containerData's pattern, because previewContainers compares a converted
// container with the 64 x 48 BMP.
QByteArray bmpFrame(int width, int height)
{
    return pattern(width, height);
}

// Used both to store and to look up a BMP file. Tests that ask for a fixed size, 64 x 48 and 33 x
// 17, need that size to stay in kBmpSizes.
QString bmpKey(int width, int height)
{
    return QString("bmp %1x%2").arg(width).arg(height);
}

// The pointer belongs to b and is good only while b lives and is not changed. A temporary passed
// here lasts to the end of the full expression, which is enough for a call inside QCOMPARE.
const uint8_t *u8(const QByteArray &b)
{
    return reinterpret_cast<const uint8_t *>(b.constData());
}

// Overwrites four bytes in place, highest byte first: 240 becomes 00 00 00 f0. QByteArray shares
// its data until it is written to, so changing a copy leaves the array it was copied from as it
// was.
void putBe32(QByteArray &b, int at, uint32_t v)
{
    b[at] = char(v >> 24);
    b[at + 1] = char(v >> 16);
    b[at + 2] = char(v >> 8);
    b[at + 3] = char(v);
}

void putBe16(QByteArray &b, int at, uint16_t v)
{
    b[at] = char(v >> 8);
    b[at + 1] = char(v);
}

// Each byte goes through uint8_t first. Where char is signed, a byte such as f0 would otherwise
// widen to fffffff0 and spoil the bits above it.
uint32_t be32(const QByteArray &b, int at)
{
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
           uint32_t(uint8_t(b[at + 2])) << 8 | uint8_t(b[at + 3]);
}

// The file as a byte array, or an empty array when serialize refuses, which then fails the
// caller's comparison.
QByteArray serialized(const CBMPOperation &bmp)
{
    QByteArray out(int(bmp.fileSize()), '\0');
    // Goes in as the room available and comes back as the number of bytes written.
    uint32_t size = uint32_t(out.size());
    if (!bmp.serialize(reinterpret_cast<uint8_t *>(out.data()), &size))
        return QByteArray();
    out.resize(int(size));
    return out;
}

} // namespace

// initTestCase has the two Python scripts build every input and expected file and keeps the bytes
// in m_files. The tests only read from there and change copies, so they do not depend on each
// other's order.
class TestImageCodec : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void findsTheHead();
    void decodesPackets_data();
    void decodesPackets();
    void lengthNeedsThePayloadMarker();
    void refusesMalformedPackets_data();
    void refusesMalformedPackets();
    void everyTruncationIsRefused();
    void previewContainers();
    void refusesMalformedContainers_data();
    void refusesMalformedContainers();
    void everyContainerTruncationIsRefused();
    void bmpMatchesPython_data();
    void bmpMatchesPython();
    void bmpRowsAndPadding();
    void bmpSerializeNeedsRoom();
    void bmpFlipAndMirrorWide();
    void bmpSaveToFile();
    void bmpInvalidSizes();

private:
    // The packets, containers and BMP files of every test, built in one run
    // of each script: by their table names.
    QByteArray file(const QString &key) const { return m_files.value(key); }

    // Holds the scripts' input and output files and what the save test writes. QTemporaryDir
    // removes the folder when the test object goes.
    QTemporaryDir m_dir;
    // A key that is not there gives an empty array instead of an error, so a misspelt name shows
    // up as a packet without bytes.
    QHash<QString, QByteArray> m_files;
};

// QtTest calls this before the first test and runs none of them if a check here fails. The work
// goes in three steps: queue every job, run each script once, then read the results into memory.
void TestImageCodec::initTestCase()
{
    QVERIFY(m_dir.isValid());

    imagetest::ScriptBatch camera(imagetest::cameraScript());
    imagetest::ScriptBatch oracle(imagetest::oracle());
    // From a name to the number add() gave its job, by which result() finds the output after the
    // run.
    QHash<QString, int> cameraIndex, oracleIndex;
    // One counter for input and output files alike, so no two jobs get the same path.
    int n = 0;
    // Writes the bytes to a new file and returns its path. It runs while the job is being queued,
    // so the inputs exist before the script starts.
    auto input = [&](const QByteArray &bytes) {
        const QString path = m_dir.filePath(QString("in%1.bin").arg(++n));
        writeFile(path, bytes);
        return path;
    };
    // Only queues the job; the packet file appears when camera.run() is called. The extra and
    // noise bytes travel as hexadecimal because a command line cannot carry zero bytes.
    auto packet = [&](const PacketSpec &p) {
        const QString out = m_dir.filePath(QString("out%1.bin").arg(++n));
        cameraIndex[p.name] = camera.add(
            {"packet", out, "--frame", input(pattern(p.width, p.height)), "--width", QString::number(p.width),
             "--height", QString::number(p.height), "--compression", p.compression, "--extra",
             QString::fromLatin1(p.extra.toHex()), "--noise", QString::fromLatin1(p.noise.toHex())},
            out);
    };
    for (const PacketSpec &p : kDecoded)
        packet(p);
    for (const PacketSpec &p : kBases)
        packet(p);
    for (const ContainerSpec &c : kContainers) {
        const QString out = m_dir.filePath(QString("out%1.bin").arg(++n));
        cameraIndex[c.name] = camera.add(
            {"container", out, "--data", input(containerData(c)), "--width", QString::number(c.width),
             "--height", QString::number(c.height), "--type", QString::number(c.type), "--header-value",
             QString::number(c.headerValue), "--extra", c.extra, "--fields", c.fields},
            out);
    }
    for (const auto &size : kBmpSizes) {
        const QString out = m_dir.filePath(QString("out%1.bmp").arg(++n));
        oracleIndex[bmpKey(size.first, size.second)] =
            oracle.add({"bmp", input(bmpFrame(size.first, size.second)), QString::number(size.first),
                        QString::number(size.second), out},
                       out);
    }
    QVERIFY(camera.run());
    QVERIFY(oracle.run());
    for (auto it = cameraIndex.cbegin(); it != cameraIndex.cend(); ++it)
        m_files[it.key()] = camera.result(it.value());
    for (auto it = oracleIndex.cbegin(); it != oracleIndex.cend(); ++it)
        m_files[it.key()] = oracle.result(it.value());
    // Stops the whole run and names the job that gave no output, rather than letting each test
    // fail on an empty packet.
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it)
        QVERIFY2(!it.value().isEmpty(), qPrintable(it.key()));
}

void TestImageCodec::findsTheHead()
{
    struct Case
    {
        QByteArray bytes;
        int32_t head;
    };
    // The head marker. The cases place it at the start, behind near matches, twice and cut short;
    // where it occurs twice the first one counts.
    const QByteArray m = QByteArray::fromHex("ff01ff02");
    const Case cases[] = {
        {QByteArray(), -1},
        {QByteArray::fromHex("ff01ff"), -1},
        {m, 0},
        {QByteArray::fromHex("ffff01ff02"), 1},
        {QByteArray::fromHex("00ff01ff00ff01ff02"), 5},
        {QByteArray::fromHex("0102030405") + m + m, 5},
        {QByteArray(100000, '\xff') + m, 100000},
        {QByteArray(100000, '\xff') + m.left(3), -1},
    };
    // In ff ff 01 ff 02 the first byte starts a match that the second breaks, yet the second is
    // itself the start of the marker at index 1. The run of 100000 ff bytes repeats that at every
    // position.
    for (const Case &c : cases)
        QCOMPARE(yv_picture_findHead(u8(c.bytes), uint32_t(c.bytes.size())), c.head);
    QCOMPARE(yv_picture_findHead(nullptr, 10), -1);
}

void TestImageCodec::decodesPackets_data()
{
    // The row carries only an index into kDecoded, which spares registering PacketSpec with Qt's
    // meta-type system for QFETCH.
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(sizeof kDecoded / sizeof kDecoded[0]); ++i)
        QTest::newRow(kDecoded[i].name) << i;
}

void TestImageCodec::decodesPackets()
{
    QFETCH(int, row);
    const PacketSpec &fixture = kDecoded[row];
    const int width = fixture.width, height = fixture.height;
    const QString compression = fixture.compression;
    const QByteArray extra = fixture.extra, noise = fixture.noise;
    const QByteArray frame = pattern(width, height);
    const QByteArray bytes = file(fixture.name);

    const int32_t head = yv_picture_findHead(u8(bytes), uint32_t(bytes.size()));
    QCOMPARE(head, int32_t(noise.size()));
    // packetLength expects the head at the first byte, so the noise is cut off here. The decoder
    // further down gets the bytes with the noise still in front and must find the head itself.
    const QByteArray packet = bytes.mid(head);
    // 48 + E' + L + 4: the whole packet, tail marker included.
    QCOMPARE(yv_picture_packetLength(u8(packet), uint32_t(packet.size())), int32_t(packet.size()));
    // Rounds up to a multiple of four: 0 stays 0, 5 becomes 8, 8 stays 8. For the raw 641x480
    // packet with E = 5 this makes 48 + 8 + 307680 + 4 = 307740 bytes.
    const int paddedExtra = (extra.size() + 3) & ~3;
    QCOMPARE(packet.mid(44 + paddedExtra, 4), QByteArray::fromHex("02fe01fe"));
    if (compression == "raw")
        QCOMPARE(packet.size(), 48 + paddedExtra + width * height + 4);

    // Must exist before the decoder runs, since the codec's log line is checked at the end.
    testsupport::LogCapture log;
    Record r;
    QCOMPARE(yv_picture_analysis(u8(bytes), uint32_t(bytes.size()), &r.info), 1);
    QCOMPARE(r.info.width, uint32_t(width));
    QCOMPARE(r.info.height, uint32_t(height));
    QCOMPARE(r.info.size, uint32_t(frame.size()));
    QCOMPARE(r.info.format, uint8_t(0));
    QVERIFY(r.info.data);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(r.info.data), int(r.info.size)), frame);
    QCOMPARE(r.info.extraLength, uint32_t(extra.size()));
    // Without extra bytes the pointer itself must be null, not an empty block.
    if (extra.isEmpty()) {
        QCOMPARE(r.info.extra, nullptr);
    } else {
        QVERIFY(r.info.extra);
        QCOMPARE(QByteArray(r.info.extra, extra.size()), extra);
    }
    // The pixels alone do not tell which decoder produced them; the log line does, and it gives
    // the decoded size, 307680 for 641x480.
    if (compression == "zlib")
        QVERIFY(log.contains(QString("Zlib DecodeSize:%1 Bytes").arg(frame.size())));
    if (compression == "quorl")
        QVERIFY(log.contains(QString("Quorl DecodeSize:%1 Bytes").arg(frame.size())));
}

void TestImageCodec::lengthNeedsThePayloadMarker()
{
    // E = 5: the payload marker stands at 52, the payload at 56.
    const QByteArray packet = file("marker 16x8");
    // 56 bytes up to the payload, 16 x 8 = 128 pixels and the 4-byte tail marker: 188 in all.
    QCOMPARE(packet.size(), 56 + 128 + 4);
    // Each length stops short of something needed: 7 cuts the second marker, 43 cuts the extra
    // length at 42, 44 has every field but no payload marker, and 55 lacks that marker's last
    // byte. From 56 on the length is known, though no payload has arrived.
    for (int n : {0, 7, 8, 43, 44, 55})
        QCOMPARE(yv_picture_packetLength(u8(packet), uint32_t(n)), kImagePacketIncomplete);
    QCOMPARE(yv_picture_packetLength(u8(packet), 56), int32_t(packet.size()));

    QByteArray wrong = packet;
    // Byte 5 lies in the marker right behind the head. Eight bytes are enough to reject it, so a
    // false head is dropped without waiting for more.
    wrong[5] = 0;
    QCOMPARE(yv_picture_packetLength(u8(wrong), 8), kImagePacketNotHead);
    wrong = packet;
    wrong[52] = 0;
    QCOMPARE(yv_picture_packetLength(u8(wrong), uint32_t(wrong.size())), kImagePacketNotHead);
    // A payload length that would make a packet of more than 3 MiB.
    wrong = packet;
    // The payload length alone is exactly the limit; the 60 bytes around it take the packet over.
    putBe32(wrong, 32, kImagePacketMaxBytes);
    QCOMPARE(yv_picture_packetLength(u8(wrong), 56), kImagePacketRefused);
    wrong = packet;
    // In 32 bits 56 + ffffffff + 4 wraps round to 59, which would pass as a small packet. The
    // refusal shows that the sum is guarded against this.
    putBe32(wrong, 32, 0xFFFFFFFFu);
    QCOMPARE(yv_picture_packetLength(u8(wrong), 56), kImagePacketRefused);
    wrong = packet;
    // Here the packet itself is small and only the announced decoded size is one byte over the
    // limit.
    putBe32(wrong, 20, kImagePacketMaxBytes + 1);
    QCOMPARE(yv_picture_packetLength(u8(wrong), 56), kImagePacketRefused);
}

// Each row: a packet (raw 24x10 with E = 5, or zlib or Quorl 24x10) with
// one field or byte range changed, and the log text its refusal gives
// ("" where the refusal is one of the bound checks).
void TestImageCodec::refusesMalformedPackets_data()
{
    // The change is a keyword that refusesMalformedPackets turns into an edit; a new row needs a
    // branch there, or it ends in QFAIL.
    QTest::addColumn<QString>("compression");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("logged");
    auto row = [](const char *name, const char *compression, const char *change, const char *logged) {
        QTest::newRow(name) << QString(compression) << QString(change) << QString(logged);
    };
    row("no head", "raw", "head", "data no fount Head!");
    row("no tail", "raw", "tail", "data no fount tail!");
    row("parameter marker", "raw", "parameters", "data no found param head");
    row("payload marker", "raw", "payload marker", "isn't tail head");
    row("bad crc", "raw", "crc", "data check failed!");
    row("payload one beyond", "raw", "length+1", "");
    row("payload length 2^32-1", "raw", "length=ffffffff", "");
    row("payload cut short", "raw", "cut", "");
    row("extra beyond the bytes", "raw", "extra=ffff", "");
    row("decoded 0", "raw", "decoded=0", "");
    row("decoded over 3 MiB", "raw", "decoded=300001", "");
    row("decoded 2^32-1", "zlib", "decoded=ffffffff", "");
    row("raw payload over decoded+4096", "raw", "raw over", "");
    row("grey pixels beyond decoded", "raw", "height+1", "");
    row("zlib gives fewer bytes", "zlib", "decoded+1", "");
    row("zlib gives more bytes", "zlib", "decoded-1", "");
    row("quorl gives fewer bytes", "quorl", "decoded+1", "");
    row("zlib stream broken", "zlib", "corrupt payload", "");
    row("params cut", "raw", "params cut", "");
}

// Each row starts from a sound 24 x 10 packet and spoils one thing. The fields edited, all
// big-endian, are the width at 10, height at 14, decoded size at 20, payload length at 32, CRC at
// 36 and extra length at 42.
void TestImageCodec::refusesMalformedPackets()
{
    QFETCH(QString, compression);
    QFETCH(QString, change);
    QFETCH(QString, logged);
    const QByteArray frame = pattern(24, 10);
    const QByteArray extra = compression == "raw" ? QByteArray("ABCDE") : QByteArray();
    // A copy, so the edits below do not reach the packet in m_files that later rows start from.
    QByteArray p = file("base " + compression);
    // 56 for the raw packet, whose 5 extra bytes are padded to 8, and 48 for the compressed ones,
    // which have none.
    const int payloadAt = 48 + ((extra.size() + 3) & ~3);
    const uint32_t length = be32(p, 32);
    if (change == "head") {
        p[0] = 0;
    } else if (change == "tail") {
        p.chop(4);
    } else if (change == "parameters") {
        p[6] = 0;
    } else if (change == "payload marker") {
        p[payloadAt - 4] = 0;
    } else if (change == "crc") {
        // Changes the fourth payload byte and leaves the stored CRC alone, so the two no longer
        // agree.
        p[payloadAt + 3] = char(p[payloadAt + 3] ^ 1);
    } else if (change == "length+1") {
        putBe32(p, 32, length + 1);
    } else if (change == "length=ffffffff") {
        putBe32(p, 32, 0xFFFFFFFFu);
    } else if (change == "cut") {
        // 140 of the 240 payload bytes remain while the length field still says 240.
        p.remove(payloadAt + 10, 100); // the tail marker stays
    } else if (change == "extra=ffff") {
        putBe16(p, 42, 0xFFFF);
    } else if (change == "decoded=0") {
        putBe32(p, 20, 0);
    } else if (change == "decoded=300001") {
        putBe32(p, 20, kImagePacketMaxBytes + 1);
    } else if (change == "decoded=ffffffff") {
        putBe32(p, 20, 0xFFFFFFFFu);
    } else if (change == "raw over") {
        // 240 payload bytes for a 1 x 1 image announced as 1 byte.
        putBe16(p, 10, 1);
        // Width, height and decoded size all become 1, so the pixels fit and only the payload's
        // size is wrong: 240 + 5000 = 5240 bytes against a bound of 1 + 4096 = 4097.
        putBe16(p, 14, 1);
        putBe32(p, 20, 1);
        p.replace(payloadAt, int(length), QByteArray(int(length), 'x'));
        p.insert(payloadAt, QByteArray(5000, 'y'));
        putBe32(p, 32, length + 5000);
    } else if (change == "height+1") {
        // 24 x 11 = 264 pixels no longer fit the 240 decoded bytes.
        putBe16(p, 14, 11);
    } else if (change == "decoded+1") {
        putBe32(p, 20, uint32_t(frame.size() + 1));
    } else if (change == "decoded-1") {
        putBe32(p, 20, uint32_t(frame.size() - 1));
        // 24 x 9 = 216 pixels fit the announced 239 bytes. With the height left at 10 the packet
        // would be refused for its pixels and not for the extra byte zlib gives.
        putBe16(p, 14, 9); // the grey pixels still fit
    } else if (change == "corrupt payload") {
        p[payloadAt + int(length) / 2] = char(p[payloadAt + int(length) / 2] ^ 0x55);
    } else if (change == "params cut") {
        // 34 bytes in all, fewer than the 44 that the header fields take.
        p = p.left(30) + QByteArray::fromHex("02ff01ff");
    } else {
        QFAIL("unknown change");
    }
    if (change == "raw over" || change == "corrupt payload") {
        // The CRC is made right again (zlib's crc32), so the refusal is the
        // one the row is about.
        const QByteArray payload = p.mid(payloadAt, int(be32(p, 32)));
        // The length is read back from the packet because the "raw over" row has raised it from
        // 240 to 5240. With the old CRC both rows would stop at the CRC check and leave the
        // intended one untested.
        putBe32(p, 36, uint32_t(crc32(0, u8(payload), uInt(payload.size()))));
    }

    testsupport::LogCapture log;
    Record r;
    r.info.width = 77; // cleared even when refused
    QCOMPARE(yv_picture_analysis(u8(p), uint32_t(p.size()), &r.info), 0);
    QCOMPARE(r.info.data, nullptr);
    QCOMPARE(r.info.extra, nullptr);
    QCOMPARE(r.info.size, 0u);
    QCOMPARE(r.info.width, 0u);
    if (!logged.isEmpty())
        QVERIFY2(log.contains(logged), qPrintable(log.lines().join('\n')));
}

void TestImageCodec::everyTruncationIsRefused()
{
    for (const QString compression : {"raw", "zlib", "quorl"}) {
        // Each small packet has one noise byte in front and three extra bytes padded to four. The
        // raw one is 1 + 48 + 4 + 45 + 4 = 102 bytes, few enough to try every length.
        const QByteArray p = file("small " + compression);
        for (int n = 0; n < p.size(); ++n) {
            // A copy of exactly n bytes, so the sanitizer sees any read
            // beyond them.
            QByteArray cut(p.constData(), n);
            Record r;
            QCOMPARE(yv_picture_analysis(u8(cut), uint32_t(n), &r.info), 0);
            QCOMPARE(r.info.data, nullptr);
            // Skips the noise byte so that the call starts at the head. The result is not
            // compared; the call is there for the reads it makes on a cut packet. For n = 0 qMax
            // keeps the length from turning into a huge unsigned number.
            yv_picture_packetLength(u8(cut) + 1, uint32_t(qMax(0, n - 1)));
        }
        // The whole packet decodes, so the refusals above came from the missing bytes and not from
        // a flaw in the packet.
        Record r;
        QCOMPARE(yv_picture_analysis(u8(p), uint32_t(p.size()), &r.info), 1);
    }
    Record r;
    QCOMPARE(yv_picture_analysis(nullptr, 10, &r.info), 0);
    QCOMPARE(yv_picture_analysis(u8(QByteArray("x")), 0, &r.info), 0);
    QCOMPARE(yv_picture_analysis(u8(QByteArray("x")), 1, nullptr), 0);
}

void TestImageCodec::previewContainers()
{
    // Without the extra block: raw grey pixels at 104, turned into a BMP.
    const QByteArray frame = pattern(64, 48);
    QByteArray c = file("raw without extra");
    // The layout without the extra block: 104 header bytes, 64 x 48 = 3072 pixels and 24 trailing
    // bytes, 3200 in all.
    QCOMPARE(c.size(), 104 + frame.size() + 24);
    Record r;
    PreviewOutcome o = yvPreview_read(u8(c), uint32_t(c.size()), &r.info);
    QVERIFY(o.check == PreviewCheck::Ok);
    QCOMPARE(r.info.format, uint8_t(1));
    // The record holds a complete BMP file here, not the bare pixels that yv_picture_analysis
    // delivers.
    QCOMPARE(r.data(), file(bmpKey(64, 48)));
    QCOMPARE(r.info.width, 64u);
    QCOMPARE(r.info.height, 48u);
    QCOMPARE(r.info.headerValue, 77u);
    QCOMPARE(r.info.extra, nullptr);
    QCOMPARE(r.info.extraFlag, 0u);
    QCOMPARE(r.info.points[0].x, 0u);

    // With it: an image file kept as it came, the text, value and points;
    // the data starts at 4272 and the body sum covers bytes 104 to 4271.
    const QByteArray jpeg = fakeJpeg();
    c = file("file with extra");
    QCOMPARE(c.size(), 4272 + jpeg.size() + 24);
    Record e;
    o = yvPreview_read(u8(c), uint32_t(c.size()), &e.info);
    QVERIFY(o.check == PreviewCheck::Ok);
    QCOMPARE(e.info.format, uint8_t(2));
    QCOMPARE(e.data(), jpeg);
    // Six bytes are compared although the length is 5: the text must be followed by a zero byte
    // that the length does not count.
    QCOMPARE(QByteArray(e.info.extra, 6), QByteArray("Hello\0", 6));
    QCOMPARE(e.info.extraLength, 5u);
    QCOMPARE(e.info.textLength, 5u);
    QCOMPARE(e.info.extraValue, 4660u);
    QVERIFY(e.info.extraFlag != 0);
    QCOMPARE(e.info.headerValue, 9u);
    QCOMPARE(e.info.points[1].x, 3u);
    QCOMPARE(e.info.points[4].y, 480u);
    // A byte of the extra block counts in the body sum.
    c[2000] = char(c[2000] + 1);
    Record bad;
    QVERIFY(yvPreview_read(u8(c), uint32_t(c.size()), &bad.info).check == PreviewCheck::BodySum);
    QCOMPARE(bad.info.data, nullptr);
}

void TestImageCodec::refusesMalformedContainers_data()
{
    QTest::addColumn<int>("check");
    QTest::addColumn<uint>("found");
    // found is the offending value as the reader reports it in its outcome. It stays 0 for the
    // checks that report none, such as a container that is too short.
    auto row = [](const char *name, PreviewCheck check, uint found = 0) {
        QTest::newRow(name) << int(check) << found;
    };
    row("head magic", PreviewCheck::HeadMagic, 0x12345678);
    row("header sum", PreviewCheck::HeaderSum, 1);
    row("tail magic", PreviewCheck::TailMagic, 7);
    row("body sum", PreviewCheck::BodySum, 3);
    row("image type 2", PreviewCheck::ImageType, 2);
    row("text over 4096", PreviewCheck::TextLength, 4097);
    row("data one beyond", PreviewCheck::Short);
    row("data 2^32-1", PreviewCheck::Short);
    row("raw frame of width 0", PreviewCheck::ImageSize);
    row("raw frame over 3 MiB", PreviewCheck::ImageSize);
}

void TestImageCodec::refusesMalformedContainers()
{
    QFETCH(int, check);
    QFETCH(uint, found);
    // The row's tag is the container's name, so each tag in the data function must match an entry
    // of kContainers exactly.
    const QByteArray c = file(QTest::currentDataTag());
    QVERIFY(!c.isEmpty());
    Record r;
    // A marker value. Unlike yv_picture_analysis, which clears the record on refusal, the
    // container reader must leave it untouched.
    r.info.width = 99;
    const PreviewOutcome o = yvPreview_read(u8(c), uint32_t(c.size()), &r.info);
    QCOMPARE(int(o.check), check);
    QCOMPARE(o.found, uint32_t(found));
    // The record keeps what it held.
    QCOMPARE(r.info.width, 99u);
    QCOMPARE(r.info.data, nullptr);
    QCOMPARE(r.info.extra, nullptr);
}

void TestImageCodec::everyContainerTruncationIsRefused()
{
    for (const char *name : {"small", "small with extra"}) {
        const QByteArray c = file(name);
        // The small container is 104 + 21 + 24 = 149 bytes long, the one with the extra block 4272
        // + 21 + 24 = 4317; every shorter length is tried.
        for (int n = 0; n < c.size(); ++n) {
            QByteArray cut(c.constData(), n);
            Record r;
            QVERIFY(yvPreview_read(u8(cut), uint32_t(n), &r.info).check != PreviewCheck::Ok);
            QCOMPARE(r.info.data, nullptr);
        }
        Record r;
        QVERIFY(yvPreview_read(u8(c), uint32_t(c.size()), &r.info).check == PreviewCheck::Ok);
    }
}

void TestImageCodec::bmpMatchesPython_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    for (const auto &size : kBmpSizes)
        QTest::newRow(qPrintable(bmpKey(size.first, size.second))) << size.first << size.second;
}

void TestImageCodec::bmpMatchesPython()
{
    QFETCH(int, width);
    QFETCH(int, height);
    const QByteArray frame = bmpFrame(width, height);
    const QByteArray expected = file(bmpKey(width, height));

    // Braces instead of parentheses, because the line could otherwise be read as the declaration
    // of a function.
    CBMPOperation bmp{uint32_t(width), uint32_t(height)};
    uint32_t w = 0, h = 0, stride = 0;
    QVERIFY(bmp.getSize(&w, &h, &stride));
    // Rows are padded to a multiple of four bytes, as BMP requires: 640 stays 640, 641 becomes
    // 644, 1 becomes 4.
    QCOMPARE(stride, uint32_t((width + 3) & ~3));
    QCOMPARE(bmp.setImage(frame.constData(), uint32_t(frame.size())), 1);
    QCOMPARE(serialized(bmp), expected);
    // 1078 is the 14-byte file header, the 40-byte info header and a palette of 256 entries of 4
    // bytes.
    QCOMPARE(bmp.fileSize(), 1078u + stride * h);

    // The ready-made file the engine puts into an image record.
    uint32_t size = 0;
    // Must give the same file as the class does. The caller owns the block and releases it with
    // std::free, not delete.
    uint8_t *block =
        yvBmp_buildFile(u8(frame), uint32_t(frame.size()), uint32_t(width), uint32_t(height), &size);
    QVERIFY(block);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(block), int(size)), expected);
    std::free(block);
}

void TestImageCodec::bmpRowsAndPadding()
{
    // Rows 0, 1, 2 of the picture are rows 2, 1, 0 of the file; a row of
    // width 641 ends in three zero bytes.
    const int width = 641;
    QByteArray frame;
    // Each row is filled with a letter of its own, a, b and c from the top, so a misplaced row is
    // recognised by its content.
    for (int r = 0; r < 3; ++r)
        frame += QByteArray(width, char('a' + r));
    CBMPOperation bmp(width, 3);
    QCOMPARE(bmp.setImage(frame.constData(), uint32_t(frame.size())), 1);
    // From here on this local hides the member function file().
    const QByteArray file = serialized(bmp);
    QCOMPARE(file.size(), 1078 + 644 * 3);
    for (int fileRow = 0; fileRow < 3; ++fileRow) {
        const QByteArray row = file.mid(1078 + fileRow * 644, 644);
        QCOMPARE(row.left(width), QByteArray(width, char('a' + 2 - fileRow)));
        QCOMPARE(row.mid(width), QByteArray(3, '\0'));
    }
    // Fewer bytes than a row: nothing of it; a second setImage clears what
    // the first one stored.
    QCOMPARE(bmp.setImage(frame.constData(), uint32_t(width + 100)), 1);
    const QByteArray again = serialized(bmp);
    QCOMPARE(again.mid(1078 + 2 * 644, width), QByteArray(width, 'a'));
    QCOMPARE(again.mid(1078, 2 * 644), QByteArray(2 * 644, '\0'));
    QCOMPARE(bmp.setImage(nullptr, 10), 0);
    // A new image starts cleared.
    CBMPOperation fresh(width, 3);
    QCOMPARE(serialized(fresh).mid(1078), QByteArray(644 * 3, '\0'));
}

void TestImageCodec::bmpSerializeNeedsRoom()
{
    CBMPOperation bmp(641, 480);
    // 1078 + 309120 = 310198 bytes.
    const uint32_t need = 1078 + 644 * 480;
    QCOMPARE(bmp.fileSize(), need);
    QByteArray out(int(need), '\x5a');
    uint32_t size = need - 1;
    QCOMPARE(bmp.serialize(reinterpret_cast<uint8_t *>(out.data()), &size), 0);
    QCOMPARE(size, need - 1);
    // The filler is intact, so a refused call writes nothing, not even the header that would have
    // fitted.
    QCOMPARE(out, QByteArray(int(need), '\x5a'));
    size = need + 10;
    QCOMPARE(bmp.serialize(nullptr, &size), 0);
    QCOMPARE(bmp.serialize(reinterpret_cast<uint8_t *>(out.data()), &size), 1);
    // Given ten bytes more than needed, the call lowers size to what it really wrote.
    QCOMPARE(size, need);
}

void TestImageCodec::bmpFlipAndMirrorWide()
{
    // An odd width, so rows end in three padding bytes and the middle column must stay where it
    // is; the odd height does the same for the middle row.
    const int width = 1281, height = 3;
    QByteArray frame(width * height, '\0');
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            frame[y * width + x] = char((x * 7 + y * 31) & 0xFF);
    CBMPOperation bmp(width, height);
    QCOMPARE(bmp.setImage(frame.constData(), uint32_t(frame.size())), 1);
    bmp.flipVertical();
    bmp.mirrorHorizontal();
    // Upside down and mirrored: file row i holds picture row i, reversed.
    const uint32_t stride = 1284;
    for (int y = 0; y < height; ++y) {
        const uint8_t *row = bmp.pixels() + y * stride;
        for (int x = 0; x < width; ++x)
            QCOMPARE(row[x], uint8_t(frame[y * width + (width - 1 - x)]));
        // Mirroring must turn only the 1281 pixels. If it turned the whole stride of 1284, the
        // three zero bytes would land at the start of the row.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(row) + width, 3), QByteArray(3, '\0'));
    }
    // Each operation undoes itself and the two do not affect one another, so repeating both must
    // give back the file of an untouched image.
    bmp.mirrorHorizontal();
    bmp.flipVertical();
    CBMPOperation plain(width, height);
    plain.setImage(frame.constData(), uint32_t(frame.size()));
    QCOMPARE(serialized(bmp), serialized(plain));
}

void TestImageCodec::bmpSaveToFile()
{
    const QByteArray frame = bmpFrame(33, 17);
    CBMPOperation bmp(33, 17);
    bmp.setImage(frame.constData(), uint32_t(frame.size()));
    const QString path = m_dir.filePath("saved.bmp");
    // The BMP takes only 1078 + 36 * 17 = 1690 bytes; a file that was overwritten but not
    // truncated would keep the rest of the 100000.
    QVERIFY(writeFile(path, QByteArray(100000, 'z'))); // replaced whole
    QVERIFY(bmp.saveToFile(path));
    QCOMPARE(readFile(path), file(bmpKey(33, 17)));

    testsupport::LogCapture log;
    QVERIFY(!bmp.saveToFile(m_dir.filePath("no/such/folder/x.bmp")));
    // A device that takes nothing: the write error is reported.
    if (QFileInfo::exists("/dev/full"))
        QVERIFY(!bmp.saveToFile("/dev/full"));
}

void TestImageCodec::bmpInvalidSizes()
{
    // Besides the zero sizes, two that overflow 32 bits: ffffffff + 3 wraps to 2, which rounds
    // down to a stride of 0, and 65536 x 65536 wraps to 0. An object of such a size must refuse or
    // ignore every call.
    for (auto size : {std::make_pair(0u, 10u), std::make_pair(10u, 0u), std::make_pair(0xFFFFFFFFu, 2u),
                      std::make_pair(65536u, 65536u)}) {
        CBMPOperation bmp(size.first, size.second);
        uint32_t w, h, s;
        QVERIFY(!bmp.getSize(&w, &h, &s));
        QCOMPARE(bmp.fileSize(), 0u);
        QCOMPARE(bmp.setImage("abc", 3), 0);
        // More room than the 1078 header bytes, so the refusal comes from the invalid size and not
        // from a lack of space.
        uint8_t out[2000];
        uint32_t n = sizeof out;
        QCOMPARE(bmp.serialize(out, &n), 0);
        QVERIFY(!bmp.saveToFile(m_dir.filePath("invalid.bmp")));
        // These two return nothing to check; they only have to cope with an image that has no
        // pixels.
        bmp.flipVertical();
        bmp.mirrorHorizontal();
        uint32_t got = 0;
        QCOMPARE(yvBmp_buildFile(u8(QByteArray("abc")), 3, size.first, size.second, &got), nullptr);
    }
}

QTEST_GUILESS_MAIN(TestImageCodec)
#include "test_image_codec.moc"
