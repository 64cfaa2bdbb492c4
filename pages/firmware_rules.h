// The decisions of the firmware-upgrade window that need no widget: what a
// device entry shows, which upgrade path and which file a device takes, how
// a progress code is handled, which boot loader a wireless device became,
// the module special-set frames and the window's minimum size. Plain
// functions, tested as tables.
#pragma once

#include "pages/device_records.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QVector>

#include <cstdint>

// One present boot-loader interface (VID 0xFACE, PID 0x4D85).
struct _sWLHIDDeviceInfo
{
    QString path;   // the interface's device path
    uint32_t PID = 0;
    uint32_t VID = 0;
    QString serial; // the HID serial-number string
};

namespace firmwarerules {

// The boot loader a wireless device becomes while it takes new firmware.
constexpr uint16_t kLoaderVid = 0xFACE;
constexpr uint16_t kLoaderPid = 0x4D85;
// The serial number a loader reports when it does not know its device's.
constexpr char kFallbackLoaderSerial[] = "00000000011C";
// Dongles of this vendor take part in the list form's upgrades.
constexpr uint32_t kListedDongleVid = 0x0461;

// A value of the device-information map: missing keys read as empty,
// numbers as decimal (0 when the text is not one).
QString infoText(const _sdevicePortInfo &device, const char *key);
int infoNumber(const _sdevicePortInfo &device, const char *key);

// The text of the combo row of a device: the COM port name (port type 2) or
// the HID device path (1 and 3); empty for other port types, which get no
// row.
QString rowText(const _sdevicePortInfo &device);

// "Device Name": the product name, for a wireless set followed by a blank
// and "REMOTE" (its own "productType" is 1) or "DONGLE" in double quotation
// marks.
QString deviceName(const _sdevicePortInfo &device);
// "0x001A": upper-case hexadecimal, at least four digits.
QString hexId(uint32_t value);

// Encrypted firmware containers are decrypted first for the text-mode
// devices (productType 2, or a dongle with a text-mode remote) of the
// platform "desktop".
bool needsDecryption(const _sdevicePortInfo &device);

// What a progress code of the engine means to the window.
enum class CodeAction
{
    Progress,        // 0 to 10000 (and anything below): the bar moves
    NoCancel,        // 10001: the device writes its flash
    KeepAlive,       // 10002 to 19999: the time-out starts again
    Success,         // 20000
    LoaderSwitched,  // 20008: the wireless device became its boot loader
    Failure,         // any other code from 20000 up
};
CodeAction classifyCode(int code);

// The boot loader to use among the present loaders for a device of serial
// number `serial`: a real serial takes only the loader reporting it; an
// empty serial or the fallback serial takes a loader only when it is the
// only one present (and, for the fallback, reports it). -1 when none may be
// taken.
int chooseLoader(const QVector<_sWLHIDDeviceInfo> &present, const QString &serial);

// The 0x7E frames that put a dongle's radio module into its special set
// before an upgrade of the remote and take it out again afterwards: types
// 0x06 and 0x07 with an empty payload.
QByteArray enterModuleFrame();
QByteArray leaveModuleFrame();

// The window's minimum size from the widest left text w and the font
// height h (pixels), the zoom and the DPI.
QSize minimumSize(int w, int h, float zoom, float dpi);

} // namespace firmwarerules
