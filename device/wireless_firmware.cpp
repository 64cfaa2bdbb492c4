/*
 * Checks a wireless firmware image and builds the frames that carry it to the device's loader. The
 * header reader fills a struct that both the image check and the start frame rely on. Both frame
 * builders lay out a little-endian payload and pass it to the packer, which writes the finished
 * frame into the caller's buffer. Nothing is kept between calls, so the caller sends the start
 * frame first and then the data frames by rising index.
 */
#include "device/wireless_firmware.h"

#include "device/checksum.h"
#include "device/stx_reply.h"

#include <algorithm>
#include <cstring>

const QByteArray kWirelessIdentifyFrame = QByteArray::fromHex("7e500000e1be7f");
const QByteArray kWirelessSwitchFrame = QByteArray::fromHex("7e5101000091e67f");
const QByteArray kWirelessFinishFrame = QByteArray::fromHex("7e51010001b0f67f");

namespace {

uint16_t load16(const uint8_t *p)
{
    // Assembled bytewise, so neither alignment nor host byte order matters: 34 12 gives 0x1234.
    return uint16_t(p[0] | p[1] << 8);
}

void store16(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void store32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

} // namespace

bool yvWireless_readHeader(const uint8_t *data, uint32_t size, yvWirelessHeader *header)
{
    if (!data || !header || size < kWirelessCheckedHeader)
        return false;
    header->headerCrc = load16(data + 8);
    header->productId = load16(data + 10);
    header->family = data[12];
    header->valueA = yvCheck_load32(data + 14);
    header->valueB = yvCheck_load32(data + 22);
    header->bodyCrc = load16(data + 34);
    return true;
}

WirelessCheck yvWireless_checkImage(const uint8_t *data, uint32_t size, int32_t productId, uint32_t family)
{
    yvWirelessHeader h;
    if (!yvWireless_readHeader(data, size, &h))
        return WirelessCheck::TooShort;
    uint8_t copy[kWirelessCheckedHeader];
    std::memcpy(copy, data, sizeof copy);
    // The header CRC is computed with its own field zeroed; the copy leaves the caller's image
    // untouched.
    copy[8] = copy[9] = 0;
    // A productId of -1 accepts every product. This comes before the CRC, so a damaged header may
    // be reported as OtherProduct.
    if (productId != -1 && uint32_t(h.productId) != uint32_t(productId))
        return WirelessCheck::OtherProduct;
    if (yvCheck_crc16Xmodem(copy, sizeof copy) != h.headerCrc)
        return WirelessCheck::HeaderCrc;
    if (h.family != family)
        return WirelessCheck::OtherFamily;
    // Reading the header needed fewer bytes than this; without the test the body length below
    // could wrap around.
    if (size < kWirelessHeaderSize)
        return WirelessCheck::TooShort;
    // A file of exactly 128 bytes has an empty body, whose CRC is 0.
    const uint16_t body = yvCheck_crc16Xmodem(data + kWirelessHeaderSize, size - kWirelessHeaderSize);
    return body == h.bodyCrc ? WirelessCheck::Ok : WirelessCheck::BodyCrc;
}

uint32_t yvWireless_packetCount(uint32_t size)
{
    // Rounds up: with 52-byte packets, 104 bytes give 2 and 105 give 3.
    return size / kWirelessPacketBytes + (size % kWirelessPacketBytes ? 1 : 0);
}

int yvWireless_packFrame(uint8_t type, const uint8_t *payload, uint32_t payloadLength, uint8_t *destination,
                         uint32_t *frameLength)
{
    if (frameLength)
        *frameLength = 0;
    if (!destination || !frameLength || payloadLength > kWirelessMaxPayload || (payloadLength && !payload))
        return 0;
    const QByteArray frame = yvCmd_buildBinaryFrame(type, payload, payloadLength);
    // The whole area is cleared, so destination must hold kWirelessFrameArea bytes however short
    // the frame is.
    std::memset(destination, 0, kWirelessFrameArea);
    std::memcpy(destination, frame.constData(), size_t(frame.size()));
    *frameLength = uint32_t(frame.size());
    return 1;
}

int yvWireless_buildStartFrame(const uint8_t *image, uint32_t size, const yvWirelessHeader &header,
                               uint8_t *destination, uint32_t *frameLength)
{
    if (frameLength)
        *frameLength = 0;
    if (!image || size == 0)
        return 0;
    uint8_t p[21];
    store16(p, kWirelessStartMarker);
    store16(p + 2, header.productId);
    store32(p + 4, header.valueA);
    store32(p + 8, size);
    store16(p + 12, yvWireless_packetCount(size));
    store32(p + 14, header.valueB);
    // Unlike bodyCrc, this CRC covers the entire file, header included.
    store16(p + 18, yvCheck_crc16Xmodem(image, size));
    p[20] = header.family;
    return yvWireless_packFrame(kWirelessUpgradeType, p, sizeof p, destination, frameLength);
}

int yvWireless_buildDataFrame(const uint8_t *image, uint32_t size, uint32_t index, uint8_t *destination,
                              uint32_t *frameLength)
{
    if (frameLength)
        *frameLength = 0;
    if (!image || index >= yvWireless_packetCount(size))
        return 0;
    const uint32_t offset = index * kWirelessPacketBytes;
    // The index check above keeps offset below size. For 105 bytes, index 2 starts at 104 and
    // carries 1 byte, unpadded.
    const uint32_t k = std::min(kWirelessPacketBytes, size - offset);
    uint8_t p[4 + kWirelessPacketBytes];
    store16(p, index);
    p[2] = uint8_t(k);
    p[3] = 0;
    std::memcpy(p + 4, image + offset, k);
    return yvWireless_packFrame(kWirelessUpgradeType, p, 4 + k, destination, frameLength);
}
