// Brantel's text side: hexadecimal content, the frames a send is cut into
// and how they are shown, the conversions of received bytes, and the ID and
// interval fields.
#include "device/commu_types.h"
#include "tools/brantel/terminaltext.h"

#include <QtTest>

using namespace brantel;

namespace {
// Takes int values so that 0xFF and the like can stand in the braces; a list of char would reject
// them as narrowing where char is signed.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}
} // namespace

class TestBrantelText : public QObject
{
    Q_OBJECT
private slots:
    void hexContent_data();
    void hexContent();
    void hexLineShowsShortLowercase();
    void sendFrames_data();
    void sendFrames();
    void posFrameAsQueuedAndShown();
    void devFrameAsQueuedAndShown();
    void receivedConversion_data();
    void receivedConversion();
    void idFilters_data();
    void idFilters();
    void intervals_data();
    void intervals();
    void textBytesAreLatin1();
};

// Pieces are separated by spaces and cut into pairs of digits from the left. A row that fails
// expects no bytes at all and the offending piece in "bad".
void TestBrantelText::hexContent_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QString>("bad");
    QTest::newRow("spaced") << "01 02 0a" << bytes({0x01, 0x02, 0x0A}) << QString();
    QTest::newRow("run of pairs") << "a1b2c3" << bytes({0xA1, 0xB2, 0xC3}) << QString();
    // The pair "ab" comes first and the digit left over is a byte of its own, 0x0C.
    QTest::newRow("odd run") << "abc" << bytes({0xAB, 0x0C}) << QString();
    // Spaces only separate: no run of them, wherever it stands, is a byte.
    QTest::newRow("trailing space") << "01 02 " << bytes({0x01, 0x02}) << QString();
    QTest::newRow("doubled space") << "1  2" << bytes({0x01, 0x02}) << QString();
    QTest::newRow("leading spaces") << "   0a" << bytes({0x0A}) << QString();
    QTest::newRow("lone space") << " " << QByteArray() << QString();
    QTest::newRow("two spaces") << "  " << QByteArray() << QString();
    // The two characters are read together as a signed number, and -1 kept in one byte is 0xFF.
    QTest::newRow("minus one") << "-1" << bytes({0xFF}) << QString();
    QTest::newRow("upper case") << "FF Ee" << bytes({0xFF, 0xEE}) << QString();
    QTest::newRow("one digit") << "7" << bytes({0x07}) << QString();
    // The good "01" before the bad piece is discarded as well, so half-read content is not
    // returned.
    QTest::newRow("not a number") << "01 0g 02" << QByteArray() << "0g";
    // The piece is named as typed between spaces, "a1zz", not just the pair "zz" that could not be
    // read.
    QTest::newRow("bad piece in a run") << "a1zz" << QByteArray() << "a1zz";
    QTest::newRow("0x prefix is no byte") << "0x01" << QByteArray() << "0x01";
    QTest::newRow("word") << "hello" << QByteArray() << "hello";
}

// ok() is compared with bad.isNull(), so rows that succeed must give QString() and not "", which
// is empty but not null.
void TestBrantelText::hexContent()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QFETCH(QString, bad);
    const HexContent hex = parseHexText(text);
    QCOMPARE(hex.bytes, expected);
    QCOMPARE(hex.badPart, bad);
    QCOMPARE(hex.ok(), bad.isNull());
}

// Values have no leading zero, and each one is followed by a space, the last included. 0xFF must
// come out as "ff", which a sign-extended char would not give.
void TestBrantelText::hexLineShowsShortLowercase()
{
    QCOMPARE(hexLine(bytes({0x04, 0x63, 0x00, 0xFF, 0x10})), QString("4 63 0 ff 10 "));
    QCOMPARE(hexLine(QByteArray()), QString());
}

// A frame has 64 bytes. POS spends two on ID and length and carries 62, so 150 becomes 62 + 62 +
// 26; DEV spends one on the length and carries 63, so 150 becomes 63 + 63 + 24. Content that
// exactly fills a frame gets no empty one after it, and no content gives no frame.
void TestBrantelText::sendFrames_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("portType");
    QTest::addColumn<QList<int>>("chunks");
    QTest::newRow("POS 150") << 150 << int(kPortHidPos) << QList<int>{62, 62, 26};
    QTest::newRow("DEV 150") << 150 << int(kPortHidDev) << QList<int>{63, 63, 24};
    QTest::newRow("POS exactly one") << 62 << int(kPortHidPos) << QList<int>{62};
    QTest::newRow("DEV one over") << 64 << int(kPortHidDev) << QList<int>{63, 1};
    QTest::newRow("none") << 0 << int(kPortHidDev) << QList<int>{};
}

// The payloads joined in order must give back the content. The shown bytes keep the full frame
// size even when the payload is short.
void TestBrantelText::sendFrames()
{
    QFETCH(int, length);
    QFETCH(int, portType);
    QFETCH(QList<int>, chunks);
    QByteArray content;
    for (int i = 0; i < length; ++i)
        content.append(char('a' + i % 26));
    const QVector<SendFrame> frames = buildSendFrames(content, portType);
    QCOMPARE(frames.size(), chunks.size());
    QByteArray joined;
    for (int i = 0; i < frames.size(); ++i) {
        QCOMPARE(frames[i].payload.size(), chunks[i]);
        QCOMPARE(frames[i].shown.size(), kFrameSize);
        joined += frames[i].payload;
    }
    QCOMPARE(joined, content);
}

// The queued bytes carry ID 4 and the length but no padding: 2 + 3 = 5 bytes, because the engine
// fills the last raw report with zeros itself. The shown bytes include that filling, 59 zeros up
// to 64.
void TestBrantelText::posFrameAsQueuedAndShown()
{
    const QVector<SendFrame> frames = buildSendFrames("abc", kPortHidPos);
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames[0].queued, bytes({0x04, 0x03, 0x61, 0x62, 0x63}));
    QCOMPARE(frames[0].shown, bytes({0x04, 0x03, 0x61, 0x62, 0x63}) + QByteArray(59, '\0'));
    QCOMPARE(hexLine(frames[0].shown), "4 3 61 62 63 " + QString("0 ").repeated(59));
    // The text is made from the payload alone, so ID and length do not turn up in it as
    // characters.
    QCOMPARE(convertedText(frames[0].payload), QString("abc"));
}

// Here the queued bytes are the bare payload. The engine puts ID and length in front of each DEV
// report, so a length added here would reach the device as data. The shown bytes have it all the
// same: 1 + 3 + 60 zeros = 64.
void TestBrantelText::devFrameAsQueuedAndShown()
{
    const QVector<SendFrame> frames = buildSendFrames("abc", kPortHidDev);
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames[0].queued, QByteArray("abc"));
    // The report after its ID: the length, then 63 bytes.
    QCOMPARE(hexLine(frames[0].shown), "3 61 62 63 " + QString("0 ").repeated(60));
    // A full chunk shows its last byte in the 64th value.
    const QVector<SendFrame> full = buildSendFrames(QByteArray(63, 'z'), kPortHidDev);
    QCOMPARE(full[0].shown, char(63) + QByteArray(63, 'z'));
}

// A POS read is walked in steps of 64 bytes, each with ID, length and payload, and the payloads
// are joined before decoding. A DEV read has no such header and is text from its first byte.
void TestBrantelText::receivedConversion_data()
{
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<int>("portType");
    QTest::addColumn<QString>("expected");
    // 2 + 5 + 57 = 64 bytes. The size has to be exact, since the rows that append a second report
    // rely on it starting at offset 64.
    const QByteArray hello = bytes({0x02, 0x05}) + "hello" + QByteArray(57, '\0');
    QTest::newRow("POS report") << hello << int(kPortHidPos) << "hello";
    QTest::newRow("POS two reports: both payloads")
        << hello + (bytes({0x02, 0x03}) + "abc" + QByteArray(59, '\0')) << int(kPortHidPos) << "helloabc";
    QTest::newRow("POS last report cut by the read")
        << hello + bytes({0x02, 0x05}) + "ab" << int(kPortHidPos) << "helloab";
    // A length byte above the report's room takes the report's 62 bytes, not
    // the next report's head.
    QTest::newRow("POS length beyond the report")
        << bytes({0x02, 0x50}) + QByteArray(62, 'x') + bytes({0x02, 0x01}) + "y" << int(kPortHidPos)
        << QString(62, 'x') + "y";
    // A character split between two reports is joined again.
    QTest::newRow("POS UTF-8 across reports")
        << bytes({0x02, 0x01}) + "\xd0" + QByteArray(61, '\0') + bytes({0x02, 0x01}) + "\x9f"
        << int(kPortHidPos) << QString::fromUtf8("\xd0\x9f");
    // The length claims 64 bytes but only two follow, so the conversion stops at the end of the
    // read.
    QTest::newRow("POS length beyond the read") << bytes({0x02, 0x40}) + "hi" << int(kPortHidPos) << "hi";
    // With the length byte missing there is no payload, so the text is empty; the same single byte
    // on a DEV port would be content.
    QTest::newRow("POS single byte") << bytes({0x02}) << int(kPortHidPos) << "";
    // The explicit size of 5 keeps the inner zero, where a plain literal would end at it. The text
    // ends at that zero although the length byte says 5.
    QTest::newRow("POS stops at zero") << bytes({0x02, 0x05}) + QByteArray("he\0lo", 5) << int(kPortHidPos) << "he";
    QTest::newRow("DEV whole read") << QByteArray("hello") << int(kPortHidDev) << "hello";
    QTest::newRow("DEV UTF-8") << QByteArray("\xd0\x9f\xd1\x80\xd0\xb8") << int(kPortHidDev)
                               << QString::fromUtf8("\xd0\x9f\xd1\x80\xd0\xb8");
    QTest::newRow("DEV single byte") << QByteArray("x") << int(kPortHidDev) << "x";
}

void TestBrantelText::receivedConversion()
{
    QFETCH(QByteArray, read);
    QFETCH(int, portType);
    QFETCH(QString, expected);
    QCOMPARE(receivedText(read, portType), expected);
}

// Digits are hexadecimal with or without a prefix, so "1203" is 0x1203. Only empty text switches
// the filter off: text that is no number still filters, with the value 0.
void TestBrantelText::idFilters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("filters");
    QTest::addColumn<uint>("value");
    QTest::newRow("empty: no filter") << "" << false << 0u;
    QTest::newRow("form default") << "0x525" << true << 0x525u;
    QTest::newRow("upper prefix") << "0X34EB" << true << 0x34EBu;
    QTest::newRow("bare digits") << "1203" << true << 0x1203u;
    QTest::newRow("no number reads 0") << "zz" << true << 0u;
    QTest::newRow("prefix alone reads 0") << "0x" << true << 0u;
    QTest::newRow("negative reads 0") << "-5" << true << 0u;
}

void TestBrantelText::idFilters()
{
    QFETCH(QString, text);
    QFETCH(bool, filters);
    QFETCH(uint, value);
    // A start value that no row expects, so the rows that read 0 show that idFilter wrote the zero
    // itself. When there is no filter, the value is left unchecked.
    uint32_t got = 12345;
    QCOMPARE(idFilter(text, &got), filters);
    if (filters)
        QCOMPARE(uint(got), value);
}

// Intervals are decimal, unlike the IDs, and text that gives no usable number yields 0.
void TestBrantelText::intervals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("ms");
    QTest::newRow("form default") << "2000" << 2000u;
    QTest::newRow("empty") << "" << 0u;
    QTest::newRow("words") << "fast" << 0u;
    // Must not wrap round to a huge unsigned wait.
    QTest::newRow("negative") << "-10" << 0u;
    QTest::newRow("short") << "5" << 5u;
}

void TestBrantelText::intervals()
{
    QFETCH(QString, text);
    QFETCH(uint, ms);
    QCOMPARE(uint(intervalMs(text)), ms);
}

// Each character becomes one byte: "a" stays, the accented e becomes 0xE9, and the Chinese
// character, which Latin-1 lacks, becomes "?". Received bytes are decoded as UTF-8 instead, so
// typed text outside ASCII does not come back the same from a device that returns it.
void TestBrantelText::textBytesAreLatin1()
{
    QCOMPARE(textBytes(QString::fromUtf8("a\xc3\xa9\xe4\xb8\xad")), QByteArray("a\xe9?"));
}

QTEST_GUILESS_MAIN(TestBrantelText)
#include "test_brantel_text.moc"
