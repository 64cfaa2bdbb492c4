/*
 * Draws an on/off switch and slides its knob between the two ends. A mouse press, the Space key
 * and slot_simulateMousePressEvent all pass through mousePressEvent, which flips checked, reports
 * it, sets the target endX and starts the timer. Each tick moves startX, the offset the knob is
 * painted at, until it reaches endX. A resize or a change to or from the unknown state places the
 * knob directly. The setters change the look or state without emitting sigstatusChanged.
 */
#include "controls/yvcontrol_switchbutton.h"

#include "controls/accessible_controls.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>

namespace switchmotion {

// At 200 by 30 the step is 17 and the travel 170, so a slide takes ten ticks; at 80 by 30 the step
// is 5 for a travel of 50, again ten. The floor of 5 shortens the slide for smaller travels.
int step(int width, int height)
{
    return std::max((width - height) / 10, 5);
}

int endPosition(int width, int height, bool checked)
{
    return checked ? width - height : 0;
}

// The direction comes from checked alone, so endX has to be the end that belongs to it. The last
// step is cut to land exactly: going on from 48 by 5 towards 50 returns 50, and going off from 3
// towards 0 returns 0. arrived may be null.
int advance(int startX, int endX, int step, bool checked, bool *arrived)
{
    const int next = checked ? startX + step : startX - step;
    const bool short_ = checked ? next < endX : next > endX;
    if (arrived)
        *arrived = !short_;
    return short_ ? next : endX;
}

} // namespace switchmotion

QColor yvControl_SwitchButton::trackColorOn()
{
    return QColor(QStringLiteral("#EF8200"));
}

QColor yvControl_SwitchButton::trackColorOff()
{
    return QColor(221, 224, 225);
}

QColor yvControl_SwitchButton::trackColorChanged()
{
    return QColor(QStringLiteral("#29D970"));
}

yvControl_SwitchButton::yvControl_SwitchButton(QWidget *parent)
    : QWidget(parent), bgColorOn(QStringLiteral("#29D970")), bgColorOff(221, 224, 225), sliderColorOn(Qt::white),
      sliderColorOff(Qt::white), textColor(Qt::white), timer(new QTimer(this))
{
    setMinimumSize(80, 30);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Reached with Tab (a click keeps the focus where it was, so the
    // mouse's look is unchanged) and toggled with Space.
    setFocusPolicy(Qt::TabFocus);
    controlaccess::install();
    timer->setInterval(kTickMs);
    connect(timer, &QTimer::timeout, this, &yvControl_SwitchButton::slot_updateValue);
}

yvControl_SwitchButton::~yvControl_SwitchButton() = default;

bool yvControl_SwitchButton::isAnimating() const
{
    return timer->isActive();
}

// At 80 by 30 with a space of 2 the knob is 26 across. It starts at x = 2 when off and at 50 + 2 =
// 52 when on, which leaves 2 pixels free at either end.
QRect yvControl_SwitchButton::knobRect() const
{
    const int d = std::min(width(), height()) - 2 * space;
    return QRect(startX + space, space, d, d);
}

// Calls the handler directly instead of sending an event, so it toggles the switch even while the
// widget is disabled.
void yvControl_SwitchButton::slot_simulateMousePressEvent()
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    mousePressEvent(&press);
}

// Call it after checked and unknown have their new values, since a tool may read the state back
// while handling the event.
void yvControl_SwitchButton::notifyChecked(bool mixedChanged)
{
    // A reader that keeps the states it was told of also hears that a
    // switch no longer is (or now is) in the mixed state.
    QAccessible::State changed;
    changed.checked = true;
    changed.checkStateMixed = mixedChanged;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void yvControl_SwitchButton::keyPressEvent(QKeyEvent *event)
{
    // Auto-repeat is left out so that holding Space toggles once. Other keys, and Space with a
    // modifier, go to the base class.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && event->modifiers() == Qt::NoModifier) {
        slot_simulateMousePressEvent();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Enters or leaves the unknown state without emitting sigstatusChanged.
void yvControl_SwitchButton::setUnknown(bool value)
{
    if (unknown == value)
        return;
    unknown = value;
    if (unknown) {
        // A tick still to come would pull the knob away from the middle.
        timer->stop();
        checked = false;
        // Half of the full travel: 25 at 80 by 30.
        startX = endX = (width() - height()) / 2;
    } else {
        startX = endX = switchmotion::endPosition(width(), height(), checked);
    }
    notifyChecked(true);
    update();
}

// Toggles for any mouse button, as the event is not looked at.
void yvControl_SwitchButton::mousePressEvent(QMouseEvent *)
{
    // A switch not known is set on by its first press.
    const bool wasUnknown = unknown;
    if (unknown) {
        unknown = false;
        checked = false;
    }
    checked = !checked;
    notifyChecked(wasUnknown);
    emit sigstatusChanged(checked);
    // Step and target are worked out after the signal, from checked as it then stands, so a slot
    // that sets the switch back with setChecked also turns the target round.
    step = switchmotion::step(width(), height());
    endX = switchmotion::endPosition(width(), height(), checked);
    if (animation) {
        // startX is not reset, so a press during a slide turns the knob round from where it is.
        timer->start();
    } else {
        startX = endX;
        update();
    }
}

void yvControl_SwitchButton::slot_updateValue()
{
    bool arrived = false;
    startX = switchmotion::advance(startX, endX, step, checked, &arrived);
    if (arrived)
        timer->stop();
    update();
}

void yvControl_SwitchButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Both ends depend on the size, so the knob is placed at rest at once. If a slide was running,
    // its next tick finds the target reached and stops the timer.
    startX = endX =
        unknown ? (width() - height()) / 2 : switchmotion::endPosition(width(), height(), checked);
    update();
}

void yvControl_SwitchButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawBackground(&painter);
    drawSlider(&painter);
    if (hasFocus()) {
        // Where the keyboard is: a ring along the track's edge.
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2.0));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on its line, so moving the line in by 1 keeps the whole
        // ring inside the widget.
        const QRectF ring = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
    }
}

// The track is painted in bgColorOff whether the switch is on or off; the owner changes that
// colour to show a state.
void yvControl_SwitchButton::drawBackground(QPainter *painter)
{
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(bgColorOff);
    const int w = width(), h = height();
    const int side = std::min(w, h);
    QPainterPath left, right, middle;
    left.addEllipse(QRectF(0, 0, side, side));
    right.addEllipse(QRectF(w - side, 0, side, side));
    middle.addRect(QRectF(side / 2, 0, w - side, h));
    // Joined into one outline, the shapes are filled once, so no antialiased seams show where they
    // meet. At 80 by 30 the circles start at 0 and 50 and the rectangle covers 15 to 65.
    painter->drawPath(left.united(right).united(middle));
    painter->restore();
}

void yvControl_SwitchButton::drawSlider(QPainter *painter)
{
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(checked ? sliderColorOn : sliderColorOff);
    const QRect knob = knobRect();
    painter->drawEllipse(knob);

    const int d = knob.width();
    const int cx = knob.left() + d / 2;
    const int cy = knob.top() + d / 2;
    QPainterPath mark;
    // Tested before checked, which is false in the unknown state and would lead to the cross.
    if (unknown) {
        const double r = (d / 3) * 0.5;
        mark.moveTo(cx - r, cy);
        mark.lineTo(cx + r, cy);
    } else if (checked) {
        // The division is in whole numbers: a knob 26 across gives q = 6. The tick then runs from
        // 6 left of the centre, down to 4.8 below it, and up to 6 right and 4.8 above.
        const double q = d / 4;
        mark.moveTo(cx - q, cy - 0.1 * q);
        mark.lineTo(cx - 0.5 * q, cy + 0.8 * q);
        mark.lineTo(cx + q, cy - 0.8 * q);
    } else {
        const double r = (d / 3) * 0.5;
        mark.moveTo(cx - r, cy - r);
        mark.lineTo(cx + r, cy + r);
        mark.moveTo(cx - r, cy + r);
        mark.lineTo(cx + r, cy - r);
    }
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(Qt::black, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawPath(mark);
    painter->restore();
}

void yvControl_SwitchButton::setSpace(int value)
{
    if (space != value) {
        space = value;
        update();
    }
}

void yvControl_SwitchButton::setRadius(int value)
{
    if (radius != value) {
        radius = value;
        update();
    }
}

void yvControl_SwitchButton::setChecked(bool value)
{
    // An unknown switch already holds checked as false, so without the first test
    // setChecked(false) would return early and leave it unknown.
    if (!unknown && checked == value)
        return;
    const bool wasUnknown = unknown;
    if (wasUnknown) {
        // Out of the mixed state the knob rests where the state it had (off)
        // puts it; as ever with setChecked it moves at the next press or
        // resize. One announcement tells both changes.
        unknown = false;
        startX = endX = switchmotion::endPosition(width(), height(), checked);
    }
    checked = value;
    notifyChecked(wasUnknown);
    update();
}

void yvControl_SwitchButton::setShowText(bool value)
{
    if (showText != value) {
        showText = value;
        update();
    }
}

void yvControl_SwitchButton::setShowCircle(bool value)
{
    if (showCircle != value) {
        showCircle = value;
        update();
    }
}

// Takes effect at the next press; a slide already running goes on to its end.
void yvControl_SwitchButton::setAnimation(bool value)
{
    if (animation != value) {
        animation = value;
        update();
    }
}

void yvControl_SwitchButton::setBgColorOn(const QColor &color)
{
    if (bgColorOn != color) {
        bgColorOn = color;
        update();
    }
}

void yvControl_SwitchButton::setBgColorOff(const QColor &color)
{
    if (bgColorOff != color) {
        bgColorOff = color;
        update();
    }
}

void yvControl_SwitchButton::setSliderColorOn(const QColor &color)
{
    if (sliderColorOn != color) {
        sliderColorOn = color;
        update();
    }
}

void yvControl_SwitchButton::setSliderColorOff(const QColor &color)
{
    if (sliderColorOff != color) {
        sliderColorOff = color;
        update();
    }
}

void yvControl_SwitchButton::setTextColor(const QColor &color)
{
    if (textColor != color) {
        textColor = color;
        update();
    }
}

void yvControl_SwitchButton::setTextOn(const QString &)
{
}

void yvControl_SwitchButton::setTextOff(const QString &)
{
}

// Holds until the next press, which works the step out again from the size.
void yvControl_SwitchButton::setStep(int value)
{
    if (step != value) {
        step = value;
        update();
    }
}

// Moves the painted knob at once and without a range check; a running slide carries on from the
// new place.
void yvControl_SwitchButton::setStartX(int value)
{
    startX = value;
    update();
}

// Painting does not use endX, so this matters to a running slide only; the next press or resize
// sets it anew.
void yvControl_SwitchButton::setEndX(int value)
{
    endX = value;
    update();
}
