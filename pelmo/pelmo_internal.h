/*
 * Helpers shared by the pool, the stack and the codecs.
 *
 * Pool and stack headers are only 4-aligned (the caller picks the buffer),
 * yet they hold pointer fields. Every header field is therefore read and
 * written through memcpy at a byte offset, never through a struct lvalue, so
 * no access is misaligned whatever address the buffer starts at.
 */
#ifndef PELMO_INTERNAL_H
#define PELMO_INTERNAL_H

#include "pelmo.h"

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#define PELMO_HIDDEN __attribute__((visibility("hidden")))

static inline uint32_t pelmo_get_u32(const void *base, size_t offset)
{
    uint32_t v;
    memcpy(&v, (const unsigned char *)base + offset, sizeof v);
    return v;
}

static inline void pelmo_set_u32(void *base, size_t offset, uint32_t v)
{
    memcpy((unsigned char *)base + offset, &v, sizeof v);
}

static inline uint16_t pelmo_get_u16(const void *base, size_t offset)
{
    uint16_t v;
    memcpy(&v, (const unsigned char *)base + offset, sizeof v);
    return v;
}

static inline void pelmo_set_u16(void *base, size_t offset, uint16_t v)
{
    memcpy((unsigned char *)base + offset, &v, sizeof v);
}

static inline uint8_t pelmo_get_u8(const void *base, size_t offset)
{
    return ((const unsigned char *)base)[offset];
}

static inline void pelmo_set_u8(void *base, size_t offset, uint8_t v)
{
    ((unsigned char *)base)[offset] = v;
}

static inline unsigned char *pelmo_get_ptr(const void *base, size_t offset)
{
    unsigned char *v;
    memcpy(&v, (const unsigned char *)base + offset, sizeof v);
    return v;
}

static inline void pelmo_set_ptr(void *base, size_t offset, const void *v)
{
    memcpy((unsigned char *)base + offset, &v, sizeof v);
}

static inline uintptr_t pelmo_align_up(uintptr_t v, uintptr_t a)
{
    return (v + a - 1) & ~(a - 1);
}

static inline uintptr_t pelmo_align_down(uintptr_t v, uintptr_t a)
{
    return v & ~(a - 1);
}

/* Little-endian word access at any address. */
static inline uint32_t pelmo_load_le32(const void *p)
{
    const unsigned char *b = (const unsigned char *)p;
    return (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
}

static inline void pelmo_store_le32(void *p, uint32_t v)
{
    unsigned char *b = (unsigned char *)p;
    b[0] = (unsigned char)v;
    b[1] = (unsigned char)(v >> 8);
    b[2] = (unsigned char)(v >> 16);
    b[3] = (unsigned char)(v >> 24);
}

/* Stack operations that the pool forwards to (they test the stack's magic). */
PELMO_HIDDEN int pelmo_mstack_valid(const yv_mstack *stack);

#endif /* PELMO_INTERNAL_H */
