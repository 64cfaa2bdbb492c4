// The "DETECTED DEVICES" panel: owns the serial and HID monitors and shows a
// tile for every device they identify.
#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

class yvHomePageWidget_deviceList : public QWidget
{
    Q_OBJECT
public:
    explicit yvHomePageWidget_deviceList(QWidget *parent = nullptr);
    ~yvHomePageWidget_deviceList() override;

signals:
    void signal_updateEvent(int event, float value);

public slots:
    void slot_updateEvent(int event, float value);

protected:
    void changeEvent(QEvent *event) override;

private:
    void _subRetranslate();

    float m_dpi = 96.0f;
    float m_zoom = 1.0f;
    QLabel *m_title = nullptr;
    QVBoxLayout *m_tiles = nullptr;
};
