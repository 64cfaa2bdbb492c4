// The commands a device still owes an answer, and which of them each frame
// that arrives answers.
//
// A device answers its commands in the order it got them. A command whose
// wait ran out without its answer is still owed one for a while (kOwedMs of
// the engine's clock; the answer of a unit that answers late comes ahead of
// the next command's), so each whole frame that arrives is given to the
// owed command it answers, in that order:
//   - a frame that names an owed command (its code, all of an "RBB"
//     command, a write's whole command, a 0x7E parameter; a text's codes)
//     answers it. Owed commands before it have lost their answers (they
//     come in order): they are dropped.
//   - a frame that names no command (a bare ACK or NAK, a unit's own text,
//     a 0x7E refusal of its status byte alone, an empty text answer) answers
//     the first owed command that it may answer; so does one that names
//     several owed commands (the same code written twice). Where several
//     commands are owed, it cannot be told from that frame alone whether the
//     older command's answer was lost: it is held until as many such frames
//     came as commands are owed (then each is the answer of the command in
//     its place) or a frame names a later command alone. When the wait of
//     the command in flight ends first, the frames held cannot be told
//     apart: every command owed is unclear (the page holds what they touch
//     as unknown) and owed nothing any more, so that one lost answer does
//     not pass the doubt on to every command after it.
//   - a frame that carries another command's answer that is owed no more
//     is dropped.
// Frames of the three protocol kinds are told apart by their first bytes
// and kept in lanes of their own: answers of a dongle and of the scanner
// behind it do not wait for each other.
//
// Plain bookkeeping: the engine calls it on its own thread with the clock's
// ticks; it keeps no locks.
#pragma once

#include <QByteArray>
#include <QVector>

#include <cstdint>
#include <memory>

struct yvList;

class AnswerBook
{
public:
    // How long a command whose wait ran out stays owed an answer, and how
    // many commands of one kind may be owed at most (the oldest goes).
    static constexpr uint32_t kOwedMs = 30000;
    static constexpr int kMaxOwed = 16;
    // The longest payload of a 0x7E answer frame.
    static constexpr int32_t kMaxAnswerPayload = 4096;

    // What became of an owed command.
    struct Settled
    {
        uint64_t id = 0;
        uint64_t tag = 0;     // the requester's tag of the command
        bool current = false; // the command in flight
        // No frame can be told to be its answer: the frames that came may
        // be its or an older command's.
        bool unclear = false;
        // Its answer (when not unclear).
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
    // answer: it is in flight until finish(). Frames held from before it
    // can no longer be its; commands owed longer than kOwedMs are dropped.
    // Returns what that leaves unclear, and the command's id. A command
    // whose late answer nobody waits for (owedAfter false: the heart-beat's
    // query, asked again every few seconds) is owed nothing once its wait
    // ends: a unit that never answers it does not make every later answer
    // unclear.
    QVector<Settled> begin(uint32_t kind, const QByteArray &bytes, uint64_t tag, uint32_t now, uint64_t *id,
                           bool owedAfter = true);
    // A whole frame of that protocol kind arrived.
    Arrival arrive(uint32_t kind, const QByteArray &frame);
    // The wait of the command in flight ended. Unanswered, it stays owed;
    // the returned list tells what the held frames leave unclear, the
    // command in flight among them.
    QVector<Settled> finish(uint32_t now);
    // Whether the command in flight has had its answer.
    bool currentAnswered() const { return m_currentId == 0; }
    // Commands owed an answer, of every kind (the one in flight included).
    int owed() const;
    // Forgets everything (the device went away, the engine closed).
    void clear();

    // Splits the whole frame at the front of bytes: its length and its
    // protocol kind. 0 while the frame is not complete; -1 when bytes do not
    // begin with a frame. A 0x7E frame starts with 0x7E, an STX/ETX frame
    // with STX (or "!" STX), a text answer with "{YV:" or "!{A|".
    static int32_t frameAt(const uint8_t *bytes, int32_t length, uint32_t *kind);

    struct Entry;
    struct Lane;

private:
    Lane &lane(uint32_t kind);
    QVector<Settled> closeHeld(Lane &lane);

    QVector<Lane *> m_lanes;
    uint64_t m_nextId = 0;
    uint64_t m_currentId = 0; // the command in flight while unanswered
    bool m_currentOwedAfter = true;
    uint32_t m_currentKind = 0;
};
