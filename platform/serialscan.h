// Watching serial ports: the list of present ports with a verdict on whether
// the listing itself worked, and the USB IDs of the adapter behind a port.
#pragma once

#include "platform/serial.h"

#include <QString>
#include <QVector>

#include <cstdint>

namespace platform {

// The name of the environment variable that stands a folder of links in for
// the machine's serial ports (a test hook; the program never sets it). When
// it names a folder, scanSerialPorts(out) lists only the ports its links
// lead to: no tty node and no /dev/serial/by-id link of the machine. Tests
// link their pseudo-terminals into a private folder of their own, so that no
// other program on the machine probes them and they probe no other
// program's ports.
constexpr const char *kSerialLinksVariable = "TOLVANE_SERIAL_LINKS";

// The present serial ports of the machine: as enumerateSerialPorts lists
// them, or the links of the folder the variable above names. False when the
// listing failed (the device folder, or an existing link folder, could not
// be read): the caller then has no answer, which is not the same as no
// ports.
bool scanSerialPorts(QVector<SerialPortEntry> *out);
// The same below other roots (tests build a small tree of their own); the
// variable is not read.
bool scanSerialPorts(QVector<SerialPortEntry> *out, const QString &devRoot, const QString &sysRoot);

// The USB vendor and product IDs of the device that provides a port (the
// nearest USB device above the tty in sysfs). False, with both 0, for ports
// without one (built-in UARTs, pseudo-terminals).
bool serialPortUsbIds(const SerialPortEntry &port, uint16_t *vendorId, uint16_t *productId,
                      const QString &sysRoot = QStringLiteral("/sys"));

} // namespace platform
