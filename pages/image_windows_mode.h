// The capture window a device page hands to the image window: whether it is
// on and its four edges, in percent of the image width (left, right) and
// height (top, bottom). Passed by value from the page through the page area
// (slot_viewImage) to the image window, which copies it.
#pragma once

#include "core/model/config_item.h"
#include "core/types.h"

#include <QMetaType>

struct _sImageWindowsMode
{
    u32_t enable = 0;
    u32_t left = 0;
    u32_t right = 0;
    u32_t top = 0;
    u32_t bottom = 0;
};

Q_DECLARE_METATYPE(_sImageWindowsMode)

// Command codes of the items the window comes from.
namespace imagewindow {
constexpr char kEnableCode[] = "33623";
constexpr char kLeftCode[] = "32B2A";
constexpr char kRightCode[] = "3322A";
constexpr char kTopCode[] = "3332A";
constexpr char kBottomCode[] = "3342A";

// The window from the device values of an item tree, walked in order: the
// on flag of "33623", the numbers of the four edge items. The walk stops
// after five matches, and at once when "33623" is found off (enable stays 0,
// edges found so far are kept). Fields not found stay 0.
_sImageWindowsMode fromDeviceValues(const ConfigItemTree &tree);
} // namespace imagewindow
