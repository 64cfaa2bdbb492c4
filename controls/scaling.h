// Scaling rules every control follows, and the coalescing of resizes.
//
// A widget keeps its base point size in the dynamic property "fontSize" and
// is drawn at int(fontSize x zoom), the product truncated, with the zoom of
// the last broadcast (1.0 until the first). Controls measure their texts with
// QFontMetrics of the font they actually use, never with fixed pixel sizes.
#pragma once

#include <QObject>
#include <QSize>
#include <QString>

class QFont;
class QFontMetrics;
class QTimer;
class QWidget;

namespace controlscale {

// Name of the dynamic property that holds a widget's base point size.
constexpr char kFontSizeProperty[] = "fontSize";
// The logical DPI at which sizes are given.
constexpr float kBaseDpi = 96.0f;
// Codes of the broadcast `signal_updateEvent(int, float)`.
constexpr int kEventDpi = 1;
constexpr int kEventZoom = 3;

// The smallest point size a text is drawn at, whatever the zoom: at 96 DPI
// 6 pt is 8 pixels, the least at which the interface font stays legible
// (9 pt cells at 50 % would otherwise fall to 4 pt).
constexpr int kReadablePointSize = 6;

// int(base x zoom), truncated, but never below kReadablePointSize (nor the
// base itself when that is smaller), so a small zoom or a degenerate one
// cannot make a text unreadable or a font without size.
int scaledPointSize(int base, float zoom);
// Line edits are drawn one point larger on screens above 96 DPI.
int editPointSize(int base, float zoom, float dpi);

// The base point size of a widget, or 0 when it has no "fontSize".
int baseFontSize(const QWidget *widget);
// Gives a widget the controls' font family, its base size in "fontSize" and
// the point size for zoom.
void setScaledFont(QWidget *widget, int base, float zoom);
// Re-applies the rule to a widget with a "fontSize": its current font gets
// the point size for zoom. A widget without the property keeps its font;
// returns whether it had one.
bool applyZoom(QWidget *widget, float zoom);

// Height of a text laid out with word wrap into width pixels, measured with
// the font (a width below 1 counts as 1).
int wrappedTextHeight(const QFont &font, const QString &text, int width);

// Horizontal advance of the widest word of a text (words split at white
// space), in the metrics' font: the narrowest width a word-wrapped text can
// take without cutting a word.
int longestWordAdvance(const QFontMetrics &metrics, const QString &text);

// Takes one broadcast of signal_updateEvent(int, float): code 1 stores the
// value as dpi, code 3 as zoom. True for those two, after which the widget
// re-fonts and lays itself out again; every other code changes nothing.
bool takeBroadcast(int code, float value, float &dpi, float &zoom);

// A tool tip whose text size follows the zoom: "<font size='N'>" with
// N = int(zoom x 5), the (already translated) text, "</font>".
QString zoomedToolTip(const QString &text, float zoom);

// Sets a widget's zoomed tool tip and the (translated) text as its
// accessible description (without the tip's markup); a button that shows
// only an icon also takes the text as its accessible name, which is what
// screen readers announce for it.
void setToolTipText(QWidget *widget, const QString &text, float zoom);

} // namespace controlscale

// Coalesces resizes: a widget reports each resize, and `settled()` fires
// once, a fixed interval (20 ms) after the last change of size. The timer is
// a repeating timer that every new size restarts and that stops itself when
// it fires, so the layout runs once per burst of resizes.
class yvCommon_ResizeCoalescer : public QObject
{
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 20;

    explicit yvCommon_ResizeCoalescer(QObject *parent, int intervalMs = kIntervalMs);

    // Call from resizeEvent with the new size: a size that differs from the
    // last one noted (re)starts the timer.
    void noteSize(const QSize &size);
    // True between a new size and `settled()`.
    bool isPending() const;
    // Stops a pending run (the owner's slot may call it again safely).
    void stop();
    QTimer *timer() const { return m_timer; }

signals:
    void settled();

private:
    QTimer *m_timer;
    QSize m_last{-1, -1};
};
