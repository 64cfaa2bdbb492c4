// The message box of the device page's panes: a modal box with the given
// (already translated) title and text and no icon. A question has the
// buttons "Yes" (yes role) and "No" (no role) and returns whether "Yes" was
// clicked; otherwise it has one button "OK" (yes role) and returns true.
// The button texts are translated.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace pagemessage {

bool showMessage(QWidget *parent, const QString &title, const QString &text, bool question = false);

// Most lines a box lists.
constexpr int kListedLines = 12;
// The lines of a box's list, one a line: at most `most`, then "(+N)" for
// the N left out. `total`, when not -1, is the length of the whole list of
// which `lines` holds the start.
QString listedLines(const QStringList &lines, int most = kListedLines, int total = -1);

} // namespace pagemessage
