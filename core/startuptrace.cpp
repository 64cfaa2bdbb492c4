/*
 * Writes timestamped marks to the standard error, flushing after each one, behind a switch that is
 * looked up once per process.
 */
#include "core/startuptrace.h"

#include <QtGlobal>

#include <chrono>
#include <cstdio>

namespace startuptrace {

bool enabled()
{
    // The static keeps the first answer, so later changes to the variable go unnoticed.
    static const bool on = !qEnvironmentVariableIsEmpty("TOLVANE_STARTUP_TRACE");
    return on;
}

void mark(const char *what)
{
    if (!enabled())
        return;
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    std::fprintf(stderr, "startup-trace %lld %s\n", static_cast<long long>(now.count()), what);
    std::fflush(stderr);
}

} // namespace startuptrace
