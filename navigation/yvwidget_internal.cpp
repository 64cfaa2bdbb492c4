/*
 * Stores the broadcast DPI (event 1) and zoom (event 3) and relays events of other numbers too. A
 * 30 ms timer starts on construction and again when the size changes; its first timeout stops it,
 * so it works as a one-shot.
 */
#include "navigation/yvwidget_internal.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QTimer>

yvWidget_Internal::yvWidget_Internal(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("yvWidget_Internal"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_relayoutTimer = new QTimer(this);
    m_relayoutTimer->setInterval(30);
    connect(m_relayoutTimer, &QTimer::timeout, this, &yvWidget_Internal::slot_timeoutUpdate);
    m_relayoutTimer->start();
}

yvWidget_Internal::~yvWidget_Internal() = default;

void yvWidget_Internal::slot_timeoutUpdate()
{
    m_relayoutTimer->stop();
}

void yvWidget_Internal::slot_updateEvent(int event, float value)
{
    if (event == 1)
        m_dpi = value;
    else if (event == 3)
        m_zoom = value;
    emit signal_updateEvent(event, value);
}

void yvWidget_Internal::resizeEvent(QResizeEvent *event)
{
    // Inside a resize event size() is already the new size, so a repeat of the recorded one does
    // not restart the timer.
    if (size() != m_lastSize) {
        m_lastSize = event->size();
        m_relayoutTimer->start();
    }
    QWidget::resizeEvent(event);
}

void yvWidget_Internal::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
}
