#include "device/checksum.h"

#include <array>

uint16_t yvCheck_crc16Reflected(const uint8_t *data, uint32_t length)
{
    if (!data || length == 0)
        return 0;
    uint16_t crc = 0;
    for (uint32_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0x8408) : uint16_t(crc >> 1);
    }
    return crc;
}

uint16_t yvCheck_crc16Xmodem(const uint8_t *data, uint32_t length)
{
    if (!data || length == 0)
        return 0;
    uint16_t crc = 0;
    for (uint32_t i = 0; i < length; ++i) {
        crc ^= uint16_t(data[i] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
    }
    return crc;
}

namespace {

std::array<uint32_t, 256> makeCrc32Table()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

} // namespace

uint32_t yvCheck_crc32(uint32_t previous, const uint8_t *data, uint32_t length)
{
    if (!data || length == 0)
        return previous;
    static const std::array<uint32_t, 256> table = makeCrc32Table();
    uint32_t crc = ~previous;
    for (uint32_t i = 0; i < length; ++i)
        crc = (crc >> 8) ^ table[(crc ^ data[i]) & 0xFF];
    return ~crc;
}

uint32_t yvCheck_byteSum(const uint8_t *data, uint32_t length)
{
    if (!data || length == 0)
        return 0;
    uint32_t sum = 0;
    for (uint32_t i = 0; i < length; ++i)
        sum += data[i];
    return sum;
}

uint32_t yvCheck_swap32(const void *value)
{
    if (!value)
        return 0;
    const auto *b = static_cast<const uint8_t *>(value);
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

uint32_t yvCheck_load32(const void *value)
{
    if (!value)
        return 0;
    const auto *b = static_cast<const uint8_t *>(value);
    return uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | uint32_t(b[0]);
}
