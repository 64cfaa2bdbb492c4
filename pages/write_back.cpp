#include "pages/write_back.h"

#include "controls/table_rows.h"
#include "customize/custom_keys.h"
#include "pages/read_plan.h"
#include "pages/write_plan.h"

namespace writeback {

namespace {

// Whether the device block is compared with the new block for the item's
// kind (the ordinary kinds and the custom keys), rather than taken as a
// pending command.
bool comparedKind(const _sDeviceConfigItemInfo &item)
{
    return (item.kind >= RADIO && item.kind <= SELT) || item.kind == CUSTOMFOUR;
}

} // namespace

SentValues takeSent(const QVector<KindedConfigItem> &items)
{
    SentValues sent;
    for (const KindedConfigItem &k : items)
        if (k.item)
            sent.insert(k.item, k.item->newValue);
    return sent;
}

Pending pendingOf(_sDeviceConfigItemInfo &item)
{
    Pending pending;
    pending.changed = item.changed != 0;
    if (!pending.changed) {
        // The new block of an item without a change holds nothing that
        // counts: it takes the reference value, which is in effect.
        dropPendingChange(item);
        if (item.kind == CUSTOMFOUR)
            item.newValue.bytes = item.reference().bytes;
    }
    pending.value = item.newValue;
    return pending;
}

void restorePending(_sDeviceConfigItemInfo *item, const Pending &pending, const ConfigItemValue &sent)
{
    item->newValue = pending.value;
    if (comparedKind(*item))
        item->changed = readplan::newValueDiffers(*item) ? 1 : 0;
    else
        item->changed = pending.changed && pending.value.bytes != sent.bytes ? 1 : 0;
    // The setting text of custom keys the device now holds is spent.
    if (item->kind == CUSTOMFOUR && !item->changed)
        item->newValue.keyCommand.clear();
}

namespace {

// The value in effect is kept while `take` makes the device block what the
// device now keeps (false: it could not, and nothing is kept). A change
// dropped meanwhile went back to the device's value before, which is
// pending against the new one; where that value was not known, there was
// nothing to go back to, and nothing is pending.
bool keepPendingThrough(_sDeviceConfigItemInfo *item, const ConfigItemValue &sent, const std::function<bool()> &take)
{
    const bool knew = deviceValueKnown(*item);
    const Pending pending = pendingOf(*item);
    if (!take())
        return false;
    if (!pending.changed && !knew) {
        item->changed = 0;
        restorePending(item, pendingOf(*item), sent);
    } else {
        restorePending(item, pending, sent);
    }
    return true;
}

} // namespace

void commitSent(_sDeviceConfigItemInfo *item, int protocolKind, const ConfigItemValue &sent)
{
    keepPendingThrough(item, sent, [&] {
        // The write-back takes the new block, and the custom kinds commit
        // only a pending change: for this moment the item holds what was
        // sent.
        item->newValue = sent;
        item->changed = 1;
        writeplan::writeBack(item, protocolKind);
        return true;
    });
}

bool commitAnswer(_sDeviceConfigItemInfo *item, const ConfigItemValue &sent,
                  const std::function<bool(_sDeviceConfigItemInfo *)> &store)
{
    return keepPendingThrough(item, sent, [&] { return store(item); });
}

bool settleUnchanged(_sDeviceConfigItemInfo *item, bool readsDevice)
{
    if (!item->changed || item->kind < RADIO || item->kind > SELT || !deviceValueShown(*item, readsDevice) ||
        readplan::newValueDiffers(*item))
        return false;
    item->changed = 0;
    return true;
}

void commitSwitch(_sDeviceConfigItemInfo *item, uint8_t on)
{
    item->deviceValue.on = on;
    deviceknowledge::settle(*item, deviceknowledge::Exchange::Write, deviceknowledge::Outcome::Answered);
    if (item->changed)
        item->changed = readplan::newValueDiffers(*item) ? 1 : 0;
    else
        dropPendingChange(*item);
}

void settleUnknown(_sDeviceConfigItemInfo *item, deviceknowledge::Outcome outcome)
{
    const bool knew = deviceValueKnown(*item);
    // Taken while the device's keys are still the reference.
    const QByteArray edits =
        item->kind == CUSTOMFOUR && item->changed ? customkeys::userEdits(*item) : QByteArray();
    deviceknowledge::settle(*item, deviceknowledge::Exchange::Write, outcome);
    // The keys known before are no longer the device's: neither shown nor
    // marked as the user's, nor sent again.
    if (item->kind == CUSTOMFOUR && knew && !deviceValueKnown(*item))
        customkeys::keepEditsOverUnknown(*item, edits);
}

bool deviceHolds(const _sDeviceConfigItemInfo &item, const ConfigItemValue &sent)
{
    return tablerows::sameValue(item, item.deviceValue, sent);
}

} // namespace writeback
