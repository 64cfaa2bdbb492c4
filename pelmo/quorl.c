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

/* The model block holds three tables, each of 256 x 256 entries: rank ->
 * symbol (bytes), counts by rank (32-bit) and symbol -> rank (bytes). Keeping
 * the counts by rank makes the rank walk a scan of one column; the ranks
 * produced are those of counting by symbol. An entry of context c (the
 * previous byte) lies at r * 256 + c, r being the rank (or the symbol): the
 * low ranks that nearly every byte of a picture takes are then a few
 * kilobytes shared by all contexts, which stay in the fastest cache, rather
 * than one line in each of 256 rows that fall into the same few cache sets.
 * The decoder's chain from one byte to the next is a single table lookup.
 *
 * The decoder needs no symbol -> rank table; it puts a row of the largest
 * count in front of its counts instead, as the count "above" rank 0, so that
 * telling whether a byte keeps its rank takes one comparison. */
enum
{
    MODEL_RANK_TO_SYMBOL = 0,
    MODEL_COUNTS = 65536,
    MODEL_SYMBOL_TO_RANK = 65536 + 262144,
    MODEL_DECODER_COUNTS = 65536 + 1024,
    END_MARK = 256,
    K_START = 3,
    ADAPT_PERIOD = 256,
};

typedef struct
{
    byte *model;
    uint32_t *counts; /* rank 0 of context 0 */
    uint32_t k;       /* code parameter, 0..7 */
    uint32_t i; /* values coded since the last adaptation */
    uint32_t s; /* sum of their ranks */
} quorl_state;

/* The offset of rank (or symbol) r from a context's entry of rank 0. */
#define AT(r) ((size_t)(r) << 8)

static inline byte *model_rank_to_symbol(const quorl_state *st)
{
    return st->model + MODEL_RANK_TO_SYMBOL;
}

static inline byte *model_symbol_to_rank(const quorl_state *st)
{
    return st->model + MODEL_SYMBOL_TO_RANK;
}

static int model_open(quorl_state *st, yv_mpool *pool, int with_symbol_ranks)
{
    st->model = (byte *)yv_mpool_alloc(pool, YV_QUORL_MODEL_SIZE);
    if (!st->model)
        return 0;
    byte *rank_to_symbol = model_rank_to_symbol(st);
    for (int r = 0; r < 256; ++r)
        memset(rank_to_symbol + AT(r), r, 256);
    if (with_symbol_ranks) {
        st->counts = (uint32_t *)(void *)(st->model + MODEL_COUNTS);
        memcpy(model_symbol_to_rank(st), rank_to_symbol, (size_t)256 * 256);
    } else {
        st->counts = (uint32_t *)(void *)(st->model + MODEL_DECODER_COUNTS);
        memset(st->counts - 256, 0xff, 256 * sizeof(uint32_t));
    }
    memset(st->counts, 0, (size_t)256 * 256 * sizeof(uint32_t));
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

/* After the byte at rank v was coded: its count grows to m, and it moves up
 * to the first place of the group of lower-counted bytes it has overtaken
 * (ties keep the older order). Counts by rank never increase with the rank,
 * so the group is the run of ranks just above v whose count is m - 1.
 * counts and rank_to_symbol point at the context's entry of rank 0.
 * Returns the rank the byte now holds. */
static inline uint32_t promote(uint32_t *counts, byte *rank_to_symbol, uint32_t v)
{
    const uint32_t m = ++counts[AT(v)];
    if (v == 0 || counts[AT(v - 1)] >= m)
        return v;
    /* The group is usually short; a long one (the first time a byte shows
     * in a context, when every rank above it still counts 0) is found by
     * halving, since the counts never increase with the rank. */
    uint32_t j = v - 1;
    for (int step = 0; step < 4 && j > 0 && counts[AT(j - 1)] < m; ++step)
        --j;
    if (j > 0 && counts[AT(j - 1)] < m) {
        uint32_t lo = 0, hi = j - 1; /* the lowest rank counting below m */
        while (lo < hi) {
            const uint32_t mid = (lo + hi) / 2;
            if (counts[AT(mid)] < m)
                hi = mid;
            else
                lo = mid + 1;
        }
        j = lo;
    }
    const byte b = rank_to_symbol[AT(v)];
    rank_to_symbol[AT(v)] = rank_to_symbol[AT(j)];
    rank_to_symbol[AT(j)] = b;
    counts[AT(v)] = counts[AT(j)];
    counts[AT(j)] = m;
    return j;
}

/* Every 256 values k becomes floor(log2(mean rank)), or 0 below a mean of 2:
 * h - 1 for the smallest h >= 1 with 256 * 2^h > s. */
static inline uint32_t k_for_sum(uint32_t s)
{
    uint32_t h = 1;
    while ((256u << h) <= s)
        ++h;
    return h - 1;
}

static inline void adapt(quorl_state *st, uint32_t v)
{
    if (st->i == ADAPT_PERIOD) {
        st->k = k_for_sum(st->s);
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
        byte *symbol_to_rank = model_symbol_to_rank(&st) + context;
        byte *rank_to_symbol = model_rank_to_symbol(&st) + context;
        const byte b = source[n];
        const uint32_t v = symbol_to_rank[AT(b)];
        put_code(&w, v, st.k);
        const uint32_t j = promote(st.counts + context, rank_to_symbol, v);
        if (j != v) {
            symbol_to_rank[AT(rank_to_symbol[AT(v)])] = (byte)v;
            symbol_to_rank[AT(b)] = (byte)j;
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

/* Reader. The stream is a run of 32-bit little-endian words filled from bit
 * 0 upward, which is the same as one little-endian bit string: bit n is bit
 * (n & 7) of byte n / 8. Only whole words count (the first length / 4); past
 * them every word reads as 0x80000000, so nothing beyond source + length is
 * touched and a stream without an end marker decodes into the rest of the
 * destination.
 *
 * Code words are taken from a 64-bit buffer that is topped up before each
 * one with an unaligned 8-byte load, without a branch: at least 56 bits are
 * then in it, enough for any code word whose zero run is short. Long runs
 * and the last 8 bytes of the stream go word by word (the slow way). */
typedef struct
{
    const byte *src;
    size_t nwords;
} word_stream;

static inline uint64_t load_le64(const byte *p)
{
    uint64_t v;
    memcpy(&v, p, sizeof v);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}

static inline uint32_t word_at(const word_stream *ws, size_t index)
{
    return index < ws->nwords ? pelmo_load_le32(ws->src + index * 4) : 0x80000000u;
}

/* The next n (1..32) bits at bit position pos, lowest first. */
static uint32_t peek_bits(const word_stream *ws, size_t pos, uint32_t n)
{
    const size_t index = pos >> 5;
    const uint32_t shift = (uint32_t)(pos & 31);
    uint64_t bits = (uint64_t)word_at(ws, index) >> shift;
    if (shift + n > 32)
        bits |= (uint64_t)word_at(ws, index + 1) << (32 - shift);
    return (uint32_t)bits & (uint32_t)((((uint64_t)1) << n) - 1u);
}

/* One code word at bit position *pos, word by word; a value above 255 for
 * the end marker (or any run too long to be a byte). */
static uint32_t get_code_slow(const word_stream *ws, size_t *pos, uint32_t k)
{
    const uint32_t max_zeros = 256u >> k; /* this many zeros can only be >= 256 */
    uint32_t zeros = 0;
    for (;;) {
        const uint32_t shift = (uint32_t)(*pos & 31);
        const uint32_t word = word_at(ws, *pos >> 5) >> shift;
        if (word == 0) {
            zeros += 32 - shift;
            *pos += 32 - shift;
            if (zeros >= max_zeros)
                return END_MARK;
            continue;
        }
        const uint32_t t = (uint32_t)__builtin_ctz(word);
        zeros += t;
        if (zeros >= max_zeros)
            return END_MARK;
        *pos += t + 1;
        break;
    }
    const uint32_t low = k ? peek_bits(ws, *pos, k) : 0;
    *pos += k;
    return (zeros << k) | low;
}

/* The buffered reader: bit 0 of buf is the next bit of the stream, count
 * bits of buf are valid (those above are 0 or stream bits loaded ahead), and
 * byte at is the one that holds stream bit (position + count), so that the
 * next load lands right above the valid bits. */
typedef struct
{
    size_t at;
    uint64_t buf;
    uint32_t count;
} bit_reader;

static inline size_t reader_position(const bit_reader *r)
{
    return r->at * 8 - r->count;
}

static inline void reader_seek(const word_stream *ws, bit_reader *r, size_t pos)
{
    const size_t at = pos >> 3;
    r->at = at + 1;
    r->count = 8 - (uint32_t)(pos & 7);
    /* Past the whole words the reader only goes the slow way, which does not
     * look at the buffer. */
    r->buf = at < ws->nwords * 4 ? (uint64_t)(ws->src[at] >> (pos & 7)) : 0;
}

/* A code word the buffered reader leaves to the slow way; the reader then
 * goes on after it. */
#if defined(__GNUC__)
__attribute__((noinline))
#endif
static uint32_t get_code_buffered(const word_stream *ws, bit_reader *r, uint32_t k)
{
    size_t pos = reader_position(r);
    const uint32_t v = get_code_slow(ws, &pos, k);
    reader_seek(ws, r, pos);
    return v;
}

uint8_t *yv_quorl_decode(yv_mpool *pool, const void *source, uint32_t length, uint8_t *destination,
                         uint32_t capacity)
{
    if (!pool || !source || !destination || length == 0 || capacity == 0)
        return destination;
    quorl_state st;
    if (!model_open(&st, pool, 0))
        return destination;

    const word_stream ws = {(const byte *)source, length / 4};
    /* Loads of 8 bytes at byte r.at stay inside the whole words while r.at
     * is at most this (r.at is never below 1). */
    const size_t fast_limit = ws.nwords >= 2 ? ws.nwords * 4 - 8 : 0;
    bit_reader r;
    reader_seek(&ws, &r, 0);
    byte *const rank_to_symbol = model_rank_to_symbol(&st);
    uint32_t *const counts = st.counts;
    /* The count of the rank above, at the same index: rank 0's is the row of
     * largest counts in front of the counts. */
    const uint32_t *const counts_above = st.counts - 256;

    uint32_t k = st.k;
    /* The values up to and including the one after which k is recomputed
     * share the current k: 257 at first, 256 afterwards. */
    uint32_t left = ADAPT_PERIOD + 1;
    uint32_t sum = 0; /* of the ranks since k was last computed */
    uint32_t context = 0;
    uint8_t *out = destination;
    uint8_t *const end = destination + capacity;
    int at_end = 0;
    while (out < end) {
        const uint32_t mask = (1u << k) - 1u;
        /* Zero runs this long go the slow way: either the end marker or a
         * code word that may reach past the 56 bits a load guarantees. */
        const uint32_t long_run = 256u >> k < 56 - k ? 256u >> k : 56 - k;
        uint8_t *const stop = (size_t)(end - out) > left ? out + left : end;
        uint8_t *const start = out;
        uint32_t v = 0;
        while (out < stop) {
            uint32_t zeros = 256;
            if (r.at <= fast_limit) {
                r.buf |= load_le64(ws.src + r.at) << r.count;
                r.at += (63 - r.count) >> 3;
                r.count |= 56;
                /* Bit 56 is always valid: a run that reaches it is long. */
                zeros = (uint32_t)__builtin_ctzll(r.buf | ((uint64_t)1 << 56));
            }
            if (zeros < long_run) {
                v = (zeros << k) | ((uint32_t)(r.buf >> (zeros + 1)) & mask);
                r.buf >>= zeros + 1 + k;
                r.count -= zeros + 1 + k;
            } else {
                v = get_code_buffered(&ws, &r, k);
                if (v > 255) {
                    at_end = 1;
                    break;
                }
            }
            sum += v;

            const size_t at = AT(v) | context;
            const byte b = rank_to_symbol[at];
            *out++ = b;
            /* Usually the byte keeps its rank: its count stays at or below
             * the one of the rank above. */
            if (counts_above[at] > counts[at])
                ++counts[at];
            else
                promote(counts + context, rank_to_symbol + context, v);
            context = b;
        }
        if (at_end)
            break;
        left -= (uint32_t)(out - start);
        if (left == 0) {
            /* k follows the 256 ranks before the last one of the run. */
            k = k_for_sum(sum - v);
            sum = v;
            left = ADAPT_PERIOD;
        }
    }

    model_close(&st, pool);
    return out;
}
