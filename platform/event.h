// A wake-up signal between threads that can also be waited for together
// with a device (an eventfd on Linux). Auto-reset: a successful wait
// consumes the signal, and several set() calls before a wait count once.
#pragma once

#include <initializer_list>

namespace platform {

class Event
{
public:
    Event();
    ~Event();
    Event(const Event &) = delete;
    Event &operator=(const Event &) = delete;

    bool isValid() const { return m_fd >= 0; }
    // Signals the event; wakes one pending or the next wait.
    void set();
    // Waits up to timeoutMs (0 polls, never without a bound) for the event;
    // true when it was signalled (and is now reset).
    bool wait(int timeoutMs);
    // Clears the event without waiting; true when it was signalled.
    bool consume();
    // The descriptor to wait on beside others (readable while signalled).
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
};

// Waits up to timeoutMs for the first of several events; the index of the
// one that was signalled (and is now reset), or -1 on time-out.
int waitAny(std::initializer_list<Event *> events, int timeoutMs);

} // namespace platform
