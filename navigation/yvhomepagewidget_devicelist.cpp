#include "navigation/yvhomepagewidget_devicelist.h"

#include "core/translations.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QVariant>

yvHomePageWidget_deviceList::yvHomePageWidget_deviceList(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("yvHomePageWidget_deviceList"));
    m_title = new QLabel(this);
    m_title->setProperty("fontSize", 14);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    m_tiles = new QVBoxLayout;
    layout->addLayout(m_tiles);
    layout->addStretch(1);
    _subRetranslate();
}

yvHomePageWidget_deviceList::~yvHomePageWidget_deviceList() = default;

void yvHomePageWidget_deviceList::slot_updateEvent(int event, float value)
{
    if (event == 1)
        m_dpi = value;
    else if (event == 3)
        m_zoom = value;
    emit signal_updateEvent(event, value);
}

void yvHomePageWidget_deviceList::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        _subRetranslate();
    QWidget::changeEvent(event);
}

void yvHomePageWidget_deviceList::_subRetranslate()
{
    m_title->setText(yvSVC_translate(QStringLiteral("DETECTED DEVICES")));
}
