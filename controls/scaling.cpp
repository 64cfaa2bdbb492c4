/*
 * Derives font sizes, text measurements and tool tips from a zoom factor, and gathers bursts of
 * resizes into one signal. setScaledFont leaves the unscaled size in a widget property and
 * applyZoom starts from it again, so rounding never adds up over repeated zooms.
 */
#include "controls/scaling.h"

#include "controls/control_style.h"

#include <QAbstractButton>
#include <QFont>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace controlscale {

int scaledPointSize(int base, float zoom)
{
    // A base below kReadablePointSize is its own floor; at least 1, as QFont takes no point size
    // of zero or less.
    const int floor = std::max(1, std::min(base, kReadablePointSize));
    const float size = float(base) * zoom;
    if (!(size >= float(floor))) // also catches NaN
        return floor;
    // Capped before the cast, since converting a float beyond int's range is undefined.
    if (size >= float(INT_MAX / 2))
        return INT_MAX / 2;
    return int(size);
}

int editPointSize(int base, float zoom, float dpi)
{
    // Above kBaseDpi a point is added before truncation and the readable floor does not apply:
    // base 9 at zoom 1.5 gives 14, against 13 otherwise.
    if (dpi / kBaseDpi > 1.0f) {
        const float size = 1.0f + float(base) * zoom;
        return size >= 1.0f && size < float(INT_MAX / 2) ? int(size) : 1;
    }
    return scaledPointSize(base, zoom);
}

int baseFontSize(const QWidget *widget)
{
    if (!widget)
        return 0;
    const QVariant value = widget->property(kFontSizeProperty);
    return value.isValid() ? value.toInt() : 0;
}

void setScaledFont(QWidget *widget, int base, float zoom)
{
    widget->setProperty(kFontSizeProperty, base);
    QFont font = widget->font();
    font.setFamily(QString::fromLatin1(controlstyle::kFontFamily));
    font.setPointSize(scaledPointSize(base, zoom));
    widget->setFont(font);
}

bool applyZoom(QWidget *widget, float zoom)
{
    const int base = baseFontSize(widget);
    // Without a recorded base size, or for a null widget, nothing is touched.
    if (base <= 0)
        return false;
    QFont font = widget->font();
    font.setPointSize(scaledPointSize(base, zoom));
    widget->setFont(font);
    return true;
}

int wrappedTextHeight(const QFont &font, const QString &text, int width)
{
    const QFontMetrics metrics(font);
    return metrics.boundingRect(QRect(0, 0, std::max(1, width), INT_MAX / 4), Qt::TextWordWrap, text).height();
}

int longestWordAdvance(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), QString::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

void setToolTipText(QWidget *widget, const QString &text, float zoom)
{
    widget->setToolTip(zoomedToolTip(text, zoom));
    // Assistive tools would read the markup that sizes the tip.
    widget->setAccessibleDescription(text);
    const auto *button = qobject_cast<const QAbstractButton *>(widget);
    // Only a button without text takes the tip as its name, so a caption has to be set before this
    // call.
    if (button && button->text().isEmpty())
        widget->setAccessibleName(text);
}

bool takeBroadcast(int code, float value, float &dpi, float &zoom)
{
    if (code == kEventDpi)
        dpi = value;
    else if (code == kEventZoom)
        zoom = value;
    else
        return false;
    return true;
}

QString zoomedToolTip(const QString &text, float zoom)
{
    return QStringLiteral("<font size='%1'>").arg(int(zoom * 5)) + text + QStringLiteral("</font>");
}

} // namespace controlscale

yvCommon_ResizeCoalescer::yvCommon_ResizeCoalescer(QObject *parent, int intervalMs)
    : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setInterval(intervalMs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // The timer repeats, so it is stopped here; doing so before the signal lets a slot call
        // noteSize and start a new wait.
        m_timer->stop();
        emit settled();
    });
}

void yvCommon_ResizeCoalescer::noteSize(const QSize &size)
{
    // Repeating the last size does not prolong the wait.
    if (size == m_last)
        return;
    m_last = size;
    m_timer->start(); // restarts a running timer
}

bool yvCommon_ResizeCoalescer::isPending() const
{
    return m_timer->isActive();
}

void yvCommon_ResizeCoalescer::stop()
{
    // m_last stays, so noting that same size again does not bring the dropped signal back.
    m_timer->stop();
}
