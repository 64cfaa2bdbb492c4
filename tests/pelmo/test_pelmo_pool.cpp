// The heap pool and the linear stack: placement rules, refusals, and a
// randomized run against a shadow model at every buffer alignment.
#include "pelmo/pelmo.h"
#include "pelmo_testing.h"

#include <QtTest>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

using pelmotest::OffsetBuffer;

namespace {

using uchar = unsigned char;

// Where the pool puts things in a buffer, as the layout rules give it.
struct Layout
{
    uchar *header;
    uchar *firstPayload;
    uchar *sentinel;
    uint32_t wholeFree; // payload size of the single free block of a fresh pool
};

Layout layoutOf(uchar *buf, uint32_t size)
{
    const uintptr_t b = reinterpret_cast<uintptr_t>(buf);
    const uintptr_t h = (b + 3) & ~uintptr_t(3);
    const uintptr_t fp = (h + 80 + 7) & ~uintptr_t(7);
    const uintptr_t s = ((b + size) & ~uintptr_t(3)) - 24;
    return {buf + (h - b), buf + (fp - b), buf + (s - b), uint32_t(s - fp)};
}

uintptr_t addr(const void *p)
{
    return reinterpret_cast<uintptr_t>(p);
}

} // namespace

class TestPelmoPool : public QObject
{
    Q_OBJECT

private slots:
    void poolInitRefusesAndPlaces_data();
    void poolInitRefusesAndPlaces();
    void poolAllocationPlacement();
    void poolFreeOrderMergesIntoOneBlock();
    void poolShrink();
    void poolRefusesForeignPointers();
    void poolBadHandles();
    void poolResetKeepsStack();
    void poolFreeArrayAndAllSet();
    void stackBasics_data();
    void stackBasics();
    void stackRewindAndPeak();
    void stackRefusesOversizedPushes();
    void stackThroughPool();
    void randomizedAgainstModel_data();
    void randomizedAgainstModel();
};

void TestPelmoPool::poolInitRefusesAndPlaces_data()
{
    QTest::addColumn<unsigned>("residue");
    for (unsigned r = 0; r < 8; ++r)
        QTest::addRow("start%%8=%u", r) << r;
}

void TestPelmoPool::poolInitRefusesAndPlaces()
{
    QFETCH(unsigned, residue);
    for (uint32_t size : {4096u, 4097u, 4099u, 70001u}) {
        OffsetBuffer buf(size, residue);
        const Layout l = layoutOf(buf.data(), size);
        QCOMPARE(yv_mpool_init(buf.data(), 4095), nullptr);
        QCOMPARE(yv_mpool_init(nullptr, size), nullptr);

        yv_mpool *pool = yv_mpool_init(buf.data(), size);
        QCOMPARE(reinterpret_cast<uchar *>(pool), l.header);
        QCOMPARE(yv_mpool_check(pool), 1);
        QCOMPARE(yv_mpool_used(pool), 24u);
        if (residue == 0)
            QCOMPARE(l.firstPayload, buf.data() + 80);

        // The one free block spans everything up to the sentinel.
        QCOMPARE(yv_mpool_alloc(pool, l.wholeFree + 1), nullptr);
        void *all = yv_mpool_alloc(pool, l.wholeFree);
        QCOMPARE(static_cast<uchar *>(all), l.firstPayload);
        QCOMPARE(addr(all) % 8, 0u);
        QCOMPARE(yv_mpool_check(pool), 1);
        QCOMPARE(yv_mpool_alloc(pool, 1), nullptr); // nothing free any more
        QCOMPARE(yv_mpool_free(pool, all), 1);
        QCOMPARE(static_cast<uchar *>(yv_mpool_alloc(pool, 1)), l.firstPayload);
        QCOMPARE(yv_mpool_check(pool), 1);
    }

    // The range form is the same pool; an empty or reversed range is refused.
    OffsetBuffer buf(8192, residue);
    QCOMPARE(yv_mpool_init_range(buf.data(), buf.data()), nullptr);
    QCOMPARE(yv_mpool_init_range(buf.data() + 10, buf.data()), nullptr);
    QCOMPARE(yv_mpool_init_range(buf.data(), buf.data() + 4095), nullptr);
    yv_mpool *pool = yv_mpool_init_range(buf.data(), buf.data() + 8192);
    QCOMPARE(reinterpret_cast<uchar *>(pool), layoutOf(buf.data(), 8192).header);
    QCOMPARE(yv_mpool_check(pool), 1);
}

void TestPelmoPool::poolAllocationPlacement()
{
    OffsetBuffer buf(4096, 0);
    yv_mpool *pool = yv_mpool_init(buf.data(), 4096);
    QCOMPARE(yv_mpool_alloc(pool, 0), nullptr);
    QCOMPARE(yv_mpool_alloc(pool, 4097), nullptr);

    // 1 byte takes an 8-byte slot; the next payload follows a 24-byte header.
    auto *a = static_cast<uchar *>(yv_mpool_alloc(pool, 1));
    QCOMPARE(a, buf.data() + 80);
    auto *b = static_cast<uchar *>(yv_mpool_alloc(pool, 100));
    QCOMPARE(b, a + 32);
    QCOMPARE(addr(b) % 8, 0u);

    // Used bytes: the remaining free block counts 24, a block in use the
    // distance from its header to the next header.
    OffsetBuffer fresh(4096, 0);
    yv_mpool *p2 = yv_mpool_init(fresh.data(), 4096);
    QCOMPARE(yv_mpool_used(p2), 24u);
    QVERIFY(yv_mpool_alloc(p2, 100));
    QCOMPARE(yv_mpool_used(p2), 24u + (24u + 104u));
    QCOMPARE(yv_mpool_check(p2), 1);
}

void TestPelmoPool::poolFreeOrderMergesIntoOneBlock()
{
    for (unsigned residue : {0u, 3u, 4u}) {
        OffsetBuffer buf(8192, residue);
        const Layout l = layoutOf(buf.data(), 8192);
        yv_mpool *pool = yv_mpool_init(buf.data(), 8192);
        void *first = yv_mpool_alloc(pool, 40);
        void *middle = yv_mpool_alloc(pool, 333);
        void *last = yv_mpool_alloc(pool, 7);
        QVERIFY(first && middle && last);
        QCOMPARE(yv_mpool_free(pool, middle), 1);
        QCOMPARE(yv_mpool_check(pool), 1);
        QCOMPARE(yv_mpool_free(pool, first), 1);
        QCOMPARE(yv_mpool_check(pool), 1);
        QCOMPARE(yv_mpool_free(pool, last), 1);
        QCOMPARE(yv_mpool_check(pool), 1);
        // A single free block again: the whole size fits at the start.
        QCOMPARE(yv_mpool_used(pool), 24u);
        QCOMPARE(static_cast<uchar *>(yv_mpool_alloc(pool, l.wholeFree)), l.firstPayload);
    }
}

void TestPelmoPool::poolShrink()
{
    OffsetBuffer buf(4096, 0);
    yv_mpool *pool = yv_mpool_init(buf.data(), 4096);
    auto *a = static_cast<uchar *>(yv_mpool_alloc(pool, 100));
    auto *b = static_cast<uchar *>(yv_mpool_alloc(pool, 16));
    QCOMPARE(b, a + 128);
    const uint32_t used = yv_mpool_used(pool);

    // 4 bytes go into the slack only: nothing is given back to the pool.
    QCOMPARE(yv_mpool_shrink(pool, a, 4), 1);
    QCOMPARE(yv_mpool_used(pool), used);
    QCOMPARE(yv_mpool_check(pool), 1);

    // 64 more: the tail becomes a free block right behind the kept 32 bytes,
    // and the next small allocation lands there (first fit from the lowest).
    QCOMPARE(yv_mpool_shrink(pool, a, 64), 1);
    QCOMPARE(yv_mpool_check(pool), 1);
    QVERIFY(yv_mpool_used(pool) < used);
    auto *c = static_cast<uchar *>(yv_mpool_alloc(pool, 40));
    QCOMPARE(c, a + 32 + 24);
    QCOMPARE(yv_mpool_check(pool), 1);

    // Shrinking by the whole size frees; a free block cannot be shrunk.
    QCOMPARE(yv_mpool_shrink(pool, c, 40), 1);
    QCOMPARE(yv_mpool_shrink(pool, c, 1), 0);
    QCOMPARE(yv_mpool_check(pool), 1);

    // The tail merges with a free block behind it.
    QCOMPARE(yv_mpool_free(pool, b), 1);
    QCOMPARE(yv_mpool_shrink(pool, a, 30), 1);
    QCOMPARE(yv_mpool_free(pool, a), 1);
    QCOMPARE(yv_mpool_used(pool), 24u);
    QCOMPARE(yv_mpool_check(pool), 1);
}

void TestPelmoPool::poolRefusesForeignPointers()
{
    OffsetBuffer buf(8192, 4);
    const Layout l = layoutOf(buf.data(), 8192);
    yv_mpool *pool = yv_mpool_init(buf.data(), 8192);
    auto *a = static_cast<uchar *>(yv_mpool_alloc(pool, 200));
    auto *b = static_cast<uchar *>(yv_mpool_alloc(pool, 16));
    auto *c = static_cast<uchar *>(yv_mpool_alloc(pool, 16));
    QVERIFY(a && b && c);
    std::memset(a, 0xA5, 200);

    const struct
    {
        const char *what;
        void *p;
    } foreign[] = {
        {"null", nullptr},
        {"inside a payload", a + 64},
        {"inside a payload, misaligned", a + 13},
        {"pool header", l.header},
        {"below the first block", l.firstPayload - 8},
        {"the sentinel", l.sentinel + 24},
        {"past the buffer", buf.data() + 9000},
    };
    for (const auto &f : foreign) {
        QVERIFY2(yv_mpool_free(pool, f.p) == 0, f.what);
        QVERIFY2(yv_mpool_shrink(pool, f.p, 1) == 0, f.what);
        QVERIFY2(yv_mpool_check(pool) == 1, f.what);
    }

    // A copy of a real header inside a payload carries the tag but its links
    // do not lead back to it: refused, and the pool stays whole.
    std::memcpy(a + 64, b - 24, 24);
    QCOMPARE(yv_mpool_free(pool, a + 88), 0);
    QCOMPARE(yv_mpool_check(pool), 1);

    // A second free of a block that still has its header is harmless; once it
    // is merged into a free neighbour, its cleared header is refused.
    QCOMPARE(yv_mpool_free(pool, b), 1);
    QCOMPARE(yv_mpool_free(pool, b), 1);
    QCOMPARE(yv_mpool_check(pool), 1);
    QCOMPARE(yv_mpool_free(pool, c), 1); // merges c into b's free block
    QCOMPARE(yv_mpool_free(pool, c), 0);
    QCOMPARE(yv_mpool_check(pool), 1);
    QCOMPARE(yv_mpool_free(pool, a), 1);
    QCOMPARE(yv_mpool_used(pool), 24u);
}

void TestPelmoPool::poolBadHandles()
{
    std::vector<unsigned char> zeros(8192, 0);
    yv_mpool *noMagic = reinterpret_cast<yv_mpool *>(zeros.data());
    std::vector<unsigned char> stackBuf(2048);
    yv_mstack *stack = yv_mstack_init(stackBuf.data(), 2048);
    void *ptrs[2] = {zeros.data() + 100, nullptr};

    for (yv_mpool *bad : {static_cast<yv_mpool *>(nullptr), noMagic}) {
        QCOMPARE(yv_mpool_reset(bad), 0);
        QCOMPARE(yv_mpool_alloc(bad, 8), nullptr);
        QCOMPARE(yv_mpool_free(bad, zeros.data() + 100), 0);
        QCOMPARE(yv_mpool_shrink(bad, zeros.data() + 100, 4), 0);
        QCOMPARE(yv_mpool_free_array(bad, ptrs, 2), 0);
        QCOMPARE(yv_mpool_check(bad), 0);
        QCOMPARE(yv_mpool_used(bad), 0u);
        QCOMPARE(yv_mpool_attach_mstack(bad, stack), 0);
        QCOMPARE(yv_mpool_detach_mstack(bad), nullptr);
        QCOMPARE(yv_mstack_where(bad), nullptr);
        QCOMPARE(yv_mpool_has_mstack(bad), 0);
        QCOMPARE(yv_mpool_mstack_push(bad, 8), nullptr);
        QCOMPARE(yv_mpool_mstack_pop(bad, stackBuf.data() + 40), 0);
        QCOMPARE(yv_mpool_mstack_top(bad), nullptr);
        QCOMPARE(yv_mpool_mstack_rewind(bad, stackBuf.data() + 40), 0);
        QCOMPARE(yv_mpool_mstack_peak(bad), 0u);
        QCOMPARE(yv_quorl_decode(bad, "\x01\0\0\0", 4, zeros.data(), 16), zeros.data());
        QCOMPARE(yv_zlib_compress(bad, zeros.data(), 100, zeros.data() + 200, 200), 0u);
    }
    // all_set tests only the pool pointer for null.
    void *set[2] = {zeros.data(), zeros.data() + 1};
    QCOMPARE(yv_mpool_all_set(nullptr, set, 2), 0);
    QCOMPARE(yv_mpool_all_set(noMagic, set, 2), 1);
    QVERIFY(std::all_of(zeros.begin(), zeros.end(), [](unsigned char ch) { return ch == 0; }));
}

void TestPelmoPool::poolResetKeepsStack()
{
    OffsetBuffer buf(16384, 5);
    const Layout l = layoutOf(buf.data(), 16384);
    yv_mpool *pool = yv_mpool_init(buf.data(), 16384);
    std::vector<unsigned char> stackBuf(1024);
    yv_mstack *stack = yv_mstack_init(stackBuf.data(), 1024);
    QCOMPARE(yv_mpool_attach_mstack(pool, stack), 1);
    QVERIFY(yv_mpool_alloc(pool, 1000));
    QVERIFY(yv_mpool_alloc(pool, 3000));
    QCOMPARE(yv_mpool_reset(pool), 1);
    QCOMPARE(yv_mpool_check(pool), 1);
    QCOMPARE(yv_mpool_used(pool), 24u);
    QCOMPARE(yv_mstack_where(pool), stack);
    QCOMPARE(static_cast<uchar *>(yv_mpool_alloc(pool, l.wholeFree)), l.firstPayload);
    QCOMPARE(yv_mpool_detach_mstack(pool), stack);
    QCOMPARE(yv_mpool_has_mstack(pool), 0);
}

void TestPelmoPool::poolFreeArrayAndAllSet()
{
    OffsetBuffer buf(8192, 0);
    yv_mpool *pool = yv_mpool_init(buf.data(), 8192);
    void *p[4] = {yv_mpool_alloc(pool, 10), nullptr, yv_mpool_alloc(pool, 20), yv_mpool_alloc(pool, 30)};
    QCOMPARE(yv_mpool_all_set(pool, p, 4), 0);
    QCOMPARE(yv_mpool_all_set(pool, p, 1), 1);
    QCOMPARE(yv_mpool_all_set(pool, p, 0), 0);
    QCOMPARE(yv_mpool_all_set(pool, nullptr, 1), 0);
    QCOMPARE(yv_ptrs_all_set(p + 2, 2), 1);
    QCOMPARE(yv_ptrs_all_set(p, -1), 0);

    // A failure stops the walk: the entries behind it stay allocated.
    void *q[3] = {p[0], static_cast<uchar *>(p[2]) + 8, p[3]};
    QCOMPARE(yv_mpool_free_array(pool, q, 3), 0);
    QCOMPARE(yv_mpool_free(pool, p[3]), 1); // was still allocated
    QCOMPARE(yv_mpool_free_array(pool, p, 0), 0);
    void *r[2] = {nullptr, p[2]};
    QCOMPARE(yv_mpool_free_array(pool, r, 2), 1);
    QCOMPARE(yv_mpool_used(pool), 24u);
    QCOMPARE(yv_mpool_check(pool), 1);
}

void TestPelmoPool::stackBasics_data()
{
    QTest::addColumn<unsigned>("residue");
    QTest::addRow("8-aligned") << 0u;
    QTest::addRow("4 mod 8") << 4u;
}

void TestPelmoPool::stackBasics()
{
    QFETCH(unsigned, residue);
    OffsetBuffer buf(1024, residue);
    QCOMPARE(yv_mstack_init(buf.data(), 1023), nullptr);
    QCOMPARE(yv_mstack_init(buf.data() + 2, 1000), nullptr);
    QCOMPARE(yv_mstack_init(nullptr, 1024), nullptr);

    yv_mstack *s = yv_mstack_init(buf.data(), 1024);
    QCOMPARE(reinterpret_cast<uchar *>(s), buf.data());
    uchar *base = buf.data() + 40;
    QCOMPARE(static_cast<uchar *>(yv_mstack_top(s)), base);
    QCOMPARE(yv_mstack_peak(s), 0u);
    QCOMPARE(yv_mstack_pop(s, base), 0); // empty

    // 1 byte takes 4 plus the 16-byte trailer.
    auto *a = static_cast<uchar *>(yv_mstack_push(s, 1));
    QCOMPARE(a, base);
    QCOMPARE(static_cast<uchar *>(yv_mstack_top(s)), base + 20);
    QCOMPARE(yv_mstack_peak(s), 20u);
    auto *b = static_cast<uchar *>(yv_mstack_push(s, 10));
    QCOMPARE(b, base + 20);

    QCOMPARE(yv_mstack_pop(s, a), 0); // not the newest: nothing changes
    QCOMPARE(static_cast<uchar *>(yv_mstack_top(s)), base + 20 + 12 + 16);
    QCOMPARE(yv_mstack_pop(s, b), 1);
    QCOMPARE(yv_mstack_pop(s, a), 1);
    QCOMPARE(static_cast<uchar *>(yv_mstack_top(s)), base);

    // Capacity 984: a push that uses up exactly the free space fits, one byte
    // more does not.
    QCOMPARE(yv_mstack_push(s, 969), nullptr);
    auto *all = static_cast<uchar *>(yv_mstack_push(s, 968));
    QCOMPARE(all, base);
    QCOMPARE(yv_mstack_push(s, 1), nullptr);
    QCOMPARE(yv_mstack_peak(s), 984u);
    std::memset(all, 0x5A, 968);
    QCOMPARE(yv_mstack_pop(s, all), 1);
}

void TestPelmoPool::stackRewindAndPeak()
{
    OffsetBuffer buf(2048, 4);
    yv_mstack *s = yv_mstack_init(buf.data(), 2048);
    uchar *base = buf.data() + 40;
    QVERIFY(yv_mstack_push(s, 8));
    void *mark = yv_mstack_top(s);
    auto *x = static_cast<uchar *>(yv_mstack_push(s, 100));
    QVERIFY(yv_mstack_push(s, 3));
    QVERIFY(yv_mstack_push(s, 50));
    void *high = yv_mstack_top(s);

    QCOMPARE(yv_mstack_rewind(s, x + 4), 0);    // inside a block
    QCOMPARE(yv_mstack_rewind(s, base - 4), 0); // below the base
    QCOMPARE(yv_mstack_rewind(s, mark), 1);     // three blocks at once
    QCOMPARE(yv_mstack_top(s), mark);
    QCOMPARE(yv_mstack_rewind(s, high), 0); // released blocks stay released
    QCOMPARE(yv_mstack_pop(s, x), 0);
    QCOMPARE(static_cast<uchar *>(yv_mstack_push(s, 4)), x); // space reused

    // The peak records the highest point since initialisation.
    const uint32_t peak = uint32_t(static_cast<uchar *>(high) - base);
    QCOMPARE(yv_mstack_peak(s), peak);
    QCOMPARE(yv_mstack_reset(s), 1);
    QCOMPARE(static_cast<uchar *>(yv_mstack_top(s)), base);
    QCOMPARE(yv_mstack_peak(s), peak);
    QCOMPARE(yv_mstack_rewind(s, base), 1);

    std::vector<unsigned char> junk(64, 0);
    QCOMPARE(yv_mstack_reset(reinterpret_cast<yv_mstack *>(junk.data())), 0);
    QCOMPARE(yv_mstack_push(reinterpret_cast<yv_mstack *>(junk.data()), 4), nullptr);
    QCOMPARE(yv_mstack_peak(nullptr), 0u);
    QCOMPARE(yv_mstack_top(nullptr), nullptr);
}

void TestPelmoPool::stackRefusesOversizedPushes()
{
    // Sizes near 2^32 would wrap to a few bytes when raised to a multiple
    // of 4; they must be refused like every size beyond the capacity.
    OffsetBuffer buf(4096, 0);
    yv_mstack *s = yv_mstack_init(buf.data(), 4096);
    for (uint32_t n : {0xFFFFFFFFu, 0xFFFFFFFDu, 0xFFFFFFF0u, 0x80000000u, 4096u - 40u + 1u})
        QVERIFY2(yv_mstack_push(s, n) == nullptr, qPrintable(QString::number(n)));
    QCOMPARE(static_cast<uchar *>(yv_mstack_top(s)), buf.data() + 40);
    QCOMPARE(yv_mstack_peak(s), 0u);
}

void TestPelmoPool::stackThroughPool()
{
    OffsetBuffer buf(8192, 1);
    yv_mpool *pool = yv_mpool_init(buf.data(), 8192);
    QCOMPARE(yv_mpool_has_mstack(pool), 0);
    QCOMPARE(yv_mpool_mstack_push(pool, 4), nullptr); // nothing attached

    // The stack lives in a pool block, at an address that is 4 mod 8.
    auto *host = static_cast<uchar *>(yv_mpool_alloc(pool, 1100));
    yv_mstack *s = yv_mstack_init(host + 4, 1096);
    QVERIFY(s);
    QCOMPARE(yv_mpool_attach_mstack(pool, s), 1);
    QCOMPARE(yv_mpool_has_mstack(pool), 1);
    auto *a = static_cast<uchar *>(yv_mpool_mstack_push(pool, 5));
    QCOMPARE(a, host + 44);
    QCOMPARE(static_cast<uchar *>(yv_mpool_mstack_top(pool)), a + 8 + 16);
    QCOMPARE(yv_mpool_mstack_peak(pool), 24u);
    QCOMPARE(yv_mpool_mstack_rewind(pool, a), 1);
    QCOMPARE(yv_mpool_mstack_pop(pool, a), 0);
    QVERIFY(yv_mpool_mstack_push(pool, 5));
    QCOMPARE(yv_mpool_mstack_pop(pool, a), 1);
    QCOMPARE(yv_mpool_check(pool), 1);

    // A stack pointer without the stack's magic is refused by every
    // forwarding function.
    std::memset(host + 4, 0, 4);
    QCOMPARE(yv_mpool_has_mstack(pool), 1);
    QCOMPARE(yv_mpool_mstack_push(pool, 4), nullptr);
    QCOMPARE(yv_mpool_mstack_top(pool), nullptr);
    QCOMPARE(yv_mpool_mstack_pop(pool, a), 0);
    QCOMPARE(yv_mpool_mstack_rewind(pool, a), 0);
    QCOMPARE(yv_mpool_mstack_peak(pool), 0u);
}

void TestPelmoPool::randomizedAgainstModel_data()
{
    QTest::addColumn<unsigned>("residue");
    for (unsigned r = 0; r < 8; ++r)
        QTest::addRow("start%%8=%u", r) << r;
}

// Thousands of random pool and stack operations. The shadow model knows every
// live block and its fill pattern; after each step the pool must pass its own
// check, and every result must agree with the model: blocks 8-aligned, inside
// the pool, never overlapping; an allocation refused only when no gap could
// hold it, and placed in the lowest gap that surely holds it; the stack's top
// and peak where the model says.
void TestPelmoPool::randomizedAgainstModel()
{
    QFETCH(unsigned, residue);
    const uint32_t size = 48 * 1024 + residue * 3 + 1;
    OffsetBuffer buf(size, residue);
    const Layout l = layoutOf(buf.data(), size);
    yv_mpool *pool = yv_mpool_init(buf.data(), size);
    QVERIFY(pool);
    std::mt19937 rng(0x5eed0000u + residue);
    auto pick = [&](uint32_t lo, uint32_t hi) { return lo + rng() % (hi - lo + 1); };

    struct Live
    {
        uint32_t n;
        uint8_t pattern;
    };
    std::map<uchar *, Live> live;
    auto fill = [](uchar *p, uint32_t n, uint8_t pat) {
        for (uint32_t i = 0; i < n; ++i)
            p[i] = uint8_t(pat + i * 7);
    };
    auto intact = [](const uchar *p, uint32_t n, uint8_t pat) {
        for (uint32_t i = 0; i < n; ++i)
            if (p[i] != uint8_t(pat + i * 7))
                return false;
        return true;
    };
    // The largest request that the space between two live blocks surely
    // holds: the free block there starts at most 35 bytes of slack behind the
    // lower block and needs its own 24-byte header.
    struct Gap
    {
        uchar *end; // header of the live block above, or the sentinel
        int64_t usable;
    };
    auto gaps = [&]() {
        std::vector<Gap> g;
        uchar *prevEnd = l.firstPayload - 24;
        for (const auto &b : live) {
            g.push_back({b.first - 24, int64_t(b.first - 24 - prevEnd) - 59});
            prevEnd = b.first + b.second.n;
        }
        g.push_back({l.sentinel, int64_t(l.sentinel - prevEnd) - 59});
        return g;
    };

    // The stack lives in a pool block, at a start of the same residue mod 8
    // as far as 4-alignment allows.
    const uint32_t stackSize = 3000;
    auto *host = static_cast<uchar *>(yv_mpool_alloc(pool, stackSize + 4));
    QVERIFY(host);
    live[host] = {stackSize + 4, 0};
    uchar *stackAt = host + (residue & 4u);
    yv_mstack *stack = yv_mstack_init(stackAt, stackSize);
    QVERIFY(stack);
    QCOMPARE(yv_mpool_attach_mstack(pool, stack), 1);
    uchar *base = stackAt + 40;
    const uint32_t capacity = stackSize - 40;
    struct Pushed
    {
        uchar *p;
        uint32_t n;
        uint32_t raised;
        uint8_t pattern;
    };
    std::vector<Pushed> pushed;
    uchar *top = base;
    uint32_t peak = 0;

    auto checkStack = [&]() -> bool {
        if (static_cast<uchar *>(yv_mpool_mstack_top(pool)) != top || yv_mpool_mstack_peak(pool) != peak)
            return false;
        for (const Pushed &b : pushed)
            if (!intact(b.p, b.n, b.pattern))
                return false;
        return true;
    };

    const int steps = 4000;
    for (int step = 0; step < steps; ++step) {
        const uint32_t op = rng() % 100;
        QString what;
        if (op < 32) {
            uint32_t n;
            const uint32_t kind = rng() % 100;
            if (kind < 70)
                n = pick(1, 256);
            else if (kind < 90)
                n = pick(257, 4096);
            else if (kind < 98)
                n = pick(4097, 20000);
            else
                n = std::vector<uint32_t>{0u, size + 1, 0xFFFFFFFFu}[rng() % 3];
            what = QString("alloc %1").arg(n);
            auto *p = static_cast<uchar *>(yv_mpool_alloc(pool, n));
            const auto g = gaps();
            if (n == 0 || n > size) {
                QVERIFY2(!p, qPrintable(what));
            } else if (!p) {
                for (const Gap &gap : g)
                    QVERIFY2(gap.usable < int64_t(n), qPrintable(what + " refused although a gap holds it"));
            } else {
                QVERIFY2(addr(p) % 8 == 0, qPrintable(what));
                QVERIFY2(p >= l.firstPayload && p + n <= l.sentinel, qPrintable(what));
                auto after = live.lower_bound(p);
                QVERIFY2(after == live.end() || p + n <= after->first - 24, qPrintable(what + " overlaps"));
                if (after != live.begin()) {
                    auto before = std::prev(after);
                    QVERIFY2(before->first + before->second.n <= p - 24, qPrintable(what + " overlaps"));
                }
                for (const Gap &gap : g)
                    QVERIFY2(!(gap.end <= p - 24 && gap.usable >= int64_t(n)),
                             qPrintable(what + " skipped a lower gap that holds it"));
                const uint8_t pat = uint8_t(rng());
                fill(p, n, pat);
                live[p] = {n, pat};
            }
        } else if (op < 57) {
            if (live.size() <= 1)
                continue;
            auto it = std::next(live.begin(), 1 + rng() % (live.size() - 1)); // never the stack's host
            what = QString("free %1 bytes").arg(it->second.n);
            QVERIFY2(intact(it->first, it->second.n, it->second.pattern), qPrintable(what));
            QCOMPARE(yv_mpool_free(pool, it->first), 1);
            live.erase(it);
        } else if (op < 67) {
            if (live.size() <= 1)
                continue;
            auto it = std::next(live.begin(), 1 + rng() % (live.size() - 1));
            Live &b = it->second;
            const uint32_t kind = rng() % 10;
            const uint32_t by = kind < 5 ? pick(0, 40) : kind < 8 ? pick(0, b.n) : b.n + pick(0, 5);
            what = QString("shrink %1 by %2").arg(b.n).arg(by);
            QCOMPARE(yv_mpool_shrink(pool, it->first, by), 1);
            if (by >= b.n) {
                live.erase(it);
            } else {
                b.n -= by;
                QVERIFY2(intact(it->first, b.n, b.pattern), qPrintable(what));
            }
        } else if (op < 72) {
            if (live.size() <= 1)
                continue;
            auto it = std::next(live.begin(), 1 + rng() % (live.size() - 1));
            if (it->second.n <= 8)
                continue;
            what = "free inside a payload";
            QCOMPARE(yv_mpool_free(pool, it->first + 8 * pick(1, it->second.n / 8)), 0);
        } else if (op < 86) {
            // Push.
            uint32_t n = pick(1, 400);
            if (rng() % 30 == 0)
                n = std::vector<uint32_t>{0u, capacity + 1, 0xFFFFFFFFu, 0xFFFFFFFDu}[rng() % 4];
            what = QString("push %1").arg(n);
            const uint64_t raised = (uint64_t(n) + 3) & ~uint64_t(3);
            const uint64_t freeBytes = capacity - uint32_t(top - base);
            const bool fits = n != 0 && n <= capacity && freeBytes >= raised + 16;
            auto *p = static_cast<uchar *>(yv_mpool_mstack_push(pool, n));
            if (!fits) {
                QVERIFY2(!p, qPrintable(what));
            } else {
                QVERIFY2(p == top, qPrintable(what));
                const uint8_t pat = uint8_t(rng());
                fill(p, n, pat);
                pushed.push_back({p, n, uint32_t(raised), pat});
                top = p + raised + 16;
                peak = std::max(peak, uint32_t(top - base));
            }
        } else if (op < 93) {
            // Pop: a block other than the newest is refused first.
            if (pushed.empty())
                continue;
            what = "pop";
            if (pushed.size() >= 2)
                QCOMPARE(yv_mpool_mstack_pop(pool, pushed[rng() % (pushed.size() - 1)].p), 0);
            QCOMPARE(yv_mpool_mstack_pop(pool, pushed.back().p), 1);
            top = pushed.back().p;
            pushed.pop_back();
        } else if (op < 99) {
            // Rewind to a valid mark, or try an invalid one.
            what = "rewind";
            if (!pushed.empty() && rng() % 3 == 0) {
                const Pushed &b = pushed[rng() % pushed.size()];
                if (b.raised >= 8)
                    QCOMPARE(yv_mpool_mstack_rewind(pool, b.p + 4), 0);
                QCOMPARE(yv_mpool_mstack_rewind(pool, top + 20), 0);
            } else {
                const size_t keep = pushed.empty() ? 0 : rng() % (pushed.size() + 1);
                uchar *mark = keep == 0 ? base : pushed[keep - 1].p + pushed[keep - 1].raised + 16;
                QCOMPARE(yv_mpool_mstack_rewind(pool, mark), 1);
                pushed.resize(keep);
                top = mark;
            }
        } else {
            what = "stack reset";
            QCOMPARE(yv_mstack_reset(stack), 1);
            pushed.clear();
            top = base;
        }

        QVERIFY2(yv_mpool_check(pool) == 1, qPrintable(QString("step %1: %2").arg(step).arg(what)));
        QVERIFY2(checkStack(), qPrintable(QString("step %1: %2").arg(step).arg(what)));
        if (step % 64 == 0) {
            for (const auto &b : live)
                if (b.first != host)
                    QVERIFY2(intact(b.first, b.second.n, b.second.pattern),
                             qPrintable(QString("step %1").arg(step)));
        }
    }

    // Everything given back: one free block spanning the pool again.
    for (const auto &b : live) {
        if (b.first != host)
            QVERIFY(intact(b.first, b.second.n, b.second.pattern));
        QCOMPARE(yv_mpool_free(pool, b.first), 1);
    }
    QCOMPARE(yv_mpool_check(pool), 1);
    QCOMPARE(yv_mpool_used(pool), 24u);
    QCOMPARE(static_cast<uchar *>(yv_mpool_alloc(pool, l.wholeFree)), l.firstPayload);
}

QTEST_GUILESS_MAIN(TestPelmoPool)
#include "test_pelmo_pool.moc"
