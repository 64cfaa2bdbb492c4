// Keeping windows on their screen: the one rule every window of Tolvane and
// of its tools follows (the main window, its task windows, popups and read
// windows, the character picker, and the tool windows' screen tracking). A
// window's frame (the window manager's border and title bar with the window
// inside) stays in the available area of the screen it is on, and a window
// never asks for more room than that area gives.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

namespace onscreen {

// --- Rectangles -----------------------------------------------------------

// The centre of a geometry in inclusive coordinates, halves truncated.
QPoint geometryCentre(const QRect &geometry);

// A frame brought inside the available area: a frame that fits keeps its
// size and moves only as far as it must; one wider or taller than the area
// is cut to the area's width or height. An empty area (no screen known)
// leaves the frame as it is.
QRect fitFrameInto(const QRect &frame, const QRect &available);

// A frame of this size centred on a rectangle (edges inclusive, integer
// halves), then brought inside the available area; a frame larger than the
// area keeps its size and stands at the area's left or top edge.
QPoint centredInside(const QRect &over, const QSize &frame, const QRect &available);

// The largest size a window may take so that its frame, the window grown by
// the frame's margins, fits into the area (at least 1 x 1). An empty area
// bounds nothing: the size is returned unchanged.
QSize boundedSize(const QSize &wanted, const QRect &available, const QMargins &frameMargins);

// --- Windows ----------------------------------------------------------------

// The screen under the centre of a window's geometry, or null.
QScreen *screenAtCentre(const QWidget *window);

// The available area of the screen a window is on: the one under its
// centre, else the one Qt has it on, else the primary screen; empty when
// there is no screen at all.
QRect availableArea(const QWidget *window);

// What the window manager adds around the window: the frame it has, or,
// before the window has been framed, what a frame is expected to take (the
// style's title bar and a border).
QMargins frameMargins(const QWidget *window);

// The most a window may be so that its frame fits into its screen's
// available area (unbounded without a screen).
QSize roomFor(const QWidget *window);
QSize boundedSize(const QWidget *window, const QSize &wanted);

// Brings a normal window's frame inside the available area of its screen,
// shrinking the window first when it is larger than that area allows. A
// maximised, full-screen or minimised window is placed by its state and is
// left alone. True when the window was moved or resized.
bool keepOnScreen(QWidget *window);
// The same, for a frame the window manager may not have told yet (a window
// just restored from the maximised state, whose side borders come after
// its geometry): the frame is taken as the larger of the one the window has
// and the one a window manager usually draws.
bool keepOnScreenWithFrameToCome(QWidget *window);

// Moves a window so that it stands centred on a rectangle (another window's
// geometry) with its frame inside the available area; a window not framed
// yet keeps room for the frame it is expected to get.
void placeCentred(QWidget *window, const QRect &over);

} // namespace onscreen
