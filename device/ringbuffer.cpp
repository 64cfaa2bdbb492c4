/*
 * A circular byte array with a read offset and a write offset. Writing copies bytes in at writePos
 * and reading or peeking copies them out at readPos; in both directions a run that reaches the end
 * of the array continues at its start. The operations that copy bytes or move an offset hold the
 * ring's mutex from their first load to their last store, while the state queries load the offsets
 * without it. One cell stays unused, so that equal offsets can only mean an empty ring.
 */
#include "device/ringbuffer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

// Header and data area live in one heap block; the data follows the header.
struct yvRingBuffer
{
    std::mutex lock;
    // Offsets into the data area, in 0 .. size - 1. They are atomic so that
    // the lock-free snapshots below read whole values.
    std::atomic<uint32_t> readPos{0};
    std::atomic<uint32_t> writePos{0};
    // Set once by yvRingBuffer_create and then only read, so it needs no lock.
    uint32_t size = 0;
    uint8_t *data = nullptr;
};

namespace {

// With size 8, read 6 and write 2 the content wraps: 2 + 8 - 6 = 4 bytes. Offsets below size give
// a result of at most size - 1, even when the two were loaded at different moments.
uint32_t usedOf(uint32_t read, uint32_t write, uint32_t size)
{
    return write >= read ? write - read : write + size - read;
}

// Copies count bytes out of the ring starting at offset from, across the end.
void copyOut(const yvRingBuffer *ring, uint32_t from, uint32_t count, uint8_t *destination)
{
    uint32_t first = std::min(count, ring->size - from);
    std::memcpy(destination, ring->data + from, first);
    std::memcpy(destination + first, ring->data, count - first);
}

// count must not exceed size, because the end is crossed by a single subtraction.
uint32_t advance(const yvRingBuffer *ring, uint32_t pos, uint32_t count)
{
    pos += count;
    return pos >= ring->size ? pos - ring->size : pos;
}

} // namespace

yvRingBuffer *yvRingBuffer_create(int32_t size)
{
    if (size <= 0)
        return nullptr;
    // The data area stays uninitialised; only bytes that were written before can be read out.
    void *block = ::operator new(sizeof(yvRingBuffer) + size_t(size), std::nothrow);
    if (!block)
        return nullptr;
    auto *ring = new (block) yvRingBuffer;
    ring->size = uint32_t(size);
    ring->data = static_cast<uint8_t *>(block) + sizeof(yvRingBuffer);
    return ring;
}

void yvRingBuffer_free(yvRingBuffer *ring)
{
    if (!ring)
        return;
    // Placement new needs the explicit destructor call; the data goes with the block. No other
    // thread may still use the ring.
    ring->~yvRingBuffer();
    ::operator delete(static_cast<void *>(ring));
}

void yvRingBuffer_clear(yvRingBuffer *ring)
{
    if (!ring)
        return;
    // Taken so that a clear never lands in the middle of a read or write.
    std::lock_guard<std::mutex> guard(ring->lock);
    ring->readPos.store(ring->writePos.load());
}

int yvRingBuffer_isEmpty(const yvRingBuffer *ring)
{
    if (!ring)
        return 0;
    return ring->readPos.load() == ring->writePos.load() ? 1 : 0;
}

int yvRingBuffer_isFull(const yvRingBuffer *ring)
{
    if (!ring)
        return 0;
    // A ring of size 1 is both empty and full: stepping from 0 wraps to 0.
    return advance(ring, ring->writePos.load(), 1) == ring->readPos.load() ? 1 : 0;
}

uint32_t yvRingBuffer_used(const yvRingBuffer *ring)
{
    if (!ring)
        return 0;
    return usedOf(ring->readPos.load(), ring->writePos.load(), ring->size);
}

uint32_t yvRingBuffer_space(const yvRingBuffer *ring)
{
    if (!ring)
        return 0;
    return ring->size - 1 - yvRingBuffer_used(ring);
}

int32_t yvRingBuffer_size(const yvRingBuffer *ring)
{
    return ring ? int32_t(ring->size) : 0;
}

uint32_t yvRingBuffer_write(yvRingBuffer *ring, const uint8_t *source, int32_t length)
{
    if (!ring || !source || length <= 0)
        return 0;
    std::lock_guard<std::mutex> guard(ring->lock);
    uint32_t write = ring->writePos.load();
    uint32_t space = ring->size - 1 - usedOf(ring->readPos.load(), write, ring->size);
    uint32_t count = std::min(uint32_t(length), space);
    // Size 8, read 2, write 6: 4 bytes used, 3 free. Of 5 offered bytes 3 are taken, two at
    // offsets 6 and 7 and one at 0; writePos becomes 1, one behind readPos.
    uint32_t first = std::min(count, ring->size - write);
    std::memcpy(ring->data + write, source, first);
    std::memcpy(ring->data, source + first, count - first);
    // Stored after the copy, so a snapshot never counts bytes that are not yet in place.
    ring->writePos.store(advance(ring, write, count));
    return count;
}

uint32_t yvRingBuffer_read(yvRingBuffer *ring, uint32_t count, uint8_t *destination)
{
    if (!ring || !destination || count == 0)
        return 0;
    std::lock_guard<std::mutex> guard(ring->lock);
    uint32_t read = ring->readPos.load();
    count = std::min(count, usedOf(read, ring->writePos.load(), ring->size));
    copyOut(ring, read, count, destination);
    ring->readPos.store(advance(ring, read, count));
    return count;
}

uint32_t yvRingBuffer_peek(yvRingBuffer *ring, uint32_t count, uint8_t *destination)
{
    if (!ring || !destination || count == 0)
        return 0;
    std::lock_guard<std::mutex> guard(ring->lock);
    uint32_t read = ring->readPos.load();
    count = std::min(count, usedOf(read, ring->writePos.load(), ring->size));
    copyOut(ring, read, count, destination);
    return count;
}

uint32_t yvRingBuffer_skip(yvRingBuffer *ring, int32_t count)
{
    if (!ring || count <= 0)
        return 0;
    std::lock_guard<std::mutex> guard(ring->lock);
    uint32_t read = ring->readPos.load();
    uint32_t n = std::min(uint32_t(count), usedOf(read, ring->writePos.load(), ring->size));
    ring->readPos.store(advance(ring, read, n));
    return n;
}
