/*
 * Heap pool inside a caller's buffer.
 *
 * Pool header, at the first multiple of 4 at or above the buffer start:
 *   0 magic u32 | 8 buffer ptr | 16 size u32 | 24 stack ptr | 32 first ptr
 *   | 40 sentinel ptr | 48 free hint ptr                        (56 bytes)
 * Block header, directly in front of each 8-aligned payload:
 *   0 tag u16 | 2 in use u8 | 3 slack u8 | 4 size u32 | 8 previous ptr
 *   | 16 next ptr                                               (24 bytes)
 * Blocks lie in address order and tile the buffer up to an end sentinel
 * (in use, size 0) whose header sits 24 bytes below the last multiple of 4
 * in the buffer. A block in use holds its requested size and the spare bytes
 * behind it as slack; a free block's size reaches up to the next header. No
 * two free blocks are neighbours, and the free hint is the lowest free block
 * (null or the sentinel when there is none).
 */
#include "pelmo_internal.h"

enum
{
    P_MAGIC = 0,
    P_BUFFER = 8,
    P_SIZE = 16,
    P_STACK = 24,
    P_FIRST = 32,
    P_SENTINEL = 40,
    P_HINT = 48,
    B_TAG = 0,
    B_INUSE = 2,
    B_SLACK = 3,
    B_SIZE = 4,
    B_PREV = 8,
    B_NEXT = 16,
};

#define HDR YV_MPOOL_BLOCK_HEADER_SIZE

typedef unsigned char byte;

/* Addresses read from headers may be garbage in a damaged pool: compare them
 * as integers. */
#define AT(p) ((uintptr_t)(p))

static int pool_valid(const yv_mpool *pool)
{
    return pool && pelmo_get_u32(pool, P_MAGIC) == YV_MPOOL_MAGIC;
}

/* Block header accessors. */
static uint16_t b_tag(const byte *b)
{
    return pelmo_get_u16(b, B_TAG);
}
static int b_inuse(const byte *b)
{
    return pelmo_get_u8(b, B_INUSE) != 0;
}
static uint8_t b_slack(const byte *b)
{
    return pelmo_get_u8(b, B_SLACK);
}
static uint32_t b_size(const byte *b)
{
    return pelmo_get_u32(b, B_SIZE);
}
static byte *b_prev(const byte *b)
{
    return pelmo_get_ptr(b, B_PREV);
}
static byte *b_next(const byte *b)
{
    return pelmo_get_ptr(b, B_NEXT);
}

static void b_write(byte *b, uint16_t tag, int inuse, uint8_t slack, uint32_t size, const byte *prev,
                    const byte *next)
{
    pelmo_set_u16(b, B_TAG, tag);
    pelmo_set_u8(b, B_INUSE, (uint8_t)(inuse ? 1 : 0));
    pelmo_set_u8(b, B_SLACK, slack);
    pelmo_set_u32(b, B_SIZE, size);
    pelmo_set_ptr(b, B_PREV, prev);
    pelmo_set_ptr(b, B_NEXT, next);
}

/* Space from a free block's payload up to the next header. */
static uint32_t span_to(const byte *b, const byte *next)
{
    return (uint32_t)(next - b - HDR);
}

/* Block `a` swallows its free successor `b`; b's header is cleared so that a
 * stale pointer to it is refused later. */
static void absorb(byte *a, byte *b)
{
    byte *after = b_next(b);
    pelmo_set_ptr(a, B_NEXT, after);
    pelmo_set_ptr(after, B_PREV, a);
    pelmo_set_u32(a, B_SIZE, span_to(a, after));
    pelmo_set_u16(b, B_TAG, 0);
    pelmo_set_u32(b, B_SIZE, 0);
}

static void lower_hint(yv_mpool *pool, byte *block)
{
    byte *hint = pelmo_get_ptr(pool, P_HINT);
    if (!hint || AT(hint) > AT(block))
        pelmo_set_ptr(pool, P_HINT, block);
}

yv_mpool *yv_mpool_init(void *buffer, uint32_t size)
{
    if (!buffer || size < YV_MPOOL_MIN_SIZE)
        return NULL;
    byte *buf = (byte *)buffer;
    const uintptr_t start = (uintptr_t)buf;
    byte *pool = buf + (pelmo_align_up(start, 4) - start);
    byte *sentinel = buf + (pelmo_align_down(start + size, 4) - start) - HDR;
    const uintptr_t pool_addr = (uintptr_t)pool;
    byte *first = pool + (pelmo_align_up(pool_addr + YV_MPOOL_HEADER_SIZE + HDR, 8) - pool_addr) - HDR;

    memset(pool, 0, YV_MPOOL_HEADER_SIZE);
    pelmo_set_u32(pool, P_MAGIC, YV_MPOOL_MAGIC);
    pelmo_set_ptr(pool, P_BUFFER, buf);
    pelmo_set_u32(pool, P_SIZE, size);
    pelmo_set_ptr(pool, P_STACK, NULL);
    pelmo_set_ptr(pool, P_FIRST, first);
    pelmo_set_ptr(pool, P_SENTINEL, sentinel);
    pelmo_set_ptr(pool, P_HINT, first);

    b_write(sentinel, YV_MPOOL_BLOCK_TAG, 1, 0, 0, first, NULL);
    b_write(first, YV_MPOOL_BLOCK_TAG, 0, 0, span_to(first, sentinel), NULL, sentinel);
    return (yv_mpool *)pool;
}

yv_mpool *yv_mpool_init_range(void *begin, void *end)
{
    if (!begin || !end || (uintptr_t)begin >= (uintptr_t)end)
        return NULL;
    uintptr_t span = (uintptr_t)end - (uintptr_t)begin;
    /* Sizes are 32-bit: a larger range is used up to the first 4 GiB. */
    if (span > UINT32_MAX)
        span = UINT32_MAX;
    return yv_mpool_init(begin, (uint32_t)span);
}

int yv_mpool_reset(yv_mpool *pool)
{
    if (!pool_valid(pool))
        return 0;
    byte saved[YV_MPOOL_HEADER_SIZE];
    memcpy(saved, pool, sizeof saved);
    byte *buffer = pelmo_get_ptr(saved, P_BUFFER);
    const uint32_t size = pelmo_get_u32(saved, P_SIZE);
    yv_mstack *stack = (yv_mstack *)pelmo_get_ptr(saved, P_STACK);
    /* Rebuild only at the same place: a header whose buffer field does not
     * lead back to it must not make us write somewhere else. */
    if (!buffer || (uintptr_t)buffer > (uintptr_t)pool ||
        (byte *)pool != buffer + (pelmo_align_up((uintptr_t)buffer, 4) - (uintptr_t)buffer))
        return 0;
    if (!yv_mpool_init(buffer, size)) {
        memcpy(pool, saved, sizeof saved);
        return 0;
    }
    pelmo_set_ptr(pool, P_STACK, stack);
    return 1;
}

void *yv_mpool_alloc(yv_mpool *pool, uint32_t n)
{
    if (!pool_valid(pool) || n == 0 || n > pelmo_get_u32(pool, P_SIZE))
        return NULL;
    byte *hint = pelmo_get_ptr(pool, P_HINT);
    byte *first = pelmo_get_ptr(pool, P_FIRST);
    byte *sentinel = pelmo_get_ptr(pool, P_SENTINEL);
    if (!hint || !first || !sentinel || b_inuse(hint))
        return NULL;

    /* First fit, walking up from the lowest free block. */
    byte *block = hint;
    while (block != sentinel) {
        if (!b_inuse(block) && b_size(block) >= n)
            break;
        byte *next = b_next(block);
        if (!next || AT(next) <= AT(block) || AT(next) > AT(sentinel))
            return NULL; /* damaged chain */
        block = next;
    }
    if (block == sentinel)
        return NULL;

    byte *payload = block + HDR;
    byte *next = b_next(block);
    uint32_t size = b_size(block);
    /* A free remainder goes directly behind the n bytes, at the next 8-aligned
     * payload position, when it can hold a header and more than 4 bytes. */
    const uintptr_t rest_addr = pelmo_align_up((uintptr_t)payload + n + HDR, 8) - HDR;
    if (rest_addr + HDR + 4 < (uintptr_t)next) {
        byte *rest = payload + (rest_addr - (uintptr_t)payload);
        b_write(rest, YV_MPOOL_BLOCK_TAG, 0, 0, span_to(rest, next), block, next);
        pelmo_set_ptr(next, B_PREV, rest);
        pelmo_set_ptr(block, B_NEXT, rest);
        size = (uint32_t)(rest - payload);
    }
    pelmo_set_u8(block, B_INUSE, 1);
    pelmo_set_u8(block, B_SLACK, (uint8_t)(size - n));
    pelmo_set_u32(block, B_SIZE, n);

    if (block == hint) {
        /* The new hint is the next free block; the sentinel when none is left,
         * which makes allocation fail until a free or shrink lowers it. */
        byte *p = b_next(block);
        while (p && p != sentinel && b_inuse(p))
            p = b_next(p);
        pelmo_set_ptr(pool, P_HINT, p);
    }
    return payload;
}

/* The header of the block whose payload is `payload`, or null when the
 * pointer cannot be one: outside [first block, sentinel), not 8-aligned, no
 * tag in front of it, or links that do not lead back to it. */
static byte *block_of(const yv_mpool *pool, const void *payload)
{
    if (!pool_valid(pool) || !payload)
        return NULL;
    byte *first = pelmo_get_ptr(pool, P_FIRST);
    byte *sentinel = pelmo_get_ptr(pool, P_SENTINEL);
    const uintptr_t p = (uintptr_t)payload;
    if (!first || !sentinel || p < (uintptr_t)first || p >= (uintptr_t)sentinel)
        return NULL;
    if ((p & 7u) || p - HDR < (uintptr_t)first)
        return NULL;
    byte *block = first + (p - HDR - (uintptr_t)first);
    if (b_tag(block) != YV_MPOOL_BLOCK_TAG)
        return NULL;
    byte *next = b_next(block);
    if (!next || AT(next) <= AT(block) || AT(next) > AT(sentinel) || b_prev(next) != block)
        return NULL;
    byte *prev = b_prev(block);
    if (block == first ? prev != NULL
                       : (!prev || AT(prev) < AT(first) || AT(prev) >= AT(block) || b_next(prev) != block))
        return NULL;
    return block;
}

static int free_block(yv_mpool *pool, byte *block)
{
    byte *next = b_next(block);
    pelmo_set_u8(block, B_INUSE, 0);
    pelmo_set_u8(block, B_SLACK, 0);
    pelmo_set_u32(block, B_SIZE, span_to(block, next));
    if (!b_inuse(next)) /* the sentinel is always in use */
        absorb(block, next);
    byte *prev = b_prev(block);
    if (prev && !b_inuse(prev)) {
        absorb(prev, block);
        block = prev;
    }
    lower_hint(pool, block);
    return 1;
}

int yv_mpool_free(yv_mpool *pool, void *payload)
{
    byte *block = block_of(pool, payload);
    if (!block)
        return 0;
    return free_block(pool, block);
}

int yv_mpool_shrink(yv_mpool *pool, void *payload, uint32_t n)
{
    byte *block = block_of(pool, payload);
    if (!block || !b_inuse(block))
        return 0;
    const uint32_t size = b_size(block);
    if (n >= size)
        return free_block(pool, block);
    const uint8_t slack = b_slack(block);
    if ((uint64_t)slack + n < 32) {
        pelmo_set_u8(block, B_SLACK, (uint8_t)(slack + n));
        pelmo_set_u32(block, B_SIZE, size - n);
        return 1;
    }
    /* Give the tail back as a free block at the next 8-aligned payload
     * position behind the kept data. */
    byte *next = b_next(block);
    byte *kept_end = block + HDR + (size - n);
    const uintptr_t tail_addr = pelmo_align_up((uintptr_t)kept_end + HDR, 8) - HDR;
    if (tail_addr + HDR >= (uintptr_t)next)
        return 0; /* cannot happen in a consistent pool */
    byte *tail = kept_end + (tail_addr - (uintptr_t)kept_end);
    b_write(tail, YV_MPOOL_BLOCK_TAG, 0, 0, span_to(tail, next), block, next);
    pelmo_set_ptr(next, B_PREV, tail);
    pelmo_set_ptr(block, B_NEXT, tail);
    pelmo_set_u32(block, B_SIZE, size - n);
    pelmo_set_u8(block, B_SLACK, (uint8_t)(tail - kept_end));
    if (!b_inuse(next))
        absorb(tail, next);
    lower_hint(pool, tail);
    return 1;
}

int yv_mpool_free_array(yv_mpool *pool, void **pointers, int32_t count)
{
    if (!pool_valid(pool) || !pointers || count <= 0)
        return 0;
    for (int32_t i = 0; i < count; ++i)
        if (pointers[i] && !yv_mpool_free(pool, pointers[i]))
            return 0;
    return 1;
}

int yv_mpool_all_set(yv_mpool *pool, void *const *pointers, int32_t count)
{
    if (!pool)
        return 0;
    return yv_ptrs_all_set(pointers, count);
}

int yv_mpool_check(yv_mpool *pool)
{
    if (!pool_valid(pool))
        return 0;
    const byte *buffer = pelmo_get_ptr(pool, P_BUFFER);
    const uint32_t size = pelmo_get_u32(pool, P_SIZE);
    byte *first = pelmo_get_ptr(pool, P_FIRST);
    byte *sentinel = pelmo_get_ptr(pool, P_SENTINEL);
    byte *hint = pelmo_get_ptr(pool, P_HINT);
    if (!buffer || !first || !sentinel || size == 0)
        return 0;
    const uintptr_t lo = (uintptr_t)buffer;
    const uintptr_t hi = lo + size;
    if (!(lo < AT(first) && AT(first) <= AT(sentinel) && AT(sentinel) + HDR <= hi))
        return 0;

    int free_seen = 0;
    int prev_free = 0;
    byte *expected_prev = NULL;
    byte *block = first;
    while (block != sentinel) {
        if (b_tag(block) != YV_MPOOL_BLOCK_TAG)
            return 0;
        const int inuse = b_inuse(block);
        if (!inuse) {
            if (!free_seen && hint && hint != block)
                return 0; /* the hint must be the lowest free block */
            if (prev_free)
                return 0; /* neighbouring free blocks are always merged */
            free_seen = 1;
        }
        byte *prev = b_prev(block);
        byte *next = b_next(block);
        if (prev && !(AT(prev) > lo && AT(prev) < hi))
            return 0;
        if (prev != expected_prev)
            return 0;
        if (!next || !(AT(next) > lo && AT(next) < hi) || AT(next) <= AT(block) || AT(next) > AT(sentinel))
            return 0;
        /* The blocks tile the buffer: payload + size + slack is the next header. */
        if (AT(next) != AT(block) + HDR + b_size(block) + b_slack(block))
            return 0;
        if (!inuse && b_slack(block) != 0)
            return 0;
        prev_free = !inuse;
        expected_prev = block;
        block = next;
    }
    if (b_tag(sentinel) != YV_MPOOL_BLOCK_TAG || !b_inuse(sentinel) || b_next(sentinel) != NULL ||
        b_prev(sentinel) != expected_prev)
        return 0;
    if (!free_seen && hint && hint != sentinel)
        return 0;
    return 1;
}

uint32_t yv_mpool_used(yv_mpool *pool)
{
    if (!pool_valid(pool))
        return 0;
    byte *first = pelmo_get_ptr(pool, P_FIRST);
    byte *sentinel = pelmo_get_ptr(pool, P_SENTINEL);
    if (!first || !sentinel)
        return 0;
    uint64_t used = 0;
    for (byte *block = first; block != sentinel;) {
        byte *next = b_next(block);
        if (!next || AT(next) <= AT(block) || AT(next) > AT(sentinel))
            return 0; /* damaged chain */
        used += b_inuse(block) ? (uint64_t)(next - block) : HDR;
        block = next;
    }
    return (uint32_t)used;
}

/* The attached stack. */

int yv_mpool_attach_mstack(yv_mpool *pool, yv_mstack *stack)
{
    if (!pool_valid(pool))
        return 0;
    pelmo_set_ptr(pool, P_STACK, stack);
    return 1;
}

yv_mstack *yv_mpool_detach_mstack(yv_mpool *pool)
{
    if (!pool_valid(pool))
        return NULL;
    yv_mstack *stack = (yv_mstack *)pelmo_get_ptr(pool, P_STACK);
    pelmo_set_ptr(pool, P_STACK, NULL);
    return stack;
}

yv_mstack *yv_mstack_where(yv_mpool *pool)
{
    if (!pool_valid(pool))
        return NULL;
    return (yv_mstack *)pelmo_get_ptr(pool, P_STACK);
}

int yv_mpool_has_mstack(yv_mpool *pool)
{
    return yv_mstack_where(pool) != NULL;
}

/* The attached stack when both the pool and the stack carry their magic. */
static yv_mstack *attached(yv_mpool *pool)
{
    yv_mstack *stack = yv_mstack_where(pool);
    return pelmo_mstack_valid(stack) ? stack : NULL;
}

void *yv_mpool_mstack_push(yv_mpool *pool, uint32_t n)
{
    yv_mstack *stack = attached(pool);
    return stack ? yv_mstack_push(stack, n) : NULL;
}

int yv_mpool_mstack_pop(yv_mpool *pool, void *block)
{
    yv_mstack *stack = attached(pool);
    return stack ? yv_mstack_pop(stack, block) : 0;
}

void *yv_mpool_mstack_top(yv_mpool *pool)
{
    yv_mstack *stack = attached(pool);
    return stack ? yv_mstack_top(stack) : NULL;
}

int yv_mpool_mstack_rewind(yv_mpool *pool, void *mark)
{
    yv_mstack *stack = attached(pool);
    return stack ? yv_mstack_rewind(stack, mark) : 0;
}

uint32_t yv_mpool_mstack_peak(yv_mpool *pool)
{
    yv_mstack *stack = attached(pool);
    return stack ? yv_mstack_peak(stack) : 0;
}
