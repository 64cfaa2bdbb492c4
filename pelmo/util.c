/*
 * Byte-memory routines, integer and bit functions, and the pseudo-random
 * generator.
 */
#include "pelmo_internal.h"

/* Memory. */

void yv_mem_copy(void *destination, const void *source, int32_t n)
{
    /* The count is signed, so a negative n is refused here instead of being taken as a huge
       length. */
    if (!destination || !source || n <= 0)
        return;
    unsigned char *d = (unsigned char *)destination;
    const unsigned char *s = (const unsigned char *)source;
    /* Bytes go upwards from index 0, so a destination that starts inside the source would
       overwrite bytes before they are read; yv_mem_move handles that overlap. */
    for (int32_t i = 0; i < n; ++i)
        d[i] = s[i];
}

void yv_mem_set(void *destination, int32_t value, uint32_t n)
{
    if (!destination || n == 0)
        return;
    /* Only the low byte of value is stored: 0x1FF fills with 0xFF. */
    memset(destination, (unsigned char)value, n);
}

int32_t yv_mem_compare(const void *a, const void *b, int32_t n)
{
    /* A null pointer or a count of zero or less gives 0, the same answer as equal memory. */
    if (!a || !b || n <= 0)
        return 0;
    const unsigned char *x = (const unsigned char *)a;
    const unsigned char *y = (const unsigned char *)b;
    /* Bytes compare as unsigned and the first difference decides: 0x80 against 0x7F gives 1. The
       result stays within -255 to 255. */
    for (int32_t i = 0; i < n; ++i)
        if (x[i] != y[i])
            return (int32_t)x[i] - (int32_t)y[i];
    return 0;
}

void *yv_mem_move(void *destination, const void *source, uint32_t n)
{
    if (!destination || !source || n == 0)
        return destination;
    unsigned char *d = (unsigned char *)destination;
    const unsigned char *s = (const unsigned char *)source;
    const uintptr_t da = (uintptr_t)d;
    const uintptr_t sa = (uintptr_t)s;
    /* When the destination starts inside the source, the copy must run from the end. With d = s +
       2 and n = 5, a forward copy would overwrite s[2] before it was read. */
    if (da > sa && da < sa + n) {
        for (uint32_t i = n; i > 0; --i)
            d[i - 1] = s[i - 1];
    } else {
        for (uint32_t i = 0; i < n; ++i)
            d[i] = s[i];
    }
    return destination;
}

/* Numbers and bits. Comparisons are direct and differences are taken in 64
 * bits, so no argument pair overflows. */

int32_t yv_max(int32_t a, int32_t b)
{
    return b >= a ? b : a;
}

int32_t yv_min(int32_t a, int32_t b)
{
    return b >= a ? a : b;
}

int32_t yv_percent_diff(int32_t a, int32_t b)
{
    /* The difference is relative to the larger argument, so the order of a and b does not matter:
       80 and 100 give 20 * 100 / 100 = 20. A negative larger value makes the result negative: -50
       and -100 give -100. */
    const int64_t larger = yv_max(a, b);
    const int64_t smaller = yv_min(a, b);
    if (larger == 0)
        return 0;
    const int64_t r = (larger - smaller) * 100 / larger;
    /* A small divisor can push the quotient out of range: 1 and INT32_MIN would give about 2.1e11,
       so the result saturates. */
    if (r > INT32_MAX)
        return INT32_MAX;
    if (r < INT32_MIN)
        return INT32_MIN;
    return (int32_t)r;
}

int32_t yv_abs(int32_t x)
{
    if (x >= 0)
        return x;
    return x == INT32_MIN ? INT32_MAX : -x; /* |INT32_MIN| saturates */
}

float yv_fabsf(float x)
{
    return __builtin_fabsf(x);
}

double yv_fabs(double x)
{
    return __builtin_fabs(x);
}

static const uint8_t nibble_bits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
static const uint8_t nibble_reversed[16] = {0x0, 0x8, 0x4, 0xC, 0x2, 0xA, 0x6, 0xE,
                                            0x1, 0x9, 0x5, 0xD, 0x3, 0xB, 0x7, 0xF};

uint32_t yv_popcount(uint32_t x)
{
    uint32_t count = 0;
    /* Takes four bits a round and stops once the rest is zero, after eight rounds at most. 0xF1
       adds 1 and then 4, giving 5. */
    for (; x; x >>= 4)
        count += nibble_bits[x & 0xFu];
    return count;
}

uint32_t yv_hamming(uint32_t a, uint32_t b)
{
    /* The XOR keeps a 1 just where the two words differ. */
    return yv_popcount(a ^ b);
}

int32_t yv_lowest_bit(uint32_t x)
{
    /* __builtin_ctz and __builtin_clz are undefined for 0, so both bit searches answer -1 for it. */
    return x ? (int32_t)__builtin_ctz(x) : -1;
}

int32_t yv_highest_bit(uint32_t x)
{
    return x ? 31 - (int32_t)__builtin_clz(x) : -1;
}

uint32_t yv_reverse8(uint32_t x)
{
    /* Each nibble is mirrored and the two change places: 0x12 becomes 0x48. Bits above the low
       eight are ignored. */
    return ((uint32_t)nibble_reversed[x & 0xFu] << 4) | nibble_reversed[(x >> 4) & 0xFu];
}

uint32_t yv_reverse16(uint32_t x)
{
    return (yv_reverse8(x & 0xFFu) << 8) | yv_reverse8((x >> 8) & 0xFFu);
}

uint32_t yv_reverse32(uint32_t x)
{
    return (yv_reverse16(x & 0xFFFFu) << 16) | yv_reverse16(x >> 16);
}

uint32_t yv_rotl32(uint32_t x, uint32_t n)
{
    n &= 31u;
    /* After masking, a count of 32 is 0, and x >> 32 would be undefined, so that case returns x
       unchanged. */
    return n ? (x << n) | (x >> (32u - n)) : x;
}

uint32_t yv_rotr32(uint32_t x, uint32_t n)
{
    n &= 31u;
    return n ? (x >> n) | (x << (32u - n)) : x;
}

uint32_t yv_load_u32le(const uint8_t *bytes)
{
    return bytes ? pelmo_load_le32(bytes) : 0;
}

void yv_store_u32le(uint32_t value, uint8_t *destination)
{
    if (destination)
        pelmo_store_le32(destination, value);
}

/* Pseudo-random numbers: one linear congruential state for the process. */

static uint32_t rand_state = 0x20221002u;

static uint32_t rand_step(void)
{
    /* Unsigned arithmetic wraps modulo 2^32, which serves as the generator's modulus. */
    rand_state = rand_state * 0x41C64E6Du + 0x3039u;
    return rand_state;
}

uint32_t yv_rand_next(void)
{
    /* Separate statements fix the order of the steps, since each result has its own place in the
       output. */
    const uint32_t s1 = rand_step();
    const uint32_t s2 = rand_step();
    const uint32_t s3 = rand_step();
    /* The low bits of such a generator repeat quickly, so bits from 16 up are used: 11 from s1, 10
       from s2 and 10 from s3. The XOR below spreads these 31 bits over 32. */
    const uint32_t c = ((s3 >> 16) & 0x3FFu) | (((s2 >> 16) & 0x3FFu) << 10) | (((s1 >> 16) & 0x7FFu) << 20);
    return c ^ (c << 1);
}

uint32_t yv_rand_seeded(uint32_t seed)
{
    /* The seed is mixed into the current state and does not replace it, so the same seed gives
       different numbers after different earlier draws. */
    rand_state ^= seed;
    return yv_rand_next();
}

void yv_rand_fill(void *buffer, int32_t n)
{
    if (!buffer || n <= 0)
        return;
    unsigned char *b = (unsigned char *)buffer;
    for (int32_t i = 0; i < n; ++i) {
        /* Every byte advances the state three times, as one yv_rand_next() does, so filling 4
           bytes moves it 12 steps. */
        rand_step();
        rand_step();
        const uint32_t s = rand_step();
        b[i] = (unsigned char)((s >> 16) ^ (s >> 17));
    }
}
