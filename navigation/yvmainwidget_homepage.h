// The home page: the detected-device list on the left and the offline
// catalogue on the right.
#pragma once

#include <QWidget>

class yvHomePageWidget_deviceList;

class yvMainWidget_HomePage : public QWidget
{
    Q_OBJECT
public:
    explicit yvMainWidget_HomePage(QWidget *parent = nullptr);
    yvHomePageWidget_deviceList *deviceList() const { return m_deviceList; }

signals:
    void signal_updateEvent(int event, float value);

public slots:
    void slot_updateEvent(int event, float value);

private:
    float m_dpi = 96.0f;
    float m_zoom = 1.0f;
    yvHomePageWidget_deviceList *m_deviceList = nullptr;
    QWidget *m_offline = nullptr;
};
