/*
 * Moves bytes between a serial device and two ring buffers that the caller owns. open() sets the
 * line and starts two threads: the reader collects a burst and hands it to deliver(), the writer
 * wakes on a request and lets sendPass() drain the send ring. write() may also go to the port
 * itself, so it shares m_sendMutex with the writer to keep bytes in order. Failures meet in
 * m_status, and hungUp() latches a lost port so that later settings or purges cannot make it look
 * usable. Both threads must have ended before the device is closed.
 */
#include "device/cmyserial.h"

#include "core/logger.h"
#include "device/arrival_log.h"
#include "platform/clock.h"

#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Worker waits are bounded so that a stop flag is always seen.
constexpr int kWorkerWaitMs = 100;
// Ten worker waits, so a loop that is merely sitting in its wait has ample time to see the stop
// flag.
constexpr unsigned long kThreadStopWaitMs = 1000;

// Works on ASCII alone, whatever the locale: 'n' (110) becomes 'N' (78), and a character outside a
// to z comes back unchanged.
char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
}

// An occupied port shares its code with denied access, so status() cannot tell the two apart;
// openText() keeps them distinct in the log.
int codeForOpen(platform::SerialOpenResult r)
{
    switch (r) {
    case platform::SerialOpenResult::NotFound:
    case platform::SerialOpenResult::NotADevice:
        return CMySerial::kErrNotFound;
    case platform::SerialOpenResult::AccessDenied:
    case platform::SerialOpenResult::Occupied:
        return CMySerial::kErrAccessDenied;
    default:
        return CMySerial::kErrSystem;
    }
}

const char *openText(platform::SerialOpenResult r)
{
    switch (r) {
    case platform::SerialOpenResult::NotFound:
        return "not found";
    case platform::SerialOpenResult::NotADevice:
        return "not a serial device";
    case platform::SerialOpenResult::AccessDenied:
        return "access denied";
    case platform::SerialOpenResult::Occupied:
        return "occupied";
    default:
        return "failed";
    }
}

} // namespace

CMySerial::CMySerial(yvRingBuffer *sendRing, yvRingBuffer *receiveRing)
    : m_sendRing(sendRing), m_receiveRing(receiveRing)
{
}

// The thread functions capture this, so they must have ended before the members they use are
// destroyed.
CMySerial::~CMySerial()
{
    close();
}

int CMySerial::open(const char *path, int baud, char parity, int dataBits, int stopCode)
{
    // Returns before anything is touched, so a second open() leaves the running port, its rings
    // and its status as they are.
    if (m_device.isOpen() || !m_sendRing || !m_receiveRing || !path)
        return 0;
    // Emptied before the device is tried, so an attempt that fails also discards what the rings
    // held.
    yvRingBuffer_clear(m_sendRing);
    yvRingBuffer_clear(m_receiveRing);
    m_path = QByteArray(path);
    const platform::SerialOpenResult opened = m_device.open(QString::fromLocal8Bit(m_path));
    if (opened != platform::SerialOpenResult::Ok) {
        m_lastSystemError = uint32_t(m_device.lastErrno());
        m_status = codeForOpen(opened);
        YV_LOG(2, "open %s %s (%s)", path, openText(opened), strerror(m_device.lastErrno()));
        return 0;
    }
    m_lineErrors = 0;
    m_lastSystemError = 0;
    m_hungUp = false;
    m_hangUpStatus = 0;
    // Loads the driver's present line first, so that an argument of -1 keeps it: baud 9600 with -1
    // for the other three changes the speed and leaves parity, data bits and stop code as they
    // were read.
    readState();
    // Back to 1 ms on each open, so a mode chosen with setReadTimeouts() has to be set again
    // afterwards.
    m_readInterval = 1;

    m_status = 0;
    m_dtrOn = 1;
    m_rtsOn = 1;
    m_xonXoff = 0;
    m_ctsFlow = 0;
    m_dsrFlow = 0;
    if (baud != -1)
        m_baud = baud;
    // Where char is unsigned, -1 is stored as 255 and would not equal the int -1; casting the
    // constant makes the test work either way.
    if (parity != char(-1))
        m_parity = upper(parity);
    if (dataBits != -1)
        m_dataBits = dataBits;
    if (stopCode != -1)
        m_stopCode = stopCode;
    const int applied = applyState();
    m_status = applied;
    // m_status keeps the negative code after the device is closed, so a later write() reports the
    // refused setting and not a missing port.
    if (applied != 0) {
        YV_LOG(2, "%s refused the settings (%d)", path, applied);
        m_device.close();
        return 0;
    }
    m_lineErrors |= m_device.takeLineErrors();

    // Must happen before the threads start. close() leaves both stop flags true, and a loop that
    // found its flag set would end at once; an event left over from the last session would wake it
    // for nothing.
    m_readerStop = false;
    m_writerStop = false;
    m_readerStopEvent.consume();
    m_readRestartEvent.consume();
    m_writerStopEvent.consume();
    m_sendRequestEvent.consume();
    // Each loop ends with a release store that stopThread() acquires after
    // its wait, so that what the thread did is ordered before the port is
    // closed (also for tools that do not see inside QThread::wait).
    m_reader = QThread::create([this] {
        readerLoop();
        m_readerDone.store(true, std::memory_order_release);
    });
    m_reader->start();
    m_writer = QThread::create([this] {
        writerLoop();
        m_writerDone.store(true, std::memory_order_release);
    });
    m_writer->start();
    return 1;
}

// Waits for the thread, then deletes it and clears the caller's pointer, so a repeated close()
// finds nothing to stop. The stop flag and event must have been set by the caller.
void CMySerial::stopThread(QThread *&thread, const std::atomic<bool> &done, const char *name)
{
    if (!thread)
        return;
    if (!thread->wait(kThreadStopWaitMs)) {
        // Last resort; the loops never block longer than kWorkerWaitMs.
        YV_LOG(1, "the %s thread did not stop; terminated", name);
        thread->terminate();
        thread->wait(kThreadStopWaitMs);
    }
    done.load(std::memory_order_acquire);
    delete thread;
    thread = nullptr;
}

// Bytes still in the send ring are not sent: the writer leaves its loop as soon as it sees the
// flag.
void CMySerial::close()
{
    if (m_reader || m_writer) {
        // The flag goes first and the event second. The other way round, the thread could wake,
        // find the flag still false and go back to waiting.
        m_readerStop = true;
        m_readerStopEvent.set();
        stopThread(m_reader, m_readerDone, "reader");
        m_writerStop = true;
        m_writerStopEvent.set();
        stopThread(m_writer, m_writerDone, "writer");
    }
    // Comes last because both loops use the device until they end.
    m_device.close();
}

// If the driver's settings cannot be read, the fields keep what they held; on a new object that is
// -1, which leaves those parts of the line alone.
void CMySerial::readState()
{
    platform::SerialLineSettings s;
    if (!m_device.currentSettings(&s))
        return;
    m_line = s;
    m_baud = int(s.baudRate);
    m_parity = s.parity;
    m_dataBits = s.dataBits;
    m_stopCode = s.stopCode;
    m_xonXoff = s.xonXoff ? 1 : 0;
    m_ctsFlow = s.ctsFlow ? 1 : 0;
    m_dsrFlow = s.dsrFlow ? 1 : 0;
    // Linux keeps no DTR/RTS mode in the line setting; the lines are raised
    // at open (the driver's default).
    m_dtrOn = 1;
    m_rtsOn = 1;
}

// Copies the wanted values into m_line and hands it to the driver. A value out of range only sets
// the result, and a later check replaces an earlier one: parity 'X' together with stop code 3
// returns kErrStopBits. A driver failure outranks both.
int CMySerial::applyState()
{
    int result = 0;
    if (m_baud != -1)
        m_line.baudRate = uint32_t(m_baud);
    if (m_parity != char(-1)) {
        const char p = upper(m_parity);
        if (p == 'N' || p == 'O' || p == 'E' || p == 'M' || p == 'S')
            m_line.parity = p;
        else
            result = kErrParity;
    }
    if (m_dataBits != -1) {
        if (m_dataBits >= 5 && m_dataBits <= 8)
            m_line.dataBits = m_dataBits;
        else
            result = kErrDataBits;
    }
    if (m_stopCode != -1) {
        if (m_stopCode >= 0 && m_stopCode <= 2)
            m_line.stopCode = m_stopCode;
        else
            result = kErrStopBits;
    }
    if (m_dtrOn != -1)
        m_lineDtr = m_dtrOn != 0;
    if (m_rtsOn != -1)
        m_lineRts = m_rtsOn != 0;
    if (m_xonXoff != -1)
        m_line.xonXoff = m_xonXoff != 0;
    // These two are switched on by the value 1 alone, while XON/XOFF above takes any value but 0
    // and -1 as on.
    if (m_ctsFlow != -1)
        m_line.ctsFlow = m_ctsFlow == 1;
    if (m_dsrFlow != -1)
        m_line.dsrFlow = m_dsrFlow == 1;
    // The line is set even when a value was refused; the refused part keeps
    // its previous value.
    if (!m_device.apply(m_line)) {
        const int error = m_device.lastErrno();
        // A bad handle has a code of its own, so m_lastSystemError is left as it was.
        if (error == EBADF)
            return kErrBadHandle;
        m_lastSystemError = uint32_t(error);
        return kErrSystem;
    }
    if (!m_device.setModemLines(m_lineDtr, m_lineRts)) {
        m_lastSystemError = uint32_t(m_device.lastErrno());
        return kErrSystem;
    }
    return result;
}

// Stores the errno before the status, so a thread that sees the new status also finds the errno
// behind it. EIO, for instance, has no case here and becomes kErrSystem.
void CMySerial::recordSystemError(int error)
{
    m_lastSystemError = uint32_t(error);
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        m_status = kErrNotFound;
        break;
    case EACCES:
    case EPERM:
        m_status = kErrAccessDenied;
        break;
    default:
        m_status = kErrSystem;
        break;
    }
}

void CMySerial::hungUp(const char *how, int error)
{
    // The reader, the writer and a caller in write() can each notice the loss. The exchange lets
    // the first one through, so its cause is not overwritten and the log gets one entry.
    if (m_hungUp.exchange(true))
        return;
    recordSystemError(error);
    // Kept apart from m_status because setParams() and purgeAll() overwrite that one; on a lost
    // port they put this value back.
    m_hangUpStatus = m_status.load();
    YV_LOG(2, "%s: %s (%s); the port is no longer usable", m_path.constData(), how, strerror(error));
    // Wake a caller waiting for data so that it looks at the status.
    if (platform::Event *e = m_dataEvent.load())
        e->set();
}

void CMySerial::deliver(const uint8_t *bytes, uint32_t count)
{
    if (count == 0)
        return;
    const uint32_t now = platform::tickCount();
    // Handed to the arrival log as a callback, so that storing the bytes and noting their time
    // happen within one call. Without a log it is called directly.
    const auto store = [&] { return yvRingBuffer_write(m_receiveRing, bytes, int32_t(count)); };
    ArrivalLog *log = m_arrivals.load();
    const uint32_t put = log ? log->record(now, store) : store();
    // Only stored bytes count as a reception. When nothing fits, the idle time used by isIdleFor()
    // runs on and the caller is not signalled.
    if (put > 0) {
        m_lastReception = now;
        if (platform::Event *e = m_dataEvent.load())
            e->set();
    }
    if (put < count)
        YV_LOG(2, "%s: receive ring full, %u bytes dropped", m_path.constData(), count - put);
}

// Each round waits for the port, reads one burst of up to kBlockSize bytes and delivers it in one
// piece. The bounded wait brings the loop back to its stop flag even if an event is missed.
void CMySerial::readerLoop()
{
    uint8_t buffer[kBlockSize];
    while (!m_readerStop) {
        if (m_hungUp) {
            // Nothing more will come; wait only for the stop request.
            m_readerStopEvent.wait(kWorkerWaitMs);
            continue;
        }
        int woken = -1;
        const platform::SerialWait w =
            m_device.wait(false, {&m_readerStopEvent, &m_readRestartEvent}, kWorkerWaitMs, &woken);
        // A wake means a stop request or a purgeReceive(). Starting the round again serves both,
        // as the loop condition tests the flag.
        if (w == platform::SerialWait::Woken || w == platform::SerialWait::TimedOut)
            continue;
        if (w == platform::SerialWait::Error) {
            // An errno of 0 would be logged as a success, so EIO takes its place.
            hungUp("the port failed", m_device.lastErrno() ? m_device.lastErrno() : EIO);
            continue;
        }
        // Ready, or hung up with perhaps the last bytes still to read.
        uint32_t total = 0;
        long n = m_device.readSome(buffer, sizeof buffer);
        if (n < 0) {
            hungUp("reading failed", int(-n));
            continue;
        }
        total = uint32_t(n);
        if (w == platform::SerialWait::HangUp) {
            // The other end is gone, but its last bytes may still be queued: read until nothing
            // comes or the buffer is full.
            while (n > 0 && total < sizeof buffer) {
                n = m_device.readSome(buffer + total, sizeof buffer - total);
                if (n > 0)
                    total += uint32_t(n);
            }
            deliver(buffer, total);
            // A buffer filled to 1024 bytes by a successful read may mean that more is left. The
            // port is then not marked yet, and the next round goes on draining.
            if (total == 0 || n <= 0)
                hungUp("the other end hung up", EIO);
            continue;
        }
        if (total == 0)
            continue; // readable without data: a spurious wake
        // Gather until the line has been quiet for the read interval.
        for (int interval = m_readInterval; interval > 0 && total < sizeof buffer && !m_readerStop;) {
            // Each read starts the wait anew, so a burst ends at the first quiet gap or at 1024
            // bytes. With interval 0 the loop is skipped and the first read is delivered alone.
            const platform::SerialWait more = m_device.wait(false, {&m_readerStopEvent}, interval);
            if (more != platform::SerialWait::Ready)
                break;
            n = m_device.readSome(buffer + total, sizeof buffer - total);
            // A read error is not reported here: the bytes gathered so far are still delivered,
            // and the next round meets the port again.
            if (n <= 0)
                break;
            total += uint32_t(n);
        }
        deliver(buffer, total);
    }
}

// Drains the send ring block by block until it is empty, a stop is requested or the port fails.
// buffer must hold kBlockSize bytes.
void CMySerial::sendPass(uint8_t *buffer)
{
    while (!m_writerStop) {
        // A block taken from the ring is written whole before a writer on
        // the caller's thread may go straight to the port again.
        std::lock_guard<std::mutex> sending(m_sendMutex);
        const uint32_t count = yvRingBuffer_read(m_sendRing, sizeof(uint8_t) * kBlockSize, buffer);
        if (count == 0)
            break;
        // Wakes a write() waiting for room before the slow part, the transfer to the driver,
        // begins.
        m_spaceEvent.set();
        uint32_t done = 0;
        while (done < count) {
            const long n = m_device.writeSome(buffer + done, count - done);
            // The driver may take part of a block: if it accepts 600 of 1024 bytes, the next call
            // starts at byte 600 with 424 to go.
            if (n > 0) {
                done += uint32_t(n);
                continue;
            }
            if (n < 0) {
                hungUp("writing failed", int(-n));
                return;
            }
            // The driver's queue is full: wait until it takes more.
            const platform::SerialWait w = m_device.wait(true, {&m_writerStopEvent}, kWorkerWaitMs);
            // On a stop request the rest of the block is given up, and what the driver still holds
            // for sending is discarded too.
            if (w == platform::SerialWait::Woken) {
                m_device.purge(false, true);
                return;
            }
            if (w == platform::SerialWait::HangUp || w == platform::SerialWait::Error) {
                hungUp("the other end hung up", EIO);
                return;
            }
        }
    }
}

void CMySerial::writerLoop()
{
    uint8_t buffer[kBlockSize];
    while (!m_writerStop) {
        // A wait that times out still leads to a pass when the ring holds bytes, so data does not
        // stay behind for want of a request.
        if (platform::waitAny({&m_writerStopEvent, &m_sendRequestEvent}, kWorkerWaitMs) < 0 &&
            yvRingBuffer_isEmpty(m_sendRing))
            continue;
        if (m_writerStop)
            break;
        // On a lost port the ring is left as it is; while bytes remain in it, the done event below
        // is not set.
        if (!m_hungUp)
            sendPass(buffer);
        if (platform::Event *done = m_sendDoneEvent.load())
            if (yvRingBuffer_isEmpty(m_sendRing))
                done->set();
    }
}

int CMySerial::write(const uint8_t *bytes, int length, uint32_t timeoutMs)
{
    // Copied once, so the value tested is the value returned even if a worker changes the status
    // in between.
    const int status = m_status;
    if (status < 0)
        return status;
    if (!bytes || length < 0)
        return 0;
    if (!m_sendRing)
        return kErrNoSendRing;
    if (length == 0)
        return kErrWrite;
    if (!m_device.isOpen())
        return kErrNotFound;
    const uint32_t start = platform::tickCount();
    int placed = 0;
    // With nothing waiting in the send ring and the writer thread between
    // blocks, the bytes go to the port from this thread at once: a short
    // command does not wait for the writer thread to wake. What the driver
    // does not take now goes through the ring, behind them.
    if (yvRingBuffer_isEmpty(m_sendRing)) {
        // Only tries the lock: while the writer is busy with a block, this thread does not wait
        // for it but queues behind it.
        std::unique_lock<std::mutex> sending(m_sendMutex, std::try_to_lock);
        // The ring is tested again under the lock. The writer takes blocks out while holding the
        // same lock, so an empty ring now means that no earlier byte is still on its way to the
        // driver.
        if (sending.owns_lock() && yvRingBuffer_isEmpty(m_sendRing) && !m_hungUp) {
            const long n = m_device.writeSome(bytes, size_t(length));
            if (n < 0) {
                hungUp("writing failed", int(-n));
                return m_status;
            }
            // If the driver takes 60 of 100 bytes, placed is 60 and the other 40 go to the ring,
            // read from bytes + 60.
            placed = int(n);
            if (placed == length)
                return placed;
            // Done before the lock is released, so that no other direct write can reach the port
            // between the two parts.
            placed += int(yvRingBuffer_write(m_sendRing, bytes + placed, length - placed));
        }
    }
    for (;;) {
        placed += int(yvRingBuffer_write(m_sendRing, bytes + placed, length - placed));
        if (placed > 0)
            m_sendRequestEvent.set();
        if (placed == length)
            return placed;
        // A port that failed while we waited for room sent nothing more.
        if (m_status < 0)
            return m_status;
        // A time-out of 0 still gives one try, since the test comes after the attempt to place the
        // bytes.
        if (platform::ticksSince(start) >= timeoutMs)
            break;
        m_spaceEvent.wait(1);
    }
    // Running out of time with part of the data placed is reported as a short count, and the
    // caller has to send the remainder.
    return placed > 0 ? placed : kErrWrite;
}

int CMySerial::setParams(int baud, int dataBits, int stopCode, char parity)
{
    if (!m_device.isOpen())
        return kErrNotFound;
    m_dtrOn = 1;
    m_rtsOn = 1;
    m_xonXoff = 0;
    m_ctsFlow = 0;
    m_dsrFlow = 0;
    if (baud != -1)
        m_baud = baud;
    if (dataBits != -1)
        m_dataBits = dataBits;
    if (stopCode != -1)
        m_stopCode = stopCode;
    if (parity != char(-1))
        m_parity = upper(parity);
    const int result = applyState();
    // A refused setting makes the status negative, which blocks writes until a later call succeeds
    // or purgeAll() resets it. On a lost port the hang-up code stays, even if the driver took the
    // settings.
    m_status = m_hungUp ? m_hangUpStatus.load() : result;
    if (result != 0)
        YV_LOG(2, "%s refused baud %d data %d stop %d parity %c (%d)", m_path.constData(), baud, dataBits,
               stopCode, parity, result);
    return result == 0 ? 1 : 0;
}

int CMySerial::setReadTimeouts(int mode)
{
    if (!m_device.isOpen())
        return 0;
    // Modes other than 0 and 2 act like mode 1. The reader picks the value up at the start of a
    // burst, so a change does not affect one already being gathered.
    m_readInterval = mode == 0 ? 0 : (mode == 2 ? 5 : 1);
    return 1;
}

int CMySerial::purgeReceive()
{
    const int status = m_status;
    if (status < 0)
        return status;
    // The log runs the clearing itself, so its notes and the bytes they describe go together.
    if (ArrivalLog *log = m_arrivals.load())
        log->clearWith([this] { yvRingBuffer_clear(m_receiveRing); });
    else
        yvRingBuffer_clear(m_receiveRing);
    if (m_device.isOpen())
        m_device.purge(true, false);
    // Gets the reader out of its wait, so that it begins a fresh round after the purge.
    m_readRestartEvent.set();
    return 0;
}

int CMySerial::purgeSend()
{
    const int status = m_status;
    if (status < 0)
        return status;
    yvRingBuffer_clear(m_sendRing);
    if (m_device.isOpen())
        m_device.purge(false, true);
    return 0;
}

// Also the way to clear a negative status left by a refused setting. In that case both purges are
// skipped and only the status is reset.
int CMySerial::purgeAll()
{
    if (m_status >= 0)
        purgeReceive();
    if (m_status >= 0)
        purgeSend();
    // A port whose other end is gone stays failed.
    m_status = m_hungUp ? m_hangUpStatus.load() : 0;
    return 0;
}

uint32_t CMySerial::clearLineErrors(SerialQueueStatus *status)
{
    // The driver's flags are added to those collected before. Reading them here does not reset the
    // collection; open() does.
    m_lineErrors |= m_device.takeLineErrors();
    if (status) {
        *status = SerialQueueStatus();
        m_device.queueCounts(&status->inQueue, &status->outQueue);
    }
    return m_lineErrors;
}

int CMySerial::isOpen() const
{
    return m_device.isOpen() ? 1 : 0;
}

int CMySerial::isIdleFor(int ms) const
{
    // The time must be exceeded, not just reached: after exactly 50 ms, isIdleFor(50) is still 0.
    // A negative ms counts as 0.
    return platform::ticksSince(m_lastReception) > uint32_t(std::max(ms, 0)) ? 1 : 0;
}
