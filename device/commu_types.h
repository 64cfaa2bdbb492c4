// The description of one device port and one serial parameter set, as they
// travel between the monitors, the finder, the engines and the transport.
#pragma once

#include <QByteArray>
#include <QMetaType>

#include <cstdint>
#include <cstring>

// Port types of _commuPortInfo.
enum : int32_t
{
    kPortHidDev = 1, // HID device without numbered reports (report ID 0)
    kPortSerial = 2, // serial or virtual COM port
    kPortHidPos = 3, // HID device with input report ID 2 and output report ID 4
};

// The serial fields of a port of type 2.
struct _commuSerialFields
{
    char comName[8]; // short port name (platform/serial.h), NUL-terminated, at most 7 characters
    uint32_t baudRate;
    uint8_t dataBits; // 5 to 8
    uint8_t stopCode; // 0 one stop bit, 1 one and a half, 2 two
    uint8_t parity;   // 0 none, 1 even, 2 odd, 3 mark, 4 space
};

// One device port, copied by value (also across threads).
struct _commuPortInfo
{
    int32_t portType = 0;
    union {
        char path[256]; // types 1 and 3: the hidapi device path (Latin-1), NUL-terminated
        _commuSerialFields serial;
    };

    _commuPortInfo() { std::memset(path, 0, sizeof path); }
};

// One serial parameter set; packed into 64 bits when passed as one value:
// baud rate in bits 0-31, data bits 32-39, stop code 40-47, parity 48-55.
struct _serialConfig
{
    uint32_t baudRate = 0;
    uint8_t dataBits = 0;
    uint8_t stopCode = 0;
    uint8_t parity = 0;
    uint8_t spare = 0;

    uint64_t packed() const
    {
        return uint64_t(baudRate) | (uint64_t(dataBits) << 32) | (uint64_t(stopCode) << 40) |
               (uint64_t(parity) << 48);
    }
    static _serialConfig fromPacked(uint64_t v)
    {
        _serialConfig c;
        c.baudRate = uint32_t(v);
        c.dataBits = uint8_t(v >> 32);
        c.stopCode = uint8_t(v >> 40);
        c.parity = uint8_t(v >> 48);
        return c;
    }
};

// The parity letter of a parity index: 1 'E', 2 'O', 3 'M', 4 'S', else 'N'.
char commuParityLetter(uint8_t parityIndex);

// Fills a HID port (types 1 and 3). A path longer than 255 bytes does not
// fit; it is logged and the record is left unchanged (false).
bool commuSetHidPort(_commuPortInfo &port, int32_t portType, const QByteArray &path);
// Fills a serial port (type 2). A name that does not fit the 7-character
// field (or is empty) is logged and refused, never cut: "ttyUSB10" must not
// become "ttyUSB1".
bool commuSetSerialPort(_commuPortInfo &port, const QByteArray &comName, uint32_t baudRate, uint8_t dataBits,
                        uint8_t stopCode, uint8_t parity);
// Milliseconds that bytes take on a serial port's line at its baud rate and
// frame (start bit, data bits, parity bit, stop bits; a rate of 0 counts as
// 9600), rounded up; 0 for a HID port, whose reports arrive whole.
uint32_t commuLineMs(const _commuPortInfo &port, uint32_t bytes);
// Half bits a byte takes on a serial line of these fields: 20 for 8N1.
uint32_t commuByteHalfBits(const _commuSerialFields &serial);
// The path (types 1 and 3) or COM name (type 2) stored in the record; empty
// when the field is not NUL-terminated within its size.
QByteArray commuPortName(const _commuPortInfo &port);

Q_DECLARE_METATYPE(_commuPortInfo)
Q_DECLARE_METATYPE(_serialConfig)
