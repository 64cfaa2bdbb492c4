/*
 * Keeps the pairs whose maximum in effect lies below the minimum, then words each as one message
 * line; both steps read through itemrules::valueInEffect, so the text quotes the very numbers that
 * were compared.
 */
#include "controls/minmax_check.h"

#include "controls/item_rules.h"
#include "core/translations.h"

#include <QStringList>

QVector<MinMaxPair> invertedMinMaxPairs(const QVector<MinMaxPair> &pairs)
{
    QVector<MinMaxPair> inverted;
    for (const MinMaxPair &pair : pairs) {
        if (!pair.min || !pair.max || pair.min->kind != EDIT_NUM || pair.max->kind != EDIT_NUM)
            continue;
        if (!pair.min->changed && !pair.max->changed)
            continue; // neither goes into a code or a write
        // A minimum changed to 50 with an unchanged maximum of 40 is kept; 50 with 50 is not.
        if (itemrules::valueInEffect(*pair.max).number < itemrules::valueInEffect(*pair.min).number)
            inverted.append(pair);
    }
    return inverted;
}

QString invertedMinMaxText(const QVector<MinMaxPair> &inverted)
{
    QStringList lines;
    const QString pattern =
        yvSVC_translate(QStringLiteral("The minimum \"%1\" (%2) is greater than the maximum \"%3\" (%4)."));
    // Dereferences both pointers unchecked, which pairs from invertedMinMaxPairs allow. One arg
    // call fills all four places, so a "%2" inside a title is not filled again.
    for (const MinMaxPair &pair : inverted)
        lines << pattern.arg(
            yvSVC_translate(pair.min->name), QString::number(itemrules::valueInEffect(*pair.min).number),
            yvSVC_translate(pair.max->name), QString::number(itemrules::valueInEffect(*pair.max).number));
    return lines.join(QLatin1Char('\n'));
}
