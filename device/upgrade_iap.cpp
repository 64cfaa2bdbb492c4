// Run mode 2: a firmware upgrade through the device's IAP loader, in the
// 0x71 ... 0x88 frames of device/iap_frame.h, over HID or a COM port.
//
// The exchange moves through the steps as the loader answers: request
// pattern, query (the device must be the image's model with the image's
// identifiers), description, prepare, batches of 16 data packets (each batch
// acknowledged packet by packet), end of data, then the device's programming
// and verification progress, finish. Every failure sends the abort request
// (while the device can be reached) before it is reported; a stop of the
// engine or a device that goes away is never reported as success.
//
// Once the device has all data it writes and verifies its flash: from then
// on it is not told to stop. A cancel is not taken, and a stop of the engine
// sends it nothing; the device finishes on its own.
#include "core/logger.h"
#include "device/commu_types.h"
#include "device/iap_frame.h"
#include "device/protocol_parser.h"
#include "device/upgrade_result.h"
#include "device/yvcommuclass.h"
#include "platform/clock.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kIapMaxImage = 8388608;   // 8 MiB
constexpr uint32_t kStepWaitMs = 3000;       // a reply to a request
constexpr uint32_t kDeviceBusyWaitMs = 10000; // while the device writes and verifies
constexpr uint32_t kHeldBytesMs = 200;       // held bytes without news are dropped
// On HID a reply comes in whole reports: a start byte that has waited this
// long without its frame behind it, and without news, is dropped. On a COM
// port a reply takes its line time and a busy device or adapter may pause
// in it, so there the held bytes follow only the held-bytes rule: a start
// byte goes when the whole frame behind it fails its check, or with the
// held bytes after kHeldBytesMs of silence.
constexpr uint32_t kStartByteMs = 100;
constexpr uint32_t kProgressStep = 100;      // data progress is reported in larger steps
constexpr uint32_t kRequestReplyPauseMs = 500; // after a reply whose command byte is 0
constexpr uint32_t kQueryPauseMs = 5;
constexpr int32_t kDeviceErrorFirst = 10001;
constexpr int32_t kDeviceErrorLast = 19999;

// The command whose reply a step waits for.
uint8_t stepCommand(int32_t step)
{
    switch (step) {
    case kIapStepAbort:
        return kIapAbort;
    case kIapStepFinish:
        return kIapFinish;
    case kIapStepOverride:
        return kIapOverride;
    default:
        return uint8_t(step);
    }
}

// A reply the exchange takes in the step: the answer to the step's own
// request (programming and verification progress may follow each other),
// or the loader's abort. Replies to other commands (late repeats) are passed
// over: handled, they would move the exchange on without its own answer.
bool replyExpected(int32_t step, uint8_t byte1)
{
    const uint8_t command = byte1 & 0x7F;
    if (command == kIapAbort || command == stepCommand(step))
        return true;
    const bool progressStep = step == kIapStepProgramming || step == kIapStepVerify;
    return progressStep && (command == kIapProgramming || command == kIapVerify);
}

// A reply to a data batch tells by its data length how many packets it
// acknowledges (a status byte, then two bytes per packet): it must be the
// whole batch, or the next batch would go out under numbers the device does
// not expect. What the two-byte fields hold is the loader's own business.
bool acknowledgesBatch(const yvIapContext &c, const uint8_t *frame)
{
    const uint32_t length = frame[2];
    return length >= 1 && (length - 1) / 2 == c.batchPackets;
}

// The steps after the device's answer to the end of data: it has the whole
// image and writes, verifies and then boots it.
bool deviceWrites(int32_t step)
{
    return step == kIapStepProgramming || step == kIapStepVerify || step == kIapStepFinish;
}

} // namespace

int yvSVC_protocolParser::collectIapReply(uint32_t waitLimit, uint32_t *offset)
{
    const uint32_t n = m_iap.replyLength;
    const bool serial = m_transport->portInfo().portType == kPortSerial;
    const uint32_t waitStart = platform::tickCount();
    uint32_t lastRead = waitStart;
    bool startHeld = false;
    uint32_t startFound = 0;
    for (;;) {
        if (stopping() || linkLost())
            return -1;
        if (platform::ticksSince(waitStart) > waitLimit)
            return int(kUpgradeReplyTimeout);
        keepAlive();
        if (receiveStep() > 0)
            lastRead = platform::tickCount();

        std::lock_guard<std::mutex> lock(m_bufferMutex);
        if (m_bufferLength > 0 && platform::ticksSince(lastRead) > kHeldBytesMs) {
            m_bufferLength = 0;
            startHeld = false;
        }
        // Bytes before a start byte are no frame; the start byte is kept at
        // the front of the buffer until its frame is whole.
        while (m_bufferLength > 0) {
            uint8_t *b = m_buffer.data();
            if (!startHeld) {
                const void *p = std::memchr(b, kIapFrameStart, m_bufferLength);
                if (!p) {
                    m_bufferLength = 0;
                    break;
                }
                const uint32_t at = uint32_t(static_cast<const uint8_t *>(p) - b);
                std::memmove(b, b + at, m_bufferLength - at);
                m_bufferLength -= at;
                startHeld = true;
                startFound = platform::tickCount();
            }
            bool dropStart = false;
            if (m_bufferLength >= n) {
                if (yvIap_checkFrame(b, n)) {
                    if (yvIap_findReplyHandler(b[1]) && replyExpected(m_iap.step, b[1])) {
                        *offset = 0;
                        m_buffer[m_bufferLength] = 0;
                        return 0;
                    }
                    // A whole frame the exchange does not take.
                    std::memmove(b, b + n, m_bufferLength - n);
                    m_bufferLength -= n;
                    startHeld = false;
                    continue;
                }
                dropStart = true;
            } else if (!serial && platform::ticksSince(startFound) > kStartByteMs &&
                       platform::ticksSince(lastRead) > kStartByteMs) {
                dropStart = true;
            }
            if (!dropStart)
                break;
            std::memmove(b, b + 1, m_bufferLength - 1);
            --m_bufferLength;
            startHeld = false;
        }
        m_buffer[m_bufferLength] = 0;
    }
}

void yvSVC_protocolParser::_sub_RunMode_Upgrade_IAP()
{
    const UpgradePosting posting = takeUpgradePosting();
    m_cancel = 0;
    beginUpgradeNews();
    uint8_t frameArea[kIapFrameBufferSize] = {};

    yvUpgradeInfo info{};
    if (!loadFirmware(posting.path, 1, kIapMaxImage) ||
        !yvUpgrade_CheckFileData(m_iap.firmware, m_iap.firmwareSize, &info)) {
        releaseFirmware();
        emitUpgrade(kUpgradeFileOpenFailed, QString::fromUtf8(kUpgradeTextFileOpenFailed));
        endUpgrade(eRunMode_UpgradeIap, posting);
        return;
    }
    m_transport->setFastRead();
    emptyBuffer();
    if (!yvIap_beginUpgrade(&m_iap, m_iap.firmware, m_iap.firmwareSize, info, m_port.portType, frameArea,
                            sizeof frameArea)) {
        emitUpgrade(kUpgradeUnknownPort, QString::fromUtf8(kUpgradeTextUnknownPort));
    } else if (isMode(eRunMode_UpgradeIap)) {
        runIapExchange(frameArea);
        m_noStopPhase = false;
    }
    m_transport->setNormalRead();
    endUpgrade(eRunMode_UpgradeIap, posting);
}

void yvSVC_protocolParser::runIapExchange(uint8_t *frameArea)
{
    const _commuPortInfo port = m_transport->portInfo();
    uint32_t waitLimit = kStepWaitMs;
    // On a COM port the request and its reply take their time on the line
    // (a batch of 1024 bytes: 2.1 s at 4800 baud, 8.5 s at 1200), which the
    // device's own time to answer does not include: it is added to the
    // step's limit and to the reply wait.
    uint32_t lineMs = commuLineMs(port, m_iap.replyLength);
    uint32_t stepStart = platform::tickCount();
    uint32_t failure = 0;
    bool cancelRefused = false;
    // The step a cancel interrupted: an abort that goes unanswered is the
    // failure of that step (the text of 4097 tells by the step whether the
    // device had all data).
    int32_t cancelledStep = -1;
    for (;;) {
        if (stopping() || linkLost()) {
            // The upgrade did not finish: never a success (a device that
            // went away is reported as such).
            failure = 0;
            break;
        }
        if (platform::ticksSince(stepStart) > waitLimit + lineMs) {
            failure = 8;
            break;
        }
        if (m_cancel && deviceWrites(m_iap.step)) {
            if (!cancelRefused)
                YV_LOG(2, "the device writes its firmware: the cancel is not taken, the upgrade goes on");
            cancelRefused = true;
        } else if (m_cancel && m_iap.step != kIapStepAbort) {
            cancelledStep = m_iap.step;
            m_iap.step = kIapStepAbort;
        }
        if (!yvIap_buildRequest(&m_iap)) {
            YV_LOG(2, "no request for step %d", int(m_iap.step));
            failure = 0;
            break;
        }
        lineMs = commuLineMs(port, m_iap.frameBytes) + commuLineMs(port, m_iap.replyLength);
        if (m_iap.frameBytes) {
            const uint32_t length = m_iap.frameBytes;
            m_iap.frameBytes = 0;
            if (!sendAll(frameArea, length)) {
                YV_LOG(2, "the request of step %d could not be written", int(m_iap.step));
                failure = 0;
                break;
            }
        }
        uint32_t offset = 0;
        const int got = collectIapReply(waitLimit + lineMs, &offset);
        if (got != 0) {
            failure = got < 0 ? 0 : uint32_t(got);
            break;
        }

        uint8_t byte1;
        int r = 0;
        bool partial = false;
        {
            std::lock_guard<std::mutex> lock(m_bufferMutex);
            const uint8_t *frame = m_buffer.data() + offset;
            byte1 = frame[1];
            if ((byte1 & 0x7F) == kIapData && frame[3] == 0 && !acknowledgesBatch(m_iap, frame))
                partial = true;
            else
                r = yvIap_handleReply(&m_iap, m_buffer.data(), m_bufferLength, offset);
        }
        dropFront(offset + m_iap.replyLength);
        if (partial) {
            YV_LOG(2, "the device acknowledged other packets than the %u of the batch from %u", m_iap.batchPackets,
                   m_iap.sequenceBase);
            failure = 8;
            break;
        }
        if (r != 0) {
            failure = uint32_t(r);
            break;
        }
        if (byte1 == 0)
            pauseMs(kRequestReplyPauseMs);
        const int32_t progress = m_iap.progress;
        bool bad = false;
        switch (byte1 & 0x7F) {
        case kIapQuery:
            if (m_iap.deviceIds[0] != m_iap.fileIds[0] || m_iap.deviceIds[1] != m_iap.fileIds[1]) {
                failure = kIapForeignModel;
                bad = true;
            } else {
                pauseMs(kQueryPauseMs);
            }
            break;
        case kIapPrepare:
            emitProgress(0);
            m_iap.progress = 0;
            break;
        case kIapData:
            // By amount, and by time: on a slow line one step of the bar may
            // take longer than the window waits for news (keepAlive sends a
            // held value when it is due).
            if (progress > m_lastProgress + int32_t(kProgressStep))
                emitProgress(progress);
            else if (progress > m_lastProgress)
                holdProgress(progress);
            break;
        case kIapDataEnd:
            emitProgress(kUpgradeProgressDone);
            emitProgress(kUpgradeWriting);
            waitLimit = kDeviceBusyWaitMs;
            m_iap.progress = 0;
            break;
        case kIapProgramming:
            // The bar's scale ends at 10000, whatever the device counts.
            emitProgress(std::min(progress, int32_t(kUpgradeProgressDone)));
            waitLimit = progress == kUpgradeProgressDone ? kStepWaitMs : kDeviceBusyWaitMs;
            break;
        case kIapVerify:
            if (progress >= kDeviceErrorFirst && progress <= kDeviceErrorLast) {
                failure = uint32_t(progress);
                bad = true;
                break;
            }
            // Above 19999 the device reports its verification as done.
            emitProgress(std::min(progress, int32_t(kUpgradeProgressDone)));
            if (progress <= kUpgradeProgressDone - 1) {
                waitLimit = kDeviceBusyWaitMs;
            } else {
                m_iap.progress = 0;
                waitLimit = kStepWaitMs;
            }
            break;
        case kIapAbort:
            emitUpgrade(kUpgradeCancelled, QString::fromUtf8(kUpgradeTextCancelled));
            return;
        default:
            break;
        }
        if (bad)
            break;
        m_noStopPhase = deviceWrites(m_iap.step);
        stepStart = platform::tickCount();
        if (m_iap.step > kIapStepOverride) {
            emitResult(0);
            return;
        }
    }

    if (cancelledStep >= 0 && m_iap.step == kIapStepAbort)
        m_iap.step = cancelledStep;
    if (stopping() && deviceWrites(m_iap.step)) {
        // An abort now would cut the device's writing of its flash.
        YV_LOG(2, "stopped while the device writes its firmware: it is sent nothing and left to finish");
        emitFailure(failure);
        return;
    }
    // The loader leaves the transfer on the abort request; a device that has
    // gone cannot be told.
    if (!linkLost()) {
        // Built by the abort step's own request, leaving the step where the
        // failure found it (the text of 4097 depends on it).
        const bool built = yvIap_requestTable[kIapStepAbort].request(&m_iap) == 1;
        if (built && m_iap.frameBytes)
            sendAll(frameArea, m_iap.frameBytes);
        m_iap.frameBytes = 0;
    }
    emitFailure(failure);
}
