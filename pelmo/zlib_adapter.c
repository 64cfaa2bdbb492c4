/*
 * One-shot zlib streams whose working memory comes from a heap pool.
 *
 * The system's zlib is used as it is: every stream gets the pool allocators
 * and the pool as its opaque pointer explicitly, so nothing falls back to
 * the process heap.
 */
#include "pelmo_internal.h"

#include <zlib.h>

PELMO_HIDDEN voidpf yv_zlib_pool_alloc(voidpf opaque, uInt items, uInt size);
PELMO_HIDDEN void yv_zlib_pool_free(voidpf opaque, voidpf address);
PELMO_HIDDEN int yv_zlib_compress_pool(yv_mpool *pool, uint8_t *destination, uint32_t *length,
                                       const uint8_t *source, uint32_t source_length);
PELMO_HIDDEN int yv_zlib_uncompress_pool(yv_mpool *pool, uint8_t *destination, uint32_t *length,
                                         const uint8_t *source, uint32_t source_length);

voidpf yv_zlib_pool_alloc(voidpf opaque, uInt items, uInt size)
{
    /* zlib takes Z_NULL from its allocator as out of memory, and the init call then fails with
       Z_MEM_ERROR. */
    if (!opaque)
        return Z_NULL;
    /* Multiplied in 64 bits because 65536 * 65536 would wrap to 0 in 32 bits and pass as a tiny
       request. */
    const uint64_t bytes = (uint64_t)items * size;
    if (bytes > UINT32_MAX)
        return Z_NULL;
    return yv_mpool_alloc((yv_mpool *)opaque, (uint32_t)bytes);
}

void yv_zlib_pool_free(voidpf opaque, voidpf address)
{
    if (opaque)
        yv_mpool_free((yv_mpool *)opaque, address);
}

/* Must run before deflateInit2 or inflateInit2, which already allocate through zalloc and opaque.
   Both directions hand over the whole input and output here, so one call can finish the stream. */
static void stream_setup(z_stream *zs, yv_mpool *pool, const uint8_t *source, uint32_t source_length,
                         uint8_t *destination, uint32_t capacity)
{
    memset(zs, 0, sizeof *zs);
    zs->next_in = (Bytef *)source;
    zs->avail_in = source_length;
    zs->next_out = destination;
    zs->avail_out = capacity;
    zs->zalloc = yv_zlib_pool_alloc;
    zs->zfree = yv_zlib_pool_free;
    zs->opaque = pool;
}

/* *length holds the capacity on entry and the compressed size after Z_OK; on an error it keeps its
   old value. */
int yv_zlib_compress_pool(yv_mpool *pool, uint8_t *destination, uint32_t *length, const uint8_t *source,
                          uint32_t source_length)
{
    z_stream zs;
    stream_setup(&zs, pool, source, source_length, destination, *length);
    /* Window bits of 15 select a 32 KB window and the zlib header and checksum, the format that
       inflateInit2 expects below. */
    int rc = deflateInit2(&zs, 6, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
    if (rc != Z_OK)
        return rc;
    rc = deflate(&zs, Z_FINISH);
    if (rc == Z_STREAM_END) {
        *length = (uint32_t)zs.total_out;
        /* Gives the working memory back to the pool through yv_zlib_pool_free, so every exit after
           a successful init needs it. */
        deflateEnd(&zs);
        return Z_OK;
    }
    deflateEnd(&zs);
    /* Z_OK from a Z_FINISH call means that the output filled up before the end. Passed on as it
       is, it would look like success. */
    return rc == Z_OK ? Z_BUF_ERROR : rc;
}

int yv_zlib_uncompress_pool(yv_mpool *pool, uint8_t *destination, uint32_t *length, const uint8_t *source,
                            uint32_t source_length)
{
    z_stream zs;
    stream_setup(&zs, pool, source, source_length, destination, *length);
    int rc = inflateInit2(&zs, 15);
    if (rc != Z_OK)
        return rc;
    rc = inflate(&zs, Z_FINISH);
    if (rc == Z_STREAM_END) {
        *length = (uint32_t)zs.total_out;
        inflateEnd(&zs);
        return Z_OK;
    }
    /* Tells two causes of Z_BUF_ERROR apart. With no input left the stream is taken as cut short
       and becomes Z_DATA_ERROR; with input left the code stays and points to a full destination.
       Z_NEED_DICT also counts as bad data, since no preset dictionary is ever supplied. */
    const uInt left = zs.avail_in;
    inflateEnd(&zs);
    if (rc == Z_NEED_DICT || (rc == Z_BUF_ERROR && left == 0))
        return Z_DATA_ERROR;
    return rc;
}

uint32_t yv_zlib_compress(yv_mpool *pool, const uint8_t *source, uint32_t length, uint8_t *destination,
                          uint32_t capacity)
{
    if (!pool || !source || !length || !destination || !capacity)
        return 0;
    uint32_t produced = capacity;
    /* Any zlib error becomes 0, so the caller learns that compression failed but not why. */
    return yv_zlib_compress_pool(pool, destination, &produced, source, length) == Z_OK ? produced : 0;
}

uint32_t yv_zlib_uncompress(yv_mpool *pool, const uint8_t *source, uint32_t length, uint8_t *destination,
                            uint32_t capacity)
{
    if (!pool || !source || !length || !destination || !capacity)
        return 0;
    uint32_t produced = capacity;
    /* A valid stream that decodes to no bytes also gives 0, just as a failure does. */
    return yv_zlib_uncompress_pool(pool, destination, &produced, source, length) == Z_OK ? produced : 0;
}
