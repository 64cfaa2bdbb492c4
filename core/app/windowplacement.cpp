/*
 * Turns a screen area and a saved or measured size into window positions, sizes and limits, by
 * plain arithmetic that keeps no state.
 */
#include "core/app/windowplacement.h"

QRect fallbackScreenArea()
{
    // QRect counts both corners in, so 799 gives a width of 800.
    return QRect(QPoint(0, 0), QPoint(799, 599));
}

bool shouldCentreWindow(const QRect &available, quint32 width, quint32 height)
{
    const quint32 sw = quint32(available.width());
    const quint32 sh = quint32(available.height());
    const quint32 minW = quint32(int(0.6 * available.width()));
    const quint32 minH = quint32(int(0.6 * available.height()));
    return width < minW || height < minH || (sw > width && sh > height);
}

QPoint centredTopLeft(const QRect &available, const QSize &windowSize)
{
    const int cx = (available.left() + available.right()) / 2;
    const int cy = (available.top() + available.bottom()) / 2;
    // On an area from 0 to 1919, a width of 800 gives 959 - 399 = 560, which leaves 560 pixels on
    // both sides.
    return QPoint(cx - (windowSize.width() - 1) / 2, cy - (windowSize.height() - 1) / 2);
}

InitialGeometry planInitialGeometry(const QRect &available, quint32 width, quint32 height)
{
    InitialGeometry plan;
    const int sw = available.width();
    const int sh = available.height();
    int defaultHeight = int(0.6 * sh);
    if (defaultHeight < 700)
        defaultHeight = 700;
    // A width under 200 or a height under 100 gets the automatic size below. The marker passes
    // this test, but no screen is larger than it, so it ends in maximize.
    if (width > 199 && height > 99) {
        plan.maximizeFirst = (width == 0xFFFFFFFFu && height == 0xFFFFFFFFu);
        if (quint32(sw) > width && quint32(sh) > height) {
            plan.resize = true;
            plan.size = QSize(int(width), int(height));
        } else {
            plan.maximize = true;
        }
        return plan;
    }
    if (sw >= 1920) {
        plan.resize = true;
        plan.size = QSize(int(0.6 * sw), defaultHeight);
    } else if (sw >= 1280) {
        plan.resize = true;
        plan.size = QSize(1150, defaultHeight);
    } else {
        plan.maximize = true;
    }
    plan.updateMinimum = true;
    return plan;
}

int minimumWindowWidth(double dpi, double zoom, int language)
{
    // At 120 dpi and zoom 1 this gives 875, then 925 for language 2.
    int width = int(dpi / 96.0 * zoom * 700);
    if (language == 2)
        width += 50;
    else if (language == 3)
        width += 100;
    return width;
}

int coveringMinimumWidth(int ruleWidth, int contentWidth, int roomWidth)
{
    int width = qMax(ruleWidth, contentWidth);
    // The cap comes last, so the room wins over both the rule and the content.
    if (roomWidth > 0)
        width = qMin(width, roomWidth);
    return qMax(0, width);
}
