// Run mode 5: one camera capture of a text-command scanner. The engine sends
// "IMGCAT03" (2000 ms until the first answer bytes) or "IMGCAT02" (20,000
// ms), collects the device's image packet (device/image_packet.h) and
// decodes it into the requester's image record; every further chunk of the
// packet must follow within 2000 ms. One capture per posting; the result
// goes out as signal_noityImageResult(0 or 1, the request's image path),
// also (as 1) when another mode cuts the capture short, so that the
// requester knows the engine has let go of its record.
//
// Image progress, shared with mode 6: signal_noityImageProgress as an image
// grows.
#include "core/logger.h"
#include "device/image_packet.h"
#include "device/protocol_parser.h"
#include "device/yvcommuclass.h"
#include "platform/clock.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

const QByteArray kCaptureCommand = QByteArray("IMGCAT03");
const QByteArray kCaptureCommandLong = QByteArray("IMGCAT02");
constexpr uint32_t kGetModeCapture = 1;
constexpr uint32_t kGetModeCaptureLong = 2;
// How long an engine whose image task has ended sleeps at most before it
// looks at the mode again; a posting or a stop wakes it at once.
constexpr int kEndIdleMs = 20;

} // namespace

yvSVC_protocolParser::ImagePosting yvSVC_protocolParser::takeImagePosting()
{
    std::lock_guard<std::mutex> lock(m_modeMutex);
    ImagePosting p;
    p.posting = m_postings;
    p.getMode = m_getMode;
    p.path = m_imagePath;
    p.record = m_imageInfo;
    return p;
}

void yvSVC_protocolParser::beginImageProgress(const QString &path)
{
    m_progressPath = path;
    m_progressReceived = 0;
    m_progressTick = platform::tickCount();
}

void yvSVC_protocolParser::reportImageProgress(uint32_t received, uint32_t total)
{
    if (received <= m_progressReceived)
        return;
    // A thousandth more, or a while since the last signal.
    const uint64_t step = total / 1000;
    if (received < total && received - m_progressReceived <= step &&
        platform::ticksSince(m_progressTick) < kImageProgressMs)
        return;
    m_progressReceived = received;
    m_progressTick = platform::tickCount();
    emit signal_noityImageProgress(received, total, m_progressPath);
}

void yvSVC_protocolParser::endImageTask(uint32_t mode, uint64_t posting)
{
    m_transport->setNormalRead();
    {
        // One task per posting: the engine waits for the next one (a
        // posting of the same mode again starts a new task).
        std::unique_lock<std::mutex> lock(m_modeMutex);
        while (!stopping() && isMode(mode) && m_postings == posting)
            m_wake.wait_for(lock, std::chrono::milliseconds(kEndIdleMs));
    }
    std::lock_guard<std::mutex> lock(m_bufferMutex);
    m_bufferLength = 0;
    m_buffer[0] = 0;
}

void yvSVC_protocolParser::_sub_RunMode_CaptureImage()
{
    const ImagePosting posting = takeImagePosting();
    emptyBuffer();

    QByteArray command;
    uint32_t firstWait = 0;
    if (posting.getMode == kGetModeCapture) {
        command = kCaptureCommand;
        firstWait = kCaptureFirstWaitMs;
    } else if (posting.getMode == kGetModeCaptureLong) {
        command = kCaptureCommandLong;
        firstWait = kCaptureLongWaitMs;
    } else {
        YV_LOG(2, "capture mode %u is unknown; nothing is captured", posting.getMode);
        endImageTask(eRunMode_CaptureImage, posting.posting);
        return;
    }
    if (!posting.record) {
        YV_LOG(2, "a capture without an image record is refused");
        emit signal_noityImageResult(1, posting.path);
        endImageTask(eRunMode_CaptureImage, posting.posting);
        return;
    }

    // Until the first bytes arrive the command's own limit holds, counted
    // from the moment the command goes out (so it is set before the device
    // can have the command), then 2000 ms between chunks. Pending bytes are
    // taken as they come (also once the packet length is known), so that a
    // packet larger than the transport's receive ring still completes.
    uint32_t deadline = platform::tickCount() + firstWait;
    m_transport->setFastRead();
    if (!writeAll(command)) {
        endImageTask(eRunMode_CaptureImage, posting.posting);
        return;
    }
    beginImageProgress(posting.path);
    bool headFound = false;
    int32_t packetLength = kImagePacketIncomplete;
    for (;;) {
        if (stopping())
            break;
        if (!isMode(eRunMode_CaptureImage)) {
            YV_LOG(3, "the capture was cut short by another mode");
            emit signal_noityImageResult(1, posting.path);
            break;
        }
        if (linkLost() || int32_t(platform::tickCount() - deadline) >= 0) {
            YV_LOG(2, "no complete image packet before the time limit");
            emit signal_noityImageResult(1, posting.path);
            break;
        }
        if (receiveStep() > 0)
            deadline = platform::tickCount() + kCaptureGapMs;

        std::unique_lock<std::mutex> lock(m_bufferMutex);
        if (m_bufferLength == 0)
            continue;
        if (!headFound) {
            const int32_t head = yv_picture_findHead(m_buffer.data(), m_bufferLength);
            if (head < 0) {
                // Noise: only the last three bytes may begin a head marker.
                if (m_bufferLength > 3)
                    dropHeld(m_bufferLength - 3);
                continue;
            }
            dropHeld(uint32_t(head));
            headFound = true;
        }
        if (packetLength < 0) {
            packetLength = yv_picture_packetLength(m_buffer.data(), m_bufferLength);
            if (packetLength == kImagePacketNotHead) {
                // Marker bytes inside the noise: look further on.
                dropHeld(1);
                headFound = false;
                packetLength = kImagePacketIncomplete;
                continue;
            }
            if (packetLength == kImagePacketRefused) {
                lock.unlock();
                YV_LOG(2, "image packet refused: its lengths exceed %u bytes", kImagePacketMaxBytes);
                emit signal_noityImageResult(1, posting.path);
                break;
            }
            if (packetLength < 0)
                continue;
        }
        if (m_bufferLength >= uint32_t(packetLength)) {
            const int ok = yv_picture_analysis(m_buffer.data(), uint32_t(packetLength), posting.record);
            lock.unlock();
            emit signal_noityImageResult(ok ? 0 : 1, posting.path);
            break;
        }
        const uint32_t held = m_bufferLength;
        lock.unlock();
        reportImageProgress(held, uint32_t(packetLength));
    }
    endImageTask(eRunMode_CaptureImage, posting.posting);
}
