// Feeds arbitrary bytes to the image packet functions the way the capture
// loop does: find the head, ask for the packet length, decode. The input is
// copied into a buffer of exactly its size, so a read beyond the bytes
// given is caught. When the first byte is odd, the payload CRC is set right
// before decoding (where the declared lengths allow), so that the fuzzer
// reaches the Quorl and zlib decoders and the checks behind the CRC.
#include "device/checksum.h"
#include "device/image_packet.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

uint32_t be32(const uint8_t *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void fixCrc(std::vector<uint8_t> &b)
{
    const int32_t head = yv_picture_findHead(b.data(), uint32_t(b.size()));
    if (head < 0 || b.size() - size_t(head) < 44)
        return;
    uint8_t *p = b.data() + head;
    const uint64_t extra = (uint32_t(p[42]) << 8 | p[43]);
    const uint64_t at = 48 + ((extra + 3) & ~uint64_t(3));
    const uint64_t length = be32(p + 32);
    if (at + length > b.size() - size_t(head))
        return;
    const uint32_t crc = yvCheck_crc32(0, p + at, uint32_t(length));
    p[36] = uint8_t(crc >> 24);
    p[37] = uint8_t(crc >> 16);
    p[38] = uint8_t(crc >> 8);
    p[39] = uint8_t(crc);
}

} // namespace

// Every byte of the blocks is read into this, so the sanitizer checks it.
volatile uint8_t g_sink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0 || size > kImagePacketMaxBytes)
        return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    if (data[0] & 1)
        fixCrc(bytes);
    const uint32_t n = uint32_t(bytes.size());

    const int32_t head = yv_picture_findHead(bytes.data(), n);
    if (head >= 0) {
        if (uint32_t(head) + 4 > n || std::memcmp(bytes.data() + head, "\xff\x01\xff\x02", 4) != 0)
            abort();
        const int32_t length = yv_picture_packetLength(bytes.data() + head, n - uint32_t(head));
        if (length >= 0 && (length < 52 || uint32_t(length) > kImagePacketMaxBytes))
            abort();
    }

    _simageInfo info{};
    info.width = 0xA5A5; // cleared by the decoder whenever it gets bytes
    const int ok = yv_picture_analysis(bytes.data(), n, &info);
    if (!ok) {
        if (info.data || info.extra || info.size)
            abort();
        return 0;
    }
    if (!info.data || info.size == 0 || info.size > kImagePacketMaxBytes)
        abort();
    if (info.format == 0 && uint64_t(info.width) * info.height > info.size)
        abort();
    if ((info.extra == nullptr) != (info.extraLength == 0))
        abort();
    // Every byte of both blocks is readable (the sanitizer checks it).
    for (uint32_t i = 0; i < info.size + kImagePacketDecodeSlack; ++i)
        g_sink += info.data[i];
    for (uint32_t i = 0; i < info.extraLength; ++i)
        g_sink += uint8_t(info.extra[i]);
    yvImage_freeBlocks(&info);
    return 0;
}
