// Feeds arbitrary files to the firmware container reader. Half of the
// inputs get a trailer whose magic, size and ciphertext CRC agree with the
// bytes, so the decipher, padding and image checks are reached too. An
// image the reader accepts must match its trailer, and every image small
// enough is wrapped into a container and read back unchanged.
#include "device/checksum.h"
#include "device/firmware_container.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdlib>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

void store32(QByteArray &bytes, int at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (8 * i));
}

uint32_t crc(const QByteArray &bytes, int length)
{
    return yvCheck_crc32(0, reinterpret_cast<const uint8_t *>(bytes.constData()), uint32_t(length));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool once = (qInstallMessageHandler(quiet), true);
    (void)once;
    if (size < 1 || size > (1 << 16))
        return 0;
    QByteArray container(reinterpret_cast<const char *>(data + 1), int(size - 1));
    const int cipherLength = container.size() - kFirmwareTrailerSize;
    if ((data[0] & 1) && cipherLength >= 0) {
        store32(container, cipherLength, kFirmwareMagic);
        store32(container, cipherLength + 8, uint32_t(cipherLength));
        store32(container, cipherLength + 32, crc(container, cipherLength));
    }
    FirmwareTrailer trailer;
    const bool checked = yvFirmware_checkContainer(container, &trailer, "fuzz");
    QByteArray image;
    const bool opened = yvFirmware_openContainer(container, &image, "fuzz");
    if (opened && (!checked || uint32_t(image.size()) != trailer.plainSize ||
                   crc(image, image.size()) != trailer.plainCrc))
        abort();
    if (!opened && !image.isEmpty())
        abort();

    if (size < 4096) {
        const QByteArray plain(reinterpret_cast<const char *>(data), int(size));
        const QByteArray made = yvFirmware_makeContainer(plain, "F_LABEL.bin", "fuzz");
        QByteArray back;
        if (!yvFirmware_openContainer(made, &back, "fuzz") || back != plain)
            abort();
    }
    return 0;
}
