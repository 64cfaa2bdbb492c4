// Sentences for a stored data-editing rule of the New layout.
//
// A rule read back from the device comes without the sentences its groups
// were appended with. The translator recognises the operation sequences the
// New layout's builders write, with one list of regular expressions per
// editing letter ("C" insert, "D" delete, "E" replace, "F" output), and
// writes each recognised group's sentence from the same templates the
// builders use, each group closed by ";". What it cannot take apart this way
// it explains operation by operation in the quoted rendering, after logging
// a warning.
//
// The letters are every "C", "D", "E" and "F" of the operation string, in
// order, wherever they stand (a hexadecimal digit of an argument counts as
// well, and then adds a ";" of its own). Each delete-list try is logged at
// INFO level (working text and pattern).
#pragma once

#include <QString>

namespace dataedit {

// The explanation of an operation string (a rule from its 18th character
// on); empty for an empty string.
QString translateOperations(const QString &ops);

} // namespace dataedit
