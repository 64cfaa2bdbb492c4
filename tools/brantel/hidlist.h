// The HID interfaces present on the machine, kept up to date by a background
// thread: a pass every 100 ms at most lists the interfaces and keeps those
// that open for reading and writing. The window takes copies of the latest
// complete pass.
#pragma once

#include <QByteArray>
#include <QVector>

#include <cstdint>

namespace brantel {

// One present HID interface, copied by value.
struct _sHIDDeviceItem
{
    char path[256]; // Latin-1, NUL-terminated, at most 255 characters
    uint32_t ProductID;
    uint32_t VendorID;
};

// The shortest gap between the end of one pass and the start of the next,
// and how often the thread looks at the clock and the stop flag.
constexpr uint32_t kHidPassGapMs = 100;
constexpr int kHidIdleMs = 10;
// An interface that refused to open is tried again after this long.
constexpr uint32_t kRefusedRetryMs = 1000;

// Starts the enumeration thread (the list is emptied first). 1 when the
// thread runs (also when it was running already), 0 when it could not be
// created.
int startHidMonitor();
// Stops the thread and waits for it; called before the program ends. The
// list keeps the last pass.
void stopHidMonitor();
bool hidMonitorRunning();

// Entries of the shared list; never waits for a pass.
int hidDeviceCount();
// Replaces out with a copy of the shared list; returns 1.
int takeHidDeviceList(QVector<_sHIDDeviceItem> &out);
// One enumeration pass: lists and probes the interfaces, then replaces the
// shared list as a whole. Returns the number of entries.
int enumerateHidDevices();

// The entry's path as bytes.
inline QByteArray itemPath(const _sHIDDeviceItem &item)
{
    return QByteArray(item.path);
}

} // namespace brantel
