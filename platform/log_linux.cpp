/*
 * Formats each message on the caller's stack, then passes it to the handler held in an atomic
 * pointer, which one thread may install while another logs.
 */
#include "platform/log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace platform {

namespace {
std::atomic<LogHandler> g_handler{nullptr};
}

void setLogHandler(LogHandler handler)
{
    g_handler.store(handler, std::memory_order_release);
}

void log(int level, const char *function, const char *format, ...)
{
    // Longer messages are cut to 1023 bytes; the handler gets a pointer valid only during its
    // call.
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    LogHandler handler = g_handler.load(std::memory_order_acquire);
    if (handler)
        handler(level, function, text);
    else if (level <= 2)
        std::fprintf(stderr, "tolvane: %s: %s\n", function, text);
}

} // namespace platform
