// The HID monitor: in cycles separated by 500 ms pauses its thread lists the
// present HID interfaces, keeps those whose vendor ID is configured (HIDVID),
// starts a device finder for every interface it has not seen before and
// notices interfaces that are gone. Identified interfaces are announced with
// signal_findNewHIDDevice, their loss with signal_hidDeviceDeviceLoss.
//
// The object, its timer and its slots belong to the GUI thread; only run()
// executes on the monitor's thread. Finders are created on the monitor's
// thread and report to the GUI thread.
#pragma once

#include "core/runconfig.h"
#include "core/types.h"
#include "device/monitor_types.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVector>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class QTimer;
class yvSVC_findDevice;

// Whether another program's batch upgrade runs: the shared memory
// "batchUpgrade.shm" can be attached (it exists, this process may read and
// write it, and a program holds it). Both monitors skip their scans then.
bool isBatchUpgradeRunning();

class HIDDeviceMonitorThread : public QThread
{
    Q_OBJECT
public:
    static constexpr int kScanPauseMs = 500;
    static constexpr int kFindTimerMs = 1000;

    // Copies the run configuration (its HID vendor IDs): call it on the GUI
    // thread.
    explicit HIDDeviceMonitorThread(QObject *parent = nullptr);
    // Stops the loop and every finder still running.
    ~HIDDeviceMonitorThread() override;

    // The loop ends at once (also from within its pause); wait() then
    // returns within one scan cycle.
    void stop();

    // 3 when the report descriptor declares report IDs 2 and 4, else 1
    // (also when the device cannot be opened or gives no descriptor).
    static u32_t probeReportMode(const QString &path);
    // The same, and whether the device opened at all.
    static bool probeOpenedDevice(const QString &path, u32_t *mode);

    // A copy of the recorded interfaces, in order of discovery.
    QVector<_HIDDeviceInformation> knownDevices() const;

signals:
    void signal_refreshICO();
    void signal_hidDeviceTimer();
    void signal_hidDeviceDeviceLoss(QString hidDevicePath);
    void signal_findNewHIDDevice(_HIDDeviceInformation deviceInfo);

public slots:
    void slot_timeoutFindDevice();
    void slot_startTimer();
    // Forgets every record except those of the listed paths and those still
    // being identified; the forgotten ones are found and identified anew.
    void slot_refreshPort(QStringList ports);

protected:
    void run() override;

private:
    struct FinderEntry
    {
        yvSVC_findDevice *finder;
        QString path;
        quint64 id;
    };

    void scan();
    void handleResult(quint64 id, u32_t code, const QMap<QString, QString> &info);
    // Takes the finder of path out of the list (caller holds m_mutex).
    yvSVC_findDevice *takeFinder(const QString &path);

    RunConfig m_runConfig;
    MonitorPause m_pause;
    mutable std::mutex m_mutex; // the three lists
    QVector<_HIDDeviceInformation> m_knownList;
    QVector<_HIDDeviceInformation> m_droppedList;
    QVector<FinderEntry> m_finderList;
    // Listed interfaces that did not open yet (each logged once).
    QSet<QString> m_unopened;
    quint64 m_nextFinderId = 0;
    QTimer *m_findTimer = nullptr;
};
