// Firmware of wireless devices on their 0x7E-frame path: the 128-byte header
// at the start of every such file, its check, and the frames that carry the
// file to the device's loader. Plain functions; no state.
//
// Header (multi-byte fields little-endian):
//   0   8  not interpreted (covered by the header CRC)
//   8   2  CRC-16/XMODEM of header bytes 0 .. 39, computed with this field 0
//   10  2  product id
//   12  1  family
//   14  4  value A (passed on in the start frame)
//   22  4  value B (passed on in the start frame)
//   34  2  CRC-16/XMODEM of file bytes 128 .. end
//   40 88  not read
//
// Frames (0x7E, type, payload length LE, payload, CRC-16/XMODEM low byte
// first, 0x7F), all of type 0x24 but the loader switch and finish (0x51):
//   start  marker (2), product id (2), value A (4), file size (4), packet
//          count (2), value B (4), CRC-16/XMODEM of the file (2), family (1)
//   data   packet index (2), k (1), 0 (1), k file bytes; k = 52, the last
//          packet the rest. Every byte of the file goes, the header included.
#pragma once

#include <QByteArray>

#include <cstdint>

constexpr uint32_t kWirelessHeaderSize = 128;
constexpr uint32_t kWirelessCheckedHeader = 40; // the header CRC covers these
constexpr uint32_t kWirelessMaxImage = 524288;  // the loader takes at most 512 KiB
constexpr uint32_t kWirelessPacketBytes = 52;
constexpr uint8_t kWirelessUpgradeType = 0x24;
constexpr uint8_t kWirelessLoaderType = 0x51;
// A frame is built in a zero-filled area of this size; payloads up to 56
// bytes fit.
constexpr uint32_t kWirelessFrameArea = 63;
constexpr uint32_t kWirelessMaxPayload = 56;

// The first two bytes of the start frame's payload, which the devices'
// loader requires (sent low byte first). The scanner simulator holds the
// same value.
constexpr uint16_t kWirelessStartMarker = 0x3C5A;

// Fixed frames of the path.
extern const QByteArray kWirelessIdentifyFrame; // 7E 50 00 00 E1 BE 7F
extern const QByteArray kWirelessSwitchFrame;   // type 0x51, payload 00
extern const QByteArray kWirelessFinishFrame;   // type 0x51, payload 01

struct yvWirelessHeader
{
    uint16_t headerCrc = 0;
    uint16_t productId = 0;
    uint8_t family = 0;
    uint32_t valueA = 0;
    uint32_t valueB = 0;
    uint16_t bodyCrc = 0;
};

// The header fields of the first 40 bytes of data; false when size is below
// 40 (header untouched).
bool yvWireless_readHeader(const uint8_t *data, uint32_t size, yvWirelessHeader *header);

// The verdict on a file, in the order of the tests: too short for a header
// (below 40 bytes, or below 128 once the header passed), another product
// (productId -1 takes any), a wrong header CRC, another family, a wrong CRC
// of the body.
enum class WirelessCheck
{
    Ok,
    TooShort,
    OtherProduct,
    HeaderCrc,
    OtherFamily,
    BodyCrc,
};
WirelessCheck yvWireless_checkImage(const uint8_t *data, uint32_t size, int32_t productId, uint32_t family);

// Packets of a file of size bytes (52 bytes each, a remainder one more).
uint32_t yvWireless_packetCount(uint32_t size);

// Builds the frame of type and payload in the zero-filled kWirelessFrameArea
// bytes at destination: 1 with *frameLength = payload length + 7, or 0 (and
// 0) for a payload above 56 bytes or a null argument.
int yvWireless_packFrame(uint8_t type, const uint8_t *payload, uint32_t payloadLength, uint8_t *destination,
                         uint32_t *frameLength);
// The start frame and the frame of packet index, built with packFrame; 0
// when the file is empty or the index lies beyond it.
int yvWireless_buildStartFrame(const uint8_t *image, uint32_t size, const yvWirelessHeader &header,
                               uint8_t *destination, uint32_t *frameLength);
int yvWireless_buildDataFrame(const uint8_t *image, uint32_t size, uint32_t index, uint8_t *destination,
                              uint32_t *frameLength);
