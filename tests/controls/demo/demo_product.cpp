/*
 * Holds one product's item tree, unions and character names, and flattens the tree for callers
 * that want titles, indexes or plain item lists. load() drops the previous data, looks up the file
 * paths in the shared catalogue and then reads the files into the members. Treat record pointers
 * from subgroup(), items() and tree() as valid only until the next load() or the destructor.
 */
#include "demo_product.h"

#include "core/model/analysis_json.h"

namespace {

// The protocol kind the offline catalogue gives a product (its category or
// entry "productType"); text commands when it does not list the product.
int catalogueProtocolKind(const QString &productName)
{
    QVector<ProductButtonInfo *> buttons;
    yvSVC_analysisJson::instance()->getProductButtons(buttons);
    for (const ProductButtonInfo *button : buttons) {
        // The first match wins. A name found on the button itself takes the button's kind; one
        // found in a detail entry takes that entry's kind.
        if (button->productName == productName)
            return button->productType;
        for (const DetailButtonInfo *detail : button->detailButtons)
            if (detail->innerButtonName == productName || detail->items.contains(productName))
                return detail->productType;
    }
    return 1;
}

} // namespace

DemoProduct::~DemoProduct()
{
    clear();
}

void DemoProduct::clear()
{
    yvSVC_analysisJson::freeConfigItemTree(m_tree);
    yvSVC_analysisJson::freeUnionConfigList(m_unions);
    m_charNames.clear();
}

QStringList DemoProduct::productNames()
{
    QStringList names;
    for (const PlatformInfo *platform : yvSVC_analysisJson::instance()->platformList())
        for (const QString &product : platform->products)
            if (!names.contains(product))
                names << product;
    return names;
}

bool DemoProduct::load(const QString &productName, QString *error)
{
    clear();
    m_name = productName;
    m_platform.clear();
    // Reset first, so that fields the lookup does not fill cannot keep the previous product's
    // paths.
    m_config = ProductConfigInfo();
    yvSVC_analysisJson::instance()->findProductConfig(m_name, m_platform, m_config);
    m_protocolKind = catalogueProtocolKind(m_name);
    // Both calls work on the same tree, the item list first; if that fails, the second is skipped.
    // Unions and character names are read only after both succeed, and their results do not affect
    // the return value.
    if (!yvSVC_analysisJson::yvSVC_analysisJsonGetitemList(m_config.itemPath, m_tree) ||
        !yvSVC_analysisJson::yvSVC_analysisJsonGetConfigmList(m_config.configPath, m_tree)) {
        if (error)
            *error = QStringLiteral("The descriptions of \"%1\" cannot be read (%2, %3).")
                         .arg(m_name, m_config.itemPath, m_config.configPath);
        return false;
    }
    yvSVC_analysisJson::yvSVC_analysisJsonUnionConfigs(m_config.tablePath, m_unions);
    yvSVC_analysisJson::yvSVC_analysisJsonSeleCharList(m_config.configPath, m_charNames);
    return true;
}

QStringList DemoProduct::subgroupTitles() const
{
    QStringList titles;
    for (const ConfigGroup *group : m_tree)
        for (const ConfigSubGroup *subgroup : group->subgroups)
            titles << group->name + QStringLiteral(" / ") + subgroup->name;
    return titles;
}

ConfigSubGroup *DemoProduct::subgroup(int index) const
{
    // Counts down across groups: with groups of 2 and 3 subgroups, index 3 meets 0 at the second
    // subgroup of the second group. A negative index never meets 0 and gives null, as does one
    // past the end. The order is that of subgroupTitles().
    for (const ConfigGroup *group : m_tree)
        for (ConfigSubGroup *subgroup : group->subgroups)
            if (index-- == 0)
                return subgroup;
    return nullptr;
}

QVector<_sDeviceConfigItemInfo *> DemoProduct::items() const
{
    QVector<_sDeviceConfigItemInfo *> out;
    for (const ConfigGroup *group : m_tree)
        for (const ConfigSubGroup *subgroup : group->subgroups)
            out += subgroup->items;
    return out;
}

void DemoProduct::answerWithDefaults()
{
    for (_sDeviceConfigItemInfo *item : items()) {
        // Leaves newValue and changed alone; shown controls learn of the new values only when the
        // caller emits signal_Restore().
        item->deviceValue = item->defaultValue;
        item->deviceValueUnknown = 0;
    }
}
