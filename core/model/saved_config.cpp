// Saved configuration files: the device values of a page's item trees as
// group -> subgroup -> [ { item name: { "cmd", "type", "value" } } ], and
// loading such a file back as pending changes.
#include "core/model/analysis_json.h"
#include "core/model/config_load.h"
#include "core/model/item_values.h"
#include "core/model/json_values.h"
#include "core/model/load_report.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace {

const char kReloader[] = "yvSVC_analysisJsonReloadConfigmList";

// The value the file holds for the item: `v`, the device's value as the
// page shows it (deviceValueShown).
QJsonValue deviceValueJson(const _sDeviceConfigItemInfo *item, const ConfigItemValue &v)
{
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

using configload::FileValue;
using loadreport::Skip;

Skip parseFileValue(const _sDeviceConfigItemInfo *item, const QJsonValue &value, FileValue &out)
{
    const ConfigItemValue &limits = item->defaultValue;
    switch (item->kind) {
    case RADIO: {
        qint64 n = 0;
        if (!yvjson::integral(value, n))
            return Skip::NotAValue;
        out.on = n != 0 ? 1 : 0;
        return Skip::Taken;
    }
    case SELT_TWO_CHAR: {
        uint32_t code = 0;
        if (!value.isString() || !yvjson::hexText(value.toString(), code))
            return Skip::NotAValue;
        if (code > 0xFFFF)
            return Skip::OutOfRange;
        out.charCode = uint16_t(code);
        return Skip::Taken;
    }
    case EDIT_NUM: {
        qint64 n = 0;
        if (!yvjson::integral(value, n))
            return Skip::NotAValue;
        if (!yvjson::u32Strict(value, out.number))
            return Skip::OutOfRange;
        return out.number >= limits.min && (limits.max == 0 || out.number <= limits.max) ? Skip::Taken
                                                                                        : Skip::OutOfRange;
    }
    case EDIT_CHAR: {
        if (!value.isString())
            return Skip::NotAValue;
        const QString text = value.toString();
        for (const QChar c : text)
            if (c.unicode() > 0xFF)
                return Skip::NotAValue;
        bool valid = true;
        out.bytes = yvitem::unescapeText(text.toLatin1(), &valid);
        if (!valid)
            return Skip::NotAValue;
        const uint32_t limit = std::min(limits.maxLength, ConfigItemValue::kTextCapacity);
        if (uint32_t(out.bytes.size()) > limit)
            return Skip::TooLong;
        // An empty text is checked against the item's value when it is
        // applied (emptyTextRefused).
        return Skip::Taken;
    }
    case SELT: {
        if (limits.valueType == SELT_VALUE_TEXT) {
            if (!value.isString())
                return Skip::NotAValue;
            out.text = value.toString();
            for (const _sDeviceConfigItemChildInfo &child : limits.textList) {
                if (child.textValue == out.text) {
                    out.noValue = out.text == QLatin1String(kSeltNoValueText);
                    return Skip::Taken;
                }
            }
            return Skip::NotInList;
        }
        qint64 n = 0;
        if (!yvjson::integral(value, n))
            return Skip::NotAValue;
        if (!yvjson::u32Strict(value, out.number))
            return Skip::NotInList;
        for (const _sDeviceConfigItemChildInfo &child : limits.numberList) {
            if (child.value == out.number) {
                out.noValue = out.number == kSeltNoValueNumber;
                return Skip::Taken;
            }
        }
        return Skip::NotInList;
    }
    default:
        return Skip::NotAValue;
    }
}

// The value of an entry as the user would recognise it in the file.
QString valueText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        qint64 n = 0;
        return yvjson::integral(value, n) ? QString::number(n) : QString::number(value.toDouble());
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default:
        return QStringLiteral("null");
    }
}

// Notes one entry of the file in the report, when there is one.
void noteText(loadreport::Report *report, const QString &group, const QString &subgroup, int index, int part,
              const QString &name, const QString &value, Skip skip)
{
    if (!report)
        return;
    loadreport::Entry entry;
    entry.group = group;
    entry.subgroup = subgroup;
    entry.index = index;
    entry.part = part;
    entry.name = loadreport::shownText(name, loadreport::kShownName);
    entry.value = loadreport::shownText(value, loadreport::kShownValue);
    entry.skip = skip;
    report->append(entry);
}

void note(loadreport::Report *report, const QString &group, const QString &subgroup, int index,
          const QString &name, const QJsonValue &value, Skip skip, int part = 0)
{
    if (report)
        noteText(report, group, subgroup, index, part, name, valueText(value), skip);
}

// The editor keeps no empty text unless the item allows one; an empty
// reference is the one empty value it shows as unchanged (an item that
// holds no device value has none: `unknown`).
bool emptyTextRefused(const _sDeviceConfigItemInfo *item, const FileValue &value, bool unknown)
{
    return item->kind == EDIT_CHAR && value.bytes.isEmpty() && !item->defaultValue.allowEmpty &&
           (unknown || item->reference().textLength != 0);
}

// Compares the value with the reference block and, when it differs and
// `take` is set, queues it. Returns whether it differs. `unknown`: the item
// holds no device value to compare with, so every value differs (a value
// that only equals the description's default says nothing of what the
// device keeps).
bool applyFileValue(_sDeviceConfigItemInfo *item, const FileValue &value, bool take = true,
                    bool unknown = false)
{
    item->changed = 0;
    const ConfigItemValue &ref = item->reference();
    ConfigItemValue scratch;
    ConfigItemValue &pending = take ? item->newValue : scratch;
    bool differs = false;
    switch (item->kind) {
    case RADIO:
        differs = unknown || value.on != ref.on;
        if (differs)
            pending.on = value.on;
        break;
    case SELT_TWO_CHAR:
        differs = unknown || value.charCode != ref.charCode;
        if (differs)
            pending.charCode = value.charCode;
        break;
    case EDIT_NUM:
        differs = unknown || value.number != ref.number;
        if (differs)
            pending.number = value.number;
        break;
    case EDIT_CHAR: {
        const QByteArray reference = ref.textBytes();
        differs = unknown || value.bytes.size() != reference.size() ||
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
            differs = unknown || value.text != ref.selectedText;
            if (differs)
                pending.selectedText = value.text;
        } else {
            differs = unknown || value.number != uint32_t(ref.selected);
            if (differs)
                pending.selected = int32_t(value.number);
        }
        break;
    default:
        break;
    }
    if (differs && take)
        item->changed = 1;
    return differs;
}

// The members of a saved configuration that a later member of the same
// name replaces (the parser keeps the last): whole groups, sub-groups, and
// item names within one element. Each is told where the member that
// replaced it is read.
class ReplacedCopies
{
public:
    explicit ReplacedCopies(const QByteArray &bytes) : m_bytes(bytes)
    {
        // Top object, group object, sub-group array, element object.
        for (const yvjson::ReplacedMember &member : yvjson::replacedMembers(bytes, 4)) {
            const auto &path = member.path;
            const bool names = path.size() == 1 || (path.size() == 2 && path[0].index < 0) ||
                               (path.size() == 4 && path[0].index < 0 && path[1].index < 0 && path[2].index >= 0);
            if (names)
                m_at.insert(placeOf(path[0].name, path.size() > 1 ? path[1].name : QString(),
                                    path.size() == 4 ? path[2].index : -1, path.size()),
                            member);
        }
    }

    // Notes the replaced copies of a group (subgroup empty, index -1), of a
    // sub-group (index -1) or of the names of element `index`.
    void note(loadreport::Report *report, const QString &group, const QString &subgroup, int index, int level) const
    {
        if (m_at.isEmpty())
            return;
        const QList<yvjson::ReplacedMember> copies = m_at.values(placeOf(group, subgroup, index, level));
        for (auto it = copies.crbegin(); it != copies.crend(); ++it) { // QMultiHash gives the latest first
            const yvjson::ReplacedMember &copy = *it;
            const QString name = copy.path.last().name;
            YV_MODEL_LOG(kReloader, 2, "%s is given again later; the earlier copy is not read!",
                         placeText(copy).toUtf8().constData());
            noteText(report, group, subgroup, index, -1 - copy.begin, name, shownValue(copy, level), Skip::Replaced);
        }
    }

private:
    static QString placeOf(const QString &group, const QString &subgroup, int index, int level)
    {
        return QString::number(level) + QChar(0) + group + QChar(0) + subgroup + QChar(0) + QString::number(index);
    }

    static QString placeText(const yvjson::ReplacedMember &copy)
    {
        QStringList steps;
        for (const yvjson::ReplacedMember::Step &step : copy.path)
            steps << (step.index >= 0 ? QString::number(step.index) : step.name);
        return steps.join(QLatin1Char(':'));
    }

    // The copy's value as an entry in its place is shown: of an item its
    // "value" (its whole body when that is no object); of a group or
    // sub-group its start as compact JSON text.
    QString shownValue(const yvjson::ReplacedMember &copy, int level) const
    {
        const char first = copy.begin < m_bytes.size() ? m_bytes.at(copy.begin) : '\0';
        if (level < 4 && (first == '{' || first == '['))
            return QString::fromUtf8(
                yvjson::compactSlice(m_bytes, copy.begin, copy.end, 4 * (loadreport::kShownValue + 1)));
        // Replaced copies do not overlap, so all of them together are read
        // at most once more.
        const QByteArray wrapped = '[' + m_bytes.mid(copy.begin, copy.end - copy.begin) + ']';
        const QJsonValue value = yvjson::parseDocument(wrapped).array().at(0);
        return valueText(level == 4 && value.isObject() ? value.toObject().value(QLatin1String("value")) : value);
    }

    const QByteArray &m_bytes;
    QMultiHash<QString, yvjson::ReplacedMember> m_at;
};

} // namespace

QByteArray yvSVC_analysisJson::configmListToBytes(const QVector<ConfigItemTree> &trees, bool readsDevice,
                                                  int *leftOut)
{
    int unread = 0;
    QJsonObject top;
    for (const ConfigItemTree &tree : trees) {
        for (const ConfigGroup *group : tree) {
            // Groups (and subgroups) of the same name, also from the second
            // tree, are merged so that no set's values are lost.
            QJsonObject groupObject = top.value(group->name).toObject();
            for (const ConfigSubGroup *subgroup : group->subgroups) {
                QJsonArray array = groupObject.value(subgroup->name).toArray();
                for (const _sDeviceConfigItemInfo *item : subgroup->items) {
                    if (!yvSVC_analysisJson::isSavedKind(item->kind))
                        continue;
                    // The file holds what the device reported; where the
                    // page does not know its value, nothing is written in
                    // its place.
                    const ConfigItemValue *device = deviceValueShown(*item, readsDevice);
                    if (!device) {
                        ++unread;
                        continue;
                    }
                    QJsonObject body;
                    body.insert(QLatin1String("cmd"), item->cmd);
                    body.insert(QLatin1String("type"), configValueKindName(item->kind));
                    body.insert(QLatin1String("value"), deviceValueJson(item, *device));
                    QJsonObject element;
                    element.insert(item->name, body);
                    array.append(element);
                }
                groupObject.insert(subgroup->name, array);
            }
            top.insert(group->name, groupObject);
        }
    }
    if (leftOut)
        *leftOut = unread;
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

bool yvSVC_analysisJson::isSavedKind(int kind)
{
    return kind == RADIO || kind == SELT_TWO_CHAR || kind == EDIT_NUM || kind == EDIT_CHAR || kind == SELT;
}

bool yvSVC_analysisJson::saveConfigmList(const QString &path, const QVector<ConfigItemTree> &trees,
                                         bool readsDevice, int *leftOut)
{
    const QByteArray bytes = configmListToBytes(trees, readsDevice, leftOut);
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

bool yvSVC_analysisJson::yvSVC_analysisJsonReloadConfigmList(const QString &path, ConfigItemTree &tree,
                                                              loadreport::Report *report)
{
    configload::Load load = configload::read(path, {&tree});
    if (load.result != configload::Result::Loaded)
        return false;
    configload::apply(load.trees[0]);
    if (report)
        *report = load.trees[0].report;
    return true;
}

bool yvSVC_analysisJson::reloadConfigmListFromBytes(const QByteArray &bytes, const QString &source,
                                                    ConfigItemTree &tree, loadreport::Report *report)
{
    configload::Load load = configload::fromBytes(bytes, source, {&tree});
    if (load.result != configload::Result::Loaded)
        return false;
    configload::apply(load.trees[0]);
    if (report)
        *report = load.trees[0].report;
    return true;
}

namespace {

// Decides one item entry, `name` with its body, of element j for one tree;
// `part` is the name's position in the element, `givenLater` whether a
// later element of the sub-group names the item again.
void decideEntry(const ConfigSubGroup *subgroup, const QString &groupKey, const QString &subKey, int j,
                 int part, const QString &name, const QJsonValue &body, bool givenLater,
                 configload::TreeLoad &out)
{
    loadreport::Report *report = &out.report;
    const QByteArray g = groupKey.toUtf8();
    const QByteArray s = subKey.toUtf8();
    const QByteArray n = name.toUtf8();
    const QJsonValue fileValue = body.toObject().value(QLatin1String("value"));
    if (!body.isObject()) {
        YV_MODEL_LOG(kReloader, 2, "%s:%s:%s is not object!", g.constData(), s.constData(), n.constData());
        note(report, groupKey, subKey, j, name, body, Skip::NotAnEntry, part);
        return;
    }
    const QJsonObject entry = body.toObject();
    if (!entry.contains(QLatin1String("type")) || !entry.contains(QLatin1String("cmd"))) {
        YV_MODEL_LOG(kReloader, 2, "%s:%s:%s loss type/cmd!", g.constData(), s.constData(), n.constData());
        note(report, groupKey, subKey, j, name, fileValue, Skip::NotAnEntry, part);
        return;
    }
    if (givenLater) {
        // The same item in a later element of the sub-group: that one is
        // read, this one is named as replaced rather than lost unseen.
        YV_MODEL_LOG(kReloader, 2, "%s:%s:%d:%s is given again later; the earlier copy is not read!",
                     g.constData(), s.constData(), j, n.constData());
        note(report, groupKey, subKey, j, name, fileValue, Skip::Replaced, part);
        return;
    }
    // Read in place, never copied: the list is read on a worker thread
    // while the items' thread may walk it.
    _sDeviceConfigItemInfo *item = nullptr;
    for (int i = 0; subgroup && i < subgroup->items.size(); ++i) {
        if (subgroup->items.at(i)->name == name) {
            item = subgroup->items.at(i);
            break;
        }
    }
    if (!item) {
        // A sub-group of the other item set is not this tree's: logged only
        // when the tree has the sub-group.
        if (subgroup)
            YV_MODEL_LOG(kReloader, 2, "%s:%s:%s is not an item of this product!", g.constData(), s.constData(),
                         n.constData());
        note(report, groupKey, subKey, j, name, fileValue, Skip::NotInProduct, part);
        return;
    }
    // The item's own kind decides how the value is read; an entry written
    // for another kind or command is not this item's.
    const QString type = yvjson::text(entry.value(QLatin1String("type")));
    const int fileKind = configValueKindFromName(type, false);
    if (fileKind < 0 || !yvSVC_analysisJson::isSavedKind(fileKind)) {
        YV_MODEL_LOG(kReloader, 2, "%s:unknow value type!", n.constData());
        note(report, groupKey, subKey, j, name, fileValue, Skip::OtherItem, part);
        return;
    }
    if (fileKind != item->kind) {
        YV_MODEL_LOG(kReloader, 2, "%s:%s:%s type %s does not match the item's %s!", g.constData(), s.constData(),
                     n.constData(), type.toUtf8().constData(),
                     configValueKindName(item->kind).toUtf8().constData());
        note(report, groupKey, subKey, j, name, fileValue, Skip::OtherItem, part);
        return;
    }
    const QString cmd = yvjson::text(entry.value(QLatin1String("cmd")));
    if (cmd != item->cmd) {
        YV_MODEL_LOG(kReloader, 2, "%s:%s:%s cmd %s does not match the item's %s!", g.constData(), s.constData(),
                     n.constData(), cmd.toUtf8().constData(), item->cmd.toUtf8().constData());
        note(report, groupKey, subKey, j, name, fileValue, Skip::OtherItem, part);
        return;
    }
    configload::Taken taken;
    const Skip skip = parseFileValue(item, fileValue, taken.value);
    note(report, groupKey, subKey, j, name, fileValue, skip, part);
    if (skip != Skip::Taken) {
        YV_MODEL_LOG(kReloader, 2, "%s:%s:%s value is not valid for the item!", g.constData(), s.constData(),
                     n.constData());
        return;
    }
    taken.item = item;
    taken.reportIndex = report->size() - 1;
    out.taken.append(taken);
}

// The element of an array in which each item name is given last: an item
// named in an earlier element too has that copy replaced (the elements are
// read in order, the later value would win unseen).
QHash<QString, int> lastElementOfNames(const QJsonArray &elements)
{
    QHash<QString, int> last;
    for (int j = 0; j < elements.size(); ++j) {
        const QJsonObject element = elements.at(j).toObject();
        for (auto it = element.constBegin(); it != element.constEnd(); ++it)
            last.insert(it.key(), j);
    }
    return last;
}

bool cancelled(const std::atomic<bool> *cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

// Decides every entry of the document for one tree.
bool decideTree(const QJsonObject &root, const ReplacedCopies &replaced, const ConfigItemTree &tree,
                configload::TreeLoad &out, const std::atomic<bool> *cancel)
{
    loadreport::Report *report = &out.report;
    for (const QString &groupKey : yvjson::sortedKeys(root)) {
        const QByteArray g = groupKey.toUtf8();
        replaced.note(report, groupKey, QString(), -1, 1);
        const QJsonValue groupValue = root.value(groupKey);
        if (!groupValue.isObject()) {
            YV_MODEL_LOG(kReloader, 2, "%s is not object!", g.constData());
            note(report, groupKey, QString(), -1, groupKey, groupValue, Skip::NotAnEntry);
            continue;
        }
        const QJsonObject groupObject = groupValue.toObject();
        for (const QString &subKey : yvjson::sortedKeys(groupObject)) {
            const QByteArray s = subKey.toUtf8();
            replaced.note(report, groupKey, subKey, -1, 2);
            const QJsonValue subValue = groupObject.value(subKey);
            if (!subValue.isArray()) {
                YV_MODEL_LOG(kReloader, 2, "%s:%s is not array!", g.constData(), s.constData());
                note(report, groupKey, subKey, -1, subKey, subValue, Skip::NotAnEntry);
                continue;
            }
            const ConfigSubGroup *subgroup = yvitem::findSubgroup(tree, subKey);
            const QJsonArray elements = subValue.toArray();
            const QHash<QString, int> lastOfName = lastElementOfNames(elements);
            for (int j = 0; j < elements.size(); ++j) {
                if (cancelled(cancel))
                    return false;
                const QJsonValue element = elements.at(j);
                if (!element.isObject()) {
                    YV_MODEL_LOG(kReloader, 2, "%s:%s:%d is not object!", g.constData(), s.constData(), j);
                    note(report, groupKey, subKey, j, QString(), element, Skip::NotAnEntry);
                    continue;
                }
                replaced.note(report, groupKey, subKey, j, 4);
                // An element is written with one item; one edited to hold
                // several has each of them read.
                const QJsonObject wrapper = element.toObject();
                const QStringList names = yvjson::sortedKeys(wrapper);
                if (names.isEmpty()) {
                    YV_MODEL_LOG(kReloader, 2, "%s:%s:%d is empty!", g.constData(), s.constData(), j);
                    note(report, groupKey, subKey, j, QString(), element, Skip::NotAnEntry);
                }
                for (int k = 0; k < names.size(); ++k)
                    decideEntry(subgroup, groupKey, subKey, j, k, names[k], wrapper.value(names[k]),
                                lastOfName.value(names[k], j) > j, out);
            }
        }
    }
    return true;
}

} // namespace

namespace configload {

Load read(const QString &path, const QVector<const ConfigItemTree *> &trees, const std::atomic<bool> *cancel)
{
    Load load;
    QByteArray bytes;
    switch (yvjson::readBounded(path, kMaxFileBytes, bytes, kReloader)) {
    case yvjson::ReadResult::OpenFailed:
        load.result = Result::OpenFailed;
        return load;
    case yvjson::ReadResult::TooLarge:
        load.result = Result::TooLarge;
        return load;
    case yvjson::ReadResult::Ok:
        break;
    }
    if (cancelled(cancel)) {
        load.result = Result::Cancelled;
        return load;
    }
    return fromBytes(bytes, path, trees, cancel);
}

Load fromBytes(const QByteArray &bytes, const QString &source, const QVector<const ConfigItemTree *> &trees,
               const std::atomic<bool> *cancel)
{
    Load load;
    const QJsonDocument document = yvjson::parseDocument(bytes);
    if (document.isNull()) {
        YV_MODEL_LOG(kReloader, 2, "Failed to parse JSON data[%s]", source.toUtf8().constData());
        load.result = Result::NotAConfiguration;
        return load;
    }
    // A saved configuration is one object of groups; anything else (an
    // array, even of a whole configuration) is not one.
    if (!document.isObject()) {
        YV_MODEL_LOG(kReloader, 2, "JSON data[%s] is not object!", source.toUtf8().constData());
        load.result = Result::NotAConfiguration;
        return load;
    }
    const ReplacedCopies replaced(bytes);
    const QJsonObject root = document.object();
    load.trees.resize(trees.size());
    for (int t = 0; t < trees.size(); ++t) {
        static const ConfigItemTree none;
        if (!decideTree(root, replaced, trees[t] ? *trees[t] : none, load.trees[t], cancel)) {
            load.trees.clear();
            load.result = Result::Cancelled;
            return load;
        }
    }
    // Merging the reports of a large file takes a while too: done here.
    QVector<loadreport::Report> reports;
    for (const TreeLoad &tree : qAsConst(load.trees))
        reports.append(tree.report);
    load.skipped = loadreport::skippedEntries(reports);
    load.result = Result::Loaded;
    return load;
}

bool apply(TreeLoad &load, const WritableTest &writable, bool readsDevice, const GivenTest &given)
{
    bool reportChanged = false;
    auto mark = [&](const Taken &taken, Skip skip) {
        if (taken.reportIndex >= 0 && taken.reportIndex < load.report.size())
            load.report[taken.reportIndex].skip = skip;
        reportChanged = true;
    };
    for (const Taken &taken : qAsConst(load.taken)) {
        const bool unknown = !deviceValueShown(*taken.item, readsDevice);
        // A value the device holds only until a write in progress answers is
        // no value to equal either.
        const bool compared = !unknown && !(given && given(*taken.item));
        if (emptyTextRefused(taken.item, taken.value, unknown)) {
            mark(taken, Skip::NotAValue);
            YV_MODEL_LOG(kReloader, 2, "%s value is not valid for the item!",
                         taken.item->name.toUtf8().constData());
            continue;
        }
        // Another unit's identity is never taken, nor a value the page
        // cannot write (it would stay pending after every write): the
        // item's own value stays, without a pending change. The same value
        // says nothing.
        Skip kept = Skip::Taken;
        const char *why = "";
        if (isIdentityItem(*taken.item)) {
            kept = Skip::Identity;
            why = "names another unit; this unit's own value is kept!";
        } else if (writable && !writable(*taken.item)) {
            kept = Skip::NotWritable;
            why = "cannot be written to this device; its own value is kept!";
        }
        if (kept != Skip::Taken) {
            // The same value says nothing (where this unit's own was never
            // reported, every value is named as not taken).
            if (applyFileValue(taken.item, taken.value, false, !compared)) {
                mark(taken, kept);
                YV_MODEL_LOG(kReloader, 2, "%s %s", taken.item->name.toUtf8().constData(), why);
            }
            continue;
        }
        applyFileValue(taken.item, taken.value, true, !compared);
    }
    return reportChanged;
}

} // namespace configload
