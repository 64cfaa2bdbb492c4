// The Quorl codec and the zlib adapters, against published vectors, an
// independent Python model of the Quorl stream and Python's zlib.
#include "pelmo/pelmo.h"
#include "pelmo_testing.h"

#include <QtTest>

#include <vector>

using namespace pelmotest;

namespace {

// A 2 MiB pool, as the image decoder uses per payload.
class Pool
{
public:
    explicit Pool(uint32_t size = 2u << 20) : m_buf(size) { m_pool = yv_mpool_init(m_buf.data(), size); }
    operator yv_mpool *() const { return m_pool; }
    // Everything that a call allocated has been given back.
    bool clean() const { return yv_mpool_check(m_pool) == 1 && yv_mpool_used(m_pool) == 24; }

private:
    std::vector<unsigned char> m_buf;
    yv_mpool *m_pool;
};

QByteArray quorlEncode(yv_mpool *pool, const QByteArray &in, uint32_t capacity = 0)
{
    if (capacity == 0)
        capacity = uint32_t(in.size()) * 33 + 64; // a byte never needs more than 264 bits
    std::vector<unsigned char> out(capacity);
    auto *end = static_cast<unsigned char *>(
        yv_quorl_encode(pool, u8(in), uint32_t(in.size()), out.data(), capacity));
    return QByteArray(reinterpret_cast<const char *>(out.data()), int(end - out.data()));
}

// Decodes from an exact-size heap copy into an exact-size destination, so
// that AddressSanitizer sees any access beyond either.
QByteArray quorlDecode(yv_mpool *pool, const QByteArray &stream, uint32_t capacity)
{
    std::vector<unsigned char> src(stream.begin(), stream.end());
    std::vector<unsigned char> out(capacity);
    uint8_t *end = yv_quorl_decode(pool, src.empty() ? nullptr : src.data(), uint32_t(src.size()),
                                   capacity ? out.data() : nullptr, capacity);
    if (!capacity)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(out.data()), int(end - out.data()));
}

// What the Python models of Quorl share: a decoder's model step (the byte at
// rank v, whose count grows and which moves up past the ranks it overtook)
// and the code parameter after a window of 256 ranks summing to s.
const char *kPyQuorlModel = R"PY(
def take_rank(cnt, rs, v):
    b = rs[v]
    cnt[b] += 1
    j = v
    while j > 0 and cnt[rs[j - 1]] < cnt[b]:
        j -= 1
    rs[j], rs[v] = b, rs[j]
    return b
def next_k(s):
    h = 1
    while 256 * 2 ** h <= s:
        h += 1
    return h - 1
)PY";

// The Quorl stream written out in Python straight from the format rules:
// counts kept per byte value, ranks walked one by one, bits in a list.
const char *kPyQuorl = R"PY(
def quorl(data):
    counts = [[0] * 256 for _ in range(256)]
    r2s = [list(range(256)) for _ in range(256)]
    s2r = [list(range(256)) for _ in range(256)]
    k, i, s, ctx = 3, 0, 0, 0
    bits = []
    def code(v):
        bits.extend([0] * (v >> k))
        bits.append(1)
        bits.extend((v >> b) & 1 for b in range(k))
    for b in data:
        v = s2r[ctx][b]
        code(v)
        cnt, rs, sr = counts[ctx], r2s[ctx], s2r[ctx]
        cnt[b] += 1
        m = cnt[b]
        j = v
        while j > 0 and cnt[rs[j - 1]] < m:
            j -= 1
        if j < v:
            other = rs[j]
            rs[j], rs[v] = b, other
            sr[b], sr[other] = j, v
        if i == 256:
            k, i, s = next_k(s), 0, 0
        s += v
        i += 1
        ctx = b
    code(256)
    out = bytearray()
    for w in range(0, len(bits), 32):
        out += sum(bit << n for n, bit in enumerate(bits[w:w + 32])).to_bytes(4, 'little')
    return bytes(out)
def from_ranks(ranks):
    # The bytes that the model codes with exactly these ranks.
    counts = [[0] * 256 for _ in range(256)]
    r2s = [list(range(256)) for _ in range(256)]
    out, ctx = bytearray(), 0
    for v in ranks:
        ctx = take_rank(counts[ctx], r2s[ctx], v)
        out.append(ctx)
    return bytes(out)
items = read_items()
if not items:
    # Windows of 256 ranks whose sum lies on and beside each boundary where
    # the code parameter changes.
    ranks = []
    for h in range(1, 8):
        for delta in (-1, 0, 1):
            window = [1 << h] * 256
            window[0] += delta
            ranks += window
    items = [from_ranks(ranks)]
write_items([item for item in items] + [quorl(item) for item in items])
)PY";

// The Quorl decoder written out in Python straight from the format rules,
// bit by bit: only the whole words of the stream count, every word past them
// reads as 0x80000000, and decoding stops at a value above 255 or when the
// capacity is reached. Each item is a 4-byte little-endian capacity followed
// by the stream.
const char *kPyUnquorl = R"PY(
def unquorl(stream, capacity):
    if not stream:
        return b''  # nothing to read: the library decodes nothing
    nwords = len(stream) // 4
    def bit(p):
        w = p >> 5
        word = int.from_bytes(stream[4 * w:4 * w + 4], 'little') if w < nwords else 0x80000000
        return (word >> (p & 31)) & 1
    counts = [[0] * 256 for _ in range(256)]
    r2s = [list(range(256)) for _ in range(256)]
    k, i, s, ctx, pos = 3, 0, 0, 0, 0
    out = bytearray()
    while len(out) < capacity:
        zeros = 0
        while bit(pos) == 0 and zeros < 256:
            zeros += 1
            pos += 1
        if zeros >= 256 >> k:
            break
        pos += 1
        low = sum(bit(pos + n) << n for n in range(k))
        pos += k
        v = (zeros << k) | low
        ctx = take_rank(counts[ctx], r2s[ctx], v)
        out.append(ctx)
        if i == 256:
            k, i, s = next_k(s), 0, 0
        s += v
        i += 1
    return bytes(out)
write_items([unquorl(item[4:], int.from_bytes(item[:4], 'little')) for item in read_items()])
)PY";

const char *kPyCompress = R"PY(
import zlib
write_items([zlib.compress(item, 6) for item in read_items()])
)PY";

const char *kPyLevels = R"PY(
import zlib
data = read_items()[0]
write_items([zlib.compress(data, level) for level in range(10)])
)PY";

QList<QByteArray> pythonItems(const char *body, const QList<QByteArray> &items)
{
    QByteArray out, err;
    const QByteArray script = QByteArray(kPyFraming) + kPyQuorlModel + body;
    if (!python(script.constData(), frame(items), &out, &err)) {
        qWarning("python failed: %s", err.constData());
        return {};
    }
    return unframe(out);
}

QByteArray gradient(int n)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char((i / 3) & 0xFF);
    return b;
}

QByteArray allValues(int rounds)
{
    QByteArray b;
    for (int r = 0; r < rounds; ++r)
        for (int v = 0; v < 256; ++v)
            b.append(char((v * 97 + r) & 0xFF));
    return b;
}

QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}

} // namespace

class TestPelmoCodecs : public QObject
{
    Q_OBJECT

private slots:
    void quorlVectors();
    void quorlMatchesReferenceModel();
    void quorlRoundTrips_data();
    void quorlRoundTrips();
    void quorlOutputLimits();
    void quorlDecoderStaysInsideItsBuffers();
    void quorlDecoderMatchesReferenceOnAnyStream();
    void quorlPoolRefusals();
    void zlibMatchesPython();
    void zlibReadsEveryPythonLevel();
    void zlibRefusals();
};

void TestPelmoCodecs::quorlVectors()
{
    Pool pool;
    QCOMPARE(quorlEncode(pool, "abc"), hex("003000500070000000000100"));
    QCOMPARE(quorlEncode(pool, QByteArray()), hex("0000000001000000"));
    QCOMPARE(quorlDecode(pool, hex("003000500070000000000100"), 16), QByteArray("abc"));
    QCOMPARE(quorlDecode(pool, hex("0000000001000000"), 16), QByteArray());
    QVERIFY(pool.clean());
}

void TestPelmoCodecs::quorlMatchesReferenceModel()
{
    // Long enough for k to adapt several times, in both directions.
    const QList<QByteArray> inputs = {
        imageLike(64, 48, 7),
        randomBytes(1500, 11),
        QByteArray(600, 'x') + randomBytes(600, 12) + QByteArray(600, '\0'),
        allValues(4),
        QByteArray("The quick brown fox jumps over the lazy dog. ").repeated(40),
    };
    QList<QByteArray> expected = pythonItems(kPyQuorl, inputs);
    QCOMPARE(expected.size(), 2 * inputs.size());
    expected = expected.mid(inputs.size());
    Pool pool;
    for (int i = 0; i < inputs.size(); ++i) {
        QVERIFY2(quorlEncode(pool, inputs[i]) == expected[i], qPrintable(QString("input %1").arg(i)));
        QVERIFY2(quorlDecode(pool, expected[i], uint32_t(inputs[i].size())) == inputs[i],
                 qPrintable(QString("input %1").arg(i)));
    }
    QVERIFY(pool.clean());

    // Bytes chosen so that the rank sums of whole adaptation windows fall on
    // and beside 256 * 2^h, where k changes.
    const QList<QByteArray> boundary = pythonItems(kPyQuorl, {});
    QCOMPARE(boundary.size(), 2);
    QCOMPARE(quorlEncode(pool, boundary[0]), boundary[1]);
    QCOMPARE(quorlDecode(pool, boundary[1], uint32_t(boundary[0].size())), boundary[0]);
}

void TestPelmoCodecs::quorlRoundTrips_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("one byte") << QByteArray("\xff", 1);
    QTest::newRow("random 257") << randomBytes(257, 1);
    QTest::newRow("random 258") << randomBytes(258, 2);
    QTest::newRow("random 70000") << randomBytes(70000, 3);
    QTest::newRow("constant") << QByteArray(100000, char(0x80));
    QTest::newRow("gradient") << gradient(50000);
    QTest::newRow("image 320x200") << imageLike(320, 200, 4);
    QTest::newRow("all values") << allValues(64);
    QTest::newRow("long runs then noise")
        << QByteArray(3000, '\0') + randomBytes(3000, 5) + QByteArray(3000, 'z');
}

void TestPelmoCodecs::quorlRoundTrips()
{
    QFETCH(QByteArray, data);
    Pool pool;
    const QByteArray stream = quorlEncode(pool, data);
    QCOMPARE(stream.size() % 4, 0);
    QCOMPARE(quorlDecode(pool, stream, uint32_t(data.size())), data);
    // Room to spare: decoding stops at the end marker.
    QCOMPARE(quorlDecode(pool, stream, uint32_t(data.size()) + 100), data);
    QVERIFY(pool.clean());
}

void TestPelmoCodecs::quorlOutputLimits()
{
    Pool pool;
    const QByteArray data = imageLike(40, 30, 9);
    const QByteArray full = quorlEncode(pool, data);

    // The encoder stores whole words only, never past the capacity, and what
    // it stores is the start of the full stream.
    for (uint32_t capacity :
         {0u, 1u, 3u, 4u, 7u, 8u, 13u, 64u, uint32_t(full.size()) - 1, uint32_t(full.size())}) {
        std::vector<unsigned char> out(capacity + 16, 0xEE);
        auto *end = static_cast<unsigned char *>(
            yv_quorl_encode(pool, u8(data), uint32_t(data.size()), out.data(), capacity));
        const size_t n = size_t(end - out.data());
        const QString at = QString("capacity %1").arg(capacity);
        QVERIFY2(n <= capacity && n % 4 == 0, qPrintable(at));
        QVERIFY2(n + 4 > capacity, qPrintable(at)); // as many words as fit
        QVERIFY2(std::memcmp(out.data(), full.constData(), n) == 0, qPrintable(at));
        for (size_t i = capacity; i < out.size(); ++i)
            QVERIFY2(out[i] == 0xEE, qPrintable(at));
    }
    // 7 bytes of room hold one word only.
    std::vector<unsigned char> seven(7);
    QCOMPARE(static_cast<unsigned char *>(yv_quorl_encode(pool, u8(data), 3, seven.data(), 7)),
             seven.data() + 4);

    // The decoder fills a small destination exactly and stops there.
    for (uint32_t capacity : {1u, 2u, 257u, 258u, uint32_t(data.size()) - 1})
        QCOMPARE(quorlDecode(pool, full, capacity), data.left(int(capacity)));
    QVERIFY(pool.clean());
}

void TestPelmoCodecs::quorlDecoderStaysInsideItsBuffers()
{
    // Cut streams, streams whose length is not a multiple of 4 and garbage,
    // each from an exact-size copy: the decoder reads nothing past the
    // source and writes nothing past the capacity. The bytes whose code words
    // lie wholly in the kept part come out as encoded.
    Pool pool;
    const QByteArray data = imageLike(64, 64, 3);
    const QByteArray full = quorlEncode(pool, data);
    for (int cut = 0; cut <= full.size(); cut += (cut < 40 ? 1 : 97)) {
        const QByteArray got = quorlDecode(pool, full.left(cut), uint32_t(data.size()));
        QVERIFY(got.size() <= data.size());
        if (cut == full.size())
            QCOMPARE(got, data);
        else if (cut == 0)
            QCOMPARE(got, QByteArray()); // nothing to read: nothing decoded
    }
    const int wordsKept = 200;
    const QByteArray partial = quorlDecode(pool, full.left(wordsKept * 4 + 3), uint32_t(data.size()));
    // A byte costs at most 264 bits, so at least this many are certain.
    const int sure = wordsKept * 32 / 264;
    QCOMPARE(partial.left(sure), data.left(sure));

    for (uint32_t seed = 0; seed < 40; ++seed) {
        const QByteArray junk = randomBytes(int(seed * 13 % 97) + 1, seed);
        const QByteArray got = quorlDecode(pool, junk, 1000);
        QVERIFY(got.size() <= 1000);
    }
    QVERIFY(pool.clean());
}

void TestPelmoCodecs::quorlDecoderMatchesReferenceOnAnyStream()
{
    // Whatever the stream, the decoder gives exactly the bytes that the
    // format's rules give: streams cut anywhere (the rest of the capacity
    // then decodes from the 0x80000000 words past the end), lengths that are
    // not a multiple of 4, garbage, and zero runs long enough to cross a
    // 64-bit load, at k = 0 where such a run is still a byte.
    Pool pool;
    const QByteArray data = imageLike(48, 40, 5);
    const QByteArray full = quorlEncode(pool, data);
    QList<QByteArray> streams;
    QList<uint32_t> capacities;
    for (int cut : {0, 1, 5, 8, 9, 13, 16, 23, 64, 301, full.size() / 2 + 2, full.size() - 5, full.size()}) {
        streams << full.left(cut);
        capacities << uint32_t(data.size()) + 40;
    }
    streams << full;
    capacities << uint32_t(data.size()) / 3;
    for (uint32_t seed = 0; seed < 12; ++seed) {
        QByteArray junk = randomBytes(int(seed * 37 % 200) + 3, seed);
        for (int i = 0; i < junk.size(); i += 3)
            junk[i] = char(junk[i] & 0x0F); // more and longer zero runs
        streams << junk;
        capacities << 600;
    }
    // 258 values of rank 0 ("1000" at k = 3) bring k down to 0; then zero
    // runs of 60 and 200 bits are the values 60 and 200, and one of 300 ends.
    QByteArray runs(129, char(0x11));
    runs += QByteArray(7, '\0') + char(0x10) + char(0x11);
    runs += QByteArray(25, '\0') + char(0x01) + char(0x11);
    runs += QByteArray(40, '\0') + char(0x01) + QByteArray(16, char(0x5A));
    streams << runs << runs.left(150) << runs.left(171);
    capacities << 1000 << 1000 << 263;

    QList<QByteArray> items;
    for (int i = 0; i < streams.size(); ++i) {
        const uint32_t c = capacities[i];
        QByteArray item(4, '\0');
        item[0] = char(c & 0xFF);
        item[1] = char(c >> 8 & 0xFF);
        item[2] = char(c >> 16 & 0xFF);
        item[3] = char(c >> 24);
        items << item + streams[i];
    }
    const QList<QByteArray> expected = pythonItems(kPyUnquorl, items);
    QCOMPARE(expected.size(), streams.size());
    for (int i = 0; i < streams.size(); ++i)
        QVERIFY2(quorlDecode(pool, streams[i], capacities[i]) == expected[i],
                 qPrintable(QString("stream %1 (%2 bytes, capacity %3)").arg(i).arg(streams[i].size()).arg(capacities[i])));
    QVERIFY(pool.clean());
}

void TestPelmoCodecs::quorlPoolRefusals()
{
    const QByteArray data = randomBytes(500, 21);
    unsigned char out[64];
    std::memset(out, 0x11, sizeof out);
    const QByteArray stream = hex("003000500070000000000100");

    QCOMPARE(yv_quorl_encode(nullptr, u8(data), 500, out, 64), static_cast<void *>(out));
    QCOMPARE(yv_quorl_decode(nullptr, stream.constData(), 12, out, 64), out);

    // The model needs 393,216 contiguous bytes: a pool just too small gives
    // the destination back untouched, one just large enough works.
    const uint32_t justEnough = YV_QUORL_MODEL_SIZE + 80 + 24;
    for (uint32_t size : {4096u, justEnough - 8}) {
        Pool small(size);
        QCOMPARE(yv_quorl_encode(small, u8(data), 500, out, 64), static_cast<void *>(out));
        QCOMPARE(yv_quorl_decode(small, stream.constData(), 12, out, 64), out);
        QVERIFY(small.clean());
    }
    QVERIFY(std::all_of(out, out + 64, [](unsigned char c) { return c == 0x11; }));
    Pool enough(justEnough);
    QCOMPARE(quorlDecode(enough, stream, 3), QByteArray("abc"));
    QCOMPARE(yv_quorl_decode(enough, stream.constData(), 12, out, 0), out);
    QVERIFY(enough.clean());
}

void TestPelmoCodecs::zlibMatchesPython()
{
    const QList<QByteArray> inputs = {
        QByteArray("hello"),
        QByteArray(1000, '\0'),
        randomBytes(100000, 31),
        imageLike(320, 240, 32),
        QByteArray("Tolvane configures barcode scanners. ").repeated(3000),
    };
    const QList<QByteArray> expected = pythonItems(kPyCompress, inputs);
    QCOMPARE(expected.size(), inputs.size());
    Pool pool;
    for (int i = 0; i < inputs.size(); ++i) {
        const QByteArray &in = inputs[i];
        std::vector<unsigned char> out(in.size() + in.size() / 100 + 64);
        const uint32_t n =
            yv_zlib_compress(pool, u8(in), uint32_t(in.size()), out.data(), uint32_t(out.size()));
        QVERIFY2(QByteArray(reinterpret_cast<const char *>(out.data()), int(n)) == expected[i],
                 qPrintable(QString("input %1").arg(i)));
        QVERIFY(pool.clean());
    }
}

void TestPelmoCodecs::zlibReadsEveryPythonLevel()
{
    const QByteArray data = imageLike(200, 150, 41) + randomBytes(5000, 42);
    const QList<QByteArray> streams = pythonItems(kPyLevels, {data});
    QCOMPARE(streams.size(), 10);
    Pool pool;
    for (int level = 0; level < 10; ++level) {
        const std::vector<unsigned char> src(streams[level].begin(), streams[level].end());
        std::vector<unsigned char> out(data.size());
        QCOMPARE(yv_zlib_uncompress(pool, src.data(), uint32_t(src.size()), out.data(), uint32_t(out.size())),
                 uint32_t(data.size()));
        QVERIFY2(std::memcmp(out.data(), data.constData(), out.size()) == 0,
                 qPrintable(QString::number(level)));
        QVERIFY(pool.clean());
    }
}

void TestPelmoCodecs::zlibRefusals()
{
    Pool pool;
    const QByteArray data = QByteArray(1000, '\0');
    std::vector<unsigned char> stream(1000);
    // 1000 zero bytes make a short stream with the default header.
    const uint32_t n = yv_zlib_compress(pool, u8(data), 1000, stream.data(), 1000);
    QVERIFY(n > 2 && n < 100);
    QCOMPARE(stream[0], 0x78);
    QCOMPARE(stream[1], 0x9C);
    stream.resize(n);
    std::vector<unsigned char> out(1000);
    QCOMPARE(yv_zlib_uncompress(pool, stream.data(), n, out.data(), 1000), 1000u);

    struct Case
    {
        const char *what;
        std::vector<unsigned char> src;
        uint32_t capacity;
    };
    std::vector<unsigned char> badAdler = stream;
    badAdler[n - 2] ^= 0x01;
    std::vector<unsigned char> cut(stream.begin(), stream.end() - 5);
    std::vector<unsigned char> noHeader(stream.begin() + 2, stream.end());
    const Case cases[] = {
        {"one byte too small", stream, 999},
        {"flipped Adler-32 byte", badAdler, 1000},
        {"cut short", cut, 1000},
        {"no zlib header", noHeader, 1000},
        {"garbage", {0x12, 0x34, 0x56, 0x78, 0x9a}, 1000},
    };
    for (const Case &c : cases) {
        std::vector<unsigned char> dst(c.capacity);
        QVERIFY2(yv_zlib_uncompress(pool, c.src.data(), uint32_t(c.src.size()), dst.data(), c.capacity) == 0,
                 c.what);
        QVERIFY2(pool.clean(), c.what); // an error path gives every block back too
    }

    // Output that does not fit, a null pool, or pools too small for the
    // stream state all end in 0.
    std::vector<unsigned char> tiny(10);
    const QByteArray noise = randomBytes(5000, 51);
    QCOMPARE(yv_zlib_compress(pool, u8(noise), 5000, tiny.data(), 10), 0u);
    QVERIFY(pool.clean());
    QCOMPARE(yv_zlib_compress(nullptr, u8(data), 1000, out.data(), 1000), 0u);
    QCOMPARE(yv_zlib_uncompress(nullptr, stream.data(), n, out.data(), 1000), 0u);
    for (uint32_t size : {4096u, 65536u}) {
        Pool small(size);
        QCOMPARE(yv_zlib_compress(small, u8(data), 1000, out.data(), 1000), 0u);
        QVERIFY(small.clean());
    }
    Pool small(4096);
    QCOMPARE(yv_zlib_uncompress(small, stream.data(), n, out.data(), 1000), 0u);
    QVERIFY(small.clean());
}

QTEST_GUILESS_MAIN(TestPelmoCodecs)
#include "test_pelmo_codecs.moc"
