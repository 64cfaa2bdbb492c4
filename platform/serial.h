// Serial ports: raw-mode access to one tty, the short port names the program
// keeps in its 7-character name field, and the list of present ports.
#pragma once

#include <QString>
#include <QVector>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace platform {

class Event;

// One line setting. Parity letters: 'N' none, 'O' odd, 'E' even, 'M' mark,
// 'S' space. Stop code: 0 one stop bit, 1 one and a half, 2 two.
struct SerialLineSettings
{
    uint32_t baudRate = 9600;
    int dataBits = 8;
    int stopCode = 0;
    char parity = 'N';
    bool xonXoff = false;
    bool ctsFlow = false; // RTS/CTS handshake
    bool dsrFlow = false; // DTR/DSR handshake: recorded, not available on Linux
};

enum class SerialOpenResult
{
    Ok,
    NotFound,     // no such device, or it went away
    AccessDenied, // permissions
    Occupied,     // another program (or another handle of ours) holds it
    NotADevice,   // the path names something that is not a character device
    Failed,       // any other error (see lastErrno)
};

enum class SerialWait
{
    Ready,    // the port can be read (or written)
    Woken,    // one of the events was signalled (and is now reset)
    TimedOut, // nothing within the time-out
    HangUp,   // the other end is gone (USB adapter unplugged, pty master closed)
    Error,
};

// One open tty in raw mode: no flow-control characters, no CR/LF
// translation, no echo, no output processing, non-blocking descriptor.
class SerialDevice
{
public:
    SerialDevice() = default;
    ~SerialDevice();
    SerialDevice(const SerialDevice &) = delete;
    SerialDevice &operator=(const SerialDevice &) = delete;

    // Opens the device for exclusive use (TIOCEXCL and flock); a port already
    // held is Occupied. The line is switched to raw mode, its speed and frame
    // left as the driver had them.
    SerialOpenResult open(const QString &devicePath);
    // Closes the port without waiting for the driver: output still queued
    // after drainMs is discarded first.
    static constexpr int kCloseDrainMs = 250;
    void close(int drainMs = kCloseDrainMs);
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // errno of the last failed call.
    int lastErrno() const { return m_errno.load(); }

    // The line as the driver reports it now (a pseudo-terminal reports 8 data
    // bits and no parity whatever was asked).
    bool currentSettings(SerialLineSettings *out);
    // Applies a setting with ioctl(TCSETS2); rates without a B constant go
    // through BOTHER. The set asked for is recorded (requested()) once the
    // driver has accepted it. False when the driver refused (see lastErrno);
    // values outside the ranges above are refused with EINVAL.
    bool apply(const SerialLineSettings &settings);
    const SerialLineSettings &requested() const { return m_requested; }
    // Raises or drops DTR and RTS. A port without modem lines (a
    // pseudo-terminal) refuses; that is logged at debug level and counts as
    // done.
    bool setModemLines(bool dtr, bool rts);
    // Discards what the driver holds unread (input) or unsent (output).
    bool purge(bool input, bool output);
    // Holds the line in the break state for about durationMs.
    bool sendBreak(int durationMs);
    // Bytes waiting in the driver's input and output queues.
    bool queueCounts(int *input, int *output);
    // Line-error flags seen since the last call (frame 0x08, overrun 0x02,
    // parity 0x04, break 0x10, the values the program has always used); 0 on
    // a port that keeps no counters.
    uint32_t takeLineErrors();

    // Waits up to timeoutMs until the port is readable (or writable) or one
    // of the events is signalled. *woken gets the index of the event.
    SerialWait wait(bool forWrite, std::initializer_list<Event *> events, int timeoutMs,
                    int *woken = nullptr);
    // > 0 bytes moved, 0 nothing ready, < 0 -errno (-EIO after a hang-up).
    long readSome(uint8_t *buffer, size_t capacity);
    long writeSome(const uint8_t *bytes, size_t length);

private:
    int m_fd = -1;
    std::atomic<int> m_errno{0}; // set by reader and writer threads alike
    SerialLineSettings m_requested;
    uint32_t m_counts[5] = {0, 0, 0, 0, 0};
    bool m_haveCounts = false;
};

// Port names are kept in a field of at most 7 characters.
constexpr int kSerialNameMax = 7;

// The short name of a device path below /dev: ttyUSB0 -> USB0, ttyACM3 ->
// ACM3, ttyS1 -> S1, pts/7 -> pts/7. Empty when the name cannot be made to
// fit (it is then logged, never cut).
QString serialNameForDevice(const QString &devicePath);
// The device path of a short name; empty for anything that is not a valid
// short name (no path characters beyond "pts/", nothing longer than 7).
QString serialDeviceForName(const QString &name);

struct SerialPortEntry
{
    QString name;       // short name (see above)
    QString devicePath; // /dev/ttyUSB0
    QString byIdLink;   // the /dev/serial/by-id link that names it, if any
    QString driver;     // kernel driver name from sysfs, if any
};

// The present serial ports: /dev/ttyUSB*, /dev/ttyACM* and /dev/ttyS* that
// have a driver behind them in sysfs, and the targets of the links in
// /dev/serial/by-id (dangling links skipped), sorted by device path.
QVector<SerialPortEntry> enumerateSerialPorts();
// The same below other roots (tests build a small tree of their own).
QVector<SerialPortEntry> enumerateSerialPortsIn(const QString &devRoot, const QString &sysRoot);
// Only the ports that the links in one folder lead to (below devRoot;
// dangling links and links leading elsewhere skipped), sorted by device path.
QVector<SerialPortEntry> enumerateLinkedSerialPorts(const QString &linkFolder,
                                                    const QString &devRoot = QStringLiteral("/dev"));

} // namespace platform
