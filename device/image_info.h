// One captured or previewed image on its way from the protocol engine to the
// image window. The window allocates the record zero-filled, hands its
// address to the engine with the capture or preview request and owns it and
// every block the engine puts into it: it frees data and extra once it has
// shown or saved the image (yvImage_freeBlocks). The engine never frees a
// block it stored here. Both blocks come from malloc.
#pragma once

#include <QMetaType>

#include <cstdint>
#include <cstdlib>

struct _simageInfo
{
    struct Point
    {
        uint32_t x;
        uint32_t y;
    };

    uint8_t *data;   // the image, allocated by the engine
    uint32_t size;   // bytes in data
    uint32_t width;  // pixels
    uint32_t height; // pixels
    // Preview: 1 data is a BMP file built by the engine, 2 an image file as
    // the device sent it. Capture: the image packet's format byte. The
    // window shows 0 as raw 8-bit grey pixels, 1 as BMP and 2 as JPEG.
    uint8_t format;
    char *extra;          // extra information, or null
    uint32_t extraLength; // bytes of extra
    // Set by the window before a preview: 0 the device sends raw grey
    // pixels, 1 a preview container; other values are refused.
    uint8_t transferKind;
    uint32_t extraFlag;   // preview container: its extra flag
    uint32_t headerValue; // preview container: the u32 at offset 48
    uint32_t extraValue;  // preview container: the u32 at offset 108
    uint32_t textLength;  // preview container: the extra text length again
    Point points[5];      // preview container: the points of its extra block
};

// Frees the record's data and extra blocks and clears their fields (the rest
// of the record stays).
inline void yvImage_freeBlocks(_simageInfo *info)
{
    if (!info)
        return;
    std::free(info->data);
    std::free(info->extra);
    info->data = nullptr;
    info->size = 0;
    info->extra = nullptr;
    info->extraLength = 0;
}

Q_DECLARE_METATYPE(_simageInfo)
