// Marks along the program's start, for finding where its time goes. Off
// unless the environment variable TOLVANE_STARTUP_TRACE is set (to anything
// but empty); then each mark writes one line to the standard error:
// "startup-trace <microseconds since 1970> <what>". The start-up benchmark
// reads them; the program behaves the same with the trace on or off.
#pragma once

namespace startuptrace {

bool enabled();
void mark(const char *what);

} // namespace startuptrace
