// The image packet of a camera capture (run mode 5) and its decoder.
//
// Packet (multi-byte numbers big-endian; offsets from the head marker):
//   0        4   head marker FF 01 FF 02
//   4        4   parameter marker FE 01 FE 02
//   10       2   width          14   2   height
//   17       1   image format (0 raw 8-bit grey, 1 BMP file, 2 JPEG file)
//   18       2   compression: 1 Quorl, 2 zlib, anything else stored raw
//   20       4   decoded size (bytes of the image after decoding)
//   32       4   payload length L
//   36       4   CRC-32 of the payload
//   42       2   extra block length E
//   44       E   extra block, then zeros up to E' (E rounded up to 4)
//   44+E'    4   payload marker 02 FE 01 FE
//   48+E'    L   payload
//   48+E'+L  4   tail marker 02 FF 01 FF
// Bytes 8-9, 12-13, 16, 24-31 and 40-41 are not read.
//
// A packet is complete at 48 + E' + L + 4 bytes. Every length the device
// sends is checked before it is used: the packet and the decoded image hold
// at most 3 MiB, the extra block and the payload lie within the bytes given,
// a raw payload fits the decoded size plus 4096 bytes, and a raw grey image
// (format 0) decodes to at least width x height bytes.
//
// The compressed payloads are decoded with Pelmo (a 2 MiB pool taken from
// the heap for each packet and given back). Pelmo keeps no locks: decodes
// must not overlap, and the engine runs them on its own thread only.
// Plain functions otherwise; no state.
#pragma once

#include "device/image_info.h"

#include <cstdint>

constexpr uint32_t kImagePacketMaxBytes = 3145728; // a whole packet, and a decoded image
constexpr uint32_t kImagePacketHeaderBytes = 48;   // up to the payload when E is 0
constexpr uint32_t kImagePacketTailBytes = 4;
constexpr uint32_t kImagePacketDecodeSlack = 4096;  // the pixel buffer is decoded size + this
constexpr uint32_t kImagePacketExtraSlack = 32;     // the extra buffer is E + this
constexpr uint32_t kImagePacketPoolBytes = 2097152; // Pelmo's pool for one decode

// Results of yv_picture_packetLength besides a length.
enum : int32_t
{
    kImagePacketIncomplete = -1, // more bytes are needed to know the length
    kImagePacketNotHead = -2,    // the bytes at the head marker cannot begin a packet
    kImagePacketRefused = -3,    // a packet whose lengths are out of bounds
};

// Offset of the first head marker FF 01 FF 02 in the bytes, or -1 (also for
// a null pointer or fewer than 4 bytes).
int32_t yv_picture_findHead(const uint8_t *bytes, uint32_t length);

// The length of the packet that starts at bytes (at a head marker), from
// the length bytes received so far: 48 + E' + L + 4. kImagePacketIncomplete
// until the payload marker's place has arrived; kImagePacketNotHead when the
// parameter or payload marker is not where it belongs; kImagePacketRefused
// when the packet or the decoded image would exceed 3 MiB.
int32_t yv_picture_packetLength(const uint8_t *bytes, uint32_t length);

// Finds the first packet in the bytes, checks it and decodes it into info:
// data (a block of decoded size + 4096 bytes, malloc'd), size (the decoded
// size), width, height, format, extra (a block of E + 32 bytes holding the
// extra block, or null when E is 0) and extraLength. 1 on success. 0 for a
// null argument, a length of 0, a missing marker, a length out of bounds, a
// wrong CRC, a failed pool or a decode that does not give the decoded size;
// info then holds no blocks. info is cleared first either way.
int yv_picture_analysis(const uint8_t *bytes, uint32_t length, _simageInfo *info);
