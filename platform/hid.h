// HID devices through hidapi (hidraw backend, loaded as libhidapi-hidraw.so.0):
// the present interfaces, and one open device with report writes and reads
// that always carry a time-out.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstddef>
#include <cstdint>

namespace platform {

struct HidDeviceInfo
{
    QByteArray path; // /dev/hidrawN
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    QString serialNumber;
    QString manufacturer;
    QString product;
    uint16_t releaseNumber = 0;
    int interfaceNumber = -1;
    uint16_t usagePage = 0;
    uint16_t usage = 0;
};

// The HID interfaces present now; 0 for an ID matches any.
QVector<HidDeviceInfo> hidEnumerate(uint16_t vendorId = 0, uint16_t productId = 0);

// The largest report descriptor a device can have.
constexpr size_t kHidMaxReportDescriptor = 4096;

// One open HID device. Writes and reads may come from two threads at once
// (one writer, one reader); open and close belong to the owner.
class HidDevice
{
public:
    HidDevice() = default;
    ~HidDevice();
    HidDevice(const HidDevice &) = delete;
    HidDevice &operator=(const HidDevice &) = delete;

    bool open(const QByteArray &path);
    void close();
    bool isOpen() const { return m_device != nullptr; }
    const QByteArray &path() const { return m_path; }

    // Sends one output report (byte 0 is the report ID). The result is what
    // hidapi returned: the bytes written, or -1. Callers treat anything but
    // the full length as a failed write.
    int write(const uint8_t *report, size_t length);
    // Reads one input report, waiting at most timeoutMs (never forever):
    // bytes read, 0 when nothing came, -1 when the device failed or is gone.
    int read(uint8_t *buffer, size_t capacity, int timeoutMs);
    // The report descriptor: hidapi's hid_get_report_descriptor when the
    // loaded library has it, else the hidraw node's sysfs file. Bytes
    // copied, or -1.
    int reportDescriptor(uint8_t *buffer, size_t capacity);
    // The USB vendor and product ID of the open device: hidapi's
    // hid_get_device_info when the loaded library has it, else the hidraw
    // node's uevent in sysfs. False when neither tells.
    bool ids(uint16_t *vendorId, uint16_t *productId);
    // hidapi's text for the last error of this device.
    QString lastError() const;

private:
    void *m_device = nullptr;
    QByteArray m_path;
};

// The report descriptor of a hidraw node read from
// <sysRoot>/class/hidraw/hidrawN/device/report_descriptor; -1 when the path
// is not a hidraw node or the file cannot be read.
int hidReportDescriptorFromSysfs(const QByteArray &devicePath, uint8_t *buffer, size_t capacity,
                                 const QString &sysRoot = QStringLiteral("/sys"));
// The vendor and product ID of a hidraw node from the HID_ID line of
// <sysRoot>/class/hidraw/hidrawN/device/uevent; false when the path is not a
// hidraw node or the line is missing.
bool hidIdsFromSysfs(const QByteArray &devicePath, uint16_t *vendorId, uint16_t *productId,
                     const QString &sysRoot = QStringLiteral("/sys"));

} // namespace platform
