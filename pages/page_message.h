// The message box of the device page's panes: a modal box with the given
// (already translated) title and text and no icon. A question has the
// buttons "Yes" (yes role) and "No" (no role) and returns whether "Yes" was
// clicked; otherwise it has one button "OK" (yes role) and returns true.
// The button texts are translated.
#pragma once

#include <QString>

class QWidget;

namespace pagemessage {

bool showMessage(QWidget *parent, const QString &title, const QString &text, bool question = false);

} // namespace pagemessage
