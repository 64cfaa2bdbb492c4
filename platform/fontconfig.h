// The system's font configuration, read ahead of need.
#pragma once

#include <future>

namespace platform {

// Starts reading the system's font configuration and font list on a thread
// of its own, so that the first text the program measures does not wait for
// it: reading it takes tens of milliseconds, and nothing before the
// application object needs it. Call first thing in main; wait on the result
// (or let it go out of scope, which waits) before the process ends. Later
// readers of the configuration share what this one read.
std::shared_future<void> startReadingFontConfiguration();

} // namespace platform
