// The records the two port monitors report: one detected HID interface or
// serial port with the result of its identification. Copied by value, also
// across threads in queued signals (the main window registers both names).
#pragma once

#include "core/types.h"
#include "device/commu_types.h"

#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

// One recorded HID interface; identified by its path.
struct _HIDDeviceInformation
{
    QString path;                      // hidapi device path (/dev/hidrawN)
    u32_t PID = 0;                     // USB product ID
    u32_t VID = 0;                     // USB vendor ID
    u32_t portType = 0;                // 1 reports with report ID 0, 3 input report 2 and output report 4
    bool findPending = false;          // from discovery until the finder's result has been handled
    u32_t productType = 0;             // 0 not identified, else the protocol kind that answered: 1, 2 or 4
    u32_t compoistType = 0;            // 2 for a dongle with an STX/ETX scanner behind it, else 0
    qint64 discoverTime = 0;           // seconds since the epoch when first recorded
    qint64 resultTime = 0;             // seconds since the epoch when the result was handled; 0 until then
    QMap<QString, QString> deviceInfo; // the finder's device-information map, "serianNumber" completed
    QString serialNumber;              // the HID serial-number string; empty when the device has none
};

// One recorded serial port; identified by its short name.
struct _serialInformation
{
    QString serialName; // short port name (ttyUSB0 -> USB0, /dev/pts/7 -> pts/7)
    u32_t PID = 0;      // USB product ID of the port's adapter, 0 for other ports
    u32_t VID = 0;      // USB vendor ID of the port's adapter, 0 for other ports
    bool findPending = false;
    u32_t productType = 0;
    u32_t compoistType = 0;
    qint64 discoverTime = 0;
    qint64 resultTime = 0;
    QMap<QString, QString> deviceInfo;
    _serialConfig serialConfig; // the set with which the device answered; all zero until then
};

// What a refresh does to a monitor's records (both monitors, key = path or
// port name): the records of the listed ports (open pages) and those still
// being identified are kept; every other one moves to dropped, forgotten
// without a loss report so its device is identified again.
template <typename Record, typename KeyOf>
void yvSVC_refreshRecords(QVector<Record> &known, QVector<Record> &dropped, const QStringList &ports,
                          KeyOf keyOf)
{
    QVector<Record> keep;
    for (const QString &port : ports) {
        for (int i = 0; i < known.size();) {
            if (keyOf(known[i]) == port)
                keep.append(known.takeAt(i));
            else
                ++i;
        }
    }
    for (int i = 0; i < known.size();) {
        if (known[i].findPending)
            keep.append(known.takeAt(i));
        else
            ++i;
    }
    dropped = known;
    known = keep;
}

// The stop flag and the pause between scans that both monitor loops use: a
// stop request ends a pause at once.
class MonitorPause
{
public:
    void requestStop()
    {
        m_stop.store(true);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
        }
        m_condition.notify_all();
    }
    bool stopRequested() const { return m_stop.load(); }
    // Waits ms unless a stop is requested; false when it was.
    bool pause(int ms)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return !m_condition.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stop.load(); });
    }

private:
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_condition;
};

// A copy with a buffer of its own: a monitor's loop changes its list in
// place once no copy shares it, while the caller reads on its thread.
template <typename Record> QVector<Record> yvSVC_detachedCopy(const QVector<Record> &list)
{
    QVector<Record> copy;
    copy.reserve(list.size());
    for (const Record &r : list)
        copy.append(r);
    return copy;
}

// True while a record's identification has not been handled yet.
template <typename Record> bool yvSVC_anyPending(const QVector<Record> &known)
{
    for (const Record &r : known)
        if (r.resultTime < r.discoverTime)
            return true;
    return false;
}

Q_DECLARE_METATYPE(_HIDDeviceInformation)
Q_DECLARE_METATYPE(_serialInformation)

// Serial numbers that tell devices apart. Devices without one report "" or
// "00000000" (dongles, text-mode answers); two such devices must never be
// taken for the same one, so these are no serial number at all.
bool yvSVC_hasSerialNumber(const QString &serial);
// True only when both carry a real serial number and it is the same.
bool yvSVC_sameSerialNumber(const QString &a, const QString &b);
