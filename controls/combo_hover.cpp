#include "controls/combo_hover.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTimer>

namespace {
const char *const kElidedTipProperty = "elidedTip";
}

yvCommon_ComboHover::yvCommon_ComboHover(QComboBox *combo) : QObject(combo), m_combo(combo)
{
    // Hover moves reach the filter whatever the style: a move of the
    // pointer over the box is what arms the opening.
    combo->setAttribute(Qt::WA_Hover);
    combo->installEventFilter(this);
}

QComboBox *yvCommon_ComboHover::liveCombo() const
{
    return qobject_cast<QComboBox *>(m_combo.data());
}

bool yvCommon_ComboHover::eventFilter(QObject *watched, QEvent *event)
{
    QComboBox *combo = liveCombo();
    if (!combo)
        return QObject::eventFilter(watched, event);
    if (watched == combo) {
        switch (event->type()) {
        case QEvent::Wheel:
            event->ignore();
            return true;
        case QEvent::Show:
            combo->view()->viewport()->installEventFilter(this);
            break;
        case QEvent::Paint:
            if (!combo->isEditable()) {
                paintElided(combo);
                return true;
            }
            break;
        case QEvent::Enter:
            // An Enter alone may be a window above closing over a resting
            // pointer (the Settings popup after a language was clicked in
            // its list): the box opens only once the pointer moves over it.
            m_awaitingMove = true;
            return true;
        case QEvent::HoverMove:
            if (m_awaitingMove) {
                m_awaitingMove = false;
                QTimer::singleShot(kOpenDelayMs, combo, [combo] {
                    if (combo->testAttribute(Qt::WA_UnderMouse))
                        combo->showPopup();
                });
            }
            break;
        case QEvent::Leave:
            m_awaitingMove = false;
            break;
        default:
            break;
        }
    } else if (combo->view() && watched == combo->view()->viewport() && event->type() == QEvent::Leave) {
        QTimer::singleShot(kCloseDelayMs, combo, [this] { closeUnlessHovered(); });
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void yvCommon_ComboHover::paintElided(QComboBox *combo)
{
    // What QComboBox paints, with the chosen entry cut with an ellipsis when
    // it is wider than the box's text field (a zoomed font in a box whose
    // width the row fixed); the whole entry is then its tool tip.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = false;
    option.frame = combo->hasFrame();
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    if (combo->view() && combo->view()->isVisible())
        option.state |= QStyle::State_On;
    const QString full = combo->currentText();
    option.currentIcon = combo->itemIcon(combo->currentIndex());
    option.iconSize = combo->iconSize();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    const int room = field.width() - (option.currentIcon.isNull() ? 0 : option.iconSize.width() + 4) - 4;
    option.currentText = combo->fontMetrics().elidedText(full, Qt::ElideRight, qMax(1, room));
    const QString tip = option.currentText == full ? QString() : full;
    if (combo->property(kElidedTipProperty).toString() != tip) {
        combo->setProperty(kElidedTipProperty, tip);
        combo->setToolTip(tip);
    }
    QStylePainter painter(combo);
    painter.setPen(combo->palette().color(QPalette::Text));
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void yvCommon_ComboHover::closeUnlessHovered()
{
    QComboBox *combo = liveCombo();
    if (!combo)
        return;
    QWidget *under = QApplication::widgetAt(QCursor::pos());
    QWidget *popup = combo->view() ? combo->view()->window() : nullptr;
    const bool onBox = under && (under == combo || combo->isAncestorOf(under));
    const bool onList = under && popup && popup != combo->window() && (under == popup || popup->isAncestorOf(under));
    if (!onBox && !onList)
        combo->hidePopup();
}
