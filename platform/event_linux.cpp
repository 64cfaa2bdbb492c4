/*
 * Builds the event on a non-blocking eventfd whose counter is non-zero while the event is set.
 * set() adds one, consume() reads the counter and so clears it, and both waits poll first and then
 * consume.
 */
#include "platform/event.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {

Event::Event()
{
    m_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

Event::~Event()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void Event::set()
{
    if (m_fd < 0)
        return;
    const uint64_t one = 1;
    // A full counter (never reached in practice) still leaves the event set.
    ssize_t n;
    do {
        n = ::write(m_fd, &one, sizeof one);
    } while (n < 0 && errno == EINTR);
}

bool Event::consume()
{
    if (m_fd < 0)
        return false;
    uint64_t value = 0;
    ssize_t n;
    do {
        // One read returns the whole sum and zeroes it: three set() calls read as 3. An unset
        // event fails at once instead of blocking.
        n = ::read(m_fd, &value, sizeof value);
    } while (n < 0 && errno == EINTR);
    return n == sizeof value && value != 0;
}

bool Event::wait(int timeoutMs)
{
    if (m_fd < 0)
        return false;
    // A negative time-out would make poll wait forever.
    if (timeoutMs < 0)
        timeoutMs = 0;
    struct pollfd p = {m_fd, POLLIN, 0};
    int r;
    do {
        r = ::poll(&p, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    if (r <= 0)
        return false;
    // Another waiter may have taken the signal between poll and read.
    return consume();
}

int waitAny(std::initializer_list<Event *> events, int timeoutMs)
{
    struct pollfd fds[8];
    nfds_t n = 0;
    for (Event *e : events) {
        if (n == 8)
            break;
        // poll skips negative descriptors, so a null or invalid event keeps its slot and the
        // indexes still match the list.
        fds[n++] = {e && e->isValid() ? e->fd() : -1, POLLIN, 0};
    }
    if (timeoutMs < 0)
        timeoutMs = 0;
    int r;
    do {
        r = ::poll(fds, n, timeoutMs);
    } while (r < 0 && errno == EINTR);
    if (r <= 0)
        return -1;
    int index = 0;
    for (Event *e : events) {
        // The lowest signalled index wins; later events stay set for the next call.
        if (nfds_t(index) < n && (fds[index].revents & POLLIN) && e->consume())
            return index;
        ++index;
    }
    return -1;
}

} // namespace platform
