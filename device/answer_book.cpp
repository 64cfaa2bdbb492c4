#include "device/answer_book.h"

#include "device/command_codes.h"
#include "device/protocol_kind.h"
#include "device/stx_reply.h"

#include <cstring>
#include <vector>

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
    bool step = false;            // a step query
    uint64_t arrivalsAtBegin = 0; // the lane's arrivals when it went out
};

struct AnswerBook::Held
{
    QByteArray frame;
    // The owed commands it may answer (their ids), as it stood when it came:
    // those it names, else those a frame that names nothing may answer.
    QVector<uint64_t> fits;
};

struct AnswerBook::Lane
{
    uint32_t kind = 0;
    QVector<Entry> owed; // in the order the commands went out
    QVector<Held> held;  // frames not yet told whose, in the order they came
    uint64_t arrivals = 0;
    // Commands were dropped past kMaxOwed: frames that name no single
    // command cannot be placed until one that does comes.
    bool outOfStep = false;
    // The commands dropped meanwhile (one of each), whose answers may still
    // come: a frame one of them may take is no sign of the lane's step. Past
    // kMaxGone of them no frame is, until the book is cleared.
    QVector<Entry> gone;
    bool goneFull = false;
    // Out of step, a frame came that the command in flight may take.
    bool doubt = false;
    // Queries this unit answered so that the answer named them, and that
    // answer: other queries a step may ask when the default one is owed
    // itself (a unit silent for a while owes it) or does not put the lane
    // in step.
    struct Learned
    {
        QByteArray query;
        QByteArray answer;
    };
    QVector<Learned> learned;
    // The default step query went without an answer that named it (the
    // unit left it unanswered, or answered it bare): asked again, it would
    // tell nothing, so a learned query goes in its place until it is
    // answered so again.
    bool stepQueryMute = false;
};

namespace {

struct FrameView
{
    uint32_t kind;
    const QByteArray &bytes;
    ListPtr list; // a text answer, parsed
    bool answerForm = false;
};

FrameView viewOf(uint32_t kind, const QByteArray &frame)
{
    FrameView view{kind, frame, nullptr};
    if (kind == kProtocolText) {
        view.list = parsedList(frame);
        view.answerForm = frame.startsWith("!{A|");
    }
    return view;
}

ReplyClaim claim(uint32_t kind, const QByteArray &command, const yvList *sent, const FrameView &frame)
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

AnswerBook::Settled settledOf(const AnswerBook::Entry &e)
{
    AnswerBook::Settled s;
    s.id = e.id;
    s.tag = e.tag;
    s.current = e.current;
    return s;
}

// Which of the owed commands the frames held may answer, over every way
// they can be the answers: in order, one each, every frame some command's,
// each to a command it fits. The commands and frames are few (the owed
// commands are bounded); the table is (owed + 1) x (held + 1).
struct Placement
{
    bool possible = false; // some way places every frame
    // Per command: the frame it gets in every way (-1: none such), whether
    // some way gives it a frame, and whether some way gives it none.
    QVector<int> certain;
    QVector<bool> maySome;
    QVector<bool> mayNone;
};

Placement place(const QVector<AnswerBook::Entry> &owed, const QVector<AnswerBook::Held> &held)
{
    const int n = owed.size();
    const int m = held.size();
    auto fit = [&](int i, int j) { return held[j].fits.contains(owed[i].id); };
    const int w = m + 1;
    // pre: frames [0, j) placed among commands [0, i); suf: frames [j, m)
    // among commands [i, n).
    std::vector<char> pre(size_t(n + 1) * size_t(w), 0), suf(size_t(n + 1) * size_t(w), 0);
    auto P = [&](int i, int j) -> char & { return pre[size_t(i) * size_t(w) + size_t(j)]; };
    auto S = [&](int i, int j) -> char & { return suf[size_t(i) * size_t(w) + size_t(j)]; };
    P(0, 0) = 1;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= m; ++j)
            P(i + 1, j) = P(i, j) || (j > 0 && P(i, j - 1) && fit(i, j - 1));
    S(n, m) = 1;
    for (int i = n - 1; i >= 0; --i)
        for (int j = 0; j <= m; ++j)
            S(i, j) = S(i + 1, j) || (j < m && S(i + 1, j + 1) && fit(i, j));
    Placement out;
    out.possible = P(n, m);
    out.certain.fill(-1, n);
    out.maySome.fill(false, n);
    out.mayNone.fill(false, n);
    if (!out.possible)
        return out;
    for (int i = 0; i < n; ++i) {
        int frames = 0;
        int which = -1;
        for (int j = 0; j < m; ++j) {
            if (fit(i, j) && P(i, j) && S(i + 1, j + 1)) {
                ++frames;
                which = j;
            }
        }
        for (int j = 0; j <= m && !out.mayNone[i]; ++j)
            out.mayNone[i] = P(i, j) && S(i + 1, j);
        out.maySome[i] = frames > 0;
        if (frames == 1 && !out.mayNone[i])
            out.certain[i] = which;
    }
    return out;
}

} // namespace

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

const AnswerBook::Lane *AnswerBook::findLane(uint32_t kind) const
{
    for (const Lane *l : m_lanes)
        if (l->kind == kind)
            return l;
    return nullptr;
}

int AnswerBook::owed() const
{
    int n = 0;
    for (const Lane *l : m_lanes)
        n += l->owed.size();
    return n;
}

int AnswerBook::owed(uint32_t kind) const
{
    const Lane *l = findLane(kind);
    return l ? l->owed.size() : 0;
}

bool AnswerBook::needsStep(uint32_t kind) const
{
    const Lane *l = findLane(kind);
    // Out of step, every answer that names nothing stays unclear until an
    // answer names a command, also once nothing is owed any more.
    if (!l || (l->owed.isEmpty() && !l->outOfStep))
        return false;
    if (!l->owed.isEmpty() && l->owed.last().current)
        return false;
    // A step query is out and the unit has said nothing since: another one
    // would only wait as long for nothing. Its answer, once it comes, puts
    // the lane in step.
    for (const Entry &e : l->owed)
        if (e.step && l->arrivals == e.arrivalsAtBegin)
            return false;
    return true;
}

QByteArray AnswerBook::answered(Lane &l, const Entry &e, const QByteArray &frame)
{
    noteSettled(l, e, &frame);
    return frame;
}

void AnswerBook::noteSettled(Lane &l, const Entry &e, const QByteArray *frame)
{
    // Whether the command's answer named it: only such an answer can put the
    // lane in step when the command is asked as a step query.
    const bool named = frame && claim(l.kind, e.bytes, e.sent.get(), viewOf(l.kind, *frame)) == ReplyClaim::Names;
    if (e.bytes == stepQuery(l.kind)) {
        l.stepQueryMute = !named;
        return;
    }
    if (!answerNamesCommand(l.kind, e.bytes))
        return;
    int known = -1;
    for (int i = 0; i < l.learned.size() && known < 0; ++i)
        if (l.learned[i].query == e.bytes)
            known = i;
    if (named) {
        if (known >= 0) {
            l.learned[known].answer = *frame;
            return;
        }
        l.learned.append(Lane::Learned{e.bytes, *frame});
        if (l.learned.size() > kMaxLearned)
            l.learned.removeFirst();
        return;
    }
    // Answered without its name (a bare acknowledgement), or asked as a
    // step and left without an answer of its own: it puts the lane in step
    // no more. Another command's frame that could not be told from its own
    // says nothing of it.
    if (known >= 0 && (frame || e.step))
        l.learned.remove(known);
}

QByteArray AnswerBook::stepQueryFor(uint32_t kind) const
{
    const QByteArray seed = stepQuery(kind);
    const Lane *l = findLane(kind);
    if (!l)
        return seed;
    // A query fits when no owed command is the same query or would take
    // its answer for its own: its answer then names it alone. Out of step,
    // no command that went may either, or its answer would be no sign of
    // the lane's step.
    auto clashes = [&](const QVector<Entry> &commands, const QByteArray &query, const FrameView &view) {
        for (const Entry &e : commands) {
            if (e.bytes == query)
                return true;
            if (!view.bytes.isEmpty() && claim(kind, e.bytes, e.sent.get(), view) == ReplyClaim::Names)
                return true;
        }
        return false;
    };
    auto fits = [&](const QByteArray &query, const QByteArray &answer) {
        const FrameView view = viewOf(kind, answer);
        return !clashes(l->owed, query, view) && !(l->outOfStep && clashes(l->gone, query, view));
    };
    // The default query, unless the unit left it without an answer that
    // named it: then a query it answered so goes first.
    if (!l->stepQueryMute && fits(seed, QByteArray()))
        return seed;
    for (const Lane::Learned &known : l->learned)
        if (fits(known.query, known.answer))
            return known.query;
    return seed;
}

bool AnswerBook::owesAlike(uint32_t kind, const QByteArray &command) const
{
    const Lane *l = findLane(kind);
    if (!l)
        return false;
    for (const Entry &e : l->owed)
        if (e.bytes == command)
            return true;
    return false;
}

void AnswerBook::take(Lane &l, int count)
{
    for (int i = 0; i < count; ++i)
        if (l.owed[i].id == m_currentId)
            m_currentId = 0;
    l.owed.erase(l.owed.begin(), l.owed.begin() + count);
}

void AnswerBook::settleUnclear(Lane &l, int count, QVector<Settled> *out)
{
    for (int i = 0; i < count; ++i) {
        Settled s = settledOf(l.owed[i]);
        s.unclear = true;
        noteSettled(l, l.owed[i], nullptr);
        *out << s;
    }
    take(l, count);
}

void AnswerBook::resolve(Lane &l, QVector<Settled> *out)
{
    if (l.held.isEmpty())
        return;
    const Placement p = place(l.owed, l.held);
    if (!p.possible) {
        // More frames than the commands they fit can have had: one of them
        // answers no command owed (a unit that answered twice, say). Whose
        // each is cannot be told; every command a frame fits is unclear.
        int last = -1;
        for (int i = 0; i < l.owed.size(); ++i)
            for (const Held &h : qAsConst(l.held))
                if (h.fits.contains(l.owed[i].id))
                    last = i;
        settleUnclear(l, last + 1, out);
        l.held.clear();
        return;
    }
    // The last command whose frame is told: the frames before its frame are
    // the answers of the commands before it, whatever else is; no later
    // frame can be theirs.
    int k = -1;
    for (int i = 0; i < l.owed.size(); ++i)
        if (p.certain[i] >= 0)
            k = i;
    if (k < 0)
        return;
    for (int i = 0; i <= k; ++i) {
        Settled s = settledOf(l.owed[i]);
        if (p.certain[i] >= 0)
            s.frame = answered(l, l.owed[i], l.held[p.certain[i]].frame);
        else if (!p.maySome[i])
            s.lost = true;
        else
            s.unclear = true;
        if (s.lost || s.unclear)
            noteSettled(l, l.owed[i], nullptr);
        *out << s;
    }
    const int frames = p.certain[k] + 1;
    take(l, k + 1);
    l.held.erase(l.held.begin(), l.held.begin() + frames);
    // The frames left may answer only the commands left.
    for (Held &h : l.held) {
        for (int f = h.fits.size() - 1; f >= 0; --f) {
            bool left = false;
            for (const Entry &e : qAsConst(l.owed))
                left = left || e.id == h.fits[f];
            if (!left)
                h.fits.remove(f);
        }
    }
}

QVector<AnswerBook::Settled> AnswerBook::begin(uint32_t kind, const QByteArray &bytes, uint64_t tag, uint64_t *id,
                                               bool step)
{
    QVector<Settled> out;
    if (m_currentId != 0) {
        // The last command's wait was never ended: it is owed like any
        // other.
        for (Lane *l : m_lanes)
            for (Entry &e : l->owed)
                e.current = false;
        m_currentId = 0;
    }
    Lane &l = lane(kind);
    if (l.owed.size() >= kMaxOwed) {
        // The oldest goes: which of the frames held were its cannot be told
        // any more, so the lane is out of step until a frame names a
        // command, and no command that went.
        const int count = l.owed.size() - kMaxOwed + 1;
        for (int i = 0; i < count; ++i) {
            bool known = false;
            for (const Entry &g : qAsConst(l.gone))
                known = known || g.bytes == l.owed[i].bytes;
            if (known)
                continue;
            if (l.gone.size() >= kMaxGone)
                l.goneFull = true;
            else
                l.gone.append(l.owed[i]);
        }
        settleUnclear(l, count, &out);
        l.held.clear();
        l.outOfStep = true;
    }
    Entry e;
    e.id = ++m_nextId;
    e.tag = tag;
    e.bytes = bytes;
    e.current = true;
    e.step = step;
    e.arrivalsAtBegin = l.arrivals;
    if (kind == kProtocolText)
        e.sent = parsedList(bytes);
    l.owed.append(e);
    m_currentId = e.id;
    m_currentKind = kind;
    if (id)
        *id = e.id;
    return out;
}

AnswerBook::Arrival AnswerBook::arrive(uint32_t kind, const QByteArray &frame)
{
    Arrival out;
    Lane &l = lane(kind);
    ++l.arrivals;
    const FrameView view = viewOf(kind, frame);
    QVector<uint64_t> named;
    QVector<uint64_t> bare;
    for (const Entry &e : qAsConst(l.owed)) {
        const ReplyClaim c = claim(kind, e.bytes, e.sent.get(), view);
        if (c == ReplyClaim::Names)
            named << e.id;
        else if (c == ReplyClaim::Bare)
            bare << e.id;
    }
    const QVector<uint64_t> &fits = named.isEmpty() ? bare : named;
    if (fits.isEmpty()) {
        out.dropped = true;
        return out;
    }
    if (l.outOfStep) {
        bool mayBeGone = l.goneFull;
        for (const Entry &g : qAsConst(l.gone))
            mayBeGone = mayBeGone || claim(kind, g.bytes, g.sent.get(), view) == ReplyClaim::Names;
        if (named.size() == 1) {
            int k = 0;
            while (l.owed[k].id != named.first())
                ++k;
            if (mayBeGone) {
                // It may as well be the answer of a command that went (the
                // same item's code alone): the command it names and those
                // before it are unclear, and the lane stays out of step.
                settleUnclear(l, k + 1, &out.settled);
                out.dropped = true;
                return out;
            }
            // Back in step: the commands before it had their answers among
            // frames that could not be placed, or none.
            settleUnclear(l, k, &out.settled);
            Settled s = settledOf(l.owed.first());
            s.frame = answered(l, l.owed.first(), frame);
            out.settled << s;
            take(l, 1);
            l.outOfStep = false;
            l.doubt = false;
            l.gone.clear();
            l.goneFull = false;
            return out;
        }
        // Whose it is cannot be told.
        out.dropped = true;
        if (m_currentId != 0 && fits.contains(m_currentId))
            l.doubt = true;
        return out;
    }
    l.held.append(Held{frame, fits});
    const int before = l.held.size();
    resolve(l, &out.settled);
    // Frames are settled from the front: it is still held unless every
    // frame was.
    out.held = before - l.held.size() < before;
    return out;
}

QVector<AnswerBook::Settled> AnswerBook::finish()
{
    QVector<Settled> out;
    if (m_currentId == 0)
        return out;
    Lane &l = lane(m_currentKind);
    int c = -1;
    for (int i = 0; i < l.owed.size(); ++i)
        if (l.owed[i].id == m_currentId)
            c = i;
    m_currentId = 0;
    if (c < 0)
        return out;
    Entry &e = l.owed[c];
    bool mayBeItsAnswer = l.doubt;
    if (!l.held.isEmpty()) {
        const Placement p = place(l.owed, l.held);
        mayBeItsAnswer = mayBeItsAnswer || !p.possible || p.maySome[c];
    }
    l.doubt = false;
    if (mayBeItsAnswer) {
        Settled s = settledOf(e);
        s.unclear = true;
        out << s;
    }
    // It stays owed: its answer may still come, and is then told late.
    e.current = false;
    return out;
}

bool AnswerBook::answerNamesCommand(uint32_t kind, const QByteArray &command)
{
    switch (kind) {
    case kProtocolStx:
        return yvCmd_stxAnswerNamesCommand(u8(command), int32_t(command.size()));
    case kProtocolBinary:
        return command.size() >= 2 && (uint8_t(command[1]) == kFrameReadParameter ||
                                       uint8_t(command[1]) == kFrameIdentify);
    case kProtocolText: {
        const ListPtr list = parsedList(command);
        if (!list || list->count == 0)
            return false;
        for (const yvListNode *n = list->head; n; n = n->next)
            if (nodeOf(n)->status != kCmdQuery)
                return false;
        return true;
    }
    default:
        return true;
    }
}

QByteArray AnswerBook::stepQuery(uint32_t kind)
{
    switch (kind) {
    case kProtocolStx:
        // The unit's product information: a text no other answer carries.
        return QByteArray("\x02RBBBB26\x03");
    case kProtocolBinary:
        return yvCmd_buildBinaryFrame(kFrameIdentify, nullptr, 0);
    case kProtocolText:
        return QByteArray("{YV:INF_HW?}");
    default:
        return QByteArray();
    }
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
