/*
 * Cuts an image into numbered blocks and works out the wait for one; the block count also guards
 * the builder, so an empty image yields no block.
 */
#include "device/xmodem.h"

#include "device/checksum.h"

#include <algorithm>
#include <cstring>

uint32_t yvXmodem_blockCount(uint32_t size)
{
    return size / kXmodemDataSize + (size % kXmodemDataSize ? 1 : 0);
}

bool yvXmodem_buildBlock(const uint8_t *image, uint32_t size, uint32_t index, uint8_t *out)
{
    if (!image || !out || index >= yvXmodem_blockCount(size))
        return false;
    const uint32_t offset = index * kXmodemDataSize;
    const uint32_t take = std::min(kXmodemDataSize, size - offset);
    // Index 255 gives number 0 and complement 255, so the count wraps without a special case.
    const uint8_t number = uint8_t(index + 1);
    out[0] = kXmodemStx;
    out[1] = number;
    out[2] = uint8_t(255 - number);
    std::memcpy(out + 3, image + offset, take);
    std::memset(out + 3 + take, 0, kXmodemDataSize - take);
    const uint16_t crc = yvCheck_crc16Xmodem(out + 3, kXmodemDataSize);
    out[3 + kXmodemDataSize] = uint8_t(crc >> 8);
    out[4 + kXmodemDataSize] = uint8_t(crc);
    return true;
}

uint32_t yvXmodem_blockTimeoutMs(uint32_t baud)
{
    // At 9600 baud: 1071 + 1000 = 2071 ms.
    return 10290000u / (baud ? baud : 9600u) + kXmodemSpareMs;
}
