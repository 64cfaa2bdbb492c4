// Clocks: the local wall clock and the millisecond tick count. Both can be
// replaced in tests so that midnight, long waits and time-outs are reached
// without waiting for them.
#pragma once

#include <QDateTime>
#include <cstdint>
#include <functional>

namespace platform {

// Local date and time now.
QDateTime now();

// Milliseconds of a monotonic clock as a 32-bit counter that wraps around.
// Compare two ticks with an unsigned difference: uint32_t(b - a).
uint32_t tickCount();

// Milliseconds elapsed since a tick taken earlier, correct across a wrap.
inline uint32_t ticksSince(uint32_t start)
{
    return uint32_t(tickCount() - start);
}

// Test support: replace either clock; an empty function restores the real one.
void setWallClock(std::function<QDateTime()> clock);
void setTickClock(std::function<uint32_t()> clock);

} // namespace platform
