// What a write records once the device took a command: the value that
// command carried, never what the item holds when the answer comes. The
// editors, LOAD and RESET stay live while a write runs, so an item's new
// value may have moved on since its command was made. Such a change stays
// pending (the item stays changed, with the value the user gave it) and goes
// out with the next write; an item changed meanwhile back to what the device
// now holds is simply no longer changed.
#pragma once

#include "core/model/config_item.h"
#include "device/generator/command_list.h"

#include <QHash>

#include <functional>

namespace writeback {

// The value each item's command carries: its new block as it was when the
// write's commands were made from it.
using SentValues = QHash<const _sDeviceConfigItemInfo *, ConfigItemValue>;

// The values the commands of a write are made from, taken at once.
SentValues takeSent(const QVector<KindedConfigItem> &items);

// The value in effect for an item: its new block while it is changed; else
// its reference value, which its new block takes first (a dropped change
// may have left anything there).
struct Pending
{
    bool changed = false;
    ConfigItemValue value;
};
Pending pendingOf(_sDeviceConfigItemInfo &item);

// Puts the value in effect back after the device value changed under it:
// the item is changed iff that value differs from the device value now. A
// data-editing rule or OCR template (whose new value is no device value to
// compare with) stays changed only when it was changed and its bytes are
// not those `sent`.
void restorePending(_sDeviceConfigItemInfo *item, const Pending &pending, const ConfigItemValue &sent);

// The device took the command that carried `sent`: that becomes the item's
// device value (writeplan::writeBack, with what that does for the item's
// kind and protocol), and the value in effect is kept (restorePending). A
// change dropped meanwhile went back to the device's value before the
// write, which is pending against the new one; where the page did not know
// the device's value, it had none to go back to, and nothing is pending.
void commitSent(_sDeviceConfigItemInfo *item, int protocolKind, const ConfigItemValue &sent);
// The device answered the command that carried `sent` with the value it
// keeps, which `store` puts into the device block (false, and nothing
// changes, when the answer carries no value of the item's kind); the value
// in effect is kept as commitSent keeps it.
bool commitAnswer(_sDeviceConfigItemInfo *item, const ConfigItemValue &sent,
                  const std::function<bool(_sDeviceConfigItemInfo *)> &store);

// An item of the kinds RADIO to SELT whose change is the device's value
// (deviceValueShown) is no longer changed. Where the page does not know
// the device's value, a change stays. True when the flag was cleared.
bool settleUnchanged(_sDeviceConfigItemInfo *item, bool readsDevice);

// A command made for another item set this switch to `on` (the OCR
// command sets the OCR switch): that becomes its device value. A change of
// the switch pending now -- given while the write ran, e.g. by a loaded
// file -- stays pending while it differs from `on`; without one, the
// switch simply holds what the device keeps.
void commitSwitch(_sDeviceConfigItemInfo *item, uint8_t on);

// The write ended without telling what the device now holds for the item
// (deviceknowledge::settle with `outcome`). Custom keys known until now
// keep only the bytes the user set against them, over the stand-in for keys
// not read (customkeys::keepEditsOverUnknown): the page shows and marks no
// key read before, and a later read takes the keys it finds under those
// bytes only.
void settleUnknown(_sDeviceConfigItemInfo *item, deviceknowledge::Outcome outcome);

// Whether the item's device block holds `sent` (the value of its kind).
bool deviceHolds(const _sDeviceConfigItemInfo &item, const ConfigItemValue &sent);

} // namespace writeback
