// The "DETECTED DEVICES" panel: owns the serial and HID monitors, turns every
// device they identify into an entry with a new id and a tile, keeps one
// device from appearing twice, and reports a device that went away.
#pragma once

#include "core/model/catalogue.h"
#include "device/monitor_types.h"
#include "pages/device_records.h"

#include <QVector>
#include <QWidget>

#include <mutex>

class QLabel;
class QPushButton;
class QVBoxLayout;
class HIDDeviceMonitorThread;
class SerialMonitorThread;

class yvHomePageWidget_deviceList : public QWidget
{
    Q_OBJECT
public:
    explicit yvHomePageWidget_deviceList(QWidget *parent = nullptr);
    ~yvHomePageWidget_deviceList() override;

    int getDeviceCount() const;
    int getDevicePortInfoList(QVector<_sdevicePortInfo> &out) const;
    int findDevicePortInfo(const QString &productName, const QString &portName, _commuPortInfo &port,
                           QString &id) const;

    HIDDeviceMonitorThread *hidMonitor() const { return m_hidMonitor; }
    SerialMonitorThread *serialMonitor() const { return m_serialMonitor; }
    // The tile of a listed device (null when the id is not listed).
    QPushButton *tileOf(const QString &id) const;

signals:
    void signal_refreshPort(QStringList ports);
    void signal_deviceOffline(QString id);
    void signal_openProductPage(_sProductPortAndConfigInfo info);
    void signal_updateEvent(int event, float value);
    void signal_addDevicePort(_sdevicePortInfo devicePortList);

public slots:
    void slot_handleProductButtonClicked();
    void slot_updateEvent(int event, float value);
    void slot_findNewHIDDevice(_HIDDeviceInformation deviceInfo);
    void slot_findNewSerialDevice(_serialInformation deviceInfo);
    void slot_hidDeviceLoss(QString hidPath);
    void slot_serialDeviceLoss(QString serialName);
    void slot_noityDeviceOpenStatus(QString id, bool open);

protected:
    void changeEvent(QEvent *event) override;

private:
    struct Entry
    {
        QPushButton *tile = nullptr;
        QLabel *nameLabel = nullptr;
        QLabel *captionLabel = nullptr;
        quint32 lastClick = 0;
        _sdevicePortInfo device;
        bool open = false;
    };

    // Takes the entry at index out of the list and deletes its tile; the
    // caller holds the entry mutex.
    QString _subRemoveEntry(int index);
    // A port went away: its entry (any port type) leaves the list and its id
    // is reported offline.
    void _subDeviceLoss(const QString &port, const char *message);
    void _subCreateProduct(Entry *entry, const QString &caption);
    void _subAnnounce(Entry *entry, std::unique_lock<std::mutex> &lock);
    void _subRetranslate();
    void _subApplyFonts();

    mutable std::mutex m_entryMutex;
    QVector<Entry *> m_entries;
    SerialMonitorThread *m_serialMonitor = nullptr;
    HIDDeviceMonitorThread *m_hidMonitor = nullptr;
    float m_dpi = 96.0f;
    float m_zoom = 1.0f;
    QLabel *m_title = nullptr;
    QVBoxLayout *m_tiles = nullptr;
};
