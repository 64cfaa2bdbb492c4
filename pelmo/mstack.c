/*
 * Linear stack inside a caller's buffer.
 *
 * Header at the buffer start (4-aligned):
 *   0 magic u32 | 8 peak ptr | 16 base ptr | 24 capacity u32 | 28 free u32 | 32 top ptr
 * Each block is its size raised to a multiple of 4, followed by a 16-byte
 * trailer: block start ptr, u32 raised size, 4 unused bytes. The top always
 * lies at the base or just behind a trailer; top - base + free = capacity.
 */
#include "pelmo_internal.h"

enum
{
    ST_MAGIC = 0,
    ST_PEAK = 8,
    ST_BASE = 16,
    ST_CAPACITY = 24,
    ST_FREE = 28,
    ST_TOP = 32,
    TR_START = 0,
    TR_SIZE = 8,
    TR_UNUSED = 12,
};

int pelmo_mstack_valid(const yv_mstack *stack)
{
    return stack && pelmo_get_u32(stack, ST_MAGIC) == YV_MSTACK_MAGIC;
}

yv_mstack *yv_mstack_init(void *buffer, uint32_t size)
{
    if (!buffer || ((uintptr_t)buffer & 3u) || size < YV_MSTACK_MIN_SIZE)
        return NULL;
    unsigned char *b = (unsigned char *)buffer;
    pelmo_set_u32(b, ST_MAGIC, YV_MSTACK_MAGIC);
    pelmo_set_u32(b, ST_MAGIC + 4, 0);
    pelmo_set_ptr(b, ST_PEAK, NULL);
    pelmo_set_ptr(b, ST_BASE, b + YV_MSTACK_HEADER_SIZE);
    pelmo_set_u32(b, ST_CAPACITY, size - YV_MSTACK_HEADER_SIZE);
    pelmo_set_u32(b, ST_FREE, size - YV_MSTACK_HEADER_SIZE);
    pelmo_set_ptr(b, ST_TOP, b + YV_MSTACK_HEADER_SIZE);
    return (yv_mstack *)buffer;
}

int yv_mstack_reset(yv_mstack *stack)
{
    if (!pelmo_mstack_valid(stack))
        return 0;
    pelmo_set_ptr(stack, ST_TOP, pelmo_get_ptr(stack, ST_BASE));
    pelmo_set_u32(stack, ST_FREE, pelmo_get_u32(stack, ST_CAPACITY));
    return 1;
}

void *yv_mstack_push(yv_mstack *stack, uint32_t n)
{
    if (!pelmo_mstack_valid(stack) || n == 0)
        return NULL;
    /* Refuse before rounding up: a size near 2^32 would wrap to a small one. */
    if (n > pelmo_get_u32(stack, ST_CAPACITY))
        return NULL;
    const uint64_t raised = ((uint64_t)n + 3u) & ~(uint64_t)3u;
    const uint32_t free_bytes = pelmo_get_u32(stack, ST_FREE);
    if ((uint64_t)free_bytes < raised + YV_MSTACK_TRAILER_SIZE)
        return NULL;

    unsigned char *block = pelmo_get_ptr(stack, ST_TOP);
    unsigned char *trailer = block + raised;
    pelmo_set_ptr(trailer, TR_START, block);
    pelmo_set_u32(trailer, TR_SIZE, (uint32_t)raised);
    pelmo_set_u32(trailer, TR_UNUSED, 0);

    unsigned char *top = trailer + YV_MSTACK_TRAILER_SIZE;
    pelmo_set_u32(stack, ST_FREE, free_bytes - (uint32_t)(raised + YV_MSTACK_TRAILER_SIZE));
    pelmo_set_ptr(stack, ST_TOP, top);
    unsigned char *peak = pelmo_get_ptr(stack, ST_PEAK);
    if (!peak || top > peak)
        pelmo_set_ptr(stack, ST_PEAK, top);
    return block;
}

/* Reads the trailer ending at `end` and returns its block start when the
 * trailer describes a block that lies inside the stack and ends exactly
 * there; null otherwise. */
static unsigned char *trailer_block(const yv_mstack *stack, const unsigned char *end, uint32_t *raised)
{
    const unsigned char *base = pelmo_get_ptr(stack, ST_BASE);
    if ((uintptr_t)end < (uintptr_t)base + YV_MSTACK_TRAILER_SIZE)
        return NULL;
    const unsigned char *trailer = end - YV_MSTACK_TRAILER_SIZE;
    unsigned char *block = pelmo_get_ptr(trailer, TR_START);
    const uint32_t size = pelmo_get_u32(trailer, TR_SIZE);
    if ((uintptr_t)block < (uintptr_t)base)
        return NULL;
    if ((uintptr_t)block + (uint64_t)size + YV_MSTACK_TRAILER_SIZE != (uintptr_t)end)
        return NULL;
    *raised = size;
    return block;
}

int yv_mstack_pop(yv_mstack *stack, void *block)
{
    if (!pelmo_mstack_valid(stack) || !block)
        return 0;
    unsigned char *top = pelmo_get_ptr(stack, ST_TOP);
    if (top == pelmo_get_ptr(stack, ST_BASE))
        return 0;
    uint32_t raised = 0;
    unsigned char *newest = trailer_block(stack, top, &raised);
    if (!newest || newest != (unsigned char *)block)
        return 0;
    pelmo_set_ptr(stack, ST_TOP, newest);
    pelmo_set_u32(stack, ST_FREE, pelmo_get_u32(stack, ST_FREE) + raised + YV_MSTACK_TRAILER_SIZE);
    return 1;
}

void *yv_mstack_top(yv_mstack *stack)
{
    if (!pelmo_mstack_valid(stack))
        return NULL;
    return pelmo_get_ptr(stack, ST_TOP);
}

int yv_mstack_rewind(yv_mstack *stack, void *mark)
{
    if (!pelmo_mstack_valid(stack) || !mark)
        return 0;
    const unsigned char *base = pelmo_get_ptr(stack, ST_BASE);
    const uint32_t capacity = pelmo_get_u32(stack, ST_CAPACITY);
    const uintptr_t m = (uintptr_t)mark;
    if (m < (uintptr_t)base || m >= (uintptr_t)base + capacity)
        return 0;
    /* Only marks at or below the top: a mark above it would bring released
     * blocks (whose trailers may still be in memory) back to life. */
    if (m > (uintptr_t)pelmo_get_ptr(stack, ST_TOP))
        return 0;
    if (m != (uintptr_t)base) {
        uint32_t raised = 0;
        if (!trailer_block(stack, (const unsigned char *)mark, &raised))
            return 0;
    }
    pelmo_set_ptr(stack, ST_TOP, mark);
    pelmo_set_u32(stack, ST_FREE, capacity - (uint32_t)(m - (uintptr_t)base));
    return 1;
}

uint32_t yv_mstack_peak(yv_mstack *stack)
{
    if (!pelmo_mstack_valid(stack))
        return 0;
    const unsigned char *peak = pelmo_get_ptr(stack, ST_PEAK);
    if (!peak)
        return 0;
    return (uint32_t)(peak - pelmo_get_ptr(stack, ST_BASE));
}

int yv_ptrs_all_set(void *const *pointers, int32_t count)
{
    if (!pointers || count <= 0)
        return 0;
    for (int32_t i = 0; i < count; ++i)
        if (!pointers[i])
            return 0;
    return 1;
}
