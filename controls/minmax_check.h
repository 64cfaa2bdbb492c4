// Minimum and maximum pairs (the items of a min/max union) as a setting code
// or a write would carry them. The rows keep storing both values whatever
// they are (the min/max control only marks the other row red); a pair whose
// maximum ends up below its minimum is refused where it would leave the
// program: the setting-code panel draws no code and the write sends nothing.
#pragma once

#include "core/model/config_item.h"

#include <QString>
#include <QVector>

struct MinMaxPair
{
    const _sDeviceConfigItemInfo *min = nullptr;
    const _sDeviceConfigItemInfo *max = nullptr;
};

// The pairs of two number items of which at least one is changed and whose
// maximum's value in effect is below the minimum's (equal values are fine).
QVector<MinMaxPair> invertedMinMaxPairs(const QVector<MinMaxPair> &pairs);

// One line per pair, naming both rows by their (translated) titles with the
// values in effect.
QString invertedMinMaxText(const QVector<MinMaxPair> &inverted);
