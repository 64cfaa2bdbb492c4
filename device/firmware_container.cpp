/*
 * Packs a firmware image into an encrypted container and opens it again. A container is the
 * AES-128 CBC ciphertext followed by a trailer with sizes, CRC values, two random blocks and a
 * label; the key and the IV come from those blocks, so opening rebuilds them from the trailer. The
 * yvFirmware_ functions work on byte arrays, and the yvSVC_ functions add size-limited reading and
 * the writing of a result file. Opening checks the ciphertext first, then decrypts, then checks
 * the plain image, and hands out the image only when all of this succeeded.
 */
#include "device/firmware_container.h"

#include "core/logger.h"
#include "device/checksum.h"
#include "device/qaesencryption.h"
#include "platform/memory.h"
#include "platform/savefile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUuid>

#include <cstring>

const char kFirmwareEncryptedName[] = "temp_e_firmware.bin";
const char kFirmwareDecryptedName[] = "temp_d_firmware.bin";

// A macro, so that __LINE__ is the line of the reporting statement. The function name is an
// argument because shared helpers log under the name of the service that called them.
#define FIRMWARE_LOG(function, ...) Logger::log(Logger::instance(), 2, __LINE__, (function), __VA_ARGS__)

namespace {

const char kEncryption[] = "yvSVC_firmware_encryption";
const char kCheck[] = "yvSVC_firmware_check";
const char kDecryption[] = "yvSVC_firmware_decryption";

// Trailer field offsets.
enum : int
{
    // The fields follow each other without gaps: numbers take 4 bytes, random blocks 16 and the
    // label 32, so the last one ends at byte 92. Reader and writer share these offsets, and
    // changing one changes the file format.
    kMagicAt = 0,
    kPlainSizeAt = 4,
    kCipherSizeAt = 8,
    kRandomAAt = 12,
    kPlainCrcAt = 28,
    kCipherCrcAt = 32,
    kRandomBAt = 36,
    kFormatMarkAt = 52,
    kCreatedAtAt = 56,
    kLabelAt = 60,
};

// Bytes 20 to 31 of an image give the label when byte 20 is not 0.
constexpr int kImageLabelAt = 20;
constexpr int kImageLabelLength = 12;

// Writes the low byte first whatever the host's byte order: 0x12345678 is stored as 78 56 34 12.
void store32(uint32_t value, uint8_t *at)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

// length is separate from the array so that the ciphertext can be summed while the trailer still
// follows it in the same buffer.
uint32_t crcOf(const QByteArray &bytes, int length)
{
    return yvCheck_crc32(0, reinterpret_cast<const uint8_t *>(bytes.constData()), uint32_t(length));
}

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// Reads a whole file whose size lies within [minSize, maxSize]; a file of
// another size is refused before it is read.
bool readWhole(const QString &path, qint64 minSize, qint64 maxSize, const char *function, QByteArray *out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        FIRMWARE_LOG(function, "%s open fialed!", utf8(path).constData());
        return false;
    }
    const qint64 size = file.size();
    if (size < minSize || size > maxSize) {
        FIRMWARE_LOG(function, "%s size %lld is outside %lld to %lld bytes!", utf8(path).constData(),
                     static_cast<long long>(size), static_cast<long long>(minSize),
                     static_cast<long long>(maxSize));
        return false;
    }
    // Read into a buffer of the file's size (a firmware file is megabytes).
    out->resize(int(size));
    platform::adviseLargeBuffer(out->data(), size_t(size));
    // An empty file skips the read and succeeds when minSize is 0. A short read or an error
    // differs from size, and out is then cleared so that no partly filled buffer reaches the
    // caller.
    const qint64 got = size ? file.read(out->data(), size) : 0;
    file.close();
    if (got != size) {
        out->clear();
        FIRMWARE_LOG(function, "%s read file failed!", utf8(file.fileName()).constData());
        return false;
    }
    return true;
}

// Writes a result file; the failure lines of the two writers.
bool writeResult(const QString &path, const QByteArray &bytes, const char *function)
{
    QString why;
    const platform::ReplaceResult result = platform::replaceFile(path, bytes, &why);
    if (result == platform::ReplaceResult::Replaced)
        return true;
    if (result == platform::ReplaceResult::CreateFailed)
        FIRMWARE_LOG(function, "%s open file failed!", utf8(path).constData());
    else
        FIRMWARE_LOG(function, "%s write file failed!", utf8(path).constData());
    // The line above names the step that failed; this one adds the reason replaceFile gave, at
    // another log level.
    Logger::log(Logger::instance(), 4, __LINE__, function, "%s", utf8(why).constData());
    return false;
}

// The label: bytes 20 to 31 of the image when byte 20 is not 0 (as many as
// the image has), else the second "_"-separated piece of the file's base
// name in Latin-1; at most 32 bytes either way.
void fillLabel(const QByteArray &image, const QString &fileName, uint8_t label[32])
{
    std::memset(label, 0, 32);
    if (image.size() > kImageLabelAt && image.at(kImageLabelAt) != 0) {
        // An image of 25 bytes supplies 25 - 20 = 5 label bytes; the rest stays zero from the
        // memset.
        const int n = qMin(kImageLabelLength, image.size() - kImageLabelAt);
        std::memcpy(label, image.constData() + kImageLabelAt, size_t(n));
        return;
    }
    // baseName ends at the first dot, so "dev_V12_x.bin" gives the label "V12", while
    // "dev_1.2_x.bin" gives "1".
    const QStringList pieces = QFileInfo(fileName).baseName().split(QLatin1Char('_'));
    if (pieces.size() < 2)
        return;
    const QByteArray text = pieces.at(1).toLatin1();
    // A piece of 32 or more characters fills the label without a NUL, so readers of the label must
    // stop at 32 bytes.
    std::memcpy(label, text.constData(), size_t(qMin(32, text.size())));
}

} // namespace

// Copies the fields without judging them; b must point to a full trailer. Going field by field
// keeps the file layout independent of the padding in FirmwareTrailer.
FirmwareTrailer yvFirmware_readTrailer(const uint8_t *b)
{
    FirmwareTrailer t;
    t.magic = yvCheck_load32(b + kMagicAt);
    t.plainSize = yvCheck_load32(b + kPlainSizeAt);
    t.cipherSize = yvCheck_load32(b + kCipherSizeAt);
    std::memcpy(t.randomA, b + kRandomAAt, 16);
    t.plainCrc = yvCheck_load32(b + kPlainCrcAt);
    t.cipherCrc = yvCheck_load32(b + kCipherCrcAt);
    std::memcpy(t.randomB, b + kRandomBAt, 16);
    t.formatMark = yvCheck_load32(b + kFormatMarkAt);
    t.createdAt = yvCheck_load32(b + kCreatedAtAt);
    std::memcpy(t.firmwareLabel, b + kLabelAt, 32);
    return t;
}

void yvFirmware_writeTrailer(const FirmwareTrailer &t, uint8_t *b)
{
    store32(t.magic, b + kMagicAt);
    store32(t.plainSize, b + kPlainSizeAt);
    store32(t.cipherSize, b + kCipherSizeAt);
    std::memcpy(b + kRandomAAt, t.randomA, 16);
    store32(t.plainCrc, b + kPlainCrcAt);
    store32(t.cipherCrc, b + kCipherCrcAt);
    std::memcpy(b + kRandomBAt, t.randomB, 16);
    store32(t.formatMark, b + kFormatMarkAt);
    store32(t.createdAt, b + kCreatedAtAt);
    std::memcpy(b + kLabelAt, t.firmwareLabel, 32);
}

QByteArray yvFirmware_key(const FirmwareTrailer &t)
{
    QByteArray key(16, Qt::Uninitialized);
    // Block A is read backwards and block B forwards, and each sum keeps its low 8 bits: 0xF0 +
    // 0x20 gives 0x10. Packing and opening both call this, so a change here makes existing
    // containers unreadable.
    for (int i = 0; i < 16; ++i)
        key[i] = char(uint8_t(t.randomA[15 - i] + t.randomB[i]));
    return key;
}

bool yvFirmware_checkContainer(const QByteArray &container, FirmwareTrailer *trailer, const char *function)
{
    if (trailer)
        *trailer = FirmwareTrailer();
    if (container.size() < kFirmwareTrailerSize || container.size() > kFirmwareMaxContainerSize) {
        FIRMWARE_LOG(function, "firmware size %d is outside %d to %lld bytes!", container.size(),
                     kFirmwareTrailerSize, static_cast<long long>(kFirmwareMaxContainerSize));
        return false;
    }
    // The trailer is found from the end. The size test above keeps this length from going
    // negative.
    const int cipherLength = container.size() - kFirmwareTrailerSize;
    const FirmwareTrailer t =
        yvFirmware_readTrailer(reinterpret_cast<const uint8_t *>(container.constData()) + cipherLength);
    // Handed out before the checks below, so a caller can see the fields of a refused container;
    // the return value alone tells whether they passed.
    if (trailer)
        *trailer = t;
    if (t.magic != kFirmwareMagic) {
        FIRMWARE_LOG(function, "firmware magic is error!");
        return false;
    }
    if (t.cipherSize != uint32_t(cipherLength)) {
        FIRMWARE_LOG(function, "firmware encry size error!");
        return false;
    }
    if (crcOf(container, cipherLength) != t.cipherCrc) {
        FIRMWARE_LOG(function, "firmware encry data crc check error!");
        return false;
    }
    return true;
}

bool yvFirmware_openContainer(const QByteArray &container, QByteArray *image, const char *function)
{
    if (image)
        image->clear();
    FirmwareTrailer t;
    if (!yvFirmware_checkContainer(container, &t, function))
        return false;
    // A view into container without a copy, valid while container lives. The check has shown that
    // cipherSize is the length before the trailer, so the view stays inside the buffer.
    const QByteArray cipher = QByteArray::fromRawData(container.constData(), int(t.cipherSize));
    const QByteArray iv(reinterpret_cast<const char *>(t.randomA), 16);
    QAESEncryption aes(QAESEncryption::AES_128, QAESEncryption::CBC, QAESEncryption::PKCS7);
    bool ok = false;
    // The result still carries its PKCS7 padding, which is removed as a separate step so that a
    // decryption failure and a size error are logged apart.
    QByteArray padded = aes.decipherData(cipher, yvFirmware_key(t), iv, &ok);
    if (!ok || padded.isEmpty()) {
        FIRMWARE_LOG(function, "firmware decrypt failed!");
        return false;
    }
    // Invalid padding gives no plain size at all; it is a size error like a
    // wrong plainSize.
    QByteArray plain = aes.RemovePadding(std::move(padded), &ok);
    if (!ok || uint32_t(plain.size()) != t.plainSize) {
        FIRMWARE_LOG(function, "firmware size error!");
        return false;
    }
    if (crcOf(plain, plain.size()) != t.plainCrc) {
        FIRMWARE_LOG(function, "firmware data crc check error!");
        return false;
    }
    // Assigned last: after any failure above, image stays empty as cleared at the start.
    if (image)
        *image = plain;
    return true;
}

QByteArray yvFirmware_makeContainer(const QByteArray &image, const QString &fileName, const char *function)
{
    if (image.size() > kFirmwareMaxImageSize) {
        FIRMWARE_LOG(function, "firmware size %d is above %lld bytes!", image.size(),
                     static_cast<long long>(kFirmwareMaxImageSize));
        return QByteArray();
    }
    FirmwareTrailer t;
    t.magic = kFirmwareMagic;
    t.plainSize = uint32_t(image.size());
    // The RFC 4122 form of a UUID is 16 bytes, exactly one random block. Both blocks must be
    // filled before yvFirmware_key is called.
    const QByteArray a = QUuid::createUuid().toRfc4122();
    std::memcpy(t.randomA, a.constData(), 16);
    t.plainCrc = crcOf(image, image.size());
    const QByteArray b = QUuid::createUuid().toRfc4122();
    std::memcpy(t.randomB, b.constData(), 16);
    t.formatMark = 1;
    t.createdAt = uint32_t(QDateTime::currentSecsSinceEpoch());

    const QByteArray iv(reinterpret_cast<const char *>(t.randomA), 16);
    QByteArray container = QAESEncryption::cipherData(QAESEncryption::AES_128, QAESEncryption::CBC, image,
                                                      yvFirmware_key(t), iv, QAESEncryption::PKCS7);
    // PKCS7 adds 1 to 16 bytes, so an empty image still encrypts to 16 bytes. The isEmpty test
    // catches a failure for an empty image, where the size comparison alone would pass.
    if (container.size() < image.size() || container.isEmpty()) {
        FIRMWARE_LOG(function, "encrypted data failed");
        return QByteArray();
    }
    // These two describe the ciphertext, so they are set after encryption and before the trailer
    // is appended.
    t.cipherSize = uint32_t(container.size());
    t.cipherCrc = crcOf(container, container.size());
    fillLabel(image, fileName, t.firmwareLabel);

    const int cipherLength = container.size();
    container.resize(cipherLength + kFirmwareTrailerSize);
    // data() is taken after the resize, which may move the buffer.
    yvFirmware_writeTrailer(t, reinterpret_cast<uint8_t *>(container.data()) + cipherLength);
    return container;
}

QString yvSVC_firmware_encryption(const QString &path, const QString &outputFolder)
{
    QByteArray image;
    if (!readWhole(path, 0, kFirmwareMaxImageSize, kEncryption, &image))
        return QString();
    const QByteArray container = yvFirmware_makeContainer(image, path, kEncryption);
    if (container.isEmpty())
        return QString();
    const QString name = QString::fromLatin1(kFirmwareEncryptedName);
    if (!writeResult(outputFolder + QLatin1Char('/') + name, container, kEncryption))
        return QString();
    // The bare file name, without outputFolder; an empty string means failure. The name is fixed,
    // so a later run into the same folder targets the same file.
    return name;
}

bool yvSVC_firmware_check(const QString &path, FirmwareTrailer &trailer)
{
    // Reset first, so that a file that cannot be read leaves no values of an earlier check behind.
    trailer = FirmwareTrailer();
    QByteArray container;
    if (!readWhole(path, kFirmwareTrailerSize, kFirmwareMaxContainerSize, kCheck, &container))
        return false;
    return yvFirmware_checkContainer(container, &trailer, kCheck);
}

QString yvSVC_firmware_decryption(const QString &path, const QString &outputFolder)
{
    QByteArray container;
    if (!readWhole(path, kFirmwareTrailerSize, kFirmwareMaxContainerSize, kDecryption, &container))
        return QString();
    QByteArray image;
    if (!yvFirmware_openContainer(container, &image, kDecryption))
        return QString();
    // The image is complete by now, so the container's buffer is given up before the result is
    // written.
    container.clear();
    const QString name = QString::fromLatin1(kFirmwareDecryptedName);
    if (!writeResult(outputFolder + QLatin1Char('/') + name, image, kDecryption))
        return QString();
    return name;
}
