// Feeds arbitrary bytes to Coroway's manual reader, both passes. Neither may
// crash or leak; every code it keeps has a type of 0, 1 or 2.
#include "core/logger.h"
#include "tools/coroway/manual.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool quiet = (Logger::instance()->setLevel(1), true);
    (void)quiet;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    coroway::ManualTree tree;
    if (coroway::manualGroupsFromBytes(bytes, "fuzz", tree) == 1)
        coroway::manualItemsFromBytes(bytes, "fuzz", tree);
    for (const coroway::_sManualGroupInfo *g : tree)
        for (const coroway::_sManualSectionInfo *s : g->sections)
            for (const coroway::_sManualItemInfo *i : s->items)
                for (const coroway::_sManualCodeInfo *c : i->codes)
                    if (!c || c->type > 2)
                        abort();
    coroway::clearItemTree(tree);
    if (!tree.isEmpty())
        abort();
    return 0;
}
