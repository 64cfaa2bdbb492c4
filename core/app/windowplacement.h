// Where the main window starts: its first size from the saved APPSIZE and
// whether main centres it. Pure functions of the screen and the saved size.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The area that stands in when there is no primary screen: 800 x 600.
QRect fallbackScreenArea();

// True when main centres the window: the saved size (compared as unsigned
// 32-bit numbers, so the maximized marker -1 is larger than any screen) is
// under 60 % of the area in one direction, or smaller in both.
bool shouldCentreWindow(const QRect &available, quint32 width, quint32 height);

// Top-left corner that puts the centre of a window of this size on the
// centre of the area (inclusive right and bottom, integer halves).
QPoint centredTopLeft(const QRect &available, const QSize &windowSize);

struct InitialGeometry
{
    bool maximizeFirst = false; // the saved size was -1 x -1
    bool resize = false;        // resize to size
    bool maximize = false;      // show maximized
    bool updateMinimum = false; // automatic size: set the minimum size too
    QSize size;
};

// The window's first geometry from the available area of its screen and the
// saved size.
InitialGeometry planInitialGeometry(const QRect &available, quint32 width, quint32 height);

// Minimum width for a DPI, zoom and language (2 English +50, 3 Russian +100).
int minimumWindowWidth(double dpi, double zoom, int language);

// The window's minimum width: the rule's width (0 when the rule has not set
// one), raised to what the content needs so that nothing of a page is cut
// off (horizontal scrolling is off), but never beyond the room the screen
// gives the window (its available width less the window frame; 0: no screen
// known): a window wider than that would stand partly off the screen.
int coveringMinimumWidth(int ruleWidth, int contentWidth, int roomWidth);
