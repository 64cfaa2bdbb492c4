// The tab bar of open product pages.
#pragma once

#include <QWidget>

class yvMainWidget_ProductButton : public QWidget
{
    Q_OBJECT
public:
    explicit yvMainWidget_ProductButton(QWidget *parent = nullptr);

signals:
    void signal_updateEvent(int event, float value);

public slots:
    void slot_updateEvent(int event, float value);

private:
    float m_dpi = 96.0f;
    float m_zoom = 1.0f;
};
