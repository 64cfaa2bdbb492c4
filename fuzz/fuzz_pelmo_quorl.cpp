// Feeds arbitrary streams to the Quorl decoder from exact-size buffers: it
// must stay inside the source and the capacity and give its model back. What
// it decodes must survive an encode and decode round trip unchanged.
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

    uint8_t *end = yv_quorl_decode(pool, source.data(), uint32_t(source.size()), out.data(), capacity);
    if (end < out.data() || end > out.data() + capacity)
        abort();
    requireClean(pool);

    const uint32_t n = uint32_t(end - out.data());
    std::vector<uint8_t> stream(size_t(n) * 33 + 64);
    auto *streamEnd =
        static_cast<uint8_t *>(yv_quorl_encode(pool, out.data(), n, stream.data(), uint32_t(stream.size())));
    requireClean(pool);
    const std::vector<uint8_t> exact(stream.data(), streamEnd);
    std::vector<uint8_t> back(n);
    uint8_t *backEnd = yv_quorl_decode(pool, exact.data(), uint32_t(exact.size()), back.data(), n);
    if (n && (uint32_t(backEnd - back.data()) != n || std::memcmp(back.data(), out.data(), n) != 0))
        abort();
    requireClean(pool);
    return 0;
}
