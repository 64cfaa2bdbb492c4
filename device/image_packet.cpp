/*
 * Recognises an image packet in a received byte stream and turns a complete one into an image
 * record. A receiver first locates the head, then asks for the packet length as bytes accumulate,
 * dropping a false head when told so, and finally passes the whole packet to the analysis. Length
 * query and analysis read the parameters through the same function, so both work from the same
 * layout. The analysis checks lengths, markers and CRC before it allocates, and hands its blocks
 * to the record only after decoding has succeeded. No state is kept between calls.
 */
#include "device/image_packet.h"

#include "core/logger.h"
#include "device/checksum.h"
#include "pelmo/pelmo.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

const uint8_t kHeadMarker[4] = {0xFF, 0x01, 0xFF, 0x02};
const uint8_t kParameterMarker[4] = {0xFE, 0x01, 0xFE, 0x02};
const uint8_t kPayloadMarker[4] = {0x02, 0xFE, 0x01, 0xFE};
const uint8_t kTailMarker[4] = {0x02, 0xFF, 0x01, 0xFF};

// Offsets in the parameter block.
constexpr uint32_t kWidthAt = 10;
constexpr uint32_t kHeightAt = 14;
constexpr uint32_t kFormatAt = 17;
constexpr uint32_t kCompressionAt = 18;
constexpr uint32_t kDecodedSizeAt = 20;
constexpr uint32_t kPayloadLengthAt = 32;
constexpr uint32_t kCrcAt = 36;
constexpr uint32_t kExtraLengthAt = 42;
constexpr uint32_t kExtraAt = 44;
constexpr uint32_t kParameterBytes = 44; // everything up to the extra block

// Any compression value other than these two is treated as a raw payload.
constexpr uint16_t kCompressionQuorl = 1;
constexpr uint16_t kCompressionZlib = 2;
constexpr uint8_t kFormatRawGrey = 0;

uint16_t be16(const uint8_t *p)
{
    return uint16_t(p[0] << 8 | p[1]);
}

uint32_t be32(const uint8_t *p)
{
    return yvCheck_swap32(p);
}

bool markerAt(const uint8_t *p, const uint8_t (&marker)[4])
{
    return std::memcmp(p, marker, 4) == 0;
}

// First place of a 4-byte marker in the bytes, or -1.
int64_t findMarker(const uint8_t *bytes, uint32_t length, const uint8_t (&marker)[4])
{
    if (!bytes || length < 4)
        return -1;
    const uint8_t *p = bytes;
    // Stopping here keeps the four-byte compare inside the buffer: with 10 bytes the last start is
    // offset 6.
    const uint8_t *const last = bytes + length - 4; // the last place a marker can start
    while (p <= last) {
        p = static_cast<const uint8_t *>(std::memchr(p, marker[0], size_t(last - p) + 1));
        if (!p)
            return -1;
        if (markerAt(p, marker))
            return p - bytes;
        ++p;
    }
    return -1;
}

// The extra block's length raised to a multiple of 4.
uint32_t paddedExtra(uint32_t extra)
{
    // Rounds up to the next multiple of 4: 5 gives 8, while 8 and 0 stay as they are.
    return (extra + 3u) & ~3u;
}

// The parameters of a packet, read from its first 44 bytes.
struct PacketFields
{
    uint32_t width;
    uint32_t height;
    uint8_t format;
    uint16_t compression;
    uint32_t decodedSize;
    uint32_t payloadLength;
    uint32_t crc;
    uint32_t extraLength;
    uint32_t payloadAt; // 48 + E'
    uint64_t total;     // the whole packet with its tail marker
};

// p must point at the head marker with at least kParameterBytes readable; the values are taken as
// sent, and judging them is left to the callers.
PacketFields readFields(const uint8_t *p)
{
    PacketFields f;
    f.width = be16(p + kWidthAt);
    f.height = be16(p + kHeightAt);
    f.format = p[kFormatAt];
    f.compression = be16(p + kCompressionAt);
    f.decodedSize = be32(p + kDecodedSizeAt);
    f.payloadLength = be32(p + kPayloadLengthAt);
    f.crc = be32(p + kCrcAt);
    f.extraLength = be16(p + kExtraLengthAt);
    // The last 4 bytes are the payload marker, which sits directly before the payload: an extra
    // length of 5 gives 44 + 8 + 4 = 56.
    f.payloadAt = kExtraAt + paddedExtra(f.extraLength) + 4;
    // Summed in 64 bits because a payload length near 2^32 would otherwise wrap to a small total
    // and pass the size limit.
    f.total = uint64_t(f.payloadAt) + f.payloadLength + kImagePacketTailBytes;
    return f;
}

// Frees with std::free, matching the calloc and malloc blocks here and the way the record's owner
// later frees them.
struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};

} // namespace

int32_t yv_picture_findHead(const uint8_t *bytes, uint32_t length)
{
    const int64_t at = findMarker(bytes, length, kHeadMarker);
    return at > INT32_MAX ? -1 : int32_t(at);
}

int32_t yv_picture_packetLength(const uint8_t *bytes, uint32_t length)
{
    if (!bytes || length < 8)
        return kImagePacketIncomplete;
    // Eight bytes are enough to expose a false head, so the caller can search on without waiting
    // for the full parameters.
    if (!markerAt(bytes + 4, kParameterMarker))
        return kImagePacketNotHead;
    if (length < kParameterBytes)
        return kImagePacketIncomplete;
    const PacketFields f = readFields(bytes);
    if (length < f.payloadAt)
        return kImagePacketIncomplete;
    if (!markerAt(bytes + f.payloadAt - 4, kPayloadMarker))
        return kImagePacketNotHead;
    // Tested only after both markers have matched, so that noise resembling a head is skipped as
    // such and does not end the capture as an oversized packet.
    if (f.total > kImagePacketMaxBytes || f.decodedSize > kImagePacketMaxBytes)
        return kImagePacketRefused;
    return int32_t(f.total);
}

int yv_picture_analysis(const uint8_t *bytes, uint32_t length, _simageInfo *info)
{
    if (!bytes || length == 0 || !info)
        return 0;
    // Clears the whole record, pointers included, without freeing anything: blocks from an earlier
    // image must be freed before the call. After a failure the record stays zeroed.
    std::memset(info, 0, sizeof *info);

    const int32_t head = yv_picture_findHead(bytes, length);
    if (head < 0) {
        YV_LOG(4, "data no fount Head!");
        return 0;
    }
    const uint8_t *p = bytes + head;
    const uint32_t available = length - uint32_t(head);
    // A found head guarantees at least 4 bytes, so the subtraction cannot wrap.
    if (findMarker(p + 4, available - 4, kTailMarker) < 0) {
        YV_LOG(4, "data no fount tail!");
        return 0;
    }
    if (available < 8 || !markerAt(p + 4, kParameterMarker)) {
        YV_LOG(4, "data no found param head");
        return 0;
    }
    if (available < kParameterBytes) {
        YV_LOG(4, "packet of %u bytes ends inside its parameters", available);
        return 0;
    }
    const PacketFields f = readFields(p);

    // Every length is checked against the bytes given and the buffers
    // before anything is allocated or copied.
    if (f.decodedSize == 0 || f.decodedSize > kImagePacketMaxBytes || f.total > kImagePacketMaxBytes) {
        YV_LOG(4, "packet refused: decoded size %u, packet length %llu (at most %u)", f.decodedSize,
               static_cast<unsigned long long>(f.total), kImagePacketMaxBytes);
        return 0;
    }
    // Must precede the marker test below, which reads the 4 bytes before payloadAt; it also covers
    // the later copy of the extra block.
    if (f.payloadAt > available) {
        YV_LOG(4, "packet refused: extra block of %u bytes beyond the %u bytes received", f.extraLength,
               available);
        return 0;
    }
    if (!markerAt(p + f.payloadAt - 4, kPayloadMarker)) {
        YV_LOG(4, "isn't tail head");
        return 0;
    }
    if (uint64_t(f.payloadAt) + f.payloadLength > available) {
        YV_LOG(4, "packet refused: payload of %u bytes beyond the %u bytes received", f.payloadLength,
               available);
        return 0;
    }
    const bool compressed = f.compression == kCompressionQuorl || f.compression == kCompressionZlib;
    // A raw payload is copied whole into a buffer of decodedSize plus the slack, so this bound is
    // what keeps that copy inside it.
    if (!compressed && uint64_t(f.payloadLength) > uint64_t(f.decodedSize) + kImagePacketDecodeSlack) {
        YV_LOG(4, "packet refused: raw payload of %u bytes for a decoded size of %u", f.payloadLength,
               f.decodedSize);
        return 0;
    }
    // Raw grey takes one byte per pixel, so 640 x 480 needs a decoded size of at least 307200; a
    // smaller one would let a reader of the pixels run past the announced data.
    if (f.format == kFormatRawGrey && uint64_t(f.width) * f.height > f.decodedSize) {
        YV_LOG(4, "packet refused: %u x %u grey pixels in a decoded size of %u", f.width, f.height,
               f.decodedSize);
        return 0;
    }
    const uint8_t *payload = p + f.payloadAt;
    // The CRC covers the payload as transmitted, before any decompression, so damaged data never
    // reaches a decoder.
    if (yvCheck_crc32(0, payload, f.payloadLength) != f.crc) {
        YV_LOG(4, "data check failed!");
        return 0;
    }

    // The pixel buffer starts zeroed, so nothing uninitialised is ever
    // shown behind a raw payload shorter than the decoded size.
    std::unique_ptr<uint8_t, FreeDeleter> pixels(
        static_cast<uint8_t *>(std::calloc(size_t(f.decodedSize) + kImagePacketDecodeSlack, 1)));
    std::unique_ptr<char, FreeDeleter> extra;
    if (!pixels) {
        YV_LOG(2, "no memory for an image of %u bytes", f.decodedSize);
        return 0;
    }
    if (f.extraLength != 0) {
        // Only the unpadded length is copied; the slack behind it stays zero from calloc.
        extra.reset(static_cast<char *>(std::calloc(size_t(f.extraLength) + kImagePacketExtraSlack, 1)));
        if (!extra) {
            YV_LOG(2, "no memory for an extra block of %u bytes", f.extraLength);
            return 0;
        }
        std::memcpy(extra.get(), p + kExtraAt, f.extraLength);
    }

    if (compressed) {
        std::unique_ptr<unsigned char, FreeDeleter> poolBuffer(
            static_cast<unsigned char *>(std::malloc(kImagePacketPoolBytes)));
        yv_mpool *pool = poolBuffer ? yv_mpool_init(poolBuffer.get(), kImagePacketPoolBytes) : nullptr;
        if (!pool) {
            YV_LOG(2, "no memory for the decoder's pool");
            return 0;
        }
        uint32_t produced;
        if (f.compression == kCompressionQuorl) {
            // The decoder's result is used as the end of its output, so the distance from the
            // buffer's start is the number of bytes produced.
            produced = uint32_t(yv_quorl_decode(pool, payload, f.payloadLength, pixels.get(), f.decodedSize) -
                                pixels.get());
            YV_LOG(4, "Quorl DecodeSize:%d Bytes", int(produced));
        } else {
            produced = yv_zlib_uncompress(pool, payload, f.payloadLength, pixels.get(), f.decodedSize);
            YV_LOG(4, "Zlib DecodeSize:%d Bytes", int(produced));
        }
        // A compressed image must yield exactly the announced size; on a mismatch the smart
        // pointers free both blocks and the record stays empty.
        if (produced != f.decodedSize) {
            YV_LOG(4, "decoded %u bytes where the packet announced %u", produced, f.decodedSize);
            return 0;
        }
    } else {
        std::memcpy(pixels.get(), payload, f.payloadLength);
    }

    // Nothing can fail from here on, so ownership of both blocks passes to the record; extra is
    // null when the packet had none.
    info->data = pixels.release();
    info->size = f.decodedSize;
    info->width = f.width;
    info->height = f.height;
    info->format = f.format;
    info->extraLength = f.extraLength;
    info->extra = extra.release();
    return 1;
}
