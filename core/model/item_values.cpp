/*
 * Turns one element of a description file into a configuration item, and holds the lookup and
 * escape helpers that go with it. readItem checks the element's shape, allocates the item, fills
 * the fields common to all kinds and then passes the JSON body to the reader for its kind. These
 * readers set defaultValue and copy the value into deviceValue, so both start equal. No state is
 * kept between calls, and the caller owns the item it gets.
 */
#include "core/model/item_values.h"
#include "core/model/json_values.h"
#include "device/command_codes.h"
#include "device/escape.h"

#include <QJsonArray>
#include <QJsonObject>

namespace yvitem {

// The break leaves only the inner loop, so the search goes on through the remaining groups. Within
// a group the first match counts, across groups the last: a name present in groups 0 and 2 gives
// the subgroup of group 2. Null when no group has it.
ConfigSubGroup *findSubgroup(const ConfigItemTree &tree, const QString &name)
{
    ConfigSubGroup *found = nullptr;
    for (const ConfigGroup *group : tree) {
        for (ConfigSubGroup *subgroup : group->subgroups) {
            if (subgroup->name == name) {
                found = subgroup;
                break;
            }
        }
    }
    return found;
}

// Gives 0 for a command that yvCmd_codeFromText refuses. readItem does not reject such an item; it
// keeps the command text beside the code 0.
uint32_t packCode(const QString &cmd)
{
    const QByteArray bytes = cmd.toLatin1();
    uint32_t value = 0;
    if (!yvCmd_codeFromText(bytes.constData(), bytes.size(), &value))
        return 0;
    return value;
}

QByteArray escapeBytes(const QByteArray &bytes)
{
    return yvCmd_escape(bytes.constData(), uint32_t(bytes.size()));
}

// The whole text is checked before any of it is decoded, so one bad escape gives no bytes at all,
// never a decoded beginning. An empty result can also come from empty input; a caller that must
// tell them apart passes valid, which may be null.
QByteArray unescapeText(const QByteArray &escaped, bool *valid)
{
    const char *data = escaped.constData();
    const uint32_t length = uint32_t(escaped.size());
    const bool ok = yvCmd_checkEscapes(data, length) != 0;
    if (valid)
        *valid = ok;
    return ok ? yvCmd_unescape(data, length) : QByteArray();
}

namespace {

// Every integer but 0 counts as on, so 5 is stored as 1; a value that integral refuses is off. The
// reverse flag is set in defaultValue alone.
void readRadio(_sDeviceConfigItemInfo *item, const QJsonObject &d)
{
    qint64 n = 0;
    item->defaultValue.on = yvjson::integral(d.value(QLatin1String("value")), n) && n != 0 ? 1 : 0;
    item->defaultValue.reverse = yvjson::flag(d.value(QLatin1String("reverse")));
    item->deviceValue.on = item->defaultValue.on;
}

// The mask cuts the code to the width of the kind: a parsed 0x0141 stays 0x0141 under 0xFFFF and
// becomes 0x41 under 0xFF. Text that is not hexadecimal gives 0.
void readCharCode(_sDeviceConfigItemInfo *item, const QJsonObject &d, uint32_t mask)
{
    uint32_t value = 0;
    if (!yvjson::hexText(yvjson::text(d.value(QLatin1String("value"))), value))
        value = 0;
    item->defaultValue.charCode = uint16_t(value & mask);
    item->deviceValue.charCode = item->defaultValue.charCode;
}

void readNumber(_sDeviceConfigItemInfo *item, const QJsonObject &d)
{
    ConfigItemValue &v = item->defaultValue;
    v.number = yvjson::u32(d.value(QLatin1String("value")));
    const QJsonValue range = d.value(QLatin1String("range"));
    // Only an array of exactly two entries sets the limits; otherwise min and max keep what a new
    // ConfigItemValue holds. The number is stored as read, without being fitted into the range.
    if (range.isArray() && range.toArray().size() == 2) {
        v.min = yvjson::u32(range.toArray().at(0));
        v.max = yvjson::u32(range.toArray().at(1));
    }
    item->deviceValue.number = v.number;
    item->deviceValue.min = v.min;
    item->deviceValue.max = v.max;
}

// The limit is settled first because setText needs it. With the capacity of 32, a length of 40 is
// logged and becomes 32, -1 is logged and becomes 0, and 12 stays. Without the key the full
// capacity applies.
void readText(_sDeviceConfigItemInfo *item, const QJsonObject &d, const char *function)
{
    ConfigItemValue &v = item->defaultValue;
    v.maxLength = ConfigItemValue::kTextCapacity;
    if (d.contains(QLatin1String("length"))) {
        // The text field holds 32 bytes, so a longer limit could never be
        // honoured; a negative one means nothing.
        qint64 length = 0;
        yvjson::integral(d.value(QLatin1String("length")), length);
        if (length > qint64(ConfigItemValue::kTextCapacity)) {
            YV_MODEL_LOG(function, 2, "%s:length %lld is above %u, using %u!",
                         item->name.toUtf8().constData(), static_cast<long long>(length),
                         ConfigItemValue::kTextCapacity, ConfigItemValue::kTextCapacity);
            length = ConfigItemValue::kTextCapacity;
        } else if (length < 0) {
            YV_MODEL_LOG(function, 2, "%s:length %lld is below 0, using 0!", item->name.toUtf8().constData(),
                         static_cast<long long>(length));
            length = 0;
        }
        v.maxLength = uint32_t(length);
    }
    // A description that says nothing about "empty" permits an empty text.
    v.allowEmpty = d.contains(QLatin1String("empty")) ? yvjson::flag(d.value(QLatin1String("empty"))) : 1;
    bool valid = true;
    // An invalid escape does not cost the item: it is logged, and the item goes on with an empty
    // text.
    const QByteArray bytes = unescapeText(yvjson::text(d.value(QLatin1String("value"))).toLatin1(), &valid);
    if (!valid)
        YV_MODEL_LOG(function, 2, "%s:invalid escape in value!", item->name.toUtf8().constData());
    v.setText(bytes, v.maxLength);
    ConfigItemValue &device = item->deviceValue;
    // Copies the text as v stored it, not the raw bytes, so the limit applied there holds for the
    // device value too.
    device.setText(v.textBytes());
    device.maxLength = v.maxLength;
    device.allowEmpty = v.allowEmpty;
}

// The value type picks one of two pairs of fields: "str" uses selectedText and textList, anything
// else selected and numberList. A missing or unknown type counts as a number. The choices are kept
// in defaultValue only; deviceValue gets just the selection.
void readSelect(_sDeviceConfigItemInfo *item, const QJsonObject &d)
{
    ConfigItemValue &v = item->defaultValue;
    const QString valueType = yvjson::text(d.value(QLatin1String("valueType")));
    v.valueType = valueType == QLatin1String("str")   ? SELT_VALUE_TEXT
                  : valueType == QLatin1String("hex") ? SELT_VALUE_HEX
                                                      : SELT_VALUE_NUMBER;
    if (v.valueType == SELT_VALUE_TEXT)
        v.selectedText = yvjson::text(d.value(QLatin1String("value")));
    else
        v.selected = int32_t(yvjson::u32(d.value(QLatin1String("value"))));
    const QJsonArray list = d.value(QLatin1String("list")).toArray();
    for (const QJsonValue &entry : list) {
        if (!entry.isObject())
            continue;
        const QJsonObject object = entry.toObject();
        _sDeviceConfigItemChildInfo child;
        // A choice is an object whose key is the name shown and whose value is what it selects;
        // only the key that firstKey returns is used.
        child.name = yvjson::firstKey(object);
        if (v.valueType == SELT_VALUE_TEXT) {
            child.textValue = yvjson::text(object.value(child.name));
            v.textList.append(child);
        } else {
            child.value = yvjson::u32(object.value(child.name));
            v.numberList.append(child);
        }
    }
    if (v.valueType == SELT_VALUE_TEXT)
        item->deviceValue.selectedText = v.selectedText;
    else
        item->deviceValue.selected = v.selected;
}

} // namespace

// Expects an object that maps the item's name to a body with at least "type" and "cmd". Returns
// null, after a log line, when the shape or the type is wrong; groupKey, subKey and index serve
// only those lines.
_sDeviceConfigItemInfo *readItem(const QJsonValue &element, const QString &groupKey, const QString &subKey,
                                 int index, bool custom, const char *function)
{
    if (!element.isObject()) {
        YV_MODEL_LOG(function, 2, "%s:%s:%d is not object!", groupKey.toUtf8().constData(),
                     subKey.toUtf8().constData(), index);
        return nullptr;
    }
    const QJsonObject wrapper = element.toObject();
    const QString name = yvjson::firstKey(wrapper);
    const QJsonValue body = wrapper.value(name);
    if (!body.isObject()) {
        YV_MODEL_LOG(function, 2, "%s:%s:%s is not object!", groupKey.toUtf8().constData(),
                     subKey.toUtf8().constData(), name.toUtf8().constData());
        return nullptr;
    }
    const QJsonObject d = body.toObject();
    if (!d.contains(QLatin1String("type")) || !d.contains(QLatin1String("cmd"))) {
        YV_MODEL_LOG(function, 2, "%s:%s:%s loss type/cmd!", groupKey.toUtf8().constData(),
                     subKey.toUtf8().constData(), name.toUtf8().constData());
        return nullptr;
    }
    const int kind = configValueKindFromName(yvjson::text(d.value(QLatin1String("type"))), custom);
    if (kind < 0) {
        YV_MODEL_LOG(function, 2, "%s:unknow value type!", name.toUtf8().constData());
        return nullptr;
    }

    // Allocated after the last check that can return null, so no early return has an item to free.
    auto *item = new _sDeviceConfigItemInfo;
    item->name = name;
    item->cmd = yvjson::text(d.value(QLatin1String("cmd")));
    item->code = packCode(item->cmd);
    item->tip = yvjson::text(d.value(QLatin1String("tip")));
    item->kind = kind;
    // Both flags count as set when the description leaves them out.
    item->visible =
        d.contains(QLatin1String("visible")) ? yvjson::flag(d.value(QLatin1String("visible"))) : 1;
    item->read = d.contains(QLatin1String("read")) ? yvjson::flag(d.value(QLatin1String("read"))) : 1;
    // The kind readers below fill deviceValue from the description, not from a device, so the item
    // starts out marked as unknown.
    item->deviceValueUnknown = 1;
    item->changed = 0;
    switch (kind) {
    case RADIO:
        readRadio(item, d);
        break;
    case SELT_TWO_CHAR:
        readCharCode(item, d, 0xFFFF);
        break;
    case SELT_ONE_CHAR:
        readCharCode(item, d, 0xFF);
        break;
    case EDIT_NUM:
        readNumber(item, d);
        break;
    case EDIT_CHAR:
        readText(item, d, function);
        break;
    case SELT:
        readSelect(item, d);
        break;
    default: // custom kinds: the special editors supply the values
        item->deviceValue.bytes.clear();
        item->newValue.bytes.clear();
        break;
    }
    return item;
}

} // namespace yvitem
