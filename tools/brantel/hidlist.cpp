#include "tools/brantel/hidlist.h"

#include "core/logger.h"
#include "platform/clock.h"
#include "platform/hid.h"

#include <QHash>
#include <QSet>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

namespace brantel {

namespace {

struct HidList
{
    std::mutex listMutex; // the shared list
    QVector<_sHIDDeviceItem> list;
    std::atomic<int> count{0};

    std::mutex threadMutex; // thread, stop flag
    std::condition_variable wake;
    std::thread thread;
    bool stop = false;

    // Paths that were too long in the previous pass, so each is logged once
    // while it stays present. Touched by the pass only.
    QSet<QByteArray> longPaths;
    // Interfaces that refused the open probe, with the tick of that probe:
    // they are probed again after kRefusedRetryMs rather than on every pass
    // (a node the user may not open stays so until udev changes it).
    QHash<QByteArray, uint32_t> refused;
    std::mutex passMutex; // one pass at a time

    // Joined at the latest when the process ends.
    ~HidList() { stopThread(); }

    void stopThread()
    {
        std::thread running;
        {
            std::lock_guard<std::mutex> lock(threadMutex);
            if (!thread.joinable())
                return;
            stop = true;
            running = std::move(thread);
        }
        wake.notify_all();
        running.join();
    }
};

HidList &state()
{
    // The logger first, so that it is destroyed after the list (whose
    // thread logs) at exit.
    Logger::instance();
    static HidList list;
    return list;
}

void cycle()
{
    HidList &s = state();
    bool first = true;
    uint32_t lastPass = 0;
    for (;;) {
        if (first || platform::ticksSince(lastPass) > kHidPassGapMs - 1) {
            enumerateHidDevices();
            lastPass = platform::tickCount();
            first = false;
        }
        std::unique_lock<std::mutex> lock(s.threadMutex);
        if (s.wake.wait_for(lock, std::chrono::milliseconds(kHidIdleMs), [&s] { return s.stop; }))
            return;
    }
}

} // namespace

int startHidMonitor()
{
    HidList &s = state();
    std::lock_guard<std::mutex> lock(s.threadMutex);
    if (s.thread.joinable())
        return 1;
    {
        std::lock_guard<std::mutex> listLock(s.listMutex);
        s.list.clear();
        s.count.store(0);
    }
    s.stop = false;
    try {
        s.thread = std::thread(cycle);
    } catch (const std::system_error &) {
        YV_LOG(1, "HID enumeration thread not started");
        return 0;
    }
    return 1;
}

void stopHidMonitor()
{
    state().stopThread();
}

bool hidMonitorRunning()
{
    HidList &s = state();
    std::lock_guard<std::mutex> lock(s.threadMutex);
    return s.thread.joinable();
}

int hidDeviceCount()
{
    return state().count.load();
}

int takeHidDeviceList(QVector<_sHIDDeviceItem> &out)
{
    HidList &s = state();
    std::lock_guard<std::mutex> lock(s.listMutex);
    out = s.list;
    return 1;
}

int enumerateHidDevices()
{
    HidList &s = state();
    std::lock_guard<std::mutex> pass(s.passMutex);
    // The pass runs without the list mutex: opening every interface takes a
    // while, and the window must never wait for it. Only the replacement of
    // the list is locked, so a copy always shows one whole pass.
    QVector<_sHIDDeviceItem> found;
    QSet<QByteArray> longPaths;
    QHash<QByteArray, uint32_t> refused;
    const QVector<platform::HidDeviceInfo> present = platform::hidEnumerate();
    for (const platform::HidDeviceInfo &info : present) {
        _sHIDDeviceItem item;
        if (info.path.isEmpty())
            continue;
        if (info.path.size() >= int(sizeof item.path)) {
            // The record cannot hold it, and a cut path would name another
            // device (or none): leave the interface out.
            if (!s.longPaths.contains(info.path))
                YV_LOG(2, "HID device path of %d bytes skipped (at most %d fit)", int(info.path.size()),
                       int(sizeof item.path) - 1);
            longPaths.insert(info.path);
            continue;
        }
        // Only interfaces that open for reading and writing are listed; the
        // system holds keyboards and mice for itself.
        const auto before = s.refused.constFind(info.path);
        if (before != s.refused.constEnd() && platform::ticksSince(before.value()) < kRefusedRetryMs) {
            refused.insert(info.path, before.value());
            continue;
        }
        platform::HidDevice probe;
        if (!probe.open(info.path)) {
            refused.insert(info.path, platform::tickCount());
            continue;
        }
        probe.close();
        std::memset(item.path, 0, sizeof item.path);
        std::memcpy(item.path, info.path.constData(), size_t(info.path.size()));
        item.ProductID = info.productId;
        item.VendorID = info.vendorId;
        found.append(item);
    }
    s.longPaths = longPaths;
    s.refused = refused;
    const int n = found.size();
    std::lock_guard<std::mutex> lock(s.listMutex);
    s.list.swap(found);
    s.count.store(n);
    return n;
}

} // namespace brantel
