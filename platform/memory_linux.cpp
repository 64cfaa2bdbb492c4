/*
 * Shrinks a buffer to the whole 2 MiB pages inside it and advises the kernel on that range.
 */
#include "platform/memory.h"

#include <cstdint>
#include <sys/mman.h>

namespace platform {

void adviseLargeBuffer(void *data, size_t size)
{
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
    if (!data || size < 2 * kLargePage)
        return;
    // Start rounds up, end down: 5 MiB starting at address 1 MiB gives 2 to 6 MiB.
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(kLargePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE); // a hint: failures are harmless
#else
    (void)data;
    (void)size;
#endif
}

} // namespace platform
