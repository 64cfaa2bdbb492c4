// What the parameter editor builds for one sub-group, decided without
// widgets: the union groups of its items and, in order, one planned control
// per row, composite or custom page, plus the button under them.
#pragma once

#include "controls/minmax_check.h"
#include "core/model/config_item.h"
#include "core/model/union_config.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

namespace editorplan {

// One group of a sub-group's items: a union entry's members (type 1 to 3)
// or a single item outside every union (type 0). Positions index the
// sub-group's items, in sub-group order.
struct UnionGroup
{
    int type = 0;
    const UnionConfigInfo *entry = nullptr; // null for type 0
    QVector<int> positions;
};

// Groups a sub-group's items by the union entries of its union sub-group.
// An item name maps to the last entry that lists it; the members of one
// entry form one group, placed where its first member stands. Two unions
// of one type are two groups.
QVector<UnionGroup> groupUnionConfigs(const ConfigSubGroup &subgroup, const UnionConfigSubGroup &unions);

enum class ControlKind
{
    Row,        // yvControl_ItemConfiguration
    MinMax,     // yvProductScanWidget_MinMaxControl
    ThreeInter, // yvProductScanWidget_ThreeInterControl
    TwoInter,   // yvProductScanWidget_TwoInterControl
    CustomPage, // the special page of a custom kind (6 to 10)
};

struct PlannedControl
{
    ControlKind kind = ControlKind::Row;
    QVector<_sDeviceConfigItemInfo *> items; // one item, or the members in sub-group order
    const QVector<UnionPossibility> *possibilities = nullptr; // ThreeInter
};

struct Plan
{
    QVector<PlannedControl> controls;
    // COMPLETE under the controls instead of RESET: the last custom page is
    // a data-editing (kind 6) or OCR (kind 7) page.
    bool complete = false;
    // Level-2 log lines for unions that get no control.
    QStringList warnings;
};

// The controls of a sub-group. With a union sub-group: per group a row for a
// visible plain item (whatever its kind), a min/max control when both
// members are visible, a three-item control when all three are visible and
// a THREEINTER entry begins with the group's first member, a two-item
// control when it has two members (visible or not); RESET below. Without:
// per visible item a row (kinds 0 to 5) or its custom page (6 to 10), and
// COMPLETE when the last custom page is of kind 6 or 7, else RESET.
Plan planSubGroup(const ConfigSubGroup &subgroup, const UnionConfigSubGroup *unions);

// The min/max pairs of an item set: for every sub-group with a union
// sub-group of the same group and name, each MAXMINVALUE group of exactly
// two items (the first in sub-group order is the minimum, as in the min/max
// control), visible or not.
QVector<MinMaxPair> minMaxPairs(const ConfigItemTree &tree, const UnionConfigList &unions);

// The default name of a saved configuration: the first set's product name,
// the second's, "_", the time as "yyyyMMdd_HHmmss" and "_config.json". The
// names come from the device, so "/" and control characters become "_" and
// the name stays one file name.
QString defaultConfigFileName(const QString &firstProduct, const QString &secondProduct, const QDateTime &time);

// The path a configuration is saved to: the chosen one when it ends in
// ".json" (in any case), else the chosen one with ".json" after it, whatever
// other dot the name holds ("heron.v2"): the load dialog offers only such
// files.
QString configFilePath(const QString &chosen);

} // namespace editorplan
