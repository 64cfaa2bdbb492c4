// A fixed-size byte queue shared between one producing and one consuming
// thread. The COM port keeps its send and receive bytes in two of these.
//
// A ring of size n holds at most n - 1 bytes: it is empty when the read and
// write positions meet and full when the write position is one step behind
// the read position. A write never overwrites unread bytes: it stores what
// fits and returns how many bytes that was.
#pragma once

#include <cstdint>

struct yvRingBuffer;

// A new empty ring with a data area of size bytes; null when size <= 0 or
// the allocation fails.
yvRingBuffer *yvRingBuffer_create(int32_t size);
// Releases the ring; null is accepted.
void yvRingBuffer_free(yvRingBuffer *ring);

// Drops all content. Null is accepted.
void yvRingBuffer_clear(yvRingBuffer *ring);

// Snapshots taken without the lock: exact when no other thread is moving the
// ring, otherwise a value that was true a moment ago. All give 0 for null.
int yvRingBuffer_isEmpty(const yvRingBuffer *ring);
int yvRingBuffer_isFull(const yvRingBuffer *ring);
uint32_t yvRingBuffer_used(const yvRingBuffer *ring);
uint32_t yvRingBuffer_space(const yvRingBuffer *ring);
// The size the ring was created with (0 for null).
int32_t yvRingBuffer_size(const yvRingBuffer *ring);

// Copies bytes in order until all are stored or the ring is full; returns the
// number stored (0 for a null ring or source, or a length <= 0).
uint32_t yvRingBuffer_write(yvRingBuffer *ring, const uint8_t *source, int32_t length);
// Moves up to count bytes out in order; returns the number moved (0 for a
// null ring or destination, or a count of 0).
uint32_t yvRingBuffer_read(yvRingBuffer *ring, uint32_t count, uint8_t *destination);
// As read, but leaves the bytes in the ring.
uint32_t yvRingBuffer_peek(yvRingBuffer *ring, uint32_t count, uint8_t *destination);
// Drops up to count bytes from the front; returns the number dropped (0 for
// a null ring or a count <= 0).
uint32_t yvRingBuffer_skip(yvRingBuffer *ring, int32_t count);
