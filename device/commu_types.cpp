/*
 * Fills, reads back and times a port record, in which one type tag says which member of a union is
 * valid. The setters test the name before they touch the record and then write the tag together
 * with its member, so the tag and the union stay in step. commuPortName picks the member by that
 * tag, and commuLineMs uses the frame length from commuByteHalfBits to turn a byte count into
 * time.
 */
#include "device/commu_types.h"

#include "core/logger.h"

#include <algorithm>

char commuParityLetter(uint8_t parityIndex)
{
    switch (parityIndex) {
    case 1:
        return 'E';
    case 2:
        return 'O';
    case 3:
        return 'M';
    case 4:
        return 'S';
    default:
        return 'N';
    }
}

bool commuSetHidPort(_commuPortInfo &port, int32_t portType, const QByteArray &path)
{
    // The size must stay below the field size so that a zero byte remains as terminator. An
    // embedded NUL would make the path read back shorter than it was given.
    if (path.isEmpty() || path.size() >= int(sizeof port.path) || path.contains('\0')) {
        YV_LOG(2, "HID path of %d bytes does not fit the port record; port skipped", int(path.size()));
        return false;
    }
    port.portType = portType;
    std::memset(port.path, 0, sizeof port.path);
    std::memcpy(port.path, path.constData(), size_t(path.size()));
    return true;
}

bool commuSetSerialPort(_commuPortInfo &port, const QByteArray &comName, uint32_t baudRate, uint8_t dataBits,
                        uint8_t stopCode, uint8_t parity)
{
    if (comName.isEmpty() || comName.size() >= int(sizeof port.serial.comName) || comName.contains('\0')) {
        YV_LOG(2, "port name %s does not fit the %d-character name field; port skipped", comName.constData(),
               int(sizeof port.serial.comName) - 1);
        return false;
    }
    port.portType = kPortSerial;
    // path covers the whole union, so clearing it also zeroes the serial fields and terminates the
    // name copied next.
    std::memset(port.path, 0, sizeof port.path);
    std::memcpy(port.serial.comName, comName.constData(), size_t(comName.size()));
    port.serial.baudRate = baudRate;
    port.serial.dataBits = dataBits;
    port.serial.stopCode = stopCode;
    port.serial.parity = parity;
    return true;
}

QByteArray commuPortName(const _commuPortInfo &port)
{
    if (port.portType == kPortSerial) {
        const size_t n = strnlen(port.serial.comName, sizeof port.serial.comName);
        return n < sizeof port.serial.comName ? QByteArray(port.serial.comName, int(n)) : QByteArray();
    }
    const size_t n = strnlen(port.path, sizeof port.path);
    return n < sizeof port.path ? QByteArray(port.path, int(n)) : QByteArray();
}

uint32_t commuLineMs(const _commuPortInfo &port, uint32_t bytes)
{
    if (port.portType != kPortSerial || bytes == 0)
        return 0;
    const uint64_t baud = port.serial.baudRate ? port.serial.baudRate : 9600u;
    const uint64_t halfBits = commuByteHalfBits(port.serial);
    // Adding the divisor minus one rounds up: 10 bytes of 8N1 at 9600 baud give (200000 + 19199) /
    // 19200 = 11 ms.
    const uint64_t ms = (uint64_t(bytes) * halfBits * 1000u + 2 * baud - 1) / (2 * baud);
    return uint32_t(std::min<uint64_t>(ms, UINT32_MAX));
}

uint32_t commuByteHalfBits(const _commuSerialFields &s)
{
    const uint32_t dataBits = s.dataBits >= 5 && s.dataBits <= 8 ? s.dataBits : 8u;
    // The start bit, the data bits, a parity bit, then one, one and a half
    // or two stop bits.
    const uint32_t stopHalfBits = s.stopCode == 1 ? 3 : s.stopCode == 2 ? 4 : 2;
    // Half bits keep one and a half stop bits a whole number.
    return 2 * (1 + dataBits + (s.parity != 0 ? 1 : 0)) + stopHalfBits;
}
