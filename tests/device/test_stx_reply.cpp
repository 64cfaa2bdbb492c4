// STX/ETX replies checked against the command they answer, and 0x7E binary
// frames: the fixed frames of the protocols and the reply frames of the
// cases below are built by Python (struct and binascii.crc_hqx), so the
// layout and CRC are checked against an independent encoder.
#include "device/stx_reply.h"
#include "testsupport.h"

#include <QtTest>

#include <vector>

namespace {

// Frames built by Python from "type:payloadhex[:lengthfield]" specs.
QList<QByteArray> pythonFrames(const QStringList &specs)
{
    // Each argument is type in hex, payload in hex and, optionally, a decimal length field that
    // replaces the true payload length. The layout is 0x7E, type, 16-bit little-endian length,
    // payload, 16-bit little-endian CRC, 0x7F, so a frame is its payload plus 7 bytes. The CRC
    // starts at 0 and covers everything before it, the start mark included. "50:" gives 7e 50 0000
    // e1be 7f.
    const QString script =
        QStringLiteral("import sys, struct, binascii\n"
                       "for frame in sys.argv[1:]:\n"
                       "    parts = frame.split(':')\n"
                       "    t, p = int(parts[0], 16), bytes.fromhex(parts[1])\n"
                       "    n = int(parts[2]) if len(parts) > 2 else len(p)\n"
                       "    head = struct.pack('<BBH', 0x7E, t, n) + p\n"
                       "    print((head + struct.pack('<H', binascii.crc_hqx(head, 0)) + b'\\x7f').hex())\n");
    QByteArray out;
    // With -c, Python puts "-c" in sys.argv[0], so the specs start at index 1, where the script
    // reads them. A failed run yields an empty list, which callers must catch by comparing the
    // frame count before they loop.
    if (testsupport::runProgram(QStringLiteral("/usr/bin/python3"), QStringList{"-c", script} + specs,
                                &out) != 0)
        return {};
    // Python prints one hex line per frame in the order of the specs, so frame i belongs to spec
    // i. The outer trim drops the final newline, which would otherwise add an empty frame at the
    // end.
    QList<QByteArray> frames;
    for (const QByteArray &line : out.trimmed().split('\n'))
        frames << QByteArray::fromHex(line.trimmed());
    return frames;
}

// Takes a C string, so the text ends at its first NUL. Payload bytes such as the leading 00 are
// therefore written as hex digits in the specs, not passed through here.
QString hexOf(const char *text)
{
    return QString::fromLatin1(QByteArray(text).toHex());
}

// One row of the binaryReplies table: the request type given to the parser, the frame it receives
// and the record it must produce, flattened to text by summary().
struct BinaryCase
{
    const char *name;
    int expected;       // the request's frame type
    QString frameSpec;  // for pythonFrames
    QString result;     // "null" or ok:frameKind:valueKind:code:length:value
    bool consumesFrame; // consumed is the frame's length
};

// Flattens a record to one string, so a single comparison covers every field and a failure shows
// the whole record. A value of kind 1 is printed as a decimal number, any other kind as the hex of
// its first length bytes. A success carrying BALE and 87 reads "1:3:1:BALE:0:87"; the suffix ":no
// value" tells a missing value from a real 0. A null record gives "null".
QString summary(const BinaryReply *r)
{
    if (!r)
        return QStringLiteral("null");
    QString value = r->valueKind == 1
                        ? QString::number(r->number())
                        : QString::fromLatin1(
                              QByteArray(reinterpret_cast<const char *>(r->value), int(r->length)).toHex());
    return QStringLiteral("%1:%2:%3:%4:%5:%6%7")
        .arg(r->ok)
        .arg(r->frameKind)
        .arg(r->valueKind)
        .arg(QString::fromLatin1(r->codeText()))
        .arg(r->length)
        .arg(value)
        .arg(r->noValue ? QStringLiteral(":no value") : QString());
}

// Runs the parser on private copies and returns its record, which the caller must release with
// yvCmd_freeStxReply. The copies are static: their storage outlives the call, but the next call
// overwrites it.
StxReply *parseStx(const QByteArray &command, const QByteArray &reply)
{
    // Exactly sized copies: nothing past either length may be read.
    static std::vector<uint8_t> c, r;
    c.assign(command.begin(), command.end());
    r.assign(reply.begin(), reply.end());
    // Starts at an arbitrary nonzero number, so a parser that leaves the argument untouched can be
    // told from one that clears it.
    uint32_t consumed = 77;
    StxReply *parsed =
        yvCmd_parseStxReply(c.data(), int32_t(c.size()), r.data(), int32_t(r.size()), &consumed);
    // Expected to be 0 for each STX reply, parsed or not. A mismatch is logged as a warning and
    // the record still goes back to the caller.
    if (consumed != 0)
        qWarning("consumed length not cleared");
    return parsed;
}

// Puts STX (0x02) and ETX (0x03) around a body. An empty body gives the two-byte frame 02 03,
// which some rows use on purpose.
QByteArray stx(const QByteArray &body)
{
    return "\x02" + body + "\x03";
}

// ACK as a QByteArray rather than a char: with a char, "7224315" + ACK would be pointer arithmetic
// on the literal instead of a concatenation. It goes inside stx(), so it is the last byte before
// ETX.
const QByteArray kAckByte("\x06");

} // namespace

// Qt Test runs the private slots in declaration order. A slot ending in _data is not run as a
// test; it fills the table for the slot of the same name without the suffix, which then runs once
// per row. QFETCH looks columns up by name, so a renamed column must change in both places.
class TestStxReply : public QObject
{
    Q_OBJECT
private slots:
    void fixedFrames();
    void binaryReplies();
    void binaryAnswerBehindOtherFrames_data();
    void binaryAnswerBehindOtherFrames();
    void corruptedFramesRejected();
    void stxReplies_data();
    void stxReplies();
    void queryValueCharacters_data();
    void queryValueCharacters();
    void answerBehindOtherFrames_data();
    void answerBehindOtherFrames();
    void stxTextsAreBounded();
};

// Compares three sources for each frame: the C++ builder, Python and the literal bytes. The
// literals keep the two encoders from agreeing on a shared mistake. The battery query reads 7e,
// type 01, length 0500, "BALE?" in hex, CRC 52f6, 7f.
void TestStxReply::fixedFrames()
{
    struct Fixed
    {
        uint8_t type;
        QByteArray payload;
        QByteArray bytes; // as the protocols list them
    };
    const Fixed fixed[] = {
        {0x50, {}, QByteArray::fromHex("7e500000e1be7f")},                // identify
        {0x04, {}, QByteArray::fromHex("7e040000ef3c7f")},                // enter programming mode
        {0x05, {}, QByteArray::fromHex("7e050000df0b7f")},                // leave programming mode
        {0x01, "BALE?", QByteArray::fromHex("7e01050042414c453f52f67f")}, // battery query
    };
    QStringList specs;
    // The type is padded to two hex digits. An empty payload leaves nothing after the colon, as in
    // "50:", which the script reads as zero payload bytes.
    for (const Fixed &f : fixed)
        specs << QStringLiteral("%1:%2")
                     .arg(f.type, 2, 16, QChar('0'))
                     .arg(QString::fromLatin1(f.payload.toHex()));
    const QList<QByteArray> python = pythonFrames(specs);
    // Must come before the loop, which runs over the Python result: if Python failed, the list is
    // empty and the loop would pass without checking anything.
    QCOMPARE(python.size(), int(std::size(fixed)));
    for (int i = 0; i < python.size(); ++i) {
        const Fixed &f = fixed[i];
        const QByteArray built = yvCmd_buildBinaryFrame(
            f.type, reinterpret_cast<const uint8_t *>(f.payload.constData()), uint32_t(f.payload.size()));
        QCOMPARE(built.toHex(), f.bytes.toHex());
        QCOMPARE(python[i].toHex(), f.bytes.toHex());
    }
    // A null payload with a nonzero length must give an empty array rather than a frame.
    QCOMPARE(yvCmd_buildBinaryFrame(1, nullptr, 3), QByteArray());
    // The length field has 16 bits and ends at 65535. Cut to fit, 70000 would be written as 4464,
    // so the builder has to refuse the payload instead.
    QByteArray tooLong(70000, 'x');
    QCOMPARE(yvCmd_buildBinaryFrame(1, reinterpret_cast<const uint8_t *>(tooLong.constData()), 70000),
             QByteArray());
}

// Builds every case's frame in one Python run, then parses each with its own request type and
// compares the flattened record and the consumed length.
void TestStxReply::binaryReplies()
{
    // 70 bytes are more than either limit under test: an identify text keeps 64 bytes, while a
    // string value after '=' keeps 63.
    const QString identity70 = QString::fromLatin1(QByteArray(70, 'i').toHex());
    const QString identity64 = QString::fromLatin1(QByteArray(64, 'i').toHex());
    const QString string70 = QString::fromLatin1(QByteArray(70, 's').toHex());
    const QString string63 = QString::fromLatin1(QByteArray(63, 's').toHex());
    // In the read rows the payload is a status byte, a four-character code and a value whose first
    // character picks the kind: digits give a number (kind 1), 'x' or 'X' hex pairs (kind 2), '='
    // a string (kind 3). A nonzero status means refused. So 00 "BALE87" gives code BALE and number
    // 87, "ABCDX0aFf" gives the two bytes 0a ff, and 99999999999 stops at 4294967295, the largest
    // 32-bit number. In a string, two backslashes become one and \41 becomes 'A'.
    const QList<BinaryCase> cases = {
        {"battery level", 0x01, "01:00" + hexOf("BALE87"), "1:3:1:BALE:0:87", false},
        {"reply flag in the type", 0x01, "81:00" + hexOf("BALE87"), "1:3:1:BALE:0:87", false},
        {"decimal saturates", 0x01, "01:00" + hexOf("ABCD99999999999"), "1:3:1:ABCD:0:4294967295", false},
        {"string with escapes", 0x01, "01:00" + hexOf("ABCD=a\\\\b\\41"), "1:3:3:ABCD:4:" + hexOf("a\\bA"),
         false},
        {"string capped", 0x01, "01:00" + hexOf("ABCD=") + string70, "1:3:3:ABCD:63:" + string63, false},
        {"hex pairs", 0x01, "01:00" + hexOf("ABCDX0aFf"), "1:3:2:ABCD:2:0aff", false},
        // A read acknowledged without a value after its code tells none.
        {"the value 0", 0x01, "01:00" + hexOf("APOT0"), "1:3:1:APOT:0:0", false},
        {"the code alone", 0x01, "01:00" + hexOf("APOT"), "1:3:1:APOT:0:0:no value", false},
        {"no digit", 0x01, "01:00" + hexOf("APOT  "), "1:3:1:APOT:0:0:no value", false},
        {"'=' alone", 0x01, "01:00" + hexOf("APOT="), "1:3:3:APOT:0::no value", false},
        {"'x' alone", 0x01, "01:00" + hexOf("APOTx"), "1:3:2:APOT:0::no value", false},
        {"'X' and half a pair", 0x01, "01:00" + hexOf("APOTX5"), "1:3:2:APOT:0::no value", false},
        {"'=' and a space", 0x01, "01:00" + hexOf("APOT= "), "1:3:3:APOT:1:20", false},
        {"refused read", 0x01, "01:01" + hexOf("ABCD"), "0:3:0:ABCD:0:", false},
        {"refused, status only", 0x01, "01:05", "0:3:0::0:", false},
        {"success without a code", 0x01, "01:00" + hexOf("AB"), "null", false},
        {"empty read reply", 0x01, "01:", "null", false},
        {"wrong type", 0x01, "02:00" + hexOf("ABCD"), "null", false},
        {"write acknowledged", 0x02, "82:00" + hexOf("ABCD"), "1:1:0:ABCD:0:", false},
        {"write refused", 0x02, "02:03" + hexOf("ABCD"), "0:1:0:ABCD:0:", false},
        {"programming, any type", 0x04, "33:", "1:0:0::0:", false},
        {"leave programming", 0x05, "05:", "1:0:0::0:", false},
        {"identify", 0x50, "50:00" + hexOf("Wireless"), "1:3:3::8:" + hexOf("Wireless"), true},
        {"identify capped", 0x50, "50:00" + identity70, "1:3:3::64:" + identity64, true},
        // One payload byte: the length says 1 while the value stays empty.
        {"identify, one byte", 0x50, "50:07", "1:3:3::1:00", true},
        {"identify, empty", 0x50, "50:", "1:3:3::0:", true},
        {"unknown request", 0x77, "77:00", "null", false},
        {"no request type", 0x00, "01:00" + hexOf("ABCD1"), "null", false},
        // Length fields that disagree with the bytes, CRC still right.
        {"length too large", 0x01, "01:00" + hexOf("ABCD1") + ":200", "null", false},
        {"length too small", 0x01, "01:00" + hexOf("ABCD1") + ":2", "null", false},
        {"identify length short", 0x50, "50:00" + hexOf("abc") + ":1", "null", false},
    };
    QStringList specs;
    for (const BinaryCase &c : cases)
        specs << c.frameSpec;
    const QList<QByteArray> frames = pythonFrames(specs);
    // Guards the index loop below: with fewer frames than cases, frames[i] would run off the end
    // of the list.
    QCOMPARE(frames.size(), cases.size());
    for (int i = 0; i < cases.size(); ++i) {
        const BinaryCase &c = cases[i];
        // The vector holds exactly the frame, so a read past its end leaves the allocation, where
        // a memory checker can report it.
        std::vector<uint8_t> exact(frames[i].begin(), frames[i].end());
        uint32_t consumed = 77;
        BinaryReply *r =
            yvCmd_parseBinaryFrame(uint8_t(c.expected), exact.data(), int32_t(exact.size()), &consumed);
        // The text is taken first because summary() reads the record that the next line frees.
        // Rows that expect "null" pass a null pointer on to the free function, so it has to accept
        // one.
        const QString got = summary(r);
        yvCmd_freeBinaryReply(r);
        QVERIFY2(got == c.result, qPrintable(QStringLiteral("%1: %2").arg(c.name, got)));
        // Only the identify rows report the frame as consumed; the others must set the preset 77
        // to 0. The capped identify frame counts in full: 71 payload bytes plus 7 make 78, though
        // just 64 are kept as its value.
        QVERIFY2(consumed == (c.consumesFrame ? exact.size() : 0u), c.name);
    }
}

// Each row is a request, the bytes received since, the record expected and how many leading bytes
// belong to other requests. The skipped count is checked even where no answer is found.
void TestStxReply::binaryAnswerBehindOtherFrames_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("received"); // bytes since the request was sent
    QTest::addColumn<QString>("result");      // as summary() gives it
    QTest::addColumn<int>("skipped");         // leading bytes that answer another request

    // A QMap keeps its keys sorted, and keys() and values() return the same order. That is what
    // lets the loop below pair built frame i with key i; in an unordered container with another
    // order for each, names and frames would mix.
    const QMap<QString, QString> specs = {
        {"write APOT", "02:" + hexOf("APOT45")},
        {"read RFCH", "01:" + hexOf("RFCH?")},
        {"restore factory", "02:" + hexOf("FTDF")},
        {"enter", "04:"},
        {"APOT taken", "82:00" + hexOf("APOT")},
        {"APOT refused", "82:01" + hexOf("APOT")},
        {"RFCH taken", "82:00" + hexOf("RFCH")},
        {"RFCH refused", "82:01" + hexOf("RFCH")},
        {"refused", "82:01"},
        {"battery", "81:00" + hexOf("BALE87")},
        {"entered", "84:"},
        {"RFCH value", "81:00" + hexOf("RFCH2")},
        {"APOT value", "81:00" + hexOf("APOT30")},
        {"FTDF taken", "82:00" + hexOf("FTDF")},
        {"USSF taken", "82:00" + hexOf("USSF")},
    };
    const QList<QByteArray> built = pythonFrames(specs.values());
    QCOMPARE(built.size(), specs.size());
    // Looking up a missing name with [] inserts an empty frame and reports nothing, so a
    // misspelled name in a row below quietly becomes zero bytes.
    QHash<QString, QByteArray> f;
    for (int i = 0; i < built.size(); ++i)
        f.insert(specs.keys().at(i), built.at(i));
    // The last three bytes of a frame are the CRC's low byte, its high byte and the end mark, so
    // size - 2 is the high byte. Marks and length stay right, which leaves the CRC as the one
    // reason to reject the frame.
    QByteArray brokenCrc = f["RFCH taken"];
    brokenCrc[brokenCrc.size() - 2] = char(brokenCrc.at(brokenCrc.size() - 2) ^ 0x01);

    const QByteArray write = f["write APOT"];
    // Success, frame kind 1, no value kind, code APOT, length 0 and an empty value: the record of
    // an acknowledged write.
    const QString taken = "1:1:0:APOT:0:";
    QTest::newRow("write acknowledged") << write << f["APOT taken"] << taken << 0;
    QTest::newRow("write refused, status only") << write << f["refused"] << "0:1:0::0:" << 0;
    QTest::newRow("write refused naming its code") << write << f["APOT refused"] << "0:1:0:APOT:0:" << 0;
    // The battery frame has 7 payload bytes (status, BALE, 87), so 14 bytes are skipped before the
    // write's own answer.
    QTest::newRow("a late heart-beat answer, then the write's")
        << write << f["battery"] + f["APOT taken"] << taken << f["battery"].size();
    QTest::newRow("a programming answer, then the write's")
        << write << f["entered"] + f["APOT taken"] << taken << f["entered"].size();
    // The status-only refusal names no code, so it is taken as this write's answer, while the RFCH
    // acknowledgement before it is passed over because its code is not APOT.
    QTest::newRow("another write's acknowledgement, then a refusal")
        << write << f["RFCH taken"] + f["refused"] << "0:1:0::0:" << f["RFCH taken"].size();
    QTest::newRow("another write's refusal, then the acknowledgement")
        << write << f["RFCH refused"] + f["APOT taken"] << taken << f["RFCH refused"].size();
    // Skipped bytes add up over several frames: 14 for the battery answer, 12 for the RFCH refusal
    // and 7 for the empty programming answer make 33.
    QTest::newRow("three frames of others, then the answer")
        << write << f["battery"] + f["RFCH refused"] + f["entered"] + f["APOT taken"] << taken
        << f["battery"].size() + f["RFCH refused"].size() + f["entered"].size();
    // No answer is found, yet the foreign frame counts as skipped, so the caller learns which
    // bytes are already accounted for.
    QTest::newRow("only another write's acknowledgement")
        << write << f["RFCH taken"] << "null" << f["RFCH taken"].size();
    QTest::newRow("only another write's refusal")
        << write << f["RFCH refused"] << "null" << f["RFCH refused"].size();
    // The five bytes left are the start mark, type, length 5 and the status. That length promises
    // a 12-byte frame, so the search stops there: the 14 bytes before it are skipped and the
    // partial frame is not.
    QTest::newRow("a late heart-beat answer, the write's not yet whole")
        << write << f["battery"] + f["APOT taken"].left(5) << "null" << f["battery"].size();
    // The lone 0x7E after the answer could begin another frame. It must not hold back an answer
    // that is already whole.
    QTest::newRow("the answer, then more bytes") << write << f["APOT taken"] + "\x7e" << taken << 0;
    // What is no whole frame is left to the caller's own rules.
    QTest::newRow("noise before the answer") << write << "xy" + f["APOT taken"] << "null" << 0;
    // The broken frame is not stepped over although a valid answer follows it, so the result is
    // "null" with nothing skipped.
    QTest::newRow("a broken frame before the answer") << write << brokenCrc + f["APOT taken"] << "null" << 0;

    const QByteArray read = f["read RFCH"];
    // Both frames are read replies, so the type cannot tell them apart; the code RFCH from the
    // request does.
    QTest::newRow("read after another parameter's value")
        << read << f["APOT value"] + f["RFCH value"] << "1:3:1:RFCH:0:2" << f["APOT value"].size();
    QTest::newRow("read after a write's acknowledgement")
        << read << f["APOT taken"] + f["RFCH value"] << "1:3:1:RFCH:0:2" << f["APOT taken"].size();
    QTest::newRow("read answered only with another parameter's value")
        << read << f["APOT value"] << "null" << f["APOT value"].size();
    // The acknowledgements differ in their code alone, USSF against FTDF, so the code has to be
    // compared for requests without a value too.
    QTest::newRow("special set after another special set's acknowledgement")
        << f["restore factory"] << f["USSF taken"] + f["FTDF taken"]
        << "1:1:0:FTDF:0:" << f["USSF taken"].size();
    // Programming requests take any whole frame, as they always did.
    QTest::newRow("programming entry, any frame") << f["enter"] << f["battery"] << "1:0:0::0:" << 0;
    QTest::newRow("nothing") << write << QByteArray() << "null" << 0;
}

void TestStxReply::binaryAnswerBehindOtherFrames()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, received);
    QFETCH(QString, result);
    QFETCH(int, skipped);
    // Exactly sized copies: nothing past either length may be read.
    const std::vector<uint8_t> c(request.begin(), request.end());
    // An empty vector may return null or non-null from data(), so the call below passes null
    // explicitly to pin down what the "nothing" row tests.
    const std::vector<uint8_t> b(received.begin(), received.end());
    uint32_t passed = 77;
    BinaryReply *r = yvCmd_findBinaryAnswer(c.data(), int32_t(c.size()), b.empty() ? nullptr : b.data(),
                                            int32_t(b.size()), &passed);
    const QString got = summary(r);
    yvCmd_freeBinaryReply(r);
    QCOMPARE(got, result);
    // The preset 77 matches no skipped count in the table, so a search that leaves the argument
    // unset fails here.
    QCOMPARE(int(passed), skipped);
}

// Starts from one valid frame, an identify frame with no payload, and shows that single-byte
// changes and shortened copies are refused. The check that the unchanged frame is accepted comes
// first; without it a parser that refuses everything would pass.
void TestStxReply::corruptedFramesRejected()
{
    const QByteArray good = QByteArray::fromHex("7e500000e1be7f");
    // The consumed pointer is null here and in the calls below, so the parser must treat it as
    // optional.
    BinaryReply *r = yvCmd_parseBinaryFrame(0x50, reinterpret_cast<const uint8_t *>(good.constData()),
                                            good.size(), nullptr);
    QVERIFY(r);
    yvCmd_freeBinaryReply(r);
    // Any change of a byte before the end mark, CRC included, is refused;
    // so are frames cut short or missing their marks.
    for (int i = 0; i < good.size() - 1; ++i) {
        // Lowest bit, highest bit and all bits of the byte. Over the six bytes before the end mark
        // that makes 18 damaged frames.
        for (int flip : {0x01, 0x80, 0xFF}) {
            QByteArray bad = good;
            bad[i] = char(bad[i] ^ flip);
            QVERIFY2(!yvCmd_parseBinaryFrame(0x50, reinterpret_cast<const uint8_t *>(bad.constData()),
                                             bad.size(), nullptr),
                     qPrintable(QString("byte %1 ^ %2").arg(i).arg(flip)));
        }
    }
    // Lengths 0 to 6 of the 7-byte frame. Each copy holds exactly len bytes, so trusting the
    // length field or looking for the end mark beyond the cut would read outside the vector.
    for (int len = 0; len < good.size(); ++len) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + len);
        QVERIFY(!yvCmd_parseBinaryFrame(0x50, cut.data(), len, nullptr));
    }
    // The length matches a real frame, so the null pointer itself has to cause the refusal.
    QVERIFY(!yvCmd_parseBinaryFrame(0x50, nullptr, 7, nullptr));
}

// Each row pairs a command with a reply. The number is compared for queries and the text for the
// other commands, so the column that does not apply holds a filler 0 or empty array.
void TestStxReply::stxReplies_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("result"); // null, or ok:commandKind:resultKind:code
    QTest::addColumn<int>("number");     // the number of a query
    QTest::addColumn<QByteArray>("text");

    const QByteArray query = stx("72243?");
    // The code is the first five characters, 72243, and what follows up to the ACK is the value.
    // "7224315" therefore reads as the number 15, not 7224315.
    QTest::newRow("query acknowledged")
        << query << stx("7224315" + kAckByte) << "1:1:3:72243" << 15 << QByteArray();
    // The same body without the ACK counts as a refusal, and a refused record has no code and the
    // number 0.
    QTest::newRow("query refused") << query << stx("7224315") << "0:1:3:" << 0 << QByteArray();
    QTest::newRow("query after '!'") << query << "!" + stx("7224315" + kAckByte) << "1:1:3:72243" << 15
                                     << QByteArray();
    QTest::newRow("query, bare refusal") << query << stx("\x15") << "0:1:3:" << 0 << QByteArray();
    // A value that follows another code answers another query; a text
    // that is no echo at all is no answer to a query either.
    QTest::newRow("query answered for another code")
        << query << stx("7522A87" + kAckByte) << "null" << 0 << QByteArray();
    QTest::newRow("query answered with other text")
        << query << stx("OK-DONE" + kAckByte) << "null" << 0 << QByteArray();
    // Acknowledgements without a value are taken as they stand (and tell
    // no value, see queryWithoutValue).
    QTest::newRow("query, bare acknowledgement")
        << query << stx(kAckByte) << "1:1:3:72243" << 0 << QByteArray();
    // '^' after the code also makes the command a query, as the expected command kind 1 shows.
    QTest::newRow("query, echo only")
        << stx("7522A^") << stx("7522A" + kAckByte) << "1:1:3:7522A" << 0 << QByteArray();
    // A code alone names the command of that code (the battery query's
    // refusal), never this one.
    QTest::newRow("query, refusal naming another code")
        << query << stx("7522A\x15") << "null" << 0 << QByteArray();

    // A write, a special set or a raw command is answered, acknowledged or
    // refused, by its own code (all of an "RBB" command), by the whole
    // command, or by a frame that names no command at all: a bare ACK or
    // NAK, a text of the unit's own. A frame that carries another command's
    // code, or this code with another value, answers another command.
    const QByteArray write = stx("2572A01");
    QTest::newRow("write echoed") << write << stx("2572A01" + kAckByte) << "1:0:1:2572A" << 0 << QByteArray();
    // The reply leaves out the value 01. The code alone is enough for a write, but a value that is
    // present must match, as the rows with 2572A02 show.
    QTest::newRow("write, its code acknowledged") << write << stx("2572A" + kAckByte) << "1:0:1:2572A" << 0
                                                  << QByteArray();
    QTest::newRow("write refused") << write << stx("2572A01\x15") << "0:0:1:" << 0 << QByteArray();
    QTest::newRow("write answered with another code's text")
        << write << stx("7522A87" + kAckByte) << "null" << 0 << QByteArray();
    QTest::newRow("write answered with another write's echo")
        << write << stx("30A2A1" + kAckByte) << "null" << 0 << QByteArray();
    QTest::newRow("write refused under another code")
        << write << stx("30B2A30\x15") << "null" << 0 << QByteArray();
    QTest::newRow("write, its code with another value")
        << write << stx("2572A02" + kAckByte) << "null" << 0 << QByteArray();
    QTest::newRow("write, its code with another value refused")
        << write << stx("2572A02\x15") << "null" << 0 << QByteArray();
    // "2572" is one character short of the five-character code, so it is treated like any other
    // text of the unit and the ACK decides.
    QTest::newRow("write, a code cut short names no command")
        << write << stx("2572" + kAckByte) << "1:0:1:2572A" << 0 << QByteArray();
    QTest::newRow("write, bare acknowledgement") << write << stx(kAckByte) << "1:0:1:2572A" << 0 << QByteArray();
    QTest::newRow("write, bare refusal") << write << stx("\x15") << "0:0:1:" << 0 << QByteArray();
    // With neither ACK nor NAK in the frame, the write counts as refused, not as unanswered.
    QTest::newRow("write, empty frame") << write << stx("") << "0:0:1:" << 0 << QByteArray();
    QTest::newRow("write, bare acknowledgement after '!'")
        << write << "!" + stx(kAckByte) << "1:0:1:2572A" << 0 << QByteArray();
    // "SAVED" is as long as a code and is still taken as plain text, so length alone must not
    // decide whether a reply names another command.
    QTest::newRow("write answered SAVED") << write << stx("SAVED" + kAckByte) << "1:0:1:2572A" << 0 << QByteArray();
    QTest::newRow("write refused with ERR") << write << stx("ERR\x15") << "0:0:1:" << 0 << QByteArray();
    QTest::newRow("write echoed after '!'") << write << "!" + stx("2572A01" + kAckByte) << "1:0:1:2572A" << 0
                                            << QByteArray();
    QTest::newRow("custom command echoed")
        << stx("0F02Ahello") << stx("0F02Ahello" + kAckByte) << "1:0:1:0F02A" << 0 << QByteArray();
    // The query above gives "null" for this same text. A write needs no value back, so the
    // acknowledged text is enough for it.
    QTest::newRow("custom command answered OK-DONE")
        << stx("0F02Ahello") << stx("OK-DONE" + kAckByte) << "1:0:1:0F02A" << 0 << QByteArray();
    QTest::newRow("custom command, its code alone")
        << stx("0F02Ahello") << stx("0F02A" + kAckByte) << "1:0:1:0F02A" << 0 << QByteArray();

    const QByteArray name = stx("RBBBB26");
    // The name is what stands between "ProductID:" and "Firmware", without the line break before
    // the latter: "HS-200". This reply succeeds without an ACK.
    QTest::newRow("product name") << name << stx("DecoderVersion:3.1\r\nProductID:HS-200\r\nFirmware:2.1")
                                  << "1:3:2:" << 0 << QByteArray("HS-200");
    // With nothing between the two labels the reply is still valid and the name is empty, which
    // differs from the "null" of a reply whose labels are missing or out of order.
    QTest::newRow("product name, empty")
        << name << stx("DecoderVersion:3.1 ProductID:Firmware") << "1:3:2:" << 0 << QByteArray();
    QTest::newRow("firmware before product id")
        << name << stx("DecoderVersion Firmware:2.1 ProductID:HS") << "null" << 0 << QByteArray();
    QTest::newRow("no decoder version")
        << name << stx("ProductID:HS\r\nFirmware") << "null" << 0 << QByteArray();
    // The text kept for this command is the whole frame, STX and ETX included, so the expected
    // value is itself wrapped by stx().
    QTest::newRow("serial number") << stx("RBBB249") << stx("SN123") << "1:3:2:" << 0 << stx("SN123");
    QTest::newRow("other RBB acknowledged")
        << stx("RBBBBBA") << stx("RBBBBBA" + kAckByte) << "1:3:2:" << 0 << QByteArray();
    QTest::newRow("other RBB refused") << stx("RBBBBBA") << stx("RBBBBBA\x15") << "0:3:2:" << 0 << QByteArray();
    // Special sets and the programming switch differ only after "RBBB".
    QTest::newRow("other RBB answered for another RBB command")
        << stx("RBBBBBA") << stx("RBBBBBB" + kAckByte) << "null" << 0 << QByteArray();
    QTest::newRow("other RBB, bare acknowledgement")
        << stx("RBBBBBA") << stx(kAckByte) << "1:3:2:" << 0 << QByteArray();
    QTest::newRow("other RBB, bare refusal") << stx("RBBBBBA") << stx("\x15") << "0:3:2:" << 0 << QByteArray();
    QTest::newRow("programming switch, bare acknowledgement")
        << stx("RBBBBBB") << stx(kAckByte) << "1:3:2:" << 0 << QByteArray();
    QTest::newRow("other RBB answered OK-DONE")
        << stx("RBBB236") << stx("OK-DONE" + kAckByte) << "1:3:2:" << 0 << QByteArray();
    QTest::newRow("other RBB answered with another code's text")
        << stx("RBBB237") << stx("7522A85" + kAckByte) << "null" << 0 << QByteArray();

    const QByteArray raw = stx("^3^3999991A");
    // The code in the record is the first ten characters of the body, "^3^3999991", while the text
    // is the full body without the ACK. After a bare ACK the code is still filled in and the text
    // is empty.
    QTest::newRow("raw body acknowledged")
        << raw << stx("^3^3999991A" + kAckByte) << "1:4:3:^3^3999991" << 0 << QByteArray("^3^3999991A");
    // A refused raw command has command kind 0 and result kind 0, not the 4 and 3 of an
    // acknowledged one.
    QTest::newRow("raw body refused") << raw << stx("^3^3999991A\x15") << "0:0:0:" << 0 << QByteArray();
    QTest::newRow("raw body, bare acknowledgement")
        << raw << stx(kAckByte) << "1:4:3:^3^3999991" << 0 << QByteArray();
    QTest::newRow("raw body, bare refusal") << raw << stx("\x15") << "0:0:0:" << 0 << QByteArray();
    QTest::newRow("raw body answered for another raw command")
        << raw << stx("^3^3999995010" + kAckByte) << "null" << 0 << QByteArray();
    QTest::newRow("raw body answered with another code's text")
        << raw << stx("7522A85" + kAckByte) << "null" << 0 << QByteArray();

    // The literal is split because a hex escape takes every hex digit after it: in one piece, \x02
    // followed by 7224315 would be read as a single oversized escape.
    QTest::newRow("no ETX") << query
                            << QByteArray("\x02"
                                          "7224315\x06")
                            << "null" << 0 << QByteArray();
    QTest::newRow("no STX") << query << QByteArray("7224315\x06\x03") << "null" << 0 << QByteArray();
    QTest::newRow("lone ETX") << query << QByteArray("\x03") << "null" << 0 << QByteArray();
    QTest::newRow("empty reply") << query << QByteArray() << "null" << 0 << QByteArray();
    QTest::newRow("empty command") << QByteArray() << stx(kAckByte) << "null" << 0 << QByteArray();
}

void TestStxReply::stxReplies()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    QFETCH(QString, result);
    QFETCH(int, number);
    QFETCH(QByteArray, text);
    StxReply *r = parseStx(command, reply);
    // Returns early, since the code below reads the record. A null where the row expects a record
    // fails on this comparison.
    if (!r) {
        QCOMPARE(QStringLiteral("null"), result);
        return;
    }
    const QString got =
        QStringLiteral("%1:%2:%3:%4").arg(r->ok).arg(r->commandKind).arg(r->resultKind).arg(r->code);
    const bool isQuery = r->commandKind == 1;
    // Text and number are copied out before the record is freed, and the comparisons come after
    // that: a failing QCOMPARE returns at once and would otherwise leak the record.
    const QByteArray gotText(reinterpret_cast<const char *>(r->text), int(r->length));
    const int gotNumber = r->number();
    yvCmd_freeStxReply(r);
    QCOMPARE(got, result);
    if (isQuery)
        QCOMPARE(gotNumber, number);
    else
        QCOMPARE(gotText, text);
}

void TestStxReply::queryValueCharacters_data()
{
    // An acknowledged query tells a value only by the characters after its
    // code: an acknowledgement without them tells none, not 0.
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("characters"); // the value characters kept
    // The query is 40B2A?, so the five characters 40B2A are dropped and "900" remains.
    QTest::newRow("a value") << stx("40B2A900" + kAckByte) << QByteArray("900");
    QTest::newRow("the value 0") << stx("40B2A0" + kAckByte) << QByteArray("0");
    QTest::newRow("bare acknowledgement") << stx(kAckByte) << QByteArray();
    QTest::newRow("the code alone") << stx("40B2A" + kAckByte) << QByteArray();
    QTest::newRow("the code alone after '!'") << "!" + stx("40B2A" + kAckByte) << QByteArray();
}

void TestStxReply::queryValueCharacters()
{
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, characters);
    // The same query serves all rows, so each reply in the table has to be one that answers 40B2A.
    StxReply *r = parseStx(stx("40B2A?"), reply);
    QVERIFY(r);
    const QByteArray kept(reinterpret_cast<const char *>(r->valueText), int(r->valueTextLength));
    const uint32_t ok = r->ok;
    yvCmd_freeStxReply(r);
    QCOMPARE(ok, 1u);
    QCOMPARE(kept, characters);
}

void TestStxReply::answerBehindOtherFrames_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("received"); // bytes since the command was sent
    QTest::addColumn<QString>("result");      // null, or ok:commandKind:resultKind:code:number
    QTest::addColumn<int>("skipped");         // leading bytes that answer another command

    const QByteArray write = stx("30B2A30");
    // Seven body characters, the ACK and the two marks make 10 bytes; the write's echo has the
    // same size.
    const QByteArray heartBeat = stx("7522A85" + kAckByte); // a battery answer come late
    const QByteArray echo = stx("30B2A30" + kAckByte);
    QTest::newRow("write alone") << write << echo << "1:0:1:30B2A:0" << 0;
    QTest::newRow("a late heart-beat answer, then the write's")
        << write << heartBeat + echo << "1:0:1:30B2A:0" << heartBeat.size();
    // Nine is the size of the foreign frame: STX, the six characters 30A2A1, ACK and ETX. The
    // refusal behind it repeats this write's code and value, so it is accepted as the answer.
    QTest::newRow("an earlier write's echo, then a refusal")
        << write << stx("30A2A1" + kAckByte) + stx("30B2A30\x15") << "0:0:1::0" << 9;
    // The '!' before a foreign frame is skipped together with it: 10 bytes of heart-beat, 1 for
    // '!' and 9 for the frame make 20.
    QTest::newRow("two frames of others, then the answer")
        << write << heartBeat + "!" + stx("30A2A1" + kAckByte) + echo << "1:0:1:30B2A:0"
        << heartBeat.size() + 10;
    // A text that names no command is this command's answer.
    QTest::newRow("another command's answer, then the unit's own text")
        << write << heartBeat + "!" + stx("SAVED" + kAckByte) + echo << "1:0:1:30B2A:0" << heartBeat.size();
    QTest::newRow("a late heart-beat answer, the write's not yet whole")
        << write << heartBeat + echo.left(5) << "null" << heartBeat.size();
    QTest::newRow("only another command's answer") << write << heartBeat << "null" << heartBeat.size();
    // The first 8 bytes are STX and the seven characters 30B2A30. ACK and ETX have not arrived, so
    // there is neither an answer nor anything to skip.
    QTest::newRow("an answer not yet whole") << write << echo.left(8) << "null" << 0;
    // Noise that is no frame is left to the caller's own rules.
    QTest::newRow("noise before the answer") << write << "xy" + echo << "null" << 0;

    const QByteArray query = stx("30C2A?");
    QTest::newRow("query after an earlier query's late answer")
        << query << stx("30B2A5" + kAckByte) + stx("30C2A3000" + kAckByte) << "1:1:3:30C2A:3000" << 9;
    // The late echo carries 30B2A and the query asks for 30C2A. The codes differ in one character,
    // so the full code has to be compared.
    QTest::newRow("query after a write's late echo")
        << query << echo + stx("30C2A3000" + kAckByte) << "1:1:3:30C2A:3000" << echo.size();

    const QByteArray special = stx("RBBBBBA");
    // The two commands share their first six characters and differ in the last, so a match on a
    // five-character code would accept the wrong frame.
    QTest::newRow("special set after a programming switch's answer")
        << special << stx("RBBBBBB" + kAckByte) + stx("RBBBBBA" + kAckByte) << "1:3:2::0" << 10;
    QTest::newRow("nothing") << write << QByteArray() << "null" << 0;
}

void TestStxReply::answerBehindOtherFrames()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, received);
    QFETCH(QString, result);
    QFETCH(int, skipped);
    // Exactly sized copies: nothing past either length may be read.
    const std::vector<uint8_t> c(command.begin(), command.end());
    const std::vector<uint8_t> b(received.begin(), received.end());
    uint32_t passed = 77;
    StxReply *r = yvCmd_findStxAnswer(c.data(), int32_t(c.size()), b.empty() ? nullptr : b.data(),
                                      int32_t(b.size()), &passed);
    // The number is read for queries alone; other command kinds show 0 in the last field, whatever
    // the record holds.
    const QString got = r ? QStringLiteral("%1:%2:%3:%4:%5")
                                .arg(r->ok)
                                .arg(r->commandKind)
                                .arg(r->resultKind)
                                .arg(r->code)
                                .arg(r->commandKind == 1 ? r->number() : 0)
                          : QStringLiteral("null");
    yvCmd_freeStxReply(r);
    QCOMPARE(got, result);
    QCOMPARE(int(passed), skipped);
}

void TestStxReply::stxTextsAreBounded()
{
    // Texts longer than the record keep their first 511 bytes and a NUL.
    const QByteArray longBody(600, 'L');
    // The frame is 602 bytes with its marks, so the copy has to be cut. Index 511 is the last byte
    // looked at, which means the text array needs at least 512 bytes.
    StxReply *r = parseStx(stx("RBBB249"), stx(longBody));
    QVERIFY(r);
    QCOMPARE(r->length, 511u);
    QCOMPARE(r->text[511], uint8_t(0));
    yvCmd_freeStxReply(r);

    // Covers the raw command's own way of filling the text: the ten characters of the echoed body
    // and 501 of the 600 'L' make up the 511 kept.
    r = parseStx(stx("^3^3999991"), stx("^3^3999991" + longBody + kAckByte));
    QVERIFY(r);
    QCOMPARE(r->length, 511u);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(r->text), 511), ("^3^3999991" + longBody).left(511));
    yvCmd_freeStxReply(r);

    // Here the long text is the product name cut out between two labels, so the limit is tested on
    // a third way of filling the record.
    r = parseStx(stx("RBBBB26"), stx("DecoderVersion ProductID:" + longBody + "\r\nFirmware"));
    QVERIFY(r);
    QCOMPARE(r->length, 511u);
    yvCmd_freeStxReply(r);
}

// Provides a main() with a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestStxReply)
#include "test_stx_reply.moc"
