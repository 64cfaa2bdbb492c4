// Watching serial ports: the list of present ports with a verdict on whether
// the listing itself worked, and the USB IDs of the adapter behind a port.
#pragma once

#include "platform/serial.h"

#include <QString>
#include <QVector>

#include <cstdint>

namespace platform {

// The present serial ports as enumerateSerialPortsIn lists them. False when
// the listing failed (the device folder, or an existing by-id folder, could
// not be read): the caller then has no answer, which is not the same as no
// ports.
bool scanSerialPorts(QVector<SerialPortEntry> *out, const QString &devRoot = QStringLiteral("/dev"),
                     const QString &sysRoot = QStringLiteral("/sys"));

// The USB vendor and product IDs of the device that provides a port (the
// nearest USB device above the tty in sysfs). False, with both 0, for ports
// without one (built-in UARTs, pseudo-terminals).
bool serialPortUsbIds(const SerialPortEntry &port, uint16_t *vendorId, uint16_t *productId,
                      const QString &sysRoot = QStringLiteral("/sys"));

} // namespace platform
