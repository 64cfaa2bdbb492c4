// The preview container: how an STX/ETX scanner wraps one fetched preview
// image (u32 fields little-endian, offsets from the start).
//
//   0     head magic 0xEFFEEEFF
//   12    width          16   height
//   24    image type: 0 raw 8-bit grey pixels, 1 an image file (JPEG)
//   32    data length L
//   44    extra flag: not 0 when the extra block follows
//   48    header value
//   100   header sum: the sum of bytes 0 to 99 as unsigned bytes
//   extra block (bytes 104 to 4271):
//   108   extra value    112  extra text (T bytes, T at most 4096)
//   4208  T              4232 five points, each x then y
//   4272 (or 104 without the extra block): the L data bytes
//   data end       tail magic 0xFFEEFEEF
//   data end + 20  body sum: the sum of the data bytes, plus that of bytes
//                  104 to 4271 when the extra block is present
// Bytes 4-11, 20-23, 28-31, 36-43, 52-99, 104-107, 4212-4231 and the 16
// bytes after the tail magic are not interpreted.
//
// Every length is checked against the bytes given before it is used.
#pragma once

#include "device/image_info.h"

#include <cstdint>

constexpr uint32_t kPreviewHeadMagic = 0xEFFEEEFF;
constexpr uint32_t kPreviewTailMagic = 0xFFEEFEEF;
constexpr uint32_t kPreviewHeaderBytes = 104;
constexpr uint32_t kPreviewExtraEnd = 4272;
constexpr uint32_t kPreviewTrailerBytes = 24;
constexpr uint32_t kPreviewTextMax = 4096;
constexpr uint32_t kPreviewMaxPixels = 3145728; // width x height of a raw frame

enum class PreviewCheck
{
    Ok,
    Short,      // fewer bytes than the header, extra block or data need
    HeadMagic,  // found: the value read
    HeaderSum,  // found: the stored sum, computed: the sum of bytes 0 to 99
    TextLength, // found: T
    ImageType,  // found: the type
    ImageSize,  // a raw frame of no pixels or more than 3 MiB
    TailMagic,  // found: the value read
    BodySum,    // found: the stored sum, computed: the running sum
    NoMemory,
};

struct PreviewOutcome
{
    PreviewCheck check = PreviewCheck::Ok;
    uint32_t found = 0;
    uint32_t computed = 0;
};

// Checks the container in the bytes and, when it is sound, fills the
// record: data (a raw frame as a BMP file of width x height built from the
// data, format 1; an image file as it came, format 2; a malloc'd block of
// exactly size bytes), width, height, extra (the text as a malloc'd block of
// T + 1 bytes ending in 0, or null without the extra block), extraLength
// and textLength (T), extraFlag, headerValue, extraValue and the five
// points. Nothing of the record changes unless the result is Ok.
PreviewOutcome yvPreview_read(const uint8_t *bytes, uint32_t length, _simageInfo *info);
