/*
 * Moves bytes between a caller's thread and a HID device or COM port. For HID, run() reads
 * reports, takeInputReport unpacks them into the ring, and waitData, read and readBurst take them
 * out; a COM port's serial object fills its own ring, and run() merely waits to be stopped. A
 * count of running HID calls lets close() come from another thread without freeing a device in
 * use. Where two of the locks are needed, the HID use mutex or the COM mutex is taken before the
 * receive mutex.
 */
#include "device/yvcommuclass.h"

#include "core/logger.h"
#include "device/checksum.h"
#include "device/cmyserial.h"
#include "device/ringbuffer.h"
#include "platform/clock.h"
#include "platform/hid.h"
#include "platform/serial.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// Report sizes and payload limits of the layouts.
constexpr int kDevReportSize = 65; // report ID 0, length, 63 payload bytes
constexpr int kPosReportSize = 64;
constexpr uint32_t kDevPayload = 63;
// Report ID and length leave 62 of the 64 bytes; checksum mode gives up two more for the sum, and
// raw mode uses all 64 with neither ID nor length.
constexpr uint32_t kPosPayload = 62;
constexpr uint32_t kPosPayloadSum = 60;
constexpr uint32_t kPosPayloadRaw = 64;
constexpr uint32_t kPosInputPayload = 56;
constexpr uint8_t kPosInputId = 2;
constexpr uint8_t kPosOutputId = 4;
constexpr int kInputReportSize = 64;
constexpr int kStopPollMs = 100;

} // namespace

yvCommuClass::yvCommuClass(const _commuPortInfo &port, QObject *parent) : QThread(parent), m_port(port)
{
    // An empty name makes both open paths refuse the port.
    m_name = commuPortName(port);
}

yvCommuClass::~yvCommuClass()
{
    // close() raises the stop flag that the wait below relies on; on a port already closed, or
    // never opened, it is set.
    if (m_open)
        close();
    // A running QThread must not be destroyed; the loop ends within one poll.
    if (!wait(2000)) {
        YV_LOG(1, "%s receive thread did not stop; terminated", m_name.constData());
        terminate();
        wait();
    }
    // The value is discarded; only the acquire matters, pairing with the release store at the end
    // of run().
    m_runDone.load(std::memory_order_acquire);
    releaseSerial();
    delete m_hid;
    // Still in use only when a caller broke the calling order; then the
    // device is left rather than freed under that call.
    platform::HidDevice *abandoned = nullptr;
    {
        std::lock_guard<std::mutex> use(m_hidUseMutex);
        if (m_hidUsers == 0)
            std::swap(abandoned, m_hidAbandoned);
    }
    delete abandoned;
}

// Returns a copy taken under the mutex, so the fields of one parameter set stay together. The port
// type is read elsewhere without it, as nothing changes it after construction.
_commuPortInfo yvCommuClass::portInfo() const
{
    std::lock_guard<std::mutex> lock(m_portMutex);
    return m_port;
}

int yvCommuClass::yvCommuClass_Open()
{
    if (m_open)
        return 1;
    // close() does not wait for the thread, so a quick reopen can find it still running; QThread
    // would ignore a second start().
    if (isRunning()) {
        YV_LOG(2, "%s is still closing", m_name.constData());
        return 0;
    }
    int ok = 0;
    switch (m_port.portType) {
    case kPortHidDev:
    case kPortHidPos:
        ok = openHid();
        break;
    case kPortSerial:
        ok = openSerial();
        break;
    default:
        YV_LOG(2, "unknown port type %d", int(m_port.portType));
        return 0;
    }
    if (!ok)
        return 0;
    // Traces of the last session go before the thread starts: with m_stop still at 1, run() would
    // end at once.
    m_linkError = 0;
    m_stopEvent.consume();
    m_stop = 0;
    m_open = 1;
    start(QThread::InheritPriority);
    return 1;
}

// The new device is opened before any member is touched, so a failed open leaves the object as it
// was. The pointers and ring indices then change under both mutexes.
int yvCommuClass::openHid()
{
    if (m_name.isEmpty()) {
        YV_LOG(2, "the HID path of the port record is not terminated");
        return 0;
    }
    auto *device = new platform::HidDevice;
    if (!device->open(m_name)) {
        delete device;
        return 0;
    }
    // Allocated at the first HID open, so a COM port does not carry it; later opens reuse it and
    // only reset the indices.
    if (m_hidRing.empty())
        m_hidRing.assign(kHidRingSize, 0);
    std::unique_lock<std::mutex> use(m_hidUseMutex);
    if (m_hidUsers > 0) {
        // A call that hung through the last close is still inside hidapi.
        YV_LOG(2, "%s is still closing", m_name.constData());
        // Unlocked first, so that closing the new device does not hold up the hanging call on its
        // way out through leaveHid.
        use.unlock();
        delete device;
        return 0;
    }
    std::lock_guard<std::mutex> receive(m_receiveMutex);
    // With the count at zero and the mutex held, no call can be inside either old device.
    delete m_hidAbandoned;
    m_hidAbandoned = nullptr;
    delete m_hid;
    m_hid = device;
    m_closing = false;
    m_hidReadIndex = m_hidWriteIndex = 0;
    m_pending = 0;
    m_hidOverflow = false;
    m_arrivals.clear();
    m_hidData.consume();
    return 1;
}

// Rings, serial object and port are set up in this order because each needs the one before. A
// failure once the lock is held goes through releaseSerial, which leaves all three pointers null.
int yvCommuClass::openSerial()
{
    // The name field holds at most 7 characters; a name that filled it
    // without a terminator is refused, never read past or cut.
    if (m_name.isEmpty()) {
        YV_LOG(2, "the port name of the record does not fit its 7-character field; not opened");
        return 0;
    }
    const QString device = platform::serialDeviceForName(QString::fromLatin1(m_name));
    if (device.isEmpty()) {
        YV_LOG(2, "%s is not a serial port name; not opened", m_name.constData());
        return 0;
    }
    const QByteArray path = device.toLocal8Bit();
    std::unique_lock<std::mutex> lock(m_comMutex);
    releaseSerial();
    m_receiveRing = yvRingBuffer_create(kReceiveRingSize);
    m_sendRing = yvRingBuffer_create(kSendRingSize);
    if (!m_receiveRing || !m_sendRing) {
        YV_LOG(1, "no memory for the rings of %s", m_name.constData());
        releaseSerial();
        return 0;
    }
    m_arrivals.clear();
    m_serial = new CMySerial(m_sendRing, m_receiveRing);
    // The events and the log are attached before the port opens, since bytes may arrive as soon as
    // it does.
    m_serial->setDataEvent(&m_serialData);
    m_serial->setArrivalLog(&m_arrivals);
    m_serial->setSendDoneEvent(&m_sendDone);
    m_serialData.consume();
    // Taken from the stored record, so parameters set by setSerialParams apply again after a
    // reopen.
    const _commuSerialFields s = portInfo().serial;
    YV_LOG(4, "open %s serial[baudRate:%d,dataBit:%d,stopBit:%d,checkBit:%d]", path.constData(),
           int(s.baudRate), int(s.dataBits), int(s.stopCode), int(s.parity));
    if (!m_serial->open(path.constData(), int(s.baudRate), commuParityLetter(s.parity), int(s.dataBits),
                        int(s.stopCode))) {
        releaseSerial();
        return 0;
    }
    {
        std::lock_guard<std::mutex> receive(m_receiveMutex);
        m_pending = 0;
    }
    return 1;
}

// The serial object goes first because it works on both rings. The null pointers left behind are
// how the other methods recognise a closed port. Callers hold m_comMutex, except the destructor,
// which runs after the thread has ended.
void yvCommuClass::releaseSerial()
{
    if (m_serial) {
        m_serial->close();
        delete m_serial;
        m_serial = nullptr;
    }
    yvRingBuffer_free(m_sendRing);
    yvRingBuffer_free(m_receiveRing);
    m_sendRing = nullptr;
    m_receiveRing = nullptr;
}

// The flags come first, so the receive loop ends and new calls turn back at the m_open test; the
// branch of the port kind then deals with calls already under way. The receive thread may still be
// running on return, and the owner must wait for it before deleting the object.
void yvCommuClass::close()
{
    m_stop = 1;
    m_open = 0;
    m_stopEvent.set();
    if (m_port.portType == kPortHidDev || m_port.portType == kPortHidPos) {
        std::unique_lock<std::mutex> use(m_hidUseMutex);
        if (m_hid) {
            // From here enterHid returns null, so the user count can only fall.
            m_closing = true;
            const uint32_t start = platform::tickCount();
            // The time left is worked out anew after each wake-up, so early ones cannot stretch
            // the limit: after 1200 ms the next wait is at most 1800 ms.
            while (m_hidUsers > 0) {
                const uint32_t spent = platform::ticksSince(start);
                if (spent >= kHidCloseWaitMs)
                    break;
                m_hidIdle.wait_for(use, std::chrono::milliseconds(kHidCloseWaitMs - spent));
            }
            if (m_hidUsers > 0) {
                // Closing the device now would free it under that call: the
                // last call to return releases it instead (leaveHid).
                YV_LOG(2,
                       "%s: %d HID calls still running after %lu ms; the device is released when they return",
                       m_name.constData(), m_hidUsers, kHidCloseWaitMs);
                m_hidAbandoned = m_hid;
            } else {
                m_hid->close();
                delete m_hid;
            }
            m_hid = nullptr;
        }
    } else if (m_port.portType == kPortSerial) {
        std::unique_lock<std::mutex> lock(m_comMutex);
        if (m_serial) {
            // Give the writer a moment to send what is queued.
            const uint32_t start = platform::tickCount();
            // Ends when the ring is empty, the port reports an error or the time is up. The mutex
            // stays held, so no write can refill the ring meanwhile; the short wait means a missed
            // signal costs little.
            while (!yvRingBuffer_isEmpty(m_sendRing) && m_serial->status() >= 0 &&
                   platform::ticksSince(start) < kComDrainMs)
                m_sendDone.wait(1);
        }
        releaseSerial();
    }
}

// ---- sending ----

platform::HidDevice *yvCommuClass::enterHid()
{
    // A non-null result must be paired with one leaveHid, a null one must not, as the count was
    // not raised. The mutex covers only the count and not the hidapi call, so a write need not
    // wait for the receive thread's read.
    std::unique_lock<std::mutex> use(m_hidUseMutex);
    if (m_closing || !m_hid)
        return nullptr;
    ++m_hidUsers;
    return m_hid;
}

void yvCommuClass::leaveHid()
{
    platform::HidDevice *release = nullptr;
    {
        std::unique_lock<std::mutex> use(m_hidUseMutex);
        --m_hidUsers;
        // The last user serves both outcomes of close(): if it still waits, the signal wakes it
        // and the abandoned pointer is null; if it gave up, that pointer is taken here and freed
        // below, after the mutex is dropped.
        if (m_closing && m_hidUsers == 0) {
            m_hidIdle.notify_all();
            release = m_hidAbandoned;
            m_hidAbandoned = nullptr;
        }
    }
    delete release; // closes it
}

int yvCommuClass::write(const uint8_t *bytes, uint32_t length)
{
    // This is only an early exit; close() may come right after it, so each branch tests its device
    // pointer again under its own mutex.
    if (!m_open || !bytes || length == 0)
        return 0;
    if (m_port.portType == kPortSerial) {
        std::unique_lock<std::mutex> lock(m_comMutex);
        if (!m_serial)
            return 0;
        // The length becomes an int here; without the cap, a value above 0x7FFFFFFF would turn
        // negative.
        const int n = m_serial->write(bytes, int(std::min<uint32_t>(length, 0x7FFFFFFF)), kComWriteTimeoutMs);
        if (n < 0)
            YV_LOG(2, "%s write failed (%d)", m_name.constData(), n);
        return n;
    }
    return writeHid(bytes, length);
}

// Holds one use of the device for the whole series. 150 bytes go out as 63 + 63 + 24 in the
// 65-byte layout and as 60 + 60 + 30 in checksum mode; if the second report of the first case
// fails, the result is 63.
int yvCommuClass::writeHid(const uint8_t *bytes, uint32_t length)
{
    platform::HidDevice *hid = enterHid();
    if (!hid)
        return 0;
    const bool dev = m_port.portType == kPortHidDev;
    // Both modes are read once, so a switch during the series cannot mix layouts. Checksum mode
    // goes before raw mode, and the 65-byte layout ignores both.
    const bool sum = !dev && m_checksumMode;
    const bool raw = !dev && !sum && m_rawMode;
    const uint32_t chunk = dev ? kDevPayload : (sum ? kPosPayloadSum : (raw ? kPosPayloadRaw : kPosPayload));
    const int size = dev ? kDevReportSize : kPosReportSize;
    uint32_t sent = 0;
    while (sent < length) {
        {
            // Looked at before each report, so close() need not wait for the rest of a long
            // series.
            std::unique_lock<std::mutex> use(m_hidUseMutex);
            if (m_closing)
                break;
        }
        const uint32_t n = std::min(chunk, length - sent);
        // Zeroed for each report: the full size is sent even for a short last chunk, which must
        // not carry bytes of the chunk before.
        uint8_t report[kDevReportSize] = {};
        if (raw) {
            // The caller's own first byte of each chunk stands where the report ID would be.
            std::memcpy(report, bytes + sent, n);
        } else {
            report[0] = dev ? 0x00 : kPosOutputId;
            report[1] = uint8_t(n);
            std::memcpy(report + 2, bytes + sent, n);
            if (sum) {
                // Covers ID, length, payload and padding. The largest chunk, 60 bytes, ends at
                // byte 61, so the sum does not overwrite data. High byte first: 0x0123 is stored
                // as 01 23.
                const uint32_t total = yvCheck_byteSum(report, 62);
                report[62] = uint8_t(total >> 8);
                report[63] = uint8_t(total);
            }
        }
        const int written = hid->write(report, size_t(size));
        if (written != size) {
            // One failed write is one failed try of the caller; whether the
            // device is gone is for the receive thread's read to tell.
            YV_LOG(2, "%s: report write %s (%d of %d bytes: %s); %u of %u bytes sent", m_name.constData(),
                   written < 0 ? "failed" : "short", written, size, qPrintable(hid->lastError()), sent,
                   length);
            break;
        }
        sent += n;
    }
    leaveHid();
    return int(sent);
}

// ---- receiving ----

void yvCommuClass::appendHid(const uint8_t *bytes, uint32_t count)
{
    // Unread bytes are never overwritten: what does not fit is dropped.
    const uint32_t room = kHidRingSize - uint32_t(m_pending);
    // The caller holds m_receiveMutex. With 2,097,100 bytes unread there is room for 52, so a
    // 63-byte payload keeps its first 52 bytes and loses 11.
    const uint32_t n = std::min(count, room);
    for (uint32_t i = 0; i < n; ++i) {
        m_hidRing[m_hidWriteIndex] = bytes[i];
        // The ring size is a power of two, so the mask takes index 2,097,151 back to 0.
        m_hidWriteIndex = (m_hidWriteIndex + 1) & kHidRingMask;
    }
    m_pending += int32_t(n);
    // Logs only the bytes kept; otherwise the log would drift from the ring and readBurst would
    // cut at the wrong place.
    m_arrivals.arrived(n, platform::tickCount());
    // One message for a run of drops: the flag stays up until a report loses nothing.
    if (n < count && !m_hidOverflow) {
        m_hidOverflow = true;
        YV_LOG(2, "%s: receive ring full; %u bytes dropped", m_name.constData(), count - n);
    } else if (n == count) {
        m_hidOverflow = false;
    }
}

// length must be at least 2, which run() ensures; below that, the unsigned subtractions would wrap
// and lift the limit on the copy.
void yvCommuClass::takeInputReport(const uint8_t *report, int length)
{
    std::lock_guard<std::mutex> lock(m_receiveMutex);
    if (m_port.portType == kPortHidDev) {
        // Byte 0 is the payload length; never beyond what was read.
        const uint32_t n = std::min<uint32_t>({report[0], kDevPayload, uint32_t(length - 1)});
        appendHid(report + 1, n);
    } else {
        // Comes before the mode tests, so raw mode also drops reports with another ID; it then
        // keeps the ID byte as data.
        if (report[0] != kPosInputId)
            return;
        if (m_checksumMode) {
            // The sum sits in bytes 62 and 63; after a shorter read they would be leftovers in the
            // reused buffer.
            if (length < kInputReportSize)
                return;
            const uint32_t total = yvCheck_byteSum(report, 62);
            if ((total & 0xFFFF) != ((uint32_t(report[62]) << 8) | report[63]))
                return; // a report with a wrong sum is dropped
            appendHid(report + 2, std::min<uint32_t>({report[1], kPosPayloadSum, uint32_t(length - 2)}));
        } else if (m_rawMode) {
            appendHid(report, uint32_t(length));
        } else {
            // A length byte of 60 is cut to 56 here, though checksum mode accepts it; with only 20
            // bytes read, 18 are taken.
            appendHid(report + 2, std::min<uint32_t>({report[1], kPosInputPayload, uint32_t(length - 2)}));
        }
    }
    // Tests the whole backlog, so even an empty report signals while older bytes wait.
    if (m_pending != 0)
        m_hidData.set();
}

void yvCommuClass::run()
{
    m_runDone.store(false, std::memory_order_relaxed);
    if (m_port.portType == kPortSerial) {
        // The flag decides and the event only shortens the wait, so the loop ends within one poll
        // even without the signal.
        while (!m_stop)
            m_stopEvent.wait(kStopPollMs);
        YV_LOG(3, "%s exit commu receive thread!", m_name.constData());
        m_runDone.store(true, std::memory_order_release);
        return;
    }
    uint8_t report[kInputReportSize];
    while (!m_stop) {
        // Entered anew for each read, so close() normally waits for one short read at most; null
        // means closing and ends the loop.
        platform::HidDevice *hid = enterHid();
        if (!hid)
            break;
        const int n = hid->read(report, sizeof report, kHidReadTimeoutMs);
        // Fetched before leaveHid, because the device may be freed as soon as this use ends.
        const QString error = n < 0 ? hid->lastError() : QString();
        leaveHid();
        if (n < 0) {
            // Stored before the event is set, so the reader it wakes finds the error. m_open stays
            // set; the owner still has to call close().
            m_linkError = -1;
            YV_LOG(2, "%s: reading failed (%s); the device is gone", m_name.constData(), qPrintable(error));
            m_hidData.set(); // a waiting reader looks at linkError()
            break;
        }
        // 0 is a read that timed out, and a single byte cannot hold both a length and data.
        if (n < 2)
            continue;
        takeInputReport(report, n);
    }
    YV_LOG(3, "%s exit commu receive thread!", m_name.constData());
    m_runDone.store(true, std::memory_order_release);
}

// Waits once and does not loop, so 0 only says that nothing is ready yet; linkError() tells
// whether the link has failed.
int yvCommuClass::waitData()
{
    if (!m_open)
        return 0;
    if (m_port.portType == kPortSerial) {
        std::unique_lock<std::mutex> lock(m_comMutex);
        if (!m_receiveRing)
            return 0;
        if (yvRingBuffer_isEmpty(m_receiveRing)) {
            lock.unlock(); // close may come meanwhile; the events outlive it
            m_serialData.wait(kWaitDataMs);
            lock.lock();
            if (!m_receiveRing)
                return 0;
        }
        std::lock_guard<std::mutex> receive(m_receiveMutex);
        // A snapshot, unlike the HID count, which appendHid keeps current. read and readBurst go
        // by it, so without this call they miss bytes that have since reached the ring.
        m_pending = int32_t(yvRingBuffer_used(m_receiveRing));
        return m_pending;
    }
    {
        std::lock_guard<std::mutex> receive(m_receiveMutex);
        if (m_pending > 0)
            return m_pending;
    }
    // No mutex is held during the wait, or the receive thread could not store the bytes. The
    // signal may stem from bytes already read, so the count is looked up again and may be 0.
    m_hidData.wait(kWaitDataMs);
    std::lock_guard<std::mutex> receive(m_receiveMutex);
    return m_pending;
}

int yvCommuClass::read(uint8_t *destination, uint32_t capacity)
{
    if (!m_open || !destination || capacity == 0)
        return 0;
    if (m_port.portType == kPortSerial) {
        std::unique_lock<std::mutex> lock(m_comMutex);
        if (!m_receiveRing)
            return 0;
        std::lock_guard<std::mutex> receive(m_receiveMutex);
        // With 100 bytes pending and a capacity of 64, one call returns 64 and the next 36.
        const uint32_t n = std::min(capacity, uint32_t(std::max(m_pending, 0)));
        const uint32_t got = yvRingBuffer_read(m_receiveRing, n, destination);
        // Count and log fall by what the ring gave, not by what was asked, so the three stay in
        // step.
        m_pending -= int32_t(got);
        m_arrivals.consumed(got);
        return int(got);
    }
    std::lock_guard<std::mutex> receive(m_receiveMutex);
    const uint32_t n = std::min(capacity, uint32_t(std::max(m_pending, 0)));
    for (uint32_t i = 0; i < n; ++i) {
        destination[i] = m_hidRing[m_hidReadIndex];
        m_hidReadIndex = (m_hidReadIndex + 1) & kHidRingMask;
    }
    m_pending -= int32_t(n);
    m_arrivals.consumed(n);
    return int(n);
}

// The arrival log tells how many pending bytes form the first burst, and read takes out just
// those. If 30 wait and the last 10 came after a pause longer than gapMs, 20 are returned and 10
// stay. The receive mutex is released before read, which locks it again itself.
int yvCommuClass::readBurst(uint8_t *destination, uint32_t capacity, uint32_t gapMs, ArrivalSpan &span)
{
    if (!m_open || !destination || capacity == 0)
        return 0;
    int32_t waiting;
    {
        std::lock_guard<std::mutex> receive(m_receiveMutex);
        waiting = m_pending;
    }
    // Only this reader takes bytes out meanwhile; more may come in, and
    // they wait for the next call.
    const uint32_t n = m_arrivals.burst(std::min(uint32_t(std::max(waiting, 0)), capacity), gapMs, span);
    return n > 0 ? read(destination, n) : 0;
}

void yvCommuClass::clearReceive()
{
    if (m_port.portType == kPortSerial) {
        std::unique_lock<std::mutex> lock(m_comMutex);
        std::lock_guard<std::mutex> receive(m_receiveMutex);
        // The port's reader stores through the log: both emptied at once.
        m_arrivals.clearWith([this] { yvRingBuffer_clear(m_receiveRing); });
        m_pending = 0;
        // A signal left from the dropped bytes would cut the next waitData short.
        m_serialData.consume();
        return;
    }
    std::lock_guard<std::mutex> receive(m_receiveMutex);
    // The indices may restart at 0 because the mutex keeps the receive thread from storing
    // meanwhile.
    m_hidReadIndex = 0;
    m_hidWriteIndex = 0;
    m_pending = 0;
    m_arrivals.clear();
    m_hidData.consume();
}

// ---- settings ----

int yvCommuClass::setSerialParams(int baud, uint8_t dataBits, uint8_t stopCode, uint8_t parity)
{
    if (m_port.portType != kPortSerial || !m_open)
        return 0;
    {
        // The set is stored even if the port then refuses it. This mutex is released before
        // m_comMutex is taken: openSerial nests the two the other way round, so holding both here
        // could deadlock.
        std::lock_guard<std::mutex> lock(m_portMutex);
        m_port.serial.baudRate = uint32_t(baud);
        m_port.serial.dataBits = dataBits;
        m_port.serial.stopCode = stopCode;
        m_port.serial.parity = parity;
    }
    std::unique_lock<std::mutex> lock(m_comMutex);
    if (!m_serial)
        return 0;
    return m_serial->setParams(baud, dataBits, stopCode, commuParityLetter(parity)) == 1 ? 1 : 0;
}

// Without an open port the request is dropped and not remembered for the next open.
void yvCommuClass::setFastRead()
{
    if (m_port.portType != kPortSerial)
        return;
    std::unique_lock<std::mutex> lock(m_comMutex);
    if (m_serial)
        m_serial->setReadTimeouts(0);
}

void yvCommuClass::setNormalRead()
{
    if (m_port.portType != kPortSerial)
        return;
    std::unique_lock<std::mutex> lock(m_comMutex);
    if (m_serial)
        m_serial->setReadTimeouts(1);
}

// Any value but 1 switches the mode off. To change over, switch the active mode off first, then
// the other on; the reverse order leaves both off.
void yvCommuClass::setChecksumMode(int on)
{
    if (m_rawMode)
        return;
    m_checksumMode = on == 1 ? 1 : 0;
}

// Like checksum mode, this outlasts close() and a reopen, as neither resets it.
void yvCommuClass::setRawMode(int on)
{
    if (m_checksumMode)
        return;
    m_rawMode = on == 1 ? 1 : 0;
}

int yvCommuClass::linkError() const
{
    if (m_port.portType == kPortSerial) {
        std::unique_lock<std::mutex> lock(m_comMutex);
        // Only the HID loop sets m_linkError, so a closed COM port reports 0, while a HID error
        // stays readable until the next successful open.
        if (m_serial && m_serial->status() < 0)
            return m_serial->status();
    }
    return m_linkError;
}
