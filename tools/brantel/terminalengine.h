// Brantel's terminal engine: while a HID device is open, a thread writes the
// blocks the window queues and gathers what the device sends into a 1024-byte
// buffer, telling the window when bytes start waiting there. It knows only
// this terminal loop (Tolvane's protocol engine of the same name is another
// class and is not part of Brantel).
#pragma once

#include "device/commu_types.h"

#include <QByteArray>
#include <QList>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <mutex>

class yvCommuClass;

namespace brantel {

class yvSVC_protocolParser : public QThread
{
    Q_OBJECT
public:
    static constexpr int kReceiveCapacity = 1024;
    // A block that fails this many writes in a row is dropped (and reported).
    static constexpr int kWriteAttempts = 3;
    // How long stopThread waits for the loop, and for the transport's thread.
    static constexpr unsigned long kStopWaitMs = 2000;

    explicit yvSVC_protocolParser(const _commuPortInfo &port, QObject *parent = nullptr);
    ~yvSVC_protocolParser() override;

    // Opens the transport and starts the thread: 1, or 0 (logged) when the
    // device cannot be opened.
    int yvSVC_openDevice();
    bool isOpen() const { return m_transport != nullptr; }
    // Queues a block for writing; returns at once.
    void sendData(const QByteArray &block);
    // Moves up to capacity waiting bytes to dst, oldest first; the count.
    int readData(char *dst, int capacity);
    // Stops the thread and closes the device, if open.
    void closeDevice();
    void stopThread();
    // Blocks still waiting to be written, and received bytes waiting to be
    // read.
    int queuedBlocks() const;
    int pendingBytes() const;

signals:
    // Bytes started to wait in the receive buffer (again after a readData).
    void signal_dataReady();
    // A block of this many bytes was dropped after failing every write try.
    void signal_sendFailed(int length);

protected:
    void run() override;

private:
    void _sub_RunMode_Terminal();
    bool waitForLoop(unsigned long ms);

    _commuPortInfo m_port;
    // Set before the thread starts and cleared after it ended; the loop
    // reads it only while it runs.
    yvCommuClass *m_transport = nullptr;
    std::atomic<int> m_stop{0};
    std::atomic<uint32_t> m_state{1}; // 1 running, 2 stopping

    mutable std::mutex m_receiveMutex;
    uint8_t m_buffer[kReceiveCapacity];
    uint32_t m_fill = 0;
    bool m_announced = false; // signal_dataReady sent for the waiting bytes

    mutable std::mutex m_sendMutex;
    QList<QByteArray> m_queue;
    // Set last thing by run(), so that what the loop did is ordered before
    // what follows the wait (also for checkers that do not see into QThread).
    std::atomic<bool> m_runDone{false};
};

} // namespace brantel
