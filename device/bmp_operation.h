// An 8-bit grey Windows BMP image in memory, and its file.
//
// File (little-endian): "BM", file size 1078 + stride x height, 0, pixel
// offset 1078; information header of 40 bytes (width, height positive so
// rows are stored bottom-up, 1 plane, 8 bits, no compression, image size
// stride x height, 7200 pixels per metre both ways, 256 colours used and
// important); a palette of 256 entries (blue i, green i, red i, 0); the rows,
// bottom row first, each padded with zeros to the stride (the width raised to
// a multiple of 4).
//
// The pixel buffer holds the rows in file order (bottom row first).
#pragma once

#include <QString>

#include <cstdint>

class CBMPOperation
{
public:
    static constexpr uint32_t kHeaderBytes = 1078; // file and information headers and palette

    // Fills the headers and the palette and allocates a cleared pixel
    // buffer. The image is not valid when the buffer cannot be had or the
    // file would not fit the format's 32-bit sizes.
    CBMPOperation(uint32_t width, uint32_t height);
    virtual ~CBMPOperation();
    CBMPOperation(const CBMPOperation &) = delete;
    CBMPOperation &operator=(const CBMPOperation &) = delete;

    // Packed grey pixels, width bytes a row, top row first: clears the
    // image, copies whole rows while at least width bytes remain (at most
    // height rows) and stores them bottom-up. 0 for null pixels or an
    // invalid image, else 1.
    int setImage(const void *pixels, uint32_t length);
    // Writes the whole file to destination and sets size to the bytes
    // written. 0, with size and destination untouched, for a null
    // destination, a size below fileSize() or an invalid image.
    int serialize(uint8_t *destination, uint32_t *size) const;
    // Writes the whole file (created or truncated). False when the image is
    // invalid, the file cannot be opened or a write fails.
    bool saveToFile(const QString &path) const;
    // Exchanges the rows top to bottom.
    void flipVertical();
    // Reverses the pixels of every row.
    void mirrorHorizontal();

    uint8_t *pixels() { return m_pixels; }
    // Width, height and stride; returns whether the image is valid.
    bool getSize(uint32_t *width, uint32_t *height, uint32_t *stride) const;
    // Bytes of the whole file (0 for an invalid image).
    uint32_t fileSize() const;

private:
    void writeHeaders(uint8_t *out) const;

    bool m_valid = false;
    uint8_t *m_pixels = nullptr;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_stride = 0;
};

// A BMP file of width x height built from packed grey pixels (as setImage
// takes them) in a new malloc'd block of exactly its file size, which is
// stored in *size. Null when the image cannot be made.
uint8_t *yvBmp_buildFile(const uint8_t *pixels, uint32_t length, uint32_t width, uint32_t height,
                         uint32_t *size);
