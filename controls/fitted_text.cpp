#include "controls/fitted_text.h"

#include "controls/scaling.h"

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>

namespace fittedtext {

namespace {
const QChar kEllipsis(0x2026);
}

int narrowest(const QFontMetrics &metrics, const QString &text)
{
    const int whole = metrics.horizontalAdvance(text);
    if (text.size() <= 1)
        return whole;
    return std::min(whole, metrics.horizontalAdvance(text.left(1) + kEllipsis));
}

QString shown(const QFontMetrics &metrics, const QString &text, int room)
{
    if (metrics.horizontalAdvance(text) <= room)
        return text;
    if (room <= narrowest(metrics, text))
        return text.left(1) + kEllipsis;
    return metrics.elidedText(text, Qt::ElideRight, room);
}

template <typename Show, typename Hint>
void Fit::refit(QWidget *widget, Show showText, Hint baseHint)
{
    if (m_fitting)
        return;
    m_fitting = true;
    // What the widget takes besides its text, from its own hint for the
    // whole text (frame, padding, an icon).
    showText(full);
    const QFontMetrics metrics(widget->font());
    m_fullHint = baseHint();
    m_chrome = std::max(0, m_fullHint.width() - metrics.horizontalAdvance(full));
    const QString text = m_fullHint.width() <= widget->width() || full.isEmpty()
                             ? full
                             : shown(metrics, full, widget->width() - m_chrome);
    if (text != full)
        showText(text);
    finish(widget, text);
    m_fitting = false;
}

void Fit::finish(QWidget *widget, const QString &shownText)
{
    cut = shownText != full;
    widget->setToolTip(cut ? controlscale::zoomedToolTip(full, zoom) : QString());
    widget->setAccessibleName(full);
}

QSize Fit::sizeHint(const QWidget *) const
{
    return m_fullHint;
}

QSize Fit::minimumSizeHint(const QWidget *widget) const
{
    const QFontMetrics metrics(widget->font());
    return QSize(std::min(m_fullHint.width(), m_chrome + narrowest(metrics, full)), m_fullHint.height());
}

} // namespace fittedtext

// --- Label ----------------------------------------------------------------------

yvCommon_FittedLabel::yvCommon_FittedLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
    _subRefit();
}

void yvCommon_FittedLabel::setFullText(const QString &text)
{
    m_fit.full = text;
    _subRefit();
    updateGeometry();
}

void yvCommon_FittedLabel::setToolTipZoom(float zoom)
{
    m_fit.zoom = zoom;
    _subRefit();
}

QSize yvCommon_FittedLabel::sizeHint() const
{
    return m_fit.sizeHint(this);
}

QSize yvCommon_FittedLabel::minimumSizeHint() const
{
    return m_fit.minimumSizeHint(this);
}

void yvCommon_FittedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    _subRefit();
}

void yvCommon_FittedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        _subRefit();
        updateGeometry();
    }
}

void yvCommon_FittedLabel::_subRefit()
{
    m_fit.refit(
        this, [this](const QString &text) { QLabel::setText(text); }, [this] { return QLabel::sizeHint(); });
}

// --- Button ---------------------------------------------------------------------

yvCommon_FittedButton::yvCommon_FittedButton(QWidget *parent) : QPushButton(parent)
{
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
    _subRefit();
}

void yvCommon_FittedButton::setFullText(const QString &text)
{
    m_fit.full = text;
    _subRefit();
    updateGeometry();
}

void yvCommon_FittedButton::setToolTipZoom(float zoom)
{
    m_fit.zoom = zoom;
    _subRefit();
}

QSize yvCommon_FittedButton::sizeHint() const
{
    return m_fit.sizeHint(this);
}

QSize yvCommon_FittedButton::minimumSizeHint() const
{
    return m_fit.minimumSizeHint(this);
}

void yvCommon_FittedButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    _subRefit();
}

void yvCommon_FittedButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        _subRefit();
        updateGeometry();
    }
}

void yvCommon_FittedButton::_subRefit()
{
    m_fit.refit(
        this, [this](const QString &text) { QPushButton::setText(text); },
        [this] { return QPushButton::sizeHint(); });
}
