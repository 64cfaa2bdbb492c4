// Checksums against published check values and against Python's binascii,
// crcmod and zlib computing the same ranges independently.
#include "device/checksum.h"
#include "testsupport.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// The pointer refers to the array's own storage, so it is valid only while that array lives and
// stays unmodified.
const uint8_t *bytes(const QByteArray &a)
{
    return reinterpret_cast<const uint8_t *>(a.constData());
}

// Runs Python over hex-encoded inputs; each output line holds the four
// checksums of one input: XMODEM, KERMIT, CRC-32 and byte sum, in hex.
QList<QList<uint32_t>> pythonChecksums(const QList<QByteArray> &inputs)
{
    // crcmod takes the polynomial with its top bit written out, so 0x11021 means the 16-bit
    // polynomial 0x1021, and rev=True selects the bit-reflected form. All four results start from
    // 0, like the calls they are compared with.
    const QString script = QStringLiteral(
        "import sys, binascii, zlib, crcmod\n"
        "kermit = crcmod.mkCrcFun(0x11021, initCrc=0, rev=True, xorOut=0)\n"
        "for a in sys.argv[1:]:\n"
        "    b = bytes.fromhex(a)\n"
        "    print('%x %x %x %x' % (binascii.crc_hqx(b, 0), kermit(b), zlib.crc32(b), sum(b)))\n");
    // With -c, sys.argv[0] is "-c" itself, so the inputs begin at argv[1]. Hex doubles the size:
    // 40000 bytes become one argument of 80000 characters, and Linux limits a single argument to
    // 128 KiB.
    QStringList args{QStringLiteral("-c"), script};
    for (const QByteArray &in : inputs)
        args << QString::fromLatin1(in.toHex());
    QByteArray out;
    int rc = testsupport::runProgram(QStringLiteral("/usr/bin/python3"), args, &out);
    QList<QList<uint32_t>> result;
    // The empty result is how matchesPython learns that the script failed.
    if (rc != 0)
        return result;
    // Trimming removes the final newline, which would otherwise yield an extra empty row.
    for (const QByteArray &line : out.trimmed().split('\n')) {
        QList<uint32_t> row;
        for (const QByteArray &field : line.trimmed().split(' '))
            row << field.toUInt(nullptr, 16);
        result << row;
    }
    return result;
}

} // namespace

// Fixed vectors pin the algorithms, the Python comparison covers longer and random data, and the
// remaining slots cover input without data, chained calls and byte order. Qt Test runs checkValues
// once per row of checkValues_data.
class TestChecksum : public QObject
{
    Q_OBJECT
private slots:
    void checkValues_data();
    void checkValues();
    void emptyAndNullInput();
    void crc32Continues();
    void matchesPython();
    void loads();
};

void TestChecksum::checkValues_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<uint>("xmodem");
    QTest::addColumn<uint>("kermit");
    QTest::addColumn<uint>("crc32");
    // The sum is the plain total of the byte values: '1' to '9' are 49 to 57, which add up to 477,
    // and 0x7E + 0x50 gives 0xCE.
    QTest::addColumn<uint>("sum");
    // Catalogue check values of each algorithm.
    QTest::newRow("123456789") << QByteArray("123456789") << 0x31C3u << 0x2189u << 0xCBF43926u << 477u;
    // Head of the binary identify frame; its CRC is stored as E1 BE.
    QTest::newRow("identify head") << QByteArray::fromHex("7e500000") << 0xBEE1u << 0x77E4u << 0xC6182603u
                                   << 0xCEu;
}

void TestChecksum::checkValues()
{
    QFETCH(QByteArray, input);
    QFETCH(uint, xmodem);
    QFETCH(uint, kermit);
    QFETCH(uint, crc32);
    QFETCH(uint, sum);
    QCOMPARE(uint(yvCheck_crc16Xmodem(bytes(input), input.size())), xmodem);
    QCOMPARE(uint(yvCheck_crc16Reflected(bytes(input), input.size())), kermit);
    QCOMPARE(uint(yvCheck_crc32(0, bytes(input), input.size())), crc32);
    QCOMPARE(uint(yvCheck_byteSum(bytes(input), input.size())), sum);
}

void TestChecksum::emptyAndNullInput()
{
    // A non-zero byte, so a function that read it despite length 0 would not return the expected
    // start value.
    const uint8_t one = 0x41;
    QCOMPARE(uint(yvCheck_crc16Xmodem(nullptr, 5)), 0u);
    QCOMPARE(uint(yvCheck_crc16Xmodem(&one, 0)), 0u);
    QCOMPARE(uint(yvCheck_crc16Reflected(nullptr, 5)), 0u);
    QCOMPARE(uint(yvCheck_crc16Reflected(&one, 0)), 0u);
    QCOMPARE(yvCheck_byteSum(nullptr, 5), 0u);
    QCOMPARE(yvCheck_byteSum(&one, 0), 0u);
    // CRC-32 takes a starting value, and with no data it must come back unchanged, so that an
    // empty chunk does not disturb a running checksum.
    QCOMPARE(yvCheck_crc32(0x12345678u, nullptr, 5), 0x12345678u);
    QCOMPARE(yvCheck_crc32(0x12345678u, &one, 0), 0x12345678u);
    QCOMPARE(yvCheck_swap32(nullptr), 0u);
    QCOMPARE(yvCheck_load32(nullptr), 0u);
}

void TestChecksum::crc32Continues()
{
    const QByteArray a("12345"), b("6789");
    // The first result goes in as the second start value with no adjustment by the caller, and the
    // outcome equals the CRC of "123456789" in one piece.
    QCOMPARE(yvCheck_crc32(yvCheck_crc32(0, bytes(a), a.size()), bytes(b), b.size()), 0xCBF43926u);
}

void TestChecksum::matchesPython()
{
    // Random ranges of many lengths, plus runs of 0xFF that push the byte sum
    // past 16 bits.
    QRandomGenerator rng(20261029);
    QList<QByteArray> inputs;
    for (int len : {1, 2, 3, 7, 64, 255, 1029, 4000}) {
        QByteArray a(len, Qt::Uninitialized);
        for (char &c : a)
            c = char(rng.bounded(256));
        inputs << a;
    }
    // 40000 * 255 is 10200000, so a sum kept in 16 bits would wrap and fail here.
    inputs << QByteArray(40000, char(0xFF));
    const auto expected = pythonChecksums(inputs);
    if (expected.isEmpty())
        QFAIL("/usr/bin/python3 with binascii, zlib and crcmod did not run");
    // QCOMPARE leaves the function on a mismatch, so this check and the one for four fields guard
    // the indexing below.
    QCOMPARE(expected.size(), inputs.size());
    for (int i = 0; i < inputs.size(); ++i) {
        const QByteArray &in = inputs[i];
        QCOMPARE(expected[i].size(), 4);
        QCOMPARE(uint(yvCheck_crc16Xmodem(bytes(in), in.size())), expected[i][0]);
        QCOMPARE(uint(yvCheck_crc16Reflected(bytes(in), in.size())), expected[i][1]);
        QCOMPARE(yvCheck_crc32(0, bytes(in), in.size()), expected[i][2]);
        QCOMPARE(yvCheck_byteSum(bytes(in), in.size()), expected[i][3]);
    }
}

void TestChecksum::loads()
{
    // Unaligned on purpose: the fields sit at odd offsets of device buffers.
    const uint8_t buf[] = {0x00, 0x12, 0x34, 0x56, 0x78};
    // The same four bytes are read both ways: swap32 takes 0x12 as the highest byte, load32 takes
    // it as the lowest.
    QCOMPARE(yvCheck_swap32(buf + 1), 0x12345678u);
    QCOMPARE(yvCheck_load32(buf + 1), 0x78563412u);
}

QTEST_GUILESS_MAIN(TestChecksum)
#include "test_checksum.moc"
