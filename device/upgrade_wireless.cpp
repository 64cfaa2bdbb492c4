// Run mode 4: the firmware upgrade of a wireless device. Family 3 runs the
// text-mode exchange through the dongle (device/upgrade_textmode.cpp);
// every other family goes to the device's loader in 0x7E frames
// (device/wireless_firmware.h): the switch into the loader alone (the device
// then comes back as a loader of its own, which a new engine upgrades), or
// the whole transfer: identify, start frame, one acknowledged frame per
// 52-byte packet, finish.
#include "core/logger.h"
#include "device/protocol_parser.h"
#include "device/stx_reply.h"
#include "device/upgrade_result.h"
#include "device/wireless_firmware.h"
#include "device/yvcommuclass.h"
#include "platform/clock.h"

#include <cstring>

namespace {

constexpr uint32_t kTextModeMaxImage = 16777216;
constexpr uint32_t kTextModeFamily = 3;
constexpr uint32_t kSwitchOnly = 2;
constexpr uint32_t kAnswerWaitMs = 1000; // identify, switch, data packets, finish
constexpr uint32_t kStartWaitMs = 5000;
// Held bytes beyond this that hold no whole frame are dropped from the
// front; the replies of the path are far shorter.
constexpr uint32_t kHeldFrameBytes = 4096;

constexpr uint32_t kCodeFile = 23;
constexpr uint32_t kCodeNoLoader = 21;

} // namespace

bool yvSVC_protocolParser::awaitWirelessFrame(uint32_t ms, uint8_t frameType, uint8_t *status)
{
    const uint32_t start = platform::tickCount();
    for (;;) {
        if (!modeGoesOn(eRunMode_UpgradeWireless))
            return false;
        keepAlive();
        receiveStep();
        {
            std::lock_guard<std::mutex> lock(m_bufferMutex);
            uint8_t *b = m_buffer.data();
            int32_t at = 0, length = 0;
            // A whole frame by its length field, end byte and CRC; frames of
            // another type are passed over.
            while (yvCmd_findBinaryFrame(b, int32_t(m_bufferLength), &at, &length)) {
                if (frameType == 0 || (b[at + 1] & 0x7F) == frameType) {
                    if (status)
                        *status = length > kFrameOverhead ? b[at + 4] : 0xFF;
                    m_bufferLength = 0;
                    m_buffer[0] = 0;
                    return true;
                }
                const uint32_t used = uint32_t(at + length);
                std::memmove(b, b + used, m_bufferLength - used);
                m_bufferLength -= used;
            }
            if (m_bufferLength > kHeldFrameBytes) {
                const uint32_t used = m_bufferLength - kHeldFrameBytes;
                std::memmove(b, b + used, kHeldFrameBytes);
                m_bufferLength = kHeldFrameBytes;
            }
            m_buffer[m_bufferLength] = 0;
        }
        if (platform::ticksSince(start) >= ms)
            return false;
    }
}

int yvSVC_protocolParser::_subUpgradeSendData()
{
    const uint8_t *image = m_iap.firmware;
    const uint32_t size = m_iap.firmwareSize;
    yvWirelessHeader header;
    uint8_t frame[kWirelessFrameArea];
    uint32_t length = 0;
    if (!yvWireless_readHeader(image, size, &header) ||
        !yvWireless_buildStartFrame(image, size, header, frame, &length))
        return 0;
    if (!sendAll(frame, length))
        return 0;
    uint8_t status = 0xFF;
    if (!awaitWirelessFrame(kStartWaitMs, kWirelessUpgradeType, &status) || status != 0)
        return 0;
    const uint32_t count = yvWireless_packetCount(size);
    for (uint32_t i = 0; i < count; ++i) {
        if (!yvWireless_buildDataFrame(image, size, i, frame, &length)) {
            YV_LOG(4, "pack data frame failed\n");
            return 0;
        }
        if (!sendAll(frame, length))
            return 0;
        if (!awaitWirelessFrame(kAnswerWaitMs, kWirelessUpgradeType, &status) || status != 0)
            return 0;
        const int p = int(double(i + 1) * 10000.0 / double(count));
        if (p > m_lastProgress)
            emitProgress(p);
    }
    return 1;
}

void yvSVC_protocolParser::_sub_RunMode_Upgrade_WL()
{
    const UpgradePosting posting = takeUpgradePosting();
    beginUpgradeNews();
    // A 4097 of this mode is a transfer that failed, whatever an earlier IAP
    // upgrade left in the step.
    m_iap.step = 0;

    if (posting.family == kTextModeFamily) {
        if (!loadFirmware(posting.path, 1, kTextModeMaxImage)) {
            emitFailure(kCodeFile);
            returnToTerminal(eRunMode_UpgradeWireless, posting);
            return;
        }
        emptyBuffer();
        m_transport->setFastRead();
        const uint32_t code = textModeUpgrade(eRunMode_UpgradeWireless, true);
        m_transport->setNormalRead();
        emitResult(code);
        endUpgrade(eRunMode_UpgradeWireless, posting);
        return;
    }

    // A file that is no firmware of this device sends nothing.
    if (!loadFirmware(posting.path, 1, kWirelessMaxImage) ||
        !_subCheckFirmware(m_iap.firmware, m_iap.firmwareSize, posting.productId)) {
        emitFailure(kCodeFile);
        returnToTerminal(eRunMode_UpgradeWireless, posting);
        return;
    }
    emptyBuffer();
    if (posting.iapOnly == kSwitchOnly) {
        const bool answered = sendAll(kWirelessSwitchFrame) && awaitWirelessFrame(kAnswerWaitMs, 0);
        if (answered)
            emitUpgrade(kUpgradeLoaderStarted, QString());
        else
            emitFailure(kCodeNoLoader);
        endUpgrade(eRunMode_UpgradeWireless, posting);
        return;
    }
    m_transport->setFastRead();
    // Whether the device answers the identification decides nothing.
    if (sendAll(kWirelessIdentifyFrame))
        awaitWirelessFrame(kAnswerWaitMs, 0);
    const bool sent = _subUpgradeSendData();
    // Whether the loader answers the finish decides nothing either.
    if (sent && sendAll(kWirelessFinishFrame))
        awaitWirelessFrame(kAnswerWaitMs, kWirelessLoaderType);
    m_transport->setNormalRead();
    emitResult(sent ? 0 : kUpgradeReplyTimeout);
    endUpgrade(eRunMode_UpgradeWireless, posting);
}
