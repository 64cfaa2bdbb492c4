// How the page area makes the firmware-upgrade and image windows. The page
// area needs nothing of them but their signals and slots, which it connects
// by signature:
//   firmware window: signal_firmwareClose(), signal_noityDeviceOpenStatus(
//     QString,bool); slot_noityFirmwareUpgrade(QString), slot_updateEvent(
//     int,float), slot_addDevicePort(_sdevicePortInfo)
//   image window: signal_viewImageClose(); slot_noityPortLoss(QString),
//     slot_updateEvent(int,float)
// Both are parentless top-level windows that delete themselves on close.
#pragma once

#include "pages/device_records.h"
#include "pages/image_windows_mode.h"

#include <QVector>

#include <functional>

class QWidget;

struct TaskWindowMakers
{
    // The window for one device (opened from its page).
    std::function<QWidget *(const _sdevicePortInfo &device)> firmwareSingle;
    // The window for the listed devices (opened from the device list).
    std::function<QWidget *(const QVector<_sdevicePortInfo> &devices)> firmwareList;
    std::function<QWidget *(const _sdevicePortInfo &device, const _sImageWindowsMode &mode)> image;
};

// The device pages' own windows (tests put stand-ins in their place).
TaskWindowMakers defaultTaskWindowMakers();
