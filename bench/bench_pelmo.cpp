// Speed of Pelmo's codecs on a camera-like frame: a 1280x800 8-bit grey
// picture (smooth gradient plus noise), generated here. Prints MB/s of
// output for the Quorl decoder and encoder, the pool-backed zlib
// uncompress and zlib's own uncompress, and the ratio of Quorl decoding to
// zlib inflating.
#include "camera_frame.h"
#include "pelmo/pelmo.h"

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

// Takes seconds per call and counts only the out bytes, with a megabyte as 1e6 bytes: 1,024,000
// bytes in 2 ms gives 512 MB/s. The rate is returned so that main can form the final ratio.
double report(const char *name, size_t in, size_t out, double seconds)
{
    const double mbps = double(out) / seconds / 1e6;
    std::printf("%-26s %9zu -> %9zu bytes  %8.3f ms  %8.1f MB/s of output\n", name, in, out, seconds * 1e3,
                mbps);
    return mbps;
}

} // namespace

int main()
{
    const std::vector<uint8_t> frame = makeFrame();
    const uint32_t size = uint32_t(frame.size());
    std::vector<unsigned char> poolBuffer(2097152);
    // Each call sets the pool up again over the same buffer, so a handle must not be kept across a
    // later pool() call. In the timed lambdas this setup is part of the measured time.
    auto pool = [&] { return yv_mpool_init(poolBuffer.data(), uint32_t(poolBuffer.size())); };

    std::vector<uint8_t> quorl(size_t(size) * 2);
    // The encoder returns the end of what it wrote; subtracting the buffer's start gives the
    // stream length.
    const uint32_t quorlSize =
        uint32_t(static_cast<uint8_t *>(
                     yv_quorl_encode(pool(), frame.data(), size, quorl.data(), uint32_t(quorl.size()))) -
                 quorl.data());
    // For 1,024,000 bytes this reserves 1,034,304: one percent plus 64 bytes of slack for data
    // that does not shrink.
    std::vector<uint8_t> zstream(size_t(size) + size / 100 + 64);
    const uint32_t zlibSize =
        yv_zlib_compress(pool(), frame.data(), size, zstream.data(), uint32_t(zstream.size()));
    std::vector<uint8_t> out(size);

    std::printf("frame %dx%d, %u bytes; Quorl stream %u bytes, zlib stream %u bytes\n", kWidth, kHeight, size,
                quorlSize, zlibSize);

    bool ok = true;
    // ok is and-ed on every call, warm-up included, so one wrong end pointer fails the whole run.
    const double quorlDecode = report("yv_quorl_decode", quorlSize, size, secondsPerCall([&] {
                                          ok &= yv_quorl_decode(pool(), quorl.data(), quorlSize, out.data(),
                                                                size) == out.data() + size;
                                      }));
    ok &= out == frame;
    // Output here is the compressed stream, so this rate is not comparable with the decoders'
    // rates.
    report("yv_quorl_encode", size, quorlSize, secondsPerCall([&] {
               yv_quorl_encode(pool(), frame.data(), size, quorl.data(), uint32_t(quorl.size()));
           }));
    // Without clearing, the frame left by the previous decoder could satisfy the next comparison.
    std::fill(out.begin(), out.end(), 0);
    report("yv_zlib_uncompress", zlibSize, size, secondsPerCall([&] {
               ok &= yv_zlib_uncompress(pool(), zstream.data(), zlibSize, out.data(), size) == size;
           }));
    ok &= out == frame;
    std::fill(out.begin(), out.end(), 0);
    const double inflate =
        report("zlib uncompress", zlibSize, size, secondsPerCall([&] {
                   // uncompress takes the capacity in n and overwrites it with the length
                   // produced, so it is set afresh for each call.
                   uLongf n = size;
                   ok &= uncompress(out.data(), &n, zstream.data(), zlibSize) == Z_OK && n == size;
               }));
    ok &= out == frame;
    // Both rates cover the same output size, so 2.00 means Quorl decodes in half of zlib's time.
    std::printf("Quorl decode / zlib inflate: %.2f\n", quorlDecode / inflate);
    if (!ok) {
        std::printf("decoded output differs from the frame\n");
        return 1;
    }
    return 0;
}
