// One serial or virtual COM port with a reader thread that moves every
// received byte into a receive ring and a writer thread that empties a send
// ring into the port. Callers send with write() (straight to the port while
// nothing is queued, else through the send ring) and take received bytes out
// of the receive ring. Failures are negative codes.
#pragma once

#include "device/ringbuffer.h"
#include "platform/event.h"
#include "platform/serial.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class ArrivalLog;
class QThread;

// Bytes waiting in the driver's queues (what the program used to read from
// the port's status block).
struct SerialQueueStatus
{
    int inQueue = 0;
    int outQueue = 0;
};

class CMySerial
{
public:
    enum : int
    {
        kErrStopBits = -1094,     // stop code not 0, 1 or 2
        kErrDataBits = -1095,     // data bits not 5 to 8
        kErrParity = -1096,       // parity letter not N, O, E, M or S
        kErrWrite = -1098,        // write: length 0, or nothing placed within the time-out
        kErrBadHandle = -2091,    // the line could not be set: invalid handle
        kErrSystem = -2092,       // any other system error (lastSystemError() has its errno)
        kErrNoSendRing = -2093,   // write without a send ring
        kErrAccessDenied = -2095, // permission denied, or the port is held by someone else
        kErrNotFound = -2096,     // no such port, or the port is not open
    };

    // Largest block the reader and the writer move at a time.
    static constexpr int kBlockSize = 1024;

    // The rings belong to the caller, who keeps them alive until close().
    CMySerial(yvRingBuffer *sendRing, yvRingBuffer *receiveRing);
    virtual ~CMySerial();
    CMySerial(const CMySerial &) = delete;
    CMySerial &operator=(const CMySerial &) = delete;

    // path is the device path (/dev/ttyUSB0). Any of the four settings may be
    // -1 to keep the port's current value. 1 when open with both threads
    // running; 0 when already open, a ring is missing, the port cannot be
    // opened (status() tells why) or a setting is refused.
    int open(const char *path, int baud, char parity, int dataBits, int stopCode);
    // Stops both threads (at most about a second each) and closes the port.
    void close();
    // Sends bytes: straight to the port when nothing is queued before them,
    // else (and for what the driver does not take at once) into the send
    // ring, waiting up to timeoutMs for room. The number sent or placed; a
    // negative code when the port has failed (status()), is not open
    // (-2096), has no send ring (-2093), for a length of 0 or when nothing
    // could be placed (-1098); 0 for null bytes or a negative length. A
    // negative result never means that bytes were sent.
    int write(const uint8_t *bytes, int length, uint32_t timeoutMs);
    // 1 when applied; 0 when refused (status() holds the code); -2096 when
    // the port is not open. DTR and RTS are raised, flow control switched off.
    int setParams(int baud, int dataBits, int stopCode, char parity);
    // Read-interval modes: 0 deliver at once, 1 a read ends 1 ms after the
    // last byte, 2 after 5 ms. 1 when set, 0 when the port is not open.
    int setReadTimeouts(int mode);
    int purgeReceive();
    int purgeSend();
    int purgeAll();
    // Line-error flags seen since opening (frame 0x08, overrun 0x02, parity
    // 0x04, break 0x10), and optionally the driver's queue counts.
    uint32_t clearLineErrors(SerialQueueStatus *status = nullptr);
    int isOpen() const;
    int isIdleFor(int ms) const;
    void setDataEvent(platform::Event *event) { m_dataEvent.store(event); }
    // Where the reader notes when received bytes came in (kept alive by the
    // caller until close()); the receive ring is filled and emptied in step
    // with it.
    void setArrivalLog(ArrivalLog *log) { m_arrivals.store(log); }
    void setSendDoneEvent(platform::Event *event) { m_sendDoneEvent.store(event); }

    // 0, or the last negative code; while negative, writes and purges return it.
    int status() const { return m_status.load(); }
    // errno behind the last -2092 (or -2095/-2096 from open).
    uint32_t lastSystemError() const { return m_lastSystemError.load(); }
    // The line setting the driver last accepted, as asked for (a
    // pseudo-terminal does not keep data bits and parity itself).
    platform::SerialLineSettings requestedLine() const { return m_device.requested(); }

private:
    void readState();
    int applyState();
    void recordSystemError(int error);
    void readerLoop();
    void writerLoop();
    void sendPass(uint8_t *buffer);
    void deliver(const uint8_t *bytes, uint32_t count);
    void hungUp(const char *how, int error);
    static void stopThread(QThread *&thread, const std::atomic<bool> &done, const char *name);

    // Settings; -1 leaves that part of the line unchanged when applied.
    int m_baud = -1;
    char m_parity = char(-1);
    int m_dataBits = -1;
    int m_stopCode = -1;
    int m_dtrOn = -1;
    int m_rtsOn = -1;
    int m_xonXoff = -1;
    int m_ctsFlow = -1;
    int m_dsrFlow = -1;
    // The line as it is given to the driver (the program's control block).
    platform::SerialLineSettings m_line;
    bool m_lineDtr = true;
    bool m_lineRts = true;

    yvRingBuffer *m_sendRing = nullptr;
    yvRingBuffer *m_receiveRing = nullptr;
    std::atomic<int> m_status{0};
    std::atomic<uint32_t> m_lastSystemError{0};
    std::atomic<uint32_t> m_lineErrors{0};
    std::atomic<uint32_t> m_lastReception{0};
    std::atomic<int> m_readInterval{1};
    std::atomic<bool> m_readerStop{false};
    std::atomic<bool> m_writerStop{false};
    std::atomic<bool> m_readerDone{false};
    std::atomic<bool> m_writerDone{false};
    std::atomic<bool> m_hungUp{false};
    std::atomic<int> m_hangUpStatus{0};
    platform::SerialDevice m_device;
    QThread *m_reader = nullptr;
    QThread *m_writer = nullptr;
    platform::Event m_readerStopEvent;
    platform::Event m_readRestartEvent;
    platform::Event m_writerStopEvent;
    platform::Event m_sendRequestEvent;
    platform::Event m_spaceEvent; // the writer took bytes out of the send ring
    // Held by whoever writes to the port: the writer thread for each block
    // it took from the ring, write() when it goes to the port directly.
    std::mutex m_sendMutex;
    std::atomic<platform::Event *> m_dataEvent{nullptr};
    std::atomic<ArrivalLog *> m_arrivals{nullptr};
    std::atomic<platform::Event *> m_sendDoneEvent{nullptr};
    QByteArray m_path;
};
