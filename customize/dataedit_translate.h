// Sentences for a stored data-editing rule of the New layout.
//
// A rule read back from the device comes without the sentences its groups
// were appended with. The translator reads the operation string by the
// field grammar of each op code (code, then its NN, HH and STR fields), so
// an argument digit never passes for a code, and recognises the groups the
// New layout's builders write as sequences of whole operations: a place
// (moves backward from the front, added up however the distance was split;
// the end; a searched content), the editing operation and, for insert and
// delete after a place, the closing "A1". The builders count a place from
// the front, so moves and searches (and an editing operation at position
// 0) start a group only where the cursor is known to be there: at the
// rule's start, behind a group closed by "A1" or at position 0, behind an
// "A1", and through a replace or output condition, which does not move it.
// Where it is not (behind an output at a place), the builders begin such a
// group with "A1", which the translator takes as part of the group.
// Each recognised group gets the builder's own sentence, closed by ";"; a
// replace without pairs has none. An operation that starts no such group
// (an "E4" of an odd length included) is explained alone in the quoted
// rendering, and a warning is logged once per call. Each recognised delete
// group is logged at INFO level (its operations and its sentence).
//
// The work is linear in the length of the string (a device's answer).
#pragma once

#include <QString>
#include <QVector>

namespace dataedit {

// The explanation of an operation string (a rule from its 18th character
// on); empty for an empty string.
QString translateOperations(const QString &ops);

// The explanation of ops told in parts: each part, from one of `starts`
// (positions in ops; 0, and any outside ops, need not be given) to the
// next, is read alone, from where the operations before it leave the
// cursor (cursorAtFrontAfter). A rules page tells a rule in the parts it
// came in: what was read from the device, then each group appended, as
// the builders told them. Without starts it is translateOperations(ops).
QString translateOperations(const QString &ops, const QVector<int> &starts);
// The starts as translateOperations takes them: 0 first, then those inside
// ops, ascending, each once.
QVector<int> partStarts(const QString &ops, const QVector<int> &starts);

// The parts a rules page told each rule in, kept for the rest of the
// program's run (the last 256 rules). The translator may group a whole
// rule differently from the builders that appended its parts (an "A1" it
// takes into the next group, where the page told it alone): a rule read
// back from the device -- after a write, a re-read, or with the device
// page closed and opened again -- is told in the parts it was last told
// in, so that what the page says of a rule does not change while the rule
// does not. Only the parts are kept, never their words: the sentences are
// told anew, in the language of the moment.
void rememberParts(const QString &rule, const QVector<int> &starts);
// The parts last told for exactly this rule (head included) into *starts;
// false when none were.
bool rememberedParts(const QString &rule, QVector<int> *starts);

// Whether, read as the translator reads it, the cursor is known to be at
// the front behind ops: true for an empty string, false behind an output
// at a place or behind an operation explained alone (other than "A1").
// The page asks it of a rule before it appends a group (see buildGroup).
bool cursorAtFrontAfter(const QString &ops);

} // namespace dataedit
