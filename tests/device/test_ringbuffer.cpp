// The byte ring: capacity n - 1, the full state at the wrap point, partial
// writes that report what they stored, peek and skip, null handling, and a
// producer and a consumer thread moving a long stream through a small ring.
#include "device/ringbuffer.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct RingDeleter
{
    void operator()(yvRingBuffer *r) const { yvRingBuffer_free(r); }
};
using Ring = std::unique_ptr<yvRingBuffer, RingDeleter>;

Ring makeRing(int size)
{
    return Ring(yvRingBuffer_create(size));
}

QByteArray readAll(yvRingBuffer *ring)
{
    QByteArray out(1000, '\0');
    uint32_t n = yvRingBuffer_read(ring, 1000, reinterpret_cast<uint8_t *>(out.data()));
    out.truncate(int(n));
    return out;
}

const uint8_t *u8(const char *s)
{
    return reinterpret_cast<const uint8_t *>(s);
}

} // namespace

class TestRingBuffer : public QObject
{
    Q_OBJECT
private slots:
    void holdsSizeMinusOne();
    void fullAtWrapPoint();
    void partialWriteAcrossWrap();
    void peekAndSkip();
    void clearDropsContent();
    void nullAndZeroArguments();
    void producerAndConsumerThreads();
};

void TestRingBuffer::holdsSizeMinusOne()
{
    Ring ring = makeRing(8);
    QVERIFY(ring);
    QVERIFY(yvRingBuffer_isEmpty(ring.get()));
    QCOMPARE(yvRingBuffer_space(ring.get()), 7u);
    QCOMPARE(yvRingBuffer_write(ring.get(), u8("ABCDEFG"), 7), 7u);
    QVERIFY(yvRingBuffer_isFull(ring.get()));
    QCOMPARE(yvRingBuffer_used(ring.get()), 7u);
    QCOMPARE(yvRingBuffer_space(ring.get()), 0u);
    // An eighth byte is refused, and the content is untouched.
    QCOMPARE(yvRingBuffer_write(ring.get(), u8("H"), 1), 0u);
    QCOMPARE(readAll(ring.get()), QByteArray("ABCDEFG"));
    QVERIFY(yvRingBuffer_isEmpty(ring.get()));
}

void TestRingBuffer::fullAtWrapPoint()
{
    // Move both positions so that the write position sits on the last byte
    // of the data area with the read position at the start of the data.
    Ring ring = makeRing(8);
    QCOMPARE(yvRingBuffer_write(ring.get(), u8("xxxxxxx"), 7), 7u);
    QCOMPARE(yvRingBuffer_skip(ring.get(), 7), 7u);
    QCOMPARE(yvRingBuffer_write(ring.get(), u8("a"), 1), 1u); // write position wraps to the start
    QCOMPARE(yvRingBuffer_skip(ring.get(), 1), 1u);           // read position at the start
    QCOMPARE(yvRingBuffer_write(ring.get(), u8("1234567890"), 10), 7u);
    QVERIFY(yvRingBuffer_isFull(ring.get()));
    QCOMPARE(yvRingBuffer_write(ring.get(), u8("Z"), 1), 0u);
    QCOMPARE(readAll(ring.get()), QByteArray("1234567"));
}

void TestRingBuffer::partialWriteAcrossWrap()
{
    Ring ring = makeRing(8);
    QCOMPARE(yvRingBuffer_write(ring.get(), u8("ABCDEFG"), 7), 7u);
    uint8_t three[3];
    QCOMPARE(yvRingBuffer_read(ring.get(), 3, three), 3u);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(three), 3), QByteArray("ABC"));
    // Only three of five fit: the write says so and keeps the older bytes.
    QCOMPARE(yvRingBuffer_write(ring.get(), u8("12345"), 5), 3u);
    QCOMPARE(readAll(ring.get()), QByteArray("DEFG123"));
}

void TestRingBuffer::peekAndSkip()
{
    Ring ring = makeRing(16);
    QCOMPARE(yvRingBuffer_write(ring.get(), u8("0123456789"), 10), 10u);
    uint8_t peeked[32];
    QCOMPARE(yvRingBuffer_peek(ring.get(), 32, peeked), 10u);
    QCOMPARE(yvRingBuffer_used(ring.get()), 10u);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(peeked), 10), QByteArray("0123456789"));
    QCOMPARE(yvRingBuffer_skip(ring.get(), 2), 2u);
    QCOMPARE(readAll(ring.get()), QByteArray("23456789"));
    // Skipping more than is held drops only what is there.
    QCOMPARE(yvRingBuffer_write(ring.get(), u8("ab"), 2), 2u);
    QCOMPARE(yvRingBuffer_skip(ring.get(), 100), 2u);
    QVERIFY(yvRingBuffer_isEmpty(ring.get()));
}

void TestRingBuffer::clearDropsContent()
{
    Ring ring = makeRing(8);
    yvRingBuffer_write(ring.get(), u8("abc"), 3);
    yvRingBuffer_clear(ring.get());
    QVERIFY(yvRingBuffer_isEmpty(ring.get()));
    QCOMPARE(yvRingBuffer_write(ring.get(), u8("1234567"), 7), 7u);
    QCOMPARE(readAll(ring.get()), QByteArray("1234567"));
}

void TestRingBuffer::nullAndZeroArguments()
{
    QVERIFY(!yvRingBuffer_create(0));
    QVERIFY(!yvRingBuffer_create(-5));
    uint8_t b[4] = {1, 2, 3, 4};
    yvRingBuffer_free(nullptr);
    yvRingBuffer_clear(nullptr);
    QCOMPARE(yvRingBuffer_isEmpty(nullptr), 0);
    QCOMPARE(yvRingBuffer_isFull(nullptr), 0);
    QCOMPARE(yvRingBuffer_used(nullptr), 0u);
    QCOMPARE(yvRingBuffer_space(nullptr), 0u);
    QCOMPARE(yvRingBuffer_write(nullptr, b, 4), 0u);
    QCOMPARE(yvRingBuffer_read(nullptr, 4, b), 0u);
    QCOMPARE(yvRingBuffer_peek(nullptr, 4, b), 0u);
    QCOMPARE(yvRingBuffer_skip(nullptr, 4), 0u);

    Ring ring = makeRing(8);
    yvRingBuffer_write(ring.get(), u8("ab"), 2);
    QCOMPARE(yvRingBuffer_write(ring.get(), nullptr, 4), 0u);
    QCOMPARE(yvRingBuffer_write(ring.get(), b, 0), 0u);
    QCOMPARE(yvRingBuffer_write(ring.get(), b, -1), 0u);
    QCOMPARE(yvRingBuffer_read(ring.get(), 0, b), 0u);
    QCOMPARE(yvRingBuffer_read(ring.get(), 4, nullptr), 0u);
    QCOMPARE(yvRingBuffer_peek(ring.get(), 0, b), 0u);
    QCOMPARE(yvRingBuffer_skip(ring.get(), 0), 0u);
    QCOMPARE(yvRingBuffer_skip(ring.get(), -3), 0u);
    QCOMPARE(readAll(ring.get()), QByteArray("ab"));
}

void TestRingBuffer::producerAndConsumerThreads()
{
    // A stream far longer than the ring, in odd-sized pieces, so that both
    // positions wrap thousands of times while the other thread moves. A
    // busy machine only makes it slower: the bound is a minute in which no
    // byte moves (a ring that stays full or empty for the other side).
    constexpr uint32_t kTotal = 1u << 18;
    constexpr qint64 kStalledMs = 60000;
    auto streamByte = [](uint32_t i) { return uint8_t((i * 2654435761u) >> 13); };
    Ring ring = makeRing(61);
    std::atomic<uint32_t> firstBad{UINT32_MAX};
    std::atomic<bool> overReported{false};
    std::atomic<uint32_t> sentSoFar{0};
    std::atomic<bool> stop{false};

    std::thread producer([&] {
        uint8_t chunk[97];
        uint32_t sent = 0, step = 1;
        while (sent < kTotal && !stop) {
            uint32_t want = std::min<uint32_t>(kTotal - sent, 1 + step++ % 97);
            for (uint32_t k = 0; k < want; ++k)
                chunk[k] = streamByte(sent + k);
            uint32_t n = yvRingBuffer_write(ring.get(), chunk, int32_t(want));
            if (n > want)
                overReported = true;
            sent += n;
            sentSoFar = sent;
            if (n == 0)
                std::this_thread::yield();
        }
    });
    uint32_t received = 0, step = 3;
    uint8_t chunk[89];
    QElapsedTimer sinceMoved;
    sinceMoved.start();
    while (received < kTotal && sinceMoved.elapsed() < kStalledMs) {
        uint32_t n = yvRingBuffer_read(ring.get(), 1 + step++ % 89, chunk);
        for (uint32_t k = 0; k < n; ++k)
            if (chunk[k] != streamByte(received + k) && firstBad.load() == UINT32_MAX)
                firstBad = received + k;
        received += n;
        if (n == 0)
            std::this_thread::yield();
        else
            sinceMoved.restart();
    }
    stop = true;
    testsupport::joinWithin(producer, "the writing thread");
    QVERIFY2(received == kTotal,
             qPrintable(QString("no byte moved through the ring for a minute: %1 of %2 bytes "
                                "read, %3 written")
                            .arg(received)
                            .arg(kTotal)
                            .arg(sentSoFar.load())));
    QVERIFY(!overReported.load());
    QCOMPARE(firstBad.load(), UINT32_MAX);
    QVERIFY(yvRingBuffer_isEmpty(ring.get()));
}

QTEST_GUILESS_MAIN(TestRingBuffer)
#include "test_ringbuffer.moc"
