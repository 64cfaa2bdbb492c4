// The serial monitor: the twin of the HID monitor for serial ports. In cycles
// separated by 500 ms pauses its thread lists the present serial ports (USB
// and ACM adapters, built-in UARTs and the links in /dev/serial/by-id),
// starts a device finder for every port it has not seen before and notices
// ports that are gone. A device that answered is announced with the
// parameter set it answered with (signal_findNewSerialDevice); the loss of an
// identified port with signal_serialDeviceLoss. There is no vendor filter.
//
// The object, its timer and its slots belong to the GUI thread; only run()
// executes on the monitor's thread.
#pragma once

#include "core/runconfig.h"
#include "core/types.h"
#include "device/monitor_types.h"
#include "platform/serial.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVector>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

class QTimer;
class yvSVC_findDevice;

class SerialMonitorThread : public QThread
{
    Q_OBJECT
public:
    static constexpr int kScanPauseMs = 500;
    static constexpr int kFindTimerMs = 1000;

    // Copies the run configuration (the baud rates and formats its finders
    // try): call it on the GUI thread.
    explicit SerialMonitorThread(QObject *parent = nullptr);
    ~SerialMonitorThread() override;

    // The loop ends at once (also from within its pause).
    void stop();

    // Before start: only ports the function accepts are watched (tests keep
    // the monitor to their own simulated ports). All ports by default.
    void setPortFilter(std::function<bool(const platform::SerialPortEntry &)> accept);

    // A copy of the recorded ports, in order of discovery.
    QVector<_serialInformation> knownDevices() const;

signals:
    void signal_refreshICO();
    void signal_startTimer();
    void signal_serialDeviceLoss(QString serialName);
    void signal_findNewSerialDevice(_serialInformation deviceInfo);

public slots:
    void slot_timeoutFindDevice();
    void slot_startTimer();
    // Forgets every record except those of the listed names and those still
    // being identified; a forgotten port that had answered is probed again
    // with its answering set tried first.
    void slot_refreshPort(QStringList ports);

protected:
    void run() override;

private:
    struct FinderEntry
    {
        yvSVC_findDevice *finder;
        QString name;
        quint64 id;
    };

    void scan();
    // A result without parameter set (nothing answered) or with one.
    void handleResult(quint64 id, u32_t code, const QMap<QString, QString> &info, const _serialConfig *set);
    yvSVC_findDevice *takeFinder(const QString &name);

    RunConfig m_runConfig;
    std::function<bool(const platform::SerialPortEntry &)> m_accept;
    MonitorPause m_pause;
    mutable std::mutex m_mutex; // the three lists
    QVector<_serialInformation> m_knownList;
    QVector<_serialInformation> m_droppedList;
    QVector<FinderEntry> m_finderList;
    quint64 m_nextFinderId = 0;
    QTimer *m_findTimer = nullptr;
};
