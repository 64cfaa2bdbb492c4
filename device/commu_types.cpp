#include "device/commu_types.h"

#include "core/logger.h"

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
