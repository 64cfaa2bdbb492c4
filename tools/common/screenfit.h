// A tool window against its screens: shrinking it at start when its minimum
// size does not fit the primary screen, and following the logical DPI of the
// screen it is on (the notification is moved along when the window is dragged
// onto another screen).
#pragma once

#include <QMetaObject>
#include <QSize>

#include <functional>

class QScreen;
class QWidget;

namespace toolcommon {

// Room kept free around the window, and the title bar assumed when the
// window's style cannot tell.
constexpr int kScreenMargin = 16;
constexpr int kDefaultTitleBarHeight = 31;
// A window is never shrunk below this share of its minimum size.
constexpr double kMinimumFitFactor = 0.3;

struct WindowFit
{
    QSize size;          // the window's new minimum size and size
    bool shrunk = false; // the minimum did not fit and was scaled down
    double factor = 1.0; // the scale applied (1 when it fits)
};

// The size a window with this minimum (a side of 0 or less stands for the
// current size) takes on an available screen area of this size with a title
// bar of this height: the minimum when it fits inside the margins, else the
// minimum scaled by the smaller of the two side ratios (at least 0.3), each
// side rounded half up.
WindowFit fitWindowToScreen(const QSize &minimum, const QSize &current, const QSize &available,
                            int titleBarHeight);

// Applies fitWindowToScreen with the primary screen's available area and the
// title-bar height of the window's style: sets the window's minimum size and
// resizes it to that size. Without a primary screen nothing changes. A shrink
// is logged (level 4) with the window's object name in front.
void adjustWindowSizeByScreen(QWidget *window);

// The screen members of a tool window. The window counts as being on the
// screen under the centre of its geometry (onscreen::screenAtCentre, the
// rule every window of Tolvane follows). It calls trackScreenDpi from its
// constructor and windowMoved from its moveEvent; the DPI notification of
// the tracked screen reaches onDpiChanged (in the GUI thread), which
// normally hands the value to takeDpi.
class ScreenDpiTracker
{
public:
    ScreenDpiTracker(QWidget *window, std::function<void(double)> onDpiChanged);
    ~ScreenDpiTracker();
    ScreenDpiTracker(const ScreenDpiTracker &) = delete;
    ScreenDpiTracker &operator=(const ScreenDpiTracker &) = delete;

    // Tracks the screen under the window's centre when none is tracked yet
    // and (re)connects its DPI notification; never connects twice.
    void trackScreenDpi();
    // Disconnects and forgets the tracked screen (index -1).
    void resetScreenTracking();
    // For moveEvent: when the window's centre is now on another screen, logs
    // "move screen!", tracks that screen and takes over its DPI and size
    // without calling onDpiChanged. True when the screen changed.
    bool windowMoved();
    // For the DPI slot: when dpi differs from the stored DPI, logs it with the
    // DPI of the window's current screen, stores it and returns true.
    bool takeDpi(double dpi);

    QScreen *trackedScreen() const { return m_screen; }
    int screenIndex() const { return m_screenIndex; }
    double storedDpi() const { return m_dpi; }
    QSize storedScreenSize() const { return m_screenSize; }
    bool isConnected() const { return bool(m_connection); }

private:
    QWidget *m_window;
    std::function<void(double)> m_onDpiChanged;
    QScreen *m_screen = nullptr;
    QMetaObject::Connection m_connection;
    int m_screenIndex = -1;
    double m_dpi = 0.0;
    QSize m_screenSize{-1, -1};
};

} // namespace toolcommon
