/*
 * Validates one preview container held in a byte buffer, then copies its image and text into a
 * record. The order of the checks matters: lengths are proved against the buffer before the fields
 * they cover are read, and the sums run over ranges already known to fit. Blocks are allocated
 * only after the checks pass, and the record is written last, so a failure leaves it untouched. On
 * success the record holds both malloc'd blocks.
 */
#include "device/preview_container.h"

#include "device/bmp_operation.h"
#include "device/checksum.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kWidthAt = 12;
constexpr uint32_t kHeightAt = 16;
constexpr uint32_t kTypeAt = 24;
constexpr uint32_t kLengthAt = 32;
constexpr uint32_t kExtraFlagAt = 44;
constexpr uint32_t kHeaderValueAt = 48;
constexpr uint32_t kHeaderSumAt = 100;
constexpr uint32_t kExtraValueAt = 108;
constexpr uint32_t kTextAt = 112;
constexpr uint32_t kTextLengthAt = 4208;
constexpr uint32_t kPointsAt = 4232;
// Counted from the end of the data: 4 bytes of tail magic plus 16 uninterpreted ones. The sum's
// own 4 bytes complete the 24 of kPreviewTrailerBytes.
constexpr uint32_t kBodySumAfterData = 20;

constexpr uint32_t kTypeRaw = 0;
constexpr uint32_t kTypeFile = 1;
constexpr uint8_t kFormatBmp = 1;
constexpr uint8_t kFormatFile = 2;

uint32_t le32(const uint8_t *bytes, uint32_t at)
{
    return yvCheck_load32(bytes + at);
}

PreviewOutcome fail(PreviewCheck check, uint32_t found = 0, uint32_t computed = 0)
{
    return PreviewOutcome{check, found, computed};
}

} // namespace

PreviewOutcome yvPreview_read(const uint8_t *bytes, uint32_t length, _simageInfo *info)
{
    if (!bytes || !info || length < kPreviewHeaderBytes)
        return fail(PreviewCheck::Short);
    const uint32_t head = le32(bytes, 0);
    if (head != kPreviewHeadMagic)
        return fail(PreviewCheck::HeadMagic, head);
    const uint32_t headerSum = yvCheck_byteSum(bytes, kHeaderSumAt);
    if (headerSum != le32(bytes, kHeaderSumAt))
        return fail(PreviewCheck::HeaderSum, le32(bytes, kHeaderSumAt), headerSum);

    const uint32_t width = le32(bytes, kWidthAt);
    const uint32_t height = le32(bytes, kHeightAt);
    const uint32_t type = le32(bytes, kTypeAt);
    const uint32_t dataLength = le32(bytes, kLengthAt);
    const uint32_t extraFlag = le32(bytes, kExtraFlagAt);
    const uint32_t dataAt = extraFlag ? kPreviewExtraEnd : kPreviewHeaderBytes;
    uint32_t textLength = 0;
    if (extraFlag) {
        // The first check proved only 104 bytes, while the text length sits at 4208.
        if (length < kPreviewExtraEnd)
            return fail(PreviewCheck::Short);
        textLength = le32(bytes, kTextLengthAt);
        if (textLength > kPreviewTextMax)
            return fail(PreviewCheck::TextLength, textLength);
    }
    // The data, the tail magic, 16 bytes and the body sum: all within the
    // bytes given.
    if (uint64_t(dataAt) + dataLength + kPreviewTrailerBytes > length)
        return fail(PreviewCheck::Short);
    if (type != kTypeRaw && type != kTypeFile)
        return fail(PreviewCheck::ImageType, type);
    // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the limit.
    if (type == kTypeRaw && (width == 0 || height == 0 || uint64_t(width) * height > kPreviewMaxPixels))
        return fail(PreviewCheck::ImageSize);
    // Also keeps malloc(0) from being reached below, whose null result would be reported as
    // NoMemory.
    if (type == kTypeFile && dataLength == 0)
        return fail(PreviewCheck::Short);

    const uint8_t *data = bytes + dataAt;
    const uint32_t tail = le32(data, dataLength);
    if (tail != kPreviewTailMagic)
        return fail(PreviewCheck::TailMagic, tail);
    uint32_t bodySum =
        extraFlag ? yvCheck_byteSum(bytes + kPreviewHeaderBytes, kPreviewExtraEnd - kPreviewHeaderBytes) : 0;
    bodySum += yvCheck_byteSum(data, dataLength);
    const uint32_t storedBodySum = le32(data, dataLength + kBodySumAfterData);
    if (bodySum != storedBodySum)
        return fail(PreviewCheck::BodySum, storedBodySum, bodySum);

    char *text = nullptr;
    if (extraFlag) {
        // One byte more for the terminator, so a text length of 0 gives an empty string, not null.
        text = static_cast<char *>(std::malloc(size_t(textLength) + 1));
        if (!text)
            return fail(PreviewCheck::NoMemory);
        std::memcpy(text, bytes + kTextAt, textLength);
        text[textLength] = 0;
    }
    uint8_t *image = nullptr;
    uint32_t imageSize = 0;
    if (type == kTypeRaw) {
        image = yvBmp_buildFile(data, dataLength, width, height, &imageSize);
    } else {
        image = static_cast<uint8_t *>(std::malloc(dataLength));
        if (image) {
            std::memcpy(image, data, dataLength);
            imageSize = dataLength;
        }
    }
    // A null from yvBmp_buildFile ends here too and is reported as NoMemory, whatever its cause.
    if (!image) {
        std::free(text);
        return fail(PreviewCheck::NoMemory);
    }

    // Earlier data and extra pointers are overwritten, not freed; a caller reusing a record must
    // release them first.
    info->data = image;
    info->size = imageSize;
    info->width = width;
    info->height = height;
    info->format = type == kTypeRaw ? kFormatBmp : kFormatFile;
    info->extra = text;
    info->extraLength = textLength;
    info->extraFlag = extraFlag;
    info->headerValue = le32(bytes, kHeaderValueAt);
    info->extraValue = extraFlag ? le32(bytes, kExtraValueAt) : 0;
    info->textLength = textLength;
    for (int i = 0; i < 5; ++i) {
        // Eight bytes a point: the last one (i = 4) has x at 4264 and y at 4268, ending exactly at
        // kPreviewExtraEnd.
        info->points[i].x = extraFlag ? le32(bytes, kPointsAt + 8 * uint32_t(i)) : 0;
        info->points[i].y = extraFlag ? le32(bytes, kPointsAt + 8 * uint32_t(i) + 4) : 0;
    }
    return PreviewOutcome{};
}
