// Run mode 3: the firmware upgrade of an STX/ETX device through its text
// command mode, and the routines that the wireless upgrade (mode 4, through
// a dongle) and the picture routines (command mode only) share with it.
//
// The exchange: DC3, the device's prompt; "newapp pelmo.tar.gz <size>\n",
// echoed; the device's start request 'C'; the image, as XMODEM-1K blocks on
// a COM port and through a dongle, as plain 60-byte chunks to a wired HID
// device; EOT (the HID device ends the transfer with its own EOT); the
// device's result byte; its prompt after the restart; DC2.
//
// Bytes that arrive in the same read behind an awaited byte stay in the
// receive buffer for the next wait (a 'C' behind the echo, the result
// behind the EOT's acknowledgement).
#include "core/logger.h"
#include "device/protocol_parser.h"
#include "device/upgrade_result.h"
#include "device/xmodem.h"
#include "device/yvcommuclass.h"
#include "platform/clock.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

constexpr uint32_t kTextModeMaxImage = 16777216; // 16 MiB
const char kFirmwareFileName[] = "pelmo.tar.gz";
constexpr uint32_t kEchoWaitMs = 600;
constexpr uint32_t kStartRequestWaitMs = 500;
constexpr uint32_t kHidChunk = 60;
constexpr uint32_t kHidAckWaitMs = 500;
constexpr uint32_t kDongleAckWaitMs = 2000;
constexpr uint32_t kDonglePiece = 64; // a block through a dongle's COM port goes in pieces
constexpr uint32_t kEotAckWaitMs = 300;
constexpr uint32_t kDeviceEotWaitMs = 1000;
constexpr uint32_t kResultWaitMs = 60000;
constexpr uint32_t kResultTickMs = 500;
constexpr uint32_t kPromptWaitMs = 12000;
constexpr uint32_t kPromptTickMs = 600;
constexpr uint32_t kPauseSliceMs = 5;

// Progress of the exchange on the 0 to 10000 scale.
constexpr double kTransferShare = 0.5;
constexpr int kResultProgressStart = 5000;
constexpr int kResultProgressLast = 8000; // the last value that still grows
constexpr int kResultAccepted = 8000;
constexpr int kPromptProgressStart = 8000;
constexpr int kPromptProgressLast = 9900;
constexpr int kProgressTick = 100;

// Result bytes of the device after the transfer.
constexpr uint8_t kResultAccept = 0x06;
constexpr uint8_t kResultTransferError = 0x12;
constexpr uint8_t kResultWriteFailed = 0x14;
constexpr uint8_t kResultVersionRefused = 0x15;

constexpr uint32_t kCodeCommandMode = 1;
constexpr uint32_t kCodeFileName = 24;
constexpr uint32_t kCodeData = 25;
constexpr uint32_t kCodeResultTimeout = 26;
constexpr uint32_t kCodeWriteFailed = 27;
constexpr uint32_t kCodeTransferError = 28;
constexpr uint32_t kCodeFinish = 29;
constexpr uint32_t kCodeVersion = 18;

} // namespace

// ---- command mode ----

void yvSVC_protocolParser::pauseInMode(uint32_t mode, uint32_t ms)
{
    const uint32_t start = platform::tickCount();
    while (modeGoesOn(mode)) {
        const uint32_t spent = platform::ticksSince(start);
        if (spent >= ms)
            break;
        std::unique_lock<std::mutex> lock(m_modeMutex);
        m_wake.wait_for(lock, std::chrono::milliseconds(std::min(ms - spent, kPauseSliceMs)),
                        [&] { return stopping() || !inMode(mode); });
    }
}

int yvSVC_protocolParser::_sub_JX_EnterCommandMode(uint32_t mode)
{
    emptyBuffer();
    const uint8_t enter = kEnterCommandMode;
    if (!sendAll(&enter, 1))
        return 0;
    // DC3 and the prompt on a slow line take their time as well.
    const uint32_t wait = lineWaitMs(kCommandModeWaitMs, 1 + uint32_t(kCommandPrompt.size()));
    const uint32_t start = platform::tickCount();
    int entered = 0;
    while (!entered && modeGoesOn(mode) && platform::ticksSince(start) < wait) {
        keepAlive();
        if (receiveStep() <= 0)
            continue;
        std::lock_guard<std::mutex> lock(m_bufferMutex);
        // Only a prompt that begins the answer counts.
        entered = m_bufferLength >= uint32_t(kCommandPrompt.size()) &&
                  std::memcmp(m_buffer.data(), kCommandPrompt.constData(), size_t(kCommandPrompt.size())) == 0;
    }
    std::lock_guard<std::mutex> lock(m_bufferMutex);
    m_bufferLength = 0;
    m_buffer[0] = 0;
    return entered;
}

int yvSVC_protocolParser::_sub_JX_ExitCommandMode(uint32_t mode)
{
    emptyBuffer();
    const uint8_t leave = kLeaveCommandMode;
    const bool written = sendAll(&leave, 1);
    pauseInMode(mode, kLeaveCommandModePauseMs);
    std::lock_guard<std::mutex> lock(m_bufferMutex);
    m_bufferLength = 0;
    m_buffer[0] = 0;
    return written ? 1 : 0;
}

int yvSVC_protocolParser::inCommandMode(uint32_t mode, int tries, const std::function<int()> &work)
{
    m_chunksCut = false;
    bool tried = false;
    int entered = 0;
    for (int i = 0; i < tries && !entered && modeGoesOn(mode); ++i) {
        tried = true;
        entered = _sub_JX_EnterCommandMode(mode);
    }
    const int result = entered ? work() : 0;
    if (m_chunksCut) {
        // DC2 would be one more byte of the image, not the command.
        YV_LOG(2, "the chunk transfer was cut short: the device takes any byte as image data; no DC2");
    } else if (tried) {
        _sub_JX_ExitCommandMode(mode);
    }
    return result;
}

// ---- the steps of the exchange ----

int yvSVC_protocolParser::_sub_JXUpgrade_SendFileName(const QString &name, uint32_t size, uint32_t mode)
{
    const QByteArray text = QStringLiteral("newapp %1 %2\n").arg(name).arg(size).toLatin1();
    emptyBuffer();
    if (!sendAll(text))
        return 0;
    // The announcement, then its echo and the byte that ends it, on the
    // line (about two seconds at 300 baud).
    const uint32_t wait = lineWaitMs(kEchoWaitMs, 2 * uint32_t(text.size()) + 1);
    const uint32_t start = platform::tickCount();
    while (modeGoesOn(mode) && platform::ticksSince(start) < wait) {
        keepAlive();
        if (receiveStep() <= 0)
            continue;
        std::lock_guard<std::mutex> lock(m_bufferMutex);
        YV_LOG(3, "%s", reinterpret_cast<const char *>(m_buffer.data()));
        // The echo and the one byte that ends it; what follows (the start
        // request) is kept.
        const QByteArray held = QByteArray::fromRawData(reinterpret_cast<const char *>(m_buffer.data()),
                                                        int(m_bufferLength));
        const int at = held.indexOf(text);
        if (at >= 0 && held.size() > at + text.size()) {
            const uint32_t used = uint32_t(at + text.size() + 1);
            std::memmove(m_buffer.data(), m_buffer.data() + used, m_bufferLength - used);
            m_bufferLength -= used;
            m_buffer[m_bufferLength] = 0;
            return 1;
        }
    }
    return 0;
}

void yvSVC_protocolParser::transferProgress(uint32_t sent, uint32_t size)
{
    const int share = int(double(sent) / double(size) * 10000.0);
    const int p = int(share * kTransferShare);
    if (p > m_lastProgress)
        emitProgress(p);
}

bool yvSVC_protocolParser::writeBlock(const uint8_t *block, uint32_t length, uint32_t piece)
{
    const uint32_t step = piece ? piece : length;
    for (uint32_t at = 0; at < length; at += step)
        if (!sendAll(block + at, std::min(step, length - at)))
            return false;
    return true;
}

int yvSVC_protocolParser::awaitBlockAck(uint32_t mode, uint32_t ms, const uint8_t *block, uint32_t length,
                                        uint32_t piece, int *sends)
{
    uint32_t start = platform::tickCount();
    int cancels = 0;
    for (;;) {
        const uint32_t spent = platform::ticksSince(start);
        uint8_t b = 0;
        if (spent >= ms || !takeByte(mode, ms - spent, &b)) {
            if (modeGoesOn(mode))
                YV_LOG(2, "no answer to a block within %u ms", ms);
            return 0;
        }
        if (b == kXmodemAck)
            return 1;
        if (b == kXmodemNak) {
            // The receiver asks for the block again.
            if (*sends >= kXmodemBlockTries) {
                YV_LOG(2, "the device refused a block %d times", *sends);
                return 0;
            }
            if (!writeBlock(block, length, piece))
                return 0;
            ++*sends;
            start = platform::tickCount();
            cancels = 0;
            continue;
        }
        if (b == kXmodemCan && ++cancels >= 2) {
            YV_LOG(2, "the device cancelled the transfer");
            return 0;
        }
        if (b != kXmodemCan)
            cancels = 0;
    }
}

int yvSVC_protocolParser::sendXmodem(const uint8_t *image, uint32_t size, uint32_t mode, uint32_t ackMs,
                                     uint32_t piece)
{
    // While the device checks one block the next is built and the progress
    // of the blocks before is reported, so that an acknowledgement is
    // answered with the next block at once.
    m_block.assign(kXmodemBlockSize, 0);
    std::vector<uint8_t> next(kXmodemBlockSize, 0);
    m_blockSends = 0;
    const uint32_t count = yvXmodem_blockCount(size);
    if (!yvXmodem_buildBlock(image, size, 0, m_block.data()))
        return 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (!writeBlock(m_block.data(), kXmodemBlockSize, piece))
            return 0;
        m_blockSends = 1;
        const bool more = i + 1 < count;
        if (more)
            yvXmodem_buildBlock(image, size, i + 1, next.data());
        if (i > 0)
            transferProgress(i * kXmodemDataSize, size);
        // The last block's acknowledgement is the finish's to wait for.
        if (!more)
            break;
        if (!awaitBlockAck(mode, ackMs, m_block.data(), kXmodemBlockSize, piece, &m_blockSends))
            return 0;
        m_block.swap(next);
    }
    transferProgress(size, size);
    return 1;
}

int yvSVC_protocolParser::finishXmodem(uint32_t mode, uint32_t ackMs, uint32_t piece)
{
    if (m_blockSends == 0 ||
        !awaitBlockAck(mode, ackMs, m_block.data(), kXmodemBlockSize, piece, &m_blockSends))
        return 0;
    emptyBuffer();
    const uint8_t eot = kXmodemEot;
    for (int sends = 0; sends < kXmodemBlockTries; ++sends) {
        if (!sendAll(&eot, 1))
            return 0;
        uint8_t b = 0;
        if (!takeByte(mode, lineWaitMs(kEotAckWaitMs, 2), &b))
            return 0;
        if (b == kXmodemAck)
            return 1;
        if (b != kXmodemNak) // a NAK asks for the EOT again
            return 0;
    }
    return 0;
}

bool yvSVC_protocolParser::awaitStartRequest(uint32_t mode)
{
    // The first byte the device sends must be its start request; whatever
    // came with it is dropped.
    uint8_t first = 0;
    if (!takeByte(mode, lineWaitMs(kStartRequestWaitMs, 1), &first) || first != kXmodemCrcRequest) {
        YV_LOG(2, "no start request from the device (first byte %02x)", first);
        return false;
    }
    std::lock_guard<std::mutex> lock(m_bufferMutex);
    m_bufferLength = 0;
    m_buffer[0] = 0;
    return true;
}

int yvSVC_protocolParser::_sub_JXUpgrade_SendFirmwareData(const uint8_t *image, uint32_t size, uint32_t mode)
{
    if (!awaitStartRequest(mode))
        return 0;
    const _commuPortInfo port = m_transport->portInfo();
    if (port.portType == kPortSerial)
        return sendXmodem(image, size, mode, xmodemBlockWaitMs(port), 0);
    // A wired HID device takes the image in plain chunks, each acknowledged
    // but the last. Until it has every byte it takes whatever it gets as
    // image data: no command reaches it in between.
    m_noStopPhase = true;
    int sent = 1;
    for (uint32_t at = 0; sent && at < size; at += kHidChunk) {
        const uint32_t n = std::min(kHidChunk, size - at);
        int sends = 1;
        if (!sendAll(image + at, n) ||
            (at + n < size && !awaitBlockAck(mode, kHidAckWaitMs, image + at, n, 0, &sends))) {
            sent = 0;
            // Cut by the engine rather than ended by the device.
            m_chunksCut = !linkLost() && !modeGoesOn(mode);
            break;
        }
        transferProgress(at + n, size);
    }
    m_noStopPhase = false;
    return sent;
}

uint32_t yvSVC_protocolParser::dongleAckWaitMs() const
{
    // The dongle's own wait, after the block has crossed a serial line.
    return lineWaitMs(kDongleAckWaitMs, kXmodemBlockSize + 1);
}

int yvSVC_protocolParser::_sub_JXUpgrade_SendFirmwareDataWL(const uint8_t *image, uint32_t size, uint32_t mode)
{
    if (!awaitStartRequest(mode))
        return 0;
    YV_LOG(3, "%s", "");
    const bool serial = m_transport->portInfo().portType == kPortSerial;
    const int sent = sendXmodem(image, size, mode, dongleAckWaitMs(), serial ? kDonglePiece : 0);
    if (!sent && !serial)
        YV_LOG(3, "%s", "");
    return sent;
}

int yvSVC_protocolParser::_sub_JXUpgrade_FinishTransfer(uint32_t mode)
{
    const _commuPortInfo port = m_transport->portInfo();
    if (port.portType == kPortSerial)
        return finishXmodem(mode, xmodemBlockWaitMs(port), 0);
    // A wired HID device ends the transfer itself once it has every byte.
    uint8_t b = 0;
    return takeByte(mode, kDeviceEotWaitMs, &b) && b == kXmodemEot ? 1 : 0;
}

int yvSVC_protocolParser::_sub_JXUpgrade_FinishTransferWL(uint32_t mode)
{
    const bool serial = m_transport->portInfo().portType == kPortSerial;
    return finishXmodem(mode, dongleAckWaitMs(), serial ? kDonglePiece : 0);
}

int yvSVC_protocolParser::_sub_JXUpgrade_WaitResult(uint32_t mode)
{
    int value = kResultProgressStart;
    const uint32_t start = platform::tickCount();
    uint32_t ticked = 0;
    for (;;) {
        const uint32_t spent = platform::ticksSince(start);
        if (spent >= kResultWaitMs || !modeGoesOn(mode))
            return int(kCodeResultTimeout);
        // Progress while the device checks and writes the image; once the
        // bar has gone as far as it goes here, the byte wait keeps the
        // window informed (keepAlive) until the verdict or the time-out.
        for (; ticked + kResultTickMs <= spent; ticked += kResultTickMs) {
            if (value <= kResultProgressLast) {
                value += kProgressTick;
                emitProgress(value);
            }
        }
        uint8_t b = 0;
        const uint32_t untilTick = ticked + kResultTickMs - spent;
        if (!takeByte(mode, std::min(untilTick, kResultWaitMs - spent), &b))
            continue;
        switch (b) {
        case kResultAccept:
            emitProgress(kResultAccepted);
            return 0;
        case kResultTransferError:
            return int(kCodeTransferError);
        case kResultWriteFailed:
            return int(kCodeWriteFailed);
        case kResultVersionRefused:
            return int(kCodeVersion);
        default:
            return int(kCodeResultTimeout);
        }
    }
}

int yvSVC_protocolParser::_sub_JXUpgrade_WaitPrompt(uint32_t mode)
{
    int value = kPromptProgressStart;
    const uint32_t start = platform::tickCount();
    uint32_t ticked = 0;
    QByteArray held;
    for (;;) {
        const uint32_t spent = platform::ticksSince(start);
        if (spent >= kPromptWaitMs || !modeGoesOn(mode))
            return int(kCodeResultTimeout);
        for (; ticked + kPromptTickMs <= spent; ticked += kPromptTickMs) {
            if (value < kPromptProgressLast + 1) {
                value += kProgressTick;
                emitProgress(value);
            }
        }
        keepAlive();
        receiveStep();
        {
            std::lock_guard<std::mutex> lock(m_bufferMutex);
            held.append(reinterpret_cast<const char *>(m_buffer.data()), int(m_bufferLength));
            m_bufferLength = 0;
            m_buffer[0] = 0;
        }
        if (held.contains(kCommandPrompt)) {
            emitProgress(kUpgradeProgressDone);
            return 1;
        }
        // What the restart prints before its prompt is of no interest; the
        // tail stays in case the prompt is cut between two reads.
        if (held.size() >= kCommandPrompt.size())
            held = held.right(kCommandPrompt.size() - 1);
    }
}

// ---- the whole exchange ----

uint32_t yvSVC_protocolParser::textModeUpgrade(uint32_t mode, bool throughDongle)
{
    const uint8_t *image = m_iap.firmware;
    const uint32_t size = m_iap.firmwareSize;
    // No prompt: nothing of the upgrade goes out (DC2 still follows DC3).
    uint32_t code = kCodeCommandMode;
    inCommandMode(mode, 1, [&] {
        code = upgradeInCommandMode(image, size, mode, throughDongle);
        return 1;
    });
    return code;
}

uint32_t yvSVC_protocolParser::upgradeInCommandMode(const uint8_t *image, uint32_t size, uint32_t mode,
                                                    bool throughDongle)
{
    // Through a dongle each step leaves a line in the log.
    auto step = [&] {
        if (throughDongle)
            Logger::log(Logger::instance(), 3, __LINE__, "_sub_RunMode_Upgrade_WL", "%s", "");
    };
    step();
    if (!_sub_JXUpgrade_SendFileName(QString::fromLatin1(kFirmwareFileName), size, mode))
        return kCodeFileName;
    step();
    const int sent = throughDongle ? _sub_JXUpgrade_SendFirmwareDataWL(image, size, mode)
                                   : _sub_JXUpgrade_SendFirmwareData(image, size, mode);
    if (!sent)
        return kCodeData;
    step();
    const int finished = throughDongle ? _sub_JXUpgrade_FinishTransferWL(mode) : _sub_JXUpgrade_FinishTransfer(mode);
    if (!finished)
        return kCodeFinish;
    const uint32_t code = uint32_t(_sub_JXUpgrade_WaitResult(mode));
    // The restart prompt is only awaited for the progress bar.
    if (code == 0)
        _sub_JXUpgrade_WaitPrompt(mode);
    return code;
}

void yvSVC_protocolParser::_sub_RunMode_Upgrade_JX()
{
    const UpgradePosting posting = takeUpgradePosting();
    beginUpgradeNews();
    m_iap.step = 0;
    if (!loadFirmware(posting.path, 1, kTextModeMaxImage)) {
        emitFailure(23);
        returnToTerminal(eRunMode_UpgradeText, posting);
        return;
    }
    emptyBuffer();
    m_transport->setFastRead();
    m_transport->setChecksumMode(1);
    const uint32_t code = textModeUpgrade(eRunMode_UpgradeText, false);
    m_transport->setChecksumMode(0);
    m_transport->setNormalRead();
    emitResult(code);
    endUpgrade(eRunMode_UpgradeText, posting);
}
