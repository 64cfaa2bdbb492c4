// Pastes the clipboard into a line edit the ways a user does.
#pragma once

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QString>
#include <QTest>

#include <memory>

namespace testsupport {

// Pastes the clipboard into the field: "keys" Ctrl+V, "insert" Shift+Insert,
// "menu" the Paste of its context menu. An empty text, or what failed.
inline QString pasteClipboard(QLineEdit *field, const QString &how)
{
    if (how == "keys") {
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        return QString();
    }
    if (how == "insert") {
        QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
        return QString();
    }
    const QPoint at = field->rect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, field->mapToGlobal(at));
    QApplication::sendEvent(field, &click);
    std::unique_ptr<QMenu> menu(field->findChild<QMenu *>());
    if (!menu)
        return "no context menu";
    QAction *paste = nullptr;
    for (QAction *action : menu->actions())
        if (action->text().startsWith("&Paste"))
            paste = action;
    if (!paste || !paste->isEnabled())
        return "no Paste in the context menu";
    paste->trigger();
    return QString();
}

} // namespace testsupport
