/*
 * Builds the custom-setting page for an item's kind and connects it to the editor, driven by two
 * tables. One maps a kind to a builder and a set of link bits, the other maps a link bit to a
 * signal, a slot and a direction. createPage looks up the kind, runs the builder, then walks the
 * link table and makes the connections whose bits are set. hasPage asks the same kind table, so
 * the two agree on which kinds have a page. ocrEnableValue supplies the one constructor argument
 * that comes from another record of the subgroup.
 */
#include "customize/customize_pages.h"

#include "customize/yvproductscanwidget_customizefive.h"
#include "customize/yvproductscanwidget_customizefour.h"
#include "customize/yvproductscanwidget_customizeone.h"
#include "customize/yvproductscanwidget_customizethree.h"
#include "customize/yvproductscanwidget_customizetwo.h"

#include <functional>

namespace customizepage {

namespace {

// The connections between the editor and a page.
enum Link : unsigned
{
    UpdateEvent = 1u << 0,          // editor signal_updateEvent -> page slot_updateEvent
    ResetValue = 1u << 1,           // editor signal_resetValue -> page slot_updateValue
    Restore = 1u << 2,              // editor signal_Restore -> page slot_Restore
    CreateCustomCmd = 1u << 3,      // editor signal_createCustomCmd -> page slot_createCustomCmd
    ChangeToCust = 1u << 4,         // page signal_changeConfig -> editor slot_custchangeConfig
    CustChangeToCust = 1u << 5,     // page signal_custchangeConfig -> editor slot_custchangeConfig
    ChangeToCust4 = 1u << 6,        // page signal_changeConfig -> editor slot_cust4changeConfig
    CustChangeToCust4 = 1u << 7,    // page signal_custchangeConfig -> editor slot_cust4changeConfig
};

// When fromEditor is true the editor sends and the page receives; when false it is the reverse.
// The texts come from SIGNAL and SLOT, so a signature that does not match shows up as a Qt warning
// at run time, not as a compile error.
struct LinkSpec
{
    Link link;
    bool fromEditor;
    const char *signal;
    const char *slot;
};

// createPage walks just this table, so a new Link bit connects nothing until it has a row here.
const LinkSpec kLinks[] = {
    {UpdateEvent, true, SIGNAL(signal_updateEvent(int, float)), SLOT(slot_updateEvent(int, float))},
    {ResetValue, true, SIGNAL(signal_resetValue()), SLOT(slot_updateValue())},
    {Restore, true, SIGNAL(signal_Restore()), SLOT(slot_Restore())},
    {CreateCustomCmd, true, SIGNAL(signal_createCustomCmd()), SLOT(slot_createCustomCmd())},
    {ChangeToCust, false, SIGNAL(signal_changeConfig()), SLOT(slot_custchangeConfig())},
    {CustChangeToCust, false, SIGNAL(signal_custchangeConfig()), SLOT(slot_custchangeConfig())},
    {ChangeToCust4, false, SIGNAL(signal_changeConfig()), SLOT(slot_cust4changeConfig())},
    {CustChangeToCust4, false, SIGNAL(signal_custchangeConfig()), SLOT(slot_cust4changeConfig())},
};

using Builder = std::function<QWidget *(const PageRequest &)>;

struct PageKind
{
    int kind;
    unsigned links;
    Builder build;
};

const QVector<PageKind> &pageKinds()
{
    // Built on the first call and not changed afterwards, so the entry pointers that pageKind
    // hands out stay valid.
    static const QVector<PageKind> kinds{
        {CUSTOMONE, UpdateEvent | ResetValue | CreateCustomCmd | ChangeToCust,
         [](const PageRequest &r) -> QWidget * {
             return new yvProductScanWidget_CustomizeOne(r.platform, r.productName, r.item, r.charNames, r.parent,
                                                         r.readsDevice);
         }},
        {CUSTOMTWO, UpdateEvent | ResetValue | CreateCustomCmd | CustChangeToCust,
         [](const PageRequest &r) -> QWidget * {
             // The enable value is taken once, while the page is being constructed.
             return new yvProductScanWidget_CustomizeTwo(r.platform, r.productName,
                                                         ocrEnableValue(r.subgroup, r.readsDevice), r.item,
                                                         r.charNames, r.parent, r.readsDevice);
         }},
        {CUSTOMTHREE, UpdateEvent | ResetValue | CreateCustomCmd | ChangeToCust,
         [](const PageRequest &r) -> QWidget * {
             return new yvProductScanWidget_CustomizeThree(r.platform, r.productName, r.item->name, r.charNames,
                                                           r.parent);
         }},
        {CUSTOMFOUR, UpdateEvent | ResetValue | Restore | ChangeToCust4 | CustChangeToCust4,
         [](const PageRequest &r) -> QWidget * {
             return new yvProductScanWidget_CustomizeFour(r.platform, r.productName, r.item, r.parent,
                                                          r.readsDevice);
         }},
        {CUSTOMFIVE, UpdateEvent | ResetValue | CreateCustomCmd | ChangeToCust,
         [](const PageRequest &r) -> QWidget * {
             return new yvProductScanWidget_CustomizeFive(r.platform, r.productName, r.item->name, r.charNames,
                                                          r.parent);
         }},
    };
    return kinds;
}

const PageKind *pageKind(int kind)
{
    for (const PageKind &entry : pageKinds())
        if (entry.kind == kind)
            return &entry;
    return nullptr;
}

} // namespace

int ocrEnableValue(const ConfigSubGroup *subgroup, bool readsDevice)
{
    if (!subgroup || subgroup->items.size() < 2)
        return 0;
    for (const _sDeviceConfigItemInfo *item : subgroup->items) {
        if (item && item->name == yvProductScanWidget_CustomizeTwo::itemNames().at(
                                      yvProductScanWidget_CustomizeTwo::kEnableItem)) {
            // A known device value wins on either sort of page. Without one, the result is 0 while
            // the record still counts as shown and the not-read marker once it does not.
            if (deviceValueKnown(*item))
                return item->deviceValue.on;
            return deviceValueShown(*item, readsDevice) ? 0 : yvProductScanWidget_CustomizeTwo::kOcrEnableNotRead;
        }
    }
    return 0;
}

bool hasPage(int kind)
{
    return pageKind(kind) != nullptr;
}

QWidget *createPage(const PageRequest &request)
{
    if (!request.item)
        return nullptr;
    const PageKind *entry = pageKind(request.item->kind);
    if (!entry)
        return nullptr;
    // The connections follow the build, so nothing a page emits from its constructor reaches the
    // editor.
    QWidget *page = entry->build(request);
    if (request.editor) {
        for (const LinkSpec &wire : kLinks) {
            // For CUSTOMFOUR the mask is 1 + 2 + 4 + 64 + 128 = 199, so CreateCustomCmd (8) gives
            // 0 and is skipped.
            if (!(entry->links & wire.link))
                continue;
            if (wire.fromEditor)
                QObject::connect(request.editor, wire.signal, page, wire.slot);
            else
                QObject::connect(page, wire.signal, request.editor, wire.slot);
        }
    }
    return page;
}

} // namespace customizepage
