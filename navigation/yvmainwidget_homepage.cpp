#include "navigation/yvmainwidget_homepage.h"

#include "navigation/yvhomepagewidget_devicelist.h"

#include <QHBoxLayout>

yvMainWidget_HomePage::yvMainWidget_HomePage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("yvMainWidget_HomePage"));
    m_deviceList = new yvHomePageWidget_deviceList(this);
    connect(this, &yvMainWidget_HomePage::signal_updateEvent, m_deviceList,
            &yvHomePageWidget_deviceList::slot_updateEvent);
    m_offline = new QWidget(this);
    m_offline->setObjectName(QStringLiteral("yvHomePageWidget_OfflineDevice"));
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_deviceList, 3);
    layout->addWidget(m_offline, 8);
}

void yvMainWidget_HomePage::slot_updateEvent(int event, float value)
{
    if (event == 1)
        m_dpi = value;
    else if (event == 3)
        m_zoom = value;
    emit signal_updateEvent(event, value);
}
