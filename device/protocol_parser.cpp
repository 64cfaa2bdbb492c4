#include "device/protocol_parser.h"

#include "core/logger.h"
#include "device/command_codes.h"
#include "device/protocol_kind.h"
#include "device/stx_reply.h"
#include "device/yvcommuclass.h"
#include "platform/clock.h"

#include <QList>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// Fixed commands the engine builds itself.
const QByteArray kStxProgramQuery = QByteArray("\x02"
                                               "72243?"
                                               "\x03");
const QByteArray kStxProgramSwitch = QByteArray("\x02"
                                                "RBBBBBB"
                                                "\x03");
const QByteArray kStxBatteryQuery = QByteArray("\x02"
                                               "7522A?"
                                               "\x03");
const QByteArray kFrameEnter = QByteArray::fromHex("7e040000ef3c7f");
const QByteArray kFrameLeave = QByteArray::fromHex("7e050000df0b7f");
const QByteArray kFrameBatteryQuery = QByteArray::fromHex("7e01050042414c453f52f67f");
// What stopThread still sends when the page's leave command is queued.
const QByteArray kTextLeaveCommand = QByteArray("SETEXIT0");

// How long an idle engine sleeps at most before it looks again; a posting
// or a stop wakes it at once.
constexpr int kIdleWaitMs = 20;
// Slices of the pauses, so that an injected clock is followed.
constexpr uint32_t kPauseSliceMs = 5;
// The reply text a level-4 line shows of a buffer that did not parse.
constexpr int kLoggedReplyChars = 256;

const uint8_t *u8(const QByteArray &b)
{
    return reinterpret_cast<const uint8_t *>(b.constData());
}

uint8_t frameType(const QByteArray &command)
{
    return command.size() >= 2 ? uint8_t(command[1]) : 0;
}

// A text special set was carried out: some node of the reply answers some
// node of the command and is not the refusal "CODE?".
bool specialSetAccepted(const yvList *reply, const yvList *sent)
{
    if (!reply || !sent)
        return false;
    for (const yvListNode *r = reply->head; r; r = r->next) {
        const CommandNode *answer = static_cast<const CommandNode *>(r);
        if (answer->status == kCmdReplyAck && answer->ackFlag == 0)
            continue;
        for (const yvListNode *s = sent->head; s; s = s->next)
            if (answer->codeValue == static_cast<const CommandNode *>(s)->codeValue)
                return true;
    }
    return false;
}

// Whether a whole frame (AnswerBook::frameAt) is a command a device
// answers, not an answer's form: a "{YV:" text with items, an STX/ETX
// command (an answer may begin with "!"), a 0x7E request (an answer's type
// has its top bit set).
bool isCommandFrame(uint32_t kind, const QByteArray &frame)
{
    switch (kind) {
    case kProtocolText: {
        if (!frame.startsWith("{YV:"))
            return false;
        yvList *items = yvCmd_parseReply(u8(frame), int32_t(frame.size()), nullptr);
        const bool some = items && items->count > 0;
        yvCmd_freeList(&items);
        return some;
    }
    case kProtocolStx:
        return !frame.isEmpty() && uint8_t(frame[0]) == kStx;
    case kProtocolBinary:
        return frame.size() >= 2 && (uint8_t(frame[1]) & 0x80) == 0;
    default:
        return false;
    }
}

bool isConfigMode(uint32_t mode)
{
    return mode == eRunMode_ReadConfig || mode == eRunMode_WriteConfig;
}

bool isProgrammingMode(uint32_t mode)
{
    return mode == eRunMode_EnterProgram || mode == eRunMode_LeaveProgram;
}

} // namespace

yvSVC_protocolParser::yvSVC_protocolParser(const _commuPortInfo &port, QObject *parent)
    : QThread(parent), m_port(port), m_buffer(kReceiveBufferSize + 1, 0)
{
    // The image signal crosses threads with this name in its signature.
    qRegisterMetaType<u32_t>("u32_t");
}

yvSVC_protocolParser::~yvSVC_protocolParser()
{
    stopThread();
    clearReplies();
    if (isRunning()) {
        // Only an engine whose thread could not be ended gets here.
        wait(kThreadWaitMs);
    }
}

// ---- GUI thread ----

int yvSVC_protocolParser::yvSVC_openDevice()
{
    if (m_transport)
        return 1;
    if (isRunning()) {
        YV_LOG(1, "the previous engine thread still runs; not opened");
        return 0;
    }
    auto *transport = new yvCommuClass(m_port);
    if (!transport->yvCommuClass_Open()) {
        YV_LOG(4, "open port failed!");
        delete transport;
        return 0;
    }
    m_transport = transport;
    m_exit = 0;
    m_linkReported = false;
    m_runDone.store(false, std::memory_order_relaxed);
    start(QThread::InheritPriority);
    return 1;
}

int yvSVC_protocolParser::closeDevice()
{
    stopThread();
    return 1;
}

bool yvSVC_protocolParser::isOpen() const
{
    return m_transport != nullptr;
}

void yvSVC_protocolParser::stopThread()
{
    if (!m_transport)
        return;
    // A leave-programming exchange in progress may finish first (bounded);
    // a mode 11 whose queue has run empty has nothing left to finish.
    const uint32_t start = platform::tickCount();
    for (;;) {
        bool pending;
        {
            std::lock_guard<std::mutex> lock(m_modeMutex);
            pending = isMode(eRunMode_LeaveProgram) && !m_programmingQueue.empty();
        }
        if (!pending || platform::ticksSince(start) >= kStopExchangeWaitMs)
            break;
        QThread::msleep(2);
    }
    {
        std::lock_guard<std::mutex> lock(m_modeMutex);
        m_exit = 1;
        m_mode = eRunMode_Exit;
    }
    m_wake.notify_all();
    bool ended = wait(kThreadWaitMs);
    if (!ended) {
        YV_LOG(1, "protocol parser thread exit timeout, terminate it!");
        terminate();
        ended = wait(kTerminateWaitMs);
        if (!ended)
            YV_LOG(1, "protocol parser thread cannot be terminated!");
    }
    m_runDone.load(std::memory_order_acquire);

    // The page's leave command, still queued: the device is told once, and
    // the command is done with (a reopened engine does not send it again).
    QByteArray leave;
    {
        std::lock_guard<std::mutex> lock(m_modeMutex);
        for (auto it = m_configQueue.begin(); it != m_configQueue.end(); ++it) {
            if (it->bytes == kTextLeaveCommand) {
                leave = it->bytes;
                m_configQueue.erase(it);
                break;
            }
        }
    }
    if (ended && !leave.isEmpty())
        m_transport->write(u8(leave), uint32_t(leave.size()));

    m_transport->close();
    bool transportEnded = m_transport->wait(kThreadWaitMs);
    if (!transportEnded) {
        YV_LOG(1, "commu thread exit timeout, terminate it!");
        m_transport->terminate();
        transportEnded = m_transport->wait(kTerminateWaitMs);
    }
    if (ended && transportEnded)
        delete m_transport;
    else
        YV_LOG(1, "a thread did not end; the transport is left in place");
    m_transport = nullptr;
}

void yvSVC_protocolParser::setRunMode(uint32_t mode, const RunModeRequest *request)
{
    if (!m_transport || !request)
        return;
    if (mode < eRunMode_Terminal || mode > eRunMode_Battery)
        return;
    // The GUI has read what it wanted of the replies kept so far.
    freeRetired();
    {
        std::lock_guard<std::mutex> lock(m_modeMutex);
        switch (mode) {
        case eRunMode_Terminal:
            m_terminalText = request->text;
            ++m_terminalPostings;
            break;
        case eRunMode_UpgradeIap:
        case eRunMode_UpgradeText:
            m_firmwarePath = request->text;
            break;
        case eRunMode_UpgradeWireless:
            m_iapOnly = request->iapOnly;
            m_family = request->family;
            m_productId = request->productId;
            m_firmwarePath = request->text;
            break;
        case eRunMode_Preview:
            if (request->subMode == kSubModeStop) {
                // A stop changes nothing but the preview's control: the
                // frame in progress keeps its record and path. With no
                // preview running there is nothing to stop.
                if (m_mode.load() != eRunMode_Preview)
                    return;
                m_subMode = kSubModeStop;
                break;
            }
            m_getMode = request->getMode;
            m_subMode = request->subMode;
            m_imagePath = request->imagePath;
            m_imageInfo = request->imageInfo;
            break;
        case eRunMode_CaptureImage:
            m_getMode = request->getMode;
            m_subMode = request->subMode;
            m_imagePath = request->imagePath;
            m_imageInfo = request->imageInfo;
            break;
        case eRunMode_ReadConfig:
        case eRunMode_WriteConfig:
            m_configQueue.push_back(QueuedCommand{request->command, request->timeoutMs,
                                                  uint32_t(request->protocolKind), request->tag,
                                                  ++m_configIds});
            break;
        case eRunMode_SpecialSet:
            m_specialQueue.push_back(SpecialEntry{request->specialCommand, uint32_t(request->protocolKind)});
            break;
        case eRunMode_EnterProgram:
        case eRunMode_LeaveProgram: {
            // An entry of the other direction still waiting (or in its
            // exchange) is out of date: its answer must not be taken for
            // this posting's.
            for (auto it = m_programmingQueue.begin(); it != m_programmingQueue.end();) {
                if (it->mode == mode) {
                    ++it;
                    continue;
                }
                if (it->id == m_programmingHead)
                    m_programmingHeadDropped = true;
                it = m_programmingQueue.erase(it);
            }
            m_programmingQueue.push_back(
                ProgrammingEntry{request->protocolKind, request->flag, mode, ++m_programmingIds});
            break;
        }
        case eRunMode_Battery: {
            const uint32_t current = m_mode.load();
            if (current != eRunMode_Terminal && current != eRunMode_Battery)
                return;
            m_batteryQueue.push_back(request->protocolKind);
            break;
        }
        default:
            return;
        }
        m_mode = mode;
        ++m_postings;
    }
    m_wake.notify_all();
}

bool yvSVC_protocolParser::withdrawCommand(uint64_t tag)
{
    if (tag == 0)
        return false;
    std::lock_guard<std::mutex> lock(m_modeMutex);
    for (auto it = m_configQueue.begin(); it != m_configQueue.end(); ++it) {
        if (it->tag != tag)
            continue;
        if (it->started)
            return false;
        m_configQueue.erase(it);
        return true;
    }
    return false;
}

void yvSVC_protocolParser::cancelUpgrade()
{
    m_cancel = 1;
}

int yvSVC_protocolParser::readData(char *destination, int capacity)
{
    if (!destination || capacity <= 0)
        return 0;
    std::lock_guard<std::mutex> lock(m_bufferMutex);
    const uint32_t k = std::min(uint32_t(capacity), m_bufferLength);
    std::memcpy(destination, m_buffer.data(), k);
    std::memmove(m_buffer.data(), m_buffer.data() + k, m_bufferLength - k);
    m_bufferLength -= k;
    m_buffer[m_bufferLength] = 0;
    return int(k);
}

yvList *yvSVC_protocolParser::getReplyList() const
{
    std::lock_guard<std::mutex> lock(m_replyMutex);
    return m_replyList;
}

yvList *yvSVC_protocolParser::getSentList() const
{
    std::lock_guard<std::mutex> lock(m_replyMutex);
    return m_sentList;
}

StxReply *yvSVC_protocolParser::getStxReply() const
{
    std::lock_guard<std::mutex> lock(m_replyMutex);
    return m_stxReply;
}

BinaryReply *yvSVC_protocolParser::getBinaryReply() const
{
    std::lock_guard<std::mutex> lock(m_replyMutex);
    return m_binaryReply;
}

bool yvSVC_protocolParser::answerUnclear(int protocolKind) const
{
    std::lock_guard<std::mutex> lock(m_replyMutex);
    switch (protocolKind) {
    case kProtocolText:
        return m_unclearText;
    case kProtocolStx:
        return m_unclearStx;
    case kProtocolBinary:
        return m_unclearBinary;
    default:
        return false;
    }
}

void yvSVC_protocolParser::clearReplies()
{
    std::lock_guard<std::mutex> lock(m_replyMutex);
    m_unclearText = m_unclearStx = m_unclearBinary = false;
    yvCmd_freeList(&m_replyList);
    yvCmd_freeList(&m_sentList);
    yvCmd_freeStxReply(m_stxReply);
    m_stxReply = nullptr;
    yvCmd_freeBinaryReply(m_binaryReply);
    m_binaryReply = nullptr;
    for (yvList *list : m_retiredLists)
        yvCmd_freeList(&list);
    m_retiredLists.clear();
    for (StxReply *r : m_retiredStx)
        yvCmd_freeStxReply(r);
    m_retiredStx.clear();
    for (BinaryReply *r : m_retiredBinary)
        yvCmd_freeBinaryReply(r);
    m_retiredBinary.clear();
}

void yvSVC_protocolParser::freeRetired()
{
    std::lock_guard<std::mutex> lock(m_replyMutex);
    for (yvList *list : m_retiredLists)
        yvCmd_freeList(&list);
    m_retiredLists.clear();
    for (StxReply *r : m_retiredStx)
        yvCmd_freeStxReply(r);
    m_retiredStx.clear();
    for (BinaryReply *r : m_retiredBinary)
        yvCmd_freeBinaryReply(r);
    m_retiredBinary.clear();
}

// ---- kept replies (engine thread) ----

void yvSVC_protocolParser::resetKept(uint32_t protocolKind)
{
    publishKept(protocolKind, nullptr, nullptr, nullptr, nullptr);
}

void yvSVC_protocolParser::publishKept(uint32_t protocolKind, yvList *reply, yvList *sent, StxReply *stx,
                                       BinaryReply *binary)
{
    switch (protocolKind) {
    case kProtocolText:
        publishText(reply, sent);
        break;
    case kProtocolStx:
        publishStx(stx);
        break;
    case kProtocolBinary:
        publishBinary(binary);
        break;
    default:
        break;
    }
}

void yvSVC_protocolParser::publishText(yvList *reply, yvList *sent, bool unclear)
{
    std::lock_guard<std::mutex> lock(m_replyMutex);
    m_unclearText = unclear;
    if (m_replyList)
        m_retiredLists.push_back(m_replyList);
    if (m_sentList)
        m_retiredLists.push_back(m_sentList);
    m_replyList = reply;
    m_sentList = sent;
}

void yvSVC_protocolParser::publishStx(StxReply *reply, bool unclear)
{
    std::lock_guard<std::mutex> lock(m_replyMutex);
    m_unclearStx = unclear;
    if (m_stxReply)
        m_retiredStx.push_back(m_stxReply);
    m_stxReply = reply;
}

void yvSVC_protocolParser::publishBinary(BinaryReply *reply, bool unclear)
{
    std::lock_guard<std::mutex> lock(m_replyMutex);
    m_unclearBinary = unclear;
    if (m_binaryReply)
        m_retiredBinary.push_back(m_binaryReply);
    m_binaryReply = reply;
}

// ---- engine thread ----

void yvSVC_protocolParser::run()
{
    if (!m_transport) {
        YV_LOG(1, "Analysis of on-site startup failure!");
        m_runDone.store(true, std::memory_order_release);
        return;
    }
    // A reopened device owes nothing of what was sent before.
    m_book.clear();
    while (!stopping()) {
        const uint32_t mode = m_mode.load();
        switch (mode) {
        case eRunMode_Terminal:
            _sub_RunMode_Terminal();
            break;
        case eRunMode_UpgradeIap:
            _sub_RunMode_Upgrade_IAP();
            break;
        case eRunMode_UpgradeText:
            _sub_RunMode_Upgrade_JX();
            break;
        case eRunMode_UpgradeWireless:
            _sub_RunMode_Upgrade_WL();
            break;
        case eRunMode_Preview:
            _sub_JXPicture_RunPreview();
            break;
        case eRunMode_CaptureImage:
            _sub_RunMode_CaptureImage();
            break;
        case eRunMode_ReadConfig:
        case eRunMode_WriteConfig:
            _sub_RunMode_ReadORWriteConfig();
            break;
        case eRunMode_SpecialSet:
            _sub__eRunMode_SpecialSet();
            break;
        case eRunMode_EnterProgram:
        case eRunMode_LeaveProgram:
            _sub_RunMode_SwitchProgram();
            break;
        case eRunMode_Battery:
            _sub_RunMode_Battery();
            break;
        default:
            idle(mode, kIdleWaitMs);
            break;
        }
    }
    YV_LOG(3, "exit protocol parser thread!");
    m_runDone.store(true, std::memory_order_release);
}

void yvSVC_protocolParser::idle(uint32_t mode, uint32_t ms)
{
    std::unique_lock<std::mutex> lock(m_modeMutex);
    const uint64_t seen = m_postings;
    m_wake.wait_for(lock, std::chrono::milliseconds(ms),
                    [&] { return stopping() || m_postings != seen || !isMode(mode); });
}

void yvSVC_protocolParser::pauseMs(uint32_t ms)
{
    const uint32_t start = platform::tickCount();
    std::unique_lock<std::mutex> lock(m_modeMutex);
    while (!stopping()) {
        const uint32_t spent = platform::ticksSince(start);
        if (spent >= ms)
            break;
        m_wake.wait_for(lock, std::chrono::milliseconds(std::min(ms - spent, kPauseSliceMs)),
                        [&] { return stopping(); });
    }
}

bool yvSVC_protocolParser::linkLost()
{
    const int error = m_transport->linkError();
    if (error >= 0)
        return false;
    if (!m_linkReported.exchange(true)) {
        YV_LOG(2, "the device link failed (%d); pending requests end unanswered", error);
        m_book.clear();
        emit signal_linkError(error);
    }
    return true;
}

void yvSVC_protocolParser::tellAnswer(int32_t protocolKind, uint32_t exchange, bool answered)
{
    if (stopping() || linkLost())
        return;
    emit signal_deviceAnswer(int(protocolKind), int(exchange), answered);
}

bool yvSVC_protocolParser::writeAll(const QByteArray &bytes)
{
    int sent = 0;
    return writeRest(bytes, &sent);
}

bool yvSVC_protocolParser::writeRest(const QByteArray &bytes, int *sent)
{
    if (bytes.isEmpty() || *sent < 0 || *sent >= bytes.size())
        return false;
    const int left = bytes.size() - *sent;
    const int n = m_transport->write(u8(bytes) + *sent, uint32_t(left));
    if (n > 0)
        *sent += std::min(n, left);
    if (*sent == bytes.size())
        return true;
    YV_LOG(2, "write failed: %d of %d bytes", *sent, bytes.size());
    return false;
}

yvSVC_protocolParser::WriteTry yvSVC_protocolParser::tryWrite(const QByteArray &bytes, SendProgress &progress)
{
    const int before = progress.sent;
    if (writeRest(bytes, &progress.sent))
        return WriteTry::Written;
    // A try that moved bytes made progress; the rest goes out with the next
    // one. Only tries that moved nothing count against the command.
    if (progress.sent == before)
        ++progress.failures;
    if (progress.failures < kWriteTries && !linkLost()) {
        pauseMs(kRetryPauseMs);
        return WriteTry::Again;
    }
    YV_LOG(2, "command dropped after %d failed writes", progress.failures);
    return WriteTry::GiveUp;
}

int yvSVC_protocolParser::receiveStep(QByteArray *copy)
{
    const int pending = m_transport->waitData();
    if (pending <= 0)
        return 0;
    std::lock_guard<std::mutex> lock(m_bufferMutex);
    const uint32_t room = kReceiveBufferSize - m_bufferLength;
    const uint32_t want = std::min(uint32_t(pending), room);
    if (want == 0)
        return 0;
    const int got = m_transport->read(m_buffer.data() + m_bufferLength, want);
    if (got <= 0)
        return 0;
    if (copy)
        copy->append(reinterpret_cast<const char *>(m_buffer.data() + m_bufferLength), got);
    m_bufferLength += uint32_t(got);
    m_buffer[m_bufferLength] = 0;
    return got;
}

void yvSVC_protocolParser::watchTerminalBytes(const QByteArray &bytes)
{
    // The terminal shows what came; late answers among it still go to the
    // commands they answer. Bytes that begin no frame are passed over.
    m_terminalFrames += bytes;
    Taken spoke;
    for (;;) {
        uint32_t kind = 0;
        const int32_t n = AnswerBook::frameAt(u8(m_terminalFrames), int32_t(m_terminalFrames.size()), &kind);
        if (n < 0) {
            m_terminalFrames.remove(0, 1);
            continue;
        }
        if (n == 0)
            break;
        const QByteArray frame = m_terminalFrames.left(n);
        m_terminalFrames.remove(0, n);
        const AnswerBook::Arrival arrival = m_book.arrive(kind, frame);
        tellSettled(arrival.settled, nullptr);
        spoke.heard = true;
        spoke.heardKind = kind;
    }
    tellSpoke(spoke);
    // A frame never completed is no answer: what waits is bounded.
    if (m_terminalFrames.size() > int(kTerminalFrameMax))
        m_terminalFrames.clear();
}

bool yvSVC_protocolParser::dropStaleByte(uint32_t lastDelivery)
{
    if (platform::ticksSince(lastDelivery) <= kStaleByteMs)
        return false;
    std::lock_guard<std::mutex> lock(m_bufferMutex);
    if (m_bufferLength == 0)
        return false;
    std::memmove(m_buffer.data(), m_buffer.data() + 1, m_bufferLength - 1);
    --m_bufferLength;
    m_buffer[m_bufferLength] = 0;
    return true;
}

void yvSVC_protocolParser::dropFront(uint32_t count)
{
    std::lock_guard<std::mutex> lock(m_bufferMutex);
    dropHeld(count);
}

void yvSVC_protocolParser::dropHeld(uint32_t count)
{
    count = std::min(count, m_bufferLength);
    std::memmove(m_buffer.data(), m_buffer.data() + count, m_bufferLength - count);
    m_bufferLength -= count;
    m_buffer[m_bufferLength] = 0;
}

QByteArray yvSVC_protocolParser::takeFrame(uint32_t waitingKind, uint32_t *kind)
{
    std::lock_guard<std::mutex> lock(m_bufferMutex);
    for (;;) {
        const int32_t n = AnswerBook::frameAt(m_buffer.data(), int32_t(m_bufferLength), kind);
        if (n > 0) {
            QByteArray frame(reinterpret_cast<const char *>(m_buffer.data()), n);
            dropHeld(uint32_t(n));
            return frame;
        }
        if (n == 0 || waitingKind != kProtocolText)
            return QByteArray();
        // A text answer may follow other bytes: they go.
        int32_t from = -1;
        for (uint32_t i = 1; i < m_bufferLength && from < 0; ++i)
            if (m_buffer[i] == '{' || m_buffer[i] == '!')
                if (AnswerBook::frameAt(m_buffer.data() + i, int32_t(m_bufferLength - i), kind) >= 0)
                    from = int32_t(i);
        if (from < 0)
            return QByteArray();
        YV_LOG_HEX(4, "bytes before a text answer dropped:", m_buffer.data(), uint32_t(from));
        dropHeld(uint32_t(from));
    }
}

yvSVC_protocolParser::Taken yvSVC_protocolParser::takeFrames(uint32_t waitingKind)
{
    Taken taken;
    for (;;) {
        uint32_t kind = 0;
        const QByteArray frame = takeFrame(waitingKind, &kind);
        if (frame.isEmpty())
            break;
        taken.heard = true;
        taken.heardKind = kind;
        const AnswerBook::Arrival arrival = m_book.arrive(kind, frame);
        if (arrival.dropped) {
            // A late answer to an earlier command that is owed none any more
            // (a heart-beat's, a write's given up long ago) is no answer to
            // this one.
            YV_LOG_HEX(2, "answer of another command dropped:", u8(frame), frame.size());
            if (kind == kProtocolText)
                taken.otherText = frame;
        } else if (arrival.held) {
            YV_LOG_HEX(4, "answer held until it can be told whose it is:", u8(frame), frame.size());
        }
        tellSettled(arrival.settled, &taken);
    }
    return taken;
}

void yvSVC_protocolParser::tellSettled(const QVector<AnswerBook::Settled> &settled, Taken *taken)
{
    for (const AnswerBook::Settled &s : settled) {
        if (s.current) {
            if (taken) {
                taken->answered = !s.unclear;
                taken->unclear = s.unclear;
                taken->frame = s.frame;
            }
            continue;
        }
        if (s.unclear) {
            YV_LOG(2, "the answer of an earlier command cannot be told from another one's");
        } else if (s.lost) {
            YV_LOG(3, "an earlier command had no answer: a later command's came");
        } else {
            YV_LOG_HEX(3, "late answer of an earlier command:", u8(s.frame), s.frame.size());
        }
        const bool told = !s.unclear && !s.lost;
        if (s.tag != 0 && !stopping())
            emit signal_lateAnswer(quint64(s.tag), told, told ? s.frame : QByteArray());
    }
}

void yvSVC_protocolParser::tellSpoke(const Taken &taken)
{
    if (taken.heard && !stopping() && !linkLost())
        emit signal_deviceSpoke(int(taken.heardKind));
}

void yvSVC_protocolParser::takeOwedAnswers()
{
    if (!owesAnswers() || linkLost())
        return;
    if (receiveStep() > 0)
        tellSpoke(takeFrames(0));
}

void yvSVC_protocolParser::settleArrived()
{
    // Bytes that came since the last wait may be late answers of commands
    // still owed one; what answers none of them goes.
    if (m_book.owed() > 0) {
        while (receiveStep() > 0) {
        }
        tellSpoke(takeFrames(0));
    }
    emptyBuffer();
}

uint64_t yvSVC_protocolParser::beginAnswer(uint32_t kind, const QByteArray &bytes, uint64_t tag, bool step)
{
    uint64_t id = 0;
    tellSettled(m_book.begin(kind, bytes, tag, &id, step), nullptr);
    return id;
}

void yvSVC_protocolParser::endAnswer(Taken *taken)
{
    tellSettled(m_book.finish(), taken);
}

yvSVC_protocolParser::Taken yvSVC_protocolParser::awaitAnswer(uint32_t kind, uint32_t ms,
                                                              const std::function<bool()> &goOn)
{
    const uint32_t start = platform::tickCount();
    uint32_t lastDelivery = start;
    Taken taken;
    while (!taken.answered && !stopping() && goOn() && platform::ticksSince(start) < ms) {
        const bool dropped = dropStaleByte(lastDelivery);
        const int got = receiveStep();
        if (got > 0)
            lastDelivery = platform::tickCount();
        else if (linkLost())
            break;
        if (got == 0 && !dropped)
            continue;
        const bool heard = taken.heard;
        taken = takeFrames(kind);
        taken.heard = taken.heard || heard;
    }
    if (!taken.answered)
        endAnswer(&taken);
    return taken;
}

bool yvSVC_protocolParser::putInStep(uint32_t kind, const QByteArray &command)
{
    // Commands of this kind still owe answers, and the answer of this one
    // may name nothing, or an owed one is the very same command (the
    // heart-beat's query asked again): its answer could not be told from
    // theirs. A query whose answer names it alone goes first; the frames
    // that come before its answer are theirs.
    if (!isKnownKind(kind) || !m_book.needsStep(kind))
        return false;
    if (AnswerBook::answerNamesCommand(kind, command) && !m_book.owesAlike(kind, command))
        return false;
    bool heard = false;
    QByteArray asked;
    // When the query's own answer did not come but the unit spoke (a late
    // answer of an owed command), its answer may be among those frames, or
    // the unit leaves that query unanswered: one other query, that this
    // unit answered with its name before, goes as well. A unit that said
    // nothing is asked no more (needsStep): it costs the next command a
    // single wait.
    for (int tries = 0; tries < 2 && m_book.needsStep(kind); ++tries) {
        const QByteArray query = m_book.stepQueryFor(kind);
        if (query == asked)
            break;
        asked = query;
        YV_LOG(3, "%d answer(s) owed: a query that names its answer goes first", m_book.owed(kind));
        if (!writeAll(query))
            break;
        beginAnswer(kind, query, 0, true);
        const Taken taken = awaitAnswer(kind, kStepQueryWaitMs, [] { return true; });
        emptyBuffer();
        heard = heard || taken.heard;
        if (taken.answered || stopping() || linkLost())
            break;
    }
    return heard;
}

void yvSVC_protocolParser::collectAtOnce()
{
    // A COM port in its normal read mode holds every reply back until the
    // line has been quiet for 1 ms; the engine parses what it has after
    // every chunk, so it takes bytes as they come (no effect on HID).
    m_transport->setFastRead();
}

void yvSVC_protocolParser::emptyBuffer()
{
    {
        std::lock_guard<std::mutex> lock(m_bufferMutex);
        m_bufferLength = 0;
        m_buffer[0] = 0;
    }
    m_transport->clearReceive();
}

// Mode 1: send the terminal text, collect what arrives.
void yvSVC_protocolParser::_sub_RunMode_Terminal()
{
    collectAtOnce();
    m_transport->clearReceive();
    int tries = 0;
    uint64_t failedPosting = UINT64_MAX; // a text that failed waits a full turn before the next try
    // How much of the text of one mode-1 posting has gone out: a write cut
    // short continues with the rest.
    int textSent = 0;
    int textOwed = 0; // the commands of the text before it are owed their answers
    uint64_t textSentOf = UINT64_MAX;
    while (!stopping() && isMode(eRunMode_Terminal)) {
        QByteArray out;
        uint64_t posting = 0;
        uint64_t textPosting = 0;
        {
            std::unique_lock<std::mutex> lock(m_modeMutex);
            m_wake.wait_for(lock, std::chrono::milliseconds(kTerminalPollMs), [&] {
                return stopping() || !isMode(eRunMode_Terminal) ||
                       (!m_terminalText.isEmpty() && m_postings != failedPosting);
            });
            if (stopping() || !isMode(eRunMode_Terminal))
                break;
            if (!m_terminalText.isEmpty()) {
                out = m_terminalText.toLatin1();
                posting = m_postings;
                textPosting = m_terminalPostings;
            }
        }
        const bool lost = linkLost();
        if (!out.isEmpty()) {
            if (textPosting != textSentOf) {
                textSent = 0;
                textOwed = 0;
                textSentOf = textPosting;
            }
            // What came before the text goes out answers none of the
            // commands in it.
            if (!lost)
                collectTerminalBytes();
            const int before = textSent;
            const bool sent = !lost && writeRest(out, &textSent);
            const bool moved = textSent != before;
            oweTerminalCommands(out, textSent, &textOwed);
            std::lock_guard<std::mutex> lock(m_modeMutex);
            // Only a newer mode-1 posting replaces the text; another mode
            // posted meanwhile (the battery heart-beat) leaves it, and a text
            // that went out must not go out again when the engine returns.
            if (textPosting != m_terminalPostings) {
                tries = 0; // a newer text replaced this one
                failedPosting = UINT64_MAX;
            } else if (sent || (!moved && ++tries >= kWriteTries)) {
                if (!sent)
                    YV_LOG(2, "terminal text dropped after %d failed writes", kWriteTries);
                m_terminalText.clear();
                tries = 0;
                failedPosting = UINT64_MAX;
            } else {
                if (moved)
                    tries = 0; // cut short: the rest follows
                failedPosting = posting;
            }
        }
        collectTerminalBytes();
    }
    m_terminalFrames.clear();
}

void yvSVC_protocolParser::collectTerminalBytes()
{
    QByteArray fresh;
    if (receiveStep(owesAnswers() ? &fresh : nullptr) > 0) {
        if (!fresh.isEmpty())
            watchTerminalBytes(fresh);
        emit signal_dataReady();
    }
}

void yvSVC_protocolParser::oweTerminalCommands(const QByteArray &text, int upTo, int *from)
{
    // The terminal sends what the user typed as it stands. A whole command
    // in it is one the device answers as any other: its answer must not be
    // taken for that of an earlier command still owed one (a write whose
    // answer was lost), so it is owed its own. Bytes that begin no command
    // are passed over; a command not yet all sent waits for the rest.
    upTo = std::min(upTo, int(text.size()));
    while (*from < upTo) {
        uint32_t kind = 0;
        const int32_t n = AnswerBook::frameAt(u8(text) + *from, upTo - *from, &kind);
        if (n == 0 && upTo < text.size())
            break;
        if (n <= 0) {
            ++*from;
            continue;
        }
        const QByteArray command = text.mid(*from, n);
        *from += n;
        if (!isCommandFrame(kind, command))
            continue;
        beginAnswer(kind, command, 0);
        endAnswer(nullptr);
    }
}

// Modes 7 and 8: one queued command at a time, each answered by its signal.
void yvSVC_protocolParser::_sub_RunMode_ReadORWriteConfig()
{
    collectAtOnce();
    SendProgress progress;
    while (!stopping() && isConfigMode(m_mode.load())) {
        QueuedCommand head;
        bool idle = false;
        {
            std::unique_lock<std::mutex> lock(m_modeMutex);
            if (m_configQueue.empty()) {
                m_wake.wait_for(lock, std::chrono::milliseconds(owesAnswers() ? kOwedPollMs : kIdleWaitMs), [&] {
                    return stopping() || !isConfigMode(m_mode.load()) || !m_configQueue.empty();
                });
                idle = true;
            } else {
                head = m_configQueue.front();
            }
        }
        if (idle) {
            // An answer that comes while nothing waits goes to the command
            // it answers at once: its requester may still wait for it.
            takeOwedAnswers();
            continue;
        }
        auto finish = [&](bool signal) {
            {
                std::lock_guard<std::mutex> lock(m_modeMutex);
                for (auto it = m_configQueue.begin(); it != m_configQueue.end(); ++it) {
                    if (it->id == head.id) {
                        m_configQueue.erase(it);
                        break;
                    }
                }
            }
            progress = SendProgress();
            if (signal)
                emit signal_noityReadORWirteResult();
        };

        // A command's kind starts without a reply of its own.
        if (progress.untouched())
            resetKept(head.protocolKind);
        if (linkLost()) {
            finish(head.timeoutMs != 0);
            continue;
        }
        const bool checksum = head.protocolKind == kProtocolStx;
        if (checksum)
            m_transport->setChecksumMode(1);
        settleArrived();
        if (head.timeoutMs != 0 && progress.untouched())
            putInStep(head.protocolKind, head.bytes);
        if (stopping())
            break;
        if (progress.untouched()) {
            // From here the command goes out: only while the engine is
            // still in a configuration mode (another posting meanwhile
            // leaves it queued) and its requester has not taken it back.
            bool go = false;
            {
                std::lock_guard<std::mutex> lock(m_modeMutex);
                if (isConfigMode(m_mode.load()) && !m_configQueue.empty() &&
                    m_configQueue.front().id == head.id) {
                    m_configQueue.front().started = true;
                    go = true;
                }
            }
            if (!go) {
                if (checksum)
                    m_transport->setChecksumMode(0);
                continue;
            }
        }
        if (head.tag != 0 && progress.untouched() && !stopping())
            emit signal_commandStarted(quint64(head.tag));
        const uint32_t exchange = m_mode.load();
        const WriteTry written = tryWrite(head.bytes, progress);
        if (written != WriteTry::Written) {
            if (checksum)
                m_transport->setChecksumMode(0);
            if (written == WriteTry::GiveUp) {
                // A command the open port never took got no answer either.
                if (head.timeoutMs != 0)
                    tellAnswer(head.protocolKind, exchange, false);
                finish(true);
            }
            continue;
        }

        // Collect until the answer is there, the time-out has passed, the
        // mode changed or the device went away. Each whole frame goes to the
        // command it answers, in the order the commands went out: a late
        // answer of an earlier command is its, not this one's.
        const bool known = isKnownKind(head.protocolKind);
        const bool awaited = head.timeoutMs != 0 && known;
        if (awaited)
            beginAnswer(head.protocolKind, head.bytes, head.tag);
        Taken taken;
        const uint32_t start = platform::tickCount();
        bool heard = false; // any byte at all came within the time-out
        while (!taken.answered && !stopping() && isConfigMode(m_mode.load()) &&
               platform::ticksSince(start) < head.timeoutMs) {
            if (receiveStep() == 0) {
                if (linkLost())
                    break;
                continue;
            }
            heard = true;
            if (!known) {
                YV_LOG(1, "Set Or Read device Type unkonw!");
                continue;
            }
            const Taken now = takeFrames(head.protocolKind);
            if (!now.otherText.isEmpty())
                taken.otherText = now.otherText;
            if (now.answered || now.unclear) {
                taken.answered = now.answered;
                taken.unclear = now.unclear;
                taken.frame = now.frame;
            }
            if (head.protocolKind == kProtocolText && !taken.answered) {
                std::lock_guard<std::mutex> lock(m_bufferMutex);
                if (m_bufferLength > 0)
                    YV_LOG(4, "%d %s", int(m_bufferLength),
                           QByteArray(reinterpret_cast<const char *>(m_buffer.data()),
                                      int(std::min<uint32_t>(m_bufferLength, kLoggedReplyChars)))
                               .constData());
            }
        }
        if (awaited && !taken.answered)
            endAnswer(&taken);
        publishAnswer(head.protocolKind, head.bytes, taken);
        if (taken.answered && head.protocolKind != kProtocolText)
            emptyBuffer();
        if (checksum)
            m_transport->setChecksumMode(0);
        // A wait that another mode cut short before any byte came tells
        // nothing of the device.
        if (head.timeoutMs != 0 && (heard || isConfigMode(m_mode.load())))
            tellAnswer(head.protocolKind, exchange, heard);
        if (head.timeoutMs == 0)
            pauseMs(kSendOnlyPauseMs);
        finish(head.timeoutMs != 0);
    }
}

void yvSVC_protocolParser::publishAnswer(uint32_t protocolKind, const QByteArray &command, const Taken &taken)
{
    // The record of the command's own answer; a text answer that answered
    // nothing owed is kept when nothing better came, so that the requester
    // sees what the device said.
    const QByteArray &frame = taken.answered ? taken.frame : taken.otherText;
    switch (protocolKind) {
    case kProtocolText: {
        yvList *reply = nullptr;
        yvList *sent = nullptr;
        if (!taken.unclear && !frame.isEmpty()) {
            reply = yvCmd_parseReply(u8(frame), int32_t(frame.size()), nullptr);
            sent = yvCmd_parseReply(u8(command), int32_t(command.size()), nullptr);
        }
        publishText(reply, sent, taken.unclear);
        break;
    }
    case kProtocolStx:
        publishStx(taken.answered ? yvCmd_parseStxReply(u8(command), int32_t(command.size()), u8(taken.frame),
                                                        int32_t(taken.frame.size()))
                                  : nullptr,
                   taken.unclear);
        break;
    case kProtocolBinary:
        publishBinary(taken.answered ? yvCmd_parseBinaryFrame(frameType(command), u8(taken.frame),
                                                              int32_t(taken.frame.size()))
                                     : nullptr,
                      taken.unclear);
        break;
    default:
        break;
    }
}

// Mode 9: one special command at a time, each answered by signal_SpecialSet
// (and signal_specialSetEnded, which tells a refusal from no clear answer).
void yvSVC_protocolParser::_sub__eRunMode_SpecialSet()
{
    collectAtOnce();
    SendProgress progress;
    while (!stopping() && isMode(eRunMode_SpecialSet)) {
        SpecialEntry head;
        {
            std::unique_lock<std::mutex> lock(m_modeMutex);
            if (m_specialQueue.empty()) {
                m_wake.wait_for(lock, std::chrono::milliseconds(kIdleWaitMs), [&] {
                    return stopping() || !isMode(eRunMode_SpecialSet) || !m_specialQueue.empty();
                });
                continue;
            }
            head = m_specialQueue.front();
        }
        auto finish = [&](SpecialOutcome outcome) {
            {
                std::lock_guard<std::mutex> lock(m_modeMutex);
                if (!m_specialQueue.empty())
                    m_specialQueue.pop_front();
            }
            progress = SendProgress();
            emit signal_SpecialSet(outcome == SpecialOutcome::Taken);
            emit signal_specialSetEnded(int(outcome));
        };
        if (progress.untouched())
            resetKept(head.protocolKind);
        if (linkLost()) {
            finish(SpecialOutcome::Unclear);
            continue;
        }
        settleArrived();
        if (progress.untouched())
            putInStep(head.protocolKind, head.bytes);
        if (stopping())
            break;
        YV_LOG_HEX(4, "send:", u8(head.bytes), head.bytes.size());
        const WriteTry written = tryWrite(head.bytes, progress);
        if (written != WriteTry::Written) {
            // Three tries that moved nothing: the device got no command.
            if (written == WriteTry::GiveUp)
                finish(SpecialOutcome::Refused);
            continue;
        }

        const bool known = isKnownKind(head.protocolKind);
        if (known)
            beginAnswer(head.protocolKind, head.bytes, 0);
        Taken taken;
        const uint32_t start = platform::tickCount();
        uint32_t lastDelivery = start;
        // A refusal is waited out: nothing better can come, but the device
        // is given the whole wait to say it.
        while (!(taken.answered && answerTakes(head.protocolKind, head.bytes, taken.frame)) && !stopping() &&
               platform::ticksSince(start) < kSpecialSetWaitMs) {
            const bool dropped = dropStaleByte(lastDelivery);
            const int got = receiveStep();
            if (got > 0)
                lastDelivery = platform::tickCount();
            else if (linkLost())
                break;
            if ((got == 0 && !dropped) || !known || taken.answered)
                continue;
            taken = takeFrames(head.protocolKind);
        }
        if (known && !taken.answered)
            endAnswer(&taken);
        publishAnswer(head.protocolKind, head.bytes, taken);
        if (taken.answered)
            emptyBuffer();
        finish(!taken.answered ? SpecialOutcome::Unclear
               : answerTakes(head.protocolKind, head.bytes, taken.frame) ? SpecialOutcome::Taken
                                                                          : SpecialOutcome::Refused);
    }
}

bool yvSVC_protocolParser::answerTakes(uint32_t protocolKind, const QByteArray &command, const QByteArray &frame)
{
    switch (protocolKind) {
    case kProtocolStx: {
        StxReply *r = yvCmd_parseStxReply(u8(command), int32_t(command.size()), u8(frame), int32_t(frame.size()));
        const bool ok = r && r->ok == 1;
        yvCmd_freeStxReply(r);
        return ok;
    }
    case kProtocolBinary: {
        BinaryReply *r = yvCmd_parseBinaryFrame(frameType(command), u8(frame), int32_t(frame.size()));
        const bool ok = r && r->ok == 1;
        yvCmd_freeBinaryReply(r);
        return ok;
    }
    case kProtocolText: {
        yvList *reply = yvCmd_parseReply(u8(frame), int32_t(frame.size()), nullptr);
        yvList *sent = yvCmd_parseReply(u8(command), int32_t(command.size()), nullptr);
        const bool ok = specialSetAccepted(reply, sent);
        yvCmd_freeList(&reply);
        yvCmd_freeList(&sent);
        return ok;
    }
    default:
        return false;
    }
}

// Modes 10 and 11: enter or leave programming mode, one queued entry at a
// time; success is announced with signal_EntryProgram(true). An entry that
// ran its course also tells whether the device answered at all
// (signal_deviceAnswer): one it did not take leaves the engine in mode 10.
void yvSVC_protocolParser::_sub_RunMode_SwitchProgram()
{
    collectAtOnce();
    while (!stopping() && isProgrammingMode(m_mode.load())) {
        ProgrammingEntry head;
        {
            std::unique_lock<std::mutex> lock(m_modeMutex);
            if (m_programmingQueue.empty()) {
                m_wake.wait_for(lock, std::chrono::milliseconds(kIdleWaitMs), [&] {
                    return stopping() || !isProgrammingMode(m_mode.load()) || !m_programmingQueue.empty();
                });
                return;
            }
            head = m_programmingQueue.front();
            m_programmingHead = head.id;
            m_programmingHeadDropped = false;
        }
        // The exchange ends as soon as a posting of the other direction
        // has dropped its entry.
        auto current = [this] { return isProgrammingMode(m_mode.load()) && !m_programmingHeadDropped; };
        const bool enter = head.mode == eRunMode_EnterProgram;
        QList<QByteArray> commands;
        if (head.protocolKind == kProtocolStx)
            commands = {kStxProgramQuery, kStxProgramSwitch};
        else if (head.protocolKind == kProtocolBinary)
            commands = {enter ? kFrameEnter : kFrameLeave};

        bool success = false;
        bool written = false; // a command went to the device
        bool heard = false;   // and an answer to one came back
        for (const QByteArray &command : commands) {
            if (stopping() || linkLost() || !current())
                break;
            settleArrived();
            putInStep(uint32_t(head.protocolKind), command);
            if (!writeAll(command))
                continue;
            written = true;
            beginAnswer(uint32_t(head.protocolKind), command, 0);
            const Taken taken = awaitAnswer(uint32_t(head.protocolKind), kProgrammingWaitMs, current);
            if (taken.unclear) {
                // Whether the device took the command cannot be told: the
                // next one (RBBBBBB switches the mode) might undo it.
                heard = true;
                break;
            }
            if (!taken.answered)
                continue;
            int ok = -1;
            if (head.protocolKind == kProtocolStx) {
                StxReply *r = yvCmd_parseStxReply(u8(command), int32_t(command.size()), u8(taken.frame),
                                                  int32_t(taken.frame.size()));
                if (r)
                    ok = int(r->ok);
                yvCmd_freeStxReply(r);
            } else {
                BinaryReply *r = yvCmd_parseBinaryFrame(frameType(command), u8(taken.frame),
                                                        int32_t(taken.frame.size()));
                if (r)
                    ok = int(r->ok);
                yvCmd_freeBinaryReply(r);
            }
            heard = true;
            emptyBuffer();
            // Entering succeeds on an acknowledgement, leaving on a
            // refusal; the other answer moves on to the next command.
            success = ok >= 0 && (enter ? ok == 1 : ok == 0);
            if (success)
                break;
        }
        const bool lost = m_transport->linkError() < 0;
        // Cut short by a stop or another posting: nothing is known.
        const bool ranThrough = !stopping() && current();
        bool dropped;
        {
            std::lock_guard<std::mutex> lock(m_modeMutex);
            dropped = m_programmingHeadDropped;
            if (!dropped && !m_programmingQueue.empty())
                m_programmingQueue.pop_front();
            m_programmingHead = 0;
            m_programmingHeadDropped = false;
            if (success && !dropped && m_programmingQueue.empty() && isProgrammingMode(m_mode.load()))
                m_mode = eRunMode_Terminal;
        }
        if (dropped)
            YV_LOG(4, "a programming %s was overtaken by the other direction; its answer is not reported",
                   enter ? "entry" : "exit");
        else if (success)
            emit signal_EntryProgram(true);
        else if (lost)
            emit signal_EntryProgram(false);
        if (enter && !dropped && written && (success || ranThrough))
            tellAnswer(head.protocolKind, eRunMode_EnterProgram, heard);
    }
}

// Mode 12: the battery queue; back to mode 1 when it has been served.
void yvSVC_protocolParser::_sub_RunMode_Battery()
{
    collectAtOnce();
    // Sends the command and waits up to ms for its answer; modes posted
    // meanwhile do not cut the wait short, so the usual slow answer comes
    // before the user's command goes out. An answer that comes later still
    // is the command's: it stays owed one (device/answer_book.h). Its
    // answer, if it came; heard when a frame of the unit came in its wait
    // or in that of the step query before it.
    auto exchange = [&](int32_t kind, const QByteArray &command, uint32_t ms) {
        settleArrived();
        const bool stepHeard = putInStep(uint32_t(kind), command);
        Taken taken;
        if (writeAll(command)) {
            beginAnswer(uint32_t(kind), command, 0);
            taken = awaitAnswer(uint32_t(kind), ms, [] { return true; });
            emptyBuffer();
        }
        taken.heard = taken.heard || stepHeard;
        return taken;
    };

    while (!stopping()) {
        int32_t kind;
        {
            std::lock_guard<std::mutex> lock(m_modeMutex);
            if (m_batteryQueue.empty()) {
                if (isMode(eRunMode_Battery))
                    m_mode = eRunMode_Terminal;
                return;
            }
            kind = m_batteryQueue.front();
        }
        if (!linkLost()) {
            // Any frame of the unit in the heart-beat tells that it
            // answers, the step query's answer included: after a silence
            // its answer may not be told from those of the queries it left
            // unanswered, and a unit without a battery may never answer
            // the query at all.
            if (kind == kProtocolStx) {
                tellAnswer(kind, eRunMode_Battery, exchange(kind, kStxBatteryQuery, kBatteryLateWaitMs).heard);
            } else if (kind == kProtocolBinary) {
                // The dongle's answer to the programming frame tells that
                // it answers, as well as the query's.
                const bool entered = exchange(kind, kFrameEnter, kBatteryWaitMs).heard;
                const Taken query = exchange(kind, kFrameBatteryQuery, kBatteryLateWaitMs);
                const QByteArray answer = query.answered ? query.frame : QByteArray();
                if (!answer.isEmpty()) {
                    // Only the query's own answer carries the level; the
                    // level is the value's first four bytes, whatever form
                    // the device answered in (a decimal's u32, hex pairs or
                    // string bytes). A refusal, or an acknowledgement
                    // without a value, carries no level.
                    BinaryReply *r = yvCmd_parseBinaryFrame(kFrameReadParameter, u8(answer), int32_t(answer.size()));
                    if (r && r->ok == 1 && !r->noValue)
                        emit signal_changeBatterValue(int(std::min<uint32_t>(r->number(), INT32_MAX)));
                    yvCmd_freeBinaryReply(r);
                }
                tellAnswer(kind, eRunMode_Battery, entered || query.heard);
            }
        }
        std::lock_guard<std::mutex> lock(m_modeMutex);
        if (!m_batteryQueue.empty())
            m_batteryQueue.pop_front();
    }
}
