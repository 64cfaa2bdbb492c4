// Feeds arbitrary bytes to the preview container reader, copied into a
// buffer of exactly their size so that a read beyond them is caught. When
// the first byte is odd, the header and body sums are set right first
// (where the declared lengths allow), so that the fuzzer gets past them.
#include "device/checksum.h"
#include "device/preview_container.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void put32(uint8_t *p, uint32_t v)
{
    std::memcpy(p, &v, 4); // little-endian machine, little-endian field
}

void fixSums(std::vector<uint8_t> &b)
{
    if (b.size() < kPreviewHeaderBytes)
        return;
    put32(b.data() + 100, yvCheck_byteSum(b.data(), 100));
    const bool extra = yvCheck_load32(b.data() + 44) != 0;
    const uint64_t at = extra ? kPreviewExtraEnd : kPreviewHeaderBytes;
    const uint64_t length = yvCheck_load32(b.data() + 32);
    if (at + length + kPreviewTrailerBytes > b.size())
        return;
    uint32_t sum =
        extra ? yvCheck_byteSum(b.data() + kPreviewHeaderBytes, kPreviewExtraEnd - kPreviewHeaderBytes) : 0;
    sum += yvCheck_byteSum(b.data() + at, uint32_t(length));
    put32(b.data() + at + length + 20, sum);
}

} // namespace

// Every byte of the blocks is read into this, so the sanitizer checks it.
volatile uint8_t g_sink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0 || size > 8 * 1024 * 1024)
        return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    if (data[0] & 1)
        fixSums(bytes);
    _simageInfo info{};
    const PreviewOutcome outcome = yvPreview_read(bytes.data(), uint32_t(bytes.size()), &info);
    if (outcome.check != PreviewCheck::Ok) {
        if (info.data || info.extra)
            abort();
        return 0;
    }
    if (!info.data || info.size == 0 || (info.format != 1 && info.format != 2))
        abort();
    if (info.extraLength > kPreviewTextMax || (info.extraFlag != 0) != (info.extra != nullptr))
        abort();
    if (info.extra && info.extra[info.extraLength] != 0)
        abort();
    for (uint32_t i = 0; i < info.size; ++i)
        g_sink += info.data[i];
    yvImage_freeBlocks(&info);
    return 0;
}
