#include "navigation/yvwidget_internal.h"

#include <QHBoxLayout>
#include <QTimer>

yvWidget_Internal::yvWidget_Internal(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("yvWidget_Internal"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_layoutTimer = new QTimer(this);
    m_layoutTimer->setInterval(30);
    connect(m_layoutTimer, &QTimer::timeout, m_layoutTimer, &QTimer::stop);
    m_layoutTimer->start();
}

void yvWidget_Internal::slot_updateEvent(int event, float value)
{
    if (event == 1)
        m_dpi = value;
    else if (event == 3)
        m_zoom = value;
    emit signal_updateEvent(event, value);
}
