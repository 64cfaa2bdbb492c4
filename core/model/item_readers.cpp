// Readers of the item list (groups and subgroups in the order of the file's
// text), the configuration description (items into an existing tree) and the
// custom descriptions (a flat item list for one special editor).
#include "core/model/analysis_json.h"
#include "core/model/item_values.h"
#include "core/model/json_values.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The reader's own name goes into its log lines, since the helpers it shares with the other
// readers are handed the name as an argument.
const char kItemListReader[] = "yvSVC_analysisJsonGetitemList";
const char kConfigReader[] = "yvSVC_analysisJsonGetConfigmList";
const char kCustomReader[] = "yvSVC_analysisJsonGetCustomizeConfigList";

// Puts a failed parse down to the calling reader. On false the document is null, and each reader
// returns before it looks at the root.
bool parseDocument(const QByteArray &bytes, const QString &source, const char *function,
                   QJsonDocument &document)
{
    document = yvjson::parseDocument(bytes);
    if (document.isNull()) {
        YV_MODEL_LOG(function, 2, "Failed to parse JSON data[%s]", source.toUtf8().constData());
        return false;
    }
    return true;
}

} // namespace

// The tree owns its groups, subgroups and items through raw pointers, so they are deleted from the
// inside out: a group deleted first would take away the only path to its subgroups. The tree is
// left empty and can be filled again. Item pointers kept elsewhere, such as Taken::item of a
// configuration load, dangle after this call.
void yvSVC_analysisJson::freeConfigItemTree(ConfigItemTree &tree)
{
    for (ConfigGroup *group : tree) {
        for (ConfigSubGroup *subgroup : group->subgroups) {
            for (_sDeviceConfigItemInfo *item : subgroup->items)
                delete item; // releases the raw reply buffer
            subgroup->items.clear();
            delete subgroup;
        }
        group->subgroups.clear();
        delete group;
    }
    tree.clear();
}

// Deletes the items of a flat list, which owns them as a subgroup does, and leaves the list empty
// for reuse.
void yvSVC_analysisJson::freeConfigItemList(ConfigItemList &list)
{
    for (_sDeviceConfigItemInfo *item : list)
        delete item;
    list.clear();
}

// The old tree goes before the file is read, so a file that cannot be read leaves an empty tree,
// not the previous one.
bool yvSVC_analysisJson::yvSVC_analysisJsonGetitemList(const QString &path, ConfigItemTree &tree)
{
    freeConfigItemTree(tree);
    QByteArray bytes;
    if (yvjson::readBounded(path, kMaxJsonFileBytes, bytes, kItemListReader) != yvjson::ReadResult::Ok)
        return false;
    return itemListFromBytes(bytes, path, tree);
}

// Builds groups and named subgroups without items; configListFromBytes adds the items later and
// needs these names to place them. It frees the tree itself because it can be called with bytes
// directly; after the path version that finds nothing left to free.
bool yvSVC_analysisJson::itemListFromBytes(const QByteArray &bytes, const QString &source,
                                           ConfigItemTree &tree)
{
    freeConfigItemTree(tree);
    // QJsonObject keeps its keys sorted, so the order has to come from the raw text: a file with
    // "b" before "a" gives the groups b, a, where walking root would give a, b.
    const QStringList keys = keysInFileOrder(bytes);
    QJsonDocument document;
    if (!parseDocument(bytes, source, kItemListReader, document))
        return false;
    const QJsonObject root = document.object();
    for (const QString &key : keys) {
        auto *group = new ConfigGroup;
        group->name = key;
        // A value that is no array reads as an empty one, so its group still enters the tree, with
        // no subgroups.
        const QJsonArray names = root.value(key).toArray();
        for (const QJsonValue &name : names) {
            auto *subgroup = new ConfigSubGroup;
            subgroup->name = yvjson::text(name);
            group->subgroups.append(subgroup);
        }
        tree.append(group);
    }
    return true;
}

// Needs a tree already filled by the item list reader; an empty one fails before the file is
// touched. Nothing is freed here, so a second call on the same tree appends a second set of items.
bool yvSVC_analysisJson::yvSVC_analysisJsonGetConfigmList(const QString &path, ConfigItemTree &tree)
{
    if (tree.isEmpty())
        return false;
    QByteArray bytes;
    if (yvjson::readBounded(path, kMaxJsonFileBytes, bytes, kConfigReader) != yvjson::ReadResult::Ok)
        return false;
    return configListFromBytes(bytes, path, tree);
}

// Malformed parts are logged and passed over one by one, so true means that the text parsed, not
// that an item was added.
bool yvSVC_analysisJson::configListFromBytes(const QByteArray &bytes, const QString &source,
                                             ConfigItemTree &tree)
{
    if (tree.isEmpty())
        return false;
    QJsonDocument document;
    if (!parseDocument(bytes, source, kConfigReader, document))
        return false;
    const QJsonObject root = document.object();
    // Items reach a subgroup by sorted group key, then by array position. The order of groups in
    // this file has no effect.
    for (const QString &groupKey : yvjson::sortedKeys(root)) {
        const QJsonValue groupValue = root.value(groupKey);
        if (!groupValue.isObject()) {
            // The character-name table is passed over here.
            YV_MODEL_LOG(kConfigReader, 4, "%s is not object!", groupKey.toUtf8().constData());
            continue;
        }
        const QJsonObject groupObject = groupValue.toObject();
        for (const QString &subKey : yvjson::sortedKeys(groupObject)) {
            const QJsonValue subValue = groupObject.value(subKey);
            if (!subValue.isArray()) {
                YV_MODEL_LOG(kConfigReader, 2, "%s:%s is not array!", groupKey.toUtf8().constData(),
                             subKey.toUtf8().constData());
                continue;
            }
            // Only the subgroup's name places the items; groupKey serves the log lines. Two groups
            // of the file with the same subKey therefore fill one subgroup.
            ConfigSubGroup *target = yvitem::findSubgroup(tree, subKey);
            if (!target) {
                YV_MODEL_LOG(kConfigReader, 4, "no found %s", subKey.toUtf8().constData());
                continue;
            }
            const QJsonArray elements = subValue.toArray();
            for (int j = 0; j < elements.size(); ++j) {
                // A null means readItem has logged and refused the element, and its neighbours
                // still load. An accepted item belongs to the subgroup from the append on.
                _sDeviceConfigItemInfo *item =
                    yvitem::readItem(elements.at(j), groupKey, subKey, j, false, kConfigReader);
                if (item)
                    target->items.append(item);
            }
        }
    }
    return true;
}

bool yvSVC_analysisJson::yvSVC_analysisJsonGetCustomizeConfigList(const QString &path,
                                                                  const QString &itemName,
                                                                  ConfigItemList &list)
{
    freeConfigItemList(list);
    QByteArray bytes;
    if (yvjson::readBounded(path, kMaxJsonFileBytes, bytes, kCustomReader) != yvjson::ReadResult::Ok)
        return false;
    return customizeConfigListFromBytes(bytes, path, itemName, list);
}

// True with an empty list is a normal result: itemName may be absent from the file, or its value
// may be no array.
bool yvSVC_analysisJson::customizeConfigListFromBytes(const QByteArray &bytes, const QString &source,
                                                      const QString &itemName, ConfigItemList &list)
{
    freeConfigItemList(list);
    QJsonDocument document;
    if (!parseDocument(bytes, source, kCustomReader, document))
        return false;
    const QJsonObject root = document.object();
    for (const QString &key : yvjson::sortedKeys(root)) {
        if (key != itemName)
            continue;
        const QJsonValue value = root.value(key);
        if (!value.isArray()) {
            YV_MODEL_LOG(kCustomReader, 4, "%s is not array!", key.toUtf8().constData());
            continue;
        }
        const QJsonArray elements = value.toArray();
        for (int j = 0; j < elements.size(); ++j) {
            // The key stands in for both group and subgroup in readItem's log lines, as this file
            // has one level less. The true makes the kind lookup run in its custom mode.
            _sDeviceConfigItemInfo *item = yvitem::readItem(elements.at(j), key, key, j, true, kCustomReader);
            if (item)
                list.append(item);
        }
    }
    return true;
}
