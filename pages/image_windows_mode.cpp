/*
 * Collects the capture window from the device values of a configuration tree, recognising items by
 * their command code wherever they stand. The walk ends early at the fifth match or at an enable
 * item that is off.
 */
#include "pages/image_windows_mode.h"

namespace imagewindow {

_sImageWindowsMode fromDeviceValues(const ConfigItemTree &tree)
{
    _sImageWindowsMode mode;
    int matches = 0;
    for (const ConfigGroup *group : tree) {
        for (const ConfigSubGroup *subgroup : group->subgroups) {
            for (const _sDeviceConfigItemInfo *item : subgroup->items) {
                const ConfigItemValue &device = item->deviceValue;
                if (item->cmd == QLatin1String(kEnableCode)) {
                    // Sides read before this item stay filled in, so the result must be judged by
                    // enable, not by its sides.
                    if (!device.on)
                        return mode;
                    mode.enable = 1;
                } else if (item->cmd == QLatin1String(kLeftCode)) {
                    mode.left = device.number;
                } else if (item->cmd == QLatin1String(kRightCode)) {
                    mode.right = device.number;
                } else if (item->cmd == QLatin1String(kTopCode)) {
                    mode.top = device.number;
                } else if (item->cmd == QLatin1String(kBottomCode)) {
                    mode.bottom = device.number;
                } else {
                    // Skips the counter below, which counts recognised items.
                    continue;
                }
                if (++matches == 5)
                    return mode;
            }
        }
    }
    return mode;
}

} // namespace imagewindow
