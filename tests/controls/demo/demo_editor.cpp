/*
 * Lays out a subgroup's visible items as a column of controls, joining items that a union entry
 * names into one composite. It first looks up the entries for the group and subgroup and resolves
 * their names to item records, then walks the items and places each composite once. Every control
 * is wired to the demo host before it enters the layout.
 */
#include "demo_editor.h"

#include "controls/yvcontrol_itemconfiguration.h"
#include "controls/yvproductscanwidget_composites.h"
#include "demo_panels.h"
#include "demo_product.h"

#include <QSet>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The union entries of one subgroup of the product's union file.
QVector<const UnionConfigInfo *> unionsOf(const DemoProduct &product, const QString &group, const QString &subgroup)
{
    // The result points at the product's own entries, so it is valid only as long as the product
    // keeps them.
    QVector<const UnionConfigInfo *> out;
    for (const UnionConfigGroup *g : product.unions()) {
        if (g->name != group)
            continue;
        for (const UnionConfigSubGroup *s : g->subgroups) {
            if (s->name == subgroup)
                out += QVector<const UnionConfigInfo *>(s->entries.begin(), s->entries.end());
        }
    }
    return out;
}

// The records a union names, in the union's order; empty when one is
// missing from the subgroup.
QVector<_sDeviceConfigItemInfo *> itemsOf(const ConfigSubGroup &subgroup, const QStringList &names)
{
    QVector<_sDeviceConfigItemInfo *> out;
    for (const QString &name : names) {
        _sDeviceConfigItemInfo *found = nullptr;
        for (_sDeviceConfigItemInfo *item : subgroup.items)
            if (item->name == name) {
                // The first record with the name is taken if the subgroup holds it twice.
                found = item;
                break;
            }
        // A composite needs all its records, so one missing name drops the whole list, not just
        // that record.
        if (!found)
            return {};
        out << found;
    }
    return out;
}

// Gives null when the number of items does not suit the type, or when the type has no composite
// here.
QWidget *makeComposite(const UnionConfigInfo &entry, const QVector<_sDeviceConfigItemInfo *> &items,
                       const CharNameTable *names, QWidget *parent)
{
    switch (entry.type) {
    case MAXMINVALUE:
        return items.size() == 2 ? new yvProductScanWidget_MinMaxControl(items, names, parent) : nullptr;
    case THREEINTER:
        // The control is given the address of the entry's own possibilities, not of a copy.
        return items.size() == 3
                   ? new yvProductScanWidget_ThreeInterControl(items, names, &entry.possibilities, parent)
                   : nullptr;
    case TWOINTER_R:
        return items.size() == 2 ? new yvProductScanWidget_TwoInterControl(items, names, parent) : nullptr;
    default:
        return nullptr;
    }
}

} // namespace

QWidget *buildParameterEditor(const DemoContext &context, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(1, 20, 1, 20);
    layout->setSpacing(30);
    const CharNameTable *names = context.product->charNames();

    // Which union each item belongs to.
    QHash<const _sDeviceConfigItemInfo *, const UnionConfigInfo *> unionOfItem;
    QHash<const UnionConfigInfo *, QVector<_sDeviceConfigItemInfo *>> itemsOfUnion;
    for (const UnionConfigInfo *entry : unionsOf(*context.product, context.groupName, context.subgroup->name)) {
        // An empty list means the entry cannot be built here; its items stay out of both maps and
        // are treated as ordinary ones.
        const QVector<_sDeviceConfigItemInfo *> items = itemsOf(*context.subgroup, entry->codes());
        if (items.isEmpty())
            continue;
        itemsOfUnion.insert(entry, items);
        for (const _sDeviceConfigItemInfo *item : items)
            unionOfItem.insert(item, entry);
    }

    // In item order; a composite stands where its first item would.
    QSet<const UnionConfigInfo *> placed;
    // With items B, X, A and a union naming A, B, the composite stands at B and holds its items in
    // the order A, B; X follows, and A is skipped because its union is already placed.
    for (_sDeviceConfigItemInfo *item : context.subgroup->items) {
        if (!item->visible)
            continue;
        QWidget *control = nullptr;
        if (const UnionConfigInfo *entry = unionOfItem.value(item)) {
            if (placed.contains(entry))
                continue;
            placed.insert(entry);
            control = makeComposite(*entry, itemsOfUnion.value(entry), names, panel);
        }
        // An item outside every union has no control yet and gets an ordinary row.
        if (!control)
            control = new yvControl_ItemConfiguration(item, names, panel);
        context.host->wire(control);
        layout->addWidget(control);
    }
    layout->addStretch();
    return panel;
}
