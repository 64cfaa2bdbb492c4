#include "device/hiddevicemonitorthread.h"

#include "core/logger.h"
#include "device/commu_types.h"
#include "device/yvsvc_finddevice.h"
#include "platform/clock.h"
#include "platform/hid.h"
#include "platform/sharedmemory.h"

#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {

// Bytes of the report descriptor that are searched for report IDs.
constexpr size_t kDescriptorBytes = 256;
constexpr unsigned long kLoopStopWaitMs = 5000;

qint64 secondsNow()
{
    return platform::now().toSecsSinceEpoch();
}

} // namespace

bool isBatchUpgradeRunning()
{
    // A look that takes no lock: QSharedMemory::attach first takes Qt's
    // machine-wide semaphore of the key, which can be left taken with
    // nobody holding it (see platform/sharedmemory.h); both monitors of
    // every running program then waited on it for ever.
    return platform::isSharedMemoryHeld(QStringLiteral("batchUpgrade.shm"));
}

HIDDeviceMonitorThread::HIDDeviceMonitorThread(QObject *parent) : QThread(parent)
{
    yvSVC_getConfig(m_runConfig);
    m_findTimer = new QTimer(this);
    m_findTimer->setInterval(kFindTimerMs);
    connect(m_findTimer, &QTimer::timeout, this, &HIDDeviceMonitorThread::slot_timeoutFindDevice);
    std::lock_guard<std::mutex> lock(m_mutex); // publishes the copy to run()
    connect(this, &HIDDeviceMonitorThread::signal_hidDeviceTimer, this,
            &HIDDeviceMonitorThread::slot_startTimer);
}

HIDDeviceMonitorThread::~HIDDeviceMonitorThread()
{
    delete m_findTimer;
    m_findTimer = nullptr;
    stop();
    if (isRunning() && !wait(kLoopStopWaitMs)) {
        YV_LOG(1, "the HID monitor loop does not end; terminated");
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

void HIDDeviceMonitorThread::stop()
{
    m_pause.requestStop();
}

QVector<_HIDDeviceInformation> HIDDeviceMonitorThread::knownDevices() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return yvSVC_detachedCopy(m_knownList);
}

void HIDDeviceMonitorThread::run()
{
    {
        // The configuration copy and filter set up on the GUI thread.
        std::lock_guard<std::mutex> lock(m_mutex);
    }
    for (;;) {
        if (m_pause.stopRequested()) {
            YV_LOG(3, "exit HID monitor thread!");
            // The owner deletes us after wait(); it takes this mutex first.
            std::lock_guard<std::mutex> lock(m_mutex);
            return;
        }
        if (!isBatchUpgradeRunning())
            scan();
        m_pause.pause(kScanPauseMs);
    }
}

void HIDDeviceMonitorThread::scan()
{
    QVector<_HIDDeviceInformation> scanList;
    const QVector<platform::HidDeviceInfo> present = platform::hidEnumerate();
    for (const platform::HidDeviceInfo &d : present) {
        if (!m_runConfig.hidVids.contains(int(d.vendorId)))
            continue;
        _HIDDeviceInformation record;
        record.path = QString::fromLatin1(d.path);
        record.PID = d.productId;
        record.VID = d.vendorId;
        record.serialNumber = d.serialNumber;
        scanList.append(record);
    }
    auto listed = [&scanList](const QString &path) {
        return std::any_of(scanList.begin(), scanList.end(),
                           [&path](const _HIDDeviceInformation &r) { return r.path == path; });
    };

    bool changed = false;
    for (const _HIDDeviceInformation &found : qAsConst(scanList)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        const bool known =
            std::any_of(m_knownList.begin(), m_knownList.end(),
                        [&found](const _HIDDeviceInformation &r) { return r.path == found.path; });
        if (known)
            continue;
        // Only an interface that opens is recorded: a node that has just
        // appeared may not be ours to open yet (the udev rule gives access a
        // moment later), and is tried again in the next cycle.
        u32_t portType = kPortHidDev;
        if (!probeOpenedDevice(found.path, &portType)) {
            if (!m_unopened.contains(found.path)) {
                m_unopened.insert(found.path);
                YV_LOG(4, "%s does not open yet; tried again in the next cycle",
                       found.path.toLatin1().constData());
            }
            continue;
        }
        m_unopened.remove(found.path);
        _HIDDeviceInformation record = found;
        record.findPending = true;
        record.productType = 0;
        record.discoverTime = secondsNow();
        record.resultTime = 0;
        record.portType = portType;
        m_knownList.append(record);
        YV_LOG(4, "Discover new devices:%s!", record.path.toLatin1().constData());

        auto *finder = new yvSVC_findDevice(int32_t(record.portType), record.path, m_runConfig);
        const quint64 id = ++m_nextFinderId;
        // The result names its finder by a number that is never reused, so a
        // result still queued from a finder that was stopped meanwhile cannot
        // be taken for that of a newer finder.
        connect(
            finder, QOverload<u32_t, QMap<QString, QString>>::of(&yvSVC_findDevice::signal_noityResult), this,
            [this, id](u32_t code, QMap<QString, QString> info) { handleResult(id, code, info); },
            Qt::QueuedConnection);
        finder->start(QThread::InheritPriority);
        m_finderList.append({finder, record.path, id});
        changed = true;
    }

    QVector<_HIDDeviceInformation> unlisted;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_droppedList.clear();
        for (const _HIDDeviceInformation &r : qAsConst(m_knownList))
            if (!listed(r.path))
                unlisted.append(r);
        for (auto it = m_unopened.begin(); it != m_unopened.end();)
            it = listed(*it) ? std::next(it) : m_unopened.erase(it);
    }
    // A listing can fail on its own (hidapi then lists nothing). An interface
    // that is missing from it but still opens as the same device is not
    // gone; each is judged on its own, and a node number the kernel has
    // given to another device meanwhile does not count as the old one.
    QStringList missing;
    for (const _HIDDeviceInformation &r : qAsConst(unlisted)) {
        platform::HidDevice probe;
        uint16_t vid = 0, pid = 0;
        if (probe.open(r.path.toLatin1()) && probe.ids(&vid, &pid) && vid == r.VID && pid == r.PID) {
            YV_LOG(2, "%s still opens but was not listed; taken as a failed listing",
                   r.path.toLatin1().constData());
            continue;
        }
        missing.append(r.path);
    }

    for (const QString &path : qAsConst(missing)) {
        bool identified = false;
        yvSVC_findDevice *finder = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = std::find_if(m_knownList.begin(), m_knownList.end(),
                                   [&path](const _HIDDeviceInformation &r) { return r.path == path; });
            if (it == m_knownList.end())
                continue;
            YV_LOG(4, "Device loss:%s(hot-swapping or device reboot)", path.toLatin1().constData());
            identified = it->productType != 0;
            if (it->findPending)
                finder = takeFinder(path);
            m_knownList.erase(it);
            changed = true;
        }
        if (identified)
            emit signal_hidDeviceDeviceLoss(path);
        yvSVC_stopFinder(finder);
    }

    if (changed) {
        emit signal_refreshICO();
        emit signal_hidDeviceTimer();
    }
}

yvSVC_findDevice *HIDDeviceMonitorThread::takeFinder(const QString &path)
{
    auto it = std::find_if(m_finderList.begin(), m_finderList.end(),
                           [&path](const FinderEntry &e) { return e.path == path; });
    if (it == m_finderList.end())
        return nullptr;
    yvSVC_findDevice *finder = it->finder;
    m_finderList.erase(it);
    return finder;
}

u32_t HIDDeviceMonitorThread::probeReportMode(const QString &path)
{
    u32_t mode = kPortHidDev;
    probeOpenedDevice(path, &mode);
    return mode;
}

bool HIDDeviceMonitorThread::probeOpenedDevice(const QString &path, u32_t *mode)
{
    *mode = kPortHidDev;
    platform::HidDevice device;
    if (!device.open(path.toLatin1()))
        return false;
    uint8_t descriptor[kDescriptorBytes] = {};
    const int n = device.reportDescriptor(descriptor, sizeof descriptor);
    device.close();
    if (n <= 0)
        return true;
    // A plain byte search for the short item Report ID (0x85) with the IDs
    // 2 and 4, not an item parser.
    bool input = false, output = false;
    for (int i = 0; i + 1 < n; ++i) {
        if (descriptor[i] != 0x85)
            continue;
        input = input || descriptor[i + 1] == 2;
        output = output || descriptor[i + 1] == 4;
    }
    *mode = input && output ? kPortHidPos : kPortHidDev;
    return true;
}

void HIDDeviceMonitorThread::handleResult(quint64 id, u32_t code, const QMap<QString, QString> &info)
{
    yvSVC_findDevice *finder = nullptr;
    QString path;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto entry = std::find_if(m_finderList.begin(), m_finderList.end(),
                                  [id](const FinderEntry &e) { return e.id == id; });
        if (entry == m_finderList.end())
            return;
        finder = entry->finder;
        path = entry->path;
        m_finderList.erase(entry);
    }
    // The finder idles once it has reported; it ends within one idle step.
    yvSVC_stopFinder(finder);

    bool announce = false;
    _HIDDeviceInformation copy;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = std::find_if(m_knownList.begin(), m_knownList.end(),
                               [&path](const _HIDDeviceInformation &r) { return r.path == path; });
        if (it == m_knownList.end())
            return;
        if (code == 1 || code == 2 || code == 4 || code == 6) {
            it->productType = code == 6 ? 4 : code;
            it->compoistType = code == 6 ? 2 : 0;
            it->deviceInfo = info;
            if (!it->deviceInfo.contains(QStringLiteral("serianNumber")))
                it->deviceInfo.insert(QStringLiteral("serianNumber"), it->serialNumber);
            announce = true;
        } else {
            // 0 (nothing answered) and 5 (a dongle with a text scanner behind
            // it, which the device list cannot open) leave it unidentified.
            it->productType = 0;
            YV_LOG(2, "Unknown type of device detected!");
        }
        it->findPending = false;
        it->resultTime = secondsNow();
        copy = *it;
    }
    if (announce)
        emit signal_findNewHIDDevice(copy);
}

void HIDDeviceMonitorThread::slot_timeoutFindDevice()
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

void HIDDeviceMonitorThread::slot_startTimer()
{
    if (m_findTimer)
        m_findTimer->start();
}

void HIDDeviceMonitorThread::slot_refreshPort(QStringList ports)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    yvSVC_refreshRecords(m_knownList, m_droppedList, ports,
                         [](const _HIDDeviceInformation &r) { return r.path; });
}
