/*
 * Keeps one process-wide set of timer intervals and hands it out by copy, so a later change misses
 * copies already taken.
 */
#include "pages/page_timing.h"

#include <algorithm>

namespace pagetiming {

namespace {
Intervals g_intervals;
}

Intervals intervals()
{
    return g_intervals;
}

void setIntervals(const Intervals &intervals)
{
    g_intervals.readCloseMs = std::max(1, intervals.readCloseMs);
    g_intervals.writeWatchdogMs = std::max(1, intervals.writeWatchdogMs);
    g_intervals.heartBeatMs = std::max(1, intervals.heartBeatMs);
}

} // namespace pagetiming
