/*
 * Keeps the state of a configuration item consistent while descriptions, device exchanges and
 * edits change it. An exchange ends in settle, which decides whether the device block counts as
 * known; reference() then picks the device or the default block, and dropPendingChange copies from
 * that choice. Settling therefore has to come before dropping a change that should fall back to
 * the new device value. Text and raw replies are cut to fixed capacities on the way in, with the
 * stored length kept beside them.
 */
#include "core/model/config_item.h"
#include "core/model/catalogue.h"

#include <algorithm>
#include <cstring>

namespace {
// Indexed by ConfigValueKind and searched the other way for the kind of a name, so the order must
// match the enumerators exactly.
const char *const kKindNames[] = {"RADIO",       "SELT_TWO_CHAR", "SELT_ONE_CHAR", "EDIT_NUM",
                                  "EDIT_CHAR",   "SELT",          "CUSTOMONE",     "CUSTOMTWO",
                                  "CUSTOMTHREE", "CUSTOMFOUR",    "CUSTOMFIVE"};
constexpr int kKindCount = int(sizeof kKindNames / sizeof kKindNames[0]);
} // namespace

QString configValueKindName(int kind)
{
    if (kind < 0 || kind >= kKindCount)
        return QString();
    return QString::fromLatin1(kKindNames[kind]);
}

int configValueKindFromName(const QString &type, bool customDescription)
{
    for (int kind = 0; kind < kKindCount; ++kind) {
        if (type != QLatin1String(kKindNames[kind]))
            continue;
        // The same name can be valid in one sort of description only: "CUSTOMONE" gives 6 in a
        // configuration description and -1 in a custom one, "SELT_ONE_CHAR" gives -1 and 2.
        if (customDescription)
            return kind <= SELT ? kind : -1;
        return kind == SELT_ONE_CHAR ? -1 : kind;
    }
    return -1;
}

QByteArray ConfigItemValue::textBytes() const
{
    return QByteArray(text, int(std::min(textLength, kTextCapacity)));
}

uint32_t ConfigItemValue::setText(const QByteArray &source, uint32_t limit)
{
    // The smallest of the three wins: 40 bytes with a limit of 20 store 20, and with the default
    // limit 32. Bytes beyond the new length keep their old content, so readers must go by
    // textLength.
    const uint32_t n = std::min({uint32_t(source.size()), limit, kTextCapacity});
    if (n > 0)
        std::memcpy(text, source.constData(), n);
    textLength = n;
    return n;
}

bool isIdentityItem(const _sDeviceConfigItemInfo &item)
{
    static const char *const kIdentityCodes[] = {"INF_HW", "INFPLT", "INF_SN"};
    for (const char *code : kIdentityCodes)
        if (item.cmd == QLatin1String(code))
            return true;
    return false;
}

namespace deviceknowledge {

void settle(_sDeviceConfigItemInfo &item, Exchange exchange, Outcome outcome)
{
    // Counted before the outcome is looked at, so a refused write, which changes nothing else,
    // also marks answers to earlier exchanges as outdated.
    ++item.exchangesSettled;
    UnknownDeviceValue why = UnknownDeviceValue::NeverReported;
    switch (outcome) {
    case Outcome::Answered:
        item.deviceValueUnknown = 0;
        item.unknown = UnknownDeviceValue::NeverReported;
        return;
    case Outcome::Refused:
        // A refused query tells nothing of the value; a refused write
        // leaves the device with what it held.
        if (exchange == Exchange::Write)
            return;
        why = UnknownDeviceValue::NotAnswered;
        break;
    case Outcome::PartlyTaken:
        why = exchange == Exchange::Write ? UnknownDeviceValue::PartlyWritten : UnknownDeviceValue::NotAnswered;
        break;
    case Outcome::NoValue:
    case Outcome::OtherCode:
    case Outcome::TimedOut:
    case Outcome::Unplugged:
        why = exchange == Exchange::Write ? UnknownDeviceValue::SentUnanswered : UnknownDeviceValue::NotAnswered;
        break;
    }
    // From here reference() gives the default block, although the device block keeps its old
    // content.
    item.deviceValueUnknown = 1;
    item.unknown = why;
}

} // namespace deviceknowledge

void dropPendingChange(_sDeviceConfigItemInfo &item)
{
    item.changed = 0;
    // The value fields of the kinds RADIO to SELT only: the limits and lists
    // live in the default block, a custom page keeps its working value.
    const ConfigItemValue &reference = item.reference();
    ConfigItemValue &pending = item.newValue;
    pending.on = reference.on;
    pending.charCode = reference.charCode;
    pending.number = reference.number;
    pending.setText(reference.textBytes());
    pending.selected = reference.selected;
    pending.selectedText = reference.selectedText;
}

_sDeviceConfigItemInfo::~_sDeviceConfigItemInfo()
{
    releaseRawReply();
}

void _sDeviceConfigItemInfo::storeRawReply(const char *bytes, uint32_t length, bool cut)
{
    if (!rawReply)
        rawReply = new char[kRawReplyCapacity];
    const uint32_t n = bytes ? std::min(length, kRawReplyCapacity - 1) : 0;
    if (n > 0)
        std::memcpy(rawReply, bytes, n);
    rawReply[n] = '\0';
    rawReplyLength = n;
    // A reply of 511 bytes fits whole; one of 600 keeps 511 and is marked as cut. A null reply
    // stores an empty text and is marked only if the caller says so.
    rawReplyCut = cut || (bytes && length > n) ? 1 : 0;
}

// May be called repeatedly or with no buffer held; the next storeRawReply allocates a new one.
void _sDeviceConfigItemInfo::releaseRawReply()
{
    delete[] rawReply;
    rawReply = nullptr;
    rawReplyLength = 0;
    rawReplyCut = 0;
}

ProductButtonInfo::~ProductButtonInfo()
{
    for (DetailButtonInfo *detail : detailButtons)
        delete detail;
    detailButtons.clear();
}
