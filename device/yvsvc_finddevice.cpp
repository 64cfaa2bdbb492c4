#include "device/yvsvc_finddevice.h"

#include "core/logger.h"
#include "device/command_codes.h"
#include "device/stx_reply.h"
#include "device/yvcommuclass.h"
#include "platform/clock.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

constexpr uint32_t kStartPauseMs = 200;
constexpr uint32_t kOpenRetryPauseMs = 500;
constexpr int kOpenAttempts = 3;
constexpr uint32_t kStxSettleHidMs = 2000;
constexpr uint32_t kStxSettleSerialMs = 1000;
constexpr uint32_t kDongleSettleSerialMs = 4000;
constexpr uint32_t kDongleRestartPauseMs = 500;
constexpr uint32_t kLeaveTextModePauseMs = 100;
constexpr uint32_t kIdleStepMs = 20;
constexpr int kDongleBudget = 8;
constexpr uint32_t kReplyCapacity = 1024;
constexpr uint32_t kStaleByteMs = 50;
// The longest answer a probe waits for (an "info" answer or an STX/ETX
// identification is some 70 to 90 bytes), with room for bytes in front: a
// wait grows by the line time of what arrives, up to this many bytes.
constexpr uint32_t kAnswerLineBytes = 256;
constexpr unsigned long kFinderStopWaitMs = 1000;
constexpr unsigned long kTransportStopWaitMs = 5000;

constexpr uint8_t kEnterTextMode = 0x13;
constexpr uint8_t kLeaveTextMode = 0x12;
const char kTextPrompt[] = "KLORMAV>";

ProbeCommand probe(const QByteArray &bytes)
{
    ProbeCommand c;
    std::memset(&c, 0, sizeof c);
    c.length = uint32_t(std::min<int>(bytes.size(), int(sizeof c.bytes)));
    std::memcpy(c.bytes, bytes.constData(), c.length);
    return c;
}

QByteArray stx(const char *body)
{
    return QByteArray(1, char(kStx)) + body + QByteArray(1, char(kEtx));
}

std::vector<ProbeGroup> buildGroups()
{
    const QByteArray identify = QByteArray::fromHex("7E500000E1BE7F");
    const QByteArray enterProgramming = QByteArray::fromHex("7E040000EF3C7F");
    const QByteArray leaveProgramming = QByteArray::fromHex("7E050000DF0B7F");

    std::vector<ProbeGroup> groups(3);
    groups[0].kind = kProtocolBinary;
    groups[0].identifyCommands = {probe(identify)};

    groups[1].kind = kProtocolStx;
    groups[1].enterProgramming = {probe(enterProgramming)};
    groups[1].stxQueries = {probe(stx("72243?")), probe(stx("RBBBBBB"))};
    groups[1].enterTextMode = {probe(QByteArray(1, char(kEnterTextMode)))};
    groups[1].identifyCommands = {probe("info\n")};
    groups[1].leaveTextMode = {probe(QByteArray(1, char(kLeaveTextMode)))};
    groups[1].leaveProgramming = {probe(leaveProgramming)};

    groups[2].kind = kProtocolText;
    groups[2].enterProgramming = {probe(enterProgramming)};
    groups[2].identifyCommands = {probe("{H}"), probe("{YV:INF_HW?}"), probe("{YV:INFPLT?}"),
                                  probe("{YV:INF_SN?}")};
    groups[2].leaveProgramming = {probe(leaveProgramming)};
    return groups;
}

bool contains(const uint8_t *bytes, uint32_t length, const char *text)
{
    const size_t n = std::strlen(text);
    if (n == 0 || length < n)
        return false;
    return std::search(bytes, bytes + length, text, text + n) != bytes + length;
}

// Device text up to its first NUL, as Latin-1.
QString deviceText(const uint8_t *bytes, uint32_t length)
{
    const uint8_t *end = std::find(bytes, bytes + length, uint8_t(0));
    return QString::fromLatin1(reinterpret_cast<const char *>(bytes), int(end - bytes));
}

QString nodeValue(const CommandNode *node)
{
    if (node->valueKind == kCmdValueDecimal)
        return QString::number(node->number());
    return deviceText(node->value, std::min<uint32_t>(node->valueLength, sizeof node->value));
}

uint32_t littleEndian(const uint8_t *bytes, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

bool allAnswered(const ProbeGroup &group)
{
    return std::all_of(group.identifyCommands.begin(), group.identifyCommands.end(),
                       [](const ProbeCommand &c) { return c.answered != 0; });
}

} // namespace

yvSVC_findDevice::yvSVC_findDevice(int32_t portType, const QString &port, QObject *parent) : QThread(parent)
{
    yvSVC_getConfig(m_runConfig);
    init(portType, port);
}

yvSVC_findDevice::yvSVC_findDevice(int32_t portType, const QString &port, const RunConfig &config,
                                   QObject *parent)
    : QThread(parent), m_runConfig(config)
{
    init(portType, port);
}

void yvSVC_findDevice::init(int32_t portType, const QString &port)
{
    m_port.portType = portType;
    m_portName = port;
    // A name that does not fit its field is refused (and logged), never cut:
    // a cut path or name could lead to another device. The search then
    // fails to open it.
    if (portType == kPortHidDev || portType == kPortHidPos)
        commuSetHidPort(m_port, portType, port.toLatin1());
    else if (portType == kPortSerial)
        commuSetSerialPort(m_port, port.toLatin1(), 115200, 8, 0, 0);
    m_probeGroups = buildGroups();
    // Published to the finder's thread through the wait mutex, which run()
    // takes first.
    std::lock_guard<std::mutex> lock(m_waitMutex);
}

yvSVC_findDevice::~yvSVC_findDevice()
{
    stop();
    if (isRunning() && !wait(kFinderStopWaitMs)) {
        YV_LOG(1, "finder of %s does not end; terminated", qPrintable(m_portName));
        terminate();
        wait();
    }
    releaseTransport(m_transport.exchange(nullptr));
}

void yvSVC_findDevice::releaseTransport(yvCommuClass *transport)
{
    if (!transport)
        return;
    transport->close();
    if (!transport->wait(kTransportStopWaitMs)) {
        YV_LOG(1, "transport of %s does not end; terminated", qPrintable(m_portName));
        transport->terminate();
        transport->wait();
    }
    delete transport;
}

void yvSVC_findDevice::setPriotityParameters(_serialConfig set)
{
    std::lock_guard<std::mutex> lock(m_waitMutex);
    QVector<int> &rates = m_runConfig.baudrates;
    const int rate = rates.indexOf(int(set.baudRate));
    if (rate >= 0) {
        rates.remove(rate);
        rates.prepend(int(set.baudRate));
    } else {
        YV_LOG(1, "The baud rate configuration in the configuration file has been modified!");
    }
    QVector<SerialDataFormat> &formats = m_runConfig.dataFormats;
    const auto format = std::find_if(formats.begin(), formats.end(), [&](const SerialDataFormat &f) {
        return f.dataBits == set.dataBits && f.stopBits == set.stopCode && f.parity == set.parity;
    });
    if (format != formats.end()) {
        const SerialDataFormat chosen = *format;
        formats.erase(format);
        formats.prepend(chosen);
    } else {
        YV_LOG(1, "The serial configuration in the configuration file has been modified!");
    }
}

void yvSVC_findDevice::stop()
{
    m_stopFlag.store(1);
    {
        std::lock_guard<std::mutex> lock(m_waitMutex);
    }
    m_waitCondition.notify_all();
}

bool yvSVC_findDevice::pause(uint32_t ms)
{
    const uint32_t start = platform::tickCount();
    std::unique_lock<std::mutex> lock(m_waitMutex);
    while (!m_stopFlag.load()) {
        const uint32_t spent = platform::ticksSince(start);
        if (spent >= ms)
            return true;
        // Short steps keep an injected clock in charge of the wait.
        m_waitCondition.wait_for(lock, std::chrono::milliseconds(std::min(ms - spent, kIdleStepMs)));
    }
    return false;
}

void yvSVC_findDevice::run()
{
    {
        // Everything the creating thread set up happened before this.
        std::lock_guard<std::mutex> lock(m_waitMutex);
    }
    const int32_t type = m_port.portType;
    if (type != kPortHidDev && type != kPortHidPos && type != kPortSerial) {
        if (!m_stopFlag.load())
            emit signal_noityResult(0, QMap<QString, QString>());
        // The owner's stop request takes this mutex after our last access.
        std::lock_guard<std::mutex> lock(m_waitMutex);
        return;
    }
    // A stop request made before the thread started is kept: the search
    // then ends at its first step and reports nothing.
    m_infoMap.clear();
    uint32_t code = 0;
    if (pause(kStartPauseMs))
        code = type == kPortSerial ? searchSerial() : searchHid();

    if (!m_stopFlag.load()) {
        if (type == kPortSerial && code != 0) {
            _serialConfig set;
            set.baudRate = m_port.serial.baudRate;
            set.dataBits = m_port.serial.dataBits;
            set.stopCode = m_port.serial.stopCode;
            set.parity = m_port.serial.parity;
            emit signal_noityResult(code, m_infoMap, set);
        } else {
            emit signal_noityResult(code, m_infoMap);
        }
    }
    // Idle with the transport open until the owner stops us.
    std::unique_lock<std::mutex> lock(m_waitMutex);
    while (!m_stopFlag.load())
        m_waitCondition.wait_for(lock, std::chrono::milliseconds(kIdleStepMs));
}

uint32_t yvSVC_findDevice::searchHid()
{
    yvCommuClass *transport = new yvCommuClass(m_port);
    m_transport.store(transport);
    if (!transport->yvCommuClass_Open()) {
        YV_LOG(4, "open %s serial failed!", m_portName.toLatin1().constData());
        return 0;
    }
    return searchGroups(true).code;
}

uint32_t yvSVC_findDevice::searchSerial()
{
    bool open = false;
    for (int attempt = 0; attempt < kOpenAttempts && !open; ++attempt) {
        if (attempt > 0) {
            releaseTransport(m_transport.exchange(nullptr));
            if (!pause(kOpenRetryPauseMs))
                return 0;
        }
        yvCommuClass *transport = new yvCommuClass(m_port);
        m_transport.store(transport);
        open = transport->yvCommuClass_Open() != 0;
    }
    if (!open) {
        YV_LOG(4, "open %s serial failed!", m_portName.toLatin1().constData());
        return 0;
    }
    yvCommuClass *transport = m_transport.load();
    for (const int baud : qAsConst(m_runConfig.baudrates)) {
        for (const SerialDataFormat &format : qAsConst(m_runConfig.dataFormats)) {
            if (m_stopFlag.load())
                return 0;
            if (!transport->setSerialParams(baud, format.dataBits, format.stopBits, format.parity)) {
                YV_LOG(2, "change %s serial configs[baud:%d data:%d stop:%d check:%d] failed!",
                       m_portName.toLatin1().constData(), baud, format.dataBits, format.stopBits,
                       format.parity);
                continue;
            }
            const SearchResult result = searchGroups(false);
            if (!result.finished)
                continue;
            if (result.code != 0) {
                // The set that answered, reported with the result.
                m_port.serial.baudRate = uint32_t(baud);
                m_port.serial.dataBits = format.dataBits;
                m_port.serial.stopCode = format.stopBits;
                m_port.serial.parity = format.parity;
            }
            return result.code;
        }
    }
    return 0;
}

yvSVC_findDevice::SearchResult yvSVC_findDevice::searchGroups(bool hid)
{
    bool behindDongle = false;
    int budget = kDongleBudget;
    size_t g = 0;
    while (!m_stopFlag.load()) {
        const AttemptResult attempt = attemptGroup(m_probeGroups[g], behindDongle, hid);
        if (m_stopFlag.load())
            break;
        if (!hid && behindDongle && attempt.programmingRefused)
            return {true, 0};
        const bool answered = hid ? attempt.stepSucceeded : attempt.identifySucceeded;
        if (answered && allAnswered(m_probeGroups[g])) {
            if (g == 0 && !behindDongle) {
                // A dongle: look for the scanner paired with it.
                behindDongle = true;
                if (!hid && !pause(kDongleSettleSerialMs))
                    break;
                g = 1;
                continue;
            }
            if (behindDongle) {
                m_infoMap.insert(QStringLiteral("productName"),
                                 QStringLiteral("Wireless ") +
                                     m_infoMap.value(QStringLiteral("productName")));
                return {true, m_probeGroups[0].kind | m_probeGroups[g].kind};
            }
            return {true, m_probeGroups[g].kind};
        }
        if (!hid && attempt.textModeReached && !attempt.identifySucceeded)
            return {true, 0};
        if (!behindDongle) {
            if (++g >= m_probeGroups.size())
                return {hid, 0};
            continue;
        }
        if (budget == 0) {
            if (m_infoMap.value(QStringLiteral("productType")) == QLatin1String("2"))
                m_infoMap.insert(QStringLiteral("productName"), QStringLiteral("Wireless Dongle"));
            return {true, m_probeGroups[0].kind};
        }
        --budget;
        if (++g >= m_probeGroups.size()) {
            if (!pause(kDongleRestartPauseMs))
                break;
            g = 1;
        }
    }
    return {true, 0};
}

bool yvSVC_findDevice::send(const ProbeCommand &command)
{
    yvCommuClass *transport = m_transport.load();
    return transport && transport->write(command.bytes, command.length) == int(command.length);
}

yvSVC_findDevice::AttemptResult yvSVC_findDevice::attemptGroup(ProbeGroup &group, bool behindDongle, bool hid)
{
    AttemptResult result;
    yvCommuClass *transport = m_transport.load();
    const int timeout = probeTimeout();
    const int kind = int(group.kind);
    auto stopped = [this] { return m_stopFlag.load() != 0; };

    if (behindDongle) {
        for (const ProbeCommand &c : group.enterProgramming) {
            if (stopped())
                return result;
            const bool acknowledged =
                send(c) && !dataAnalysisEntry(c.bytes, c.length, kProtocolBinary, timeout);
            if (!acknowledged && !hid) {
                result.programmingRefused = true;
                return result;
            }
        }
    }

    for (size_t i = 0; i < group.stxQueries.size() && !stopped(); ++i) {
        const ProbeCommand &c = group.stxQueries[i];
        if (!send(c))
            continue;
        const bool ok = !dataAnalysisEntry(c.bytes, c.length, kind, timeout);
        if (!ok)
            break;
        if (i == 1 && !pause(hid ? kStxSettleHidMs : kStxSettleSerialMs))
            return result;
    }

    for (const ProbeCommand &c : group.enterTextMode) {
        if (stopped())
            return result;
        transport->clearReceive();
        if (!send(c))
            continue;
        if (!dataAnalysisEntry(c.bytes, c.length, kind, timeout)) {
            result.textModeReached = true;
            result.stepSucceeded = true;
            break;
        }
    }

    for (ProbeCommand &c : group.identifyCommands) {
        if (stopped())
            return result;
        transport->clearReceive();
        if (!send(c) || dataAnalysisEntry(c.bytes, c.length, kind, timeout))
            break;
        c.answered = 1;
        result.identifySucceeded = true;
        result.stepSucceeded = true;
    }

    for (const ProbeCommand &c : group.leaveTextMode) {
        if (stopped())
            return result;
        transport->clearReceive();
        if (send(c))
            dataAnalysisEntry(c.bytes, c.length, kind, timeout);
    }

    if (behindDongle) {
        for (const ProbeCommand &c : group.leaveProgramming) {
            if (stopped() || !send(c) || dataAnalysisEntry(c.bytes, c.length, kProtocolBinary, timeout))
                break;
        }
    }
    return result;
}

bool yvSVC_findDevice::dataAnalysisEntry(const uint8_t *command, uint32_t length, int kind, int timeoutMs)
{
    yvCommuClass *transport = m_transport.load();
    if (!transport || !command || length == 0)
        return true;
    uint32_t limit = uint32_t(std::max(timeoutMs, 0));
    if (kind == kProtocolText)
        limit += 300;
    else if (kind == kProtocolBinary)
        limit += 500;
    else if (kind != kProtocolStx)
        return true;
    if (kind == kProtocolStx)
        transport->setChecksumMode(1);

    // On a slow serial line the command and the answer take their time on
    // the wire (an info answer is about 290 ms at 2,400 baud): the wait
    // adds the command's line time and that of the answer as it arrives.
    // A silent port waits no longer than before, a talking one at most
    // kAnswerLineBytes' worth more.
    const _commuPortInfo line = transport->portInfo();
    limit += commuLineMs(line, length);
    uint32_t arrived = 0;

    uint8_t buffer[kReplyCapacity + 1] = {};
    uint32_t used = 0;
    // Bytes at the front of the buffer that made no reply by themselves when
    // they were searched (after a silence, or in a full buffer): stray bytes,
    // or the start of a reply still arriving.
    uint32_t kept = 0;
    bool fresh = false; // bytes came in since the buffer was last searched
    const uint32_t start = platform::tickCount();
    uint32_t lastReception = start;
    Analysis outcome = Analysis::Pending;
    while (outcome == Analysis::Pending) {
        if (m_stopFlag.load()) {
            outcome = Analysis::Failed;
            break;
        }
        if (transport->waitData() > 0 && used < kReplyCapacity) {
            // The bytes up to the next silence of the line, with the time
            // they came: a thread held up on a busy machine may get to
            // bytes that came on both sides of a silence at once.
            uint8_t incoming[kReplyCapacity];
            ArrivalSpan span;
            const int n = transport->readBurst(incoming, kReplyCapacity - used, kStaleByteMs, span);
            if (n > 0) {
                if (used > 0 && span.known && uint32_t(span.first - lastReception) > kStaleByteMs) {
                    // The line fell silent after the bytes already in and
                    // before these came: the bytes before the silence are
                    // judged as they were during it.
                    outcome = analyseCollected(command, length, kind, buffer, used, kept, fresh, true);
                }
                if (outcome == Analysis::Pending) {
                    std::memcpy(buffer + used, incoming, size_t(n));
                    used += uint32_t(n);
                    buffer[used] = 0;
                    lastReception = span.known ? span.last : platform::tickCount();
                    fresh = true;
                    arrived = std::min(arrived + uint32_t(n), kAnswerLineBytes);
                }
            }
        }
        // What has arrived is analysed before the time is judged: bytes
        // that came by the deadline count, and their line time extends it.
        if (outcome == Analysis::Pending && used > 0)
            outcome = analyseCollected(command, length, kind, buffer, used, kept, fresh,
                                       platform::ticksSince(lastReception) > kStaleByteMs);
        if (outcome == Analysis::Pending &&
            platform::ticksSince(start) >= limit + commuLineMs(line, arrived)) {
            // Only the one-character query "?" counts as answered by silence.
            outcome =
                kind == kProtocolStx && yvCmd_checkSingleQuery(command, int32_t(length), nullptr, 0) == 0
                    ? Analysis::Answered
                    : Analysis::Failed;
        }
    }
    if (kind == kProtocolStx)
        transport->setChecksumMode(0);
    return outcome != Analysis::Answered;
}

yvSVC_findDevice::Analysis yvSVC_findDevice::analyseCollected(const uint8_t *command, uint32_t length,
                                                              int kind, uint8_t *buffer, uint32_t &used,
                                                              uint32_t &kept, bool &fresh, bool silent)
{
    m_failureNote = FailureNote::None;
    Analysis outcome = analyse(command, length, kind, buffer, used);
    if (outcome == Analysis::Failed && kept > 0) {
        // Kept bytes stand in front, and the failure may be theirs: an
        // "x" in stray text splits an info answer into too many fields.
        // The reply may begin at a later offset.
        const FailureNote own = m_failureNote;
        outcome = searchPast(command, length, kind, buffer, used, kept);
        if (outcome == Analysis::Pending) {
            outcome = Analysis::Failed;
            m_failureNote = own;
        }
    } else if (outcome == Analysis::Pending && used > 1 && fresh &&
               (used >= kReplyCapacity || silent)) {
        // Silence after bytes that make no reply, or no room for more:
        // stray bytes may stand before one. Every later offset is tried;
        // a reply still arriving (a pause inside it) keeps all bytes.
        fresh = false;
        outcome = searchPast(command, length, kind, buffer, used, kept);
        if (outcome == Analysis::Pending) {
            kept = used;
            if (used >= kReplyCapacity) {
                // A full buffer of noise: its older half makes room for
                // what is still coming, so that a backlog larger than
                // the buffer is worked through within the limit. The
                // newer half is kept: a reply may have begun in it.
                const uint32_t drop = used / 2;
                std::memmove(buffer, buffer + drop, used - drop);
                used -= drop;
                kept -= drop;
                buffer[used] = 0;
            }
        }
    }
    // Why an analysis failed is logged once, when it ends the wait.
    if (outcome == Analysis::Failed && m_failureNote == FailureNote::Command)
        YV_LOG(4, "cmd error!");
    else if (outcome == Analysis::Failed && m_failureNote == FailureNote::InfoFields)
        YV_LOG(1, "Device get info data error!");
    return outcome;
}

yvSVC_findDevice::Analysis yvSVC_findDevice::analyse(const uint8_t *command, uint32_t length, int kind,
                                                     const uint8_t *reply, uint32_t replyLength)
{
    switch (kind) {
    case kProtocolText:
        return analyseText(command, length, reply, replyLength);
    case kProtocolBinary:
        return analyseBinary(command, length, reply, replyLength);
    case kProtocolStx:
        return analyseStx(command, length, reply, replyLength);
    default:
        return Analysis::Failed;
    }
}

yvSVC_findDevice::Analysis yvSVC_findDevice::searchPast(const uint8_t *command, uint32_t length, int kind,
                                                        const uint8_t *reply, uint32_t replyLength,
                                                        uint32_t kept)
{
    for (uint32_t skip = 1; skip < replyLength; ++skip) {
        // A text reply begins with "{" ("{YV:", "{!}"), and its "!{A|"
        // marker is found wherever it stands: an offset at another byte
        // analyses as the next offset that holds one, so only those are
        // tried. A noisy buffer is searched in a fraction of the time.
        if (kind == kProtocolText && reply[skip] != '{' && reply[skip] != '!')
            continue;
        m_failureNote = FailureNote::None;
        const Analysis outcome = analyse(command, length, kind, reply + skip, replyLength - skip);
        // A failure that begins inside the kept bytes may be theirs; one
        // that begins after them is the reply's own.
        if (outcome == Analysis::Answered || (outcome == Analysis::Failed && skip >= kept))
            return outcome;
    }
    return Analysis::Pending;
}

yvSVC_findDevice::Analysis yvSVC_findDevice::analyseText(const uint8_t *command, uint32_t length,
                                                         const uint8_t *reply, uint32_t replyLength)
{
    if (yvCmd_isAck(reply, int32_t(replyLength)))
        return Analysis::Answered;
    yvList *answer = yvCmd_parseReply(reply, int32_t(replyLength));
    if (!answer || yvList_isEmpty(answer)) {
        yvCmd_freeList(&answer);
        return Analysis::Pending;
    }
    yvList *sent = yvCmd_parseReply(command, int32_t(length));
    if (!sent || yvList_isEmpty(sent)) {
        m_failureNote = FailureNote::Command;
        yvCmd_freeList(&answer);
        yvCmd_freeList(&sent);
        return Analysis::Failed;
    }
    Analysis outcome = Analysis::Pending;
    if (yvCmd_node(yvList_tail(answer))->codeValue == yvCmd_node(yvList_tail(sent))->codeValue) {
        for (yvListNode *n = yvList_head(answer); n; n = yvNode_next(n)) {
            const CommandNode *node = yvCmd_node(n);
            if (std::strcmp(node->code, "INF_HW") == 0)
                m_infoMap.insert(QStringLiteral("productName"), nodeValue(node));
            else if (std::strcmp(node->code, "INFPLT") == 0)
                m_infoMap.insert(QStringLiteral("platform"), nodeValue(node));
            else if (std::strcmp(node->code, "INF_SN") == 0)
                m_infoMap.insert(QStringLiteral("serialID"), nodeValue(node));
        }
        outcome = Analysis::Answered;
    }
    yvCmd_freeList(&answer);
    yvCmd_freeList(&sent);
    return outcome;
}

yvSVC_findDevice::Analysis yvSVC_findDevice::analyseBinary(const uint8_t *command, uint32_t length,
                                                           const uint8_t *reply, uint32_t replyLength)
{
    if (length < 2 || reply[0] != kFrameStart || reply[replyLength - 1] != kFrameEnd)
        return Analysis::Pending;
    BinaryReply *frame = yvCmd_parseBinaryFrame(command[1], reply, int32_t(replyLength));
    if (!frame)
        return Analysis::Pending;
    if (!frame->ok) {
        yvCmd_freeBinaryReply(frame);
        return Analysis::Pending;
    }
    if (command[1] != kFrameIdentify) {
        yvCmd_freeBinaryReply(frame);
        return Analysis::Answered;
    }
    // Identity bytes: product ID (u16), product type, section, software and
    // hardware version (u32 each), then the 12-byte serial number. The
    // record's value area is zero-filled, so a short identity reads zeros.
    const uint8_t *id = frame->value;
    const uint32_t idLength = std::min<uint32_t>(frame->length, sizeof frame->value);
    Analysis outcome = Analysis::Failed;
    if ((id[2] == 1 || id[2] == 2) && id[3] == 2) {
        m_infoMap.insert(QStringLiteral("productName"), QStringLiteral("Wireless"));
        m_infoMap.insert(QStringLiteral("platform"), QString());
        m_infoMap.insert(QStringLiteral("serialID"), QStringLiteral("00000000"));
        m_infoMap.insert(QStringLiteral("productType"), QString::number(id[2]));
        m_infoMap.insert(QStringLiteral("productSection"), QString::number(id[3]));
        m_infoMap.insert(QStringLiteral("productsfv"), QString::number(littleEndian(id + 4, 4)));
        m_infoMap.insert(QStringLiteral("producthwv"), QString::number(littleEndian(id + 8, 4)));
        m_infoMap.insert(QStringLiteral("product_id"), QString::number(littleEndian(id, 2)));
        if (idLength > 23)
            m_infoMap.insert(QStringLiteral("serianNumber"), deviceText(id + 12, 12));
        outcome = Analysis::Answered;
    }
    yvCmd_freeBinaryReply(frame);
    return outcome;
}

yvSVC_findDevice::Analysis yvSVC_findDevice::analyseStx(const uint8_t *command, uint32_t length,
                                                        const uint8_t *reply, uint32_t replyLength)
{
    if (command[0] == kStx) {
        if (command[length - 1] != kEtx)
            return Analysis::Pending;
        StxReply *record = yvCmd_parseStxReply(command, int32_t(length), reply, int32_t(replyLength));
        if (!record)
            return Analysis::Pending;
        if (!record->ok) {
            yvCmd_freeStxReply(record);
            return Analysis::Pending;
        }
        const QString text =
            deviceText(record->text, std::min<uint32_t>(record->length, sizeof record->text));
        if (contains(command, length, "RBBBB26")) {
            m_infoMap.insert(QStringLiteral("productName"), text);
            m_infoMap.insert(QStringLiteral("platform"), QString());
        }
        if (contains(command, length, "RBBB249"))
            m_infoMap.insert(QStringLiteral("serialID"),
                             record->text[0] == 0 ? QStringLiteral("00000000") : text);
        yvCmd_freeStxReply(record);
        return Analysis::Answered;
    }
    if (command[0] == kEnterTextMode)
        return contains(reply, replyLength, kTextPrompt) ? Analysis::Answered : Analysis::Pending;
    if (command[0] == kLeaveTextMode) {
        pause(kLeaveTextModePauseMs);
        return Analysis::Answered;
    }
    if (contains(command, length, "info") && contains(reply, replyLength, kTextPrompt)) {
        const QStringList fields = deviceText(reply, replyLength).split(QLatin1Char('x'), Qt::KeepEmptyParts);
        if (fields.size() != 6) {
            m_failureNote = FailureNote::InfoFields;
            return Analysis::Failed;
        }
        const QString &firmware = fields[3];
        m_infoMap.insert(QStringLiteral("productName"), fields[4]);
        m_infoMap.insert(QStringLiteral("platform"), QString());
        m_infoMap.insert(QStringLiteral("serialID"), QStringLiteral("00000000"));
        m_infoMap.insert(QStringLiteral("productsfv1"),
                         firmware.size() > 12 ? firmware.mid(10, firmware.size() - 12) : QString());
        return Analysis::Answered;
    }
    return Analysis::Pending;
}

void yvSVC_stopFinder(yvSVC_findDevice *finder)
{
    if (!finder)
        return;
    finder->stop();
    finder->quit();
    if (!finder->wait(kFinderStopWaitMs)) {
        YV_LOG(1, "a finder did not end within %lu ms; terminated", kFinderStopWaitMs);
        finder->terminate();
        finder->wait();
    }
    delete finder;
}
