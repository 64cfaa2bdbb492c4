// The empty frame between the page area and the bottom bar: keeps the DPI and
// zoom and passes every broadcast on unchanged.
#pragma once

#include <QSize>
#include <QWidget>

class QTimer;

class yvWidget_Internal : public QWidget
{
    Q_OBJECT
public:
    explicit yvWidget_Internal(QWidget *parent = nullptr);
    ~yvWidget_Internal() override;

    float dpi() const { return m_dpi; }
    float zoom() const { return m_zoom; }
    QTimer *relayoutTimer() const { return m_relayoutTimer; }

signals:
    void signal_updateEvent(int event, float value);
    void signal_updateChilrenEvent(int event);

public slots:
    void slot_timeoutUpdate();
    void slot_updateEvent(int event, float value);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QTimer *m_relayoutTimer = nullptr;
    QSize m_lastSize{0, 0};
    float m_dpi = 96.0f;
    float m_zoom = 1.0f;
};
