// The one transport of a device: opens the port a _commuPortInfo names, sends
// byte strings and collects what comes back, whatever the port. HID devices
// (types 1 and 3) go through hidapi: outgoing bytes are cut into output
// reports of the port's layout, and a receive thread reads input reports (10
// ms each) into a 2 MiB receive ring. COM ports (type 2) go through a
// CMySerial with an 8 KiB send ring and a 2 MiB receive ring. No protocol is
// interpreted here.
//
// Calling order: construct, yvCommuClass_Open, then write / waitData + read /
// clearReceive / modes from one thread, close (from any thread), wait for the
// thread, delete.
#pragma once

#include "device/arrival_log.h"
#include "device/commu_types.h"
#include "platform/event.h"

#include <QByteArray>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

class CMySerial;
struct yvRingBuffer;
namespace platform {
class HidDevice;
}

class yvCommuClass : public QThread
{
    Q_OBJECT
public:
    static constexpr uint32_t kHidRingSize = 2097152;
    static constexpr uint32_t kHidRingMask = 0x1FFFFF;
    static constexpr int32_t kSendRingSize = 8192;
    static constexpr int32_t kReceiveRingSize = 2097152;
    static constexpr int kHidReadTimeoutMs = 10;
    static constexpr unsigned long kHidCloseWaitMs = 3000;
    static constexpr uint32_t kComWriteTimeoutMs = 200;
    static constexpr uint32_t kComDrainMs = 200;
    static constexpr int kWaitDataMs = 1;

    explicit yvCommuClass(const _commuPortInfo &port, QObject *parent = nullptr);
    ~yvCommuClass() override;

    // 1 when the device is open and the receive thread runs (also when it
    // was open already); 0 on failure.
    int yvCommuClass_Open();
    // Stops the receive thread's loop and releases the device; bounded (HID:
    // at most 3 s for a hanging hidapi call, which then releases the device
    // itself when it returns; COM: 200 ms to drain the send ring plus the
    // port's own thread stops).
    void close();
    // HID: the number of payload bytes whose reports were all written; a
    // report that hidapi refuses or writes short ends the series, so a
    // result below length is a failed write. COM: CMySerial::write with 200
    // ms, whose negative codes come back unchanged. 0 when closed, for null
    // bytes or a length of 0.
    int write(const uint8_t *bytes, uint32_t length);
    // Waits up to 1 ms for data and returns the number of received bytes
    // ready to read (at once when some are already waiting).
    int waitData();
    // Moves up to capacity received bytes out, in order; for a COM port at
    // most what the last waitData reported.
    int read(uint8_t *destination, uint32_t capacity);
    // As read, but only the waiting bytes that came before the first
    // silence of the line longer than gapMs, and when the first and the
    // last of them came (platform ticks): a reader that looks late still
    // sees where the line fell silent.
    int readBurst(uint8_t *destination, uint32_t capacity, uint32_t gapMs, ArrivalSpan &span);
    // Drops every received byte not yet read.
    void clearReceive();
    // COM port only: store and apply a parameter set; 1 when applied.
    int setSerialParams(int baud, uint8_t dataBits, uint8_t stopCode, uint8_t parity);
    // COM port only: read-interval mode 0 (upgrades, image transfers) or 1.
    void setFastRead();
    void setNormalRead();
    // HID report layout modes; never both on (each is ignored while the other is on).
    void setChecksumMode(int on);
    void setRawMode(int on);

    _commuPortInfo portInfo() const;
    bool isOpen() const { return m_open.load() != 0; }
    // 0 while the link is sound; negative once the device has gone or the
    // port failed (HID: the receive thread ended on a read error; COM: the
    // port's status). Tells a hang-up apart from a silent device.
    int linkError() const;

protected:
    void run() override;

private:
    int openHid();
    int openSerial();
    int writeHid(const uint8_t *bytes, uint32_t length);
    // The open HID device, counted as in use until leaveHid; null while
    // closing or closed.
    platform::HidDevice *enterHid();
    void leaveHid();
    void takeInputReport(const uint8_t *report, int length);
    void appendHid(const uint8_t *bytes, uint32_t count);
    void releaseSerial();

    std::atomic<int> m_stop{1};
    // std::mutex rather than QMutex: the ThreadSanitizer build sees these.
    mutable std::mutex m_portMutex; // m_port (setSerialParams writes it)
    _commuPortInfo m_port;
    QByteArray m_name; // path or COM name, for messages
    std::atomic<int> m_open{0};

    // COM port; guarded by m_comMutex against close from another thread.
    mutable std::mutex m_comMutex;
    yvRingBuffer *m_sendRing = nullptr;
    yvRingBuffer *m_receiveRing = nullptr;
    CMySerial *m_serial = nullptr;
    platform::Event m_serialData;
    platform::Event m_sendDone;

    platform::Event m_stopEvent;
    platform::Event m_hidData;

    // Received data: the HID ring and the pending count of both port kinds.
    std::mutex m_receiveMutex;
    std::mutex m_hidUseMutex;
    std::condition_variable m_hidIdle;
    bool m_closing = false;
    int m_hidUsers = 0;
    platform::HidDevice *m_hid = nullptr;
    // A device that close() had to leave to a call still inside hidapi; the
    // last such call releases it.
    platform::HidDevice *m_hidAbandoned = nullptr;
    uint32_t m_hidReadIndex = 0;
    int32_t m_pending = 0;
    uint32_t m_hidWriteIndex = 0;
    std::vector<uint8_t> m_hidRing;
    bool m_hidOverflow = false;
    // When the unread bytes of either port kind came in.
    ArrivalLog m_arrivals;

    std::atomic<int> m_checksumMode{0};
    std::atomic<int> m_rawMode{0};
    std::atomic<int> m_linkError{0};
    // Set last thing by run(); read after waiting for the thread, so that
    // what run() did is ordered before what follows (also for tools that do
    // not see inside QThread::wait).
    std::atomic<bool> m_runDone{false};
};
