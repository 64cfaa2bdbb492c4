// What a field takes of text that is pasted, dropped or typed into it. A
// number field leaves out the characters that cannot be seen before the
// text reaches the field, so that "15\n00" copied from a document becomes
// 1500 and "2500" copied from a web page with a zero-width space or a
// direction mark is 2500, not a red text that looks like a valid number.
// Other fields decide for themselves what they take of a paste (a search
// field a code without the line end copied with it, a text field as much
// as it has room for).
//
// The text goes in as an ordinary edit of the field: its undo history is
// kept, and Ctrl+Z after a paste gives back the text the field held before
// it. (A validator that changes the text it is given, or a change of the
// line edit's maximum length, makes the line edit set the text anew, which
// empties that history.)
#pragma once

#include <QString>

#include <functional>

class QLineEdit;

// Where text goes into a field: in place of `removed` characters at `at` of
// the field's text.
struct yvCommon_InsertPlace
{
    QString text;
    int at = 0;
    int removed = 0;
};

// What a field inserts for text pasted, dropped or committed into it, given
// where it goes (in place of the selection or at the cursor; for an input
// method's commit, in the text left once the selection and the range the
// commit names are gone) and that text.
using yvCommon_PasteFilter = std::function<QString(const yvCommon_InsertPlace &place, const QString &text)>;

// The text without control characters (line ends, tabs), format characters
// (zero-width spaces and joiners, direction marks, the byte-order mark, the
// soft hyphen) and line or paragraph separators.
QString yvCommon_visibleText(const QString &text);

// Makes the line edit take pasted text (Ctrl+V, Shift+Insert, the context
// menu's Paste, a middle click's selection), dropped text, typed text and
// input-method text without what cannot be seen. Key events that are
// commands (Backspace, Enter, shortcuts) are left to the line edit. A
// composition over a selection of which nothing is taken in the end
// changes nothing: the selection is back.
void yvCommon_takeVisibleInput(QLineEdit *edit);

// Makes the line edit insert what filter makes of pasted text (Ctrl+V,
// Shift+Insert, the context menu's Paste, a middle click's selection) and
// of text dropped from elsewhere, as one step of its undo history. A paste
// with something to be seen of which the filter takes nothing changes
// nothing (a selection stays). Typed text goes in as the line edit takes it;
// with composedToo, so does one character an input method commits, while
// several it commits at once go through the filter as a paste does (a
// commit of which nothing is taken changes nothing). A composition over a
// selection of which nothing is taken in the end changes nothing either:
// the selection is back.
void yvCommon_filterPastedInput(QLineEdit *edit, yvCommon_PasteFilter filter, bool composedToo = false);

// A code copied with what surrounds it: the text without the spaces, line
// ends, tabs and characters that cannot be seen at its beginning and end.
// What stands between two characters stays.
QString yvCommon_pastedCode(const QString &text);
