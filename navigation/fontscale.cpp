/*
 * Sizes a widget's font from its stored design size, so repeated zooms never compound.
 */
#include "navigation/fontscale.h"

#include <QVariant>
#include <QWidget>

void applyZoomedFont(QWidget *widget, float zoom)
{
    const int size = widget->property("fontSize").toInt();
    if (size <= 0)
        return;
    QFont font = widget->font();
    font.setPointSize(qMax(1, int(size * zoom)));
    widget->setFont(font);
}
