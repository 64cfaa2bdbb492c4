// Feeds arbitrary bytes to every description reader. None may crash or
// leak, and every item they create keeps its text within the 32-byte field
// and starts with its device values equal to its defaults.
#include "core/logger.h"
#include "core/model/analysis_json.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void checkItem(const _sDeviceConfigItemInfo *item)
{
    const ConfigItemValue &d = item->defaultValue;
    const ConfigItemValue &v = item->deviceValue;
    if (d.textLength > ConfigItemValue::kTextCapacity || d.maxLength > ConfigItemValue::kTextCapacity ||
        d.textLength > d.maxLength)
        abort();
    if (item->kind < RADIO || item->kind > CUSTOMFIVE || !item->deviceValueUnknown || item->changed || item->rawReply)
        abort();
    if (v.textLength != d.textLength || std::memcmp(v.text, d.text, d.textLength) != 0 || v.on != d.on ||
        v.charCode != d.charCode || v.number != d.number || v.selected != d.selected ||
        v.selectedText != d.selectedText)
        abort();
    if (item->code != 0 && item->cmd.size() != 6)
        abort();
}

void checkTree(const ConfigItemTree &tree)
{
    for (const ConfigGroup *g : tree)
        for (const ConfigSubGroup *s : g->subgroups)
            for (const _sDeviceConfigItemInfo *i : s->items)
                checkItem(i);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool quiet = (Logger::instance()->setLevel(1), true);
    (void)quiet;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));

    // The bytes as an item list, then as the description of that tree and
    // of a fixed tree.
    ConfigItemTree tree;
    yvSVC_analysisJson::itemListFromBytes(bytes, "fuzz", tree);
    yvSVC_analysisJson::configListFromBytes(bytes, "fuzz", tree);
    checkTree(tree);
    yvSVC_analysisJson::freeConfigItemTree(tree);
    yvSVC_analysisJson::itemListFromBytes(R"({"G": ["S", "Beeper", "General"], "H": ["General"]})", "fixed",
                                          tree);
    yvSVC_analysisJson::configListFromBytes(bytes, "fuzz", tree);
    checkTree(tree);
    yvSVC_analysisJson::freeConfigItemTree(tree);

    // As a custom description, for the name of its first member.
    ConfigItemList list;
    const QStringList keys = yvSVC_analysisJson::keysInFileOrder(bytes);
    yvSVC_analysisJson::customizeConfigListFromBytes(bytes, "fuzz", keys.value(0), list);
    for (const _sDeviceConfigItemInfo *item : list)
        checkItem(item);
    yvSVC_analysisJson::freeConfigItemList(list);

    UnionConfigList unions;
    yvSVC_analysisJson::unionConfigsFromBytes(bytes, "fuzz", unions);
    for (const UnionConfigGroup *g : unions)
        for (const UnionConfigSubGroup *s : g->subgroups)
            for (const UnionConfigInfo *u : s->entries)
                if (u->type < MAXMINVALUE || u->type > TWOINTER_R || u->possibilities.size() > 10)
                    abort();
    yvSVC_analysisJson::freeUnionConfigList(unions);

    CharNameTable names;
    yvSVC_analysisJson::seleCharListFromBytes(bytes, "fuzz", names);
    return 0;
}
