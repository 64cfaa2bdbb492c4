#include "controls/combo_hover.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QTimer>

yvCommon_ComboHover::yvCommon_ComboHover(QComboBox *combo) : QObject(combo), m_combo(combo)
{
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
        case QEvent::Enter:
            QTimer::singleShot(kOpenDelayMs, combo, [combo] {
                if (combo->testAttribute(Qt::WA_UnderMouse))
                    combo->showPopup();
            });
            return true;
        default:
            break;
        }
    } else if (combo->view() && watched == combo->view()->viewport() && event->type() == QEvent::Leave) {
        QTimer::singleShot(kCloseDelayMs, combo, [this] { closeUnlessHovered(); });
        return true;
    }
    return QObject::eventFilter(watched, event);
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
