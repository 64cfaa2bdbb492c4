// Feeds arbitrary bytes to the saved-configuration loader over a fixed item
// tree. It must not crash, and whatever it queues must be a value the
// item's editor accepts; saving the loaded values and loading them back over
// the same device values must then change nothing.
#include "core/logger.h"
#include "core/model/analysis_json.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

const char kItems[] = R"({"Device": ["Settings", "Text"], "Other": ["Settings"]})";
const char kDescription[] = R"J({"D": {
  "Settings": [
    {"Beeper": {"type": "RADIO", "cmd": "BEPENA", "value": 1}},
    {"Terminator": {"type": "SELT_TWO_CHAR", "cmd": "TRMCHR", "value": "0D0A"}},
    {"Timeout": {"type": "EDIT_NUM", "cmd": "TIMOUT", "value": 5, "range": [0, 0]}},
    {"Volume": {"type": "EDIT_NUM", "cmd": "VOLUME", "value": 50, "range": [10, 100]}},
    {"Baud": {"type": "SELT", "cmd": "UARBAU", "value": 9600, "list": [{"9600": 9600}, {"115200": 115200}]}},
    {"Tone": {"type": "SELT", "cmd": "BEPTON", "valueType": "str", "value": "MID", "list": [{"Low": "LOW"}, {"Mid": "MID"}]}}
  ],
  "Text": [
    {"Prefix": {"type": "EDIT_CHAR", "cmd": "PRFTXT", "value": "", "length": 4}},
    {"Name": {"type": "EDIT_CHAR", "cmd": "DEVNAM", "value": "ab", "length": 8, "empty": false}},
    {"Rules": {"type": "CUSTOMONE", "cmd": "3E12A"}}
  ]
}})J";

template <typename F> void forEachItem(const ConfigItemTree &tree, F f)
{
    for (const ConfigGroup *g : tree)
        for (const ConfigSubGroup *s : g->subgroups)
            for (_sDeviceConfigItemInfo *i : s->items)
                f(i);
}

ConfigItemTree makeTree()
{
    ConfigItemTree tree;
    yvSVC_analysisJson::itemListFromBytes(kItems, "items", tree);
    yvSVC_analysisJson::configListFromBytes(kDescription, "description", tree);
    return tree;
}

// What an editor would accept for the item.
void checkPending(const _sDeviceConfigItemInfo *item)
{
    const ConfigItemValue &limits = item->defaultValue;
    const ConfigItemValue &v = item->newValue;
    switch (item->kind) {
    case EDIT_NUM:
        if (v.number < limits.min || (limits.max && v.number > limits.max))
            abort();
        break;
    case EDIT_CHAR:
        if (v.textLength > limits.maxLength || (!v.textLength && !limits.allowEmpty))
            abort();
        break;
    case SELT: {
        bool listed = false;
        for (const _sDeviceConfigItemChildInfo &c : limits.numberList)
            listed = listed || c.value == uint32_t(v.selected);
        for (const _sDeviceConfigItemChildInfo &c : limits.textList)
            listed = listed || c.textValue == v.selectedText;
        if (!listed)
            abort();
        break;
    }
    case RADIO:
        if (v.on > 1)
            abort();
        break;
    case SELT_TWO_CHAR:
        break;
    default: // nothing is ever queued for the other kinds
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool quiet = (Logger::instance()->setLevel(1), true);
    (void)quiet;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));

    ConfigItemTree loaded = makeTree();
    loadreport::Report report;
    yvSVC_analysisJson::reloadConfigmListFromBytes(bytes, "fuzz", loaded, &report);
    // What a page would show of the skipped entries stays short and holds
    // nothing that would steer the box's lines.
    for (const loadreport::Entry &entry : loadreport::skippedEntries({report})) {
        if (entry.name.size() > loadreport::kShownName || entry.value.size() > loadreport::kShownValue)
            abort();
        for (const QString &text : {entry.name, entry.value}) {
            for (const QChar c : text) {
                const QChar::Category category = c.category();
                if (category == QChar::Other_Control || category == QChar::Other_Format ||
                    category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
                    abort();
            }
        }
    }
    forEachItem(loaded, [](const _sDeviceConfigItemInfo *i) {
        if (i->changed)
            checkPending(i);
    });

    // The values in effect become the device values of a second tree, which
    // is saved and loaded back over the same device values.
    ConfigItemTree saved = makeTree();
    QVector<_sDeviceConfigItemInfo *> from;
    forEachItem(loaded, [&](_sDeviceConfigItemInfo *i) { from << i; });
    int n = 0;
    forEachItem(saved, [&](_sDeviceConfigItemInfo *i) {
        const _sDeviceConfigItemInfo *src = from[n++];
        i->deviceValue = src->changed ? src->newValue : src->reference();
        i->deviceValue.min = i->defaultValue.min;
        i->deviceValue.max = i->defaultValue.max;
        i->deviceValueUnknown = 0;
    });
    const QByteArray text = yvSVC_analysisJson::configmListToBytes({saved});
    ConfigItemTree again = makeTree();
    n = 0;
    QVector<_sDeviceConfigItemInfo *> devices;
    forEachItem(saved, [&](_sDeviceConfigItemInfo *i) { devices << i; });
    forEachItem(again, [&](_sDeviceConfigItemInfo *i) {
        i->deviceValue = devices[n++]->deviceValue;
        i->deviceValueUnknown = 0;
    });
    if (!yvSVC_analysisJson::reloadConfigmListFromBytes(text, "saved", again))
        abort();
    forEachItem(again, [](const _sDeviceConfigItemInfo *i) {
        if (i->changed)
            abort();
    });

    yvSVC_analysisJson::freeConfigItemTree(loaded);
    yvSVC_analysisJson::freeConfigItemTree(saved);
    yvSVC_analysisJson::freeConfigItemTree(again);
    return 0;
}
