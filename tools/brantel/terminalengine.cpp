#include "tools/brantel/terminalengine.h"

#include "core/logger.h"
#include "device/yvcommuclass.h"

#include <algorithm>
#include <cstring>

namespace brantel {

yvSVC_protocolParser::yvSVC_protocolParser(const _commuPortInfo &port, QObject *parent)
    : QThread(parent), m_port(port)
{
    std::memset(m_buffer, 0, sizeof m_buffer);
}

yvSVC_protocolParser::~yvSVC_protocolParser()
{
    if (m_transport)
        stopThread();
}

int yvSVC_protocolParser::yvSVC_openDevice()
{
    if (m_transport)
        return 1;
    auto *transport = new yvCommuClass(m_port);
    if (!transport->yvCommuClass_Open()) {
        YV_LOG(4, "open port failed!");
        transport->close();
        transport->wait(kStopWaitMs);
        delete transport;
        return 0;
    }
    // Raw reports from here on, and nothing kept from before: done before
    // the thread starts, so no byte the device sends after the open is lost.
    transport->setRawMode(1);
    transport->clearReceive();
    m_transport = transport;
    m_stop.store(0);
    m_state.store(1);
    m_runDone.store(false);
    start(QThread::InheritPriority);
    return 1;
}

void yvSVC_protocolParser::sendData(const QByteArray &block)
{
    if (block.isEmpty())
        return;
    std::lock_guard<std::mutex> lock(m_sendMutex);
    m_queue.append(block);
}

int yvSVC_protocolParser::queuedBlocks() const
{
    std::lock_guard<std::mutex> lock(m_sendMutex);
    return m_queue.size();
}

int yvSVC_protocolParser::pendingBytes() const
{
    std::lock_guard<std::mutex> lock(m_receiveMutex);
    return int(m_fill);
}

int yvSVC_protocolParser::readData(char *dst, int capacity)
{
    if (!dst || capacity <= 0)
        return 0;
    std::lock_guard<std::mutex> lock(m_receiveMutex);
    const uint32_t n = std::min(m_fill, uint32_t(capacity));
    if (n > 0) {
        std::memcpy(dst, m_buffer, n);
        std::memmove(m_buffer, m_buffer + n, m_fill - n);
        m_fill -= n;
    }
    // Whatever is left (or comes next) is announced again.
    m_announced = false;
    return int(n);
}

void yvSVC_protocolParser::closeDevice()
{
    if (m_transport)
        stopThread();
}

bool yvSVC_protocolParser::waitForLoop(unsigned long ms)
{
    if (!wait(ms))
        return false;
    m_runDone.load();
    return true;
}

void yvSVC_protocolParser::stopThread()
{
    if (!m_transport)
        return;
    m_stop.store(1);
    m_state.store(2);
    // A pass is one write and a wait of at most 1 ms; only a write stuck in
    // the HID layer takes longer. Closing the transport ends such a write
    // (it is bounded there), so the second wait normally returns at once.
    if (!waitForLoop(kStopWaitMs)) {
        YV_LOG(2, "terminal loop still busy, closing the device under it");
        m_transport->close();
        if (!waitForLoop(kStopWaitMs)) {
            // Never terminated: the thread holds the transport, which must
            // outlive it. The HID layer's own time-outs end the call.
            YV_LOG(1, "terminal loop did not stop in time, waiting for it");
            wait();
        }
    }
    m_transport->close();
    if (!m_transport->wait(kStopWaitMs)) {
        YV_LOG(1, "transport thread did not stop in time, waiting for it");
        m_transport->wait();
    }
    delete m_transport;
    m_transport = nullptr;
    std::lock_guard<std::mutex> lock(m_sendMutex);
    m_queue.clear();
}

void yvSVC_protocolParser::run()
{
    if (!m_transport) {
        YV_LOG(1, "Analysis of on-site startup failure!");
        m_runDone.store(true);
        return;
    }
    while (!m_stop.load())
        _sub_RunMode_Terminal();
    m_runDone.store(true);
}

void yvSVC_protocolParser::_sub_RunMode_Terminal()
{
    yvCommuClass *transport = m_transport;
    int failures = 0;
    while (m_state.load() == 1) {
        // Send: the head block; only this thread removes blocks, so the head
        // stays the same while the write runs without the lock.
        QByteArray head;
        {
            std::lock_guard<std::mutex> lock(m_sendMutex);
            if (!m_queue.isEmpty())
                head = m_queue.first();
        }
        if (!head.isEmpty()) {
            const int written =
                transport->write(reinterpret_cast<const uint8_t *>(head.constData()), uint32_t(head.size()));
            bool drop = false;
            if (written == head.size()) {
                drop = true;
                failures = 0;
            } else if (++failures >= kWriteAttempts) {
                drop = true;
                failures = 0;
                YV_LOG(2, "block of %d bytes dropped after %d failed writes", int(head.size()), kWriteAttempts);
                emit signal_sendFailed(head.size());
            }
            if (drop) {
                std::lock_guard<std::mutex> lock(m_sendMutex);
                if (!m_queue.isEmpty())
                    m_queue.removeFirst();
            }
        }

        // Receive: what fits behind the bytes still waiting; a full buffer
        // leaves the rest in the transport's ring until the window reads.
        bool announce = false;
        bool full = false;
        const int waiting = transport->waitData();
        {
            std::lock_guard<std::mutex> lock(m_receiveMutex);
            full = m_fill == uint32_t(kReceiveCapacity);
            if (waiting > 0 && !full) {
                const uint32_t room = uint32_t(kReceiveCapacity) - m_fill;
                const int got = transport->read(m_buffer + m_fill, std::min(uint32_t(waiting), room));
                if (got > 0)
                    m_fill += uint32_t(got);
            }
            if (m_fill > 0 && !m_announced) {
                m_announced = true;
                announce = true;
            }
        }
        if (announce)
            emit signal_dataReady();
        else if (full && waiting > 0)
            QThread::msleep(1); // the ring answers at once while it holds bytes: do not spin
    }
}

} // namespace brantel
