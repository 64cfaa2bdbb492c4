/*
 * Builds an 8-bit grey BMP in memory and writes it to a caller's buffer or a file. The constructor
 * fixes the stride and allocates the pixels, setImage fills them in file order, and the flips
 * rearrange them in place. The headers are not stored: serialize and saveToFile have writeHeaders
 * make them anew and put the pixel buffer behind them as it is. m_valid is set only after the size
 * check and the allocation succeed, and the steps that touch pixels or produce output refuse to
 * run without it.
 */
#include "device/bmp_operation.h"

#include "core/logger.h"

#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kPaletteBytes = 1024;
constexpr uint32_t kPixelsPerMetre = 7200;
static_assert(kFileHeaderBytes + kInfoHeaderBytes + kPaletteBytes == CBMPOperation::kHeaderBytes,
              "the pixels follow the palette");

// Storing byte by byte gives little-endian fields on any host and needs no alignment, which
// matters because the information header starts at offset 14.
void put16(uint8_t *p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void put32(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

} // namespace

CBMPOperation::CBMPOperation(uint32_t width, uint32_t height) : m_width(width), m_height(height)
{
    // Rounds the width up to a multiple of 4: 5 becomes 8, and 8 stays 8. The sum is done in 64
    // bits so that a width near the 32-bit limit cannot wrap to a small stride before the check
    // below.
    m_stride = uint32_t((uint64_t(width) + 3) & ~uint64_t(3));
    const uint64_t bytes = uint64_t(m_stride) * height;
    // Passing this check is what lets fileSize and writeHeaders multiply stride by height in 32
    // bits without overflow.
    if (width == 0 || height == 0 || uint64_t(width) + 3 > UINT32_MAX || bytes + kHeaderBytes > UINT32_MAX) {
        YV_LOG(2, "no BMP image of %u x %u pixels", width, height);
        return;
    }
    // Zeroed memory makes an image that was never set black, with its row padding already clear.
    m_pixels = static_cast<uint8_t *>(std::calloc(size_t(bytes), 1));
    if (!m_pixels) {
        YV_LOG(2, "no memory for a BMP image of %u x %u pixels", width, height);
        return;
    }
    m_valid = true;
}

CBMPOperation::~CBMPOperation()
{
    std::free(m_pixels);
}

uint32_t CBMPOperation::fileSize() const
{
    // For 5 x 2 pixels the stride is 8, so the file has 1078 + 16 = 1094 bytes.
    return m_valid ? kHeaderBytes + m_stride * m_height : 0;
}

bool CBMPOperation::getSize(uint32_t *width, uint32_t *height, uint32_t *stride) const
{
    if (width)
        *width = m_width;
    if (height)
        *height = m_height;
    if (stride)
        *stride = m_stride;
    return m_valid;
}

int CBMPOperation::setImage(const void *pixels, uint32_t length)
{
    if (!pixels || !m_valid)
        return 0;
    const auto *in = static_cast<const uint8_t *>(pixels);
    // A valid image has a nonzero width, so the division is defined. A trailing part of a row is
    // ignored: at width 5, a length of 12 gives 2 rows.
    const uint32_t rows = std::min(m_height, length / m_width);
    // Row r of the picture (top first) is row height - 1 - r of the file;
    // the padding and the rows that get no pixels are cleared.
    for (uint32_t r = 0; r < m_height; ++r) {
        uint8_t *out = m_pixels + size_t(m_height - 1 - r) * m_stride;
        if (r < rows) {
            std::memcpy(out, in + size_t(r) * m_width, m_width);
            std::memset(out + m_width, 0, m_stride - m_width);
        } else {
            std::memset(out, 0, m_stride);
        }
    }
    return 1;
}

void CBMPOperation::writeHeaders(uint8_t *out) const
{
    // Clearing first supplies the fields not written below: the reserved words, the compression (0
    // for none) and the fourth byte of each palette entry.
    std::memset(out, 0, kHeaderBytes);
    out[0] = 'B';
    out[1] = 'M';
    put32(out + 2, fileSize());
    put32(out + 10, kHeaderBytes);
    uint8_t *info = out + kFileHeaderBytes;
    put32(info + 0, kInfoHeaderBytes);
    put32(info + 4, m_width);
    put32(info + 8, m_height);
    put16(info + 12, 1);
    put16(info + 14, 8);
    put32(info + 20, m_stride * m_height);
    put32(info + 24, kPixelsPerMetre);
    put32(info + 28, kPixelsPerMetre);
    put32(info + 32, 256);
    put32(info + 36, 256);
    uint8_t *palette = info + kInfoHeaderBytes;
    for (uint32_t i = 0; i < 256; ++i) {
        palette[i * 4] = uint8_t(i);
        palette[i * 4 + 1] = uint8_t(i);
        palette[i * 4 + 2] = uint8_t(i);
    }
}

int CBMPOperation::serialize(uint8_t *destination, uint32_t *size) const
{
    // *size is the capacity of destination on entry and the number of bytes written on success.
    if (!destination || !size || !m_valid || *size < fileSize())
        return 0;
    writeHeaders(destination);
    std::memcpy(destination + kHeaderBytes, m_pixels, size_t(m_stride) * m_height);
    *size = fileSize();
    return 1;
}

bool CBMPOperation::saveToFile(const QString &path) const
{
    if (!m_valid)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        YV_LOG(2, "cannot open \"%s\": %s", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    uint8_t headers[kHeaderBytes];
    writeHeaders(headers);
    const qint64 pixelBytes = qint64(m_stride) * m_height;
    // A short write counts as a failure, and the flush pushes Qt's buffered bytes out so that an
    // error there is noticed too.
    const bool written =
        file.write(reinterpret_cast<const char *>(headers), kHeaderBytes) == qint64(kHeaderBytes) &&
        file.write(reinterpret_cast<const char *>(m_pixels), pixelBytes) == pixelBytes && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        YV_LOG(2, "writing \"%s\" failed: %s", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    return true;
}

void CBMPOperation::flipVertical()
{
    if (!m_valid)
        return;
    std::vector<uint8_t> row(m_width);
    // Swapping half the rows is enough, and with an odd height the middle row stays: 5 rows need 2
    // swaps. Only the pixels move, not the padding.
    for (uint32_t i = 0; i < m_height / 2; ++i) {
        uint8_t *a = m_pixels + size_t(i) * m_stride;
        uint8_t *b = m_pixels + size_t(m_height - 1 - i) * m_stride;
        std::memcpy(row.data(), a, m_width);
        std::memcpy(a, b, m_width);
        std::memcpy(b, row.data(), m_width);
    }
}

void CBMPOperation::mirrorHorizontal()
{
    if (!m_valid)
        return;
    for (uint32_t i = 0; i < m_height; ++i) {
        uint8_t *row = m_pixels + size_t(i) * m_stride;
        // The reversal ends at the width, not the stride; otherwise the padding would move to the
        // front of the row.
        std::reverse(row, row + m_width);
    }
}

// The caller owns the returned block and releases it with free. *size is written only on success.
uint8_t *yvBmp_buildFile(const uint8_t *pixels, uint32_t length, uint32_t width, uint32_t height,
                         uint32_t *size)
{
    if (!size)
        return nullptr;
    CBMPOperation bmp(width, height);
    // Also catches an image the constructor could not make, since setImage returns 0 for it.
    if (!bmp.setImage(pixels, length))
        return nullptr;
    uint32_t bytes = bmp.fileSize();
    auto *block = static_cast<uint8_t *>(std::malloc(bytes));
    if (!block) {
        YV_LOG(2, "no memory for a BMP file of %u bytes", bytes);
        return nullptr;
    }
    if (!bmp.serialize(block, &bytes)) {
        std::free(block);
        return nullptr;
    }
    *size = bytes;
    return block;
}
