// Run mode 6: pictures of an STX/ETX scanner's camera.
//
// Single picture (getMode 1): in the device's command mode the size query
// "bmp\n" tells width and height, then the picture comes as raw grey pixels,
// by XMODEM-1K on a COM port (the engine asks with 'C') or as a plain stream
// on HID; the record receives it as a BMP file.
//
// Live preview (getMode 3, subMode 1; COM ports only): "DebugOn\n" in the
// command mode, then outside it the device announces each frame (STX, four
// bytes, the length in nine digits, the XOR of bytes 1 to 13, ..., ETX); the
// engine fetches it by XMODEM-1K, raw or as a preview container
// (device/preview_container.h, confirmed with ETX), reports it and waits for
// the window's subMode 3 (next frame) or 2 (stop). At the end "DebugOff\n"
// takes the device out of debug mode, signal_exitPreview follows and the
// engine returns to mode 1.
#include "core/logger.h"
#include "device/bmp_operation.h"
#include "device/checksum.h"
#include "device/commu_types.h"
#include "device/preview_container.h"
#include "device/protocol_parser.h"
#include "device/xmodem.h"
#include "device/yvcommuclass.h"
#include "platform/clock.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

constexpr uint32_t kGetModePicture = 1;
constexpr uint32_t kGetModeLive = 3;
constexpr uint8_t kStx = 0x02;
constexpr uint8_t kEtx = 0x03;
constexpr uint8_t kCr = 0x0D;
constexpr uint32_t kAnnouncementBytes = 16;
// The size reply from the echo's start to ETX.
constexpr uint32_t kSizeReplyBytes = 16;
const QByteArray kSizeQuery("bmp\n");
const QByteArray kDebugOn("DebugOn\n");
const QByteArray kDebugOff("DebugOff\n");
const QByteArray kPromptWord("KLORMAV>");

// The decimal number at text (at most nine digits, up to the first
// non-digit).
uint32_t decimalAt(const uint8_t *text, uint32_t available)
{
    uint32_t value = 0;
    for (uint32_t i = 0; i < std::min<uint32_t>(available, 9) && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + uint32_t(text[i] - '0');
    return value;
}

int indexIn(const uint8_t *bytes, uint32_t length, const QByteArray &what, int from = 0)
{
    return QByteArray::fromRawData(reinterpret_cast<const char *>(bytes), int(length)).indexOf(what, from);
}

} // namespace

bool yvSVC_protocolParser::isComPort() const
{
    return m_port.portType == kPortSerial;
}

void yvSVC_protocolParser::_sub_JXPicture_RunPreview()
{
    const ImagePosting posting = takeImagePosting();
    emptyBuffer();
    m_transport->setFastRead();
    m_transport->setChecksumMode(1);

    if (posting.getMode == kGetModePicture) {
        int ok = 0;
        // The size query went unanswered for its whole wait.
        bool noSize = false;
        if (!posting.record) {
            YV_LOG(2, "a picture without an image record is refused");
        } else {
            beginImageProgress(posting.path);
            ok = inCommandMode(eRunMode_Preview, 1, [&] {
                if (!_sub_JXPicture_GetImageSize(eRunMode_Preview, posting.record)) {
                    noSize = modeGoesOn(eRunMode_Preview);
                    return 0;
                }
                return _sub_JXPicture_SendGetImageCommod(eRunMode_Preview, 0, posting.record);
            });
        }
        if (!stopping()) {
            if (!ok && noSize)
                emit signal_noityImageFailure(kImageFailureNoSize, posting.path);
            emit signal_noityImageResult(ok ? 0 : 1, posting.path);
        }
    } else if (posting.getMode == kGetModeLive) {
        runLivePreview();
    } else {
        YV_LOG(2, "picture mode %u is unknown; nothing is exchanged", posting.getMode);
    }

    m_transport->setChecksumMode(0);
    endImageTask(eRunMode_Preview, posting.posting);
}

void yvSVC_protocolParser::runLivePreview()
{
    const bool debugOn =
        inCommandMode(eRunMode_Preview, 1, [&] { return _sub_JX_DebugOn(eRunMode_Preview); });
    emptyBuffer();

    while (debugOn && modeGoesOn(eRunMode_Preview) && m_subMode.load() != kSubModeStop) {
        receiveStep();
        const int64_t length = takeAnnouncement();
        if (length < 0)
            continue;
        if (m_subMode.load() == kSubModeStop)
            break;

        // The frame goes to the record and path of the latest posting.
        const ImagePosting frame = takeImagePosting();
        int ok = 0;
        if (!frame.record) {
            YV_LOG(2, "a preview frame without an image record is not fetched");
        } else {
            beginImageProgress(frame.path);
            ok = _sub_JXPicture_SendGetImageCommod(eRunMode_Preview, uint32_t(length), frame.record);
        }

        // Waiting from here on; a stop posted meanwhile stays a stop.
        uint32_t seen = m_subMode.load();
        while (seen != kSubModeStop && !m_subMode.compare_exchange_weak(seen, kSubModeWaiting)) {
        }
        if (!stopping())
            emit signal_noityImageResult(ok ? 0 : 1, frame.path);
        if (seen == kSubModeStop)
            break;
        std::unique_lock<std::mutex> lock(m_modeMutex);
        while (!stopping() && isMode(eRunMode_Preview)) {
            const uint32_t sub = m_subMode.load();
            if (sub == kSubModeStop || sub == kSubModeNext)
                break;
            m_wake.wait_for(lock, std::chrono::milliseconds(10));
        }
    }

    // Debug mode ends even when another mode was posted meanwhile; only a
    // stop of the engine or a lost device skips it.
    // An announcement may cross the request for the command mode and stand
    // before the prompt: the line is let settle first, and a second DC3 is
    // answered by the prompt alone.
    if (debugOn && !stopping()) {
        pauseInMode(kAnyMode, kPictureQuietMs);
        inCommandMode(kAnyMode, 2, [&] { return _sub_JX_DebugOff(kAnyMode); });
    }
    if (stopping())
        return;
    emit signal_exitPreview();
    {
        std::lock_guard<std::mutex> lock(m_modeMutex);
        if (isMode(eRunMode_Preview))
            m_mode = eRunMode_Terminal;
    }
    m_wake.notify_all();
}

int64_t yvSVC_protocolParser::takeAnnouncement()
{
    std::lock_guard<std::mutex> lock(m_bufferMutex);
    for (;;) {
        if (m_bufferLength == 0)
            return -1;
        uint8_t *b = m_buffer.data();
        // A prompt in front (the device's answer to leaving the command
        // mode) goes.
        const int prompt = indexIn(b, m_bufferLength, kPromptWord);
        if (prompt >= 0) {
            dropHeld(uint32_t(prompt + kPromptWord.size()));
            continue;
        }
        if (b[0] != kStx) {
            const int next = indexIn(b, m_bufferLength, QByteArray(1, char(kStx)));
            dropHeld(next < 0 ? m_bufferLength : uint32_t(next));
            continue;
        }
        // The announcement still arriving; one that grew past any real
        // announcement is noise.
        if (m_bufferLength < kAnnouncementBytes || b[m_bufferLength - 1] != kEtx) {
            if (m_bufferLength > kAnnouncementMax)
                dropHeld(m_bufferLength);
            return -1;
        }
        uint8_t x = 0;
        for (int i = 1; i <= 13; ++i)
            x ^= b[i];
        bool digits = true;
        for (int i = 5; i <= 13; ++i)
            digits = digits && b[i] >= '0' && b[i] <= '9';
        if (x == b[14] && digits) {
            const uint32_t length = decimalAt(b + 5, 9);
            m_bufferLength = 0;
            m_buffer[0] = 0;
            return length;
        }
        // A damaged announcement: a later one behind it is taken, else the
        // bytes wait for more.
        const int next = indexIn(b, m_bufferLength, QByteArray(1, char(kStx)), 1);
        if (next < 0) {
            if (m_bufferLength > kAnnouncementMax)
                dropHeld(m_bufferLength);
            return -1;
        }
        dropHeld(uint32_t(next));
    }
}

bool yvSVC_protocolParser::pictureExchange(uint32_t mode, const QByteArray &text, uint32_t awaitedBytes,
                                           const std::function<bool()> &done)
{
    if (!writeAll(text))
        return false;
    // On a slow line the text and its answer take longer than the wait.
    const uint32_t wait = lineWaitMs(kPictureReplyWaitMs, uint32_t(text.size()) + awaitedBytes);
    const uint32_t start = platform::tickCount();
    while (modeGoesOn(mode) && platform::ticksSince(start) < wait) {
        if (receiveStep() <= 0)
            continue;
        std::lock_guard<std::mutex> lock(m_bufferMutex);
        if (done())
            return true;
    }
    return false;
}

int yvSVC_protocolParser::_sub_JXPicture_GetImageSize(uint32_t mode, _simageInfo *record)
{
    record->format = 1;
    emptyBuffer();
    uint32_t width = 0, height = 0;
    // The echo, CR, STX, the width from +6, the height from +11, ETX at +15.
    const QByteArray echo = kSizeQuery + char(kCr);
    const bool answered = pictureExchange(mode, kSizeQuery, kSizeReplyBytes, [&] {
        const uint8_t *b = m_buffer.data();
        const int at = indexIn(b, m_bufferLength, echo);
        if (at < 0) {
            // Only the last bytes may begin the echo.
            if (m_bufferLength > uint32_t(echo.size()))
                dropHeld(m_bufferLength - uint32_t(echo.size()));
            return false;
        }
        const uint32_t s = uint32_t(at);
        if (m_bufferLength < s + 16)
            return false; // the reply is still arriving
        if (b[s + 5] != kStx || b[s + 15] != kEtx) {
            dropHeld(s + 1);
            return false;
        }
        width = decimalAt(b + s + 6, 4);
        height = decimalAt(b + s + 11, 4);
        return true;
    });
    emptyBuffer();
    if (!answered) {
        YV_LOG(2, "the device did not tell the picture size");
        return 0;
    }
    record->width = width;
    record->height = height;
    return 1;
}

int yvSVC_protocolParser::_sub_JX_DebugOn(uint32_t mode)
{
    if (!isComPort())
        return 0;
    emptyBuffer();
    // The echo and the byte after it.
    const bool on = pictureExchange(mode, kDebugOn, uint32_t(kDebugOn.size()) + 1, [&] {
        return m_bufferLength > uint32_t(kDebugOn.size()) && indexIn(m_buffer.data(), m_bufferLength, kDebugOn) >= 0;
    });
    emptyBuffer();
    return on ? 1 : 0;
}

int yvSVC_protocolParser::_sub_JX_DebugOff(uint32_t mode)
{
    if (!isComPort())
        return 0;
    emptyBuffer();
    bool echoed = false;
    // The echo, the byte after it and the prompt.
    const uint32_t awaited = uint32_t(kDebugOff.size() + 1 + kCommandPrompt.size());
    const bool prompt = pictureExchange(mode, kDebugOff, awaited, [&] {
        if (!echoed) {
            const int at = indexIn(m_buffer.data(), m_bufferLength, kDebugOff);
            if (at < 0)
                return false;
            echoed = true;
            dropHeld(uint32_t(at + kDebugOff.size()));
        }
        return indexIn(m_buffer.data(), m_bufferLength, kPromptWord) >= 0;
    });
    emptyBuffer();
    return (prompt || echoed) ? 1 : 0;
}

void yvSVC_protocolParser::cancelPicture(uint32_t mode)
{
    const uint8_t can = kXmodemCan;
    m_transport->write(&can, 1);
    pauseInMode(mode, kPictureCancelPauseMs);
}

int yvSVC_protocolParser::_sub_JXPicture_SendGetImageCommod(uint32_t mode, uint32_t length, _simageInfo *record)
{
    if (length > kReceiveBufferSize) {
        YV_LOG(1, "Image data exceeds the buffer!");
        return 0;
    }
    if (record->transferKind > 1) {
        YV_LOG(3, "Unknow get Mode %d!", int(record->transferKind));
        return 0;
    }
    if (length == 0) {
        // A raw picture of the record's size.
        const uint64_t pixels = uint64_t(record->width) * record->height;
        if (pixels == 0 || pixels > kReceiveBufferSize) {
            YV_LOG(2, "a picture of %u x %u pixels is refused", record->width, record->height);
            return 0;
        }
        length = uint32_t(pixels);
    }
    emptyBuffer();
    const int received = isComPort() ? receivePictureXmodem(mode, length) : receivePictureHid(mode, length);
    const int ok = received ? finishPicture(length, record) : 0;
    std::lock_guard<std::mutex> lock(m_bufferMutex);
    m_bufferLength = 0;
    m_buffer[0] = 0;
    return ok;
}

uint32_t yvSVC_protocolParser::xmodemBlockWaitMs(const _commuPortInfo &port)
{
    const uint32_t halfBits = commuByteHalfBits(port.serial);
    if (port.portType != kPortSerial || halfBits <= 20)
        return yvXmodem_blockTimeoutMs(port.serial.baudRate); // 10 bits a byte
    const uint64_t baud = port.serial.baudRate ? port.serial.baudRate : 9600u;
    return uint32_t(uint64_t(kXmodemBlockSize) * halfBits * 1000u / (2 * baud)) + kXmodemSpareMs;
}

uint32_t yvSVC_protocolParser::pictureQuietLimitMs(const _commuPortInfo &port)
{
    return port.portType == kPortSerial ? 2 * xmodemBlockWaitMs(port) : 0;
}

int yvSVC_protocolParser::receivePictureXmodem(uint32_t mode, uint32_t length)
{
    const uint8_t start = kXmodemCrcRequest;
    if (m_transport->write(&start, 1) != 1)
        return 0;
    const uint32_t blockWait = xmodemBlockWaitMs(m_port);
    uint32_t deadline = platform::tickCount() + blockWait;
    uint8_t area[kXmodemBlockSize + 1];
    uint32_t have = 0;
    uint32_t grew = platform::tickCount();
    uint8_t expected = 1;
    uint32_t held = 0;
    // Where the bytes in front stand: at the start of what the device sends
    // next (the transfer's start, after a block was answered, after a NAK),
    // or inside a block whose head was seen once bytes of it went. A data
    // byte 0x04 there is no EOT.
    bool atBlockStart = true;
    // A block whose head and some of its data were seen stopped short, or a
    // block came damaged, since the device was last answered: once the line
    // is silent, a NAK lets the device send it again. Bytes that are no
    // block head (a stray byte, noise before the picture) are skipped
    // without an answer: the device sent no block then, and a NAK would make
    // it send one twice.
    bool cut = false;
    // After that NAK the device sends what was left of the cut block, then
    // the block again: the wait for them, from the last byte received.
    uint32_t nakWait = blockWait;
    // A block's head, or its first byte or two, kept across a silence (when
    // the bytes were last read then): a camera may pause right after them,
    // and a head with nothing of a block behind it asks for nothing. It is
    // dropped once the bytes after it make no block with it, or the line
    // falls silent again with the block still short.
    bool kept = false;
    uint32_t keptAt = 0;
    int naks = 0; // since the last block taken
    // Copies of the block just taken that a NAK may still bring: a NAK sent
    // for what was no block of the device's (noise shaped like a block's
    // beginning) makes it send the block once more. Such a copy gets no
    // answer, as the device takes the ACK of the block for the answer to
    // the copy; one more ACK would run ahead of its sends and reach it
    // after the transfer, in its text mode.
    int nakCopies = 0;
    // Where the bytes stand in what the device sent: every byte read so
    // far, and the count the line had brought by the time the last ACK
    // could have reached the device. A copy of the block just taken that
    // began by then was sent before the device had the ACK (its own
    // time-out fired as the ACK was on its way): the device takes that one
    // ACK for both sends, and one more would run ahead of it. The ACK takes
    // a byte's time on the line to the device and the copy's first byte one
    // back, and each way may wait in a USB adapter's latency timer; a
    // device that missed the ACK sends its copy only after its own time-out
    // for the answer, later than that. A copy that begins later is answered.
    uint64_t readTotal = 0;
    uint64_t heldAtAck = 0;
    uint32_t ackAt = 0;
    bool ackReachCounted = true;
    const uint32_t ackReachMs = commuLineMs(m_port, 2) + kXmodemAckReachSlackMs;
    auto drop = [&](uint32_t n) {
        std::memmove(area, area + n, have - n);
        have -= n;
        kept = false;
    };
    auto copiesMs = [&](int copies) { return uint32_t(copies) * commuLineMs(m_port, kXmodemBlockSize); };
    auto dropCut = [&](uint32_t n, uint32_t owedMs) {
        drop(n);
        atBlockStart = false;
        cut = true;
        nakWait = owedMs + kXmodemSpareMs;
    };
    auto answer = [&](uint8_t byte) {
        m_transport->write(&byte, 1);
        deadline = platform::tickCount() + blockWait;
    };
    // A copy sent back to back follows the block at once: the line is
    // given the time of two bytes to show it before the ACK goes out.
    const uint32_t lookMs = commuLineMs(m_port, 2);
    auto acknowledge = [&] {
        int pendingNow = m_transport->waitData();
        const uint32_t look = platform::tickCount();
        while (have == 0 && pendingNow <= 0 && platform::ticksSince(look) < lookMs && modeGoesOn(mode))
            pendingNow = m_transport->waitData();
        heldAtAck = readTotal + uint64_t(std::max(pendingNow, 0));
        answer(kXmodemAck);
        ackAt = platform::tickCount();
        ackReachCounted = false;
    };
    while (modeGoesOn(mode)) {
        if (int32_t(platform::tickCount() - deadline) >= 0) {
            YV_LOG(3, "receive data failed!");
            break;
        }
        const int pending = m_transport->waitData();
        if (!ackReachCounted && platform::ticksSince(ackAt) >= ackReachMs) {
            // Everything on hand now came before the ACK could have been
            // answered; a late look only counts more bytes as such.
            heldAtAck = readTotal + uint64_t(std::max(pending, 0));
            ackReachCounted = true;
        }
        if (pending > 0 && have < sizeof area) {
            const int got =
                m_transport->read(area + have, std::min<uint32_t>(uint32_t(pending), sizeof area - have));
            if (got > 0) {
                have += uint32_t(got);
                readTotal += uint32_t(got);
                grew = platform::tickCount();
            }
        }
        const bool silent = platform::ticksSince(grew) >= kPictureNakQuietMs;
        if (have == 0) {
            if (cut && silent) {
                if (naks + 1 >= kXmodemBlockTries) {
                    YV_LOG(3, "picture block %u was not received in %d tries", expected, kXmodemBlockTries);
                    break;
                }
                ++naks;
                answer(kXmodemNak);
                // On a slow line the rest of an early cut block and the
                // block again take longer than one block's wait.
                if (int32_t(grew + nakWait - deadline) > 0)
                    deadline = grew + nakWait;
                cut = false;
                atBlockStart = true;
            }
            continue;
        }
        // The end counts only where a block would begin, once the whole
        // picture is in.
        if (area[0] == kXmodemEot && atBlockStart && held >= length) {
            const uint8_t ack = kXmodemAck;
            m_transport->write(&ack, 1);
            return 1;
        }
        if (area[0] != kXmodemSoh && area[0] != kXmodemStx) {
            // Not a block's head (an EOT before the whole picture is in is
            // none either): skipped up to the next byte that may be.
            uint32_t next = 1;
            while (next < have && area[next] != kXmodemSoh && area[next] != kXmodemStx)
                ++next;
            drop(next);
            continue;
        }
        if (have >= kXmodemHeadBytes && uint8_t(area[1] ^ area[2]) != 0xFF) {
            drop(1); // a head byte inside data, or a stray one: no head
            continue;
        }
        const uint32_t blockBytes = area[0] == kXmodemSoh ? kXmodemShortBlockSize : kXmodemBlockSize;
        if (have < blockBytes) {
            // The rest of the block is still coming (a camera may pause
            // inside it). Once the line has been silent, a head alone, or
            // part of one, is kept for the block that may follow it; a
            // block with some of its data stopped short and is asked for
            // again, as are bytes in front of a NAK already owed.
            if (silent && !(kept && keptAt == grew)) {
                if (have <= kXmodemHeadBytes && !kept && !cut) {
                    kept = true;
                    keptAt = grew;
                } else {
                    dropCut(have, commuLineMs(m_port, blockBytes - have + blockBytes));
                }
            }
            continue;
        }
        const uint32_t dataBytes = blockBytes - 5;
        const uint16_t crc = uint16_t(area[blockBytes - 2] << 8 | area[blockBytes - 1]);
        if (yvCheck_crc16Xmodem(area + 3, dataBytes) != crc) {
            // A damaged block, or a head found inside data or in noise:
            // looked past byte by byte, so that a block behind it is found.
            dropCut(1, commuLineMs(m_port, blockBytes));
            continue;
        }
        const uint8_t number = area[1];
        const uint64_t blockAt = readTotal - have; // where its first byte stands
        drop(blockBytes);
        if (held > 0 && number == uint8_t(expected - 1)) {
            // The block again: sent before the device had our ACK (a copy
            // back to back, or its time-out fired as the ACK was on its
            // way), sent for a NAK after all, or because it missed our ACK.
            // A copy that began before the ACK could have reached the
            // device needs no answer, whatever brought it; only a later one
            // counts off a NAK's copy, so that a copy sent back to back
            // leaves the NAK's copy still owed. The device is there: what it still owes (more copies, then
            // the next block) has a block's wait from here on.
            const bool beforeAck = !ackReachCounted || blockAt < heldAtAck;
            if (beforeAck || nakCopies > 0) {
                if (!beforeAck)
                    --nakCopies;
                deadline = platform::tickCount() + blockWait + copiesMs(nakCopies);
            } else {
                acknowledge();
            }
            atBlockStart = true;
            cut = false;
            continue;
        }
        if (number != expected) {
            YV_LOG(3, "picture block %u came where %u was due", number, expected);
            cancelPicture(mode);
            return 0;
        }
        {
            std::lock_guard<std::mutex> lock(m_bufferMutex);
            if (dataBytes > kReceiveBufferSize - m_bufferLength) {
                YV_LOG(1, "Image data exceeds the buffer!");
                cancelPicture(mode);
                return 0;
            }
            std::memcpy(m_buffer.data() + m_bufferLength, area + 3, dataBytes);
            m_bufferLength += dataBytes;
            m_buffer[m_bufferLength] = 0;
            held = m_bufferLength;
        }
        ++expected;
        nakCopies = naks;
        naks = 0;
        acknowledge();
        // The copies the NAKs still bring come before the next block.
        deadline += copiesMs(nakCopies);
        atBlockStart = true;
        cut = false;
        // The last block's fill is no part of the picture.
        reportImageProgress(std::min(held, length), length);
        pauseInMode(mode, m_pictureAckPauseMs.load());
    }
    // Cut short by a stop, another posting, the block time-out or a block
    // the device could not get across: the device's sender is told, so that
    // it is back at its prompt and takes the DC2 that follows as the
    // command, not as a stray byte of the transfer.
    if (!linkLost())
        cancelPicture(kAnyMode);
    return 0;
}

int yvSVC_protocolParser::receivePictureHid(uint32_t mode, uint32_t length)
{
    uint32_t deadline = platform::tickCount() + kPictureHidIdleMs;
    while (modeGoesOn(mode)) {
        if (int32_t(platform::tickCount() - deadline) >= 0) {
            YV_LOG(2, "the picture stream stopped");
            return 0;
        }
        const int pending = m_transport->waitData();
        if (pending <= 0)
            continue;
        uint32_t held = 0;
        {
            std::lock_guard<std::mutex> lock(m_bufferMutex);
            // Whole reports' worth at a time; the last bytes of the picture
            // also when fewer.
            if (uint32_t(pending) < kPictureHidChunk && m_bufferLength + uint32_t(pending) < length)
                continue;
            const uint32_t want = std::min(uint32_t(pending), length - m_bufferLength);
            const int got = m_transport->read(m_buffer.data() + m_bufferLength, want);
            if (got <= 0)
                continue;
            m_bufferLength += uint32_t(got);
            m_buffer[m_bufferLength] = 0;
            held = m_bufferLength;
        }
        deadline = platform::tickCount() + kPictureHidIdleMs;
        if (held >= length)
            return 1;
        reportImageProgress(held, length);
    }
    if (stopping())
        cancelPicture(kAnyMode);
    return 0;
}

int yvSVC_protocolParser::finishPicture(uint32_t length, _simageInfo *record)
{
    if (record->transferKind == 1) {
        if (!isComPort()) {
            YV_LOG(2, "preview containers come only over a COM port");
            return 0;
        }
        const int ok = _sub_JXPicture_AnalysisPreviewData(record);
        if (!ok)
            YV_LOG(1, "Failed to parse the preview image data!");
        const uint8_t etx = kEtx;
        m_transport->write(&etx, 1);
        return ok;
    }
    const uint64_t pixels = uint64_t(record->width) * record->height;
    if (pixels == 0 || pixels > length) {
        YV_LOG(2, "%u bytes do not fill a picture of %u x %u", length, record->width, record->height);
        return 0;
    }
    uint32_t size = 0;
    uint8_t *file = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_bufferMutex);
        file = yvBmp_buildFile(m_buffer.data(), length, record->width, record->height, &size);
    }
    if (!file) {
        YV_LOG(1, "the picture could not be made into a BMP file");
        return 0;
    }
    record->data = file;
    record->size = size;
    record->format = 1;
    return 1;
}

int yvSVC_protocolParser::_sub_JXPicture_AnalysisPreviewData(_simageInfo *record)
{
    PreviewOutcome o;
    {
        std::lock_guard<std::mutex> lock(m_bufferMutex);
        o = yvPreview_read(m_buffer.data(), m_bufferLength, record);
    }
    switch (o.check) {
    case PreviewCheck::Ok:
        return 1;
    case PreviewCheck::HeadMagic:
        YV_LOG(3, "Head magic[0x%x] error!", o.found);
        break;
    case PreviewCheck::TailMagic:
        YV_LOG(3, "Tail magic[0x%x] error!", o.found);
        break;
    case PreviewCheck::HeaderSum:
    case PreviewCheck::BodySum:
        YV_LOG(3, "0x%x 0x%x", o.computed, o.found);
        break;
    case PreviewCheck::ImageType:
        YV_LOG(3, "Unknow image Type!");
        break;
    case PreviewCheck::NoMemory:
        YV_LOG(3, "malloc decode buffer failed!");
        break;
    case PreviewCheck::Short:
        YV_LOG(3, "the preview container is longer than the %u bytes received", m_bufferLength);
        break;
    case PreviewCheck::TextLength:
        YV_LOG(3, "the preview container's text of %u bytes is refused", o.found);
        break;
    case PreviewCheck::ImageSize:
        YV_LOG(3, "the preview frame's size is refused");
        break;
    }
    return 0;
}
