/*
 * Scales a window down to fit the primary screen and follows the DPI of the screen the window is
 * on. fitWindowToScreen is pure arithmetic, and adjustWindowSizeByScreen feeds it Qt's values and
 * applies the result. ScreenDpiTracker holds one screen, one connection and that screen's index
 * together; tracking fills them, resetting clears them, and windowMoved does both when the index
 * changes. The stored DPI lives apart from these: only windowMoved and takeDpi write it.
 */
#include "tools/common/screenfit.h"

#include "core/logger.h"
#include "core/onscreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace toolcommon {

namespace {
// Halves go towards positive infinity: 2.5 becomes 3 and -2.5 becomes -2.
int roundHalfUp(double value)
{
    return int(std::floor(value + 0.5));
}
} // namespace

// With a minimum of 1000x800, an available area of 1016x646 and a title bar of 30, the room is
// 1000x600. The ratios are 1.0 and 0.75, so the result is 750x600 with factor 0.75.
WindowFit fitWindowToScreen(const QSize &minimum, const QSize &current, const QSize &available,
                            int titleBarHeight)
{
    const int w = minimum.width() > 0 ? minimum.width() : current.width();
    const int h = minimum.height() > 0 ? minimum.height() : current.height();
    const int roomW = available.width() - kScreenMargin;
    const int roomH = available.height() - titleBarHeight - kScreenMargin;
    WindowFit fit;
    fit.size = QSize(w, h);
    if (w <= roomW && h <= roomH)
        return fit;
    // A side of 0 (no minimum, no size yet) never limits the scale.
    double factor = 1.0;
    bool limited = false;
    if (w > 0) {
        factor = double(roomW) / double(w);
        limited = true;
    }
    if (h > 0) {
        const double byHeight = double(roomH) / double(h);
        factor = limited ? std::min(factor, byHeight) : byHeight;
    }
    // The floor also catches a room that is zero or negative after the margins. At the floor the
    // window can still be larger than the room.
    if (factor < kMinimumFitFactor)
        factor = kMinimumFitFactor;
    fit.factor = factor;
    fit.shrunk = true;
    fit.size = QSize(roundHalfUp(w * factor), roundHalfUp(h * factor));
    return fit;
}

void adjustWindowSizeByScreen(QWidget *window)
{
    QScreen *primary = QGuiApplication::primaryScreen();
    if (!window || !primary)
        return;
    const QSize available = primary->availableGeometry().size();
    const QStyle *style = window->style();
    const int titleBar =
        style ? style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) : kDefaultTitleBarHeight;
    const QSize minimum = window->minimumSize();
    const WindowFit fit = fitWindowToScreen(minimum, window->size(), available, titleBar);
    if (fit.shrunk) {
        const QSize wanted(minimum.width() > 0 ? minimum.width() : window->width(),
                           minimum.height() > 0 ? minimum.height() : window->height());
        Logger::log(Logger::instance(), 4, __LINE__, "adjustWindowSizeByScreen",
                    "%s: \xe5\xb1\x8f\xe5\xb9\x95\xe5\x8f\xaf\xe7\x94\xa8 %dx%d(\xe9\xa2\x84\xe7\x95\x99"
                    "\xe6\xa0\x87\xe9\xa2\x98\xe6\xa0\x8f%d) \xe6\x94\xbe\xe4\xb8\x8d\xe4\xb8\x8b %dx%d, "
                    "\xe7\xbc\xa9\xe5\xb0\x8f\xe8\x87\xb3 %dx%d",
                    window->objectName().toUtf8().constData(), available.width(), available.height(),
                    titleBar, wanted.width(), wanted.height(), fit.size.width(), fit.size.height());
    }
    // The minimum goes first, because resize cannot go below the old, larger minimum. This also
    // runs when nothing was shrunk, so a window that was larger than its minimum is brought down
    // to it.
    window->setMinimumSize(fit.size);
    window->resize(fit.size);
}

// The window is kept as a plain pointer and used without a null check, so it must outlive the
// tracker. A tracker that is a member of its window meets this.
ScreenDpiTracker::ScreenDpiTracker(QWidget *window, std::function<void(double)> onDpiChanged)
    : m_window(window), m_onDpiChanged(std::move(onDpiChanged))
{
}

ScreenDpiTracker::~ScreenDpiTracker()
{
    // The connected lambda captures this, while its context object is the window; without the
    // disconnect it could run after the tracker is gone.
    QObject::disconnect(m_connection);
}

void ScreenDpiTracker::trackScreenDpi()
{
    // A screen that is already tracked is kept, even if the window has since moved elsewhere.
    // Following a move therefore needs resetScreenTracking first.
    if (!m_screen)
        m_screen = onscreen::screenAtCentre(m_window);
    if (m_connection)
        QObject::disconnect(m_connection);
    m_connection = QMetaObject::Connection();
    if (!m_screen)
        return;
    m_connection = QObject::connect(m_screen, &QScreen::logicalDotsPerInchChanged, m_window,
                                    [this](qreal dpi) {
                                        if (m_onDpiChanged)
                                            m_onDpiChanged(double(dpi));
                                    });
    m_screenIndex = m_screen->virtualSiblings().indexOf(m_screen);
}

void ScreenDpiTracker::resetScreenTracking()
{
    if (!m_screen)
        return;
    if (m_connection)
        QObject::disconnect(m_connection);
    m_connection = QMetaObject::Connection();
    m_screenIndex = -1;
    m_screen = nullptr;
}

bool ScreenDpiTracker::windowMoved()
{
    QScreen *screen = onscreen::screenAtCentre(m_window);
    if (!screen)
        return false;
    // Screens are compared by their place among the virtual siblings, the same number
    // trackScreenDpi stores.
    const int index = screen->virtualSiblings().indexOf(screen);
    if (index == m_screenIndex)
        return false;
    Logger::log(Logger::instance(), 4, __LINE__, "moveEvent", "move screen!");
    resetScreenTracking();
    trackScreenDpi();
    m_screenIndex = index;
    if (m_screen) {
        // Taking the DPI over here makes takeDpi ignore a later notification that carries the same
        // value.
        m_dpi = m_screen->logicalDotsPerInch();
        m_screenSize = m_screen->size();
    }
    return true;
}

bool ScreenDpiTracker::takeDpi(double dpi)
{
    // trackScreenDpi does not fill m_dpi, so it is 0.0 until a screen change or the first accepted
    // notification.
    if (dpi == m_dpi)
        return false;
    QScreen *current = m_window->screen();
    Logger::log(Logger::instance(), 4, __LINE__, "slot_onDpiChanged", "Tolvane DPI changed! New DPI:%f Scale:%f",
                dpi, current ? double(current->logicalDotsPerInch()) : 0.0);
    m_dpi = dpi;
    return true;
}

} // namespace toolcommon
