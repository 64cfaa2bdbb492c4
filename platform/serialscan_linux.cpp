/*
 * Checks that the folders can be read before handing over to the enumeration functions, so that a
 * failed listing can be told from an empty one. A link folder named in the environment takes the
 * place of the device tree. The USB lookup works on one port at a time, climbing sysfs from its
 * tty until a folder holds both ID files.
 */
#include "platform/serialscan.h"

#include "platform/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace platform {

namespace {

// Whether a folder can be listed now; a folder that does not exist counts
// as readable when it is optional.
bool listable(const QString &folder, bool optional)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat st;
    // Only ENOENT excuses an optional folder; one that exists but cannot be opened fails here even
    // when optional.
    if (::stat(path.constData(), &st) != 0)
        return optional && errno == ENOENT;
    DIR *dir = ::opendir(path.constData());
    if (!dir)
        return false;
    ::closedir(dir);
    return true;
}

bool readHexId(const QString &file, uint16_t *value)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bool ok = false;
    // Trimming drops the newline that ends a sysfs value: "1a2b\n" parses to 0x1A2B, 6699.
    // Anything above 16 bits is refused rather than cut short.
    const uint v = QString::fromLatin1(f.read(16)).trimmed().toUInt(&ok, 16);
    if (!ok || v > 0xFFFF)
        return false;
    *value = uint16_t(v);
    return true;
}

} // namespace

bool scanSerialPorts(QVector<SerialPortEntry> *out)
{
    const QString links = qEnvironmentVariable(kSerialLinksVariable);
    if (links.isEmpty())
        return scanSerialPorts(out, QStringLiteral("/dev"), QStringLiteral("/sys"));
    out->clear();
    if (!listable(links, false)) {
        PLATFORM_LOG(2, "cannot list the serial links in %s (errno %d)", qPrintable(links), errno);
        return false;
    }
    *out = enumerateLinkedSerialPorts(links);
    return true;
}

bool scanSerialPorts(QVector<SerialPortEntry> *out, const QString &devRoot, const QString &sysRoot)
{
    // Cleared before the check, so no old list is left behind when the result is false.
    out->clear();
    if (!listable(devRoot, false) || !listable(devRoot + QStringLiteral("/serial/by-id"), true)) {
        PLATFORM_LOG(2, "cannot list the serial ports below %s (errno %d)", qPrintable(devRoot), errno);
        return false;
    }
    *out = enumerateSerialPortsIn(devRoot, sysRoot);
    return true;
}

bool serialPortUsbIds(const SerialPortEntry &port, uint16_t *vendorId, uint16_t *productId,
                      const QString &sysRoot)
{
    *vendorId = 0;
    *productId = 0;
    // For /dev/pts/3 the node is "3", which has no entry in the tty class, so the canonical path
    // below comes back empty and the result is false.
    const QString node = QFileInfo(port.devicePath).fileName();
    if (node.isEmpty())
        return false;
    const QString device =
        QFileInfo(sysRoot + QStringLiteral("/class/tty/") + node + QStringLiteral("/device"))
            .canonicalFilePath();
    const QString devices = QFileInfo(sysRoot + QStringLiteral("/devices")).canonicalFilePath();
    if (device.isEmpty() || devices.isEmpty())
        return false;
    // The USB device sits a few levels above the tty's own device (the
    // interface, then the device with idVendor and idProduct).
    QDir dir(device);
    // With a device path ending in 1-2/1-2:1.0/ttyUSB0, the third pass finds the IDs in 1-2. The
    // climb looks at eight folders at most and stops on reaching the devices folder itself.
    for (int level = 0; level < 8 && dir.absolutePath().startsWith(devices + QLatin1Char('/')); ++level) {
        uint16_t vid = 0, pid = 0;
        if (readHexId(dir.filePath(QStringLiteral("idVendor")), &vid) &&
            readHexId(dir.filePath(QStringLiteral("idProduct")), &pid)) {
            *vendorId = vid;
            *productId = pid;
            return true;
        }
        if (!dir.cdUp())
            break;
    }
    return false;
}

} // namespace platform
