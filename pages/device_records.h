// The records that travel between the detected-device list, the page area
// and the firmware and image windows; copied by value through queued signals.
#pragma once

#include "core/types.h"
#include "device/commu_types.h"

#include <QMap>
#include <QMetaType>
#include <QString>

class yvSVC_protocolParser;

// One listed device.
struct _sdevicePortInfo
{
    _commuPortInfo portInfo;
    u32_t PID = 0;
    u32_t VID = 0;
    u32_t productType = 0;  // protocol kind 1, 2 or 4
    u32_t compoistType = 0; // 2 for a dongle whose remote speaks STX/ETX, else 0
    QString id;             // braced UUID of the entry
    QMap<QString, QString> deviceInfo;
    // The engine of the device's open page, set by the page area before the
    // record goes to a window; the windows borrow it. Null in the list.
    yvSVC_protocolParser *parser = nullptr;
};

// A request to open a product page.
struct _sProductPortAndConfigInfo
{
    QString id;
    QString productName;
    QString subProductName;
    QString platform;
    QString subPlatform;
    QString deviceID;
    u32_t PID = 0;
    u32_t VID = 0;
    u32_t online = 0;        // 1 detected device, 0 offline product
    u32_t productType = 0;   // protocol kind 1, 2 or 4
    u32_t compoistType = 0;  // 2 for a dongle whose remote speaks STX/ETX, else 0
    _commuPortInfo portInfo; // all zero for an offline product
    QMap<QString, QString> deviceInfo;
};

Q_DECLARE_METATYPE(_sdevicePortInfo)
Q_DECLARE_METATYPE(_sProductPortAndConfigInfo)
