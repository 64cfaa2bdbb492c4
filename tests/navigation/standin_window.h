// A task window as the page area sees it: the signals and slots of the
// firmware-upgrade and image windows by signature, recording what reached it.
#pragma once

#include "pages/device_records.h"
#include "pages/image_windows_mode.h"

#include <QStringList>
#include <QVector>
#include <QWidget>

class StandInWindow : public QWidget
{
    Q_OBJECT
public:
    explicit StandInWindow(const QVector<_sdevicePortInfo> &devices, const _sImageWindowsMode &mode = {})
        : devices(devices), mode(mode)
    {
        resize(400, 300);
    }
    QVector<_sdevicePortInfo> devices;
    _sImageWindowsMode mode;
    QStringList losses;
    QVector<_sdevicePortInfo> added;
    QList<QPair<int, float>> updates;

    // Closes as the real windows do: the close signal, then self-deletion.
    void closeFirmware()
    {
        emit signal_firmwareClose();
        deleteLater();
    }
    void closeImage()
    {
        emit signal_viewImageClose();
        deleteLater();
    }

signals:
    void signal_firmwareClose();
    void signal_viewImageClose();
    void signal_noityDeviceOpenStatus(QString id, bool open);

public slots:
    void slot_noityFirmwareUpgrade(QString id) { losses << id; }
    void slot_noityPortLoss(QString id) { losses << id; }
    void slot_updateEvent(int event, float value) { updates.append({event, value}); }
    void slot_addDevicePort(_sdevicePortInfo device) { added.append(device); }
};
