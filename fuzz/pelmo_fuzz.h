// Shared by the library's fuzz targets: a 2 MiB pool, as the image decoder
// uses per payload, rebuilt for every input.
#pragma once

#include "pelmo/pelmo.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

inline yv_mpool *freshPool()
{
    static std::vector<unsigned char> buffer(2u << 20);
    return yv_mpool_init(buffer.data(), uint32_t(buffer.size()));
}

// Everything a call took from the pool has been given back.
inline void requireClean(yv_mpool *pool)
{
    if (yv_mpool_check(pool) != 1 || yv_mpool_used(pool) != 24)
        abort();
}

// The first two input bytes choose a destination capacity.
inline uint32_t capacityFrom(const uint8_t *data, uint32_t limit)
{
    return (uint32_t(data[0]) | uint32_t(data[1]) << 8) % (limit + 1);
}
