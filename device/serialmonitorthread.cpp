/*
 * A background loop lists the serial ports and compares them with its records. For each port not
 * yet recorded it starts a finder that probes the port, and it drops the records of ports that
 * have vanished. A finder's result is queued to the thread this object lives in, where
 * handleResult retires the finder, completes the record and announces an identified device. The
 * record, dropped and finder lists are shared by both threads under m_mutex; signals are emitted
 * and finders stopped with the mutex released.
 */
#include "device/serialmonitorthread.h"

#include "core/logger.h"
#include "device/hiddevicemonitorthread.h"
#include "device/yvsvc_finddevice.h"
#include "platform/clock.h"
#include "platform/serialscan.h"

#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {

// How long the destructor waits for the loop to end by itself before terminating it.
constexpr unsigned long kLoopStopWaitMs = 5000;

qint64 secondsNow()
{
    return platform::now().toSecsSinceEpoch();
}

} // namespace

SerialMonitorThread::SerialMonitorThread(QObject *parent) : QThread(parent)
{
    yvSVC_getConfig(m_runConfig);
    m_findTimer = new QTimer(this);
    m_findTimer->setInterval(kFindTimerMs);
    connect(m_findTimer, &QTimer::timeout, this, &SerialMonitorThread::slot_timeoutFindDevice);
    std::lock_guard<std::mutex> lock(m_mutex); // publishes the copy to run()
    // The loop emits this signal from its own thread, so the default connection queues the slot to
    // the thread of this object. A QTimer may only be started from the thread it lives in.
    connect(this, &SerialMonitorThread::signal_startTimer, this, &SerialMonitorThread::slot_startTimer);
}

SerialMonitorThread::~SerialMonitorThread()
{
    delete m_findTimer;
    m_findTimer = nullptr;
    // The loop must have ended before the finder list is emptied below; a scan still running could
    // add another finder that nobody would stop.
    stop();
    if (isRunning() && !wait(kLoopStopWaitMs)) {
        YV_LOG(1, "the serial monitor loop does not end; terminated");
        terminate();
        wait();
    }
    QVector<FinderEntry> finders;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        finders.swap(m_finderList);
    }
    for (const FinderEntry &entry : qAsConst(finders))
        yvSVC_stopFinder(entry.finder);
}

// Only places the request: the loop tests it between scans, so a scan under way is completed
// first.
void SerialMonitorThread::stop()
{
    m_pause.requestStop();
}

// Call this before the thread is started, since scan() reads m_accept without the mutex.
void SerialMonitorThread::setPortFilter(std::function<bool(const platform::SerialPortEntry &)> accept)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_accept = std::move(accept);
}

QVector<_serialInformation> SerialMonitorThread::knownDevices() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return yvSVC_detachedCopy(m_knownList);
}

void SerialMonitorThread::run()
{
    {
        // The configuration copy and filter set up on the GUI thread.
        std::lock_guard<std::mutex> lock(m_mutex);
    }
    for (;;) {
        if (m_pause.stopRequested()) {
            YV_LOG(3, "exit serial monitor thread!");
            // The owner deletes us after wait(); it takes this mutex first.
            std::lock_guard<std::mutex> lock(m_mutex);
            return;
        }
        // During a batch upgrade no scan is made, so a port that disappears meanwhile is not taken
        // for lost, while the loop still notices a stop request.
        if (!isBatchUpgradeRunning())
            scan();
        m_pause.pause(kScanPauseMs);
    }
}

void SerialMonitorThread::scan()
{
    QVector<platform::SerialPortEntry> ports;
    // A listing that failed says nothing about the ports: the cycle is
    // abandoned rather than taking every recorded port for lost.
    if (!platform::scanSerialPorts(&ports))
        return;
    QVector<_serialInformation> scanList;
    for (const platform::SerialPortEntry &port : qAsConst(ports)) {
        // A rejected port is not probed and, if it is already recorded, counts as missing further
        // down.
        if (m_accept && !m_accept(port))
            continue;
        _serialInformation record;
        record.serialName = port.name;
        uint16_t vid = 0, pid = 0;
        platform::serialPortUsbIds(port, &vid, &pid);
        record.VID = vid;
        record.PID = pid;
        scanList.append(record);
    }

    bool changed = false;
    for (const _serialInformation &found : qAsConst(scanList)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        const bool known =
            std::any_of(m_knownList.begin(), m_knownList.end(),
                        [&found](const _serialInformation &r) { return r.serialName == found.serialName; });
        if (known)
            continue;
        _serialInformation record = found;
        // Stays true until handleResult has the finder's answer; productType 0 stands for a port
        // without an identified device.
        record.findPending = true;
        record.productType = 0;
        record.discoverTime = secondsNow();
        record.resultTime = 0;
        record.serialConfig = _serialConfig();
        m_knownList.append(record);
        YV_LOG(4, "Discover new devices:%s!", record.serialName.toLatin1().constData());

        auto *finder = new yvSVC_findDevice(kPortSerial, record.serialName, m_runConfig);
        // Results are matched by this number, not by port name. If a port is unplugged while
        // finder 4 probes it and comes back with finder 5, a late queued result of 4 finds no
        // entry and is ignored.
        const quint64 id = ++m_nextFinderId;
        // Both result forms are connected before the finder starts, so none is missed. This one
        // carries no serial settings, which handleResult takes as nothing found.
        connect(
            finder, QOverload<u32_t, QMap<QString, QString>>::of(&yvSVC_findDevice::signal_noityResult), this,
            [this, id](u32_t code, QMap<QString, QString> info) { handleResult(id, code, info, nullptr); },
            Qt::QueuedConnection);
        connect(
            finder,
            QOverload<u32_t, QMap<QString, QString>, _serialConfig>::of(
                &yvSVC_findDevice::signal_noityResult),
            this,
            [this, id](u32_t code, QMap<QString, QString> info, _serialConfig set) {
                // The pointer is to the lambda's own parameter and is valid only during this call;
                // handleResult copies what it keeps.
                handleResult(id, code, info, &set);
            },
            Qt::QueuedConnection);
        // A port that answered before a refresh tries its set first.
        for (const _serialInformation &dropped : qAsConst(m_droppedList)) {
            if (dropped.serialName == record.serialName && dropped.productType != 0) {
                finder->setPriotityParameters(dropped.serialConfig);
                break;
            }
        }
        finder->start(QThread::InheritPriority);
        // Appended before the mutex is released, so even an immediate result finds its entry.
        m_finderList.append({finder, record.serialName, id});
        changed = true;
    }

    QStringList missing;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Remembered settings serve only the pass above; a port absent from this scan loses them.
        m_droppedList.clear();
        for (const _serialInformation &r : qAsConst(m_knownList)) {
            const bool listed =
                std::any_of(scanList.begin(), scanList.end(),
                            [&r](const _serialInformation &s) { return s.serialName == r.serialName; });
            if (!listed)
                missing.append(r.serialName);
        }
    }
    // Each name is looked up again under its own lock, because the signal and the stopping of the
    // finder must happen outside the mutex and the record may have gone in between.
    for (const QString &name : qAsConst(missing)) {
        bool identified = false;
        yvSVC_findDevice *finder = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = std::find_if(m_knownList.begin(), m_knownList.end(),
                                   [&name](const _serialInformation &r) { return r.serialName == name; });
            if (it == m_knownList.end())
                continue;
            identified = it->productType != 0;
            // Whichever of this and handleResult removes the entry first stops the finder; the
            // other one finds none.
            if (it->findPending)
                finder = takeFinder(name);
            m_knownList.erase(it);
            changed = true;
        }
        // A loss is reported only for a port whose device was identified; others vanish silently.
        if (identified)
            emit signal_serialDeviceLoss(name);
        yvSVC_stopFinder(finder);
    }

    if (changed) {
        emit signal_refreshICO();
        emit signal_startTimer();
    }
}

// The caller must hold m_mutex and takes over stopping the returned finder. Null when no entry has
// that name.
yvSVC_findDevice *SerialMonitorThread::takeFinder(const QString &name)
{
    auto it = std::find_if(m_finderList.begin(), m_finderList.end(),
                           [&name](const FinderEntry &e) { return e.name == name; });
    if (it == m_finderList.end())
        return nullptr;
    yvSVC_findDevice *finder = it->finder;
    m_finderList.erase(it);
    return finder;
}

// Runs once per finder: taking the entry off the list makes any further result with the same id
// return early. The mutex is released while the finder is stopped, so the record has to be
// searched afresh afterwards and may be gone by then.
void SerialMonitorThread::handleResult(quint64 id, u32_t code, const QMap<QString, QString> &info,
                                       const _serialConfig *set)
{
    yvSVC_findDevice *finder = nullptr;
    QString name;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto entry = std::find_if(m_finderList.begin(), m_finderList.end(),
                                  [id](const FinderEntry &e) { return e.id == id; });
        if (entry == m_finderList.end())
            return;
        finder = entry->finder;
        name = entry->name;
        m_finderList.erase(entry);
    }
    yvSVC_stopFinder(finder);

    bool announce = false;
    _serialInformation copy;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = std::find_if(m_knownList.begin(), m_knownList.end(),
                               [&name](const _serialInformation &r) { return r.serialName == name; });
        if (it == m_knownList.end())
            return;
        // The record stays in the list even without a device, so the port is not probed again
        // until it vanishes or a refresh removes its record.
        if (!set) {
            it->productType = 0;
        } else if (code == 1 || code == 2 || code == 4 || code == 6) {
            // 5 (a dongle with a text scanner behind it) is not announced:
            // the device list cannot open it.
            it->productType = code == 6 ? 4 : code;
            it->compoistType = code == 6 ? 2 : 0;
            it->serialConfig = *set;
            it->deviceInfo = info;
            announce = true;
        }
        it->findPending = false;
        it->resultTime = secondsNow();
        // The signal carries a copy and is emitted after unlocking, since a directly connected
        // slot calling knownDevices() would otherwise block on the mutex.
        copy = *it;
    }
    if (announce)
        emit signal_findNewSerialDevice(copy);
}

// Rearms itself only while some record is pending, so the refresh signals cease after the last
// result; the next scan that changes the list starts the timer again.
void SerialMonitorThread::slot_timeoutFindDevice()
{
    m_findTimer->stop();
    bool pending = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        pending = yvSVC_anyPending(m_knownList);
    }
    if (pending) {
        emit signal_refreshICO();
        m_findTimer->start();
    }
}

void SerialMonitorThread::slot_startTimer()
{
    if (m_findTimer)
        m_findTimer->start();
}

// A port whose record leaves m_knownList here looks new to the next scan and is probed again,
// first with the settings held in m_droppedList if it had been identified.
void SerialMonitorThread::slot_refreshPort(QStringList ports)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    yvSVC_refreshRecords(m_knownList, m_droppedList, ports,
                         [](const _serialInformation &r) { return r.serialName; });
}
