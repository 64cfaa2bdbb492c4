// Decoders running at the same time on different threads, each with its own
// pool, must not disturb each other: every codec state belongs to its call.
#include "pelmo/pelmo.h"
#include "pelmo_testing.h"
#include "testsupport.h"

#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace pelmotest;

// Prepares every input and its compressed forms on one thread, then lets four workers decode them
// at once, each with its own pool, while sharing only read-only inputs and an atomic error count.
// Results are judged after all workers have ended.
class TestPelmoThreads : public QObject
{
    Q_OBJECT

private slots:
    void concurrentDecodesStayIndependent();
};

void TestPelmoThreads::concurrentDecodesStayIndependent()
{
    const int threads = 4;
    const int rounds = 12;
    std::vector<QByteArray> images, quorl, zlib;
    {
        // The pool lives inside this buffer, so the buffer must outlast each use of the pool.
        std::vector<unsigned char> buf(2u << 20);
        yv_mpool *pool = yv_mpool_init(buf.data(), uint32_t(buf.size()));
        for (int t = 0; t < threads; ++t) {
            // Different statistics per thread, so a shared model would show.
            QByteArray image = t % 2 ? imageLike(160, 100, uint32_t(t)) : randomBytes(16000, uint32_t(t));
            // Random bytes do not shrink, so the buffer leaves room for growth: 16000 input bytes
            // get 32064.
            std::vector<unsigned char> out(size_t(image.size()) * 2 + 64);
            // This encoder returns the end of its output, not a length, so the size comes from a
            // pointer difference.
            auto *end = static_cast<unsigned char *>(
                yv_quorl_encode(pool, u8(image), uint32_t(image.size()), out.data(), uint32_t(out.size())));
            quorl.emplace_back(reinterpret_cast<const char *>(out.data()), int(end - out.data()));
            const uint32_t n =
                yv_zlib_compress(pool, u8(image), uint32_t(image.size()), out.data(), uint32_t(out.size()));
            QVERIFY(n);
            zlib.emplace_back(reinterpret_cast<const char *>(out.data()), int(n));
            images.push_back(image);
        }
    }

    // A failing Qt Test macro only returns from the function it stands in, so workers count
    // mismatches here and the test function makes the final check.
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            // The lambda takes t by value because the loop goes on changing it.
            std::vector<unsigned char> buf(2u << 20);
            std::vector<uint8_t> out(size_t(images[t].size()));
            for (int r = 0; r < rounds; ++r) {
                // Initialising again over the same buffer gives every round a fresh pool without
                // freeing single blocks.
                yv_mpool *pool = yv_mpool_init(buf.data(), uint32_t(buf.size()));
                uint8_t *end = yv_quorl_decode(pool, quorl[t].constData(), uint32_t(quorl[t].size()),
                                               out.data(), uint32_t(out.size()));
                if (end - out.data() != images[t].size() ||
                    std::memcmp(out.data(), images[t].constData(), out.size()))
                    failures++;
                const uint32_t n = yv_zlib_uncompress(pool, u8(zlib[t]), uint32_t(zlib[t].size()), out.data(),
                                                      uint32_t(out.size()));
                if (n != uint32_t(images[t].size()) ||
                    std::memcmp(out.data(), images[t].constData(), out.size()))
                    failures++;
            }
        });
    // Joining comes before the count is read, and before the locals that the workers hold by
    // reference go away.
    for (std::thread &w : workers)
        testsupport::joinWithin(w, "a decoding thread");
    QCOMPARE(failures.load(), 0);
}

QTEST_GUILESS_MAIN(TestPelmoThreads)
#include "test_pelmo_threads.moc"
