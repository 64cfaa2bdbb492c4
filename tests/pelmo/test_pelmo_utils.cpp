// CRCs against the catalogue check values, python3-crcmod and zlib.crc32;
// Base64 against RFC 4648 and coreutils; the memory, bit and random helpers.
#include "pelmo/pelmo.h"
#include "pelmo_testing.h"

#include <QtTest>

#include <climits>
#include <cmath>
#include <vector>

using namespace pelmotest;

namespace {

using CrcFn = uint32_t (*)(const uint8_t *, int32_t);

// One CRC described twice: as the function under test and as the parameters from which crcmod
// builds the same CRC. The two descriptions must agree, or the Python assertion on the check value
// fails.
struct CrcSet
{
    const char *name;
    CrcFn fn;
    int width;
    // Written without its top bit, which the script adds: width 8 and 0x07 become 0x107. Reflected
    // sets also use this unreflected notation, so yv_crc32 and yv_crc32_mpeg2 share 0x04C11DB7.
    uint32_t poly;
    // The register before the first byte. The script hands crcmod init ^ xorout, which is 0 for
    // yv_crc32 and 0xFFFF for yv_crc16_modbus.
    uint32_t init;
    bool reflected;
    // Applied once after the last byte. yv_crc8_itu differs from yv_crc8 only here, hence its
    // check value 0xF4 ^ 0x55 = 0xA1.
    uint32_t xorout;
    uint32_t check;
};

// Catalogue parameters and check values (CRC of "123456789").
const CrcSet kCrcSets[] = {
    {"yv_crc8", yv_crc8, 8, 0x07, 0x00, false, 0x00, 0xF4},
    {"yv_crc8_itu", yv_crc8_itu, 8, 0x07, 0x00, false, 0x55, 0xA1},
    {"yv_crc8_rohc", yv_crc8_rohc, 8, 0x07, 0xFF, true, 0x00, 0xD0},
    {"yv_crc8_maxim", yv_crc8_maxim, 8, 0x31, 0x00, true, 0x00, 0xA1},
    {"yv_crc8_5d", yv_crc8_5d, 8, 0x5D, 0x00, false, 0x00, 0x20},
    {"yv_crc16_kermit", yv_crc16_kermit, 16, 0x1021, 0x0000, true, 0x0000, 0x2189},
    {"yv_crc16_ccitt_false", yv_crc16_ccitt_false, 16, 0x1021, 0xFFFF, false, 0x0000, 0x29B1},
    {"yv_crc16_xmodem", yv_crc16_xmodem, 16, 0x1021, 0x0000, false, 0x0000, 0x31C3},
    {"yv_crc16_modbus", yv_crc16_modbus, 16, 0x8005, 0xFFFF, true, 0x0000, 0x4B37},
    {"yv_crc16_arc", yv_crc16_arc, 16, 0x8005, 0x0000, true, 0x0000, 0xBB3D},
    {"yv_crc16_maxim", yv_crc16_maxim, 16, 0x8005, 0x0000, true, 0xFFFF, 0x44C2},
    {"yv_crc16_usb", yv_crc16_usb, 16, 0x8005, 0xFFFF, true, 0xFFFF, 0xB4C8},
    {"yv_crc16_dnp", yv_crc16_dnp, 16, 0x3D65, 0x0000, true, 0xFFFF, 0xEA82},
    {"yv_crc32", yv_crc32, 32, 0x04C11DB7, 0xFFFFFFFF, true, 0xFFFFFFFF, 0xCBF43926},
    {"yv_crc32_mpeg2", yv_crc32_mpeg2, 32, 0x04C11DB7, 0xFFFFFFFF, false, 0x00000000, 0x0376E6E7},
};

// The same sets through crcmod (whose initial value is the register start
// XOR the final XOR), checked first against the catalogue; then one line per
// input: every set's CRC and zlib.crc32, in hex.
const char *kPyCrc = R"PY(
import crcmod, zlib
SETS = %1
funcs = []
for width, poly, init, refl, xorout, check in SETS:
    f = crcmod.mkCrcFun((1 << width) | poly, initCrc=init ^ xorout, rev=refl, xorOut=xorout)
    assert f(b'123456789') == check, (hex(poly), hex(f(b'123456789')))
    funcs.append(f)
lines = []
for item in read_items():
    lines.append(' '.join('%x' % f(item) for f in funcs) + ' %x' % zlib.crc32(item))
sys.stdout.write('\n'.join(lines) + '\n')
)PY";

// Encodes into a temporary buffer and keeps the n characters reported; a refused input, reported
// as 0, comes back as an empty array.
QByteArray b64(const QByteArray &bytes)
{
    // The division drops the remainder, and the 8 extra characters make up for it: 5 bytes need 8
    // characters and get 1 * 4 + 8 = 12.
    std::vector<char> out(size_t(bytes.size()) / 3 * 4 + 8);
    const int32_t n = yv_base64_encode(u8(bytes), int32_t(bytes.size()), out.data(), int32_t(out.size()));
    return QByteArray(out.data(), n);
}

// Decodes with a chosen capacity, so callers can test an exact fit. A negative capacity means the
// text length, which is always enough because four characters carry at most three bytes.
QByteArray unb64(const QByteArray &text, int capacity = -1)
{
    if (capacity < 0)
        capacity = text.size();
    // The extra byte keeps the vector non-empty at capacity 0; the decoder is told only the
    // capacity itself.
    std::vector<uint8_t> out(size_t(capacity) + 1);
    const int32_t n = yv_base64_decode(text.constData(), int32_t(text.size()), out.data(), capacity);
    return QByteArray(reinterpret_cast<const char *>(out.data()), n);
}

} // namespace

// Checks the helpers in two ways: against fixed vectors for the edge cases, and against
// independent implementations (crcmod, zlib, coreutils, compiler built-ins, a Python model) for
// bulk data. The tests do not depend on each other, but randomSequence() needs the library's
// random state untouched when it starts.
class TestPelmoUtils : public QObject
{
    Q_OBJECT

private slots:
    void crcCheckValues();
    void crcAgainstCrcmodAndZlib();
    void crcEmptyRangeIsZero();
    void crc32UpdateContinues();
    void base64Vectors();
    void base64Refusals();
    void base64AgainstCoreutils();
    void memoryRoutines();
    void numbersWithoutOverflow();
    void bits();
    void randomSequence();
};

void TestPelmoUtils::crcCheckValues()
{
    const QByteArray check("123456789");
    // The set's name is the failure message, since the line number alone would not tell which CRC
    // went wrong.
    for (const CrcSet &s : kCrcSets)
        QVERIFY2(s.fn(u8(check), 9) == s.check, s.name);
    QCOMPARE(yv_crc32_update(0, u8(check), 9), 0xCBF43926u);
}

void TestPelmoUtils::crcAgainstCrcmodAndZlib()
{
    QStringList sets;
    // Each set becomes a Python tuple, the first one (8,0x7,0x0,False,0x0,0xf4). The order must
    // match the names the script unpacks in its for loop.
    for (const CrcSet &s : kCrcSets)
        sets << QString("(%1,0x%2,0x%3,%4,0x%5,0x%6)")
                    .arg(s.width)
                    .arg(s.poly, 0, 16)
                    .arg(s.init, 0, 16)
                    .arg(s.reflected ? "True" : "False")
                    .arg(s.xorout, 0, 16)
                    .arg(s.check, 0, 16);
    // arg() replaces only %1 here; the script's %x formats have no digit after the percent sign
    // and pass through unchanged.
    const QByteArray script =
        QByteArray(kPyFraming) + QString(kPyCrc).arg("[" + sets.join(",") + "]").toUtf8();

    QList<QByteArray> inputs;
    for (int len : {1, 2, 3, 7, 64, 255, 1000, 4099})
        inputs << randomBytes(len, uint32_t(len) * 977u);
    // A register that starts at 0 stays 0 through zero bytes, so the first run isolates the
    // initial value and the final XOR.
    inputs << QByteArray(300, '\0') << QByteArray(300, char(0xFF));
    QByteArray out, err;
    QVERIFY2(python(script.constData(), frame(inputs), &out, &err), err.constData());
    const QList<QByteArray> lines = out.trimmed().split('\n');
    QCOMPARE(lines.size(), inputs.size());

    const int nSets = int(sizeof kCrcSets / sizeof kCrcSets[0]);
    for (int i = 0; i < inputs.size(); ++i) {
        // A line holds one value per set in table order, then zlib.crc32 as the last field, which
        // is why nSets also serves as its index.
        const QList<QByteArray> want = lines[i].split(' ');
        QCOMPARE(want.size(), nSets + 1);
        const QByteArray &in = inputs[i];
        for (int k = 0; k < nSets; ++k)
            QVERIFY2(kCrcSets[k].fn(u8(in), int32_t(in.size())) == want[k].toUInt(nullptr, 16),
                     qPrintable(QString("%1 over %2 bytes").arg(kCrcSets[k].name).arg(in.size())));
        QCOMPARE(yv_crc32_update(0, u8(in), uint32_t(in.size())), want[nSets].toUInt(nullptr, 16));
    }
}

void TestPelmoUtils::crcEmptyRangeIsZero()
{
    // Also for the sets with a final XOR, whose catalogue value of an empty
    // input would not be 0.
    const uint8_t byte = 0x31;
    for (const CrcSet &s : kCrcSets) {
        QVERIFY2(s.fn(&byte, 0) == 0, s.name);
        // A null pointer with a positive length must be caught before the first byte is read.
        QVERIFY2(s.fn(nullptr, 5) == 0, s.name);
        QVERIFY2(s.fn(&byte, -1) == 0, s.name);
    }
}

void TestPelmoUtils::crc32UpdateContinues()
{
    const QByteArray all("123456789");
    // The first argument is a finished CRC, not the raw register, so 0 starts a new one and the
    // result for "12345" can be passed straight on with "6789".
    QCOMPARE(yv_crc32_update(yv_crc32_update(0, u8(all), 5), u8(all) + 5, 4), 0xCBF43926u);
    // With nothing to add, the CRC so far must come back unchanged and not as 0, or an empty chunk
    // would lose the earlier data.
    QCOMPARE(yv_crc32_update(0xDEADBEEF, nullptr, 10), 0xDEADBEEFu);
    QCOMPARE(yv_crc32_update(0xDEADBEEF, u8(all), 0), 0xDEADBEEFu);

    // Any split of random data gives the same as one pass and as the bitwise
    // function.
    const QByteArray data = randomBytes(1500, 77);
    const uint32_t whole = yv_crc32(u8(data), int32_t(data.size()));
    // Cuts 0 and 1500 leave one side empty; the others make the second call start at odd and even
    // offsets.
    for (int cut : {0, 1, 2, 3, 4, 511, 1499, 1500}) {
        const uint32_t first = yv_crc32_update(0, u8(data), uint32_t(cut));
        QCOMPARE(yv_crc32_update(first, u8(data) + cut, uint32_t(data.size() - cut)), whole);
    }
}

void TestPelmoUtils::base64Vectors()
{
    const struct
    {
        const char *plain;
        const char *encoded;
    } rfc[] = {{"f", "Zg=="},        {"fo", "Zm8="},        {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto &v : rfc) {
        QCOMPARE(b64(v.plain), QByteArray(v.encoded));
        QCOMPARE(unb64(v.encoded), QByteArray(v.plain));
        QVERIFY(yv_base64_check(v.encoded, int32_t(strlen(v.encoded))));
    }
    // Without padding the last group still decodes.
    QCOMPARE(unb64("Zg"), QByteArray("f"));
    // A last group of two characters gives one byte and one of three gives two, so the seven
    // characters below decode to 3 + 2 = 5 bytes.
    QCOMPARE(unb64("Zm8"), QByteArray("fo"));
    QCOMPARE(unb64("Zm9vYmE"), QByteArray("fooba"));

    // Encoding in place, with the bytes at the start of the output buffer.
    char buf[16] = "foobar!";
    // Output outgrows input here: writing the first four characters would overwrite byte 3 before
    // the second group had read it, so a plain forward pass would fail.
    QCOMPARE(yv_base64_encode(reinterpret_cast<uint8_t *>(buf), 7, buf, 16), 12);
    QCOMPARE(QByteArray(buf, 12), QByteArray("Zm9vYmFyIQ=="));

    const struct
    {
        // Both sizes round up to whole groups: 4 bytes need two groups, or 8 characters, and 5
        // characters give 2 * 3 = 6 bytes. The decoded size is an upper bound, as it knows nothing
        // of padding.
        uint32_t n, encoded, decoded;
    } sizes[] = {{0, 0, 0}, {1, 4, 3}, {3, 4, 3}, {4, 8, 3}, {5, 8, 6}, {8, 12, 6}};
    for (const auto &s : sizes) {
        QCOMPARE(yv_base64_encoded_size(s.n), s.encoded);
        QCOMPARE(yv_base64_decoded_size(s.n), s.decoded);
    }
    // A size that does not fit 32 bits is refused rather than wrapped.
    QCOMPARE(yv_base64_encoded_size(0xFFFFFFFFu), 0u);
    // The rounded-up group count is 0x40000000, and three times that still fits, so this direction
    // has a real answer. Adding 3 before dividing would wrap in 32 bits.
    QCOMPARE(yv_base64_decoded_size(0xFFFFFFFFu), 0xC0000000u);
}

void TestPelmoUtils::base64Refusals()
{
    uint8_t out[16];
    char text[16];
    std::memset(text, '#', sizeof text);
    QCOMPARE(yv_base64_encode(u8("foo"), 3, text, 3), 0); // no room
    // A refusal for lack of room must come before the first character is written.
    QCOMPARE(text[0], '#');
    QCOMPARE(yv_base64_encode(u8("foo"), 0, text, 16), 0);
    QCOMPARE(yv_base64_encode(nullptr, 3, text, 16), 0);
    QCOMPARE(yv_base64_encode(u8("foo"), 3, nullptr, 16), 0);

    const struct
    {
        const char *text;
        int capacity;
    } refused[] = {
        {"Z", 16},       // a single character
        {"Zm9v!", 16},   // outside the alphabet
        {"Zm=8", 16},    // '=' inside
        {"Zg===", 16},   // three pads
        {"Zm9vY", 16},   // a group of one character
        {"Zm9vYg==", 0}, // no capacity
        {"Zm9vYg==", 3}, // 4 bytes do not fit in 3
        {"Zm 9v", 16},   // no whitespace either
    };
    // Zero is the only sign of refusal, so the message carries the text to show which row failed.
    for (const auto &r : refused)
        QVERIFY2(yv_base64_decode(r.text, int32_t(strlen(r.text)), out, r.capacity) == 0, r.text);
    QCOMPARE(yv_base64_decode(nullptr, 4, out, 16), 0);
    QCOMPARE(yv_base64_decode("Zm9v", 4, nullptr, 16), 0);
    QCOMPARE(yv_base64_decode("Zm9v", 4, out, 3), 3); // exactly enough

    QCOMPARE(yv_base64_check("Zm8=", 4), 1);
    QCOMPARE(yv_base64_check("Zm=8", 4), 0);
    QCOMPARE(yv_base64_check("Zm8", 3), 1);
    QCOMPARE(yv_base64_check("Zm8*", 4), 0);
    // Empty text counts as invalid, although the characters themselves would pass.
    QCOMPARE(yv_base64_check("Zm8=", 0), 0);
    QCOMPARE(yv_base64_check(nullptr, 4), 0);
}

void TestPelmoUtils::base64AgainstCoreutils()
{
    // The lengths cover all three remainders modulo 3, and so two, one and no padding characters.
    for (int len : {1, 2, 3, 4, 100, 1001, 65537}) {
        const QByteArray data = randomBytes(len, uint32_t(len) + 5);
        const QByteArray ours = b64(data);
        QByteArray theirs, back;
        // Without -w0 the tool breaks lines after 76 characters, and the decoder under test
        // refuses whitespace.
        QVERIFY(run("base64", {"-w0"}, data, &theirs));
        QCOMPARE(ours, theirs);
        QVERIFY(run("base64", {"-d"}, ours, &back));
        QCOMPARE(back, data);
        QCOMPARE(unb64(theirs, len), data); // exactly the decoded size
    }
}

void TestPelmoUtils::memoryRoutines()
{
    // Move within one buffer, both directions.
    char up[] = "abcdefgh";
    // The destination lies above the source, so the copy has to run from the top; going forward
    // would give "abababab".
    QCOMPARE(yv_mem_move(up + 2, up, 6), static_cast<void *>(up + 2));
    QCOMPARE(QByteArray(up), QByteArray("ababcdef"));
    char down[] = "abcdefgh";
    // With the destination below the source the order is reversed; the last two bytes are outside
    // the target and stay "gh".
    yv_mem_move(down, down + 2, 6);
    QCOMPARE(QByteArray(down), QByteArray("cdefghgh"));

    // Copy goes forward byte by byte, so an overlap one byte up repeats.
    char fwd[] = "xyzzy";
    yv_mem_copy(fwd + 1, fwd, 4);
    QCOMPARE(QByteArray(fwd), QByteArray("xxxxx"));
    yv_mem_copy(fwd, "ab", 0);
    QCOMPARE(fwd[0], 'x');

    char set[6] = "-----";
    // Only the low byte of the value counts: 0x1241 fills with 0x41, which is 'A'.
    yv_mem_set(set + 1, 0x1241, 3);
    QCOMPARE(QByteArray(set), QByteArray("-AAA-"));

    const uint8_t a[] = {1, 2, 0x01};
    const uint8_t b[] = {1, 2, 0xFF};
    // The result is the difference of the first unequal bytes taken as unsigned, 1 - 255 = -254.
    // Signed bytes would give 1 - (-1) = 2.
    QCOMPARE(yv_mem_compare(a, b, 3), -254);
    QCOMPARE(yv_mem_compare(b, a, 3), 254);
    QCOMPARE(yv_mem_compare(a, b, 2), 0);
    // A negative length compares nothing; turned into an unsigned count it would run far past the
    // arrays.
    QCOMPARE(yv_mem_compare(a, b, -3), 0);

    uint8_t le[6] = {0};
    yv_store_u32le(0x11223344u, le + 1); // any alignment
    // The zero bytes at both ends show that exactly four bytes were written.
    QCOMPARE(QByteArray(reinterpret_cast<char *>(le), 6), QByteArray::fromHex("004433221100"));
    QCOMPARE(yv_load_u32le(le + 1), 0x11223344u);
}

void TestPelmoUtils::numbersWithoutOverflow()
{
    const struct
    {
        // The percentage is |a - b| * 100 / max(a, b): 150 * 100 / 200 = 75. A larger value of 0
        // gives 0 instead of a division by zero, and a negative one gives a negative result, 500 /
        // -5 = -100. The difference of INT_MIN and INT_MAX needs more than 32 bits.
        int32_t a, b, max, min, percent;
    } rows[] = {
        {50, 200, 200, 50, 75},
        {200, 50, 200, 50, 75},
        {0, 0, 0, 0, 0},
        {-5, 0, 0, -5, 0},
        {-10, -5, -5, -10, -100},
        {INT_MIN, INT_MAX, INT_MAX, INT_MIN, 200},
        {INT_MAX, INT_MIN, INT_MAX, INT_MIN, 200},
        {INT_MIN, 1, 1, INT_MIN, INT_MAX}, // saturates
        {INT_MIN, INT_MIN, INT_MIN, INT_MIN, 0},
    };
    for (const auto &r : rows) {
        const QString at = QString("%1, %2").arg(r.a).arg(r.b);
        QVERIFY2(yv_max(r.a, r.b) == r.max, qPrintable(at));
        QVERIFY2(yv_min(r.a, r.b) == r.min, qPrintable(at));
        QVERIFY2(yv_percent_diff(r.a, r.b) == r.percent, qPrintable(at));
    }
    QCOMPARE(yv_abs(-5), 5);
    QCOMPARE(yv_abs(INT_MAX), INT_MAX);
    QCOMPARE(yv_abs(INT_MIN), INT_MAX); // saturates instead of staying negative
    QCOMPARE(yv_fabsf(-1.5f), 1.5f);
    QCOMPARE(yv_fabs(-2.25), 2.25);
    // -0.0 equals 0.0 in a comparison, so only the sign bit shows whether it was cleared.
    QVERIFY(!std::signbit(yv_fabs(-0.0)));
}

void TestPelmoUtils::bits()
{
    QCOMPARE(yv_lowest_bit(0x80), 7);
    QCOMPARE(yv_highest_bit(0x80), 7);
    // Bit 0 is a valid answer, so an empty word needs a value outside 0 to 31.
    QCOMPARE(yv_lowest_bit(0), -1);
    QCOMPARE(yv_highest_bit(0), -1);
    QCOMPARE(yv_reverse8(0x01), 0x80u);
    QCOMPARE(yv_reverse16(0x0001), 0x8000u);
    QCOMPARE(yv_reverse32(0x00000001), 0x80000000u);
    QCOMPARE(yv_reverse16(0x12345), 0xA2C4u); // the low 16 bits only
    QCOMPARE(yv_rotl32(0x80000001u, 1), 0x00000003u);
    QCOMPARE(yv_rotr32(0x00000003u, 1), 0x80000001u);
    // Counts work modulo 32: 32 changes nothing and 36 rotates by 4. A plain C shift by 32 would
    // be undefined.
    QCOMPARE(yv_rotl32(0x12345678u, 32), 0x12345678u);
    QCOMPARE(yv_rotr32(0x12345678u, 36), 0x81234567u);

    // Against the compiler's own bit operations.
    std::mt19937 rng(99);
    for (int i = 0; i < 2000; ++i) {
        // The random shift spreads the highest set bit over the whole word; unshifted numbers
        // would nearly always have it near bit 31.
        const uint32_t x = rng() >> (rng() % 32);
        const uint32_t y = rng();
        QCOMPARE(yv_popcount(x), uint32_t(__builtin_popcount(x)));
        QCOMPARE(yv_hamming(x, y), uint32_t(__builtin_popcount(x ^ y)));
        // The compiler's ctz and clz are undefined for 0, a case already covered above with fixed
        // values.
        if (x) {
            QCOMPARE(yv_lowest_bit(x), __builtin_ctz(x));
            QCOMPARE(yv_highest_bit(x), 31 - __builtin_clz(x));
        }
        uint32_t r = 0;
        for (int bit = 0; bit < 32; ++bit)
            r |= ((x >> bit) & 1u) << (31 - bit);
        QCOMPARE(yv_reverse32(x), r);
        // Reversing 32 bits moves the low byte to the top, so the top byte of r is the 8-bit
        // result: x = 1 gives 0x80000000 and then 0x80.
        QCOMPARE(yv_reverse8(x), r >> 24);
    }
}

// Each number takes three steps of the state, joins 11, 10 and 10 bits of them and XORs the result
// with itself shifted left by one. Calls below must keep the script's order, because every draw
// moves the shared state.
void TestPelmoUtils::randomSequence()
{
    // The generator written out in Python from its definition. This is the
    // only test that touches the process-wide state, so it starts fresh.
    const char *script = R"PY(
M = 0xFFFFFFFF
state = 0x20221002
def step():
    global state
    state = (state * 1103515245 + 12345) & M
    return state
def nxt():
    s1, s2, s3 = step(), step(), step()
    c = ((s3 >> 16) & 0x3FF) | (((s2 >> 16) & 0x3FF) << 10) | (((s1 >> 16) & 0x7FF) << 20)
    return (c ^ (c << 1)) & M
out = [nxt(), nxt(), nxt()]
fill = []
for _ in range(16):
    step(); step(); s = step()
    fill.append(((s >> 16) ^ (s >> 17)) & 0xFF)
state ^= 0xC0FFEE
out += [nxt(), nxt()]
print(' '.join('%x' % v for v in out))
print(bytes(fill).hex())
)PY";
    QByteArray out, err;
    QVERIFY2(python(script, QByteArray(), &out, &err), err.constData());
    const QList<QByteArray> lines = out.trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    const QList<QByteArray> values = lines[0].split(' ');
    QCOMPARE(values.size(), 5);

    QCOMPARE(yv_rand_next(), values[0].toUInt(nullptr, 16));
    QCOMPARE(yv_rand_next(), values[1].toUInt(nullptr, 16));
    uint8_t none[1] = {0x42};
    yv_rand_fill(none, 0); // nothing filled, the state stays
    QCOMPARE(none[0], uint8_t(0x42));
    QCOMPARE(yv_rand_next(), values[2].toUInt(nullptr, 16));
    uint8_t fill[16];
    // Each byte also costs three steps, so this moves the state on by 48, as the script's loop
    // does.
    yv_rand_fill(fill, 16);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(fill), 16).toHex(), lines[1]);
    // The argument is XORed into the running state and does not replace it, so the result still
    // depends on all the draws before.
    QCOMPARE(yv_rand_seeded(0xC0FFEE), values[3].toUInt(nullptr, 16));
    // The mixed-in value stays in the state for later draws as well.
    QCOMPARE(yv_rand_next(), values[4].toUInt(nullptr, 16));
}

QTEST_GUILESS_MAIN(TestPelmoUtils)
#include "test_pelmo_utils.moc"
