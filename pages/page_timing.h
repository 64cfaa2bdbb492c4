// The intervals of the device pages' watch timers: how long a read window
// waits for any answer before it closes, how long a write waits for a step
// before it ends with the time-out box, and the device page's heart-beat
// (battery query) interval. The product uses the defaults;
// tests set shorter ones before they create a window or pane (each takes
// the values current at its construction). GUI thread only.
#pragma once

namespace pagetiming {

constexpr int kReadCloseMs = 2000;
constexpr int kWriteWatchdogMs = 1000;
constexpr int kHeartBeatMs = 20000;

struct Intervals
{
    int readCloseMs = kReadCloseMs;
    int writeWatchdogMs = kWriteWatchdogMs;
    int heartBeatMs = kHeartBeatMs;
};

Intervals intervals();
// Values below 1 ms are taken as 1 ms.
void setIntervals(const Intervals &intervals);

} // namespace pagetiming
