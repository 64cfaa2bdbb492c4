// What a number field takes of text that is pasted, dropped or typed into
// it: the characters that cannot be seen are left out before the text
// reaches the field, so that "15\n00" copied from a document becomes 1500
// and "2500" copied from a web page with a zero-width space or a direction
// mark is 2500, not a red text that looks like a valid number.
//
// The text goes in as an ordinary edit of the field: its undo history is
// kept, and Ctrl+Z after a paste gives back the text the field held before
// it. (A validator that changes the text it is given makes the line edit
// set the text anew, which empties that history.)
#pragma once

#include <QString>

class QLineEdit;

// The text without control characters (line ends, tabs), format characters
// (zero-width spaces and joiners, direction marks, the byte-order mark, the
// soft hyphen) and line or paragraph separators.
QString yvCommon_visibleText(const QString &text);

// Makes the line edit take pasted text (Ctrl+V, Shift+Insert, the context
// menu's Paste, a middle click's selection), dropped text, typed text and
// input-method text without what cannot be seen. Key events that are
// commands (Backspace, Enter, shortcuts) are left to the line edit.
void yvCommon_takeVisibleInput(QLineEdit *edit);
