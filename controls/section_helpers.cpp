/*
 * Opens and closes page sections by animating a fixed height, and carries the state that the title
 * button, the accordion and the broadcasts share. A click reaches toggle, which flips m_open and
 * hands the body to openBody or closeBody; both go through animateHeight, with m_animation as the
 * one place for a running animation. Resizes, broadcasts and language changes end in the
 * subclass's _subLayout. A subclass calls makeTitleButton before layoutTitleButton, which uses the
 * button without a null test.
 */
#include "controls/section_helpers.h"

#include "controls/composite_resources.h"
#include "controls/scaling.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QPushButton>
#include <QResizeEvent>

namespace {

// No point size here: setScaledFont gives it, so that it can follow the zoom.
const char kTitleButtonStyle[] = "QPushButton { color: white; border: none; background-color: #012B49; "
                                 "border-radius: 5px; font-family: \"Microsoft YaHei\"; font-weight: bold; "
                                 "text-align: center; outline: none; }";

} // namespace

namespace sections {

void animateHeight(QPointer<QPropertyAnimation> &running, QObject *owner, QWidget *animated, int from, int to,
                   int ms, QEasingCurve::Type easing)
{
    // Stopped before its end, an animation emits no finished(), so an interrupted closing does not
    // reach the hide() that closeBody connects.
    if (running)
        running->stop();
    // The empty property name means that the animation writes nothing by itself; the height is set
    // by the valueChanged handler below, which is dropped with `animated`.
    auto *animation = new QPropertyAnimation(owner, QByteArray());
    animation->setDuration(ms);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setEasingCurve(easing);
    QObject::connect(animation, &QVariantAnimation::valueChanged, animated,
                     [animated](const QVariant &value) { animated->setFixedHeight(value.toInt()); });
    running = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void startClosed(QWidget *body)
{
    QSizePolicy policy = body->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    body->setSizePolicy(policy);
    body->setFixedHeight(0);
    body->setEnabled(false);
    body->hide();
}

void openBody(QPointer<QPropertyAnimation> &running, QObject *owner, QWidget *body, int from,
              const std::function<int()> &full, int ms, QEasingCurve::Type easing)
{
    body->setEnabled(true);
    body->show();
    animateHeight(running, owner, body, from, full(), ms, easing);
}

void closeBody(QPointer<QPropertyAnimation> &running, QObject *owner, QWidget *body, QWidget *focusHome,
               int from, int ms, QEasingCurve::Type easing)
{
    const QWidget *focus = QApplication::focusWidget();
    // Moved before the body is disabled, as Qt would otherwise pass the focus on to the next
    // widget in the tab order by itself.
    if (focus && body->isAncestorOf(focus) && focusHome)
        focusHome->setFocus(Qt::OtherFocusReason);
    body->setEnabled(false);
    animateHeight(running, owner, body, from, 0, ms, easing);
    // Hidden only once it is 0 px high; an opening that stops this
    // animation first keeps the body shown.
    QObject::connect(running.data(), &QAbstractAnimation::finished, body, [body] {
        if (!body->isEnabled())
            body->hide();
    });
}

} // namespace sections

yvControl_WxpandSection::yvControl_WxpandSection(const QString &title, const QString &iconPath, QWidget *parent)
    : QWidget(parent), m_title(title), m_iconPath(iconPath)
{
    initCompositeResources();
    m_resize = new yvCommon_ResizeCoalescer(this);
    connect(m_resize, &yvCommon_ResizeCoalescer::settled, this, &yvControl_WxpandSection::slot_timeoutTimer);
}

yvControl_WxpandSection::~yvControl_WxpandSection()
{
    // A running animation has no parent; it must not outlive what it sizes.
    if (m_animation)
        m_animation->stop();
}

void yvControl_WxpandSection::makeTitleButton(float scale)
{
    m_titleButton = new yvCommon_FittedButton(this);
    connect(m_titleButton, &QPushButton::clicked, this, &yvControl_WxpandSection::slot_titleButtonClicked);
    m_titleButton->setStyleSheet(QString::fromLatin1(kTitleButtonStyle));
    controlscale::setScaledFont(m_titleButton, kTitleFontSize, scale);
    m_titleButton->setCursor(Qt::PointingHandCursor);
}

// A font 25 px high gives a button of 45 px with a 25 x 25 icon.
void yvControl_WxpandSection::layoutTitleButton()
{
    const QFont font = m_titleButton->font();
    const int h = QFontMetrics(font).height();
    m_titleButton->setFixedHeight(h + 20);
    m_titleButton->setIcon(QIcon(m_iconPath));
    m_titleButton->setIconSize(QSize(h, h));
    m_titleButton->setFont(font);
    m_titleButton->setToolTipZoom(m_zoom);
}

// m_open flips before the body moves, because retargetOpening and slot_noityExpand read it. The
// signal comes last, when this section's own state is settled; a closing emits none here, so
// closing the other sections in answer to it sets off no further announcements.
void yvControl_WxpandSection::toggle(QWidget *animated, const std::function<int()> &full, int ms)
{
    if (!m_titleButton)
        return;
    QFont font = m_titleButton->font();
    m_open = !m_open;
    if (m_open)
        sections::openBody(m_animation, this, animated, 0, full, ms);
    else
        sections::closeBody(m_animation, this, animated, m_titleButton, full(), ms);
    font.setUnderline(m_open);
    m_titleButton->setFont(font);
    if (m_open)
        emit signal_noityExpand(m_title);
}

void yvControl_WxpandSection::retargetOpening(int full)
{
    // A closing animation runs with m_open false and must still end at 0, so it is left alone.
    if (m_open && m_animation && m_animation->state() == QAbstractAnimation::Running)
        m_animation->setEndValue(full);
}

void yvControl_WxpandSection::slot_timeoutTimer()
{
    m_resize->stop();
    _subLayout();
}

void yvControl_WxpandSection::slot_noityExpand(const QString &text)
{
    if (text != m_title && m_open)
        slot_titleButtonClicked();
}

void yvControl_WxpandSection::slot_updateEvent(int code, float value)
{
    if (controlscale::takeBroadcast(code, value, m_dpi, m_zoom)) {
        // Fonts come before the layout, since layoutTitleButton measures the font in use.
        _subRefont();
        _subLayout();
    }
    emit signal_updateEvent(code, value);
}

void yvControl_WxpandSection::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        _subRetranslate();
        _subLayout();
    }
    QWidget::changeEvent(event);
}

void yvControl_WxpandSection::resizeEvent(QResizeEvent *event)
{
    m_resize->noteSize(event->size());
    QWidget::resizeEvent(event);
}
