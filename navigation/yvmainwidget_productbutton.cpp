#include "navigation/yvmainwidget_productbutton.h"

#include "core/model/catalogue.h"
#include "core/translations.h"

#include <QHBoxLayout>

yvMainWidget_ProductButton::yvMainWidget_ProductButton(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("yvMainWidget_ProductButton"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
}

void yvMainWidget_ProductButton::slot_updateEvent(int event, float value)
{
    if (event == 1)
        m_dpi = value;
    else if (event == 3)
        m_zoom = value;
    emit signal_updateEvent(event, value);
}

QString yvMainWidget_ProductButton::portTypeText(u32_t portType, const QString &port)
{
    switch (portType) {
    case 1:
        return QStringLiteral("HIDDEV");
    case 2:
        return port;
    case 3:
        return QStringLiteral("HIDPOS");
    case kHistroyOfflinePortType:
        return yvSVC_translate(QStringLiteral("OFFLINE"));
    default:
        return yvSVC_translate(QStringLiteral("UNKNOW"));
    }
}
