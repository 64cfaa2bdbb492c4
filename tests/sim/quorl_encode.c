/* Pelmo's own Quorl encoder as a filter for the simulator's camera: reads
 * the bytes on standard input and writes their Quorl stream to standard
 * output. A program rather than a library the simulator loads, so that it
 * also runs in the sanitizer builds. Exit code 1 on any failure. */
#include "pelmo/pelmo.h"

#include <stdio.h>
#include <stdlib.h>

#define POOL_BYTES (2u * 1024u * 1024u)

int main(void)
{
    size_t size = 0, capacity = 1 << 20;
    uint8_t *data = malloc(capacity);
    if (!data)
        return 1;
    for (;;) {
        if (size == capacity) {
            uint8_t *more = realloc(data, capacity * 2);
            if (!more) {
                free(data);
                return 1;
            }
            data = more;
            capacity *= 2;
        }
        const size_t n = fread(data + size, 1, capacity - size, stdin);
        if (n == 0)
            break;
        size += n;
    }
    if (size > UINT32_MAX / 4) {
        free(data);
        return 1;
    }
    void *pool_buffer = malloc(POOL_BYTES);
    yv_mpool *pool = pool_buffer ? yv_mpool_init(pool_buffer, POOL_BYTES) : NULL;
    /* The encoder stops storing once its capacity is full: a stream that
     * ends close to the capacity may have been cut, so try with more. */
    uint32_t out_capacity = (uint32_t)size * 2u + 64u;
    int rc = 1;
    while (pool) {
        uint8_t *out = malloc(out_capacity);
        if (!out)
            break;
        uint8_t *end = yv_quorl_encode(pool, data, (uint32_t)size, out, out_capacity);
        const uint32_t length = end && end > out ? (uint32_t)(end - out) : 0;
        if (length != 0 && length + 16u <= out_capacity) {
            rc = fwrite(out, 1, length, stdout) == length ? 0 : 1;
            free(out);
            break;
        }
        free(out);
        if (length == 0 || out_capacity > UINT32_MAX / 2)
            break;
        out_capacity *= 2;
    }
    free(pool_buffer);
    free(data);
    return rc;
}
