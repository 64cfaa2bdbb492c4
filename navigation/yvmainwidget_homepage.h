// The home page: the detected-device list on the left and, on the right,
// either the offline panel (catalogue and history) or the page of one
// product series. It turns a click on an offline product into a request to
// open an offline page, and passes the page area's questions about detected
// devices on to the device list.
#pragma once

#include "core/types.h"
#include "pages/device_records.h"

#include <QString>
#include <QVector>
#include <QWidget>

class QHBoxLayout;
class yvHomePageWidget_deviceList;
class yvHomePageWidget_OfflineDevice;
class yvHomePageWidget_productSeries;

class yvMainWidget_HomePage : public QWidget
{
    Q_OBJECT
public:
    explicit yvMainWidget_HomePage(QWidget *parent = nullptr);

    yvHomePageWidget_deviceList *deviceList() const { return m_deviceList; }
    yvHomePageWidget_OfflineDevice *offlinePanel() const { return m_offline; }
    // The series page shown or kept hidden; null when there is none.
    yvHomePageWidget_productSeries *seriesPage() const { return m_series; }

    // Answered by the device list.
    int getDeviceCount() const;
    int getDevicePortInfoList(QVector<_sdevicePortInfo> &out) const;
    int findDevicePortInfo(const _sProductPortAndConfigInfo &item, const QString &portName,
                           _sdevicePortInfo &device) const;

    // As narrow as the device list at its least beside the right side's
    // minimum: where the window is narrower than both ask for, the list
    // gives way.
    QSize minimumSizeHint() const override;

signals:
    void signal_updateEvent(int event, float dpi);
    void signal_openProductPage(_sProductPortAndConfigInfo info);

public slots:
    void slot_updateEvent(int event, float value);
    void slot_openProductSeries(QString name);
    void slot_backClickedHandle();
    void slot_productClick(QString product, QString id, u32_t productType);
    void slot_showHomePage();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Back to the offline panel, keeping a series page hidden.
    void _subShowOfflinePanel();
    // The right side shown: the offline panel or the series page.
    QWidget *_subRightSide() const;
    // Gives the device list the room the width leaves it beside what the
    // right side keeps.
    void _subShareWidth();

    float m_dpi = 96.0f;
    float m_zoom = 1.0f;
    QHBoxLayout *m_layout = nullptr;
    yvHomePageWidget_deviceList *m_deviceList = nullptr;
    yvHomePageWidget_OfflineDevice *m_offline = nullptr;
    yvHomePageWidget_productSeries *m_series = nullptr;
};
