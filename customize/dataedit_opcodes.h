// The operation vocabulary of data-editing rules.
//
// Behind a rule's 17-character head stands a string of operations. An
// operation is a two-character code (a letter "A" to "F" and a digit)
// followed directly by its arguments, without separators:
//
//   NN   a count or distance in decimal, at least two digits
//   HH   one byte in upper-case hexadecimal, two digits
//   STR  NN of the byte count, then HH per byte
//   LL   twice the pair count of "E4" in upper-case hexadecimal
//
// A scanner reads NN as exactly two digits, so the writers never produce a
// wider one: distances are split into moves of at most 99 characters, and
// the builders refuse counts above 99 (see dataedit_builders.h).
//
// s_dataEditOpTable holds the operation sequences of the insert, delete and
// output modes that the New layout's builders write.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace dataedit {

// Largest value an NN field can carry.
constexpr uint32_t kMaxFieldNumber = 99;

// NN: decimal, padded with "0" to two digits (callers keep it within 99).
QString writeNN(uint32_t value);
// HH: two upper-case hexadecimal digits.
QString writeHH(uint8_t byte);
// STR: NN of the byte count, then HH of each byte.
QString writeSTR(const QByteArray &bytes);
// "E4" arguments: LL of the smaller of the two counts, then each pair as the
// old byte and the new byte at the same index.
QString writePairs(const QByteArray &oldBytes, const QByteArray &newBytes);
// A cursor move of any distance as moves of at most 99: "A3" with 150 gives
// "A399A351"; a distance of 0 gives nothing.
QString writeMoves(const QString &code, uint32_t distance);

// --- The op-sequence table ------------------------------------------------------

enum OpGroup
{
    OpInsert = 0, // modes 1 to 8
    OpDelete = 1, // modes 1 to 10
    OpOutput = 2, // modes 1 to 9
};

// One sequence: position 0 the positioning code (or, for "F5", "F6" and
// "F9", the operation itself), position 1 the editing or output code,
// position 2 the closing "A1" of insert and delete sequences.
struct OpSequence
{
    const char *codes[3];
    int count;
};

// The alternatives of one mode: 1, 2 or 4 sequences.
struct OpEntry
{
    OpSequence variants[4];
    int variantCount;
};

// Number of modes of a group (0 for another group).
int opModeCount(int group);
// The entry of group and mode (1-based); null outside the table.
const OpEntry *opEntry(int group, int mode);
// True when the table holds no sequences (never, with the table built in).
bool opTableEmpty();

// The variant to use: one variant always 0; two variants that differ in the
// positioning code take 0 when the start content is exactly one byte, two
// that differ in the editing code take 0 when the end content is exactly
// one byte; four variants take 2 * s + e, s (e) being 1 when the start (end)
// content is not exactly one byte.
int chooseVariant(const OpEntry &entry, int startLength, int endLength);

} // namespace dataedit
