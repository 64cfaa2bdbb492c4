/*
 * Pelmo: a heap pool inside a caller's buffer, a linear stack, the Quorl byte
 * codec, zlib that allocates from a pool, bitwise CRCs, Base64 and small
 * memory, bit and pseudo-random functions.
 *
 * Plain functions only. Sizes are 32-bit. Results are 1 / 0, a pointer that
 * is null on failure, or a length or value that is 0 on failure; a null
 * pointer or a zero length simply yields the failure result. Nothing is
 * allocated from the process heap: the codecs take their working memory from
 * the pool they are given.
 */
#ifndef PELMO_H
#define PELMO_H

#include <stdint.h>

#if defined(PELMO_EXPORTS) && defined(__GNUC__)
#define PELMO_API __attribute__((visibility("default")))
#else
#define PELMO_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Magic numbers at the start of the objects that live in caller memory. */
#define YV_MPOOL_MAGIC 0x5A3C4B1Eu
#define YV_MSTACK_MAGIC 0xAC230520u
/* Pool header (at the first multiple of 4 in the buffer) and block header
 * sizes; a block's payload follows its header directly and is 8-aligned. */
#define YV_MPOOL_HEADER_SIZE 56u
#define YV_MPOOL_BLOCK_HEADER_SIZE 24u
#define YV_MPOOL_BLOCK_TAG 7770u
#define YV_MPOOL_MIN_SIZE 4096u
/* Stack header at the (4-aligned) buffer start, and the trailer behind each
 * pushed block. */
#define YV_MSTACK_HEADER_SIZE 40u
#define YV_MSTACK_TRAILER_SIZE 16u
#define YV_MSTACK_MIN_SIZE 1024u
/* The Quorl model: 256 contexts of 256 counts, 256 ranks and 256 symbols. */
#define YV_QUORL_MODEL_SIZE 393216u

/* Opaque handles: both live inside the caller's buffer. */
typedef struct yv_mpool yv_mpool;
typedef struct yv_mstack yv_mstack;

/* Heap pool: a first-fit allocator inside a buffer of at least 4096 bytes.
 * Payloads are 8-aligned; freed neighbours merge at once. */
PELMO_API yv_mpool *yv_mpool_init(void *buffer, uint32_t size);
PELMO_API yv_mpool *yv_mpool_init_range(void *begin, void *end);
PELMO_API int yv_mpool_reset(yv_mpool *pool);
PELMO_API void *yv_mpool_alloc(yv_mpool *pool, uint32_t n);
PELMO_API int yv_mpool_free(yv_mpool *pool, void *payload);
PELMO_API int yv_mpool_shrink(yv_mpool *pool, void *payload, uint32_t n);
PELMO_API int yv_mpool_free_array(yv_mpool *pool, void **pointers, int32_t count);
PELMO_API int yv_mpool_all_set(yv_mpool *pool, void *const *pointers, int32_t count);
PELMO_API int yv_mpool_check(yv_mpool *pool);
PELMO_API uint32_t yv_mpool_used(yv_mpool *pool);

/* A linear stack attached to a pool. */
PELMO_API int yv_mpool_attach_mstack(yv_mpool *pool, yv_mstack *stack);
PELMO_API yv_mstack *yv_mpool_detach_mstack(yv_mpool *pool);
PELMO_API yv_mstack *yv_mstack_where(yv_mpool *pool);
PELMO_API int yv_mpool_has_mstack(yv_mpool *pool);
PELMO_API void *yv_mpool_mstack_push(yv_mpool *pool, uint32_t n);
PELMO_API int yv_mpool_mstack_pop(yv_mpool *pool, void *block);
PELMO_API void *yv_mpool_mstack_top(yv_mpool *pool);
PELMO_API int yv_mpool_mstack_rewind(yv_mpool *pool, void *mark);
PELMO_API uint32_t yv_mpool_mstack_peak(yv_mpool *pool);

/* Linear stack. The buffer must be 4-aligned and hold at least 1024 bytes.
 * A push of n bytes takes n raised to a multiple of 4 plus a 16-byte
 * trailer; the top (a mark) can be rewound to, as long as it is not above
 * the current top. */
PELMO_API yv_mstack *yv_mstack_init(void *buffer, uint32_t size);
PELMO_API int yv_mstack_reset(yv_mstack *stack);
PELMO_API void *yv_mstack_push(yv_mstack *stack, uint32_t n);
PELMO_API int yv_mstack_pop(yv_mstack *stack, void *block);
PELMO_API void *yv_mstack_top(yv_mstack *stack);
PELMO_API int yv_mstack_rewind(yv_mstack *stack, void *mark);
PELMO_API uint32_t yv_mstack_peak(yv_mstack *stack);
PELMO_API int yv_ptrs_all_set(void *const *pointers, int32_t count);

/* Quorl codec. Both return the position just past their output; the
 * produced length is the result minus the destination. The encoder stores
 * whole 32-bit words only while they fit in the capacity (an empty source
 * gives the end marker alone); the decoder reads nothing past source +
 * length and writes nothing past the capacity. Each call keeps its own
 * state, so calls with different pools may run at the same time. */
PELMO_API void *yv_quorl_encode(yv_mpool *pool, const uint8_t *source, uint32_t length, void *destination,
                                uint32_t capacity);
PELMO_API uint8_t *yv_quorl_decode(yv_mpool *pool, const void *source, uint32_t length, uint8_t *destination,
                                   uint32_t capacity);

/* One-shot zlib streams (RFC 1950); 0 on any error. */
PELMO_API uint32_t yv_zlib_compress(yv_mpool *pool, const uint8_t *source, uint32_t length,
                                    uint8_t *destination, uint32_t capacity);
PELMO_API uint32_t yv_zlib_uncompress(yv_mpool *pool, const uint8_t *source, uint32_t length,
                                      uint8_t *destination, uint32_t capacity);

/* Bitwise CRCs; 0 for a null pointer or an empty range. */
PELMO_API uint32_t yv_crc8(const uint8_t *data, int32_t length);
PELMO_API uint32_t yv_crc8_itu(const uint8_t *data, int32_t length);
PELMO_API uint32_t yv_crc8_rohc(const uint8_t *data, int32_t length);
PELMO_API uint32_t yv_crc8_maxim(const uint8_t *data, int32_t length);
PELMO_API uint32_t yv_crc8_5d(const uint8_t *data, int32_t length);
PELMO_API uint32_t yv_crc16_kermit(const uint8_t *data, int32_t length);
PELMO_API uint32_t yv_crc16_ccitt_false(const uint8_t *data, int32_t length);
PELMO_API uint32_t yv_crc16_xmodem(const uint8_t *data, int32_t length);
PELMO_API uint32_t yv_crc16_modbus(const uint8_t *data, int32_t length);
PELMO_API uint32_t yv_crc16_arc(const uint8_t *data, int32_t length);
PELMO_API uint32_t yv_crc16_maxim(const uint8_t *data, int32_t length);
PELMO_API uint32_t yv_crc16_usb(const uint8_t *data, int32_t length);
PELMO_API uint32_t yv_crc16_dnp(const uint8_t *data, int32_t length);
PELMO_API uint32_t yv_crc32(const uint8_t *data, int32_t length);
PELMO_API uint32_t yv_crc32_mpeg2(const uint8_t *data, int32_t length);
/* Table-driven CRC-32 that continues from a previous value (0 to start). */
PELMO_API uint32_t yv_crc32_update(uint32_t previous, const uint8_t *data, uint32_t length);

/* Base64 (standard alphabet, '=' padding, no line breaks). */
PELMO_API uint32_t yv_base64_encoded_size(uint32_t n);
PELMO_API uint32_t yv_base64_decoded_size(uint32_t n);
PELMO_API int yv_base64_check(const char *text, int32_t n);
PELMO_API int32_t yv_base64_encode(const uint8_t *bytes, int32_t n, char *output, int32_t capacity);
PELMO_API int32_t yv_base64_decode(const char *text, int32_t n, uint8_t *output, int32_t capacity);

/* Memory. */
PELMO_API void yv_mem_copy(void *destination, const void *source, int32_t n);
PELMO_API void yv_mem_set(void *destination, int32_t value, uint32_t n);
PELMO_API int32_t yv_mem_compare(const void *a, const void *b, int32_t n);
PELMO_API void *yv_mem_move(void *destination, const void *source, uint32_t n);

/* Numbers and bits. */
PELMO_API int32_t yv_max(int32_t a, int32_t b);
PELMO_API int32_t yv_min(int32_t a, int32_t b);
PELMO_API int32_t yv_percent_diff(int32_t a, int32_t b);
PELMO_API int32_t yv_abs(int32_t x);
PELMO_API float yv_fabsf(float x);
PELMO_API double yv_fabs(double x);
PELMO_API uint32_t yv_popcount(uint32_t x);
PELMO_API uint32_t yv_hamming(uint32_t a, uint32_t b);
PELMO_API int32_t yv_lowest_bit(uint32_t x);
PELMO_API int32_t yv_highest_bit(uint32_t x);
PELMO_API uint32_t yv_reverse8(uint32_t x);
PELMO_API uint32_t yv_reverse16(uint32_t x);
PELMO_API uint32_t yv_reverse32(uint32_t x);
PELMO_API uint32_t yv_rotl32(uint32_t x, uint32_t n);
PELMO_API uint32_t yv_rotr32(uint32_t x, uint32_t n);
PELMO_API uint32_t yv_load_u32le(const uint8_t *bytes);
PELMO_API void yv_store_u32le(uint32_t value, uint8_t *destination);

/* Pseudo-random numbers from one process-wide generator state (not
 * thread-safe; every process starts with the same sequence). */
PELMO_API uint32_t yv_rand_next(void);
PELMO_API uint32_t yv_rand_seeded(uint32_t seed);
PELMO_API void yv_rand_fill(void *buffer, int32_t n);

#ifdef __cplusplus
}
#endif

#endif /* PELMO_H */
