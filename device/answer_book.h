// The commands a device still owes an answer, and which of them each frame
// that arrives answers.
//
// A device answers its commands in the order it got them, each at most
// once, and an answer never comes before its command went out. A command
// whose wait ran out without its answer is still owed one: its answer may
// come seconds or minutes later, ahead of the next command's. So every
// whole frame that arrives is given to the owed command it answers:
//   - a frame may answer the owed commands it names (its code, all of an
//     "RBB" command, a write's whole command, a 0x7E parameter, a text's
//     codes); one that names none (a bare ACK or NAK, a unit's own text, a
//     0x7E refusal of its status byte alone, an empty text answer) may
//     answer any owed command that such a frame answers. A frame no owed
//     command may take is dropped.
//   - frames are held until the line shows whose each is: of all the ways
//     the frames held can be the answers of the commands owed -- in order,
//     one each, every frame some command's -- a command is settled when
//     all of them give it the same frame. So a frame that names a later
//     command alone settles the commands before it (those without a frame
//     have lost their answers, those whose frame cannot be told are
//     unclear), and as many frames as commands owed settle each in its
//     place.
//   - when the wait of the command in flight ends and a frame held may be
//     its, the command is unclear to its requester; it stays owed all the
//     same, and its own answer, once it can be told, is told late.
// Nothing is forgotten by time. The commands of one kind owed at once are
// bounded (kMaxOwed): past it the oldest goes and the lane is out of step
// -- every frame that names no single command is unclear -- until a frame
// that names one, and none of the commands that went, puts it back in step.
// A frame that names one owed command and may be the answer of one that
// went leaves that command and those before it unclear.
//
// A lane whose commands owe answers is put back in step by a query whose
// answer names it (stepQuery): the engine asks it before a command whose
// answer may name nothing, so that answer cannot be taken for an earlier
// command's (needsStep).
//
// Frames of the three protocol kinds are told apart by their first bytes
// and kept in lanes of their own: answers of a dongle and of the scanner
// behind it do not wait for each other.
//
// Plain bookkeeping: the engine calls it on its own thread; it keeps no
// locks.
#pragma once

#include <QByteArray>
#include <QVector>

#include <cstdint>
#include <memory>

struct yvList;

class AnswerBook
{
public:
    // How many commands of one kind may be owed at once; past it the oldest
    // goes and the lane is out of step.
    static constexpr int kMaxOwed = 256;
    // Commands that went past kMaxOwed kept (one of each) while the lane is
    // out of step, so that their late answers are known for what they may be.
    static constexpr int kMaxGone = 4 * kMaxOwed;
    // The longest payload of a 0x7E answer frame.
    static constexpr int32_t kMaxAnswerPayload = 4096;

    // What became of an owed command.
    struct Settled
    {
        uint64_t id = 0;
        uint64_t tag = 0;     // the requester's tag of the command
        bool current = false; // the command in flight
        // No frame can be told to be its answer: the frames that came may
        // be its or another command's. For the command in flight when its
        // wait ends, it stays owed.
        bool unclear = false;
        // It has had no answer, and none comes any more: a later command's
        // answer came.
        bool lost = false;
        // Its answer (when neither unclear nor lost).
        QByteArray frame;
    };
    struct Arrival
    {
        QVector<Settled> settled;
        bool dropped = false; // the frame answers no command owed an answer
        bool held = false;    // kept until it can be told whose it is
    };

    AnswerBook();
    ~AnswerBook();
    AnswerBook(const AnswerBook &) = delete;
    AnswerBook &operator=(const AnswerBook &) = delete;

    // The command of that protocol kind just went out and waits for its
    // answer: it is in flight until its answer comes or finish(). A step
    // query (stepQuery) is marked so. What the command's going out settles
    // (the oldest command owed when too many are), and the command's id.
    QVector<Settled> begin(uint32_t kind, const QByteArray &bytes, uint64_t tag, uint64_t *id, bool step = false);
    // A whole frame of that protocol kind arrived.
    Arrival arrive(uint32_t kind, const QByteArray &frame);
    // The wait of the command in flight ended without its answer. It stays
    // owed; the returned list holds it as unclear when a frame held may be
    // its answer.
    QVector<Settled> finish();
    // Whether the command in flight has had its answer.
    bool currentAnswered() const { return m_currentId == 0; }
    // Commands owed an answer, of every kind (the one in flight included),
    // and of one kind.
    int owed() const;
    int owed(uint32_t kind) const;
    // Whether the lane owes answers that the answer of a command which may
    // name nothing could be taken for, or is out of step: a step query
    // should go first. Not while a step query is out and nothing has
    // arrived since (a silent unit: another one would tell nothing new).
    bool needsStep(uint32_t kind) const;
    // Whether the lane owes an answer to the very same command: an answer
    // of the one could not be told from one of the other.
    bool owesAlike(uint32_t kind, const QByteArray &command) const;
    // Forgets everything (the device went away, the engine closed).
    void clear();

    // Whether the answer of a command always names it (a query: its answer
    // carries its code), so that it needs no step query before it.
    static bool answerNamesCommand(uint32_t kind, const QByteArray &command);
    // The query that puts a lane in step: one every unit of the kind answers
    // with its code, and that changes nothing on it.
    static QByteArray stepQuery(uint32_t kind);
    // The step query to ask now: the default one, unless a command owed is
    // that query itself (a unit silent for a while) or would take its
    // answer, or the unit left it without an answer that named it before;
    // then another query this unit answered so that its answer named it
    // alone. Identical queries answered alike cannot be told apart: this
    // one's answer must be its alone, also against the commands that went
    // past the bound while the lane is out of step.
    QByteArray stepQueryFor(uint32_t kind) const;

    // Splits the whole frame at the front of bytes: its length and its
    // protocol kind. 0 while the frame is not complete; -1 when bytes do not
    // begin with a frame. A 0x7E frame starts with 0x7E, an STX/ETX frame
    // with STX (or "!" STX), a text answer with "{YV:" or "!{A|".
    static int32_t frameAt(const uint8_t *bytes, int32_t length, uint32_t *kind);

    struct Entry;
    struct Held;
    struct Lane;

private:
    Lane &lane(uint32_t kind);
    const Lane *findLane(uint32_t kind) const;
    // Settles what the frames held show, from the front of the lane.
    void resolve(Lane &lane, QVector<Settled> *out);
    // Settles the owed commands [0, count) as unclear.
    void settleUnclear(Lane &lane, int count, QVector<Settled> *out);
    void take(Lane &lane, int count);
    // The frame, told to be the command's answer (noteSettled).
    QByteArray answered(Lane &lane, const Entry &entry, const QByteArray &frame);
    // What the command's settling (with its frame, or none: lost or
    // unclear) tells of the queries a step may ask: a query answered so
    // that its answer named it is kept as one; the default step query or a
    // kept one that went without such an answer is not asked again while
    // another will do.
    void noteSettled(Lane &lane, const Entry &entry, const QByteArray *frame);
    static constexpr int kMaxLearned = 8;

    QVector<Lane *> m_lanes;
    uint64_t m_nextId = 0;
    uint64_t m_currentId = 0; // the command in flight while unanswered
    uint32_t m_currentKind = 0;
};
