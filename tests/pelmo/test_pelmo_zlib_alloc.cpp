// The allocation adapters that zlib calls with the pool as its opaque
// pointer. They are internal to the library, so this program builds the pool
// and adapter sources in directly.
#include "pelmo/pelmo.h"

#include <QtTest>

#include <cstring>
#include <vector>

extern "C" {
void *yv_zlib_pool_alloc(void *opaque, unsigned items, unsigned size);
void yv_zlib_pool_free(void *opaque, void *address);
}

class TestPelmoZlibAlloc : public QObject
{
    Q_OBJECT

private slots:
    void productOverflowIsRefused();
};

void TestPelmoZlibAlloc::productOverflowIsRefused()
{
    std::vector<unsigned char> buf(1u << 20);
    yv_mpool *pool = yv_mpool_init(buf.data(), uint32_t(buf.size()));

    // items x size beyond 32 bits must not wrap into a small block.
    QCOMPARE(yv_zlib_pool_alloc(pool, 0x10000u, 0x10001u), nullptr);
    QCOMPARE(yv_zlib_pool_alloc(pool, 0x80000000u, 2u), nullptr);
    QCOMPARE(yv_zlib_pool_alloc(pool, 0xFFFFFFFFu, 0xFFFFFFFFu), nullptr);
    QCOMPARE(yv_mpool_used(pool), 24u);

    void *p = yv_zlib_pool_alloc(pool, 1000u, 33u);
    QVERIFY(p);
    std::memset(p, 0x77, 33000);
    QCOMPARE(yv_mpool_check(pool), 1);
    yv_zlib_pool_free(pool, p);
    QCOMPARE(yv_mpool_used(pool), 24u);

    // Without a pool nothing is allocated, and freeing is a no-op.
    QCOMPARE(yv_zlib_pool_alloc(nullptr, 1u, 1u), nullptr);
    yv_zlib_pool_free(nullptr, buf.data());
}

QTEST_GUILESS_MAIN(TestPelmoZlibAlloc)
#include "test_pelmo_zlib_alloc.moc"
