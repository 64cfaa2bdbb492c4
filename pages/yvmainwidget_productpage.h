// The holder of one open product page, as the page area keeps it: the
// device page for a product that speaks text commands, STX/ETX commands or
// 0x7E frames (product types 1, 2 and 4), or the label "Unknown device
// type!" for any other. It relays the DPI and zoom broadcast to the device
// page, passes a device loss on only when it is its own device's id, and
// resumes the device page when the firmware or image window closes.
//
// The engine (null for an offline page) is the page area's: it deletes the
// holder first and the engine after it.
#pragma once

#include "pages/device_records.h"

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class yvProductWidget_ProductScanDevice;
class yvSVC_protocolParser;

class yvMainWidget_ProductPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLabelFontSize = 14;

    yvMainWidget_ProductPage(const _sProductPortAndConfigInfo &request, yvSVC_protocolParser *engine,
                             QWidget *parent = nullptr);
    ~yvMainWidget_ProductPage() override;

    // Called by the page area when the firmware-upgrade or image window
    // closes.
    void resumeDevice();

    const _sProductPortAndConfigInfo &request() const { return m_request; }
    yvSVC_protocolParser *engine() const { return m_engine; }
    // The device page, or null for an unknown product type.
    yvProductWidget_ProductScanDevice *devicePage() const { return m_devicePage; }
    // The "Unknown device type!" label, or null.
    QLabel *unknownLabel() const { return m_label; }

signals:
    void signal_updateEvent(int event, float value);
    void signal_deviceOffline(QString id);

public slots:
    void slot_updateEvent(int event, float value);
    void slot_deviceOffline(QString id);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _subFitLabel();

    _sProductPortAndConfigInfo m_request;
    yvSVC_protocolParser *m_engine;
    yvProductWidget_ProductScanDevice *m_devicePage = nullptr;
    QLabel *m_label = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QHBoxLayout *m_row = nullptr;
    float m_zoom = 1.0f;
    float m_dpi = 96.0f;
    QSize m_size;
};
