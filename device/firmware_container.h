// The encrypted firmware container: the AES-128-CBC ciphertext (PKCS #7
// padding) of a plain firmware image followed by a 92-byte trailer.
//
// Trailer, all numbers little-endian:
//   0   magic        0x759839E2
//   4   plainSize    bytes of the plain image
//   8   cipherSize   bytes of the ciphertext (the file's length less 92)
//   12  randomA      16 bytes of a random UUID (RFC 4122 order); the IV
//   28  plainCrc     CRC-32 of the plain image
//   32  cipherCrc    CRC-32 of the ciphertext
//   36  randomB      16 bytes of a second random UUID
//   52  formatMark   1
//   56  createdAt    seconds since 1970 (UTC) of the encryption, low 32 bits
//   60  label        32 bytes: a label of the image, zero-filled
// The key is key[i] = randomA[15 - i] + randomB[i] (mod 256): anyone holding
// the file can derive it, and the checks are CRC-32 values. The container
// is a packaging format that catches damaged and mismatched files; it does
// not keep a firmware secret and does not prove where it came from.
//
// The three file functions work on whole files in memory (a container of at
// most 16 MiB + 108 bytes, an image of at most 16 MiB; larger files are
// refused before they are read), log each failure at level 2 under their
// own name and write their output file (a fixed name in the given folder)
// through platform::replaceFile: the previous file stays until the new one
// is complete, and a link planted under the name is replaced, not followed.
// Calls for the same folder may overlap; the last one to finish leaves its
// file.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

constexpr uint32_t kFirmwareMagic = 0x759839E2u;
constexpr int kFirmwareTrailerSize = 92;
// The largest plain image any upgrade takes, and so the largest container.
constexpr qint64 kFirmwareMaxImageSize = 16777216;
constexpr qint64 kFirmwareMaxContainerSize = kFirmwareMaxImageSize + 16 + kFirmwareTrailerSize;

extern const char kFirmwareEncryptedName[]; // "temp_e_firmware.bin"
extern const char kFirmwareDecryptedName[]; // "temp_d_firmware.bin"

struct FirmwareTrailer
{
    uint32_t magic = 0;
    uint32_t plainSize = 0;
    uint32_t cipherSize = 0;
    uint8_t randomA[16] = {};
    uint32_t plainCrc = 0;
    uint32_t cipherCrc = 0;
    uint8_t randomB[16] = {};
    uint32_t formatMark = 0;
    uint32_t createdAt = 0;
    uint8_t firmwareLabel[32] = {};
};

// The trailer from its 92 bytes, and its 92 bytes, field by field.
FirmwareTrailer yvFirmware_readTrailer(const uint8_t *bytes);
void yvFirmware_writeTrailer(const FirmwareTrailer &trailer, uint8_t *bytes);
// The 16-byte AES key of a container (never stored in it).
QByteArray yvFirmware_key(const FirmwareTrailer &trailer);

// The steps of the file functions on bytes in memory; failures are logged
// under the name given as function.
// The container tests: size, magic, cipherSize and the ciphertext's CRC.
// *trailer gets the last 92 bytes (zeros when there are fewer).
bool yvFirmware_checkContainer(const QByteArray &container, FirmwareTrailer *trailer, const char *function);
// The plain image of a container that passes the tests, decrypted and
// checked against plainSize and plainCrc; false otherwise.
bool yvFirmware_openContainer(const QByteArray &container, QByteArray *image, const char *function);
// A new container of image, with fresh random material; fileName gives the
// label when the image's bytes 20 to 31 do not. Empty on failure.
QByteArray yvFirmware_makeContainer(const QByteArray &image, const QString &fileName, const char *function);

// Encrypts the plain image at path into outputFolder + "/temp_e_firmware.bin";
// returns "temp_e_firmware.bin", or an empty text on failure.
QString yvSVC_firmware_encryption(const QString &path, const QString &outputFolder);
// True when the file at path passes the container tests; trailer gets its
// last 92 bytes even when it does not.
bool yvSVC_firmware_check(const QString &path, FirmwareTrailer &trailer);
// Decrypts the container at path into outputFolder + "/temp_d_firmware.bin";
// returns "temp_d_firmware.bin", or an empty text on failure.
QString yvSVC_firmware_decryption(const QString &path, const QString &outputFolder);
