// What the three firmware-upgrade modes of the engine share: the posting
// they run for, the image in memory, the end of a mode, the progress and
// result signals and the byte waits.
#include "core/logger.h"
#include "device/protocol_parser.h"
#include "device/upgrade_result.h"
#include "device/wireless_firmware.h"
#include "device/yvcommuclass.h"
#include "platform/clock.h"

#include <QFile>

#include <chrono>
#include <cstring>
#include <new>

namespace {

// The image block is this much larger than the file (its tail stays zero).
constexpr uint32_t kImageSlack = 4096;
// How long an engine whose upgrade has ended sleeps at most before it looks
// at the mode again; a posting or a stop wakes it at once.
constexpr int kEndIdleMs = 20;

} // namespace

const QByteArray yvSVC_protocolParser::kCommandPrompt = QByteArray("\r\nKLORMAV>");

QString yvSVC_protocolParser::upgradeResultText(uint32_t code) const
{
    return ::upgradeResultText(code, m_iap);
}

// Returns 1 only when the whole file was read and its image passed the check, and 0 in every other
// case. The family is parked in m_family, from where _subCheckFirmware reads it back; a file
// refused for its size leaves m_family untouched.
int yvSVC_protocolParser::checkWirelessFirmware(const QString &path, int32_t family, int32_t productId)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const qint64 size = file.size();
    if (size < 1 || size > qint64(kWirelessMaxImage))
        return 0;
    {
        std::lock_guard<std::mutex> lock(m_modeMutex);
        m_family = uint32_t(family);
    }
    const QByteArray data = file.read(size);
    // A short read is refused here, because the check must see all the bytes that size promises.
    if (data.size() != size)
        return 0;
    return _subCheckFirmware(reinterpret_cast<const uint8_t *>(data.constData()), uint32_t(size), productId);
}

// The family is copied out under m_modeMutex, so the check itself runs without holding the lock.
int yvSVC_protocolParser::_subCheckFirmware(const uint8_t *data, uint32_t size, int32_t productId)
{
    uint32_t family;
    {
        std::lock_guard<std::mutex> lock(m_modeMutex);
        family = m_family;
    }
    switch (yvWireless_checkImage(data, size, productId, family)) {
    case WirelessCheck::Ok:
        return 1;
    case WirelessCheck::OtherProduct:
        YV_LOG(4, "Firmware product is diff!");
        return 0;
    case WirelessCheck::HeaderCrc:
        YV_LOG(4, "Firmware header check failed!");
        return 0;
    case WirelessCheck::OtherFamily:
        YV_LOG(2, "The firmware does not support this device!");
        return 0;
    // These two results also end in 0, but without a log line of their own.
    case WirelessCheck::TooShort:
    case WirelessCheck::BodyCrc:
        break;
    }
    return 0;
}

// Copies all fields under one lock, so path, family and product belong to the same posting number.
// The end of a mode compares that number with m_postings to tell whether a newer posting has come
// in.
yvSVC_protocolParser::UpgradePosting yvSVC_protocolParser::takeUpgradePosting()
{
    std::lock_guard<std::mutex> lock(m_modeMutex);
    UpgradePosting p;
    p.posting = m_postings;
    p.path = m_firmwarePath;
    p.iapOnly = m_iapOnly;
    p.family = m_family;
    p.productId = m_productId;
    return p;
}

// The old image goes first and m_iap is set only after a complete read, so a failure leaves no
// image behind. Both size limits are inclusive.
bool yvSVC_protocolParser::loadFirmware(const QString &path, uint32_t minSize, uint32_t maxSize)
{
    releaseFirmware();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        YV_LOG(2, "the firmware file \"%s\" cannot be opened", qPrintable(path));
        return false;
    }
    // The size is known before anything is read: an oversized file is
    // refused without being loaded.
    const qint64 size = file.size();
    if (size < qint64(minSize) || size > qint64(maxSize)) {
        YV_LOG(2, "the firmware file holds %lld bytes; %u to %u are accepted", size, minSize, maxSize);
        return false;
    }
    // The trailing parentheses zero the block, and nothrow turns a lack of memory into the null
    // tested below. A file of 100000 bytes gets 104096, of which the last 4096 stay zero;
    // firmwareSize counts only the file's bytes.
    auto *image = new (std::nothrow) uint8_t[size_t(size) + kImageSlack]();
    if (!image) {
        YV_LOG(1, "no memory for a firmware image of %lld bytes", size);
        return false;
    }
    qint64 got = 0;
    // One read may deliver less than asked, so reading goes on behind the bytes already held. An
    // error or an early end of the file leaves got below size, and the block is freed.
    while (got < size) {
        const qint64 n = file.read(reinterpret_cast<char *>(image) + got, size - got);
        if (n <= 0)
            break;
        got += n;
    }
    if (got != size) {
        YV_LOG(2, "the firmware file \"%s\" could not be read (%lld of %lld bytes)", qPrintable(path), got, size);
        delete[] image;
        return false;
    }
    m_iap.firmware = image;
    m_iap.firmwareSize = uint32_t(size);
    return true;
}

// May be called again without an image: delete[] accepts null, and the pointer is cleared right
// after it.
void yvSVC_protocolParser::releaseFirmware()
{
    delete[] m_iap.firmware;
    m_iap.firmware = nullptr;
    m_iap.firmwareSize = 0;
}

// Ends the news, frees the image and then holds the engine here until a stop, a change of mode or
// a newer posting. The path is cleared only while the posting number still matches, or the path of
// a newer upgrade would be lost.
void yvSVC_protocolParser::endUpgrade(uint32_t mode, const UpgradePosting &posting)
{
    endUpgradeNews();
    {
        std::lock_guard<std::mutex> lock(m_modeMutex);
        if (m_postings == posting.posting)
            m_firmwarePath.clear();
    }
    releaseFirmware();
    {
        // One task per posting: the engine waits for the next one (a
        // posting of the same mode again starts a new upgrade).
        std::unique_lock<std::mutex> lock(m_modeMutex);
        // wait_for gives up m_modeMutex while it sleeps, so a new posting can get in. isMode runs
        // with the mutex held here and must not lock it itself.
        while (!stopping() && isMode(mode) && m_postings == posting.posting)
            m_wake.wait_for(lock, std::chrono::milliseconds(kEndIdleMs));
    }
    // Emptied after the wait, so that the next mode does not start on bytes left over from this
    // one.
    std::lock_guard<std::mutex> lock(m_bufferMutex);
    m_bufferLength = 0;
    m_buffer[0] = 0;
}

// Unlike endUpgrade this does not wait. The mode changes to the terminal only if no newer posting
// came and the ended mode is still set; otherwise a choice made meanwhile would be overwritten.
void yvSVC_protocolParser::returnToTerminal(uint32_t mode, const UpgradePosting &posting)
{
    endUpgradeNews();
    {
        std::lock_guard<std::mutex> lock(m_modeMutex);
        if (m_postings == posting.posting) {
            m_firmwarePath.clear();
            if (isMode(mode))
                m_mode = eRunMode_Terminal;
        }
    }
    releaseFirmware();
    std::lock_guard<std::mutex> lock(m_bufferMutex);
    m_bufferLength = 0;
    m_buffer[0] = 0;
}

// Each signal restarts the quiet time that keepAlive measures.
void yvSVC_protocolParser::emitUpgrade(int code, const QString &text)
{
    m_lastNews = platform::tickCount();
    // A result ends the news: the window stops listening.
    if (code >= kUpgradeSucceeded)
        endUpgradeNews();
    emit signal_noityUpdateProessBar(code, text);
}

// A value sent now replaces any held one; -1 means that none is held.
void yvSVC_protocolParser::emitProgress(int value)
{
    m_lastProgress = value;
    m_heldProgress = -1;
    emitUpgrade(value, QString());
}

// A lost device takes precedence over any other code, and the log keeps the original one. The
// signal carries kUpgradeFailed, so the cause is told by the text alone. Code 0 is still a failure
// here; only emitResult reads it as success.
void yvSVC_protocolParser::emitFailure(uint32_t code)
{
    if (code != kUpgradeLinkLost && linkLost()) {
        YV_LOG(2, "firmware upgrade failed with code %u: the device has gone", code);
        code = kUpgradeLinkLost;
    } else {
        YV_LOG(2, "firmware upgrade failed with code %u", code);
    }
    emitUpgrade(kUpgradeFailed, upgradeResultText(code));
}

void yvSVC_protocolParser::emitResult(uint32_t code)
{
    if (code == 0)
        emitUpgrade(kUpgradeSucceeded, QString::fromUtf8(kUpgradeTextSucceeded));
    else
        emitFailure(code);
}

// Stamping m_lastNews gives the first sign of life a full quiet interval, not one counted from an
// earlier upgrade.
void yvSVC_protocolParser::beginUpgradeNews()
{
    m_lastProgress = 0;
    m_heldProgress = -1;
    m_upgradeNews = true;
    m_lastNews = platform::tickCount();
}

// With 300 sent last and 350 held, the first quiet interval sends 350 and clears the held value;
// the next one sends kUpgradeKeepAlive.
void yvSVC_protocolParser::keepAlive()
{
    if (!m_upgradeNews || platform::ticksSince(m_lastNews) < kUpgradeKeepAliveMs)
        return;
    if (m_heldProgress > m_lastProgress)
        emitProgress(m_heldProgress);
    else
        emitUpgrade(kUpgradeKeepAlive, QString());
}

// fromRawData does not copy, so bytes must stay valid until the return. The loop has no time limit
// of its own: it ends by the verdict of tryWrite or, after a try that asks for another, by a stop.
bool yvSVC_protocolParser::sendAll(const uint8_t *bytes, uint32_t length)
{
    const QByteArray view = QByteArray::fromRawData(reinterpret_cast<const char *>(bytes), int(length));
    SendProgress progress;
    for (;;) {
        switch (tryWrite(view, progress)) {
        case WriteTry::Written:
            return true;
        case WriteTry::GiveUp:
            return false;
        case WriteTry::Again:
            if (stopping())
                return false;
            break;
        }
    }
}

bool yvSVC_protocolParser::sendAll(const QByteArray &bytes)
{
    return sendAll(reinterpret_cast<const uint8_t *>(bytes.constData()), uint32_t(bytes.size()));
}

bool yvSVC_protocolParser::modeGoesOn(uint32_t mode)
{
    return !stopping() && inMode(mode) && !linkLost();
}

// The buffer is looked at before the mode and the time, so a byte already held is delivered even
// with ms at 0 or during a stop. The lock is released before keepAlive and receiveStep run. The
// time is tested only between receive steps, so the last step may overrun ms.
bool yvSVC_protocolParser::takeByte(uint32_t mode, uint32_t ms, uint8_t *byte)
{
    const uint32_t start = platform::tickCount();
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_bufferMutex);
            if (m_bufferLength > 0) {
                *byte = m_buffer[0];
                // With 5 bytes held, 4 move to the front and the zero goes to index 4, keeping the
                // text behind them terminated.
                std::memmove(m_buffer.data(), m_buffer.data() + 1, m_bufferLength - 1);
                --m_bufferLength;
                m_buffer[m_bufferLength] = 0;
                return true;
            }
        }
        if (!modeGoesOn(mode) || platform::ticksSince(start) >= ms)
            return false;
        keepAlive();
        receiveStep();
    }
}
