/*
 * Computes the checksums and fixed-order loads for the device formats. The two CRC-16 variants
 * work bit by bit, while the CRC-32 takes eight bytes a step from tables built on its first call,
 * then finishes the remaining bytes one at a time. Apart from those constant tables no call leaves
 * state behind.
 */
#include "device/checksum.h"

#include <array>
#include <cstddef>

uint16_t yvCheck_crc16Reflected(const uint8_t *data, uint32_t length)
{
    if (!data || length == 0)
        return 0;
    uint16_t crc = 0;
    for (uint32_t i = 0; i < length; ++i) {
        // The reflected form feeds each byte in at the low end and shifts right, so its polynomial
        // 0x8408 is 0x1021 with the bits reversed.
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
        // Here the byte enters at the high end and the register shifts left, testing the top bit.
        crc ^= uint16_t(data[i] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
    }
    return crc;
}

namespace {

// Eight tables for CRC-32 eight bytes at a time ("slicing by 8"): table 0
// is the usual byte table, table k the CRC of a byte followed by k zeros.
using Crc32Tables = std::array<std::array<uint32_t, 256>, 8>;

Crc32Tables makeCrc32Tables()
{
    Crc32Tables t{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][n] = c;
    }
    // Each table extends the one before by one zero byte. Table 0 must be complete first, because
    // it is looked up at arbitrary indexes.
    for (uint32_t n = 0; n < 256; ++n)
        for (int k = 1; k < 8; ++k)
            t[std::size_t(k)][n] = (t[std::size_t(k - 1)][n] >> 8) ^ t[0][t[std::size_t(k - 1)][n] & 0xFF];
    return t;
}

} // namespace

uint32_t yvCheck_crc32(uint32_t previous, const uint8_t *data, uint32_t length)
{
    if (!data || length == 0)
        return previous;
    // Initialisation of a local static is thread-safe, so concurrent first calls build the tables
    // once.
    static const Crc32Tables t = makeCrc32Tables();
    // Inverting here undoes the inversion on return, so a CRC over A continued over B equals the
    // CRC over A and B joined.
    uint32_t crc = ~previous;
    uint32_t i = 0;
    for (; i + 8 <= length; i += 8) {
        const uint32_t lo = crc ^ (uint32_t(data[i]) | uint32_t(data[i + 1]) << 8 |
                                   uint32_t(data[i + 2]) << 16 | uint32_t(data[i + 3]) << 24);
        // A byte's table number is how many bytes follow it in the block: 7 for the first, 0 for
        // the last. The old register is 32 bits wide, so it mixes into the first four bytes only.
        crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
              t[3][data[i + 4]] ^ t[2][data[i + 5]] ^ t[1][data[i + 6]] ^ t[0][data[i + 7]];
    }
    for (; i < length; ++i)
        crc = (crc >> 8) ^ t[0][(crc ^ data[i]) & 0xFF];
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
