// Feeds arbitrary text to the Base64 decoder (the one Tolvane also uses for
// the model name of firmware images) with exact-size buffers. A text it
// accepts passes the validity test; bytes survive encode and decode.
#include "pelmo_fuzz.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > (1u << 16))
        return 0;
    const int32_t capacity = int32_t(data[0]) % 128;
    const std::vector<char> text(data + 1, data + size);
    std::vector<uint8_t> out(static_cast<size_t>(capacity));
    const int32_t n = yv_base64_decode(text.data(), int32_t(text.size()), out.data(), capacity);
    if (n < 0 || n > capacity)
        abort();
    if (n > 0 && yv_base64_check(text.data(), int32_t(text.size())) != 1)
        abort();

    const int32_t len = int32_t(size);
    const int32_t encodedSize = int32_t(yv_base64_encoded_size(uint32_t(len)));
    std::vector<char> encoded(static_cast<size_t>(encodedSize));
    if (yv_base64_encode(data, len, encoded.data(), encodedSize) != encodedSize)
        abort();
    if (yv_base64_check(encoded.data(), encodedSize) != 1)
        abort();
    std::vector<uint8_t> back(size);
    if (yv_base64_decode(encoded.data(), encodedSize, back.data(), len) != len ||
        std::memcmp(back.data(), data, size) != 0)
        abort();
    return 0;
}
