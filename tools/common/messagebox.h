// The tools' message box: modal over its parent, placed by the length of
// its text rather than centred by the window system.
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

class QWidget;

namespace toolcommon {

// Icon codes of showMessageBox.
enum MessageIcon : unsigned
{
    IconNone = 0,
    IconInformation = 1,
    IconWarning = 2,
    IconCritical = 3,
    IconQuestion = 4,
};

// Where the box goes over a parent at parentPos with parentSize: left of the
// parent's centre by 5 pixels per character of the longest line plus 45, and
// above it by 25 plus 10 per line when the text has several lines.
QPoint messageBoxPosition(const QPoint &parentPos, const QSize &parentSize, const QString &text);

// Shows a modal box with the icon code, title and text. With yesNo it has
// the buttons "Yes" and "No" and returns whether "Yes" was chosen; otherwise
// it has an OK button and returns true. An empty title or text shows nothing
// and returns true. Without a parent the box is centred by Qt.
bool showMessageBox(QWidget *parent, const QString &title, const QString &text, unsigned icon, bool yesNo);

} // namespace toolcommon
