// Feeds arbitrary frames to the binary frame parser, for each request type
// it knows, and as received bytes to the search for a request's answer. The
// first byte picks the request type. To get past the CRC check, the input
// is also tried with its CRC and length field repaired.
#include "device/checksum.h"
#include "device/stx_reply.h"

#include <cstdlib>
#include <vector>

namespace {

void check(uint8_t expected, const std::vector<uint8_t> &frame)
{
    uint32_t consumed = 99;
    BinaryReply *r = yvCmd_parseBinaryFrame(expected, frame.data(), int32_t(frame.size()), &consumed);
    if (consumed != 0 && (!r || consumed != frame.size()))
        abort();
    if (r && (r->length > sizeof(r->value) || r->ok > 1))
        abort();
    // A read that tells no value has neither bytes nor a number.
    if (r && r->noValue && (r->ok != 1 || r->length != 0 || r->number() != 0))
        abort();
    yvCmd_freeBinaryReply(r);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    const uint8_t expected = data[0];
    std::vector<uint8_t> frame(data + 1, data + size);
    check(expected, frame);
    {
        // The same bytes as what arrived after a request of that type that
        // names a parameter: frames of other requests passed over never
        // reach past them.
        const uint8_t request[] = {0x7E, expected, 0x05, 0x00, 'A', 'P', 'O', 'T', '?', 0x00, 0x00, 0x7F};
        uint32_t skipped = 99;
        BinaryReply *r = yvCmd_findBinaryAnswer(request, int32_t(sizeof request), frame.data(),
                                                int32_t(frame.size()), &skipped);
        if (skipped > frame.size() || (r && skipped >= frame.size()))
            abort();
        yvCmd_freeBinaryReply(r);
    }
    if (frame.size() >= 7) {
        // A well-formed frame around the same payload bytes.
        frame[0] = 0x7E;
        frame.back() = 0x7F;
        const size_t n = frame.size() - 7;
        frame[2] = uint8_t(n & 0xFF);
        frame[3] = uint8_t(n >> 8);
        const uint16_t crc = yvCheck_crc16Xmodem(frame.data(), uint32_t(frame.size() - 3));
        frame[frame.size() - 3] = uint8_t(crc & 0xFF);
        frame[frame.size() - 2] = uint8_t(crc >> 8);
        for (uint8_t type : {expected, uint8_t(0x01), uint8_t(0x02), uint8_t(0x04), uint8_t(0x50)})
            check(type, frame);
        // The repaired frame is accepted at least by a programming request.
        BinaryReply *r = yvCmd_parseBinaryFrame(0x04, frame.data(), int32_t(frame.size()), nullptr);
        if (!r)
            abort();
        yvCmd_freeBinaryReply(r);
    }
    return 0;
}
