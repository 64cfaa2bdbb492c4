#include "core/onscreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace onscreen {

namespace {
// A window manager's border, as far as one can tell before it has framed a
// window: most draw one of a few pixels, some a thicker handle at the
// bottom.
constexpr int kExpectedBorder = 5;
} // namespace

QPoint geometryCentre(const QRect &geometry)
{
    // QRect's right and bottom are the last column and row.
    return QPoint((geometry.left() + geometry.right()) / 2, (geometry.top() + geometry.bottom()) / 2);
}

QRect fitFrameInto(const QRect &frame, const QRect &available)
{
    if (available.isEmpty())
        return frame;
    QRect fitted(frame.topLeft(),
                 QSize(std::min(frame.width(), available.width()), std::min(frame.height(), available.height())));
    if (fitted.right() > available.right())
        fitted.moveRight(available.right());
    if (fitted.bottom() > available.bottom())
        fitted.moveBottom(available.bottom());
    if (fitted.left() < available.left())
        fitted.moveLeft(available.left());
    if (fitted.top() < available.top())
        fitted.moveTop(available.top());
    return fitted;
}

QPoint centredInside(const QRect &over, const QSize &frame, const QRect &available)
{
    const QPoint centre = geometryCentre(over);
    const QRect centred(QPoint(centre.x() - frame.width() / 2, centre.y() - frame.height() / 2), frame);
    return fitFrameInto(centred, available).topLeft();
}

QSize boundedSize(const QSize &wanted, const QRect &available, const QMargins &frameMargins)
{
    if (available.isEmpty())
        return wanted;
    const int roomW = std::max(1, available.width() - frameMargins.left() - frameMargins.right());
    const int roomH = std::max(1, available.height() - frameMargins.top() - frameMargins.bottom());
    return QSize(std::min(wanted.width(), roomW), std::min(wanted.height(), roomH));
}

QScreen *screenAtCentre(const QWidget *window)
{
    return QGuiApplication::screenAt(geometryCentre(window->geometry()));
}

QRect availableArea(const QWidget *window)
{
    QScreen *screen = window ? screenAtCentre(window) : nullptr;
    if (!screen && window)
        screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

namespace {

QMargins actualMargins(const QWidget *window)
{
    // The native window knows the frame as soon as the window manager has
    // told it (the widget only takes it over at its next move or resize).
    if (const QWindow *handle = window->windowHandle())
        return handle->frameMargins();
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return QMargins(std::max(0, inner.left() - frame.left()), std::max(0, inner.top() - frame.top()),
                    std::max(0, frame.right() - inner.right()), std::max(0, frame.bottom() - inner.bottom()));
}

QMargins expectedMargins(const QWidget *window)
{
    const QStyle *style = window->style();
    const int title = style ? style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) : 0;
    return QMargins(kExpectedBorder, title + kExpectedBorder, kExpectedBorder, kExpectedBorder);
}

QMargins largerMargins(const QMargins &a, const QMargins &b)
{
    return QMargins(std::max(a.left(), b.left()), std::max(a.top(), b.top()), std::max(a.right(), b.right()),
                    std::max(a.bottom(), b.bottom()));
}

// Puts a window's frame at a point: through its native window once it has
// one, which also places a frame the window manager has yet to draw; else
// move(), which then places the frame too.
void moveFrame(QWidget *window, const QPoint &at)
{
    if (QWindow *handle = window->windowHandle())
        handle->setFramePosition(at);
    else
        window->move(at);
}

} // namespace

QMargins frameMargins(const QWidget *window)
{
    const QMargins actual = actualMargins(window);
    if (!actual.isNull() || (window->isVisible() && window->testAttribute(Qt::WA_Mapped)))
        return actual;
    return expectedMargins(window);
}

QSize boundedSize(const QWidget *window, const QSize &wanted)
{
    // A window manager may frame the window after its size was chosen: the
    // room left for it is what the larger of the actual and the expected
    // frame leaves, so that the frame it gets fits.
    return boundedSize(wanted, availableArea(window), largerMargins(actualMargins(window), expectedMargins(window)));
}

QSize roomFor(const QWidget *window)
{
    return boundedSize(window, QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

namespace {

bool keepFrameOnScreen(QWidget *window, const QMargins &margins)
{
    if (!window || !window->isWindow())
        return false;
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return false;
    const QRect available = availableArea(window);
    if (available.isEmpty())
        return false;
    const QRect frame = window->geometry().marginsAdded(margins);
    const QRect fitted = fitFrameInto(frame, available);
    if (fitted == frame)
        return false;
    if (fitted.size() != frame.size())
        window->resize(fitted.size().shrunkBy(margins).expandedTo(window->minimumSize()));
    moveFrame(window, fitted.topLeft());
    return true;
}

} // namespace

bool keepOnScreen(QWidget *window)
{
    return window && keepFrameOnScreen(window, frameMargins(window));
}

bool keepOnScreenWithFrameToCome(QWidget *window)
{
    if (!window)
        return false;
    return keepFrameOnScreen(window, largerMargins(frameMargins(window), expectedMargins(window)));
}

void placeCentred(QWidget *window, const QRect &over)
{
    if (!window)
        return;
    const QRect available = availableArea(window);
    const QMargins actual = actualMargins(window);
    if (actual.isNull()) {
        // Not framed (yet): the window itself is centred, and the frame a
        // window manager is expected to add is kept inside the area.
        const QRect room = available.isEmpty() ? available : available.marginsRemoved(expectedMargins(window));
        window->setGeometry(QRect(centredInside(over, window->size(), room), window->size()));
        return;
    }
    moveFrame(window, centredInside(over, window->size().grownBy(actual), available));
}

} // namespace onscreen
