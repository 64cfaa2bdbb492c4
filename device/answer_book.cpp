#include "device/answer_book.h"

#include "device/command_codes.h"
#include "device/protocol_kind.h"
#include "device/stx_reply.h"

#include <cstring>

namespace {

using ListPtr = std::shared_ptr<yvList>;

ListPtr parsedList(const QByteArray &bytes)
{
    yvList *list = yvCmd_parseReply(reinterpret_cast<const uint8_t *>(bytes.constData()), int32_t(bytes.size()));
    return ListPtr(list, [](yvList *l) { yvCmd_freeList(&l); });
}

const CommandNode *nodeOf(const yvListNode *n)
{
    return static_cast<const CommandNode *>(n);
}

// Whether a node of a text answer may answer a node of the command with
// its code. In the "!{A|" form "CODE!" takes a value sent or a bare code
// (a special set), never a query; the other answers may answer either.
bool fitsNode(const CommandNode *answer, const CommandNode *sent, bool answerForm)
{
    if (answer->codeValue != sent->codeValue)
        return false;
    if (answerForm && answer->status == kCmdReplyAck && answer->ackFlag == 1)
        return sent->status != kCmdQuery;
    return true;
}

// A text answer names the command when every one of its items answers an
// item of the command; one without items (a command refused whole) names
// none.
ReplyClaim textClaim(const yvList *sent, const yvList *reply, bool answerForm)
{
    if (!reply || reply->count == 0)
        return ReplyClaim::Bare;
    if (!sent || sent->count == 0)
        return ReplyClaim::Other;
    for (const yvListNode *r = reply->head; r; r = r->next) {
        bool fits = false;
        for (const yvListNode *s = sent->head; s && !fits; s = s->next)
            fits = fitsNode(nodeOf(r), nodeOf(s), answerForm);
        if (!fits)
            return ReplyClaim::Other;
    }
    return ReplyClaim::Names;
}

bool startsWith(const uint8_t *bytes, int32_t length, const char *text)
{
    const int32_t n = int32_t(std::strlen(text));
    return length >= n && std::memcmp(bytes, text, size_t(n)) == 0;
}

// bytes are the start of text (fewer bytes than it).
bool beginsText(const uint8_t *bytes, int32_t length, const char *text)
{
    const int32_t n = int32_t(std::strlen(text));
    return length < n && std::memcmp(bytes, text, size_t(length)) == 0;
}

const uint8_t *u8(const QByteArray &b)
{
    return reinterpret_cast<const uint8_t *>(b.constData());
}

} // namespace

struct AnswerBook::Entry
{
    uint64_t id = 0;
    uint64_t tag = 0;
    QByteArray bytes;
    ListPtr sent; // a text command, parsed
    bool current = false;
    uint32_t expires = 0;
};

struct AnswerBook::Lane
{
    uint32_t kind = 0;
    QVector<Entry> owed;       // in the order the commands went out
    QVector<QByteArray> held;  // frames that name no command, in order
};

namespace {

struct FrameView
{
    uint32_t kind;
    const QByteArray &bytes;
    ListPtr list; // a text answer, parsed
    bool answerForm = false;
};

} // namespace

static ReplyClaim claim(uint32_t kind, const QByteArray &command, const yvList *sent, const FrameView &frame)
{
    switch (kind) {
    case kProtocolStx:
        return yvCmd_stxClaim(u8(command), int32_t(command.size()), u8(frame.bytes), int32_t(frame.bytes.size()));
    case kProtocolBinary:
        return yvCmd_binaryClaim(u8(command), int32_t(command.size()), u8(frame.bytes),
                                 int32_t(frame.bytes.size()));
    case kProtocolText:
        return textClaim(sent, frame.list.get(), frame.answerForm);
    default:
        return ReplyClaim::Other;
    }
}

AnswerBook::AnswerBook() = default;

AnswerBook::~AnswerBook()
{
    clear();
}

void AnswerBook::clear()
{
    qDeleteAll(m_lanes);
    m_lanes.clear();
    m_currentId = 0;
    m_currentKind = 0;
}

AnswerBook::Lane &AnswerBook::lane(uint32_t kind)
{
    for (Lane *l : m_lanes)
        if (l->kind == kind)
            return *l;
    m_lanes.append(new Lane);
    m_lanes.last()->kind = kind;
    return *m_lanes.last();
}

int AnswerBook::owed() const
{
    int n = 0;
    for (const Lane *l : m_lanes)
        n += l->owed.size();
    return n;
}

namespace {

AnswerBook::Settled settledOf(const AnswerBook::Entry &e, const QByteArray &frame)
{
    AnswerBook::Settled s;
    s.id = e.id;
    s.tag = e.tag;
    s.current = e.current;
    s.frame = frame;
    return s;
}

AnswerBook::Settled unclearOf(const AnswerBook::Entry &e)
{
    AnswerBook::Settled s = settledOf(e, QByteArray());
    s.unclear = true;
    return s;
}

} // namespace

QVector<AnswerBook::Settled> AnswerBook::closeHeld(Lane &l)
{
    QVector<Settled> out;
    const int m = l.held.size();
    if (m == 0)
        return out;
    // Some of the commands owed have had their answers, which of them
    // cannot be told: every one is unclear, and none is owed any more -- a
    // command kept owed would take the answer of a later one in its place
    // and pass the doubt on to every command after it.
    for (const Entry &e : l.owed) {
        out << unclearOf(e);
        if (e.current)
            m_currentId = 0;
    }
    l.owed.clear();
    l.held.clear();
    return out;
}

QVector<AnswerBook::Settled> AnswerBook::begin(uint32_t kind, const QByteArray &bytes, uint64_t tag, uint32_t now,
                                               uint64_t *id, bool owedAfter)
{
    QVector<Settled> out;
    for (Lane *l : m_lanes) {
        out << closeHeld(*l);
        // An answer owed for longer is taken as lost.
        for (int i = l->owed.size() - 1; i >= 0; --i)
            if (!l->owed[i].current && int32_t(now - l->owed[i].expires) >= 0)
                l->owed.remove(i);
    }
    Lane &l = lane(kind);
    while (l.owed.size() >= kMaxOwed)
        l.owed.removeFirst();
    Entry e;
    e.id = ++m_nextId;
    e.tag = tag;
    e.bytes = bytes;
    e.current = true;
    if (kind == kProtocolText)
        e.sent = parsedList(bytes);
    l.owed.append(e);
    m_currentId = e.id;
    m_currentKind = kind;
    m_currentOwedAfter = owedAfter;
    if (id)
        *id = e.id;
    return out;
}

AnswerBook::Arrival AnswerBook::arrive(uint32_t kind, const QByteArray &frame)
{
    Arrival out;
    Lane &l = lane(kind);
    auto viewOf = [kind](const QByteArray &bytes) {
        FrameView v{kind, bytes, nullptr};
        if (kind == kProtocolText) {
            v.list = parsedList(bytes);
            v.answerForm = bytes.startsWith("!{A|");
        }
        return v;
    };
    const FrameView view = viewOf(frame);
    auto claimFor = [&](const Entry &e) { return claim(kind, e.bytes, e.sent.get(), view); };
    // The frames held answer the first `count` commands, one each in order,
    // when each may answer the command in its place; otherwise which is
    // whose cannot be told.
    auto placeHeld = [&](int count) {
        bool inOrder = l.held.size() == count;
        for (int i = 0; inOrder && i < count; ++i)
            inOrder = claim(kind, l.owed[i].bytes, l.owed[i].sent.get(), viewOf(l.held[i])) != ReplyClaim::Other;
        for (int i = 0; i < count; ++i)
            out.settled << (inOrder ? settledOf(l.owed[i], l.held[i]) : unclearOf(l.owed[i]));
        l.held.clear();
    };
    auto take = [&](int count) {
        for (int i = 0; i < count; ++i)
            if (l.owed[i].current)
                m_currentId = 0;
        l.owed.erase(l.owed.begin(), l.owed.begin() + count);
    };

    int named = -1;
    int alsoNamed = -1; // a later command the frame names as well
    for (int i = 0; i < l.owed.size() && alsoNamed < 0; ++i)
        if (claimFor(l.owed[i]) == ReplyClaim::Names)
            (named < 0 ? named : alsoNamed) = i;
    if (named >= 0 && alsoNamed < 0) {
        // The frames held came before it: the answers of the commands
        // before it, one each in order, or, where they cannot be matched so,
        // of none of them for certain. Commands before it without a frame
        // have lost their answers.
        if (!l.held.isEmpty())
            placeHeld(named);
        out.settled << settledOf(l.owed[named], frame);
        take(named + 1);
        return out;
    }

    // A frame that names no command, or several (the same code written
    // twice): whose it is waits for the frames after it.
    int candidates = alsoNamed >= 0 ? 2 : 0;
    int first = -1;
    for (int i = 0; i < l.owed.size() && alsoNamed < 0; ++i) {
        if (claimFor(l.owed[i]) == ReplyClaim::Bare) {
            ++candidates;
            if (first < 0)
                first = i;
        }
    }
    if (candidates == 0) {
        out.dropped = true;
        return out;
    }
    if (candidates == 1 && l.held.isEmpty()) {
        // Only one command may take it; commands before it that cannot take
        // it have lost their answers (they come in order).
        out.settled << settledOf(l.owed[first], frame);
        take(first + 1);
        return out;
    }
    l.held.append(frame);
    if (l.held.size() < l.owed.size()) {
        out.held = true;
        return out;
    }
    // As many frames as commands owed: each answers the command in its
    // place.
    const int n = l.owed.size();
    placeHeld(n);
    take(n);
    return out;
}

QVector<AnswerBook::Settled> AnswerBook::finish(uint32_t now)
{
    QVector<Settled> out;
    if (m_currentId == 0)
        return out;
    Lane &l = lane(m_currentKind);
    out = closeHeld(l);
    for (int i = l.owed.size() - 1; i >= 0; --i) {
        Entry &e = l.owed[i];
        if (e.id != m_currentId)
            continue;
        e.current = false;
        e.expires = now + kOwedMs;
        if (!m_currentOwedAfter)
            l.owed.remove(i);
    }
    m_currentId = 0;
    return out;
}

int32_t AnswerBook::frameAt(const uint8_t *bytes, int32_t length, uint32_t *kind)
{
    if (!bytes || length <= 0)
        return 0;
    if (bytes[0] == kFrameStart) {
        if (length < 4)
            return 0;
        const int32_t payload = int32_t(bytes[2] | bytes[3] << 8);
        // No device answers with a longer frame: such a start byte is noise.
        if (payload > kMaxAnswerPayload)
            return -1;
        const int32_t n = payload + kFrameOverhead;
        if (n > length)
            return 0;
        if (!yvCmd_isBinaryFrame(bytes, n))
            return -1;
        *kind = kProtocolBinary;
        return n;
    }
    if (bytes[0] == kStx || (bytes[0] == '!' && length >= 2 && bytes[1] == kStx)) {
        *kind = kProtocolStx;
        return yvCmd_stxFrameLength(bytes, length);
    }
    if (startsWith(bytes, length, "{YV:")) {
        const auto *end = static_cast<const uint8_t *>(std::memchr(bytes, '}', size_t(length)));
        if (!end)
            return 0;
        *kind = kProtocolText;
        return int32_t(end - bytes) + 1;
    }
    if (startsWith(bytes, length, "!{A|")) {
        uint32_t consumed = 0;
        yvList *list = yvCmd_parseReply(bytes, length, &consumed);
        if (!list)
            return 0;
        yvCmd_freeList(&list);
        *kind = kProtocolText;
        return int32_t(consumed);
    }
    if ((bytes[0] == '!' && length == 1) || beginsText(bytes, length, "{YV:") || beginsText(bytes, length, "!{A|"))
        return 0;
    return -1;
}
