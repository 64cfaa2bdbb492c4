/*
 * Decides which records go to the firmware window, which record belongs to a page and whether a
 * history item names a listed device, and works out the tab bar's grid, from plain values and
 * without state of its own. Pages and records meet by id, while history items meet records by
 * product and then by serial number or port. deviceSerialNumber serves both deviceRequest and
 * isHistoryDevice, so the serial number a request carries is the one compared later.
 */
#include "navigation/page_area_rules.h"

#include "device/monitor_types.h"

#include <algorithm>

namespace pagearea {

QString portString(const _commuPortInfo &port)
{
    return QString::fromLatin1(commuPortName(port));
}

bool isDevicePortType(u32_t portType)
{
    return portType == 1 || portType == 2 || portType == 3;
}

QVector<_sdevicePortInfo> firmwareListOffer(const QVector<_sdevicePortInfo> &devices,
                                            const QVector<OpenPage> &pages)
{
    QVector<_sdevicePortInfo> offer;
    // Copied on purpose: the parser is overwritten below, and the caller's list must keep its own.
    for (_sdevicePortInfo record : devices) {
        record.parser = nullptr;
        bool drop = false;
        for (const OpenPage &page : pages) {
            if (page.id != record.id)
                continue;
            // A wireless set with an open page is upgraded from that page.
            if (record.productType == 4)
                drop = true;
            else
                record.parser = page.engine;
            break;
        }
        if (record.productType == 4 && record.VID != kListedDongleVid)
            drop = true;
        if (!drop)
            offer.append(record);
    }
    return offer;
}

bool ownDeviceRecord(const QVector<_sdevicePortInfo> &devices, const OpenPage &page, _sdevicePortInfo &out)
{
    for (const _sdevicePortInfo &record : devices) {
        if (record.id == page.id && isDevicePortType(record.portInfo.portType)) {
            out = record;
            out.parser = page.engine;
            return true;
        }
    }
    return false;
}

QString deviceSerialNumber(const _sdevicePortInfo &device)
{
    const u32_t type = device.portInfo.portType;
    if (type != 1 && type != 3)
        return QString();
    // The order of the keys is the precedence: the second is read only when the first holds no
    // usable serial number.
    for (const char *key : {"serianNumber", "serialID"}) {
        const QString serial = device.deviceInfo.value(QLatin1String(key));
        if (yvSVC_hasSerialNumber(serial))
            return serial;
    }
    return QString();
}

_sProductPortAndConfigInfo deviceRequest(const _sdevicePortInfo &device)
{
    _sProductPortAndConfigInfo info;
    info.id = device.id;
    info.productName = device.deviceInfo.value(QStringLiteral("productName"));
    info.platform = device.deviceInfo.value(QStringLiteral("platform"));
    info.deviceID = deviceSerialNumber(device);
    info.PID = device.PID;
    info.VID = device.VID;
    info.online = 1;
    info.productType = device.productType;
    info.compoistType = device.compoistType;
    info.portInfo = device.portInfo;
    info.deviceInfo = device.deviceInfo;
    return info;
}

bool isHistoryDevice(const _sdevicePortInfo &device, const _sProductPortAndConfigInfo &item,
                     const QString &portName)
{
    if (device.deviceInfo.value(QStringLiteral("productName")) != item.productName)
        return false;
    // A known serial number settles the answer; when it differs, the port is not tried as a
    // fallback.
    if (yvSVC_hasSerialNumber(item.deviceID))
        return device.VID == item.VID && device.PID == item.PID && deviceSerialNumber(device) == item.deviceID;
    return portString(device.portInfo) == portName;
}

TabGrid tabGrid(int barWidth, int widestCaption, int tabHeight, int tabs, int narrowestCaption)
{
    TabGrid grid;
    if (tabs <= 0)
        return grid;
    const int room = barWidth - 10 - tabHeight;
    // With a bar of 400, tabs 30 high and captions from 60 to 150, room is 360 and a tab is 180
    // wide; 390 / 185 gives 2 columns, so 5 tabs take 3 rows and a height of 3 * 30 + 2 * 5 = 100.
    grid.tabWidth =
        std::max(std::min(widestCaption, room), std::min(narrowestCaption, widestCaption)) + tabHeight;
    grid.columns = std::max(1, (barWidth - 10) / (grid.tabWidth + kTabSpacing));
    grid.rows = (tabs + grid.columns - 1) / grid.columns;
    // The rows stand kTabSpacing apart; the bar must hold the gaps too.
    grid.height = grid.rows * tabHeight + kTabSpacing * (grid.rows - 1);
    return grid;
}

} // namespace pagearea
