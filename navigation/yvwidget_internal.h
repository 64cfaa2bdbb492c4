// The empty frame between the page area and the bottom bar.
#pragma once

#include <QWidget>

class QTimer;

class yvWidget_Internal : public QWidget
{
    Q_OBJECT
public:
    explicit yvWidget_Internal(QWidget *parent = nullptr);
    float dpi() const { return m_dpi; }
    float zoom() const { return m_zoom; }

signals:
    void signal_updateEvent(int event, float value);

public slots:
    void slot_updateEvent(int event, float value);

private:
    float m_dpi = 96.0f;
    float m_zoom = 1.0f;
    QTimer *m_layoutTimer = nullptr;
};
