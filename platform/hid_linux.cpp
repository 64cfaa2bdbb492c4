#include "platform/hid.h"

#include "platform/log.h"

#include <QFile>
#include <QRegularExpression>

#include <hidapi.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <dlfcn.h>
#include <mutex>

namespace platform {

namespace {

hid_device *dev(void *p)
{
    return static_cast<hid_device *>(p);
}

// hidapi keeps the text of the last failure outside a device in one
// process-wide string, which hid_init, hid_enumerate and hid_open_path free
// and replace on every call without a lock. The HID monitor and the finders
// it starts call them on their own threads, so two calls at once would free
// the same string twice: every call that touches it holds this mutex.
std::mutex &globalCalls()
{
    static std::mutex mutex;
    return mutex;
}

void ensureInit()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::lock_guard<std::mutex> lock(globalCalls());
        if (hid_init() != 0)
            PLATFORM_LOG(1, "hid_init failed");
    });
}

QString wide(const wchar_t *text)
{
    if (!text)
        return QString();
    return QString::fromWCharArray(text, int(std::wcslen(text)));
}

// hid_get_report_descriptor exists from hidapi 0.14 on; an older library
// (Debian 12 ships 0.13) does not export it.
using DescriptorFunction = int (*)(hid_device *, unsigned char *, size_t);

DescriptorFunction descriptorFunction()
{
    static DescriptorFunction function =
        reinterpret_cast<DescriptorFunction>(dlsym(RTLD_DEFAULT, "hid_get_report_descriptor"));
    return function;
}

// hid_get_device_info exists from hidapi 0.13 on.
using InfoFunction = hid_device_info *(*)(hid_device *);

InfoFunction infoFunction()
{
    static InfoFunction function = reinterpret_cast<InfoFunction>(dlsym(RTLD_DEFAULT, "hid_get_device_info"));
    return function;
}

// The sysfs folder of a hidraw node's device, or empty when the path is no
// /dev/hidrawN.
QString hidrawDeviceFolder(const QByteArray &devicePath, const QString &sysRoot)
{
    static const QRegularExpression node(QStringLiteral("^/dev/(hidraw[0-9]+)$"));
    const QRegularExpressionMatch m = node.match(QString::fromLatin1(devicePath));
    if (!m.hasMatch())
        return QString();
    return sysRoot + "/class/hidraw/" + m.captured(1) + "/device";
}

} // namespace

QVector<HidDeviceInfo> hidEnumerate(uint16_t vendorId, uint16_t productId)
{
    ensureInit();
    QVector<HidDeviceInfo> list;
    std::lock_guard<std::mutex> lock(globalCalls());
    hid_device_info *all = hid_enumerate(vendorId, productId);
    for (hid_device_info *d = all; d; d = d->next) {
        HidDeviceInfo info;
        info.path = QByteArray(d->path ? d->path : "");
        info.vendorId = d->vendor_id;
        info.productId = d->product_id;
        info.serialNumber = wide(d->serial_number);
        info.manufacturer = wide(d->manufacturer_string);
        info.product = wide(d->product_string);
        info.releaseNumber = d->release_number;
        info.interfaceNumber = d->interface_number;
        info.usagePage = d->usage_page;
        info.usage = d->usage;
        list.append(info);
    }
    hid_free_enumeration(all);
    return list;
}

HidDevice::~HidDevice()
{
    close();
}

bool HidDevice::open(const QByteArray &path)
{
    if (m_device)
        return false;
    ensureInit();
    hid_device *d = nullptr;
    QString error;
    {
        std::lock_guard<std::mutex> lock(globalCalls());
        d = hid_open_path(path.constData());
        if (!d)
            error = wide(hid_error(nullptr)); // copied before another call frees it
    }
    if (!d) {
        PLATFORM_LOG(4, "hid_open_path %s failed: %s", path.constData(), qPrintable(error));
        return false;
    }
    m_device = d;
    m_path = path;
    return true;
}

void HidDevice::close()
{
    if (!m_device)
        return;
    hid_close(dev(m_device));
    m_device = nullptr;
}

int HidDevice::write(const uint8_t *report, size_t length)
{
    if (!m_device || !report || length == 0)
        return -1;
    return hid_write(dev(m_device), report, length);
}

int HidDevice::read(uint8_t *buffer, size_t capacity, int timeoutMs)
{
    if (!m_device || !buffer || capacity == 0)
        return -1;
    // hidapi reads without end for a negative time-out; never ask for that.
    return hid_read_timeout(dev(m_device), buffer, capacity, std::max(timeoutMs, 0));
}

int HidDevice::reportDescriptor(uint8_t *buffer, size_t capacity)
{
    if (!m_device || !buffer || capacity == 0)
        return -1;
    if (DescriptorFunction f = descriptorFunction())
        return f(dev(m_device), buffer, capacity);
    return hidReportDescriptorFromSysfs(m_path, buffer, capacity);
}

bool HidDevice::ids(uint16_t *vendorId, uint16_t *productId)
{
    if (!m_device || !vendorId || !productId)
        return false;
    if (InfoFunction f = infoFunction()) {
        // The library fills the record on first use and keeps it with the
        // device (it looks the node up through udev: one call at a time).
        std::lock_guard<std::mutex> lock(globalCalls());
        if (const hid_device_info *info = f(dev(m_device))) {
            *vendorId = info->vendor_id;
            *productId = info->product_id;
            return true;
        }
    }
    return hidIdsFromSysfs(m_path, vendorId, productId);
}

QString HidDevice::lastError() const
{
    return m_device ? wide(hid_error(dev(m_device))) : QString();
}

int hidReportDescriptorFromSysfs(const QByteArray &devicePath, uint8_t *buffer, size_t capacity,
                                 const QString &sysRoot)
{
    const QString folder = hidrawDeviceFolder(devicePath, sysRoot);
    if (folder.isEmpty() || !buffer)
        return -1;
    QFile file(folder + "/report_descriptor");
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.read(qint64(std::min(capacity, kHidMaxReportDescriptor)));
    if (bytes.isEmpty() && file.error() != QFileDevice::NoError)
        return -1;
    std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
    return int(bytes.size());
}

bool hidIdsFromSysfs(const QByteArray &devicePath, uint16_t *vendorId, uint16_t *productId,
                     const QString &sysRoot)
{
    const QString folder = hidrawDeviceFolder(devicePath, sysRoot);
    if (folder.isEmpty() || !vendorId || !productId)
        return false;
    QFile file(folder + "/uevent");
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // "HID_ID=0003:000034EB:00001203": bus, vendor and product in hex.
    static const QRegularExpression line(
        QStringLiteral("^HID_ID=[0-9A-Fa-f]{4}:([0-9A-Fa-f]{8}):([0-9A-Fa-f]{8})$"),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(QString::fromLatin1(file.read(4096)));
    if (!m.hasMatch())
        return false;
    const uint32_t vendor = m.captured(1).toUInt(nullptr, 16);
    const uint32_t product = m.captured(2).toUInt(nullptr, 16);
    if (vendor > 0xFFFF || product > 0xFFFF)
        return false;
    *vendorId = uint16_t(vendor);
    *productId = uint16_t(product);
    return true;
}

} // namespace platform
