// Feeds arbitrary streams to the zlib adapter from exact-size buffers: the
// result stays within the capacity and every pool block comes back, also on
// errors. The input bytes themselves must survive compress and uncompress.
#include "pelmo_fuzz.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2 || size > (1u << 20))
        return 0;
    const uint32_t capacity = capacityFrom(data, 65536);
    const std::vector<uint8_t> source(data + 2, data + size);
    std::vector<uint8_t> out(capacity);
    yv_mpool *pool = freshPool();

    const uint32_t n = yv_zlib_uncompress(pool, source.data(), uint32_t(source.size()), out.data(), capacity);
    if (n > capacity)
        abort();
    requireClean(pool);

    if (!source.empty()) {
        std::vector<uint8_t> stream(source.size() + source.size() / 100 + 64);
        const uint32_t z = yv_zlib_compress(pool, source.data(), uint32_t(source.size()), stream.data(),
                                            uint32_t(stream.size()));
        requireClean(pool);
        if (z == 0)
            abort();
        std::vector<uint8_t> back(source.size());
        if (yv_zlib_uncompress(pool, stream.data(), z, back.data(), uint32_t(back.size())) != source.size() ||
            std::memcmp(back.data(), source.data(), source.size()) != 0)
            abort();
        requireClean(pool);
    }
    return 0;
}
