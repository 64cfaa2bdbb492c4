// The tab bar of open product pages.
#pragma once

#include "core/types.h"

#include <QString>
#include <QWidget>

class yvMainWidget_ProductButton : public QWidget
{
    Q_OBJECT
public:
    explicit yvMainWidget_ProductButton(QWidget *parent = nullptr);

    // The caption of a port in a tab and in a history item: "HIDDEV" (1),
    // the port string itself (2, a COM port name), "HIDPOS" (3), the
    // translated "OFFLINE" (100), else the translated "UNKNOW".
    static QString portTypeText(u32_t portType, const QString &port);

signals:
    void signal_updateEvent(int event, float value);

public slots:
    void slot_updateEvent(int event, float value);

private:
    float m_dpi = 96.0f;
    float m_zoom = 1.0f;
};
