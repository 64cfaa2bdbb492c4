// When received bytes came in. The thread that puts bytes into a receive
// ring notes each batch with the tick of its arrival; a reader that gets to
// them later, perhaps much later on a busy machine, can still tell where
// the line fell silent between them, as if it had been watching the line.
//
// The log follows the ring it describes: arrived() or record() for what
// was stored, consumed() for what was read, clear() or clearWith() when
// the ring is emptied, each in step with the ring (under the lock that
// guards it, or through record() and clearWith(), which hold the log's).
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>

// The arrival ticks (platform::tickCount) of the first and the last of a
// run of bytes; known is false when the log had no batch for them.
struct ArrivalSpan
{
    uint32_t first = 0;
    uint32_t last = 0;
    bool known = false;
};

class ArrivalLog
{
public:
    // At most this many batches are told apart; beyond it the oldest two
    // are taken as one (their silence is no longer known).
    static constexpr size_t kMaxBatches = 4096;

    // count bytes came in at tick.
    void arrived(uint32_t count, uint32_t tick);
    // Stores bytes and notes them as one step, so that a reader never finds
    // stored bytes the log does not know yet: store() returns how many it
    // stored.
    template <class Store>
    uint32_t record(uint32_t tick, Store store)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const uint32_t stored = store();
        noteLocked(stored, tick);
        return stored;
    }
    // The oldest count bytes were read.
    void consumed(uint32_t count);
    void clear();
    // Empties the ring (empty()) and the log as one step.
    template <class Empty>
    void clearWith(Empty empty)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        empty();
        m_batches.clear();
        m_total = 0;
    }

    // Of the first `limit` unread bytes, the leading ones that came before
    // the first silence longer than gapMs: their number, and when the first
    // and the last of them came. Bytes the log has no batch for count with
    // the newest batch.
    uint32_t burst(uint32_t limit, uint32_t gapMs, ArrivalSpan &span);

private:
    struct Batch
    {
        uint32_t count;
        uint32_t tick;
    };
    void noteLocked(uint32_t count, uint32_t tick);

    std::mutex m_mutex;
    std::deque<Batch> m_batches;
    uint64_t m_total = 0; // bytes in m_batches
};
