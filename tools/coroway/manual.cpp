/*
 * Builds the manual's tree in two passes over the same JSON. The first pass empties the tree and
 * creates the groups with their sections; the second finds those nodes again by name and hangs
 * items and codes on them. The order matters, because the second pass creates no group or section
 * and gives up on an empty tree. It also only appends, so running it twice on one tree would
 * double the items. Nodes are raw pointers owned by their parent's vector, and clearItemTree is
 * what frees them.
 */
#include "tools/coroway/manual.h"

#include "core/json_values.h"
#include "core/logger.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace coroway {

namespace {

using yvjson::sortedKeys;

// Callers that log inside loops keep the result in a local, since the pointer from constData() is
// valid only while the byte array lives.
QByteArray text(const QString &s)
{
    return s.toUtf8();
}

// The caller takes ownership of the new code and must append it to an item, or it leaks.
_sManualCodeInfo *makeCode(const QString &name, const QJsonObject &fields)
{
    auto *code = new _sManualCodeInfo;
    code->name = name;
    code->cmd = yvjson::text(fields.value(QLatin1String("cmd")));
    code->tip_ch = yvjson::text(fields.value(QLatin1String("tip_ch")));
    code->tip_en = yvjson::text(fields.value(QLatin1String("tip_en")));
    code->tip_ru = yvjson::text(fields.value(QLatin1String("tip_ru")));
    // The comparison is case-sensitive: "DM" gives 1 and "QR" gives 2, while "dm" or any other
    // text leaves the default 0.
    const QString type = yvjson::text(fields.value(QLatin1String("type")));
    if (type == QLatin1String("DM"))
        code->type = 1;
    else if (type == QLatin1String("QR"))
        code->type = 2;
    code->setFlag = yvjson::flag(fields.value(QLatin1String("setFlag"))) != 0;
    return code;
}

// Accepts a null group, so the result of findGroup can be passed in unchecked; an unknown group
// then ends as a section not found.
_sManualSectionInfo *findSection(_sManualGroupInfo *group, const QString &name)
{
    if (!group)
        return nullptr;
    for (_sManualSectionInfo *section : group->sections)
        if (section->name == name)
            return section;
    return nullptr;
}

_sManualGroupInfo *findGroup(ManualTree &tree, const QString &name)
{
    for (_sManualGroupInfo *group : tree)
        if (group->name == name)
            return group;
    return nullptr;
}

} // namespace

yvSVC_analysisJson *yvSVC_analysisJson::instance()
{
    static yvSVC_analysisJson reader;
    return &reader;
}

int yvSVC_analysisJson::yvSVC_analysisJsonGetitemList(const QString &path, ManualTree &tree)
{
    // Cleared before reading, so a failed read leaves an empty tree rather than the previous
    // manual.
    clearItemTree(tree);
    QByteArray data;
    // A manual that cannot be opened is not logged (the window shows its
    // error text); one above the limit is.
    if (yvjson::readBounded(path, kManualMaxBytes, data, "yvSVC_analysisJsonGetitemList") !=
        yvjson::ReadResult::Ok)
        return 0;
    return manualGroupsFromBytes(data, path, tree);
}

int yvSVC_analysisJson::yvSVC_analysisJsonGetConfigmList(const QString &path, ManualTree &tree)
{
    // Without groups from the first pass nothing could be attached, so the file is not even
    // opened.
    if (tree.isEmpty())
        return 0;
    QByteArray data;
    if (yvjson::readBounded(path, kManualMaxBytes, data, "yvSVC_analysisJsonGetConfigmList") !=
        yvjson::ReadResult::Ok)
        return 0;
    return manualItemsFromBytes(data, path, tree);
}

int manualGroupsFromBytes(const QByteArray &bytes, const QString &source, ManualTree &tree)
{
    // Repeated here for callers that pass bytes directly; a parse failure then also leaves the
    // tree empty.
    clearItemTree(tree);
    const QJsonDocument document = yvjson::parseDocument(bytes);
    if (document.isNull()) {
        YV_LOG(2, "Failed to parse JSON data[%s]", text(source).constData());
        return 0;
    }
    const QJsonObject root = document.object(); // a root array has no members
    for (const QString &groupName : sortedKeys(root)) {
        auto *group = new _sManualGroupInfo;
        group->name = groupName;
        const QJsonValue value = root.value(groupName);
        if (value.isObject()) {
            for (const QString &sectionName : sortedKeys(value.toObject())) {
                auto *section = new _sManualSectionInfo;
                section->name = sectionName;
                group->sections.append(section);
            }
        }
        // A group whose value is not an object is still added, with no sections.
        tree.append(group);
    }
    // Success means the bytes parsed, not that groups were found: "{}" returns 1 with an empty
    // tree, on which the second pass then returns 0.
    return 1;
}

int manualItemsFromBytes(const QByteArray &bytes, const QString &source, ManualTree &tree)
{
    if (tree.isEmpty())
        return 0;
    const QJsonDocument document = yvjson::parseDocument(bytes);
    if (document.isNull()) {
        YV_LOG(2, "Failed to parse JSON data[%s]", text(source).constData());
        return 0;
    }
    const QJsonObject root = document.object();
    for (const QString &groupName : sortedKeys(root)) {
        const QByteArray g = text(groupName);
        const QJsonValue groupValue = root.value(groupName);
        if (!groupValue.isObject()) {
            YV_LOG(4, "%s is not object!", g.constData());
            continue;
        }
        const QJsonObject groupObject = groupValue.toObject();
        // Sections are looked up within their own group, so a section name
        // that two groups share keeps each group's items apart.
        _sManualGroupInfo *group = findGroup(tree, groupName);
        for (const QString &sectionName : sortedKeys(groupObject)) {
            const QByteArray s = text(sectionName);
            const QJsonValue sectionValue = groupObject.value(sectionName);
            if (!sectionValue.isArray()) {
                YV_LOG(2, "%s:%s is not array!", g.constData(), s.constData());
                continue;
            }
            _sManualSectionInfo *section = findSection(group, sectionName);
            if (!section) {
                YV_LOG(4, "no found %s", s.constData());
                continue;
            }
            const QJsonArray items = sectionValue.toArray();
            // Skipped elements leave no gap, so an item's index in the section can be lower than
            // i: in [5, {"x": []}] the number is skipped and "x" becomes item 0.
            for (int i = 0; i < items.size(); ++i) {
                if (!items.at(i).isObject()) {
                    YV_LOG(2, "%s:%s:%d is not object!", g.constData(), s.constData(), i);
                    continue;
                }
                const QJsonObject itemObject = items.at(i).toObject();
                if (itemObject.isEmpty()) {
                    YV_LOG(2, "%s:%s:%d has no name, skipped!", g.constData(), s.constData(), i);
                    continue;
                }
                auto *item = new _sManualItemInfo;
                item->name = yvjson::firstKey(itemObject);
                const QByteArray it = text(item->name);
                // A value that is not an array converts to an empty one, so the item stays in the
                // tree without codes.
                const QJsonArray codes = itemObject.value(item->name).toArray();
                for (int j = 0; j < codes.size(); ++j) {
                    // A string or number converts to an empty object and is skipped by the same
                    // check as "{}".
                    const QJsonObject codeObject = codes.at(j).toObject();
                    if (codeObject.isEmpty()) {
                        YV_LOG(2, "%s:%s:%s:%d has no name, skipped!", g.constData(), s.constData(),
                               it.constData(), j);
                        continue;
                    }
                    const QString codeName = yvjson::firstKey(codeObject);
                    const QJsonValue fields = codeObject.value(codeName);
                    if (!fields.isObject()) {
                        YV_LOG(2, "%s:%s:%s is not object!", g.constData(), s.constData(), it.constData());
                        continue;
                    }
                    item->codes.append(makeCode(codeName, fields.toObject()));
                }
                section->items.append(item);
            }
        }
    }
    return 1;
}

// Children go before their parent, because each vector is reachable only through the node that
// holds it. Any node pointer kept elsewhere dangles afterwards.
void clearItemTree(ManualTree &tree)
{
    for (_sManualGroupInfo *group : tree) {
        for (_sManualSectionInfo *section : group->sections) {
            for (_sManualItemInfo *item : section->items) {
                qDeleteAll(item->codes);
                delete item;
            }
            delete section;
        }
        delete group;
    }
    tree.clear();
}

} // namespace coroway
