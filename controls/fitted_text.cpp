#include "controls/fitted_text.h"

#include "controls/scaling.h"

#include <QEvent>
#include <QFontMetrics>
#include <QStyle>

#include <algorithm>
#include <type_traits>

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

QString buttonText(const QString &text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString shown(const QFontMetrics &metrics, const QString &text, int room)
{
    if (metrics.horizontalAdvance(text) <= room)
        return text;
    if (room <= narrowest(metrics, text))
        return text.left(1) + kEllipsis;
    return metrics.elidedText(text, Qt::ElideRight, room);
}

namespace {
// What a label takes of its width besides its text: its frame and
// margins (a style sheet's border and padding among them), its margin on
// both sides and the indent on the side it is aligned to, as it lays its
// text out. Its own size hint is no measure: it is never below the
// label's minimum width, and it is kept while the text is unchanged.
int labelChrome(const QLabel &label)
{
    int chrome = label.width() - label.contentsRect().width() + 2 * label.margin();
    int indent = label.indent();
    if (indent < 0 && label.frameWidth() > 0)
        indent = label.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - label.margin();
    const Qt::Alignment align = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
    if (indent > 0) {
        if (align & Qt::AlignLeft)
            chrome += indent;
        if (align & Qt::AlignRight)
            chrome += indent;
    }
    return std::max(0, chrome);
}

// What the widget is given to show the text as it is: a button's text
// marks no shortcut key.
template <typename Base> QString displayed(const QString &text)
{
    if constexpr (std::is_base_of_v<QAbstractButton, Base>)
        return buttonText(text);
    else
        return text;
}
} // namespace

template <typename Base>
yvCommon_Fitted<Base>::yvCommon_Fitted(QWidget *parent) : Base(parent)
{
    if constexpr (std::is_same_v<Base, QLabel>)
        Base::setTextFormat(Qt::PlainText);
    Base::setSizePolicy(QSizePolicy::Preferred, Base::sizePolicy().verticalPolicy());
    _subRefit();
}

template <typename Base>
void yvCommon_Fitted<Base>::setFullText(const QString &text)
{
    m_full = text;
    _subRefit();
    Base::updateGeometry();
}

template <typename Base>
void yvCommon_Fitted<Base>::setToolTipZoom(float zoom)
{
    m_zoom = zoom;
    _subRefit();
}

template <typename Base>
QSize yvCommon_Fitted<Base>::sizeHint() const
{
    return m_fullHint;
}

template <typename Base>
QSize yvCommon_Fitted<Base>::minimumSizeHint() const
{
    const QFontMetrics metrics(Base::font());
    return QSize(std::min(m_fullHint.width(), m_chrome + narrowest(metrics, m_full)), m_fullHint.height());
}

template <typename Base>
void yvCommon_Fitted<Base>::resizeEvent(QResizeEvent *event)
{
    Base::resizeEvent(event);
    _subRefit();
}

template <typename Base>
void yvCommon_Fitted<Base>::changeEvent(QEvent *event)
{
    Base::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        _subRefit();
        Base::updateGeometry();
    }
}

template <typename Base>
void yvCommon_Fitted<Base>::_subRefit()
{
    if (m_fitting)
        return;
    m_fitting = true;
    // What the widget takes besides its text: a label's frame, margins and
    // indent, a button's frame, padding and icon (from its own hint for the
    // whole text, which is no less than they need). The text itself is
    // measured with the font's metrics.
    Base::setText(displayed<Base>(m_full));
    const QFontMetrics metrics(Base::font());
    const int whole = metrics.horizontalAdvance(m_full);
    m_fullHint = Base::sizeHint();
    if constexpr (std::is_same_v<Base, QLabel>)
        m_chrome = labelChrome(*this);
    else
        m_chrome = std::max(0, m_fullHint.width() - whole);
    const QString text = whole + m_chrome <= Base::width() || m_full.isEmpty()
                             ? m_full
                             : shown(metrics, m_full, Base::width() - m_chrome);
    if (text != m_full)
        Base::setText(displayed<Base>(text));
    m_cut = text != m_full;
    // The tip takes markup: the text goes into it as text (a product name
    // comes from the device).
    Base::setToolTip(m_cut ? controlscale::zoomedToolTip(m_full.toHtmlEscaped(), m_zoom) : QString());
    Base::setAccessibleName(m_full);
    // Assistive tools take a widget's tip as its description where it has
    // none, markup and all: a cut text is described by the whole text in
    // plain words. A description the owner gave stays.
    const QString description = Base::accessibleDescription();
    if (description.isEmpty() || description == m_ownDescription) {
        m_ownDescription = m_cut ? m_full : QString();
        if (description != m_ownDescription)
            Base::setAccessibleDescription(m_ownDescription);
    }
    m_fitting = false;
}

template class yvCommon_Fitted<QLabel>;
template class yvCommon_Fitted<QPushButton>;

} // namespace fittedtext
