// Messages of the operating-system layer. The layer sits below the program's
// Logger, so it hands its lines to a handler that the Logger installs; until
// then errors and warnings go to standard error.
#pragma once

namespace platform {

// level: 1 ERROR, 2 WARNING, 3 INFO, 4 DEBUG; function: the reporting
// function's name; message: the formatted text.
using LogHandler = void (*)(int level, const char *function, const char *message);

void setLogHandler(LogHandler handler);
void log(int level, const char *function, const char *format, ...) __attribute__((format(printf, 3, 4)));

} // namespace platform

#define PLATFORM_LOG(level, ...) ::platform::log((level), __FUNCTION__, __VA_ARGS__)
