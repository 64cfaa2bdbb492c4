// Readers of the union description file and of the character-name table.
#include "core/model/analysis_json.h"
#include "core/model/json_values.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const char kUnionReader[] = "yvSVC_analysisJsonUnionConfigs";
const char kCharListReader[] = "yvSVC_analysisJsonSeleCharList";

// Yields one string per element, so the size checks on "configs" in readUnion also fix the length
// of the finished code list.
QStringList texts(const QJsonArray &array)
{
    QStringList out;
    for (const QJsonValue &value : array)
        out << yvjson::text(value);
    return out;
}

// The possibilities of a THREEINTER entry: members "possibility0",
// "possibility1", ... visited in ascending key order; a member is taken when
// its key begins with "possibility" and the counter's current value.
QVector<UnionPossibility> readPossibilities(const QJsonObject &entry)
{
    QVector<UnionPossibility> out;
    int n = 0;
    for (const QString &key : yvjson::sortedKeys(entry)) {
        // The prefix test passes over the entry's other members, such as "type" and "configs".
        // Keys "possibility0" and "possibility1", each holding a four-element array, become
        // records 0 and 1, because the counter moves from 0 to 1 once the first is stored.
        if (!key.startsWith(QStringLiteral("possibility%1").arg(n)))
            continue;
        const QJsonValue value = entry.value(key);
        if (!value.isArray()) {
            ++n;
            continue;
        }
        const QJsonArray fields = value.toArray();
        if (fields.size() != 4)
            continue;
        UnionPossibility possibility;
        // The fields are positional: visibility and text of the second item, then the same pair
        // for the third.
        possibility.showSecond = yvjson::flag(fields.at(0));
        possibility.secondText = yvjson::text(fields.at(1));
        possibility.showThird = yvjson::flag(fields.at(2));
        possibility.thirdText = yvjson::text(fields.at(3));
        out.append(possibility);
        ++n;
    }
    return out;
}

// One union entry, or null when it is malformed (only an unknown type is
// logged).
UnionConfigInfo *readUnion(const QJsonValue &value)
{
    if (!value.isObject())
        return nullptr;
    const QJsonObject entry = value.toObject();
    if (!entry.contains(QLatin1String("type")) || !entry.contains(QLatin1String("configs")))
        return nullptr;
    const QString type = yvjson::text(entry.value(QLatin1String("type")));
    // A "configs" member that is not an array turns into an empty array here, so the size checks
    // below reject it along with lists of the wrong length.
    const QJsonArray configs = entry.value(QLatin1String("configs")).toArray();
    if (type == QLatin1String("MAXMINVALUE")) {
        if (configs.size() != 2)
            return nullptr;
        // Allocation waits until the last check has passed, so no null return leaves an object
        // behind. The caller owns the result.
        auto *info = new UnionConfigInfo;
        info->type = MAXMINVALUE;
        info->minMaxCodes = texts(configs);
        return info;
    }
    if (type == QLatin1String("THREEINTER")) {
        if (configs.size() != 3)
            return nullptr;
        auto *info = new UnionConfigInfo;
        info->type = THREEINTER;
        info->threeInterCodes = texts(configs);
        info->possibilities = readPossibilities(entry);
        return info;
    }
    if (type == QLatin1String("TWOINTER_R")) {
        if (configs.size() != 2)
            return nullptr;
        auto *info = new UnionConfigInfo;
        info->type = TWOINTER_R;
        info->twoInterCodes = texts(configs);
        return info;
    }
    YV_MODEL_LOG(kUnionReader, 2, "%s unknow Type!", type.toUtf8().constData());
    return nullptr;
}

} // namespace

// Frees from the inside out: entries, then their subgroup, then the group, since each level holds
// only raw pointers to the next. The list itself is emptied last and can be filled again; an empty
// list passes through unchanged.
void yvSVC_analysisJson::freeUnionConfigList(UnionConfigList &list)
{
    for (UnionConfigGroup *group : list) {
        for (UnionConfigSubGroup *subgroup : group->subgroups) {
            qDeleteAll(subgroup->entries);
            subgroup->entries.clear();
            delete subgroup;
        }
        group->subgroups.clear();
        delete group;
    }
    list.clear();
}

bool yvSVC_analysisJson::yvSVC_analysisJsonUnionConfigs(const QString &path, UnionConfigList &list)
{
    // Emptying comes before the read, so a file that cannot be read leaves an empty list rather
    // than the previous product's unions.
    freeUnionConfigList(list);
    QByteArray bytes;
    if (yvjson::readBounded(path, kMaxJsonFileBytes, bytes, kUnionReader) != yvjson::ReadResult::Ok)
        return false;
    return unionConfigsFromBytes(bytes, path, list);
}

bool yvSVC_analysisJson::unionConfigsFromBytes(const QByteArray &bytes, const QString &source,
                                               UnionConfigList &list)
{
    // Needed for callers that hand over bytes directly; after the path-based reader has emptied
    // the list this does nothing.
    freeUnionConfigList(list);
    const QJsonDocument document = yvjson::parseDocument(bytes);
    if (document.isNull()) {
        YV_MODEL_LOG(kUnionReader, 2, "Failed to parse JSON data[%s]", source.toUtf8().constData());
        return false;
    }
    // A document whose root is an array gives an empty object here, so the result is success with
    // no groups.
    const QJsonObject root = document.object();
    for (const QString &groupKey : yvjson::sortedKeys(root)) {
        auto *group = new UnionConfigGroup;
        group->name = groupKey;
        // A group value that is not an object counts as empty: the group is still listed under its
        // name, without subgroups. The same holds one level down for a subgroup value that is not
        // an array.
        const QJsonObject groupObject = root.value(groupKey).toObject();
        for (const QString &subKey : yvjson::sortedKeys(groupObject)) {
            auto *subgroup = new UnionConfigSubGroup;
            subgroup->name = subKey;
            const QJsonArray entries = groupObject.value(subKey).toArray();
            for (const QJsonValue &entry : entries) {
                // Malformed entries are dropped one by one and the rest of the subgroup survives,
                // so entries never holds a null pointer, but an index in it can be lower than the
                // position in the file.
                if (UnionConfigInfo *info = readUnion(entry))
                    subgroup->entries.append(info);
            }
            group->subgroups.append(subgroup);
        }
        list.append(group);
    }
    return true;
}

bool yvSVC_analysisJson::yvSVC_analysisJsonSeleCharList(const QString &path, CharNameTable &table)
{
    table.clear();
    QByteArray bytes;
    if (yvjson::readBounded(path, kMaxJsonFileBytes, bytes, kCharListReader) != yvjson::ReadResult::Ok)
        return false;
    return seleCharListFromBytes(bytes, path, table);
}

bool yvSVC_analysisJson::seleCharListFromBytes(const QByteArray &bytes, const QString &source,
                                               CharNameTable &table)
{
    table.clear();
    const QJsonDocument document = yvjson::parseDocument(bytes);
    if (document.isNull()) {
        YV_MODEL_LOG(kCharListReader, 2, "Failed to parse JSON data[%s]", source.toUtf8().constData());
        return false;
    }
    const QJsonValue list = document.object().value(QLatin1String("SELT_CHAR_LIST"));
    // A missing or mistyped list is not an error: the caller gets true and an empty table. Only an
    // unreadable or unparsable file gives false.
    if (!list.isArray())
        return true;
    const QJsonArray elements = list.toArray();
    for (const QJsonValue &element : elements) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        // An empty object has no key to serve as the name.
        if (object.isEmpty())
            continue;
        const QString name = yvjson::firstKey(object);
        // The table is keyed by the number, the reverse of the file's notation: {"A": 65} is
        // stored under 65 with the name "A".
        table.insert(yvjson::i32(object.value(name)), name);
    }
    return true;
}
