/*
 * Takes local time from Qt and ticks from CLOCK_MONOTONIC unless a replacement is installed.
 * Readers check an atomic flag first, so the mutex is taken only when a replacement appears to be
 * set; the setters change function and flag together under it.
 */
#include "platform/clock.h"

#include <atomic>
#include <mutex>
#include <time.h>

namespace platform {

namespace {
std::mutex g_mutex;
std::function<QDateTime()> g_wall;
std::function<uint32_t()> g_tick;
std::atomic<bool> g_wallSet{false};
std::atomic<bool> g_tickSet{false};
} // namespace

QDateTime now()
{
    if (g_wallSet.load(std::memory_order_acquire)) {
        // The replacement runs under this lock, so it must not call a setter.
        std::lock_guard<std::mutex> lock(g_mutex);
        // Checked again because a setter may have emptied it after the flag was read.
        if (g_wall)
            return g_wall();
    }
    return QDateTime::currentDateTime();
}

uint32_t tickCount()
{
    if (g_tickSet.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_tick)
            return g_tick();
    }
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
    // Keeps the low 32 bits, which wrap after about 49.7 days.
    return uint32_t(ms);
}

void setWallClock(std::function<QDateTime()> clock)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_wall = std::move(clock);
    g_wallSet.store(bool(g_wall), std::memory_order_release);
}

void setTickClock(std::function<uint32_t()> clock)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_tick = std::move(clock);
    g_tickSet.store(bool(g_tick), std::memory_order_release);
}

} // namespace platform
