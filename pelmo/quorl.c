/*
 * Quorl: an order-1 rank coder for camera images.
 *
 * The previous byte selects one of 256 contexts. Each context ranks the 256
 * byte values by how often they occurred there; a byte is sent as its rank in
 * an adaptive Golomb-Rice code: (v >> k) zero bits, a one bit, then the k low
 * bits of v, lowest first. The value 256 ends the data. Bits fill 32-bit
 * little-endian words from bit 0 upward; the last word is zero-padded.
 *
 * All codec state lives in a structure of the call, so calls never share
 * anything but the pool each is given.
 */
#include "pelmo_internal.h"

typedef unsigned char byte;

/* One context in the model block: counts by rank, rank -> symbol, symbol ->
 * rank. Keeping the counts by rank makes the rank walk a scan of one array;
 * the ranks produced are those of counting by symbol. */
enum
{
    CTX_COUNTS = 0,
    CTX_RANK_TO_SYMBOL = 1024,
    CTX_SYMBOL_TO_RANK = 1280,
    CTX_SIZE = 1536,
    END_MARK = 256,
    K_START = 3,
    ADAPT_PERIOD = 256,
};

typedef struct
{
    byte *model;
    uint32_t k; /* code parameter, 0..7 */
    uint32_t i; /* values coded since the last adaptation */
    uint32_t s; /* sum of their ranks */
} quorl_state;

static int model_open(quorl_state *st, yv_mpool *pool, int with_symbol_ranks)
{
    st->model = (byte *)yv_mpool_alloc(pool, YV_QUORL_MODEL_SIZE);
    if (!st->model)
        return 0;
    byte identity[256];
    for (int r = 0; r < 256; ++r)
        identity[r] = (byte)r;
    for (int c = 0; c < 256; ++c) {
        byte *ctx = st->model + (size_t)c * CTX_SIZE;
        memset(ctx + CTX_COUNTS, 0, 1024);
        memcpy(ctx + CTX_RANK_TO_SYMBOL, identity, 256);
        if (with_symbol_ranks)
            memcpy(ctx + CTX_SYMBOL_TO_RANK, identity, 256);
    }
    st->k = K_START;
    st->i = 0;
    st->s = 0;
    return 1;
}

static void model_close(quorl_state *st, yv_mpool *pool)
{
    yv_mpool_free(pool, st->model);
    st->model = NULL;
}

static inline uint32_t *ctx_counts(byte *ctx)
{
    return (uint32_t *)(void *)(ctx + CTX_COUNTS);
}

/* After the byte at rank v was coded: its count grows to m, and it moves up
 * to the first place of the group of lower-counted bytes it has overtaken
 * (ties keep the older order). Counts by rank never increase with the rank,
 * so the group is the run of ranks just above v whose count is m - 1.
 * Returns the rank the byte now holds. */
static inline uint32_t promote(uint32_t *counts, byte *rank_to_symbol, uint32_t v)
{
    const uint32_t m = ++counts[v];
    if (v == 0 || counts[v - 1] >= m)
        return v;
    uint32_t j = v - 1;
    while (j > 0 && counts[j - 1] < m)
        --j;
    const byte b = rank_to_symbol[v];
    rank_to_symbol[v] = rank_to_symbol[j];
    rank_to_symbol[j] = b;
    counts[v] = counts[j];
    counts[j] = m;
    return j;
}

/* Every 256 values k becomes floor(log2(mean rank)), or 0 below a mean of 2:
 * h - 1 for the smallest h >= 1 with 256 * 2^h > s. */
static inline void adapt(quorl_state *st, uint32_t v)
{
    if (st->i == ADAPT_PERIOD) {
        uint32_t h = 1;
        while ((256u << h) <= st->s)
            ++h;
        st->k = h - 1;
        st->i = 0;
        st->s = 0;
    }
    st->s += v;
    st->i += 1;
}

/* Writer: whole words are stored while the cursor is at least 4 bytes below
 * the end of the destination; words that do not fit are dropped. */
typedef struct
{
    byte *dst;
    size_t pos;
    size_t cap;
    uint64_t acc;
    uint32_t used;
} bit_writer;

static inline void put_word(bit_writer *w, uint32_t word)
{
    if (w->pos + 4 <= w->cap) {
        pelmo_store_le32(w->dst + w->pos, word);
        w->pos += 4;
    }
}

static inline void put_code(bit_writer *w, uint32_t v, uint32_t k)
{
    w->used += v >> k;
    while (w->used >= 32) {
        put_word(w, (uint32_t)w->acc);
        w->acc = 0;
        w->used -= 32;
    }
    w->acc |= (uint64_t)1 << w->used;
    w->used += 1;
    w->acc |= (uint64_t)(v & ((1u << k) - 1u)) << w->used;
    w->used += k;
    if (w->used >= 32) {
        put_word(w, (uint32_t)w->acc);
        w->acc >>= 32;
        w->used -= 32;
    }
}

void *yv_quorl_encode(yv_mpool *pool, const uint8_t *source, uint32_t length, void *destination,
                      uint32_t capacity)
{
    if (!pool || !destination || (!source && length))
        return destination;
    quorl_state st;
    if (!model_open(&st, pool, 1))
        return destination;

    bit_writer w = {(byte *)destination, 0, capacity, 0, 0};
    uint32_t context = 0;
    for (uint32_t n = 0; n < length && w.pos < w.cap; ++n) {
        byte *ctx = st.model + (size_t)context * CTX_SIZE;
        byte *symbol_to_rank = ctx + CTX_SYMBOL_TO_RANK;
        byte *rank_to_symbol = ctx + CTX_RANK_TO_SYMBOL;
        const byte b = source[n];
        const uint32_t v = symbol_to_rank[b];
        put_code(&w, v, st.k);
        const uint32_t j = promote(ctx_counts(ctx), rank_to_symbol, v);
        if (j != v) {
            symbol_to_rank[rank_to_symbol[v]] = (byte)v;
            symbol_to_rank[b] = (byte)j;
        }
        adapt(&st, v);
        context = b;
    }
    put_code(&w, END_MARK, st.k);
    if (w.used)
        put_word(&w, (uint32_t)w.acc);

    model_close(&st, pool);
    return w.dst + w.pos;
}

/* Reader: 64-bit window over the word stream. Words are taken while the
 * cursor is at least 4 bytes below the end of the source; past the end every
 * word reads as 0x80000000, so nothing beyond source + length is touched. */
typedef struct
{
    const byte *src;
    size_t pos;
    size_t len;
    uint64_t bits; /* unread bits, lowest first; bits above `avail` are 0 */
    uint32_t avail;
} bit_reader;

static inline uint32_t next_word(bit_reader *r)
{
    if (r->pos + 4 <= r->len) {
        const uint32_t word = pelmo_load_le32(r->src + r->pos);
        r->pos += 4;
        return word;
    }
    return 0x80000000u;
}

static inline void refill(bit_reader *r)
{
    while (r->avail <= 32) {
        r->bits |= (uint64_t)next_word(r) << r->avail;
        r->avail += 32;
    }
}

/* Reads one code word with parameter k; returns a value above 255 for the
 * end marker (or any run too long to be a byte). */
static inline uint32_t get_code(bit_reader *r, uint32_t k)
{
    const uint32_t max_zeros = 256u >> k; /* this many zeros can only be >= 256 */
    uint32_t zeros = 0;
    refill(r);
    while (r->bits == 0) {
        zeros += r->avail;
        r->avail = 0;
        if (zeros >= max_zeros)
            return END_MARK;
        refill(r);
    }
    const uint32_t t = (uint32_t)__builtin_ctzll(r->bits);
    zeros += t;
    if (zeros >= max_zeros)
        return END_MARK;
    r->bits >>= t;
    r->bits >>= 1;
    r->avail -= t + 1;
    if (r->avail < k)
        refill(r);
    const uint32_t low = (uint32_t)r->bits & ((1u << k) - 1u);
    r->bits >>= k;
    r->avail -= k;
    return (zeros << k) | low;
}

uint8_t *yv_quorl_decode(yv_mpool *pool, const void *source, uint32_t length, uint8_t *destination,
                         uint32_t capacity)
{
    if (!pool || !source || !destination || length == 0 || capacity == 0)
        return destination;
    quorl_state st;
    if (!model_open(&st, pool, 0))
        return destination;

    bit_reader r = {(const byte *)source, 0, length, 0, 0};
    uint8_t *out = destination;
    uint8_t *const end = destination + capacity;
    byte *ctx = st.model;
    while (out < end) {
        const uint32_t v = get_code(&r, st.k);
        if (v > 255)
            break;
        byte *rank_to_symbol = ctx + CTX_RANK_TO_SYMBOL;
        const byte b = rank_to_symbol[v];
        *out++ = b;
        promote(ctx_counts(ctx), rank_to_symbol, v);
        adapt(&st, v);
        ctx = st.model + (size_t)b * CTX_SIZE;
    }

    model_close(&st, pool);
    return out;
}
