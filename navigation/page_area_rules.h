// Decisions of the page area and its tab bar that need no widget: which
// listed devices the firmware window is offered, the request a listed
// device opens, and the tab grid.
#pragma once

#include "pages/device_records.h"
#include "pages/firmware_rules.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

class yvSVC_protocolParser;

namespace pagearea {

// The Latin-1 text of a descriptor's 256-byte area up to its first zero:
// the HID device path or the COM port name.
QString portString(const _commuPortInfo &port);
// Port types 1, 2 and 3 are device ports; 100 marks an offline page.
bool isDevicePortType(u32_t portType);
constexpr u32_t kOfflinePortType = 100;
// The only dongle vendor whose wireless sets the list window offers.
using firmwarerules::kListedDongleVid;

// One open page as the firmware decisions see it.
struct OpenPage
{
    QString id;
    u32_t productType = 0;
    yvSVC_protocolParser *engine = nullptr;
};

// The records the list window of the firmware upgrade is offered, in list
// order: each carries the engine of its open page (null without one);
// wireless sets (product type 4) that have an open page, and those whose
// VID is not the listed dongle vendor's, are left out.
QVector<_sdevicePortInfo> firmwareListOffer(const QVector<_sdevicePortInfo> &devices,
                                            const QVector<OpenPage> &pages);

// The record of the page's own device for a single-device window: matched
// by the page's id, so an older page of a lost device on the same port can
// never be taken for it. False when the device is no longer listed.
bool ownDeviceRecord(const QVector<_sdevicePortInfo> &devices, const OpenPage &page, _sdevicePortInfo &out);

// The serial number that tells a listed HID device from others of its
// product whichever /dev/hidrawN it has: the HID serial-number string (a
// dongle's own from its identity), else the serial number the device
// reported; empty for a COM port and for a device that has neither.
QString deviceSerialNumber(const _sdevicePortInfo &device);

// The request a listed device opens, field by field as a click on its tile
// makes it (the history reopens a device with the same request); its
// deviceID is the device's serial number, which the history keeps.
_sProductPortAndConfigInfo deviceRequest(const _sdevicePortInfo &device);

// Whether a listed device is the one a history item (request and port name,
// as the offline panel sends them) names: the same product, then, when the
// item knows a serial number, a HID device with the item's VID, PID and
// serial number on whatever port; else the item's port.
bool isHistoryDevice(const _sdevicePortInfo &device, const _sProductPortAndConfigInfo &item,
                     const QString &portName);

// The grid of the tab bar: tabs of width tabWidth and height tabHeight, 5
// pixels apart, in as many columns as the bar's width takes (at least one).
// A tab is as wide as the widest caption asks (captions measured with their
// padding) plus the tab height for its close button, but no wider than the
// bar less its margin: a longer caption is cut to what the bar leaves, and
// never narrower than the narrowest a caption can be cut to.
struct TabGrid
{
    int columns = 1;
    int rows = 0;
    int tabWidth = 0;
    int height = 1; // the bar's fixed height: 1 pixel without tabs
};
constexpr int kTabSpacing = 5;
TabGrid tabGrid(int barWidth, int widestCaption, int tabHeight, int tabs, int narrowestCaption);

} // namespace pagearea
