/*
 * Turns one sub-group of configuration items into a list of planned controls, and a whole item
 * tree into min/max pairs. Both go through groupUnionConfigs, which gathers the items named by one
 * union entry, so the editor and the pair list agree on which items belong together. planSubGroup
 * then turns each group into at most one control, or skips it. Nothing is copied: plans, groups
 * and pairs point into the caller's tree and union lists, which must outlive them. Union pointers
 * may be null and are skipped, but groups, sub-groups and items of the tree are dereferenced
 * unchecked.
 */
#include "pages/editor_plan.h"

#include <QHash>

namespace editorplan {

namespace {

bool allVisible(const QVector<_sDeviceConfigItemInfo *> &items)
{
    for (const _sDeviceConfigItemInfo *item : items)
        if (!item->visible)
            return false;
    return true;
}

// The possibilities of the first THREEINTER entry whose first code is the
// name; null when there is none.
const QVector<UnionPossibility> *possibilitiesFor(const UnionConfigSubGroup &unions, const QString &name)
{
    for (const UnionConfigInfo *entry : unions.entries)
        if (entry && entry->type == THREEINTER && !entry->threeInterCodes.isEmpty() &&
            entry->threeInterCodes.first() == name)
            return &entry->possibilities;
    return nullptr;
}

} // namespace

QVector<UnionGroup> groupUnionConfigs(const ConfigSubGroup &subgroup, const UnionConfigSubGroup &unions)
{
    // Indexed by name first, so that each item below finds its entry with one look-up instead of a
    // walk over all entries.
    QHash<QString, const UnionConfigInfo *> entryOf;
    for (const UnionConfigInfo *entry : unions.entries) {
        if (!entry)
            continue;
        for (const QString &code : entry->codes())
            entryOf.insert(code, entry); // a later entry takes the name over
    }
    QVector<UnionGroup> groups;
    // Holds the index of an entry's group rather than a pointer to it, because appending to groups
    // may move its elements.
    QHash<const UnionConfigInfo *, int> groupOf;
    for (int i = 0; i < subgroup.items.size(); ++i) {
        const UnionConfigInfo *entry = entryOf.value(subgroup.items.at(i)->name, nullptr);
        // An entry of a type outside the union range counts as no entry, so its items become
        // single groups of type 0 and can still get rows.
        if (!entry || entry->type < MAXMINVALUE || entry->type > TWOINTER_R) {
            groups.append(UnionGroup{0, nullptr, {i}});
            continue;
        }
        const auto found = groupOf.constFind(entry);
        if (found != groupOf.constEnd()) {
            groups[found.value()].positions.append(i);
        } else {
            // The size is read before the append, so it is the index the new group is about to
            // get. With items A, B, C and an entry listing A and C, A opens group 0, B becomes
            // group 1 and C joins group 0, giving positions {0, 2} and {1}.
            groupOf.insert(entry, groups.size());
            groups.append(UnionGroup{entry->type, entry, {i}});
        }
    }
    return groups;
}

Plan planSubGroup(const ConfigSubGroup &subgroup, const UnionConfigSubGroup *unions)
{
    Plan plan;
    if (unions) {
        for (const UnionGroup &group : groupUnionConfigs(subgroup, *unions)) {
            PlannedControl control;
            for (int position : group.positions)
                control.items.append(subgroup.items.at(position));
            // A continue inside this switch goes on to the next group and so skips the append
            // after it; break is what lets a control into the plan. A group is created with one
            // position, so first() has an item to return.
            switch (group.type) {
            case 0:
                if (!control.items.first()->visible)
                    continue;
                control.kind = ControlKind::Row;
                break;
            case MAXMINVALUE:
                // Visibility is tested before the count, so a union with a hidden member
                // disappears silently and the warning is left for visible members in the wrong
                // number.
                if (!allVisible(control.items))
                    continue;
                if (control.items.size() != 2) {
                    plan.warnings.append(
                        QStringLiteral("create MinMaxControl failed! There are no two quantities: %1").arg(subgroup.name));
                    continue;
                }
                control.kind = ControlKind::MinMax;
                break;
            case THREEINTER:
                if (!allVisible(control.items))
                    continue;
                if (control.items.size() != 3) {
                    plan.warnings.append(
                        QStringLiteral("create ThreeInter failed! There are no three quantities: %1").arg(subgroup.name));
                    continue;
                }
                // The first member is the first in sub-group order, not in the entry's code order.
                // If the entry lists X, Y, Z but the sub-group holds Y, X, Z, the look-up asks for
                // Y, and without another entry beginning with Y the group ends in a warning.
                control.possibilities = possibilitiesFor(*unions, control.items.first()->name);
                if (!control.possibilities) {
                    plan.warnings.append(QStringLiteral("create ThreeInter failed! No union entry begins with %1: %2")
                                             .arg(control.items.first()->name, subgroup.name));
                    continue;
                }
                control.kind = ControlKind::ThreeInter;
                break;
            case TWOINTER_R:
                // Unlike the two unions above, a wrong count is dropped here without a warning.
                if (control.items.size() != 2)
                    continue;
                control.kind = ControlKind::TwoInter;
                break;
            default:
                continue;
            }
            plan.controls.append(control);
        }
        return plan;
    }

    // No kind is negative, so -1 leaves complete false when there is no custom page. Each visible
    // custom page overwrites it: kinds 6 then 8 end with false, 8 then 6 with true.
    int lastCustomKind = -1;
    for (_sDeviceConfigItemInfo *item : subgroup.items) {
        if (!item->visible)
            continue;
        PlannedControl control;
        control.items = {item};
        if (item->kind >= RADIO && item->kind <= SELT) {
            control.kind = ControlKind::Row;
        } else if (item->kind >= CUSTOMONE && item->kind <= CUSTOMFIVE) {
            control.kind = ControlKind::CustomPage;
            lastCustomKind = item->kind;
        } else {
            // Kinds outside both ranges get no control and no warning; with a union sub-group the
            // same item would get a row.
            continue;
        }
        plan.controls.append(control);
    }
    plan.complete = lastCustomKind == CUSTOMONE || lastCustomKind == CUSTOMTWO;
    return plan;
}

QVector<MinMaxPair> minMaxPairs(const ConfigItemTree &tree, const UnionConfigList &unions)
{
    QVector<MinMaxPair> pairs;
    for (const ConfigGroup *group : tree) {
        const UnionConfigGroup *unionGroup = nullptr;
        // The first union group of the same name is taken, and later ones of that name are not
        // looked at.
        for (const UnionConfigGroup *candidate : unions)
            if (candidate && candidate->name == group->name) {
                unionGroup = candidate;
                break;
            }
        if (!unionGroup)
            continue;
        for (const ConfigSubGroup *subgroup : group->subgroups) {
            for (const UnionConfigSubGroup *unionSub : unionGroup->subgroups) {
                if (!unionSub || unionSub->name != subgroup->name)
                    continue;
                // Positions were appended in ascending order, so positions[0] is the item that
                // stands earlier in the sub-group.
                for (const UnionGroup &found : groupUnionConfigs(*subgroup, *unionSub))
                    if (found.type == MAXMINVALUE && found.positions.size() == 2)
                        pairs.append(MinMaxPair{subgroup->items.at(found.positions[0]),
                                                subgroup->items.at(found.positions[1])});
                // Stops at the first union sub-group of this name even when it gave no pair, so a
                // second one cannot add the same items again.
                break;
            }
        }
    }
    return pairs;
}

QString defaultConfigFileName(const QString &firstProduct, const QString &secondProduct, const QDateTime &time)
{
    QString name = firstProduct + secondProduct;
    // Replaces character by character, so the length stays the same: products "A/1" and "B" give
    // "A_1B" before the time is added.
    for (QChar &c : name)
        if (c == QLatin1Char('/') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    return name + QLatin1Char('_') + time.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral("_config.json");
}

QString configFilePath(const QString &chosen)
{
    const QLatin1String suffix(".json");
    // "a.JSON" is returned as it is, while "a.json.bak" becomes "a.json.bak.json", since just the
    // end of the name counts.
    return chosen.endsWith(suffix, Qt::CaseInsensitive) ? chosen : chosen + suffix;
}

} // namespace editorplan
