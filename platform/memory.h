// Hints about the memory of large buffers.
#pragma once

#include <cstddef>

namespace platform {

// Asks the system to back a large buffer that is about to be filled with
// large pages, so that filling it costs a few page faults instead of one
// per 4 KiB (which dominates the time of writing a fresh multi-megabyte
// buffer on some virtual machines). Only whole large pages inside
// [data, data + size) are affected; buffers below a few MiB are left
// alone. A hint: nothing changes in what the buffer holds, and the system
// may ignore it.
void adviseLargeBuffer(void *data, size_t size);

} // namespace platform
