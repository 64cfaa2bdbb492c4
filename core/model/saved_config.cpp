// Saved configuration files: the device values of a page's item trees as
// group -> subgroup -> [ { item name: { "cmd", "type", "value" } } ], and
// loading such a file back as pending changes.
#include "core/model/analysis_json.h"
#include "core/model/item_values.h"
#include "core/model/json_values.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace {

const char kReloader[] = "yvSVC_analysisJsonReloadConfigmList";

bool isWrittenKind(int kind)
{
    return kind == RADIO || kind == SELT_TWO_CHAR || kind == EDIT_NUM || kind == EDIT_CHAR || kind == SELT;
}

QJsonValue deviceValueJson(const _sDeviceConfigItemInfo *item)
{
    const ConfigItemValue &v = item->deviceValue;
    switch (item->kind) {
    case RADIO:
        return v.on ? 1 : 0;
    case SELT_TWO_CHAR:
        return QStringLiteral("0x") + QString::number(v.charCode, 16).toUpper();
    case EDIT_NUM:
        return qint64(int32_t(v.number)); // values from 2^31 up are written negative
    case EDIT_CHAR:
        return QString::fromLatin1(yvitem::escapeBytes(v.textBytes()));
    case SELT:
        if (item->defaultValue.valueType == SELT_VALUE_TEXT)
            return v.selectedText;
        return qint64(v.selected);
    default:
        return QJsonValue();
    }
}

// A value from a file, checked as the item's editor would check it.
struct FileValue
{
    uint8_t on = 0;
    uint16_t charCode = 0;
    uint32_t number = 0;
    QByteArray bytes;
    QString text;
    bool noValue = false; // a SELT entry that stands for "no value"
};

bool parseFileValue(const _sDeviceConfigItemInfo *item, const QJsonValue &value, FileValue &out)
{
    const ConfigItemValue &limits = item->defaultValue;
    switch (item->kind) {
    case RADIO: {
        qint64 n = 0;
        if (!yvjson::integral(value, n))
            return false;
        out.on = n != 0 ? 1 : 0;
        return true;
    }
    case SELT_TWO_CHAR: {
        uint32_t code = 0;
        if (!value.isString() || !yvjson::hexText(value.toString(), code) || code > 0xFFFF)
            return false;
        out.charCode = uint16_t(code);
        return true;
    }
    case EDIT_NUM: {
        if (!yvjson::u32Strict(value, out.number))
            return false;
        return out.number >= limits.min && (limits.max == 0 || out.number <= limits.max);
    }
    case EDIT_CHAR: {
        if (!value.isString())
            return false;
        const QString text = value.toString();
        for (const QChar c : text)
            if (c.unicode() > 0xFF)
                return false;
        bool valid = true;
        out.bytes = yvitem::unescapeText(text.toLatin1(), &valid);
        if (!valid)
            return false;
        const uint32_t limit = std::min(limits.maxLength, ConfigItemValue::kTextCapacity);
        if (uint32_t(out.bytes.size()) > limit)
            return false;
        // The editor keeps no empty text unless the item allows one; an empty
        // reference is the one empty value it shows as unchanged.
        if (out.bytes.isEmpty() && !limits.allowEmpty && item->reference().textLength != 0)
            return false;
        return true;
    }
    case SELT: {
        if (limits.valueType == SELT_VALUE_TEXT) {
            if (!value.isString())
                return false;
            out.text = value.toString();
            for (const _sDeviceConfigItemChildInfo &child : limits.textList) {
                if (child.textValue == out.text) {
                    out.noValue = out.text == QLatin1String(kSeltNoValueText);
                    return true;
                }
            }
            return false;
        }
        if (!yvjson::u32Strict(value, out.number))
            return false;
        for (const _sDeviceConfigItemChildInfo &child : limits.numberList) {
            if (child.value == out.number) {
                out.noValue = out.number == kSeltNoValueNumber;
                return true;
            }
        }
        return false;
    }
    default:
        return false;
    }
}

// Compares the value with the reference block and queues it when it differs.
void applyFileValue(_sDeviceConfigItemInfo *item, const FileValue &value)
{
    item->changed = 0;
    const ConfigItemValue &ref = item->reference();
    ConfigItemValue &pending = item->newValue;
    bool differs = false;
    switch (item->kind) {
    case RADIO:
        differs = value.on != ref.on;
        if (differs)
            pending.on = value.on;
        break;
    case SELT_TWO_CHAR:
        differs = value.charCode != ref.charCode;
        if (differs)
            pending.charCode = value.charCode;
        break;
    case EDIT_NUM:
        differs = value.number != ref.number;
        if (differs)
            pending.number = value.number;
        break;
    case EDIT_CHAR: {
        const QByteArray reference = ref.textBytes();
        differs = value.bytes.size() != reference.size() ||
                  (!reference.isEmpty() && std::memcmp(value.bytes.constData(), reference.constData(),
                                                       size_t(reference.size())) != 0);
        if (differs)
            pending.setText(value.bytes, item->defaultValue.maxLength);
        break;
    }
    case SELT:
        // Choosing a "no value" entry drops a change, as the combo box does.
        if (value.noValue)
            break;
        if (item->defaultValue.valueType == SELT_VALUE_TEXT) {
            differs = value.text != ref.selectedText;
            if (differs)
                pending.selectedText = value.text;
        } else {
            differs = value.number != uint32_t(ref.selected);
            if (differs)
                pending.selected = int32_t(value.number);
        }
        break;
    default:
        break;
    }
    if (differs)
        item->changed = 1;
}

} // namespace

QByteArray yvSVC_analysisJson::configmListToBytes(const QVector<ConfigItemTree> &trees)
{
    QJsonObject top;
    for (const ConfigItemTree &tree : trees) {
        for (const ConfigGroup *group : tree) {
            // Groups (and subgroups) of the same name, also from the second
            // tree, are merged so that no set's values are lost.
            QJsonObject groupObject = top.value(group->name).toObject();
            for (const ConfigSubGroup *subgroup : group->subgroups) {
                QJsonArray array = groupObject.value(subgroup->name).toArray();
                for (const _sDeviceConfigItemInfo *item : subgroup->items) {
                    if (!isWrittenKind(item->kind))
                        continue;
                    QJsonObject body;
                    body.insert(QLatin1String("cmd"), item->cmd);
                    body.insert(QLatin1String("type"), configValueKindName(item->kind));
                    body.insert(QLatin1String("value"), deviceValueJson(item));
                    QJsonObject element;
                    element.insert(item->name, body);
                    array.append(element);
                }
                groupObject.insert(subgroup->name, array);
            }
            top.insert(group->name, groupObject);
        }
    }
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

bool yvSVC_analysisJson::saveConfigmList(const QString &path, const QVector<ConfigItemTree> &trees)
{
    const QByteArray bytes = configmListToBytes(trees);
    // Old or new file, never half of one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool yvSVC_analysisJson::yvSVC_analysisJsonReloadConfigmList(const QString &path, ConfigItemTree &tree)
{
    QByteArray bytes;
    if (yvjson::readBounded(path, kMaxJsonFileBytes, bytes, kReloader) != yvjson::ReadResult::Ok)
        return false;
    return reloadConfigmListFromBytes(bytes, path, tree);
}

bool yvSVC_analysisJson::reloadConfigmListFromBytes(const QByteArray &bytes, const QString &source,
                                                    ConfigItemTree &tree)
{
    const QJsonDocument document = yvjson::parseDocument(bytes);
    if (document.isNull()) {
        YV_MODEL_LOG(kReloader, 2, "Failed to parse JSON data[%s]", source.toUtf8().constData());
        return false;
    }
    const QJsonObject root = document.object();
    for (const QString &groupKey : yvjson::sortedKeys(root)) {
        const QByteArray g = groupKey.toUtf8();
        const QJsonValue groupValue = root.value(groupKey);
        if (!groupValue.isObject()) {
            YV_MODEL_LOG(kReloader, 2, "%s is not object!", g.constData());
            continue;
        }
        const QJsonObject groupObject = groupValue.toObject();
        for (const QString &subKey : yvjson::sortedKeys(groupObject)) {
            const QByteArray s = subKey.toUtf8();
            const QJsonValue subValue = groupObject.value(subKey);
            if (!subValue.isArray()) {
                YV_MODEL_LOG(kReloader, 2, "%s:%s is not array!", g.constData(), s.constData());
                continue;
            }
            ConfigSubGroup *subgroup = yvitem::findSubgroup(tree, subKey);
            if (!subgroup)
                continue;
            const QJsonArray elements = subValue.toArray();
            for (int j = 0; j < elements.size(); ++j) {
                const QJsonValue element = elements.at(j);
                if (!element.isObject()) {
                    YV_MODEL_LOG(kReloader, 2, "%s:%s:%d is not object!", g.constData(), s.constData(), j);
                    continue;
                }
                const QJsonObject wrapper = element.toObject();
                const QString name = yvjson::firstKey(wrapper);
                const QByteArray n = name.toUtf8();
                const QJsonValue body = wrapper.value(name);
                if (!body.isObject()) {
                    YV_MODEL_LOG(kReloader, 2, "%s:%s:%s is not object!", g.constData(), s.constData(),
                                 n.constData());
                    continue;
                }
                const QJsonObject entry = body.toObject();
                if (!entry.contains(QLatin1String("type")) || !entry.contains(QLatin1String("cmd"))) {
                    YV_MODEL_LOG(kReloader, 2, "%s:%s:%s loss type/cmd!", g.constData(), s.constData(),
                                 n.constData());
                    continue;
                }
                _sDeviceConfigItemInfo *item = nullptr;
                for (_sDeviceConfigItemInfo *candidate : subgroup->items) {
                    if (candidate->name == name) {
                        item = candidate;
                        break;
                    }
                }
                if (!item) {
                    YV_MODEL_LOG(kReloader, 2, "%s:%s:%s is not an item of this product!", g.constData(),
                                 s.constData(), n.constData());
                    continue;
                }
                // The item's own kind decides how the value is read; an entry
                // written for another kind or command is not this item's.
                const QString type = yvjson::text(entry.value(QLatin1String("type")));
                const int fileKind = configValueKindFromName(type, false);
                if (fileKind < 0 || !isWrittenKind(fileKind)) {
                    YV_MODEL_LOG(kReloader, 2, "%s:unknow value type!", n.constData());
                    continue;
                }
                if (fileKind != item->kind) {
                    YV_MODEL_LOG(kReloader, 2, "%s:%s:%s type %s does not match the item's %s!",
                                 g.constData(), s.constData(), n.constData(), type.toUtf8().constData(),
                                 configValueKindName(item->kind).toUtf8().constData());
                    continue;
                }
                const QString cmd = yvjson::text(entry.value(QLatin1String("cmd")));
                if (cmd != item->cmd) {
                    YV_MODEL_LOG(kReloader, 2, "%s:%s:%s cmd %s does not match the item's %s!", g.constData(),
                                 s.constData(), n.constData(), cmd.toUtf8().constData(),
                                 item->cmd.toUtf8().constData());
                    continue;
                }
                FileValue value;
                if (!parseFileValue(item, entry.value(QLatin1String("value")), value)) {
                    YV_MODEL_LOG(kReloader, 2, "%s:%s:%s value is not valid for the item!", g.constData(),
                                 s.constData(), n.constData());
                    continue;
                }
                applyFileValue(item, value);
            }
        }
    }
    return true;
}
