/*
 * Keeps a queue of byte counts with their arrival ticks, oldest first, in step with the receive
 * ring, and finds from it where the line fell silent. Writers append at the back through
 * noteLocked, consumed takes bytes off the front, and burst walks from the front without removing
 * anything, so a reader still has to report what it then reads. One mutex guards the queue.
 */
#include "device/arrival_log.h"

#include <algorithm>

void ArrivalLog::arrived(uint32_t count, uint32_t tick)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    noteLocked(count, tick);
}

// The caller must already hold m_mutex: it is not recursive, so locking here again would deadlock.
void ArrivalLog::noteLocked(uint32_t count, uint32_t tick)
{
    if (count == 0)
        return;
    if (m_batches.size() >= kMaxBatches) {
        // The two oldest become one, at the later tick: a silence between
        // them is forgotten rather than one being made up.
        const Batch oldest = m_batches.front();
        m_batches.pop_front();
        m_batches.front().count += oldest.count;
    }
    m_batches.push_back({count, tick});
    m_total += count;
}

void ArrivalLog::consumed(uint32_t count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A read may end inside a batch: with batches of 10 and 5, consumed(12) drops the first and
    // leaves 3 in the second, its tick unchanged.
    while (count > 0 && !m_batches.empty()) {
        Batch &b = m_batches.front();
        const uint32_t n = std::min(count, b.count);
        b.count -= n;
        m_total -= n;
        count -= n;
        if (b.count == 0)
            m_batches.pop_front();
    }
}

void ArrivalLog::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_batches.clear();
    m_total = 0;
}

uint32_t ArrivalLog::burst(uint32_t limit, uint32_t gapMs, ArrivalSpan &span)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const uint32_t want = limit;
    if (want == 0)
        return 0;
    if (m_batches.empty()) {
        span = ArrivalSpan();
        return want;
    }
    span.first = span.last = m_batches.front().tick;
    span.known = true;
    uint32_t taken = 0;
    size_t i = 0;
    for (; i < m_batches.size() && taken < want; ++i) {
        const Batch &b = m_batches[i];
        // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
        // is 32. A silence of exactly gapMs does not end the burst.
        if (i > 0 && uint32_t(b.tick - span.last) > gapMs)
            return taken;
        taken += std::min(b.count, want - taken);
        span.last = b.tick;
    }
    // Bytes beyond the known batches count with the newest one.
    if (i == m_batches.size())
        taken = want;
    return taken;
}
