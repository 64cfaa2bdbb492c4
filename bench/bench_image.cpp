// Decoding one camera capture: a zlib-compressed 1280x800 grey frame (a
// smooth gradient plus noise, generated here) in an image packet held in
// memory. "ours" is what the engine does with a complete packet: find the
// head, compute the packet length, check and decode it (payload CRC, pool,
// inflate into a fresh image buffer) and serialise the picture as a BMP
// file into a ready buffer. "zlib" is zlib's own uncompress of the same
// payload into a ready buffer. Best of 5 rounds each; prints both times and
// the ratio ours / zlib.
#include "camera_frame.h"
#include "device/bmp_operation.h"
#include "device/image_packet.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using benchframe::kHeight;
using benchframe::kWidth;
using benchframe::makeFrame;
using benchframe::secondsPerCall;

void put16(std::vector<uint8_t> &b, size_t at, uint16_t v)
{
    b[at] = uint8_t(v >> 8);
    b[at + 1] = uint8_t(v);
}

void put32(std::vector<uint8_t> &b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v >> 24);
    b[at + 1] = uint8_t(v >> 16);
    b[at + 2] = uint8_t(v >> 8);
    b[at + 3] = uint8_t(v);
}

// The packet as a device sends it: markers, big-endian parameters, no extra
// block, the payload and the tail marker.
std::vector<uint8_t> makePacket(const std::vector<uint8_t> &payload, uint32_t decoded)
{
    std::vector<uint8_t> p(48 + payload.size() + 4, 0);
    const uint8_t head[8] = {0xFF, 0x01, 0xFF, 0x02, 0xFE, 0x01, 0xFE, 0x02};
    std::memcpy(p.data(), head, 8);
    put16(p, 10, kWidth);
    put16(p, 14, kHeight);
    p[17] = 0;       // raw grey pixels
    put16(p, 18, 2); // zlib
    put32(p, 20, decoded);
    put32(p, 32, uint32_t(payload.size()));
    put32(p, 36, uint32_t(crc32(0, payload.data(), uInt(payload.size()))));
    const uint8_t marker[4] = {0x02, 0xFE, 0x01, 0xFE};
    std::memcpy(p.data() + 44, marker, 4);
    std::memcpy(p.data() + 48, payload.data(), payload.size());
    const uint8_t tail[4] = {0x02, 0xFF, 0x01, 0xFF};
    std::memcpy(p.data() + 48 + payload.size(), tail, 4);
    return p;
}

} // namespace

int main()
{
    const std::vector<uint8_t> frame = makeFrame();
    std::vector<uint8_t> payload(compressBound(uLong(frame.size())));
    uLongf compressed = uLongf(payload.size());
    if (compress2(payload.data(), &compressed, frame.data(), uLong(frame.size()), 6) != Z_OK) {
        std::fprintf(stderr, "compress2 failed\n");
        return 1;
    }
    payload.resize(compressed);
    const std::vector<uint8_t> packet = makePacket(payload, uint32_t(frame.size()));

    CBMPOperation probe(kWidth, kHeight);
    std::vector<uint8_t> bmpFile(probe.fileSize());
    bool ok = true;
    const double ours = secondsPerCall([&] {
        const int32_t head = yv_picture_findHead(packet.data(), uint32_t(packet.size()));
        const int32_t length = yv_picture_packetLength(packet.data() + head, uint32_t(packet.size()) - head);
        _simageInfo info{};
        if (length != int32_t(packet.size()) ||
            !yv_picture_analysis(packet.data() + head, uint32_t(length), &info)) {
            ok = false;
            return;
        }
        CBMPOperation bmp(info.width, info.height);
        uint32_t size = uint32_t(bmpFile.size());
        ok = ok && bmp.setImage(info.data, info.size) && bmp.serialize(bmpFile.data(), &size);
        yvImage_freeBlocks(&info);
    });
    std::vector<uint8_t> out(frame.size());
    const double zlib = secondsPerCall([&] {
        uLongf n = uLongf(out.size());
        ok = ok && uncompress(out.data(), &n, payload.data(), uLong(payload.size())) == Z_OK &&
             n == frame.size();
    });
    if (!ok || std::memcmp(out.data(), frame.data(), frame.size()) != 0) {
        std::fprintf(stderr, "decoding failed\n");
        return 1;
    }
    std::printf("frame %dx%d, %zu bytes; zlib payload %zu bytes; packet %zu bytes\n", kWidth, kHeight,
                frame.size(), payload.size(), packet.size());
    std::printf("ours (head, length, analysis with CRC, BMP serialised) %8.3f ms\n", ours * 1e3);
    std::printf("zlib uncompress into a ready buffer                    %8.3f ms\n", zlib * 1e3);
    std::printf("ratio ours / zlib %.2f (target <= 1.5)\n", ours / zlib);
    return 0;
}
